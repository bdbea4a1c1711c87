// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <variant>

namespace zelandra::engine {

// A value read from or handed to a database field: Null, text, Yes/No, or a number.
// Writing converts it to the field's declared type the way Jet does (see Recordset::SetValue).
class Value {
 public:
  enum class Kind { Null, Text, Boolean, Integer16, Integer32, Double };

  Value() = default;  // Null
  // A text is never Null, even when made from a null QString (an entry never set).
  Value(const QString& text) : data_(text.isNull() ? QStringLiteral("") : text) {}
  Value(const char* utf8) : Value(QString::fromUtf8(utf8)) {}
  Value(bool yesNo) : data_(yesNo) {}
  Value(std::int16_t number) : data_(number) {}
  Value(std::int32_t number) : data_(number) {}
  Value(double number) : data_(number) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNull() const { return kind() == Kind::Null; }

  // Null and the empty text both count as empty where the system tests for empty.
  bool isEmpty() const {
    return isNull() || (kind() == Kind::Text && std::get<QString>(data_).isEmpty());
  }

  // The value as text: Null gives the empty text, numbers their decimal digits,
  // Yes/No "True" or "False" (as Jet writes a Boolean into a text field).
  QString toText() const;

  // The value as a whole number; true when it is one (a number without fraction,
  // a Boolean as -1/0, or a text holding a whole decimal number). Null is not one.
  bool toWholeNumber(std::int64_t& out) const;

  // Only meaningful for Kind::Boolean; any non-zero number also reads as true.
  bool toBool() const;

  // Raw access for engines.
  const QString& text() const { return std::get<QString>(data_); }
  double toDouble() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, QString, bool, std::int16_t, std::int32_t, double> data_;
};

// Readable form for test failure messages: Null, "text", True, 16:31, 32:31, 1.5.
QString describe(const Value& value);

}  // namespace zelandra::engine

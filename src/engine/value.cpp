// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/value.h"

#include <cmath>

namespace zelandra::engine {

QString Value::toText() const {
  switch (kind()) {
    case Kind::Null:
      return {};
    case Kind::Text:
      return std::get<QString>(data_);
    case Kind::Boolean:
      return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer16:
      return QString::number(std::get<std::int16_t>(data_));
    case Kind::Integer32:
      return QString::number(std::get<std::int32_t>(data_));
    case Kind::Double:
      // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". Two doubles that
      // differ only beyond them give the same text.
      return QString::number(std::get<double>(data_), 'g', 15);
  }
  return {};
}

bool Value::toWholeNumber(std::int64_t& out) const {
  switch (kind()) {
    case Kind::Null:
      return false;
    case Kind::Text: {
      bool ok = false;
      const qlonglong n = std::get<QString>(data_).trimmed().toLongLong(&ok);
      // `out` is written only on success: " 42 " gives 42, while "1.5" and "" return false and
      // leave the caller's variable as it was.
      if (ok) out = n;
      return ok;
    }
    case Kind::Boolean:
      out = std::get<bool>(data_) ? -1 : 0;
      return true;
    case Kind::Integer16:
      out = std::get<std::int16_t>(data_);
      return true;
    case Kind::Integer32:
      out = std::get<std::int32_t>(data_);
      return true;
    case Kind::Double: {
      const double d = std::get<double>(data_);
      // NaN and the infinities go first, then fractions such as 2.5. The last test keeps the cast
      // in range, since a 64-bit integer ends near 9.22e18 and converting a larger double is
      // undefined.
      if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18) return false;
      out = static_cast<std::int64_t>(d);
      return true;
    }
  }
  return false;
}

bool Value::toBool() const {
  switch (kind()) {
    case Kind::Null:
      return false;
    case Kind::Text:
      // Even the text "True" reads as false here; Matcher turns a text into Yes/No with toYesNo
      // instead.
      return false;
    case Kind::Boolean:
      return std::get<bool>(data_);
    case Kind::Integer16:
      return std::get<std::int16_t>(data_) != 0;
    case Kind::Integer32:
      return std::get<std::int32_t>(data_) != 0;
    case Kind::Double:
      return std::get<double>(data_) != 0.0;
  }
  return false;
}

double Value::toDouble() const {
  switch (kind()) {
    case Kind::Null:
      return 0.0;
    case Kind::Text:
      // A text that is no number gives 0.0, the same as "0". Code that must tell them apart parses
      // the text itself, as Matcher::wanted does, or compares toText too, as UnmatchedRow does.
      return std::get<QString>(data_).toDouble();
    case Kind::Boolean:
      return std::get<bool>(data_) ? -1.0 : 0.0;
    case Kind::Integer16:
      return std::get<std::int16_t>(data_);
    case Kind::Integer32:
      return std::get<std::int32_t>(data_);
    case Kind::Double:
      return std::get<double>(data_);
  }
  return 0.0;
}

QString describe(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return QStringLiteral("Null");
    case Value::Kind::Text:
      return QLatin1Char('"') + value.text() + QLatin1Char('"');
    case Value::Kind::Boolean:
      return value.toText();
    case Value::Kind::Integer16:
      // The prefix shows the width, because operator== also compares the kind: a 16-bit 31 and a
      // 32-bit 31 are different values although toText gives "31" for both.
      return QStringLiteral("16:") + value.toText();
    case Value::Kind::Integer32:
      return QStringLiteral("32:") + value.toText();
    case Value::Kind::Double:
      return value.toText();
  }
  return {};
}

}  // namespace zelandra::engine

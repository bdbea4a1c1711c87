// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion.h"

#include "engine/engine_error.h"

#include <cstdint>
#include <limits>

namespace zelandra::engine {

// An enum variable can hold a number that is none of its enumerators, which is what the final
// false catches. With no default label, compilers can warn when a new type is not listed here.
bool isKnownType(FieldType type) {
  switch (type) {
    case FieldType::YesNo:
    case FieldType::Integer16:
    case FieldType::Integer32:
    case FieldType::Double:
    case FieldType::Text:
    case FieldType::Memo:
      return true;
  }
  return false;
}

bool isTextType(FieldType type) {
  return type == FieldType::Text || type == FieldType::Memo;
}

bool toYesNo(const Value& value, bool& out) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return false;
    case Value::Kind::Text: {
      const QString& text = value.text();
      // The comparison is exact: the texts "true" and "2" are refused, although the number 2 is
      // Yes.
      if (text == QLatin1String("True") || text == QLatin1String("-1") ||
          text == QLatin1String("1")) {
        out = true;
        return true;
      }
      if (text == QLatin1String("False") || text == QLatin1String("0")) {
        out = false;
        return true;
      }
      return false;
    }
    case Value::Kind::Boolean:
    case Value::Kind::Integer16:
    case Value::Kind::Integer32:
    case Value::Kind::Double:
      out = value.toBool();
      return true;
  }
  return false;
}

Value toFieldKind(const FieldDef& field, const QString& table, const Value& value) {
  switch (field.Type) {
    case FieldType::Text:
    case FieldType::Memo:
      return Value(value.toText());
    case FieldType::YesNo: {
      bool yes = false;
      if (!toYesNo(value, yes)) throw typeConversion(field.Name, table, value.toText());
      return Value(yes);
    }
    case FieldType::Double:
      // Only a value that is already a Double keeps its fraction. Other kinds go on to the
      // whole-number conversion, so the text "2.5" is refused even for a Double field.
      if (value.kind() == Value::Kind::Double) return value;
      [[fallthrough]];
    case FieldType::Integer16:
    case FieldType::Integer32: {
      std::int64_t number = 0;
      if (!value.toWholeNumber(number)) throw typeConversion(field.Name, table, value.toText());
      if (field.Type == FieldType::Double) return Value(static_cast<double>(number));
      if (field.Type == FieldType::Integer16) {
        // The range is tested before the cast, which would otherwise change the number silently:
        // 40000 would become -25536.
        if (number < std::numeric_limits<std::int16_t>::min() ||
            number > std::numeric_limits<std::int16_t>::max()) {
          throw typeConversion(field.Name, table, value.toText());
        }
        return Value(static_cast<std::int16_t>(number));
      }
      if (number < std::numeric_limits<std::int32_t>::min() ||
          number > std::numeric_limits<std::int32_t>::max()) {
        throw typeConversion(field.Name, table, value.toText());
      }
      return Value(static_cast<std::int32_t>(number));
    }
  }
  // Reached only when field.Type is none of the known types.
  throw typeConversion(field.Name, table, value.toText());
}

Value convertForField(const FieldDef& field, const QString& table, const Value& value) {
  // Null is settled before toFieldKind, which would reject it as a bad conversion for a Yes/No
  // field.
  if (value.isNull()) {
    if (field.Required) throw required(field.Name, table);
    return {};
  }
  // The checks that follow look at the converted value: the number 12345 written to a Text of size
  // 3 is measured as five characters and refused.
  Value stored = toFieldKind(field, table, value);
  if (isTextType(field.Type)) {
    const QString& text = stored.text();
    if (text.isEmpty() && !field.AllowZeroLength) throw zeroLength(field.Name, table);
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, takes
    // two. Memo has no limit here.
    if (field.Type == FieldType::Text && text.size() > field.Size) {
      throw fieldTooSmall(field.Name, table, field.Size, text);
    }
  }
  return stored;
}

FieldDef storedDefinition(const FieldDef& field, const QString& table, const QString& file) {
  // Trimming serves the test only: a name of nothing but spaces is refused, while spaces around a
  // real name are kept.
  if (field.Name.trimmed().isEmpty()) {
    throw engineFailure(file,
                        QStringLiteral("un field de la table '%1' no tiene nombre").arg(table));
  }
  if (!isKnownType(field.Type)) {
    throw engineFailure(
        file, QStringLiteral("el field '%1' de la table '%2' es de un tipo desconocido (%3)")
                  .arg(field.Name, table)
                  .arg(static_cast<int>(field.Type)));
  }
  FieldDef stored = field;
  if (field.Type == FieldType::Text) {
    if (field.Size < 1 || field.Size > 255) {
      throw engineFailure(file, QStringLiteral("el field de texto '%1' de la table '%2' declara %3 "
                                               "caracteres; admite de 1 a 255")
                                    .arg(field.Name, table)
                                    .arg(field.Size));
    }
  } else {
    // A size given for another type is dropped without an error.
    stored.Size = 0;
  }
  if (!isTextType(field.Type)) stored.AllowZeroLength = false;
  return stored;
}

}  // namespace zelandra::engine

/*
 * Turns a value into the form a field stores, or throws the engine error that says why it cannot.
 * For values, Null is settled first, then the type is converted, and only then are the emptiness
 * and length rules applied, so they judge the text that would be stored. Field definitions get a
 * similar treatment: those that cannot be stored are rejected, and attributes their type does not
 * use are cleared. Nothing is shared between calls.
 */
#include "database/conversion.h"

#include "database/engine_error.h"

#include <cstdint>
#include <limits>

namespace zelandra::database {

bool tipoConocido(FieldType type) {
  switch (type) {
    case FieldType::YesNo:
    case FieldType::Integer16:
    case FieldType::Integer32:
    case FieldType::Double:
    case FieldType::Text:
    case FieldType::Memo:
      return true;
  }
  // Reached by a number cast to FieldType that matches no enumerator.
  return false;
}

bool esTipoTexto(FieldType type) {
  return type == FieldType::Text || type == FieldType::Memo;
}

// The return value says whether the conversion is possible; `out` is untouched when it is false.
// Text must match exactly, so "True" and "-1" give yes, while "true" or " 1" are refused.
bool aSiNo(const Value& value, bool& out) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return false;
    case Value::Kind::Text: {
      const QString& text = value.text();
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

Value aTipoDelCampo(const FieldDef& campo, const QString& tabla, const Value& valor) {
  switch (campo.Type) {
    case FieldType::Text:
    case FieldType::Memo:
      return Value(valor.toText());
    case FieldType::YesNo: {
      bool yes = false;
      if (!aSiNo(valor, yes)) throw typeConversion(campo.Name, tabla, valor.toText());
      return Value(yes);
    }
    case FieldType::Double:
      // A Double keeps its fraction. Other kinds fall through and must read as a whole number,
      // even for a Double field.
      if (valor.kind() == Value::Kind::Double) return valor;
      [[fallthrough]];
    case FieldType::Integer16:
    case FieldType::Integer32: {
      std::int64_t number = 0;
      if (!valor.toWholeNumber(number)) throw typeConversion(campo.Name, tabla, valor.toText());
      if (campo.Type == FieldType::Double) return Value(static_cast<double>(number));
      if (campo.Type == FieldType::Integer16) {
        // Checked before the cast, which would otherwise change the number silently: 40000 exceeds
        // 32767 and throws here, but fits an Integer32 field.
        if (number < std::numeric_limits<std::int16_t>::min() ||
            number > std::numeric_limits<std::int16_t>::max()) {
          throw typeConversion(campo.Name, tabla, valor.toText());
        }
        return Value(static_cast<std::int16_t>(number));
      }
      if (number < std::numeric_limits<std::int32_t>::min() ||
          number > std::numeric_limits<std::int32_t>::max()) {
        throw typeConversion(campo.Name, tabla, valor.toText());
      }
      return Value(static_cast<std::int32_t>(number));
    }
  }
  throw typeConversion(campo.Name, tabla, valor.toText());
}

Value convierteParaCampo(const FieldDef& campo, const QString& tabla, const Value& valor) {
  // Null skips conversion and depends on Required alone. Empty text is not Null: AllowZeroLength
  // decides on it below.
  if (valor.isNull()) {
    if (campo.Required) throw required(campo.Name, tabla);
    return {};
  }
  Value stored = aTipoDelCampo(campo, tabla, valor);
  if (esTipoTexto(campo.Type)) {
    const QString& text = stored.text();
    if (text.isEmpty() && !campo.AllowZeroLength) throw zeroLength(campo.Name, tabla);
    // Text that is too long is refused, never cut: 7 characters for a field of size 6 throw. Memo
    // has no limit here.
    if (campo.Type == FieldType::Text && text.size() > campo.Size) {
      throw fieldTooSmall(campo.Name, tabla, campo.Size, text);
    }
  }
  return stored;
}

FieldDef definicionGuardada(const FieldDef& campo, const QString& tabla, const QString& fichero) {
  if (campo.Name.trimmed().isEmpty()) {
    throw engineFailure(fichero,
                        QStringLiteral("un campo de la tabla '%1' no tiene nombre").arg(tabla));
  }
  if (!tipoConocido(campo.Type)) {
    throw engineFailure(
        fichero, QStringLiteral("el campo '%1' de la tabla '%2' es de un tipo desconocido (%3)")
                     .arg(campo.Name, tabla)
                     .arg(static_cast<int>(campo.Type)));
  }
  FieldDef guardado = campo;
  if (campo.Type == FieldType::Text) {
    if (campo.Size < 1 || campo.Size > 255) {
      throw engineFailure(fichero,
                          QStringLiteral("el campo de texto '%1' de la tabla '%2' declara %3 "
                                         "caracteres; admite de 1 a 255")
                              .arg(campo.Name, tabla)
                              .arg(campo.Size));
    }
  } else {
    // Memo and the non-text types carry no declared length, so whatever size the caller gave is
    // dropped rather than rejected.
    guardado.Size = 0;
  }
  if (!esTipoTexto(campo.Type)) guardado.AllowZeroLength = false;
  return guardado;
}

}  // namespace zelandra::database

#pragma once

#include "database/engine.h"
#include "database/value.h"

#include <QString>

// How a value written into a field becomes what the field stores, the same for
// every engine (engine.h, Recordset::SetValue, states the rules).

namespace zelandra::database {

// Whether `type` is one of the FieldType codes.
bool tipoConocido(FieldType type);

// Text and Memo: the types that hold text, have AllowZeroLength, and take "".
bool esTipoTexto(FieldType type);

// `value` as Yes/No, as Jet reads it: the texts "True", "-1", "1" (Yes) and
// "False", "0" (No), and any number or Boolean (non-zero is Yes). False, `out`
// untouched, for Null and any other text.
bool aSiNo(const Value& value, bool& out);

// `value` (not Null) as the kind `campo` holds, without the checks of size, ""
// and Required: text into a number field only as a whole number within the
// field's range (Integer16, Integer32), into Yes/No as aSiNo, anything into text
// as Value::toText. Throws typeConversion, naming the field, `tabla` and the value.
Value aTipoDelCampo(const FieldDef& campo, const QString& tabla, const Value& valor);

// The value stored when `valor` is written into `campo` of `tabla`: Null stays
// Null unless the field is Required (required); otherwise aTipoDelCampo, then for
// text "" where the field refuses it (zeroLength) and a Text longer than its Size
// (fieldTooSmall).
Value convierteParaCampo(const FieldDef& campo, const QString& tabla, const Value& valor);

// The definition `campo` of a new field of `tabla` in the database `fichero`, as it
// is stored: Size only for Text, AllowZeroLength only for text types. Throws
// engineFailure for what Jet itself refuses: no name, an unknown type, a Text of
// a Size outside 1..255.
FieldDef definicionGuardada(const FieldDef& campo, const QString& tabla, const QString& fichero);

}  // namespace zelandra::database

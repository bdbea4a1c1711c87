// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "engine/value.h"

#include <QString>

// How a value written into a field becomes what the field stores, the same for
// every engine (engine.h, Recordset::SetValue, states the rules).

namespace zelandra::engine {

// Whether `type` is one of the FieldType codes.
bool isKnownType(FieldType type);

// Text and Memo: the types that hold text, have AllowZeroLength, and take "".
bool isTextType(FieldType type);

// `value` as Yes/No, as Jet reads it: the texts "True", "-1", "1" (Yes) and
// "False", "0" (No), and any number or Boolean (non-zero is Yes). False, `out`
// untouched, for Null and any other text.
bool toYesNo(const Value& value, bool& out);

// `value` (not Null) as the kind `field` holds, without the checks of size, ""
// and Required: text into a number field only as a whole number within the
// field's range (Integer16, Integer32), into Yes/No as toYesNo, anything into text
// as Value::toText. Throws typeConversion, naming the field, `table` and the value.
Value toFieldKind(const FieldDef& field, const QString& table, const Value& value);

// The value stored when `value` is written into `field` of `table`: Null stays
// Null unless the field is Required (required); otherwise toFieldKind, then for
// text "" where the field refuses it (zeroLength) and a Text longer than its Size
// (fieldTooSmall).
Value convertForField(const FieldDef& field, const QString& table, const Value& value);

// The definition `field` of a new field of `table` in the database `file`, as it
// is stored: Size only for Text, AllowZeroLength only for text types. Throws
// engineFailure for what Jet itself refuses: no name, an unknown type, a Text of
// a Size outside 1..255.
FieldDef storedDefinition(const FieldDef& field, const QString& table, const QString& file);

}  // namespace zelandra::engine

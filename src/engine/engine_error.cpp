// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engine_error.h"

namespace zelandra::engine {

// Builds the exceptions of the engines, each pairing an ErrorCode with a Spanish sentence. The
// functions return the error and leave the throwing to the caller. Names and values pass through
// legible before they enter the text, so that a line break in a file name cannot break up the
// message; a `why` goes in as received, and a caller that quotes a name there escapes it first, as
// whatItIs does. Some errors share a code, so code() alone does not always tell them apart.
QString legible(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      shown += QStringLiteral("\\n");
    } else if (c == QLatin1Char('\r')) {
      shown += QStringLiteral("\\r");
    } else if (c == QLatin1Char('\t')) {
      shown += QStringLiteral("\\t");
    } else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
      shown += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
    } else {
      shown += c;
    }
  }
  return shown;
}

// what() returns the text as UTF-8 bytes, text() the QString itself. The constructor is not
// explicit, which is what lets the functions below return a plain braced list.
EngineError::EngineError(ErrorCode code, const QString& text)
    : std::runtime_error(text.toStdString()), number_(static_cast<int>(code)), text_(text) {}

EngineError fileNotFound(const QString& file) {
  return {ErrorCode::FileNotFound,
          QStringLiteral("No se encuentra el archivo '%1' en la carpeta de trabajo. "
                         "Compruebe que ejecuta el programa en la carpeta de Tesmora.")
              .arg(legible(file))};
}

// Both strings go in through one call to arg, which fills the markers in a single pass: a file
// named 'a%2' keeps its name, where .arg(file).arg(why) would put the reason inside it.
EngineError notADatabase(const QString& file, const QString& why) {
  return {ErrorCode::NotADatabase,
          QStringLiteral("El archivo '%1' no se puede abrir: %2").arg(legible(file), why)};
}

EngineError locked(const QString& file) {
  return {ErrorCode::Locked,
          QStringLiteral("La base de datos '%1' está bloqueada por otro programa. "
                         "¿Está Tesmora abierto? Ciérrelo y vuelva a intentarlo.")
              .arg(legible(file))};
}

EngineError diskFull(const QString& file) {
  return {ErrorCode::DiskFull,
          QStringLiteral("No hay espacio suficiente en disco para escribir en '%1'. "
                         "Libere espacio y vuelva a intentarlo.")
              .arg(legible(file))};
}

// Shares its code with engineFailure, so only the text tells them apart. That text says nothing
// was saved, which holds only where the pending writes are dropped.
EngineError replacedWhileOpen(const QString& file) {
  return {
      ErrorCode::EngineFailure,
      QStringLiteral("Otro programa ha puesto otro archivo en el lugar de '%1' (por ejemplo, "
                     "ha restaurado una copia de seguridad) mientras este la tenía abierta, así "
                     "que no se ha guardado nada de lo que este iba a escribir. Vuelva a "
                     "ejecutarlo.")
          .arg(legible(file))};
}

EngineError tableNotFound(const QString& table, const QString& file) {
  return {ErrorCode::TableNotFound, QStringLiteral("No se encuentra la tabla '%1' en '%2'. "
                                                   "Actualice Tesmora a su última revisión.")
                                        .arg(legible(table), legible(file))};
}

EngineError tableExists(const QString& table, const QString& file) {
  return {ErrorCode::TableExists,
          QStringLiteral("La tabla '%1' ya existe en '%2'.").arg(legible(table), legible(file))};
}

EngineError fieldNotFound(const QString& field, const QString& table) {
  return {ErrorCode::FieldNotFound,
          QStringLiteral("No se encuentra el campo '%1' en la tabla '%2'. "
                         "Actualice Tesmora a su última revisión.")
              .arg(legible(field), legible(table))};
}

EngineError duplicateField(const QString& field, const QString& table) {
  return {ErrorCode::DuplicateField, QStringLiteral("El campo '%1' ya existe en la tabla '%2'.")
                                         .arg(legible(field), legible(table))};
}

EngineError noCurrentRow(const QString& table) {
  return {ErrorCode::NoCurrentRow,
          QStringLiteral("No hay registro activo en '%1'.").arg(legible(table))};
}

EngineError updateWithoutEdit(const QString& table) {
  return {ErrorCode::UpdateWithoutEdit,
          QStringLiteral("Se intentó guardar un registro de '%1' sin haberlo abierto para "
                         "añadir o modificar.")
              .arg(legible(table))};
}

// `size` is the limit, not the length of `value`. Markers are filled from the lowest number up, so
// the calls follow that order; `value` comes last, and a '%1' inside it stays as it is. Size 5 and
// value 'ABCDEF' give "admite 5 caracteres y no puede guardar 'ABCDEF'".
EngineError fieldTooSmall(const QString& field, const QString& table, int size,
                          const QString& value) {
  return {ErrorCode::FieldTooSmall,
          QStringLiteral("El campo '%1' de la tabla '%2' admite %3 caracteres y no puede "
                         "guardar '%4'.")
              .arg(legible(field), legible(table))
              .arg(size)
              .arg(legible(value))};
}

EngineError zeroLength(const QString& field, const QString& table) {
  return {ErrorCode::ZeroLength,
          QStringLiteral("El campo '%1' de la tabla '%2' no admite un texto vacío.")
              .arg(legible(field), legible(table))};
}

EngineError required(const QString& field, const QString& table) {
  return {ErrorCode::Required,
          QStringLiteral("El campo '%1' de la tabla '%2' no puede quedar vacío (Nulo).")
              .arg(legible(field), legible(table))};
}

// The text names the value first, so the arguments of arg are not in the order of the parameters.
EngineError typeConversion(const QString& field, const QString& table, const QString& value) {
  return {ErrorCode::TypeConversion,
          QStringLiteral("El valor '%1' no es válido para el campo '%2' de la tabla '%3'.")
              .arg(legible(value), legible(field), legible(table))};
}

EngineError transactionFailed(const QString& file, const QString& why) {
  return {
      ErrorCode::TransactionFailed,
      QStringLiteral("No se pudo completar la transacción en '%1': %2").arg(legible(file), why)};
}

EngineError engineFailure(const QString& file, const QString& why) {
  return {ErrorCode::EngineFailure,
          QStringLiteral("Error de la base de datos '%1': %2").arg(legible(file), why)};
}

EngineError nameWithFolder(const QString& fileName) {
  return {ErrorCode::InvalidName,
          QStringLiteral("El nombre de archivo '%1' no es válido: las bases de datos se abren "
                         "por su nombre, sin carpeta, en la carpeta de trabajo.")
              .arg(legible(fileName))};
}

EngineError invalidBookName(const QString& book) {
  return {ErrorCode::InvalidName,
          QStringLiteral("El libro actual de Tesmora se llama '%1', y ese nombre no puede usarse "
                         "como nombre de archivo en la carpeta de trabajo. Seleccione en Tesmora "
                         "un libro cuyo nombre no contenga barras, dos puntos ni caracteres de "
                         "control.")
              .arg(legible(book))};
}

EngineError unreadableRegistry(const QString& registry, const EngineError& cause) {
  // locked() words a full sentence that names its file again, so a lock gets a shorter reason here
  // that follows on from "Causa:". Other causes keep their own text.
  const QString porque = cause.code() == ErrorCode::Locked
                             ? QStringLiteral(
                                   "otro programa lo tiene bloqueado. ¿Está Tesmora "
                                   "abierto? Ciérrelo y vuelva a intentarlo.")
                             : cause.text();
  // The code is NotADatabase whatever the cause, so a caller that looks for Locked in code() does
  // not find it here; the cause survives only as text.
  return {ErrorCode::NotADatabase,
          QStringLiteral("No se puede leer el registro de libros de Tesmora '%1', que dice qué "
                         "libro está en uso, y sin él no se sabe en qué bases de datos "
                         "configurar el concurso. No se ha cambiado nada. Causa: %2")
              .arg(legible(registry), porque)};
}

// `position` is printed as received: position 0 reads "la posición 0". The text says nothing was
// changed, so this is to be thrown before the first write.
EngineError unexpectedField(const QString& table, const QString& file, int position,
                            const QString& expected, const QString& found) {
  return {ErrorCode::FieldNotFound,
          QStringLiteral("La tabla '%1' de '%2' no tiene el diseño que espera este programa: en "
                         "la posición %3 debería estar el campo '%4' y está '%5'. No se ha "
                         "cambiado nada. Actualice Tesmora a su última revisión.")
              .arg(legible(table), legible(file))
              .arg(position)
              .arg(legible(expected), legible(found))};
}

EngineError tooFewFields(const QString& table, const QString& file, int count, int needed) {
  // The two numbers need a call each: arg(count, needed) would take `needed` as the field width of
  // `count` and leave %4 in the text.
  return {ErrorCode::FieldNotFound,
          QStringLiteral("La tabla '%1' de '%2' tiene %3 campos y este programa necesita al "
                         "menos %4. No se ha cambiado nada. Actualice Tesmora a su última "
                         "revisión.")
              .arg(legible(table), legible(file))
              .arg(count)
              .arg(needed)};
}

}  // namespace zelandra::engine

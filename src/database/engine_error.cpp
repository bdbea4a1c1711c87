/*
 * Builds the errors that the database code throws, each pairing an ErrorCode with a Spanish text
 * for the user. The functions return the error and the caller throws it. Callers branch on the
 * code and never on the text: libroActual, for instance, takes some codes to mean that there is no
 * current book. The wording can therefore change freely, but a changed code alters behaviour.
 */
#include "database/engine_error.h"

namespace zelandra::database {

// what() gives the text in UTF-8, as toStdString encodes it; text_ keeps the QString, which
// restauraCopia's helpers put inside a longer message.
EngineError::EngineError(ErrorCode code, const QString& text)
    : std::runtime_error(text.toStdString()), number_(static_cast<int>(code)), text_(text) {}

// The braces call the constructor above, as in the functions below. libroActual treats this code
// on the registry as no current book and goes on with the default files.
EngineError fileNotFound(const QString& file) {
  return {ErrorCode::FileNotFound,
          QStringLiteral("No se encuentra el archivo '%1' en la carpeta de trabajo. "
                         "Compruebe que ejecuta el programa en la carpeta de Tesmora.")
              .arg(file)};
}

// `why` follows a colon, so callers pass a clause that starts in lower case and ends with its own
// full stop.
EngineError notADatabase(const QString& file, const QString& why) {
  return {ErrorCode::NotADatabase,
          QStringLiteral("El archivo '%1' no se puede abrir: %2").arg(file, why)};
}

// Also thrown by restauraCopia when a "-wal" or "-journal" file lies beside the database, without
// any lock having been tried.
EngineError locked(const QString& file) {
  return {ErrorCode::Locked,
          QStringLiteral("La base de datos '%1' está bloqueada por otro programa. "
                         "¿Está Tesmora abierto? Ciérrelo y vuelva a intentarlo.")
              .arg(file)};
}

EngineError diskFull(const QString& file) {
  return {ErrorCode::DiskFull,
          QStringLiteral("No hay espacio suficiente en disco para escribir en '%1'. "
                         "Libere espacio y vuelva a intentarlo.")
              .arg(file)};
}

// libroActual takes this code, like that of fieldNotFound, as no current book instead of a
// failure.
EngineError tableNotFound(const QString& table, const QString& file) {
  return {ErrorCode::TableNotFound, QStringLiteral("No se encuentra la tabla '%1' en '%2'. "
                                                   "Actualice Tesmora a su última revisión.")
                                        .arg(table, file)};
}

EngineError tableExists(const QString& table, const QString& file) {
  return {ErrorCode::TableExists,
          QStringLiteral("La tabla '%1' ya existe en '%2'.").arg(table, file)};
}

EngineError fieldNotFound(const QString& field, const QString& table) {
  return {ErrorCode::FieldNotFound,
          QStringLiteral("No se encuentra el campo '%1' en la tabla '%2'. "
                         "Actualice Tesmora a su última revisión.")
              .arg(field, table)};
}

EngineError duplicateField(const QString& field, const QString& table) {
  return {ErrorCode::DuplicateField,
          QStringLiteral("El campo '%1' ya existe en la tabla '%2'.").arg(field, table)};
}

EngineError noCurrentRow(const QString& table) {
  return {ErrorCode::NoCurrentRow, QStringLiteral("No hay registro activo en '%1'.").arg(table)};
}

EngineError updateWithoutEdit(const QString& table) {
  return {ErrorCode::UpdateWithoutEdit,
          QStringLiteral("Se intentó guardar un registro de '%1' sin haberlo abierto para "
                         "añadir o modificar.")
              .arg(table)};
}

// The first arg fills %1 and %2 together, then the size takes %3 and the value %4, so the calls
// must keep this order. With the value last, a "%1" inside it is not taken for a place to fill.
EngineError fieldTooSmall(const QString& field, const QString& table, int size,
                          const QString& value) {
  return {ErrorCode::FieldTooSmall,
          QStringLiteral("El campo '%1' de la tabla '%2' admite %3 caracteres y no puede "
                         "guardar '%4'.")
              .arg(field, table)
              .arg(size)
              .arg(value)};
}

// For the text "", which is a value; a Null in a Required field is reported by required instead.
EngineError zeroLength(const QString& field, const QString& table) {
  return {
      ErrorCode::ZeroLength,
      QStringLiteral("El campo '%1' de la tabla '%2' no admite un texto vacío.").arg(field, table)};
}

EngineError required(const QString& field, const QString& table) {
  return {ErrorCode::Required,
          QStringLiteral("El campo '%1' de la tabla '%2' no puede quedar vacío (Nulo).")
              .arg(field, table)};
}

// The text names the value first, so the arguments are passed in another order than the
// parameters. A single arg call fills all three, and a percent sign in the value stays as it is.
EngineError typeConversion(const QString& field, const QString& table, const QString& value) {
  return {ErrorCode::TypeConversion,
          QStringLiteral("El valor '%1' no es válido para el campo '%2' de la tabla '%3'.")
              .arg(value, field, table)};
}

EngineError transactionFailed(const QString& file, const QString& why) {
  return {ErrorCode::TransactionFailed,
          QStringLiteral("No se pudo completar la transacción en '%1': %2").arg(file, why)};
}

// The general case, where the reason is all that tells failures apart. `file` need not be a file:
// eligeMotor passes the working folder.
EngineError engineFailure(const QString& file, const QString& why) {
  return {ErrorCode::EngineFailure,
          QStringLiteral("Error de la base de datos '%1': %2").arg(file, why)};
}

// Shares InvalidName with invalidBookName, so the code alone does not tell a bad file name from a
// bad book name.
EngineError nameWithFolder(const QString& fileName) {
  return {ErrorCode::InvalidName,
          QStringLiteral("El nombre de archivo '%1' no es válido: las bases de datos se abren "
                         "por su nombre, sin carpeta, en la carpeta de trabajo.")
              .arg(fileName)};
}

// The characters listed in the text are those that nombreLibroSeguro refuses, and must follow any
// change there.
EngineError invalidBookName(const QString& book) {
  return {ErrorCode::InvalidName,
          QStringLiteral("El libro actual de Tesmora se llama '%1', y ese nombre no puede usarse "
                         "como nombre de archivo en la carpeta de trabajo. Seleccione en Tesmora "
                         "un libro cuyo nombre no contenga barras, dos puntos ni caracteres de "
                         "control.")
              .arg(book)};
}

}  // namespace zelandra::database

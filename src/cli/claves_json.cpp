// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/claves_json.h"

#include <QDate>

namespace zelandra::cli {

namespace {

// Keeps the catalogue of keys that the JSON documents may carry, and the two conversions that turn
// database texts into JSON values. Small builders give the key groups that several commands share;
// clavesJson joins them with each command's own keys into a table built once, and clavesDe looks a
// command up in it. The code that prints the documents writes its key names by itself, as comoJson
// and informe do, so a key added or renamed there has to be changed here as well.
ClaveJson clave(const char* ruta, const char* significado) {
  // The descriptions hold accented letters, so the bytes are read as UTF-8 rather than as Latin-1,
  // which would garble them.
  return {QString::fromUtf8(ruta), QString::fromUtf8(significado)};
}

// The description spells the version out as 1 instead of taking it from FormatoJson, so the two
// have to change together.
std::vector<ClaveJson> comunes() {
  return {clave("format",
                "Versión del formato del documento: 1. Cambia si cambia el sentido o el "
                "tipo de alguna clave.")};
}

// Joined into configure and preview only: the documents of check and repair, which start from
// informe, name no files. The two inner keys are the ones ficherosJson fills in.
std::vector<ClaveJson> ficheros() {
  return {clave("files", "Los archivos en que trabaja."),
          clave("files.contest", "La base de datos de concursos, con su ruta."),
          clave("files.logbook", "El libro, con su ruta.")};
}

// A problem of check and repair, under `lista` ("problems" or "repaired").
std::vector<ClaveJson> problemas(const char* lista, const char* que) {
  // The array's name is put before each path, so one list of descriptions serves two arrays: with
  // "repaired", "[].kind" becomes "repaired[].kind".
  const QString l = QString::fromUtf8(lista);
  const auto c = [&l](const char* resto, const char* significado) {
    return ClaveJson{l + QString::fromUtf8(resto), QString::fromUtf8(significado)};
  };
  // This is the union of the fields of all kinds. An entry carries kind and repair plus only the
  // fields of its own kind: ultimo_behind, for example, adds UltimoConcurso and highest. A field
  // given to a kind in comoJson needs its line here.
  return {
      ClaveJson{l, QString::fromUtf8(que)},
      c("[].kind",
        "Qué problema es: orphan_rows, orphan_rows_more, ultimo_behind, active_missing, "
        "control_rows, duplicate_number, zelandra_incomplete, zelandra_duplicate, "
        "layout_outdated o not_sound."),
      c("[].repair", "true si repair lo repara."),
      c("[].table", "La tabla del problema."),
      c("[].number", "El número de concurso (NumeroOrden) del problema."),
      c("[].rows", "Cuántas filas."),
      c("[].other_numbers",
        "orphan_rows_more: cuántos números más tienen filas huérfanas, además de los nombrados."),
      c("[].last", "orphan_rows_more: el mayor de esos números."),
      c("[].UltimoConcurso", "ultimo_behind: el valor de UltimoConcurso."),
      c("[].highest", "ultimo_behind: el mayor número de concurso en uso."),
      c("[].active", "active_missing: el concurso activo (ConcursoActivo), que no existe."),
      c("[].Edicion", "La edición del concurso ZELANDRA, un número."),
      c("[].missing", "Los campos o las listas que faltan, como textos."),
      c("[].obsolete", "layout_outdated: los campos que sobran, como textos."),
      c("[].numbers", "zelandra_duplicate: los números de concurso repetidos."),
      c("[].detail", "not_sound: lo que dice SQLite del daño."),
  };
}

// Both figures count entries of problems, also in repair's document, where the entries of repaired
// are left out of them.
std::vector<ClaveJson> cuentas() {
  return {clave("repairable", "Cuántas entradas de problems repara repair."),
          clave("unrepairable", "Cuántas entradas de problems no repara.")};
}

// Appends the lists in the order of the arguments, since a fold over the comma operator runs from
// left to right. That order is the one in which a reader of the table meets the keys. The elements
// are copied, so the arguments may be temporaries.
template <typename... Listas>
std::vector<ClaveJson> junta(Listas&&... listas) {
  std::vector<ClaveJson> todas;
  (todas.insert(todas.end(), listas.begin(), listas.end()), ...);
  return todas;
}

}  // namespace

// The table is a local static: it is built on the first call, and the reference returned stays
// valid until the program ends, so callers may keep it.
const std::vector<ClavesDeOrden>& clavesJson() {
  static const std::vector<ClavesDeOrden> tabla = {
      {QStringLiteral("configure"),
       junta(comunes(), ficheros(),
             std::vector<ClaveJson>{
                 clave("status", "El estado de salida: 0, 1, 2 o 3."),
                 clave("configured", "true si el concurso ha quedado configurado."),
                 clave("number", "El número del concurso nuevo (NumeroOrden), o null."),
                 clave("replaced",
                       "El número de la configuración anterior que se ha borrado, o null."),
                 clave("messages", "Los mensajes de la ventana, en orden, como textos."),
             })},
      {QStringLiteral("preview"),
       junta(comunes(), ficheros(),
             std::vector<ClaveJson>{
                 clave("layout_changes",
                       "Los cambios del diseño de las tablas que haría el arranque."),
                 clave("layout_changes[].table", "La tabla."),
                 clave("layout_changes[].added", "Los campos que se añaden, como textos."),
                 clave("layout_changes[].removed", "Los campos que se quitan, como textos."),
                 clave("replaces", "La configuración anterior del concurso, o null."),
                 clave("replaces.number", "Su número (NumeroOrden)."),
                 clave("replaces.rows", "Sus filas, tabla por tabla."),
                 clave("replaces.rows.*", "Cuántas filas de esa tabla se borrarían."),
                 clave("replaces.replaced", "true si se sustituiría (con --replace)."),
                 clave("new_contest", "El concurso nuevo, o null si no se configuraría."),
                 clave("new_contest.number", "Su número (NumeroOrden)."),
                 clave("new_contest.Concurso", "El nombre del concurso."),
                 clave("new_contest.Edicion", "La edición, un número (el año)."),
                 clave("new_contest.FechaInicio", "El primer día, ISO 8601 (2025-01-01)."),
                 clave("new_contest.FechaFin", "El día del final, ISO 8601."),
                 clave("new_contest.TipoParticipante",
                       "1 concursante, 3 miembro o miembra de la ORVALIS, 5 la estación EH7KZU."),
                 clave("new_contest.CategoriaConcurso", "La categoría."),
                 clave("new_contest.MiReferencia", "La referencia: matrícula o control."),
                 clave("new_contest.LocatorConcurso", "El locator."),
                 clave("new_contest.location",
                       "La ubicación, como --location: fixed, same-district u other-district."),
                 clave("new_contest.DistritoSalida",
                       "El distrito desde donde se sale; vacío si no es otro distrito."),
                 clave("rows_added", "Las filas que se añadirían, tabla por tabla."),
                 clave("rows_added.*", "Cuántas filas de esa tabla."),
                 clave("active", "El concurso activo (ConcursoActivo)."),
                 clave("active.before", "Antes, o null si no hay ninguno."),
                 clave("active.after", "Después, o null si no hay ninguno."),
                 clave("messages", "Los mensajes de la ventana, en orden, como textos."),
                 clave("status", "El estado de salida que daría configure: 0, 1, 2 o 3."),
             })},
      {QStringLiteral("check"),
       junta(comunes(), problemas("problems", "Los problemas encontrados."), cuentas())},
      {QStringLiteral("repair"),
       junta(comunes(), problemas("repaired", "Lo que se ha reparado."),
             problemas("problems", "Los problemas que quedan."), cuentas())},
      {QStringLiteral("backups"),
       junta(comunes(),
             std::vector<ClaveJson>{
                 clave("folder", "La carpeta de las copias, con su ruta."),
                 clave("backups", "Las copias, de la más nueva a la más vieja."),
                 clave("backups[].file", "El nombre del archivo de la copia (para restore)."),
                 clave("backups[].time",
                       "Cuándo se hizo, ISO 8601 en hora local (2025-12-31T12:00:00)."),
                 clave("backups[].size", "Su tamaño en bytes."),
                 clave("backups[].database", "La base de datos que copia."),
             })},
  };
  return tabla;
}

// Blanks around the text are ignored for the test only: " 12 " gives the number 12, while "12 a"
// comes back as text with its blanks untouched. An empty text, "1.5" or a number too large for 64
// bits fails the conversion and stays text. Leading zeros are lost: "007" gives 7.
QJsonValue numeroOTexto(const QString& texto) {
  bool esNumero = false;
  const qint64 numero = texto.trimmed().toLongLong(&esNumero);
  return esNumero ? QJsonValue(numero) : QJsonValue(texto);
}

// "31/12/2025" gives "2025-12-31". A day that does not exist, such as "31/02/2025", makes the date
// invalid, and the text is returned as it came, so that a script still sees what the row holds.
QString fechaIso(const QString& texto) {
  const QDate fecha = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
  return fecha.isValid() ? fecha.toString(Qt::ISODate) : texto;
}

// Compares the command's name exactly, capitals included, and returns a copy of its list, which
// the caller may change without touching the shared table.
std::vector<ClaveJson> clavesDe(const QString& orden) {
  for (const ClavesDeOrden& claves : clavesJson()) {
    if (claves.orden == orden) return claves.claves;
  }
  return {};
}

}  // namespace zelandra::cli

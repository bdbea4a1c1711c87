// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/linea_de_ordenes.h"

#include "command_line/opciones_comunes.h"
#include "tesmora/localiza_ficheros.h"

#include <QCommandLineParser>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelandra::cli {

namespace {

using configuration::Participante;
using configuration::Ubicacion;

// What the options of a command found, or a complaint about them.
using Lectura = std::variant<Orden, QString>;

// A row of the table ordenes(), from which both parsing and help are made: analizaOrden uses
// `opciones` and `lee`, while sinopsis, textoAyuda and ayudaDeLasOrdenes use the texts and the
// same `opciones`. An option added to `opciones` is therefore accepted and documented at once, but
// has no effect until `lee` reads it.
struct DefinicionOrden {
  QString nombre;
  // Empty means that the command takes no positional argument; with any text analizaOrden allows
  // one, and `lee` complains when it is missing.
  QString argumentos;   // the positional ones, as the synopsis names them
  QString resumen;      // one line, for the program's help
  QString descripcion;  // the command's help, before its options
  QString notas;        // the command's help, after its options
  // Leaves out --quiet and --help, which todasLasOpciones adds.
  std::function<QList<QCommandLineOption>()> opciones;
  // Called once the parser has accepted the line and --help is ruled out. Its complaint does not
  // name the command; analizaOrden attaches that.
  std::function<Lectura(const QCommandLineParser&)> lee;
};

// --json, for every command that reports something a script may read.
QCommandLineOption opcionJson() {
  return {QStringLiteral("json"),
          QStringLiteral("Da el resultado como un objeto JSON (sus claves, en la página de "
                         "manual zelandra-cli(1)).")};
}

// --quiet, for every command: the other options of a command are its own.
QCommandLineOption opcionSilencio() {
  return {{QStringLiteral("q"), QStringLiteral("quiet")},
          QStringLiteral("No escribe nada más que los errores: ni los mensajes ni el avance (el "
                         "estado de salida dice el resultado). Con --json, el objeto JSON sí.")};
}

// The options a command reads: its own, then the two every command has.
QList<QCommandLineOption> todasLasOpciones(const DefinicionOrden& orden) {
  // sinopsis goes through orden.opciones() instead, so these two appear in the list of options but
  // not in the usage line.
  return orden.opciones() +
         QList<QCommandLineOption>{opcionSilencio(), command_line::opcionAyuda()};
}

// The choices of the window, shared by configure and preview.
QList<QCommandLineOption> opcionesEleccion() {
  // The defaults named in these texts are not given to the parser: they come from the
  // OpcionesConfigura that leeEleccion starts with, so a change to one needs the same change to
  // the other.
  return command_line::opcionesCarpeta() +
         QList<QCommandLineOption>{
             {QStringLiteral("participant"),
              QStringLiteral("Tipo de participante: contestant, CONCURSANTE;\n"
                             "club, MIEMBRO O MIEMBRA DE LA ORVALIS;\n"
                             "station, ESTACIÓN EH7KZU. Por omisión:\n"
                             "contestant."),
              QStringLiteral("contestant|club|station")},
             {QStringLiteral("location"),
              QStringLiteral("Ubicación de la estación: fixed, Ubicación\n"
                             "Fija; same-district, Transportable en mismo\n"
                             "distrito; other-district, Transportable en\n"
                             "otro distrito (pide --district). Por\n"
                             "omisión: fixed."),
              QStringLiteral("fixed|same-district|other-district")},
             {QStringLiteral("district"),
              QStringLiteral("Distrito desde donde se sale (EA1, EA2...),\n"
                             "tecleado en mayúsculas; solo con\n"
                             "--location other-district."),
              QStringLiteral("TEXTO")},
             {QStringLiteral("reference"),
              QStringLiteral("Matrícula o control en el concurso, en lugar\n"
                             "del propuesto; tecleado en mayúsculas, de 5\n"
                             "caracteres como mucho."),
              QStringLiteral("TEXTO")},
             {QStringLiteral("replace"),
              QStringLiteral("Si el concurso ya estaba configurado, lo\n"
                             "sustituye (responde Sí a las dos preguntas).\n"
                             "Sin esta opción no se toca y la salida es 3.")},
         };
}

// A text for a box, its letters and accents composed as a keyboard types them
// (NFC): "n" followed by a combining tilde becomes "ñ", one character, as Tesmora
// stores it.
QString tecleado(const QString& texto) {
  // Composing also matters for length: five letters, one of them followed by a combining accent,
  // are six characters, over the five a reference may have, and five once composed. Letter case is
  // left as it is: "ea1" comes out as "ea1".
  return texto.normalized(QString::NormalizationForm_C);
}

QList<QCommandLineOption> opcionesConfigura() {
  return opcionesEleccion() + QList<QCommandLineOption>{
                                  {QStringLiteral("no-backup"),
                                   QStringLiteral("No hace la copia de seguridad de la base de\n"
                                                  "concursos antes de cambiarla (para quien\n"
                                                  "guarda sus propias copias).")},
                                  opcionJson(),
                              };
}

// --no-backup is absent, so the parser of preview does not know it and the user is told, instead
// of having it ignored.
QList<QCommandLineOption> opcionesVistaPrevia() {
  return opcionesEleccion() + QList<QCommandLineOption>{
                                  opcionJson(),
                              };
}

// The choices of the window, as configure and preview read them.
Lectura leeEleccion(const QCommandLineParser& parser) {
  // Supplies the value of whatever option is not given. The readers below stop at the first
  // complaint, so the user sees one at a time.
  OpcionesConfigura opciones;
  // The optional holds an error, not a value: empty means that the folder options were read into
  // opciones.carpeta.
  if (std::optional<QString> error = command_line::leeCarpeta(parser, opciones.carpeta))
    return *error;
  if (std::optional<QString> error = command_line::eligeEntre<Participante>(
          parser, QStringLiteral("participant"),
          {{QStringLiteral("contestant"), Participante::Concursante},
           {QStringLiteral("club"), Participante::Miembro},
           {QStringLiteral("station"), Participante::EstacionClub}},
          opciones.participante)) {
    return *error;
  }
  // Has to be read before --district, whose check depends on the location chosen.
  if (std::optional<QString> error = command_line::eligeEntre<Ubicacion>(
          parser, QStringLiteral("location"),
          {{QStringLiteral("fixed"), Ubicacion::EstacionFija},
           {QStringLiteral("same-district"), Ubicacion::MismoDistrito},
           {QStringLiteral("other-district"), Ubicacion::DistintoDistrito}},
          opciones.ubicacion)) {
    return *error;
  }
  if (parser.isSet(QStringLiteral("district"))) {
    // Only that location reads the box; a district given for another would be
    // typed and then silently ignored.
    if (opciones.ubicacion != Ubicacion::DistintoDistrito) {
      // `--district EA1` with no --location ends here, the location being fixed. The opposite
      // case, other-district without --district, is not a usage error: it goes on, and is one of
      // the window's own checks, with status 1.
      return QStringLiteral("--district solo vale con --location other-district");
    }
    opciones.distrito = tecleado(parser.value(QStringLiteral("district")));
  }
  // An option given with an empty value still counts as set: `--reference ""` assigns the empty
  // text, while leaving the option out keeps the initial value.
  if (parser.isSet(QStringLiteral("reference"))) {
    opciones.referencia = tecleado(parser.value(QStringLiteral("reference")));
  }
  opciones.sustituye = parser.isSet(QStringLiteral("replace"));
  // Wrapped twice on return, into Orden and then into Lectura, which is why the callers unwrap it
  // in two steps.
  return opciones;
}

// Completes the shared choices with the two options that leeEleccion does not read. A complaint
// skips the block and is returned as it came.
Lectura leeConfigura(const QCommandLineParser& parser) {
  Lectura leido = leeEleccion(parser);
  if (auto* orden = std::get_if<Orden>(&leido)) {
    // This std::get cannot throw: when leeEleccion returns an Orden, it holds an
    // OpcionesConfigura.
    std::get<OpcionesConfigura>(*orden).sinCopia = parser.isSet(QStringLiteral("no-backup"));
    std::get<OpcionesConfigura>(*orden).json = parser.isSet(QStringLiteral("json"));
  }
  return leido;
}

// Puts the same choices inside the options of preview, --replace included, so that it answers for
// the run configure would make with them.
Lectura leeVistaPrevia(const QCommandLineParser& parser) {
  Lectura eleccion = leeEleccion(parser);
  if (const QString* error = std::get_if<QString>(&eleccion)) return *error;
  OpcionesVistaPrevia opciones;
  opciones.configura = std::get<OpcionesConfigura>(std::get<Orden>(eleccion));
  // Set on the outer options; the json and sinCopia of the inner configura keep their initial
  // values.
  opciones.json = parser.isSet(QStringLiteral("json"));
  return opciones;
}

QList<QCommandLineOption> opcionesComprueba() {
  return command_line::opcionesCarpeta() + QList<QCommandLineOption>{
                                               opcionJson(),
                                           };
}

// Built on the options of check, so whatever check accepts repair accepts too.
QList<QCommandLineOption> opcionesRepara() {
  return opcionesComprueba() + QList<QCommandLineOption>{
                                   {QStringLiteral("no-backup"),
                                    QStringLiteral("No hace la copia de seguridad de la base de\n"
                                                   "concursos antes de repararla.")},
                               };
}

// Reads check and repair alike; the type given in the table of commands decides the rest. The `if
// constexpr` keeps --no-backup out of check, which neither registers that option nor needs a
// sinCopia member.
template <typename Opciones>
Lectura leeComprueba(const QCommandLineParser& parser) {
  Opciones opciones;
  if (std::optional<QString> error = command_line::leeCarpeta(parser, opciones.carpeta))
    return *error;
  opciones.json = parser.isSet(QStringLiteral("json"));
  if constexpr (std::is_same_v<Opciones, OpcionesRepara>) {
    opciones.sinCopia = parser.isSet(QStringLiteral("no-backup"));
  }
  return opciones;
}

Lectura leeCopias(const QCommandLineParser& parser) {
  OpcionesCopias opciones;
  if (std::optional<QString> error = command_line::leeCarpeta(parser, opciones.carpeta))
    return *error;
  opciones.json = parser.isSet(QStringLiteral("json"));
  return opciones;
}

Lectura leeRestaura(const QCommandLineParser& parser) {
  OpcionesRestaura opciones;
  if (std::optional<QString> error = command_line::leeCarpeta(parser, opciones.carpeta))
    return *error;
  const QStringList sueltos = parser.positionalArguments();
  // An empty argument counts as missing, so `restore ""` gets this message instead of going on
  // with a name that is no file. More than one argument has already been refused by analizaOrden.
  if (sueltos.isEmpty() || sueltos.first().isEmpty()) {
    return QStringLiteral("falta la copia que restaurar (vea «zelandra-cli backups»)");
  }
  // Kept as typed; whether it is one of the folder's copies is settled when it is restored, with
  // status 2 rather than a usage error.
  opciones.copia = sueltos.first();
  return opciones;
}

// There are no folder options here: the destination is the positional CARPETA. As with the choices
// of the window, the defaults in these texts are help, and the values come from OpcionesMuestra
// and leeMuestra.
QList<QCommandLineOption> opcionesMuestra() {
  return {
      {QStringLiteral("callsign"),
       QStringLiteral("Indicativo de la estación base.\nPor omisión: EA1ABC."),
       QStringLiteral("INDICATIVO")},
      {QStringLiteral("locator"),
       QStringLiteral("Locator de la estación base.\nPor omisión: IN71."),
       QStringLiteral("LOCATOR")},
      {QStringLiteral("province"),
       QStringLiteral("Provincia de la estación base.\nPor omisión: BURGOS."),
       QStringLiteral("PROVINCIA")},
      {QStringLiteral("municipality"),
       QStringLiteral("Código de municipio de la estación base.\nPor omisión: 09059."),
       QStringLiteral("CÓDIGO")},
      {QStringLiteral("book"),
       QStringLiteral("Libro actual de Tesmora; las bases se llaman\n"
                      "ConcursosDeNOMBRE.Mdb y LibroDeNOMBRE.Mdb.\n"
                      "Por omisión no hay libro actual y se llaman\n"
                      "Concurso.Mdb y RadioLog.Mdb."),
       QStringLiteral("NOMBRE")},
      {QStringLiteral("layout"),
       QStringLiteral("Diseño de la base de concursos: old, el de\n"
                      "antes de las actualizaciones, o current, el\n"
                      "actual. Por omisión: current."),
       QStringLiteral("old|current")},
      {QStringLiteral("logbook"),
       QStringLiteral("Diseño del libro: old, sin ModoUsuario5 en la\n"
                      "tabla Banda, o new. Por omisión: new."),
       QStringLiteral("old|new")},
  };
}

// Fills the sample's description from its defaults, replacing just what the command line gives.
// The layout is the exception: its default is set here, before --layout is read, so that the
// option can still change it.
Lectura leeMuestra(const QCommandLineParser& parser) {
  OpcionesCreaMuestra opciones;
  const QStringList sueltos = parser.positionalArguments();
  if (sueltos.isEmpty() || sueltos.first().isEmpty()) {
    return QStringLiteral("falta la carpeta donde crear las bases de prueba");
  }
  opciones.carpeta = sueltos.first();
  tesmora::OpcionesMuestra& muestra = opciones.muestra;
  // A user's samples have the current layout, so that check finds nothing in them;
  // the older one, where the start-up's upgrades have work to do, is asked for.
  muestra.concursos = tesmora::DisenoConcursos::Actual;
  // Pairs each text option with the field it fills, so one loop handles the four. A new one needs
  // a row here and its definition in opcionesMuestra, under the same name.
  const std::pair<const char*, QString tesmora::OpcionesMuestra::*> textos[] = {
      {"callsign", &tesmora::OpcionesMuestra::Indicativo},
      {"locator", &tesmora::OpcionesMuestra::Locator},
      {"province", &tesmora::OpcionesMuestra::Provincia},
      {"municipality", &tesmora::OpcionesMuestra::Municipio},
  };
  for (const auto& [opcion, campo] : textos) {
    // An option that was not given leaves the default of its field.
    if (parser.isSet(QLatin1String(opcion))) muestra.*campo = parser.value(QLatin1String(opcion));
  }
  if (parser.isSet(QStringLiteral("book"))) {
    const QString libro = parser.value(QStringLiteral("book"));
    // The name becomes part of two file names: "Norte" gives ConcursosDeNorte.Mdb and
    // LibroDeNorte.Mdb. One with a bar, such as "a/b", could lead out of the folder, so it is
    // refused before anything is created.
    if (!tesmora::nombreLibroSeguro(libro)) {
      return QStringLiteral(
                 "nombre de libro no válido: '%1' (no puede tener barras, dos puntos ni "
                 "caracteres de control, ni ser . o ..)")
          .arg(libro);
    }
    muestra.Libro = libro;
  }
  if (std::optional<QString> error = command_line::eligeEntre<tesmora::DisenoConcursos>(
          parser, QStringLiteral("layout"),
          {{QStringLiteral("old"), tesmora::DisenoConcursos::Antiguo},
           {QStringLiteral("current"), tesmora::DisenoConcursos::Actual}},
          muestra.concursos)) {
    return *error;
  }
  // Fills muestra.libro, the layout of the log book, which differs by one capital from
  // muestra.Libro, the book's name set above.
  if (std::optional<QString> error = command_line::eligeEntre<tesmora::DisenoLibro>(
          parser, QStringLiteral("logbook"),
          {{QStringLiteral("old"), tesmora::DisenoLibro::Antiguo},
           {QStringLiteral("new"), tesmora::DisenoLibro::Nuevo}},
          muestra.libro)) {
    return *error;
  }
  return opciones;
}

// The commands, in the order the program's help lists them.
const std::vector<DefinicionOrden>& ordenes() {
  // Built on the first call and kept until the program ends, so the pointers busca returns into it
  // stay valid. The values of a row follow the order of the fields of DefinicionOrden: `{}` in
  // second place means no positional argument, and the two functions close the row.
  static const std::vector<DefinicionOrden> lista = {
      {QStringLiteral("configure"),
       {},
       QStringLiteral("Configura el concurso, como «Aceptar y CONFIGURAR»."),
       QStringLiteral("Configura el concurso ZELANDRA en las bases de datos de Tesmora sin\n"
                      "ventana: el mismo arranque que la ventana, y luego la pulsación de\n"
                      "«Aceptar y CONFIGURAR» con las elecciones de las opciones. Los mensajes\n"
                      "de la ventana salen por la salida estándar, uno por línea; los errores,\n"
                      "por la salida de errores. No pide nada al usuario."),
       QStringLiteral(
           "Antes de nada dice en qué base de concursos y en qué libro trabaja. Antes\n"
           "de cambiar la base de concursos guarda una copia en la carpeta «Copias de\n"
           "seguridad» (vea «zelandra-cli backups»), salvo con --no-backup.\n"
           "\n"
           "Salida: 0 concurso configurado; 1 no configurado por las comprobaciones\n"
           "de la ventana (sin estación base, sin distrito o sin referencia,\n"
           "referencia o distrito demasiado largos); 2 error de la base de datos: se\n"
           "deshace todo lo que la configuración hubiera escrito, pero las\n"
           "actualizaciones del diseño de la base hechas al arrancar se quedan;\n"
           "3 el concurso ya estaba configurado y falta --replace; 64 uso incorrecto.\n"),
       opcionesConfigura,
       leeConfigura},
      {QStringLiteral("preview"),
       {},
       QStringLiteral("Muestra lo que haría configure, sin cambiar nada."),
       QStringLiteral(
           "Muestra lo que haría «zelandra-cli configure» con las mismas opciones, sin\n"
           "cambiar nada: ejecuta el mismo arranque y la misma configuración sobre una\n"
           "copia privada de las bases de datos, compara el antes y el después, lo\n"
           "cuenta y borra la copia. Cuenta los archivos en que trabajaría, los cambios\n"
           "del diseño de las tablas, la configuración anterior que sustituiría, el\n"
           "concurso nuevo, las filas que añadiría y el concurso activo antes y\n"
           "después. Los archivos de la carpeta quedan idénticos, con su fecha.\n"
           "Como no escribe en la carpeta, no ve lo que solo se sabe al escribir en\n"
           "ella: que no hay permiso, o que el disco está lleno."),
       QStringLiteral("Salida: la que daría configure (0 configuraría; 1 no, por las\n"
                      "comprobaciones de la ventana; 2 error de la base de datos; 3 ya estaba\n"
                      "configurado y falta --replace), salvo un error al escribir en la\n"
                      "carpeta, que solo configure encuentra; 64 uso incorrecto.\n"),
       opcionesVistaPrevia,
       leeVistaPrevia},
      {QStringLiteral("check"),
       {},
       QStringLiteral("Busca lo que un instalador interrumpido dejó a medias."),
       QStringLiteral("Busca en la base de concursos lo que un instalador interrumpido dejó a\n"
                      "medias, sin cambiar nada: filas de listas de un concurso que no existe,\n"
                      "un UltimoConcurso por detrás de los números en uso, un concurso activo que\n"
                      "no existe, ControlConcursos sin una sola fila, números repetidos, un\n"
                      "ZELANDRA incompleto o repetido, el diseño antiguo de las tablas y, en\n"
                      "SQLite, un archivo dañado. Dice cada problema en una línea, con lo que\n"
                      "haría repair."),
       QStringLiteral("Salida: 0 ningún problema; 1 hay problemas; 2 no se pudieron leer las\n"
                      "bases de datos; 64 uso incorrecto.\n"),
       opcionesComprueba,
       leeComprueba<OpcionesComprueba>},
      {QStringLiteral("repair"),
       {},
       QStringLiteral("Repara lo que check encuentra y se puede reparar."),
       QStringLiteral("Repara lo que check encuentra y tiene arreglo seguro: borra las filas de\n"
                      "concursos que no existen, pone UltimoConcurso al mayor número en uso y\n"
                      "actualiza el diseño de las tablas como al arrancar. Antes guarda una copia\n"
                      "de la base en «Copias de seguridad» (salvo con --no-backup), y lo cambia\n"
                      "todo de una vez: si algo falla, no cambia nada. Luego dice lo que ha\n"
                      "reparado y lo que queda. Repararla dos veces no cambia nada la segunda."),
       QStringLiteral("Salida: 0 no queda nada sin reparar; 1 queda algo que no se repara\n"
                      "solo; 2 error de la base de datos, sin cambios; 64 uso incorrecto.\n"),
       opcionesRepara,
       leeComprueba<OpcionesRepara>},
      {QStringLiteral("backups"),
       {},
       QStringLiteral("Lista las copias de seguridad, de la más nueva a la más vieja."),
       QStringLiteral("Lista las copias de seguridad que configure y la ventana guardan en la\n"
                      "carpeta «Copias de seguridad» de la carpeta de trabajo antes de cambiar la\n"
                      "base de concursos: de la más nueva a la más vieja, con su momento, su\n"
                      "tamaño y la base de datos que copian. Se guardan las diez últimas de\n"
                      "cada base."),
       QStringLiteral("Salida: 0; 2 la carpeta no existe o no se puede leer; 64 uso\n"
                      "incorrecto.\n"),
       [] { return command_line::opcionesCarpeta() + QList<QCommandLineOption>{opcionJson()}; },
       leeCopias},
      {QStringLiteral("restore"), QStringLiteral("COPIA"),
       QStringLiteral("Pone una copia de seguridad en lugar de su base de datos."),
       QStringLiteral("Pone la COPIA (un archivo de la carpeta «Copias de seguridad», por su\n"
                      "nombre) en lugar de la base de datos que copia. Antes guarda una copia de\n"
                      "la base que sustituye, así que una restauración también se puede deshacer.\n"
                      "No restaura mientras Tesmora u otro programa tiene abierta una base de\n"
                      "Access (su archivo .ldb o .laccdb lo dice), ni mientras otro programa lee\n"
                      "o escribe una base de SQLite; uno que solo la tiene abierta, sin usarla,\n"
                      "no se nota, y lo siguiente que intente escribir en ella falla: ciérrelo\n"
                      "antes. Tampoco restaura un archivo que no sea una de las copias de la\n"
                      "carpeta, ni una copia dañada o que no sea una base de datos del mismo\n"
                      "tipo. La sustitución se hace de una vez: o queda la base de antes, o la\n"
                      "restaurada."),
       QStringLiteral("Salida: 0 restaurada; 2 rechazada o fallida, sin cambios; 64 uso\n"
                      "incorrecto.\n"),
       command_line::opcionesCarpeta, leeRestaura},
      {QStringLiteral("create-sample"), QStringLiteral("CARPETA"),
       QStringLiteral("Crea bases de datos de prueba con la forma de las de Tesmora."),
       QStringLiteral("Crea en CARPETA (y la carpeta, si no existe) un juego nuevo de bases\n"
                      "de datos de prueba con la forma de las de Tesmora: LibrosGuardia, la\n"
                      "base de concursos y el libro. No sobrescribe ningún archivo."),
       QStringLiteral("Salida: 0 bases creadas; 2 no se pudieron crear; 64 uso incorrecto.\n"),
       opcionesMuestra, leeMuestra},
  };
  return lista;
}

// Not a row of ordenes(), since it runs nothing: analiza recognises it before looking for a
// command, textoAyuda has its own text for it, and desconocida and the lists of commands add it by
// hand.
const QString Ayuda = QStringLiteral("help");
const QString DescripcionAyuda = QStringLiteral("Muestra la ayuda de una orden.");

// Compares the whole name, capitals included, and returns null when there is none. An empty name
// finds nothing either, which is how textoUso and textoAyuda come to the text of the whole
// program.
const DefinicionOrden* busca(const QString& nombre) {
  for (const DefinicionOrden& orden : ordenes()) {
    if (orden.nombre == nombre) return &orden;
  }
  return nullptr;
}

// "orden desconocida: 'configre'; ¿quería decir 'configure'?"
QString desconocida(const QString& nombre) {
  QStringList nombres;
  for (const DefinicionOrden& orden : ordenes()) nombres.append(orden.nombre);
  // Without it a mistyped "hlep" could not be answered with "help", which ordenes() does not
  // contain.
  nombres.append(Ayuda);
  return QStringLiteral("orden desconocida: '%1'").arg(nombre) +
         command_line::sugerencia(nombre, nombres);
}

// Turns the arguments after the command's name into its options, in a fixed order: what the parser
// refuses, then --help, then what `lee` refuses. Every complaint carries the command's name, so
// that the usage shown with it is that command's.
std::variant<Orden, command_line::ErrorUso> analizaOrden(const DefinicionOrden& orden,
                                                         const QStringList& argumentos) {
  QCommandLineParser parser;
  // The text of the synopsis doubles as the count: "COPIA" or "CARPETA" allows one argument, an
  // empty text none.
  const int posicionales = orden.argumentos.isEmpty() ? 0 : 1;
  if (std::optional<QString> error =
          command_line::analizaCon(parser, todasLasOpciones(orden), argumentos, posicionales)) {
    return command_line::ErrorUso{*error, orden.nombre};
  }
  // Before `lee`, so that `restore --help` shows the help instead of complaining that the copy is
  // missing.
  if (parser.isSet(QStringLiteral("help"))) return Orden{command_line::PideAyuda{orden.nombre}};
  Lectura leido = orden.lee(parser);
  if (const QString* error = std::get_if<QString>(&leido))
    return command_line::ErrorUso{*error, orden.nombre};
  Orden leida = std::get<Orden>(std::move(leido));
  // --quiet is stored here once, for whichever type has the member, so the `lee` functions do not
  // have to read it. The alternatives without it are left alone.
  std::visit(
      [&parser](auto& opciones) {
        if constexpr (requires { opciones.silencioso; }) {
          opciones.silencioso = parser.isSet(QStringLiteral("quiet"));
        }
      },
      leida);
  return leida;
}

// "zelandra-cli configure [--folder CARPETA] ...", every option named, folded at
// the width of a terminal under the first option.
QString sinopsis(const DefinicionOrden& orden) {
  // The width counts the "Uso: " that the callers write before the text returned, although it is
  // not part of it.
  constexpr int ancho = command_line::AnchoAyuda;
  QString cabeza = QStringLiteral("zelandra-cli ") + orden.nombre;
  if (!orden.argumentos.isEmpty()) cabeza += QLatin1Char(' ') + orden.argumentos;
  // Blanks up to the column of the first option. For "zelandra-cli create-sample CARPETA", of 34
  // characters, they are 5 + 34 + 1 = 40.
  const QString sangria(QStringLiteral("Uso: ").size() + cabeza.size() + 1, QLatin1Char(' '));
  QString texto = cabeza;
  // Characters already used in the current line: 5 + 34 = 39 in that same example.
  int columna = static_cast<int>(QStringLiteral("Uso: ").size() + cabeza.size());
  for (const QCommandLineOption& opcion : orden.opciones()) {
    // The last name is the long one when an option is declared short name first, as in {"q",
    // "quiet"}.
    QString pieza = QStringLiteral("[--") + opcion.names().constLast();
    if (!opcion.valueName().isEmpty()) pieza += QLatin1Char(' ') + opcion.valueName();
    pieza += QLatin1Char(']');
    // The 1 is the blank before the piece, and a piece that ends exactly at the width stays. In
    // create-sample "[--callsign INDICATIVO]" takes the line from 39 to 63; "[--locator LOCATOR]"
    // would need 63 + 1 + 19 = 83, and goes to a new line when that is over the width. A piece is
    // never split.
    if (columna + 1 + pieza.size() > ancho) {
      texto += QLatin1Char('\n') + sangria + pieza;
      // The count starts again from the indentation: 40 + 19 = 59 if --locator is the piece moved.
      columna = static_cast<int>(sangria.size() + pieza.size());
    } else {
      texto += QLatin1Char(' ') + pieza;
      columna += static_cast<int>(1 + pieza.size());
    }
  }
  return texto;
}

}  // namespace

// Tells three forms apart by the first argument: the word help, an option of the program, or a
// command, whose own options are left to analizaOrden. The complaints made here leave the
// command's name empty, so the usage shown with them is the program's.
std::variant<Orden, command_line::ErrorUso> analiza(const QStringList& argumentos) {
  if (argumentos.isEmpty()) return command_line::ErrorUso{QStringLiteral("falta la orden"), {}};
  const QString& primero = argumentos.first();
  const QStringList resto = argumentos.mid(1);
  if (primero == Ayuda) {
    // `help configure check` complains about "check", the first argument too many.
    if (resto.size() > 1) {
      return command_line::ErrorUso{QStringLiteral("argumento inesperado: '%1'").arg(resto.at(1)),
                                    {}};
    }
    if (resto.isEmpty()) return Orden{command_line::PideAyuda{}};
    const QString& de = resto.first();
    // Asking help about itself, as a word or as an option, has to be settled before busca, which
    // would not find it.
    if (de == Ayuda || de == QLatin1String("--help") || de == QLatin1String("-h")) {
      return Orden{command_line::PideAyuda{Ayuda}};
    }
    // textoAyuda answers an unknown name with the program's help, so a mistyped command is caught
    // here, where it gets a suggestion.
    if (!busca(de)) return command_line::ErrorUso{desconocida(de), {}};
    return Orden{command_line::PideAyuda{de}};
  }
  // The whole of argumentos is parsed, since no command has been taken off the front, and no
  // positional argument is allowed: the options of a command are accepted after its name, not
  // before it.
  if (primero.startsWith(QLatin1Char('-'))) {
    QCommandLineParser parser;
    if (std::optional<QString> error = command_line::analizaCon(
            parser, {command_line::opcionAyuda(), command_line::opcionVersion()}, argumentos, 0)) {
      return command_line::ErrorUso{*error, {}};
    }
    // When both are given, --help wins over --version.
    if (parser.isSet(QStringLiteral("help"))) return Orden{command_line::PideAyuda{}};
    if (parser.isSet(QStringLiteral("version"))) return Orden{command_line::PideVersion{}};
    // A lone "--" gets here: it begins with a dash and parses, but sets neither option.
    return command_line::ErrorUso{QStringLiteral("falta la orden"), {}};
  }
  const DefinicionOrden* orden = busca(primero);
  if (orden == nullptr) return command_line::ErrorUso{desconocida(primero), {}};
  // The parser of the command gets the arguments without its name, which would otherwise count as
  // a positional one.
  return analizaOrden(*orden, resto);
}

// The short usage that goes with a complaint: the command's synopsis when its name is known, else
// the forms of all the commands. ErrorUso carries an empty name when no command was recognised,
// and that leads to the second.
QString textoUso(const QString& nombre) {
  if (const DefinicionOrden* orden = busca(nombre)) {
    return command_line::ajusta(
        QStringLiteral("Uso: %1\nEscriba «zelandra-cli help %2» para ver todas las opciones.\n")
            .arg(sinopsis(*orden), orden->nombre));
  }
  QString texto = QStringLiteral("Uso: zelandra-cli ORDEN [opciones]\n");
  for (const DefinicionOrden& cada : ordenes()) {
    // Five blanks, the width of "Uso: ", so that the commands line up under the first line.
    texto += QStringLiteral("     zelandra-cli ") + cada.nombre;
    if (!cada.argumentos.isEmpty()) texto += QLatin1Char(' ') + cada.argumentos;
    texto += QStringLiteral(" [opciones]\n");
  }
  texto += QStringLiteral(
      "     zelandra-cli help [ORDEN] | --help | --version\n"
      "Escriba «zelandra-cli --help» para ver las órdenes.\n");
  return command_line::ajusta(texto);
}

// Chooses among three texts: that of help itself, that of a command, and, for an empty name or one
// not found, that of the program. help is compared first because busca does not know it.
QString textoAyuda(const QString& nombre) {
  if (nombre == Ayuda) {
    return command_line::ajusta(
        QStringLiteral("Uso: zelandra-cli help [ORDEN]\n\n") + DescripcionAyuda +
        QStringLiteral(" Sin ORDEN, la del programa, con la lista de las órdenes.\n"));
  }
  if (const DefinicionOrden* orden = busca(nombre)) {
    // The four texts go in a single arg() call, which replaces the markers in one pass: a percent
    // sign followed by a digit inside a description would stay as it is, while chained calls would
    // take it for a marker.
    return command_line::ajusta(QStringLiteral("Uso: %1\n\n%2\n\nOpciones:\n%3\n%4")
                                    .arg(sinopsis(*orden), orden->descripcion,
                                         command_line::listaDeOpciones(todasLasOpciones(*orden)),
                                         orden->notas));
  }
  QString texto = QStringLiteral("Uso: zelandra-cli ORDEN [opciones]\n\n") +
                  descripcionDelPrograma() + QStringLiteral("\n\nÓrdenes:\n");
  // Made from the same table that analiza searches, so a command added there is listed without
  // touching this text.
  for (const DefinicionOrden& orden : ordenes()) {
    QString cabeza = QStringLiteral("  ") + orden.nombre;
    if (!orden.argumentos.isEmpty()) cabeza += QLatin1Char(' ') + orden.argumentos;
    texto += command_line::enColumnas(cabeza, orden.resumen);
  }
  texto += command_line::enColumnas(QStringLiteral("  help [ORDEN]"), DescripcionAyuda);
  // The same two options that analiza registers when the first argument begins with a dash;
  // --quiet belongs to the commands and is listed in the help of each.
  texto +=
      QStringLiteral("\nOpciones:\n") +
      command_line::listaDeOpciones({command_line::opcionAyuda(), command_line::opcionVersion()});
  texto +=
      QStringLiteral("\nEscriba «zelandra-cli help ORDEN» para ver las opciones de una orden.\n");
  return command_line::ajusta(texto);
}

// Ends without a line break: textoAyuda adds the blank line that follows it.
QString descripcionDelPrograma() {
  return QStringLiteral(
      "Instala el concurso ZELANDRA de la ORVALIS en las bases de datos de Tesmora,\n"
      "sin ventana (la ventana es el programa zelandra).");
}

// Gives the table out without its functions: `lee` is left behind and `opciones` is called, so the
// caller gets plain data. The options include --quiet and --help, the same list analizaOrden
// parses with.
std::vector<AyudaOrden> ayudaDeLasOrdenes() {
  std::vector<AyudaOrden> ayuda;
  for (const DefinicionOrden& orden : ordenes()) {
    // The values follow the order of AyudaOrden, where the options go before the notes, as in the
    // help on screen, and not the order of DefinicionOrden.
    ayuda.push_back({orden.nombre, orden.argumentos, orden.resumen, orden.descripcion,
                     todasLasOpciones(orden), orden.notas});
  }
  return ayuda;
}

}  // namespace zelandra::cli

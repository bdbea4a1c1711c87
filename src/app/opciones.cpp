/*
 * Turns the command line into one Opciones value, or into the text of the first usage error, and
 * writes the help from the same option table. analizaArgumentos makes two passes: the first finds
 * the table row of each argument and lets its function change the options, the second checks that
 * the options given belong to the command finally chosen. The second has to wait for the first,
 * because the command may come after the options that depend on it. Adding an option means adding
 * a row, plus the texts written by hand in textoUso and at the end of textoAyuda.
 */
#include "app/opciones.h"

#include "database/localiza_ficheros.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zelandra::app {

namespace {

// An option's effect on the options read so far; an error text when its value is
// not acceptable.
using Aplica = std::function<std::optional<QString>(Opciones&, const QString& valor)>;

// One row of the table, read by the parser for names, value and permitted commands, and by
// textoAyuda for the printed entry.
struct DefinicionOpcion {
  QString nombre;              // "--callsign"
  QString alias;               // "-h", or empty
  // This text also tells the parser whether to expect a value, so clearing it changes the syntax
  // of the option and not just its help.
  QString valor;               // what the help calls the value; empty: no value
  std::vector<Orden> soloCon;  // the commands the option belongs to; empty: any
  QString ayuda;               // lines after the first are indented under it
  // Runs while the arguments are still being read, so it sees the command chosen so far and not
  // the final one. An option without a value gets an empty string.
  Aplica aplica;
};

// When several commands are given, the one that asks for less work wins; two
// commands that both write (the same weight) cannot go together.
int peso(Orden orden) {
  // For example, --batch --version compares 1 with 2 and ends as Version, while --batch with
  // --create-sample is 1 against 1 and is refused by pide.
  switch (orden) {
    case Orden::Ventana:
      return 0;
    case Orden::Lote:
    case Orden::CreaMuestra:
      return 1;
    case Orden::Version:
      return 2;
    case Orden::Ayuda:
      return 3;
  }
  return 0;
}

// Used in error texts. Ventana has no option that asks for it, so its name is empty and callers
// must not print it.
QString nombreDeOrden(Orden orden) {
  switch (orden) {
    case Orden::Ventana:
      return {};
    case Orden::Lote:
      return QStringLiteral("--batch");
    case Orden::Ayuda:
      return QStringLiteral("--help");
    case Orden::Version:
      return QStringLiteral("--version");
    case Orden::CreaMuestra:
      return QStringLiteral("--create-sample");
  }
  return {};
}

// Builds the effect of an option that asks for a command. A heavier command replaces the one held,
// a lighter one is ignored without an error, and a different one of equal weight is a conflict.
// After --help, for instance, --batch weighs 1 against 3 and Ayuda stays.
Aplica pide(Orden orden) {
  return [orden](Opciones& opciones, const QString&) -> std::optional<QString> {
    if (opciones.orden != orden && peso(orden) == peso(opciones.orden) &&
        opciones.orden != Orden::Ventana) {
      return QStringLiteral("%1 y %2 no pueden ir juntas")
          .arg(nombreDeOrden(opciones.orden), nombreDeOrden(orden));
    }
    // Strictly greater, so asking for the command already held changes nothing.
    if (peso(orden) > peso(opciones.orden)) opciones.orden = orden;
    return std::nullopt;
  };
}

// An option whose value is one of a closed set of words.
template <typename T>
Aplica eligeEntre(const QString& opcion, std::vector<std::pair<QString, T>> valores,
                  T OpcionesLote::*campo) {
  // The function outlives this call inside the static table, so it keeps its own copy of the
  // option name and takes over the list of words. The member pointer says which field of
  // opciones.lote receives the choice, which lets one template serve both participant and
  // location.
  return [opcion, valores = std::move(valores), campo](
             Opciones& opciones, const QString& valor) -> std::optional<QString> {
    // Filled while searching, so it holds the full list of words just when none has matched, which
    // is when the message needs it. The comparison is exact: Fixed is refused where fixed is
    // expected.
    QStringList nombres;
    for (const auto& [nombre, elegido] : valores) {
      if (nombre == valor) {
        opciones.lote.*campo = elegido;
        return std::nullopt;
      }
      nombres.append(nombre);
    }
    return QStringLiteral("valor no válido para %1: '%2' (use %3)")
        .arg(opcion, valor, nombres.join(QStringLiteral(", ")));
  };
}

// Stores the text as given, with no check, so it cannot fail. An empty value, as in --locator=
// with nothing after it, is stored as an empty string.
Aplica guarda(QString database::OpcionesMuestra::*campo) {
  return [campo](Opciones& opciones, const QString& valor) -> std::optional<QString> {
    opciones.muestra.*campo = valor;
    return std::nullopt;
  };
}

// Built on the first call and constant from then on, so the row pointers that busca returns stay
// valid until the program ends. The order of the rows is the order of the options in the help.
const std::vector<DefinicionOpcion>& definiciones() {
  static const std::vector<DefinicionOpcion> lista{
      {QStringLiteral("--help"),
       QStringLiteral("-h"),
       {},
       {},
       QStringLiteral("Muestra esta ayuda y termina."),
       pide(Orden::Ayuda)},
      {QStringLiteral("--version"),
       {},
       {},
       {},
       QStringLiteral("Muestra la versión y termina."),
       pide(Orden::Version)},
      {QStringLiteral("--batch"),
       {},
       {},
       {},
       QStringLiteral("Configura el concurso sin ventana: el mismo\n"
                      "arranque y la misma configuración que la\n"
                      "ventana, con las elecciones tomadas de las\n"
                      "opciones siguientes. Los mensajes de la\n"
                      "ventana salen por la salida estándar, uno por\n"
                      "línea; los errores de la base de datos, por\n"
                      "la salida de errores. No pide nada al usuario."),
       pide(Orden::Lote)},
      {QStringLiteral("--folder"),
       {},
       QStringLiteral("CARPETA"),
       {Orden::Ventana, Orden::Lote},
       QStringLiteral("Carpeta de trabajo de Tesmora cuyas bases de\n"
                      "datos se usan, con la ventana o con --batch.\n"
                      "Por omisión: la carpeta actual."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // The parser checks that a value is present, not that it has any text: --folder= and an
         // empty argument after --folder both arrive here as an empty string.
         if (valor.isEmpty()) return QStringLiteral("falta la carpeta de --folder");
         opciones.carpeta = valor;
         return std::nullopt;
       }},
      {QStringLiteral("--engine"),
       {},
       QStringLiteral("sqlite|odbc"),
       {Orden::Ventana, Orden::Lote},
       QStringLiteral("Motor de bases de datos: sqlite, o odbc (los\n"
                      "archivos de Access, con su controlador ODBC).\n"
                      "Por omisión lo elige la carpeta: odbc si la\n"
                      "base de concursos es de Access y hay\n"
                      "controlador, si no sqlite."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // An empty value fails this test too. That matters because eligeMotor reads an empty
         // engine name as a request to choose by the folder's files, which --engine= should not
         // trigger by accident.
         if (valor != QStringLiteral("sqlite") && valor != QStringLiteral("odbc")) {
           return QStringLiteral("valor no válido para --engine: '%1' (use sqlite u odbc)")
               .arg(valor);
         }
         opciones.motor = valor;
         return std::nullopt;
       }},
      {QStringLiteral("--odbc-driver"),
       {},
       QStringLiteral("NOMBRE"),
       {Orden::Ventana, Orden::Lote},
       QStringLiteral("Controlador ODBC que abre las bases (por\n"
                      "ejemplo SQLite3). Por omisión: el de Access\n"
                      "que esté instalado."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // An empty name would mean the default driver to eligeMotor. Whether the named driver is
         // installed is not checked here; eligeMotor compares it with the list of installed ones.
         if (valor.isEmpty()) return QStringLiteral("falta el nombre de --odbc-driver");
         opciones.controladorOdbc = valor;
         return std::nullopt;
       }},
      {QStringLiteral("--participant"),
       {},
       QStringLiteral("contestant|club|station"),
       {Orden::Lote},
       QStringLiteral("Tipo de participante: contestant, CONCURSANTE;\n"
                      "club, MIEMBRO O MIEMBRA DE LA ORVALIS;\n"
                      "station, ESTACIÓN EH7KZU. Por omisión:\n"
                      "contestant."),
       eligeEntre<Participante>(QStringLiteral("--participant"),
                                {{QStringLiteral("contestant"), Participante::Option1},
                                 {QStringLiteral("club"), Participante::Option2},
                                 {QStringLiteral("station"), Participante::Option3}},
                                &OpcionesLote::participante)},
      {QStringLiteral("--location"),
       {},
       QStringLiteral("fixed|same-district|other-district"),
       {Orden::Lote},
       QStringLiteral("Ubicación de la estación: fixed, Ubicación\n"
                      "Fija; same-district, Transportable en mismo\n"
                      "distrito; other-district, Transportable en\n"
                      "otro distrito (pide --district). Por\n"
                      "omisión: fixed."),
       eligeEntre<Ubicacion>(QStringLiteral("--location"),
                             {{QStringLiteral("fixed"), Ubicacion::EstacionFija},
                              {QStringLiteral("same-district"), Ubicacion::MismoDistrito},
                              {QStringLiteral("other-district"), Ubicacion::DistintoDistrito}},
                             &OpcionesLote::ubicacion)},
      {QStringLiteral("--district"),
       {},
       QStringLiteral("TEXTO"),
       {Orden::Lote},
       QStringLiteral("Distrito desde donde se sale (EA1, EA2...),\n"
                      "tecleado en mayúsculas."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // Setting the optional, even to an empty string, records that the option was given. The
         // location is not looked at, so the district is accepted with any --location.
         opciones.lote.distrito = valor;
         return std::nullopt;
       }},
      {QStringLiteral("--reference"),
       {},
       QStringLiteral("TEXTO"),
       {Orden::Lote},
       QStringLiteral("Matrícula o control en el concurso, en lugar\n"
                      "del propuesto; tecleado en mayúsculas, de 5\n"
                      "caracteres como mucho."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // The length is left to ejecutaLote, which asks the window's box for its limit before
         // making the engine.
         opciones.lote.referencia = valor;
         return std::nullopt;
       }},
      {QStringLiteral("--replace"),
       {},
       {},
       {Orden::Lote},
       QStringLiteral("Si el concurso ya estaba configurado, lo\n"
                      "sustituye (responde Sí a las dos preguntas).\n"
                      "Sin esta opción no se toca y la salida es 3."),
       [](Opciones& opciones, const QString&) -> std::optional<QString> {
         // ejecutaLote turns this flag into the answer Sí for the questions of the window.
         opciones.lote.sustituye = true;
         return std::nullopt;
       }},
      {QStringLiteral("--create-sample"),
       {},
       QStringLiteral("CARPETA"),
       {},
       QStringLiteral("Crea en CARPETA (y la carpeta, si no existe)\n"
                      "un juego nuevo de bases de datos de prueba con\n"
                      "la forma de las de Tesmora: LibrosGuardia, la\n"
                      "base de concursos y el libro. No sobrescribe\n"
                      "ningún archivo."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // An empty folder is refused before the command is asked for, so the message names the
         // missing folder and not a conflict with --batch.
         if (valor.isEmpty()) return QStringLiteral("falta la carpeta de --create-sample");
         opciones.carpetaMuestra = valor;
         // The row has no list of commands because it selects one itself. If pide reports a
         // conflict, the folder just stored is lost with the rest, since the parser then returns
         // the error in place of the options.
         return pide(Orden::CreaMuestra)(opciones, valor);
       }},
      {QStringLiteral("--callsign"),
       {},
       QStringLiteral("INDICATIVO"),
       {Orden::CreaMuestra},
       QStringLiteral("Indicativo de la estación base.\nPor omisión: EA1ABC."),
       guarda(&database::OpcionesMuestra::Indicativo)},
      {QStringLiteral("--locator"),
       {},
       QStringLiteral("LOCATOR"),
       {Orden::CreaMuestra},
       QStringLiteral("Locator de la estación base.\nPor omisión: IN71."),
       guarda(&database::OpcionesMuestra::Locator)},
      {QStringLiteral("--province"),
       {},
       QStringLiteral("PROVINCIA"),
       {Orden::CreaMuestra},
       QStringLiteral("Provincia de la estación base.\nPor omisión: BURGOS."),
       guarda(&database::OpcionesMuestra::Provincia)},
      {QStringLiteral("--municipality"),
       {},
       QStringLiteral("CÓDIGO"),
       {Orden::CreaMuestra},
       QStringLiteral("Código de municipio de la estación base.\nPor omisión: 09059."),
       guarda(&database::OpcionesMuestra::Municipio)},
      {QStringLiteral("--book"),
       {},
       QStringLiteral("NOMBRE"),
       {Orden::CreaMuestra},
       QStringLiteral("Libro actual de Tesmora; las bases se llaman\n"
                      "ConcursosDeNOMBRE.Mdb y LibroDeNOMBRE.Mdb.\n"
                      "Por omisión no hay libro actual y se llaman\n"
                      "Concurso.Mdb y RadioLog.Mdb."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // The name becomes part of two file names, ConcursosDeNOMBRE.Mdb and LibroDeNOMBRE.Mdb,
         // so one that could point outside the folder has to stop here.
         if (!database::nombreLibroSeguro(valor)) {
           return QStringLiteral(
                      "nombre de libro no válido: '%1' (no puede tener barras, dos "
                      "puntos ni caracteres de control, ni ser . o ..)")
               .arg(valor);
         }
         // Libro, with a capital, is the name of the book; libro, set by --logbook, is the layout
         // of its database. The two fields differ only in that letter.
         opciones.muestra.Libro = valor;
         return std::nullopt;
       }},
      {QStringLiteral("--layout"),
       {},
       QStringLiteral("old|current"),
       {Orden::CreaMuestra},
       QStringLiteral("Diseño de la base de concursos: old, el de\n"
                      "antes de las actualizaciones, o current, el\n"
                      "actual. Por omisión: old."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // Sets the layout of the contest database alone; that of the logbook is independent, so
         // old and new designs can be mixed.
         if (valor == QStringLiteral("old")) {
           opciones.muestra.concursos = database::DisenoConcursos::Antiguo;
         } else if (valor == QStringLiteral("current")) {
           opciones.muestra.concursos = database::DisenoConcursos::Actual;
         } else {
           return QStringLiteral("valor no válido para --layout: '%1' (use old o current)")
               .arg(valor);
         }
         return std::nullopt;
       }},
      {QStringLiteral("--logbook"),
       {},
       QStringLiteral("old|new"),
       {Orden::CreaMuestra},
       QStringLiteral("Diseño del libro: old, sin ModoUsuario5 en la\n"
                      "tabla Banda, o new. Por omisión: new."),
       [](Opciones& opciones, const QString& valor) -> std::optional<QString> {
         // The words here are old and new, not the old and current of --layout, and each option
         // refuses the other's second word.
         if (valor == QStringLiteral("old")) {
           opciones.muestra.libro = database::DisenoLibro::Antiguo;
         } else if (valor == QStringLiteral("new")) {
           opciones.muestra.libro = database::DisenoLibro::Nuevo;
         } else {
           return QStringLiteral("valor no válido para --logbook: '%1' (use old o new)").arg(valor);
         }
         return std::nullopt;
       }},
  };
  return lista;
}

// Looks for a whole name or alias, so an abbreviation such as --loc finds nothing. Returns null
// when no row matches, and the caller must test for it.
const DefinicionOpcion* busca(const QString& nombre) {
  for (const DefinicionOpcion& definicion : definiciones()) {
    // Most rows have an empty alias; the emptiness test keeps an empty name from matching them.
    if (definicion.nombre == nombre ||
        (!definicion.alias.isEmpty() && definicion.alias == nombre)) {
      return &definicion;
    }
  }
  return nullptr;
}

}  // namespace

// The list must not include the program's own name, which would be refused as an unexpected
// argument. Reading stops at the first error, and options already applied are dropped with it.
// With no arguments at all the result is Opciones as constructed.
std::variant<Opciones, ErrorUso> analizaArgumentos(const QStringList& argumentos) {
  Opciones opciones;
  QSet<QString> vistas;
  // Keeps the rows in the order given, which the set cannot do, so that the second pass reports
  // the first misplaced option the user wrote.
  std::vector<const DefinicionOpcion*> dadas;

  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    const QString& argumento = argumentos[i];
    // Positional arguments do not exist here: a bare word, an empty argument and a lone hyphen all
    // end the reading.
    if (!argumento.startsWith(u'-') || argumento == QStringLiteral("-")) {
      return ErrorUso{QStringLiteral("argumento inesperado: '%1'").arg(argumento)};
    }
    QString nombre = argumento;
    std::optional<QString> valorPegado;
    const qsizetype igual = argumento.indexOf(u'=');
    // Splits at the first equals sign, so --folder=a=b gives the name --folder and the value a=b.
    // Short options are not split: -h=x is looked up whole and reported as unknown.
    if (argumento.startsWith(QStringLiteral("--")) && igual > 0) {
      nombre = argumento.left(igual);
      valorPegado = argumento.mid(igual + 1);
    }

    const DefinicionOpcion* definicion = busca(nombre);
    if (definicion == nullptr)
      return ErrorUso{QStringLiteral("opción desconocida: '%1'").arg(nombre)};

    QString valor;
    if (definicion->valor.isEmpty()) {
      // Tests whether a value was attached, not whether it has text, so --batch= is an error as
      // well.
      if (valorPegado) return ErrorUso{QStringLiteral("%1 no lleva valor").arg(definicion->nombre)};
    } else if (valorPegado) {
      valor = *valorPegado;
    } else if (i + 1 < argumentos.size() && !argumentos[i + 1].startsWith(QStringLiteral("--"))) {
      // Advances the index so that the value is not read again as an option. A following argument
      // that starts with two hyphens is taken for the next option, hence such a value has to be
      // attached with an equals sign. One starting with a single hyphen is accepted: --callsign -h
      // stores -h.
      valor = argumentos[++i];
    } else {
      return ErrorUso{QStringLiteral("falta el valor de %1").arg(definicion->nombre)};
    }

    // Compares the row's main name and not what was typed, so -h followed by --help counts as a
    // repetition.
    if (vistas.contains(definicion->nombre)) {
      return ErrorUso{QStringLiteral("%1 aparece más de una vez").arg(definicion->nombre)};
    }
    vistas.insert(definicion->nombre);
    dadas.push_back(definicion);
    // Effects are applied in the order of the command line, and each may change the command that
    // the next one finds.
    if (std::optional<QString> error = definicion->aplica(opciones, valor)) return ErrorUso{*error};
  }

  // Help and version do no work on databases, so options of other commands are tolerated beside
  // them: --help --callsign X shows the help. Errors found in the first pass, such as an unknown
  // option, have already been returned even so.
  if (opciones.orden == Orden::Ayuda || opciones.orden == Orden::Version) return opciones;
  // Here the command is final, which makes the order free: --callsign X --create-sample DIR
  // passes, although --callsign was read while another command was held.
  for (const DefinicionOpcion* definicion : dadas) {
    const std::vector<Orden>& validas = definicion->soloCon;
    if (validas.empty() ||
        std::find(validas.begin(), validas.end(), opciones.orden) != validas.end())
      continue;
    // With one possible command the message can name what is missing: --district EA1 alone says
    // that it is valid only with --batch.
    if (validas.size() == 1) {
      return ErrorUso{QStringLiteral("%1 solo vale junto con %2")
                          .arg(definicion->nombre, nombreDeOrden(validas.front()))};
    }
    // With several possible commands it names the one that clashes, as in --folder A
    // --create-sample B. That name is not empty, because the rows listing several commands all
    // include Ventana, so the command cannot be Ventana at this point.
    return ErrorUso{QStringLiteral("%1 no vale junto con %2")
                        .arg(definicion->nombre, nombreDeOrden(opciones.orden))};
  }
  return opciones;
}

// The short text is written by hand and not made from the table, so a new or renamed option has to
// be added here too.
QString textoUso() {
  return QStringLiteral(
      "Uso: zelandra [--folder CARPETA] [--engine sqlite|odbc] [--odbc-driver NOMBRE]\n"
      "     zelandra --batch [--folder CARPETA] [--engine sqlite|odbc] [--odbc-driver NOMBRE]\n"
      "                      [--participant contestant|club|station]\n"
      "                      [--location fixed|same-district|other-district]\n"
      "                      [--district TEXTO] [--reference TEXTO] [--replace]\n"
      "     zelandra --create-sample CARPETA [opciones de la muestra]\n"
      "     zelandra --help | --version\n"
      "Escriba «zelandra --help» para ver todas las opciones.\n");
}

QString textoAyuda() {
  // Column where the descriptions start; the heads of the options are padded to it and the further
  // lines indented by it.
  constexpr int anchoNombre = 30;
  QString texto = QStringLiteral(
      "Uso: zelandra [opciones]\n"
      "\n"
      "Instala el concurso ZELANDRA de la ORVALIS en las bases de datos de Tesmora.\n"
      "\n"
      "Modos:\n"
      "  zelandra [--folder CARPETA] [--engine sqlite|odbc] [--odbc-driver NOMBRE]\n"
      "      Abre la ventana de configuración sobre las bases de datos de la carpeta\n"
      "      de trabajo de Tesmora (por omisión, la carpeta actual).\n"
      "  zelandra --batch [--folder CARPETA] [--engine ...] [opciones de --batch]\n"
      "      Configura el concurso sin ventana, como si se pulsara «Aceptar y\n"
      "      CONFIGURAR» con las elecciones dadas.\n"
      "  zelandra --create-sample CARPETA [opciones de la muestra]\n"
      "      Crea bases de datos de prueba.\n"
      "  zelandra --help | --version\n"
      "\n"
      "Opciones:\n");
  for (const DefinicionOpcion& definicion : definiciones()) {
    QString cabeza = QStringLiteral("  ");
    if (!definicion.alias.isEmpty()) cabeza += definicion.alias + QStringLiteral(", ");
    cabeza += definicion.nombre;
    if (!definicion.valor.isEmpty()) cabeza += QLatin1Char(' ') + definicion.valor;
    const QStringList lineas = definicion.ayuda.split(u'\n');
    for (qsizetype i = 0; i < lineas.size(); ++i) {
      // Strictly less, so at least one space separates the two columns. The head of --engine takes
      // 22 characters and gets 8 spaces before its description.
      if (i == 0 && cabeza.size() < anchoNombre) {
        texto += cabeza.leftJustified(anchoNombre) + lineas[i] + QLatin1Char('\n');
        continue;
      }
      // A head of 30 characters or more, like that of --location with its three words, takes a
      // line of its own and the description starts below it.
      if (i == 0) texto += cabeza + QLatin1Char('\n');
      texto += QString(anchoNombre, u' ') + lineas[i] + QLatin1Char('\n');
    }
  }
  // This closing part repeats by hand the soloCon lists of the table and the exit statuses
  // declared in modo_lote.h, so a change in either must be carried over here.
  texto += QStringLiteral(
      "\n"
      "Las opciones --callsign, --locator, --province, --municipality, --book, --layout\n"
      "y --logbook solo valen junto con --create-sample; --participant, --location,\n"
      "--district, --reference y --replace, junto con --batch.\n"
      "\n"
      "Salida de --batch: 0 concurso configurado; 1 no configurado por las\n"
      "comprobaciones de la ventana (sin estación base, sin distrito o sin\n"
      "referencia, referencia rechazada); 2 error de la base de datos, tras deshacer\n"
      "lo que la configuración hubiera escrito; 3 el concurso ya estaba configurado\n"
      "y falta --replace; 64 uso incorrecto.\n");
  return texto;
}

}  // namespace zelandra::app

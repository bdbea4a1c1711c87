// SPDX-License-Identifier: GPL-3.0-or-later
// zelandra-cli's command line read without starting a process: what each
// command line means, and what is refused with which complaint.
#include "cli/linea_de_ordenes.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace zelandra::cli {
namespace {

using configuration::Participante;
using configuration::Ubicacion;

// Decodes each literal as UTF-8, so the tables below can be written as plain C strings. The list
// starts at the command itself, as in configure --folder demo: no program name comes first, and
// analiza would take one for an unknown command.
QStringList args(const std::vector<const char*>& lista) {
  QStringList resultado;
  for (const char* a : lista) resultado.append(QString::fromUtf8(a));
  return resultado;
}

// The complaint of a command line that must be refused; empty when it was not.
QString queja(const std::variant<Orden, command_line::ErrorUso>& leido) {
  if (const command_line::ErrorUso* error = std::get_if<command_line::ErrorUso>(&leido))
    return error->texto;
  // The tests compare this with QString() before they call std::get<Orden>, which would throw if
  // the reading had been refused.
  return {};
}

// Each case pairs a whole command line with the whole set of options it must give, and eight
// fields are compared one by one so that a failure names the field. The json and sinCopia flags
// are left to the next test.
TEST(LineaDeOrdenes, ConfigureLeeLasEleccionesDeLaVentana) {
  struct Caso {
    std::vector<const char*> argumentos;
    OpcionesConfigura esperadas;
  };
  OpcionesConfigura completas;
  completas.carpeta = {QStringLiteral("demo"), QStringLiteral("odbc"), QStringLiteral("SQLite3")};
  completas.participante = Participante::EstacionClub;
  completas.ubicacion = Ubicacion::DistintoDistrito;
  // The district is expected as it was typed: the parser does not turn ea2 into EA2.
  completas.distrito = QStringLiteral("ea2");
  completas.referencia = QStringLiteral("");
  completas.sustituye = true;
  OpcionesConfigura club;
  // The word club selects Miembro, not EstacionClub, which is what station selects.
  club.participante = Participante::Miembro;
  OpcionesConfigura repetidas;
  // Expected from --folder a, then --folder=b: the second value replaces the first, and likewise
  // station replaces club. A flag has no value to replace, so --replace given twice is still just
  // true.
  repetidas.carpeta.carpeta = QStringLiteral("b");
  repetidas.participante = Participante::EstacionClub;
  repetidas.sustituye = true;
  // The long case mixes the two ways of giving a value, --engine=odbc in one argument and
  // --odbc-driver SQLite3 in two, so both must be understood within one command line.
  const Caso casos[] = {
      {{"configure"}, OpcionesConfigura{}},
      {{"configure", "--folder", "demo", "--engine=odbc", "--odbc-driver", "SQLite3",
        "--participant", "station", "--location", "other-district", "--district", "ea2",
        "--reference=", "--replace"},
       completas},
      {{"configure", "--participant", "club"}, club},
      // A value that looks like an option is still the value.
      {{"configure", "--participant", "club", "--folder", "-x"},
       [&club] {
         // A copy of club with only the folder changed. --folder takes the next argument whatever
         // it starts with, so -x becomes the folder, though it is refused where no option is
         // waiting for a value.
         OpcionesConfigura o = club;
         o.carpeta.carpeta = QStringLiteral("-x");
         return o;
       }()},
      // Given twice, the last one counts, as in most programs.
      {{"configure", "--folder", "a", "--participant=club", "--replace", "--folder=b",
        "--participant", "station", "--replace"},
       repetidas},
  };
  for (const Caso& caso : casos) {
    const QStringList a = args(caso.argumentos);
    // Adds the joined command line to any failure in this turn of the loop, which would otherwise
    // show only the differing field.
    SCOPED_TRACE(a.join(u' ').toStdString());
    const std::variant<Orden, command_line::ErrorUso> leido = analiza(a);
    // Stops here and shows the complaint if the line was refused; going on would make
    // std::get<Orden> throw.
    ASSERT_EQ(queja(leido), QString());
    // Orden is a variant too: get_if gives null when the line was read as another command, and the
    // ASSERT_NE then stops before the pointer is used.
    const auto* opciones = std::get_if<OpcionesConfigura>(&std::get<Orden>(leido));
    ASSERT_NE(opciones, nullptr);
    const OpcionesConfigura& e = caso.esperadas;
    EXPECT_EQ(opciones->carpeta.carpeta, e.carpeta.carpeta);
    EXPECT_EQ(opciones->carpeta.motor, e.carpeta.motor);
    EXPECT_EQ(opciones->carpeta.controladorOdbc, e.carpeta.controladorOdbc);
    EXPECT_EQ(opciones->participante, e.participante);
    EXPECT_EQ(opciones->ubicacion, e.ubicacion);
    EXPECT_EQ(opciones->distrito, e.distrito);
    EXPECT_EQ(opciones->referencia, e.referencia);
    EXPECT_EQ(opciones->sustituye, e.sustituye);
  }
}

TEST(LineaDeOrdenes, VistaPreviaCopiasYRestaurarLeenSusOpciones) {
  // ASSERT_EQ cannot be used here, because it leaves the function with a plain return and this
  // lambda returns an Orden. A refused line is therefore recorded with EXPECT_EQ and a default
  // Orden handed back, so that std::get does not throw on it.
  const auto orden = [](const std::vector<const char*>& a) {
    const std::variant<Orden, command_line::ErrorUso> leido = analiza(args(a));
    EXPECT_EQ(queja(leido), QString());
    return std::holds_alternative<Orden>(leido) ? std::get<Orden>(leido) : Orden{};
  };
  const Orden vista =
      orden({"preview", "--folder", "demo", "--participant=club", "--replace", "--json"});
  ASSERT_TRUE(std::holds_alternative<OpcionesVistaPrevia>(vista));
  // The preview carries a complete set of configure options inside it, in configura, and its json
  // flag beside them.
  const OpcionesVistaPrevia& v = std::get<OpcionesVistaPrevia>(vista);
  EXPECT_TRUE(v.json);
  EXPECT_TRUE(v.configura.sustituye);
  EXPECT_EQ(v.configura.participante, Participante::Miembro);
  EXPECT_EQ(v.configura.carpeta.carpeta, QStringLiteral("demo"));

  const Orden sinCopia = orden({"configure", "--no-backup"});
  ASSERT_TRUE(std::holds_alternative<OpcionesConfigura>(sinCopia));
  EXPECT_TRUE(std::get<OpcionesConfigura>(sinCopia).sinCopia);
  EXPECT_FALSE(std::get<OpcionesConfigura>(orden({"configure"})).sinCopia);

  // The name of the backup is a positional argument, and options may still follow it.
  const Orden restaura = orden({"restore", "Concurso-20251231-233000.Mdb", "--folder", "demo"});
  ASSERT_TRUE(std::holds_alternative<OpcionesRestaura>(restaura));
  EXPECT_EQ(std::get<OpcionesRestaura>(restaura).copia,
            QStringLiteral("Concurso-20251231-233000.Mdb"));
  EXPECT_EQ(std::get<OpcionesRestaura>(restaura).carpeta.carpeta, QStringLiteral("demo"));

  ASSERT_TRUE(std::holds_alternative<OpcionesCopias>(orden({"backups"})));
  EXPECT_FALSE(std::get<OpcionesCopias>(orden({"backups"})).json);
  EXPECT_TRUE(std::get<OpcionesCopias>(orden({"backups", "--json"})).json);
  EXPECT_FALSE(std::get<OpcionesConfigura>(orden({"configure"})).json);
  EXPECT_TRUE(std::get<OpcionesConfigura>(orden({"configure", "--json"})).json);
}

TEST(LineaDeOrdenes, CreateSampleLeeLaCarpetaYLaForma) {
  // The arguments arrive already split, so the space in Club 2008 is part of the value and does
  // not begin a new argument. The folder is the positional argument; the options fill in muestra.
  const std::variant<Orden, command_line::ErrorUso> leido =
      analiza(args({"create-sample", "otra", "--book=Club 2008", "--callsign", "EA7XYZ", "--layout",
                    "current", "--logbook", "old"}));
  ASSERT_EQ(queja(leido), QString());
  const auto* opciones = std::get_if<OpcionesCreaMuestra>(&std::get<Orden>(leido));
  ASSERT_NE(opciones, nullptr);
  EXPECT_EQ(opciones->carpeta, QStringLiteral("otra"));
  EXPECT_EQ(opciones->muestra.Libro, QStringLiteral("Club 2008"));
  EXPECT_EQ(opciones->muestra.Indicativo, QStringLiteral("EA7XYZ"));
  EXPECT_EQ(opciones->muestra.Locator, QStringLiteral("IN71"));  // untouched default
  EXPECT_EQ(opciones->muestra.concursos, tesmora::DisenoConcursos::Actual);
  EXPECT_EQ(opciones->muestra.libro, tesmora::DisenoLibro::Antiguo);
}

// A request for help is a successful reading, not an error, and it may come as help configure or
// as configure --help with the same result. Asking help about itself, by help help or help --help,
// gives help.
TEST(LineaDeOrdenes, AyudaYVersion) {
  struct Caso {
    std::vector<const char*> argumentos;
    const char* ayudaDe;  // nullptr: the version
  };
  const Caso casos[] = {
      {{"--help"}, ""},
      {{"-h"}, ""},
      {{"help"}, ""},
      {{"help", "configure"}, "configure"},
      {{"help", "help"}, "help"},
      {{"help", "--help"}, "help"},
      {{"configure", "--help"}, "configure"},
      {{"create-sample", "-h"}, "create-sample"},
      {{"--version"}, nullptr},
  };
  for (const Caso& caso : casos) {
    const QStringList a = args(caso.argumentos);
    SCOPED_TRACE(a.join(u' ').toStdString());
    const std::variant<Orden, command_line::ErrorUso> leido = analiza(a);
    ASSERT_EQ(queja(leido), QString());
    const Orden& orden = std::get<Orden>(leido);
    if (caso.ayudaDe == nullptr) {
      EXPECT_TRUE(std::holds_alternative<command_line::PideVersion>(orden));
    } else {
      ASSERT_TRUE(std::holds_alternative<command_line::PideAyuda>(orden));
      EXPECT_EQ(std::get<command_line::PideAyuda>(orden).orden, QString::fromUtf8(caso.ayudaDe));
    }
  }
}

TEST(LineaDeOrdenes, LoQueNoSeEntiendeSeRechazaDiciendoPorQue) {
  struct Caso {
    std::vector<const char*> argumentos;
    // Only a part of the complaint has to match, so a case can leave out the list of valid words
    // or a suggestion at the end; the next test compares complaints whole.
    const char* queja;
    const char* uso;  // the command whose usage goes with it
  };
  // Once the command is recognised, its name goes with the complaint. The same option may be good
  // for one command and unknown to another: --no-backup is read by configure and refused by
  // preview, and --replace is refused by create-sample.
  const Caso casos[] = {
      {{}, "falta la orden", ""},
      {{"--folder", "demo"}, "opción desconocida: '--folder'", ""},
      {{"batch"}, "orden desconocida: 'batch'", ""},
      {{"help", "batch"}, "orden desconocida: 'batch'", ""},
      {{"configure", "--replce"}, "opción desconocida: '--replce'", "configure"},
      {{"configure", "--folder"}, "falta el valor de --folder", "configure"},
      {{"configure", "--folder="}, "falta la carpeta de --folder", "configure"},
      {{"configure", "--replace=si"}, "--replace no lleva valor", "configure"},
      {{"configure", "demo"}, "argumento inesperado: 'demo'", "configure"},
      {{"configure", "--participant", "member"},
       "valor no válido para --participant: 'member' (use contestant, club, station)",
       "configure"},
      {{"configure", "--location=mobile"},
       "valor no válido para --location: 'mobile'",
       "configure"},
      {{"configure", "--engine", "mysql"}, "valor no válido para --engine: 'mysql'", "configure"},
      {{"configure", "--odbc-driver="}, "falta el nombre de --odbc-driver", "configure"},
      {{"restore"}, "falta la copia que restaurar", "restore"},
      {{"restore", "a", "b"}, "argumento inesperado: 'b'", "restore"},
      {{"backups", "demo"}, "argumento inesperado: 'demo'", "backups"},
      // The preview changes nothing, so there is no copy to skip.
      {{"preview", "--no-backup"}, "opción desconocida: '--no-backup'", "preview"},
      // A sample is made, not reported.
      {{"create-sample", "a", "--json"}, "opción desconocida: '--json'", "create-sample"},
      {{"create-sample"}, "falta la carpeta", "create-sample"},
      {{"create-sample", "a", "b"}, "argumento inesperado: 'b'", "create-sample"},
      {{"create-sample", "a", "--replace"}, "opción desconocida: '--replace'", "create-sample"},
      {{"create-sample", "a", "--book", ".."}, "nombre de libro no válido: '..'", "create-sample"},
      {{"create-sample", "a", "--book", "sub/libro"}, "nombre de libro no válido", "create-sample"},
      {{"create-sample", "a", "--layout", "new"},
       "valor no válido para --layout: 'new'",
       "create-sample"},
  };
  for (const Caso& caso : casos) {
    const QStringList a = args(caso.argumentos);
    SCOPED_TRACE(a.join(u' ').toStdString());
    const std::variant<Orden, command_line::ErrorUso> leido = analiza(a);
    ASSERT_TRUE(std::holds_alternative<command_line::ErrorUso>(leido));
    const command_line::ErrorUso& error = std::get<command_line::ErrorUso>(leido);
    EXPECT_TRUE(error.texto.contains(QString::fromUtf8(caso.queja))) << error.texto.toStdString();
    EXPECT_EQ(error.orden, QString::fromUtf8(caso.uso));
  }
}

// A slip of the fingers gets the nearest name; a word far from every name gets
// none, and an option is named with the dashes it was typed with.
TEST(LineaDeOrdenes, UnNombreMalEscritoSugiereElMasParecido) {
  struct Caso {
    std::vector<const char*> argumentos;
    const char* queja;  // the whole complaint
  };
  // Case is ignored when looking for a near name but not when reading one: --Replace is refused,
  // yet --replace is suggested. For a long option behind a single dash the complaint repeats the
  // whole argument, as in -folder=demo, while the suggestion drops the value and gives --folder.
  const Caso casos[] = {
      {{"configre"}, "orden desconocida: 'configre'; ¿quería decir 'configure'?"},
      {{"chekc", "--json"}, "orden desconocida: 'chekc'; ¿quería decir 'check'?"},
      {{"hlep"}, "orden desconocida: 'hlep'; ¿quería decir 'help'?"},
      {{"help", "backup"}, "orden desconocida: 'backup'; ¿quería decir 'backups'?"},
      {{"batch"}, "orden desconocida: 'batch'"},
      {{"configure", "--particpant", "club"},
       "opción desconocida: '--particpant'; ¿quería decir '--participant'?"},
      {{"configure", "--Replace"}, "opción desconocida: '--Replace'; ¿quería decir '--replace'?"},
      {{"configure", "--zzz"}, "opción desconocida: '--zzz'"},
      {{"configure", "-x"}, "opción desconocida: '-x'"},
      {{"configure", "--x"}, "opción desconocida: '--x'"},
      {{"configure", "--folder", "a", "-r"}, "opción desconocida: '-r'"},
      // One dash is for one letter: -replace is neither --replace nor -r -e -p...
      {{"configure", "-replace"},
       "opción no válida: '-replace' (las opciones de una palabra llevan dos guiones); "
       "¿quería decir '--replace'?"},
      {{"configure", "-folder=demo"},
       "opción no válida: '-folder=demo' (las opciones de una palabra llevan dos guiones); "
       "¿quería decir '--folder'?"},
      {{"-version"},
       "opción no válida: '-version' (las opciones de una palabra llevan dos guiones); "
       "¿quería decir '--version'?"},
      {{"configure", "--participant", "clb"},
       "valor no válido para --participant: 'clb' (use contestant, club, station); ¿quería "
       "decir 'club'?"},
  };
  for (const Caso& caso : casos) {
    const QStringList a = args(caso.argumentos);
    SCOPED_TRACE(a.join(u' ').toStdString());
    EXPECT_EQ(queja(analiza(a)), QString::fromUtf8(caso.queja));
  }
}

// After "--" nothing is an option: a backup whose name starts with a dash can
// still be named.
TEST(LineaDeOrdenes, TrasDosGuionesNadaEsUnaOpcion) {
  // The --folder before the two dashes is still read as an option; only what follows them is taken
  // as it stands.
  const std::variant<Orden, command_line::ErrorUso> leido =
      analiza(args({"restore", "--folder", "demo", "--", "-raro.Mdb"}));
  ASSERT_EQ(queja(leido), QString());
  const auto* restaura = std::get_if<OpcionesRestaura>(&std::get<Orden>(leido));
  ASSERT_NE(restaura, nullptr);
  EXPECT_EQ(restaura->copia, QStringLiteral("-raro.Mdb"));
}

// Every help the program prints fits a terminal of 80 columns.
TEST(LineaDeOrdenes, NingunaAyudaPasaDeOchentaColumnas) {
  // The general help and the help on help are added by hand; the loop below adds the help and the
  // usage of each command that ayudaDeLasOrdenes lists, so a new command there is measured too.
  QStringList textos = {textoAyuda({}), textoAyuda(QStringLiteral("help")), textoUso({})};
  for (const AyudaOrden& orden : ayudaDeLasOrdenes()) {
    textos << textoAyuda(orden.nombre) << textoUso(orden.nombre);
  }
  for (const QString& texto : textos) {
    // An empty text would pass the width check, so it has to be ruled out first.
    ASSERT_FALSE(texto.isEmpty());
    for (const QString& linea : texto.split(u'\n')) {
      // size() counts UTF-16 units, so a letter such as ó counts as one column and not as the two
      // bytes it takes in UTF-8.
      EXPECT_LE(linea.size(), 80) << linea.toStdString();
    }
  }
  // Nothing is lost in the folding: each option's description is there, word for word.
  const QString ayuda = textoAyuda(QStringLiteral("configure")).simplified();
  for (const AyudaOrden& orden : ayudaDeLasOrdenes()) {
    if (orden.nombre != QLatin1String("configure")) continue;
    for (const QCommandLineOption& opcion : orden.opciones) {
      // simplified() turns line breaks and indentation into single spaces on both sides, so a
      // description folded over several lines still matches the one it was written as.
      EXPECT_TRUE(ayuda.contains(opcion.description().simplified()))
          << opcion.description().toStdString();
    }
  }
}

TEST(LineaDeOrdenes, ElUsoDeUnaOrdenNombraTodasSusOpciones) {
  const QString uso = textoUso(QStringLiteral("configure"));
  for (const char* opcion :
       {"--folder CARPETA", "--engine sqlite|odbc", "--odbc-driver NOMBRE",
        "--participant contestant|club|station", "--location fixed|same-district|other-district",
        "--district TEXTO", "--reference TEXTO", "--replace"}) {
    // The usage is searched as printed, line breaks included, so an option and its value must stay
    // on the same line.
    EXPECT_TRUE(uso.contains(QString::fromUtf8(opcion))) << opcion;
  }
  for (const QString& linea : uso.split(u'\n')) EXPECT_LE(linea.size(), 80) << linea.toStdString();
}

}  // namespace
}  // namespace zelandra::cli

// Backups before every change, their list and their restoring, and the preview of
// a configuration, run through the real zelandra-cli as a user runs it.
#include "e2e/carpeta_demo.h"
#include "e2e/programas.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

namespace zelandra {
namespace {

using namespace e2e;

// The clock is fixed: the copies' names are known.
const QString CopiaDelReloj = QStringLiteral("Concurso-20251231-120000.Mdb");

const QStringList kTablasDelConcurso = {
    QStringLiteral("Concursos"),      QStringLiteral("ListaProv"),
    QStringLiteral("ListaDistritos"), QStringLiteral("ListaPaises"),
    QStringLiteral("ListaPrefijos"),  QStringLiteral("ListaEspeciales"),
    QStringLiteral("ListaCq"),        QStringLiteral("ResumenCabrillo"),
    QStringLiteral("ConfiguracionCw")};

// Every file of a folder with its content and its modification time.
QMap<QString, QString> estado(const QString& carpeta) {
  QMap<QString, QString> resultado;
  const QMap<QString, QByteArray> contenido = huellas(carpeta);
  for (auto it = contenido.begin(); it != contenido.end(); ++it) {
    resultado.insert(
        it.key(),
        QString::fromLatin1(it.value().toHex()) + QLatin1Char(' ') +
            QFileInfo(QDir(carpeta).filePath(it.key())).lastModified().toString(Qt::ISODateWithMs));
  }
  return resultado;
}

class Copias : public ::testing::Test, public CarpetaDemo {
 protected:
  QStringList listaDeCopias() const { return QDir(copias()).entryList(QDir::Files); }
};

TEST_F(Copias, UnaConfiguracionDejaUnaCopiaQueSeAbreYTieneElEstadoDeAntes) {
  creaMuestra();  // the older layout: the start-up's upgrades are the first change
  const QString antes = volcado(concursos());

  const Ejecucion e = cli(QStringLiteral("configure"));

  ASSERT_EQ(e.salida, 0) << e;
  ASSERT_EQ(listaDeCopias(), QStringList{CopiaDelReloj});
  EXPECT_EQ(volcado(copias() + u'/' + CopiaDelReloj), antes);
  EXPECT_NE(volcado(concursos()), antes);
  EXPECT_EQ(sql(copias() + u'/' + CopiaDelReloj, QStringLiteral("PRAGMA quick_check")),
            QStringLiteral("ok"));
}

TEST_F(Copias, UnaEjecucionQueNoCambiaNadaNoDejaCopia) {
  struct Caso {
    const char* nombre;
    QStringList opciones;
    int salida;
  };
  const Caso casos[] = {
      {"sin referencia", {QStringLiteral("--reference=")}, 1},
      {"sin copia", {QStringLiteral("--no-backup")}, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ASSERT_TRUE(QDir(demo()).removeRecursively());
    creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
    EXPECT_EQ(cli(QStringLiteral("configure"), caso.opciones).salida, caso.salida);
    EXPECT_FALSE(QFileInfo::exists(copias()));
  }
  // Configured before and no --replace: the run changes nothing, and the one copy
  // is the first run's.
  ASSERT_TRUE(QDir(demo()).removeRecursively());
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  ASSERT_EQ(listaDeCopias().size(), 1);
  EXPECT_EQ(cli(QStringLiteral("configure")).salida, 3);
  EXPECT_EQ(listaDeCopias().size(), 1);
}

// A disk that fills during the copy: the copy is not made, and then nothing else
// is done either.
TEST_F(Copias, SiLaCopiaNoCabeNoSeCambiaNada) {
  creaMuestra();
  const QMap<QString, QByteArray> antes = huellas(demo());
  const qint64 kib = QFileInfo(concursos()).size() / 1024;
  ASSERT_GT(kib, 8);

  // The shell limits the size of any file the program writes below that of the
  // database, and ignores the signal that would otherwise end it.
  const Ejecucion e = ejecutaPrograma(
      QStringLiteral("bash"),
      {QStringLiteral("-c"),
       QStringLiteral(
           "trap '' XFSZ; ulimit -f %1; exec faketime -f '%2' '%3' configure --folder demo")
           .arg(kib - 4)
           .arg(Reloj, QStringLiteral(ZELANDRA_CLI))},
      carpeta_.ruta());

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(
      e.errores.contains(QStringLiteral("No se pudo hacer la copia de seguridad de "
                                        "'Concurso.Mdb'")))
      << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("no se ha cambiado nada"))) << e;
  EXPECT_EQ(huellas(demo()), antes);
  EXPECT_EQ(listaDeCopias(), QStringList());
}

TEST_F(Copias, NoSePuedeCrearLaCarpetaDeCopiasYNoSeCambiaNada) {
  creaMuestra();
  {
    QFile estorbo(copias());
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
  }
  const QMap<QString, QByteArray> antes = huellas(demo());

  const Ejecucion e = cli(QStringLiteral("configure"));

  EXPECT_EQ(e.salida, 2) << e;
  EXPECT_TRUE(e.errores.contains(QStringLiteral("No se puede crear la carpeta"))) << e;
  EXPECT_EQ(huellas(demo()), antes);
}

TEST_F(Copias, RestaurarDevuelveElEstadoDeAntesYSePuedeDeshacer) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  const QString antes = volcado(concursos());
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  const QString configurada = volcado(concursos());
  ASSERT_EQ(listaDeCopias(), QStringList{CopiaDelReloj});

  const Ejecucion restaura = cli(QStringLiteral("restore"), {CopiaDelReloj});

  ASSERT_EQ(restaura.salida, 0) << restaura;
  EXPECT_EQ(volcado(concursos()), antes);
  // The database it replaced was kept: a copy of the same second, the second one.
  const QString deshacer = QStringLiteral("Concurso-20251231-120000-2.Mdb");
  ASSERT_TRUE(listaDeCopias().contains(deshacer)) << listaDeCopias().join(u' ').toStdString();
  EXPECT_TRUE(restaura.estandar.contains(deshacer)) << restaura;

  const Ejecucion listado = cli(QStringLiteral("backups"));
  ASSERT_EQ(listado.salida, 0) << listado;
  const QStringList lineas = listado.estandar.trimmed().split(u'\n');
  ASSERT_EQ(lineas.size(), 2) << listado;
  EXPECT_TRUE(lineas[0].startsWith(deshacer)) << listado;  // newest first
  EXPECT_TRUE(lineas[0].contains(QStringLiteral("31/12/2025 12:00:00"))) << listado;
  EXPECT_TRUE(lineas[0].endsWith(QStringLiteral("copia de Concurso.Mdb"))) << listado;

  ASSERT_EQ(cli(QStringLiteral("restore"), {deshacer}).salida, 0);
  EXPECT_EQ(volcado(concursos()), configurada);
}

// Jet's lock file beside the contest database: Tesmora has it open. Every command
// that would change it stops before the first change, and makes no copy either.
TEST_F(Copias, ConLaBaseAbiertaEnTesmoraNadaLaCambia) {
  creaMuestra();
  ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  {
    QFile bloqueo(demo() + QStringLiteral("/Concurso.ldb"));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
  }
  const QMap<QString, QByteArray> antes = huellas(demo());
  const QStringList ordenes[] = {
      {QStringLiteral("configure"), QStringLiteral("--replace")},
      {QStringLiteral("repair")},
  };
  for (const QStringList& orden : ordenes) {
    SCOPED_TRACE(orden.join(u' ').toStdString());
    const Ejecucion e = cli(orden[0], orden.mid(1));
    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(
        e.errores.contains(QStringLiteral("Tesmora u otro programa tiene abierta la base "
                                          "de datos 'Concurso.Mdb'")))
        << e;
    EXPECT_TRUE(e.errores.contains(QStringLiteral("'Concurso.ldb'"))) << e;
    EXPECT_EQ(huellas(demo()), antes);
  }
  // Read-only commands go on: they change nothing Tesmora could be writing.
  EXPECT_EQ(cli(QStringLiteral("check")).salida, 0);
}

TEST_F(Copias, RestaurarRechazaLoQueNoEsUnaCopiaDeLaCarpeta) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure")).salida, 0);
  // A file of the copies' folder that is not a database, named as a copy.
  const QString falsa = QStringLiteral("Concurso-20240101-000000.Mdb");
  {
    QFile texto(copias() + u'/' + falsa);
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no soy una base de datos\n");
  }
  const QMap<QString, QByteArray> antes = huellas(demo());
  struct Caso {
    QString copia;
    const char* dice;
  };
  const Caso casos[] = {
      {QStringLiteral("Concurso.Mdb"), "no es ninguna de las copias"},
      {demo() + QStringLiteral("/RadioLog.Mdb"), "no es ninguna de las copias"},
      {falsa, "no es una base de datos del mismo tipo"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.copia.toStdString());
    const Ejecucion e = cli(QStringLiteral("restore"), {caso.copia});
    EXPECT_EQ(e.salida, 2) << e;
    EXPECT_TRUE(e.errores.contains(QString::fromUtf8(caso.dice))) << e;
    EXPECT_EQ(huellas(demo()), antes);
  }
  EXPECT_EQ(cli(QStringLiteral("restore")).salida, 64);
}

// ---- preview

// What configure did, read from the databases as the preview reports it.
QJsonObject loQueHizo(const QString& base, const QMap<QString, QStringList>& disenoAntes) {
  QJsonObject r;
  const auto numero = [&base](const QString& consulta) {
    const QString texto = sql(base, consulta);
    return texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto.toInt());
  };
  QJsonArray cambios;
  for (auto it = disenoAntes.begin(); it != disenoAntes.end(); ++it) {
    const QStringList despues =
        sql(base, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(it.key()))
            .split(u'\n');
    QJsonArray anadidos;
    QJsonArray quitados;
    for (const QString& campo : despues) {
      if (!it.value().contains(campo)) anadidos.append(campo);
    }
    for (const QString& campo : it.value()) {
      if (!despues.contains(campo)) quitados.append(campo);
    }
    if (anadidos.isEmpty() && quitados.isEmpty()) continue;
    cambios.append(QJsonObject{{QStringLiteral("table"), it.key()},
                               {QStringLiteral("added"), anadidos},
                               {QStringLiteral("removed"), quitados}});
  }
  r[QStringLiteral("layout_changes")] = cambios;
  const QJsonValue nuevo = numero(QStringLiteral("SELECT UltimoConcurso FROM ControlConcursos"));
  QJsonObject filas;
  for (const QString& tabla : kTablasDelConcurso) {
    filas[tabla] = numero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NumeroOrden = %2")
                              .arg(tabla)
                              .arg(nuevo.toInt()));
  }
  r[QStringLiteral("rows_added")] = filas;
  const QStringList fila =
      sql(base, QStringLiteral("SELECT Concurso, Edicion, FechaInicio, FechaFin, "
                               "TipoParticipante, CategoriaConcurso, MiReferencia, "
                               "LocatorConcurso, DistritoSalida FROM Concursos WHERE "
                               "NumeroOrden = %1")
                    .arg(nuevo.toInt()))
          .split(u'|');
  r[QStringLiteral("new_contest")] =
      QJsonObject{{QStringLiteral("number"), nuevo},
                  {QStringLiteral("Concurso"), fila.value(0)},
                  {QStringLiteral("Edicion"), fila.value(1)},
                  {QStringLiteral("FechaInicio"), fila.value(2)},
                  {QStringLiteral("FechaFin"), fila.value(3)},
                  {QStringLiteral("TipoParticipante"), fila.value(4)},
                  {QStringLiteral("Categoria"), fila.value(5)},
                  {QStringLiteral("Referencia"), fila.value(6)},
                  {QStringLiteral("Locator"), fila.value(7)},
                  {QStringLiteral("Distrito"), fila.value(8)}};
  r[QStringLiteral("active_after")] =
      numero(QStringLiteral("SELECT ConcursoActivo FROM ControlConcursos"));
  return r;
}

struct CasoVista {
  const char* nombre;
  QStringList muestra;
  bool configuradoAntes;
  QStringList opciones;
};

void PrintTo(const CasoVista& caso, std::ostream* os) {
  *os << caso.nombre;
}

class VistaPrevia : public Copias, public ::testing::WithParamInterface<CasoVista> {};

TEST_P(VistaPrevia, NoTocaNadaYDiceLoQueConfigureHaceLuego) {
  const CasoVista& caso = GetParam();
  creaMuestra(caso.muestra);
  if (caso.configuradoAntes) {
    ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  }
  const QMap<QString, QString> antes = estado(demo());

  const Ejecucion vista =
      cli(QStringLiteral("preview"), caso.opciones + QStringList{QStringLiteral("--json")});

  ASSERT_EQ(vista.salida, 0) << vista;
  EXPECT_EQ(estado(demo()), antes);
  EXPECT_FALSE(QFileInfo::exists(copias()));
  QJsonParseError error;
  const QJsonObject previsto = QJsonDocument::fromJson(vista.estandar.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << vista;
  EXPECT_EQ(previsto[QStringLiteral("files")][QStringLiteral("contest")].toString(),
            QDir(demo()).absoluteFilePath(QStringLiteral("Concurso.Mdb")));

  // What configure then finds and does, read from the real databases.
  QMap<QString, QStringList> disenoAntes;
  for (const QString& tabla : sql(concursos(), QStringLiteral("SELECT name FROM sqlite_master "
                                                              "WHERE type = 'table'"))
                                  .split(u'\n')) {
    disenoAntes[tabla] =
        sql(concursos(), QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabla))
            .split(u'\n');
  }
  const QString anterior = sql(concursos(), QStringLiteral("SELECT NumeroOrden FROM Concursos "
                                                           "WHERE Concurso = 'ZELANDRA' AND "
                                                           "Edicion = '2025' LIMIT 1"));
  QJsonValue sustituye = QJsonValue::Null;
  if (!anterior.isEmpty()) {
    QJsonObject filas;
    for (const QString& tabla : kTablasDelConcurso) {
      filas[tabla] = sql(concursos(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NumeroOrden "
                                                     "= %2")
                                          .arg(tabla, anterior))
                         .toInt();
    }
    sustituye = QJsonObject{{QStringLiteral("number"), anterior.toInt()},
                            {QStringLiteral("rows"), filas},
                            {QStringLiteral("replaced"), true}};
  }
  const QJsonValue activoAntes =
      sql(concursos(), QStringLiteral("SELECT ConcursoActivo FROM ControlConcursos")).toInt();

  const Ejecucion configura = cli(QStringLiteral("configure"), caso.opciones);
  ASSERT_EQ(configura.salida, 0) << configura;
  const QJsonObject hecho = loQueHizo(concursos(), disenoAntes);

  EXPECT_EQ(previsto[QStringLiteral("status")].toInt(), configura.salida);
  EXPECT_EQ(previsto[QStringLiteral("replaces")], sustituye);
  EXPECT_EQ(previsto[QStringLiteral("layout_changes")], hecho[QStringLiteral("layout_changes")])
      << vista.estandar.toStdString();
  EXPECT_EQ(previsto[QStringLiteral("rows_added")], hecho[QStringLiteral("rows_added")]);
  QJsonObject nuevo = previsto[QStringLiteral("new_contest")].toObject();
  nuevo.remove(QStringLiteral("Ubicacion"));
  EXPECT_EQ(nuevo, hecho[QStringLiteral("new_contest")].toObject()) << vista.estandar.toStdString();
  EXPECT_EQ(previsto[QStringLiteral("active")][QStringLiteral("before")], activoAntes);
  EXPECT_EQ(previsto[QStringLiteral("active")][QStringLiteral("after")],
            hecho[QStringLiteral("active_after")]);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VistaPrevia,
    ::testing::Values(CasoVista{"primera_configuracion",
                                {QStringLiteral("--layout"), QStringLiteral("current")},
                                false,
                                {QStringLiteral("--participant"), QStringLiteral("club")}},
                      CasoVista{"sustitucion",
                                {QStringLiteral("--layout"), QStringLiteral("current")},
                                true,
                                {QStringLiteral("--replace"), QStringLiteral("--location"),
                                 QStringLiteral("other-district"), QStringLiteral("--district"),
                                 QStringLiteral("ea3")}},
                      CasoVista{"diseno_antiguo",
                                {},
                                false,
                                {QStringLiteral("--reference"), QStringLiteral("zz")}}),
    [](const ::testing::TestParamInfo<CasoVista>& caso) { return std::string(caso.param.nombre); });

TEST_F(Copias, LaVistaPreviaDaElEstadoQueDariaConfigure) {
  creaMuestra({QStringLiteral("--layout"), QStringLiteral("current")});
  ASSERT_EQ(cli(QStringLiteral("configure"), {QStringLiteral("--no-backup")}).salida, 0);
  const QMap<QString, QString> antes = estado(demo());

  const Ejecucion sinReplace = cli(QStringLiteral("preview"));
  EXPECT_EQ(sinReplace.salida, 3) << sinReplace;
  EXPECT_TRUE(
      sinReplace.estandar.contains(QStringLiteral("no se sustituiría porque falta --replace")))
      << sinReplace;
  EXPECT_TRUE(sinReplace.estandar.contains(QStringLiteral("Concurso nuevo: ninguno")))
      << sinReplace;

  const Ejecucion conReplace = cli(QStringLiteral("preview"), {QStringLiteral("--replace")});
  EXPECT_EQ(conReplace.salida, 0) << conReplace;
  EXPECT_TRUE(conReplace.estandar.contains(QStringLiteral("Concurso nuevo: número 63")))
      << conReplace;
  EXPECT_TRUE(conReplace.estandar.contains(QStringLiteral("Concurso activo: 62 -> 63")))
      << conReplace;
  EXPECT_EQ(estado(demo()), antes);
}

}  // namespace
}  // namespace zelandra

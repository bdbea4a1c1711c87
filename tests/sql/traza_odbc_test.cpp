// SPDX-License-Identifier: GPL-3.0-or-later
// A whole configuration and its replacement through the real ODBC driver manager,
// its trace switched on, rows addressed as on an Access file, on the SQLite3 ODBC
// driver: the trace shows what every statement bound, as the Access driver would
// receive it.
#include "configuration/formulario.h"
#include "sql/odbc_engine.h"
#include "sql/sqlite_engine.h"
#include "support/carpeta_temporal.h"
#include "support/mensajes_guion.h"
#include "tesmora/muestras.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zelandra::testing {
namespace {

using configuration::ResultadoAceptar;

QByteArray lee(const QString& ruta) {
  QFile fichero(ruta);
  return fichero.open(QIODevice::ReadOnly) ? fichero.readAll() : QByteArray();
}

// One SQLBindParameter call as the trace shows it.
struct Enlace {
  QString tipoC;     // "-25 SQL_C_SBIGINT"
  QString tipoSql;   // "-5 SQL_BIGINT"
  QString tamano;    // Col Def
  QString longitud;  // Value Max (the buffer's length)
};

std::vector<Enlace> enlaces(const QString& traza) {
  std::vector<Enlace> lista;
  static const QRegularExpression entrada(
      QStringLiteral(R"(\[SQLBindParameter\.c\]\[\d+\]\s*\n\s*Entry:(.*?)(?=\n\[ODBC\]|\z))"),
      QRegularExpression::DotMatchesEverythingOption);
  const auto campo = [](const QString& texto, const QString& nombre) {
    const QRegularExpression linea(QRegularExpression::escape(nombre) +
                                   QStringLiteral(R"(\s*=\s*([^\n]*))"));
    return linea.match(texto).captured(1).trimmed();
  };
  for (auto it = entrada.globalMatch(traza); it.hasNext();) {
    const QString cuerpo = it.next().captured(1);
    lista.push_back(
        {campo(cuerpo, QStringLiteral("C Type")), campo(cuerpo, QStringLiteral("SQL Type")),
         campo(cuerpo, QStringLiteral("Col Def")), campo(cuerpo, QStringLiteral("Value Max"))});
  }
  return lista;
}

void configuraConLaTraza() {
  CarpetaTemporal carpeta;
  // A private copy of the system's driver list, with the driver manager's trace on.
  const QString ini = carpeta.fichero(QStringLiteral("odbc"));
  ASSERT_TRUE(QDir().mkpath(ini));
  const QByteArray sistema = qgetenv("ODBCSYSINI");
  QByteArray controladores =
      lee(QDir(sistema.isEmpty() ? QStringLiteral("/etc") : QString::fromLocal8Bit(sistema))
              .filePath(QStringLiteral("odbcinst.ini")));
  ASSERT_TRUE(controladores.contains("[SQLite3]")) << "falta el controlador ODBC de SQLite";
  const QString traza = carpeta.fichero(QStringLiteral("traza.log"));
  controladores += "\n[ODBC]\nTrace=Yes\nTraceFile=" + traza.toLocal8Bit() + "\n";
  {
    QFile fichero(ini + QStringLiteral("/odbcinst.ini"));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.write(controladores);
  }
  qputenv("ODBCSYSINI", ini.toLocal8Bit());
  const auto restaura = [&sistema](void*) {
    if (sistema.isEmpty()) {
      qunsetenv("ODBCSYSINI");
    } else {
      qputenv("ODBCSYSINI", sistema);
    }
  };
  const std::unique_ptr<void, decltype(restaura)> devuelve(&carpeta, restaura);

  // The older layout, so that the start-up's upgrades go through the driver too.
  const QString bases = carpeta.fichero(QStringLiteral("bases"));
  ASSERT_TRUE(QDir().mkpath(bases));
  tesmora::creaMuestra(*sql::makeSqliteEngine(bases), tesmora::OpcionesMuestra{});
  const std::unique_ptr<engine::Engine> motor =
      sql::makeOdbcEngine(bases, sql::SqliteOdbcDriver, {}, sql::OdbcRows::AsAccess);

  for (const bool sustituye : {false, true}) {
    MensajesGuion mensajes;
    if (sustituye) mensajes.responde({configuration::Respuesta::Si, configuration::Respuesta::Si});
    configuration::Formulario formulario(*motor, mensajes, QDate(2025, 6, 1));
    ASSERT_TRUE(formulario.Form_Load());
    ASSERT_EQ(formulario.Aceptar_Click(), ResultadoAceptar::Configurado) << sustituye;
    formulario.Cancelar_Click();
  }

  const std::vector<Enlace> vistos = enlaces(QString::fromLocal8Bit(lee(traza)));
  // Both runs bound values, among them the contest number of every deletion of the
  // replacement and the four Nulls of the Cabrillo summary.
  ASSERT_GT(vistos.size(), 300u) << "la traza no tiene los parámetros";
  int textosVacios = 0;
  for (const Enlace& e : vistos) {
    SCOPED_TRACE((e.tipoC + QStringLiteral(" / ") + e.tipoSql).toStdString());
    EXPECT_FALSE(e.tipoC.contains(QStringLiteral("BIGINT")));
    EXPECT_FALSE(e.tipoSql.contains(QStringLiteral("BIGINT")));
    EXPECT_FALSE(e.tipoC.contains(QStringLiteral("BINARY")));
    EXPECT_FALSE(e.tipoSql.contains(QStringLiteral("BINARY")));
    // A text is bound with a non-zero size, the terminator included, even when empty.
    if (e.tipoC.contains(QStringLiteral("CHAR"))) {
      EXPECT_NE(e.tamano, QStringLiteral("0"));
      EXPECT_NE(e.longitud, QStringLiteral("0"));
      // Two bytes: the terminator of a wide text with no character.
      if (e.tamano == QStringLiteral("2")) ++textosVacios;
    }
  }
  EXPECT_GT(textosVacios, 0) << "ningún texto vacío en la traza";
}

// Ends the process of a test run on its own: what failed goes to standard error,
// which the test that started it shows.
[[noreturn]] void terminaConLoQueFallo() {
  const ::testing::TestResult& resultado =
      *::testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < resultado.total_part_count(); ++i) {
    const ::testing::TestPartResult& parte = resultado.GetTestPartResult(i);
    if (parte.failed()) {
      std::fprintf(stderr, "%s:%d: %s\n", parte.file_name() ? parte.file_name() : "?",
                   parte.line_number(), parte.message());
    }
  }
  std::exit(resultado.Failed() ? 1 : 0);
}

// The driver manager reads its list of drivers once in a process: where another
// test has used ODBC before, the trace switched on above would never start. The
// configuration runs in a process of its own.
TEST(TrazaOdbc, NingunParametroVaComoEnteroDe64BitsNiComoBinario) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        configuraConLaTraza();
        terminaConLoQueFallo();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zelandra::testing

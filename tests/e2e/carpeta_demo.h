// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A temporary folder whose subfolder "demo" holds the sample databases that
// zelandra-cli makes, and zelandra-cli run on it as a user runs it.

#include "e2e/programas.h"
#include "support/carpeta_temporal.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zelandra::e2e {

class CarpetaDemo {
 protected:
  void creaMuestra(const QStringList& opciones = {}) {
    const Ejecucion e =
        zelandraCli(QStringList{QStringLiteral("create-sample"), QStringLiteral("demo")} + opciones,
                    carpeta_.ruta());
    ASSERT_EQ(e.salida, 0) << e;
  }

  // `zelandra-cli orden --folder demo opciones…`
  Ejecucion cli(const QString& orden, const QStringList& opciones = {}) const {
    return zelandraCli(
        QStringList{orden, QStringLiteral("--folder"), QStringLiteral("demo")} + opciones,
        carpeta_.ruta());
  }

  // The same with the clock at `reloj`.
  Ejecucion cliA(const QString& reloj, const QString& orden,
                 const QStringList& opciones = {}) const {
    return conReloj(
        QStringLiteral(ZELANDRA_CLI),
        QStringList{orden, QStringLiteral("--folder"), QStringLiteral("demo")} + opciones,
        carpeta_.ruta(), reloj);
  }

  QString demo() const { return carpeta_.fichero(QStringLiteral("demo")); }
  QString concursos() const { return demo() + QStringLiteral("/Concurso.Mdb"); }
  QString libro() const { return demo() + QStringLiteral("/RadioLog.Mdb"); }
  QString copias() const { return demo() + QStringLiteral("/Copias de seguridad"); }

  testing::CarpetaTemporal carpeta_;
};

}  // namespace zelandra::e2e

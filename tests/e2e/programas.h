// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the end-to-end tests share: running the real programs with the clock fixed,
// and reading databases back with the sqlite3 command-line tool.

#include "configuration/impresion_qstring.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace zelandra::e2e {

// Every run sees the same moment, frozen: the edition is 2025 and a backup made at
// any point of a run is named after 12:00:00, however slow the machine.
inline const QString Reloj = QStringLiteral("2025-12-31 12:00:00");
inline const QString Configurado = QStringLiteral("El concurso ha sido configurado\n");
inline const QString PrimeraPregunta = QStringLiteral(
    " Ya hay configurado un concurso con el mismo nombre e edición ¿Quiere sustituirlo por "
    "esta nueva configuración?\n");
inline const QString SegundaPregunta =
    QStringLiteral("De verdad quiere RE-CONFIGURAR este CONCURSO\n");
inline const QString SinEstacionBase = QStringLiteral(
    "No ha sido definida la ESTACION BASE . Utilice el Módulo Estación Base del programa "
    "Tesmora\n");
inline const QString FaltaDistrito = QStringLiteral("Falta el distrito desde donde se sale)\n");

struct Ejecucion {
  int salida = -1;
  QString estandar;
  QString errores;

  // Standard output without the lines by which configure names its files first:
  // the message boxes only.
  QString cajas() const {
    QStringList lineas = estandar.split(u'\n');
    if (lineas.size() >= 2 &&
        lineas[0].startsWith(QStringLiteral("Base de datos de concursos: ")) &&
        lineas[1].startsWith(QStringLiteral("Libro: "))) {
      lineas.remove(0, 2);
    }
    return lineas.join(u'\n');
  }
};

inline std::ostream& operator<<(std::ostream& os, const Ejecucion& e) {
  return os << "salida " << e.salida << "\n--- stdout:\n"
            << e.estandar.toStdString() << "--- stderr:\n"
            << e.errores.toStdString();
}

// The environment of the programs a test runs: the test's own, with `anadidas`
// (TMPDIR, to give a program a temporary folder of the test's).
inline QProcessEnvironment entornoDePrueba(const QMap<QString, QString>& anadidas = {}) {
  // faketime preloads its library, which AddressSanitizer would refuse to follow.
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  QString asan = entorno.value(QStringLiteral("ASAN_OPTIONS"));
  if (!asan.isEmpty()) asan += u':';
  entorno.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("verify_asan_link_order=0"));
  // Only the wall clock is frozen: timeouts and waits measure real time.
  entorno.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
  for (auto it = anadidas.begin(); it != anadidas.end(); ++it) entorno.insert(it.key(), it.value());
  return entorno;
}

inline Ejecucion ejecutaPrograma(const QString& programa, const QStringList& argumentos,
                                 const QString& carpeta,
                                 const QMap<QString, QString>& entorno = {}) {
  QProcess proceso;
  proceso.setWorkingDirectory(carpeta);
  proceso.setProcessEnvironment(entornoDePrueba(entorno));
  proceso.start(programa, argumentos);
  Ejecucion resultado;
  if (!proceso.waitForStarted(10000)) {
    ADD_FAILURE() << "no arranca " << programa.toStdString();
    return resultado;
  }
  proceso.closeWriteChannel();
  if (!proceso.waitForFinished(60000)) {
    proceso.kill();
    proceso.waitForFinished();
    ADD_FAILURE() << programa.toStdString() << " no termina";
    return resultado;
  }
  resultado.salida = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
  resultado.estandar = QString::fromUtf8(proceso.readAllStandardOutput());
  resultado.errores = QString::fromUtf8(proceso.readAllStandardError());
  return resultado;
}

// A program with the clock fixed at `reloj`, run in `carpeta`.
inline Ejecucion conReloj(const QString& programa, const QStringList& argumentos,
                          const QString& carpeta, const QString& reloj = Reloj) {
  return ejecutaPrograma(QStringLiteral("faketime"),
                         QStringList{QStringLiteral("-f"), reloj, programa} + argumentos, carpeta);
}

inline Ejecucion zelandraCli(const QStringList& argumentos, const QString& carpeta) {
  return conReloj(QStringLiteral(ZELANDRA_CLI), argumentos, carpeta);
}

inline Ejecucion zelandra(const QStringList& argumentos, const QString& carpeta) {
  return conReloj(QStringLiteral(ZELANDRA_BINARIO), argumentos, carpeta);
}

// Whether a test may mount file systems of its own (a small tmpfs for a full
// disk, a file bound over itself), in a user and mount namespace of its own.
inline bool montajesPropios() {
  return QProcess::execute(QStringLiteral("unshare"),
                           {QStringLiteral("-rm"), QStringLiteral("true")}) == 0;
}

// The rows of a query, one per line, fields separated by '|'.
inline QString sql(const QString& base, const QString& consulta) {
  const Ejecucion e = ejecutaPrograma(
      QStringLiteral("sqlite3"),
      {QStringLiteral("-batch"), QStringLiteral("-noheader"), base, consulta}, QDir::tempPath());
  EXPECT_EQ(e.salida, 0) << consulta.toStdString() << "\n" << e;
  return e.estandar.trimmed();
}

// Every row and every table of a database, as SQL text.
inline QString volcado(const QString& base) {
  return sql(base, QStringLiteral(".dump"));
}

// Every row of a database, as SQL text, without the tables' layout.
inline QString filas(const QString& base) {
  QStringList inserciones;
  for (const QString& linea : volcado(base).split(u'\n')) {
    if (linea.startsWith(QStringLiteral("INSERT INTO"))) inserciones.append(linea);
  }
  return inserciones.join(u'\n');
}

// The content of every file of a folder, by name.
inline QMap<QString, QByteArray> huellas(const QString& carpeta) {
  QMap<QString, QByteArray> resultado;
  const QDir dir(carpeta);
  for (const QString& nombre : dir.entryList(QDir::Files)) {
    QFile fichero(dir.filePath(nombre));
    EXPECT_TRUE(fichero.open(QIODevice::ReadOnly)) << nombre.toStdString();
    resultado.insert(nombre,
                     QCryptographicHash::hash(fichero.readAll(), QCryptographicHash::Sha256));
  }
  return resultado;
}

}  // namespace zelandra::e2e

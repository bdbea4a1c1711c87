// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/file_names.h"

#include "support/carpeta_temporal.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelandra::testing {
namespace {

using engine::ResolvedFile;
using Estado = ResolvedFile::Status;

struct Caso {
  std::vector<const char*> ficheros;  // in the folder; a trailing '/' makes a folder
  const char* pedido;
  Estado estado;
  const char* nombre;  // the name the result gives
};

std::string describe(Estado estado) {
  switch (estado) {
    case Estado::Found:
      return "Encontrado";
    case Estado::NotFound:
      return "NoEncontrado";
    case Estado::InvalidName:
      return "NombreNoValido";
  }
  return "?";
}

TEST(NombresFichero, ResuelveUnNombreEnLaCarpetaDeTrabajo) {
  const std::vector<Caso> casos = {
      {{"Concurso.Mdb"}, "Concurso.Mdb", Estado::Found, "Concurso.Mdb"},
      // Copied from Windows: any mix of case finds the file.
      {{"Concurso.Mdb"}, "concurso.mdb", Estado::Found, "Concurso.Mdb"},
      {{"CONCURSO.MDB"}, "Concurso.Mdb", Estado::Found, "CONCURSO.MDB"},
      {{"ConcursosDeÑandú.Mdb"}, "CONCURSOSDEÑANDÚ.MDB", Estado::Found, "ConcursosDeÑandú.Mdb"},
      // The exact name wins over one that differs only in case, whatever the order.
      {{"concurso.mdb", "Concurso.Mdb"}, "Concurso.Mdb", Estado::Found, "Concurso.Mdb"},
      {{"Concurso.Mdb", "concurso.mdb"}, "concurso.mdb", Estado::Found, "concurso.mdb"},
      // Without extension, ".mdb" is added; a file without it is not the database.
      {{"LibrosGuardia.mdb"}, "LibrosGuardia", Estado::Found, "LibrosGuardia.mdb"},
      {{"LIBROSGUARDIA.MDB"}, "LibrosGuardia", Estado::Found, "LIBROSGUARDIA.MDB"},
      {{"LibrosGuardia"}, "LibrosGuardia", Estado::NotFound, "LibrosGuardia.mdb"},
      // Any extension is kept as it is.
      {{"Libro.De.Juan"}, "Libro.De.Juan", Estado::Found, "Libro.De.Juan"},
      {{"Libro.De.Juan.mdb"}, "Libro.De.Juan", Estado::NotFound, "Libro.De.Juan"},
      {{}, "Concurso.Mdb", Estado::NotFound, "Concurso.Mdb"},
      {{"Concurso.Mdb.bak", "XConcurso.Mdb"}, "Concurso.Mdb", Estado::NotFound, "Concurso.Mdb"},
      // A folder of that name is found too, so that the user is told it is a
      // folder rather than that nothing is there.
      {{"Concurso.Mdb/"}, "Concurso.Mdb", Estado::Found, "Concurso.Mdb"},
      {{"concurso.mdb/"}, "Concurso.Mdb", Estado::Found, "concurso.mdb"},
      // Names that could reach outside the folder are never looked up, even when
      // the file they point at exists.
      {{"sub/", "sub/Concurso.Mdb"}, "sub/Concurso.Mdb", Estado::InvalidName, "sub/Concurso.Mdb"},
      {{}, "..\\Concurso.Mdb", Estado::InvalidName, "..\\Concurso.Mdb"},
      {{}, "C:Concurso.Mdb", Estado::InvalidName, "C:Concurso.Mdb"},
      {{}, "..", Estado::InvalidName, ".."},
      {{}, ".", Estado::InvalidName, "."},
      {{}, "", Estado::InvalidName, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.pedido);
    CarpetaTemporal carpeta;
    const QDir dir(carpeta.ruta());
    for (const char* fichero : caso.ficheros) {
      const QString nombre = QString::fromUtf8(fichero);
      if (nombre.endsWith(QLatin1Char('/'))) {
        ASSERT_TRUE(dir.mkpath(nombre));
      } else {
        QFile creado(dir.filePath(nombre));
        ASSERT_TRUE(creado.open(QIODevice::WriteOnly));
      }
    }
    const ResolvedFile resuelto =
        engine::resolveFile(carpeta.ruta(), QString::fromUtf8(caso.pedido));
    EXPECT_EQ(describe(resuelto.status), describe(caso.estado));
    EXPECT_EQ(resuelto.name.toStdString(), caso.nombre);
    if (caso.estado != Estado::InvalidName) {
      EXPECT_EQ(resuelto.path.toStdString(),
                dir.filePath(QString::fromUtf8(caso.nombre)).toStdString());
    }
  }
}

}  // namespace
}  // namespace zelandra::testing

#include "database/nombres_fichero.h"

#include "support/carpeta_temporal.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelandra::testing {
namespace {

using database::FicheroResuelto;
using Estado = FicheroResuelto::Estado;

struct Caso {
  std::vector<const char*> ficheros;  // in the folder; a trailing '/' makes a folder
  const char* pedido;
  Estado estado;
  const char* nombre;  // the name the result gives
};

std::string describe(Estado estado) {
  switch (estado) {
    case Estado::Encontrado:
      return "Encontrado";
    case Estado::NoEncontrado:
      return "NoEncontrado";
    case Estado::NombreNoValido:
      return "NombreNoValido";
  }
  return "?";
}

TEST(NombresFichero, ResuelveUnNombreEnLaCarpetaDeTrabajo) {
  const std::vector<Caso> casos = {
      {{"Concurso.Mdb"}, "Concurso.Mdb", Estado::Encontrado, "Concurso.Mdb"},
      // Copied from Windows: any mix of case finds the file.
      {{"Concurso.Mdb"}, "concurso.mdb", Estado::Encontrado, "Concurso.Mdb"},
      {{"CONCURSO.MDB"}, "Concurso.Mdb", Estado::Encontrado, "CONCURSO.MDB"},
      {{"ConcursosDeÑandú.Mdb"},
       "CONCURSOSDEÑANDÚ.MDB",
       Estado::Encontrado,
       "ConcursosDeÑandú.Mdb"},
      // The exact name wins over one that differs only in case, whatever the order.
      {{"concurso.mdb", "Concurso.Mdb"}, "Concurso.Mdb", Estado::Encontrado, "Concurso.Mdb"},
      {{"Concurso.Mdb", "concurso.mdb"}, "concurso.mdb", Estado::Encontrado, "concurso.mdb"},
      // Without extension, ".mdb" is added; a file without it is not the database.
      {{"LibrosGuardia.mdb"}, "LibrosGuardia", Estado::Encontrado, "LibrosGuardia.mdb"},
      {{"LIBROSGUARDIA.MDB"}, "LibrosGuardia", Estado::Encontrado, "LIBROSGUARDIA.MDB"},
      {{"LibrosGuardia"}, "LibrosGuardia", Estado::NoEncontrado, "LibrosGuardia.mdb"},
      // Any extension is kept as it is.
      {{"Libro.De.Juan"}, "Libro.De.Juan", Estado::Encontrado, "Libro.De.Juan"},
      {{"Libro.De.Juan.mdb"}, "Libro.De.Juan", Estado::NoEncontrado, "Libro.De.Juan"},
      {{}, "Concurso.Mdb", Estado::NoEncontrado, "Concurso.Mdb"},
      {{"Concurso.Mdb.bak", "XConcurso.Mdb"}, "Concurso.Mdb", Estado::NoEncontrado, "Concurso.Mdb"},
      // A folder of that name is not the file.
      {{"Concurso.Mdb/"}, "Concurso.Mdb", Estado::NoEncontrado, "Concurso.Mdb"},
      {{"concurso.mdb/"}, "Concurso.Mdb", Estado::NoEncontrado, "Concurso.Mdb"},
      // Names that could reach outside the folder are never looked up, even when
      // the file they point at exists.
      {{"sub/", "sub/Concurso.Mdb"},
       "sub/Concurso.Mdb",
       Estado::NombreNoValido,
       "sub/Concurso.Mdb"},
      {{}, "..\\Concurso.Mdb", Estado::NombreNoValido, "..\\Concurso.Mdb"},
      {{}, "C:Concurso.Mdb", Estado::NombreNoValido, "C:Concurso.Mdb"},
      {{}, "..", Estado::NombreNoValido, ".."},
      {{}, ".", Estado::NombreNoValido, "."},
      {{}, "", Estado::NombreNoValido, ""},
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
    const FicheroResuelto resuelto =
        database::resuelveFichero(carpeta.ruta(), QString::fromUtf8(caso.pedido));
    EXPECT_EQ(describe(resuelto.estado), describe(caso.estado));
    EXPECT_EQ(resuelto.nombre.toStdString(), caso.nombre);
    if (caso.estado != Estado::NombreNoValido) {
      EXPECT_EQ(resuelto.ruta.toStdString(),
                dir.filePath(QString::fromUtf8(caso.nombre)).toStdString());
    }
  }
}

}  // namespace
}  // namespace zelandra::testing

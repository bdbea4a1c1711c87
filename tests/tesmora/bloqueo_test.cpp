// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/bloqueo.h"

#include "engine/engine_error.h"
#include "support/carpeta_temporal.h"
#include "support/lanza.h"

#include <gtest/gtest.h>

namespace zelandra::tesmora {
namespace {

// A lock file beside a database stops a run that would change it; one beside
// another database, or a database that is not there, does not.
TEST(CompruebaQueNadieLaTieneAbierta, ElArchivoDeBloqueoDeJetOAceDetieneLaEjecucion) {
  struct Caso {
    const char* bloqueo;  // the lock file made beside the databases, if any
    bool detiene;
  };
  const Caso casos[] = {
      {nullptr, false},
      {"Concurso.ldb", true},
      {"CONCURSO.LDB", true},  // a folder copied from Windows keeps any case
      {"Concurso.laccdb", true},
      {"RadioLog.ldb", false},  // the log book's: another database
      {"Concurso.ldb.txt", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.bloqueo ? caso.bloqueo : "sin bloqueo");
    testing::CarpetaTemporal carpeta;
    carpeta.escribe("Concurso.Mdb");
    if (caso.bloqueo) carpeta.escribe(QString::fromUtf8(caso.bloqueo));
    if (caso.detiene) {
      EXPECT_TRUE(
          testing::lanza([&] { compruebaQueNadieLaTieneAbierta(carpeta.ruta(), "Concurso.Mdb"); },
                         engine::ErrorCode::Locked,
                         {"Tesmora", "'Concurso.Mdb'", QString::fromUtf8(caso.bloqueo),
                          "no se ha cambiado nada", "bórrelo"}));
    } else {
      EXPECT_NO_THROW(compruebaQueNadieLaTieneAbierta(carpeta.ruta(), "Concurso.Mdb"));
    }
  }
  testing::CarpetaTemporal vacia;
  vacia.escribe("Concurso.ldb");
  EXPECT_NO_THROW(compruebaQueNadieLaTieneAbierta(vacia.ruta(), "Concurso.Mdb"));
}

}  // namespace
}  // namespace zelandra::tesmora

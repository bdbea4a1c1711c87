#include "carpeta_temporal.h"

#include <gtest/gtest.h>

namespace zelandra::testing {

CarpetaTemporal::CarpetaTemporal() : dir_(QDir::tempPath() + QStringLiteral("/zelandra-XXXXXX")) {
  if (!dir_.isValid()) ADD_FAILURE() << "no se pudo crear una carpeta temporal";
}

}  // namespace zelandra::testing

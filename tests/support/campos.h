#pragma once

#include "database/engine.h"

#include <QString>

namespace zelandra::testing {

// A field description for test tables: only what a test cares about is named.
inline database::FieldDef campo(const QString& nombre, database::FieldType tipo, int tamano = 0,
                                bool admiteVacio = false) {
  database::FieldDef definicion;
  definicion.Name = nombre;
  definicion.Type = tipo;
  definicion.Size = tamano;
  definicion.AllowZeroLength = admiteVacio;
  return definicion;
}

}  // namespace zelandra::testing

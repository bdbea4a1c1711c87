// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "carpeta_temporal.h"
#include "engine/engine.h"
#include "memory/memory_engine.h"
#include "tesmora/muestras.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelandra::testing {

// The engines every database test runs on.
enum class Motor { Memoria, Sqlite };

// Both engines, for INSTANTIATE_TEST_SUITE_P(..., ValuesIn(motores()), nombreMotor).
std::vector<Motor> motores();
std::string nombreMotor(const ::testing::TestParamInfo<Motor>& info);
void PrintTo(Motor motor, std::ostream* salida);

// A working folder of databases for one test: an in-memory folder, or a temporary
// folder of SQLite files removed afterwards. Optionally filled with a sample set
// of the three databases, in one call.
class BasesPrueba {
 public:
  explicit BasesPrueba(Motor tipo);
  BasesPrueba(Motor tipo, const tesmora::OpcionesMuestra& opciones);

  Motor tipo() const { return tipo_; }
  engine::Engine& motor() { return *motor_; }

  // The sample's file names (the default ones when no sample was made).
  const tesmora::FicherosMuestra& ficheros() const { return ficheros_; }

  // The folder on disk (SQLite only; empty for the in-memory engine).
  QString ruta() const;

  // The in-memory folder (in-memory engine only; null for SQLite).
  std::shared_ptr<memory::MemoryFolder> carpetaMemoria() const { return memoria_; }

  // A fresh engine on the same folder, as a second program (or the next start) sees it.
  std::unique_ptr<engine::Engine> otroMotor() const;

  // Shortcuts over motor().
  std::unique_ptr<engine::Database> abre(const QString& fichero);
  std::vector<engine::FieldDef> campos(const QString& fichero, const QString& tabla);
  std::vector<std::string> nombresCampos(const QString& fichero, const QString& tabla);

 private:
  Motor tipo_;
  std::optional<CarpetaTemporal> carpeta_;
  std::shared_ptr<memory::MemoryFolder> memoria_;
  std::unique_ptr<engine::Engine> motor_;
  tesmora::FicherosMuestra ficheros_;
};

// Readable forms for test messages: "Banda Text(6) vacio", "LiteralFijo YesNo",
// "Puntos Integer16 =16:0", "Nota Text(5) requerido".
std::string describeCampo(const engine::FieldDef& campo);
std::vector<std::string> describeCampos(const std::vector<engine::FieldDef>& campos);

}  // namespace zelandra::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#include "bases_prueba.h"

#include "sql/sqlite_engine.h"

namespace zelandra::testing {

// Sets up one set of database tests over two storage engines and puts field definitions into words
// for test messages. Constructing a BasesPrueba makes the storage first, a shared in-memory folder
// or a temporary directory, and then an engine on it; the sample constructor goes through the
// plain one before filling that storage. The shortcuts that open files and list fields go through
// this one engine, while otroMotor gives further engines over the same storage.
std::vector<Motor> motores() {
  return {Motor::Memoria, Motor::Sqlite};
}

namespace {
const char* nombre(Motor motor) {
  switch (motor) {
    case Motor::Memoria:
      return "Memoria";
    case Motor::Sqlite:
      return "Sqlite";
  }
  return "?";
}
}  // namespace

// GoogleTest puts this text at the end of the test's name, so it must be unique for each engine
// and use only letters, digits or underscores.
std::string nombreMotor(const ::testing::TestParamInfo<Motor>& info) {
  return nombre(info.param);
}

// GoogleTest finds this through the enum's namespace and prints the name in failure messages in
// place of a raw value.
void PrintTo(Motor motor, std::ostream* salida) {
  *salida << nombre(motor);
}

BasesPrueba::BasesPrueba(Motor tipo) : tipo_(tipo) {
  switch (tipo_) {
    case Motor::Memoria:
      memoria_ = std::make_shared<memory::MemoryFolder>();
      break;
    case Motor::Sqlite:
      carpeta_.emplace();
      break;
  }
  // Must come after the switch, because otroMotor reads memoria_ or dereferences carpeta_, which
  // are filled there.
  motor_ = otroMotor();
  ficheros_ = tesmora::ficherosMuestra({});
}

BasesPrueba::BasesPrueba(Motor tipo, const tesmora::OpcionesMuestra& opciones) : BasesPrueba(tipo) {
  ficheros_ = tesmora::creaMuestra(*motor_, opciones);
}

QString BasesPrueba::ruta() const {
  return carpeta_ ? carpeta_->ruta() : QString();
}

std::unique_ptr<engine::Engine> BasesPrueba::otroMotor() const {
  switch (tipo_) {
    case Motor::Memoria:
      return memory::makeMemoryEngine(memoria_);
    case Motor::Sqlite:
      return sql::makeSqliteEngine(carpeta_->ruta());
  }
  return nullptr;
}

std::unique_ptr<engine::Database> BasesPrueba::abre(const QString& fichero) {
  return motor_->OpenDatabase(fichero);
}

std::vector<engine::FieldDef> BasesPrueba::campos(const QString& fichero, const QString& tabla) {
  // The database is a temporary that closes when this statement ends; the definitions outlive it
  // because they are returned by value.
  return abre(fichero)->Fields(tabla);
}

std::vector<std::string> BasesPrueba::nombresCampos(const QString& fichero, const QString& tabla) {
  std::vector<std::string> nombres;
  for (const engine::FieldDef& campo : campos(fichero, tabla))
    nombres.push_back(campo.Name.toStdString());
  return nombres;
}

std::string describeCampo(const engine::FieldDef& campo) {
  using engine::FieldType;
  QString texto = campo.Name + QLatin1Char(' ');
  switch (campo.Type) {
    case FieldType::YesNo:
      texto += QStringLiteral("YesNo");
      break;
    case FieldType::Integer16:
      texto += QStringLiteral("Integer16");
      break;
    case FieldType::Integer32:
      texto += QStringLiteral("Integer32");
      break;
    case FieldType::Double:
      texto += QStringLiteral("Double");
      break;
    case FieldType::Text:
      texto += QStringLiteral("Text(%1)").arg(campo.Size);
      break;
    case FieldType::Memo:
      texto += QStringLiteral("Memo");
      break;
  }
  // Text already shows its size in parentheses; another type shows one only when it is not zero,
  // so a Double of size 8 ends in "Double size=8".
  if (campo.Type != FieldType::Text && campo.Size != 0)
    texto += QStringLiteral(" size=%1").arg(campo.Size);
  if (campo.AllowZeroLength) texto += QStringLiteral(" vacio");
  if (campo.Required) texto += QStringLiteral(" requerido");
  if (!campo.DefaultValue.isNull())
    texto += QStringLiteral(" =") + engine::describe(campo.DefaultValue);
  return texto.toStdString();
}

std::vector<std::string> describeCampos(const std::vector<engine::FieldDef>& campos) {
  std::vector<std::string> textos;
  for (const engine::FieldDef& campo : campos) textos.push_back(describeCampo(campo));
  return textos;
}

}  // namespace zelandra::testing

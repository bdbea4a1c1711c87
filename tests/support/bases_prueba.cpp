#include "bases_prueba.h"

#include "sql/sqlite_engine.h"

namespace zelandra::testing {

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

std::string nombreMotor(const ::testing::TestParamInfo<Motor>& info) {
  return nombre(info.param);
}

void PrintTo(Motor motor, std::ostream* salida) {
  *salida << nombre(motor);
}

BasesPrueba::BasesPrueba(Motor tipo) : tipo_(tipo) {
  switch (tipo_) {
    case Motor::Memoria:
      memoria_ = std::make_shared<database::MemoryFolder>();
      break;
    case Motor::Sqlite:
      carpeta_.emplace();
      break;
  }
  motor_ = otroMotor();
  ficheros_ = database::ficherosMuestra({});
}

BasesPrueba::BasesPrueba(Motor tipo, const database::OpcionesMuestra& opciones)
    : BasesPrueba(tipo) {
  ficheros_ = database::creaMuestra(*motor_, opciones);
}

QString BasesPrueba::ruta() const {
  return carpeta_ ? carpeta_->ruta() : QString();
}

std::unique_ptr<database::Engine> BasesPrueba::otroMotor() const {
  switch (tipo_) {
    case Motor::Memoria:
      return database::makeMemoryEngine(memoria_);
    case Motor::Sqlite:
      return database::makeSqliteEngine(carpeta_->ruta());
  }
  return nullptr;
}

std::unique_ptr<database::Database> BasesPrueba::abre(const QString& fichero) {
  return motor_->OpenDatabase(fichero);
}

std::vector<database::FieldDef> BasesPrueba::campos(const QString& fichero, const QString& tabla) {
  return abre(fichero)->Fields(tabla);
}

std::vector<std::string> BasesPrueba::nombresCampos(const QString& fichero, const QString& tabla) {
  std::vector<std::string> nombres;
  for (const database::FieldDef& campo : campos(fichero, tabla))
    nombres.push_back(campo.Name.toStdString());
  return nombres;
}

std::string describeCampo(const database::FieldDef& campo) {
  using database::FieldType;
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
  if (campo.Type != FieldType::Text && campo.Size != 0)
    texto += QStringLiteral(" size=%1").arg(campo.Size);
  if (campo.AllowZeroLength) texto += QStringLiteral(" vacio");
  if (campo.Required) texto += QStringLiteral(" requerido");
  if (!campo.DefaultValue.isNull())
    texto += QStringLiteral(" =") + database::describe(campo.DefaultValue);
  return texto.toStdString();
}

std::vector<std::string> describeCampos(const std::vector<database::FieldDef>& campos) {
  std::vector<std::string> textos;
  for (const database::FieldDef& campo : campos) textos.push_back(describeCampo(campo));
  return textos;
}

}  // namespace zelandra::testing

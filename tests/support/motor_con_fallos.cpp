// SPDX-License-Identifier: GPL-3.0-or-later
#include "motor_con_fallos.h"

#include "engine/engine_error.h"

#include <utility>

namespace zelandra::testing {

// Makes one chosen write throw a locked-file error instead of reaching the real database.
// MotorConFallos opens databases through the real engine and wraps them in BaseConFallos, which
// wraps the recordsets it opens in RecordsetConFallos. They hold the same Contador through a
// shared_ptr, so a single number runs across files, tables and recordsets. A counted method calls
// cuenta first and forwards to the wrapped object if that returns; when cuenta throws, the wrapped
// object never hears of the operation.
struct MotorConFallos::Contador {
  long hechas = 0;
  long fallaEn = 0;
  QStringList registro;
  QStringList aperturas;

  // Counts one write operation on `fichero`; throws when it is the one to fail.
  void cuenta(const QString& fichero, const QString& operacion) {
    // Counting and logging come before the throw, so the failed operation is the last line of
    // registro at that moment. With fallaEn = 3 the first two calls pass, the third throws and the
    // fourth passes again, because the test is for equality. hechas is at least 1 here, so 0 never
    // matches; nor does a number the count has already passed.
    ++hechas;
    registro.append(operacion);
    if (hechas == fallaEn) throw engine::locked(fichero);
  }
};

namespace {

using Contador = MotorConFallos::Contador;

// Owns the real recordset. The file and table names are stored at construction because the wrapper
// needs them for the error and the log lines.
class RecordsetConFallos final : public engine::Recordset {
 public:
  RecordsetConFallos(std::unique_ptr<engine::Recordset> filas, std::shared_ptr<Contador> contador,
                     QString fichero, QString tabla)
      : filas_(std::move(filas)),
        contador_(std::move(contador)),
        fichero_(std::move(fichero)),
        tabla_(std::move(tabla)) {}

  bool Eof() const override { return filas_->Eof(); }
  int FieldCount() const override { return filas_->FieldCount(); }
  QString FieldName(int position) const override { return filas_->FieldName(position); }
  int Size(int position) const override { return filas_->Size(position); }
  engine::Value GetValue(const QString& field) const override { return filas_->GetValue(field); }
  engine::Value GetValue(int position) const override { return filas_->GetValue(position); }

  void SetValue(const QString& field, const engine::Value& value) override {
    cuenta(QStringLiteral("SetValue %1.%2").arg(tabla_, field));
    filas_->SetValue(field, value);
  }

  void SetValue(int position, const engine::Value& value) override {
    // Logs the column by its number, while the overload above logs its name, so one column can
    // appear in registro in two forms, depending on how the caller addressed it.
    cuenta(QStringLiteral("SetValue %1.%2").arg(tabla_).arg(position));
    filas_->SetValue(position, value);
  }

  void AddNew() override {
    cuenta(QStringLiteral("AddNew ") + tabla_);
    filas_->AddNew();
  }

  void Edit() override {
    cuenta(QStringLiteral("Edit ") + tabla_);
    filas_->Edit();
  }

  void Update() override {
    cuenta(QStringLiteral("Update ") + tabla_);
    filas_->Update();
  }

  void Delete() override {
    cuenta(QStringLiteral("Delete ") + tabla_);
    filas_->Delete();
  }

  // Moving through the rows leaves the count alone, so reading more or fewer rows between two
  // writes does not change their numbers.
  void MoveNext() override { filas_->MoveNext(); }
  void MoveLast() override { filas_->MoveLast(); }
  void Close() override { filas_->Close(); }

 private:
  void cuenta(const QString& operacion) { contador_->cuenta(fichero_, operacion); }

  std::unique_ptr<engine::Recordset> filas_;
  std::shared_ptr<Contador> contador_;
  QString fichero_;
  QString tabla_;
};

class BaseConFallos final : public engine::Database {
 public:
  BaseConFallos(std::unique_ptr<engine::Database> base, std::shared_ptr<Contador> contador)
      : base_(std::move(base)), contador_(std::move(contador)) {}

  QString Name() const override { return base_->Name(); }

  std::unique_ptr<engine::Recordset> OpenRecordset(const QString& table) override {
    return envuelve(base_->OpenRecordset(table), table);
  }

  std::unique_ptr<engine::Recordset> OpenRecordset(const engine::Query& query) override {
    // query.table serves just as the label in the log; the real database receives the whole query.
    return envuelve(base_->OpenRecordset(query), query.table);
  }

  long DeleteRows(const engine::Query& query) override {
    // One operation however many rows go, whereas Delete on a recordset counts once per row.
    cuenta(QStringLiteral("DeleteRows ") + query.table);
    return base_->DeleteRows(query);
  }

  long Count(const engine::Query& query) override { return base_->Count(query); }

  engine::Value Maximum(const QString& table, const QString& field) override {
    return base_->Maximum(table, field);
  }

  engine::UnmatchedValues Unmatched(const QString& table, const QString& field,
                                    const QString& other, const QString& otherField,
                                    std::size_t limit) override {
    return base_->Unmatched(table, field, other, otherField, limit);
  }
  long DeleteUnmatched(const QString& table, const QString& field, const QString& other,
                       const QString& otherField) override {
    cuenta(QStringLiteral("DeleteUnmatched ") + table);
    return base_->DeleteUnmatched(table, field, other, otherField);
  }
  std::vector<engine::ValueCount> Repeated(const QString& table, const QString& field) override {
    return base_->Repeated(table, field);
  }
  QStringList QuickCheck() override { return base_->QuickCheck(); }
  qint64 DataVersion() override { return base_->DataVersion(); }

  QStringList TableNames() override { return base_->TableNames(); }
  std::vector<engine::FieldDef> Fields(const QString& table) override {
    return base_->Fields(table);
  }

  void AppendField(const QString& table, const engine::FieldDef& field) override {
    cuenta(QStringLiteral("AppendField %1.%2").arg(table, field.Name));
    base_->AppendField(table, field);
  }

  void DeleteField(const QString& table, const QString& field) override {
    cuenta(QStringLiteral("DeleteField %1.%2").arg(table, field));
    base_->DeleteField(table, field);
  }

  // Also uncounted: a copy leaves no line in registro and cannot be the operation that fails.
  void CopyTo(const QString& path) override { base_->CopyTo(path); }

  void CreateTable(const QString& table, const std::vector<engine::FieldDef>& fields) override {
    cuenta(QStringLiteral("CreateTable ") + table);
    base_->CreateTable(table, fields);
  }

  bool LayoutInTransaction() const override { return base_->LayoutInTransaction(); }
  void BeginTrans() override { base_->BeginTrans(); }
  void BeginExclusiveTrans() override { base_->BeginExclusiveTrans(); }
  void BeginReading() override { base_->BeginReading(); }
  void EndReading() override { base_->EndReading(); }

  void CommitTrans() override {
    // A commit can be the operation that fails. The throw comes before the real CommitTrans, so
    // the changes are still uncommitted and it falls to the caller to roll them back.
    cuenta(QStringLiteral("CommitTrans ") + base_->Name());
    base_->CommitTrans();
  }

  void Rollback() override { base_->Rollback(); }
  bool InTransaction() const override { return base_->InTransaction(); }
  void Close() override { base_->Close(); }

 private:
  void cuenta(const QString& operacion) { contador_->cuenta(base_->Name(), operacion); }

  // Takes over the real recordset and hands it a share of the counter, which therefore stays valid
  // for as long as the recordset lives.
  std::unique_ptr<engine::Recordset> envuelve(std::unique_ptr<engine::Recordset> filas,
                                              const QString& tabla) {
    return std::make_unique<RecordsetConFallos>(std::move(filas), contador_, base_->Name(), tabla);
  }

  std::unique_ptr<engine::Database> base_;
  std::shared_ptr<Contador> contador_;
};

}  // namespace

// Each engine gets its own Contador, so a new wrapper over the same real engine starts from zero
// with nothing armed.
MotorConFallos::MotorConFallos(engine::Engine& motor)
    : motor_(motor), contador_(std::make_shared<Contador>()) {}

MotorConFallos::~MotorConFallos() = default;

void MotorConFallos::fallaEn(long k) {
  // Reaches the databases and recordsets already handed out, since they read the same Contador.
  // The count is not reset: after 5 writes, k = 6 hits the next one.
  contador_->fallaEn = k;
}

long MotorConFallos::operaciones() const {
  return contador_->hechas;
}

QStringList MotorConFallos::registro() const {
  return contador_->registro;
}

QStringList MotorConFallos::aperturas() const {
  return contador_->aperturas;
}

std::unique_ptr<engine::Database> MotorConFallos::OpenDatabase(const QString& fileName) {
  // Noted before the attempt, so a file that then fails to open is listed too. CreateDatabase adds
  // nothing to this list.
  contador_->aperturas.append(fileName);
  return std::make_unique<BaseConFallos>(motor_.OpenDatabase(fileName), contador_);
}

std::unique_ptr<engine::Database> MotorConFallos::CreateDatabase(const QString& fileName) {
  return std::make_unique<BaseConFallos>(motor_.CreateDatabase(fileName), contador_);
}

}  // namespace zelandra::testing

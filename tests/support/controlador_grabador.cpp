// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlador_grabador.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace zelandra::testing {
namespace {

// Stands in for a database behind Qt's SQL classes: nothing is executed, and each statement is
// recorded with its bound values and answered from a script. The driver and the results it creates
// share one GuionSql, so a test can keep its own pointer, add replies and read the statements
// afterwards. Tables, columns and keys come from the same script, with table names matched
// regardless of case. After a run, rechazosDeAccess goes through the recorded statements and lists
// the bindings it counts as refused.
const GuionSql::Tabla* buscaTabla(const GuionSql& guion, const QString& nombre) {
  for (const GuionSql::Tabla& tabla : guion.tablas) {
    if (tabla.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &tabla;
  }
  return nullptr;
}

// The check for an empty text is needed because every string contains the empty one, and then each
// statement would fail. The match is case-sensitive.
bool debeFallar(const GuionSql& guion, const QString& sql) {
  return !guion.fallaSi.isEmpty() && sql.contains(guion.fallaSi);
}

QSqlError falloDelGuion(const GuionSql& guion) {
  return QSqlError(QStringLiteral("fallo simulado por el controlador grabador"),
                   guion.textoDelFallo, QSqlError::StatementError);
}

class ResultadoGrabador : public QSqlResult {
 public:
  ResultadoGrabador(const QSqlDriver* controlador, std::shared_ptr<GuionSql> guion)
      : QSqlResult(controlador), guion_(std::move(guion)) {}

 protected:
  // QSqlQuery::prepare reaches here through savePrepare, which has already parsed the
  // placeholders; the values bound afterwards are in boundValues() at exec.
  bool prepare(const QString& sql) override {
    // Preparing always succeeds, so a scripted failure shows up only at exec.
    sql_ = sql;
    return true;
  }

  bool exec() override {
    // A prepared query can run many times; clearing the state here keeps the rows and position of
    // one run out of the next, and leaves the result inactive if this run fails.
    setActive(false);
    setSelect(false);
    setAt(QSql::BeforeFirstRow);
    filas_.clear();
    filasAfectadas_ = 1;
    // Recorded before the failure check, so a statement that is made to fail still appears in the
    // list.
    guion_->sentencias.push_back({sql_, QVariantList(boundValues())});
    if (debeFallar(*guion_, sql_)) {
      setLastError(falloDelGuion(*guion_));
      return false;
    }
    std::vector<GuionSql::Respuesta>& respuestas = guion_->respuestas;
    // The first reply whose text occurs in the statement wins, so the order of the script matters.
    // Without a match the statement succeeds with no rows and one row affected.
    const auto respuesta =
        std::find_if(respuestas.begin(), respuestas.end(),
                     [this](const GuionSql::Respuesta& r) { return sql_.contains(r.contiene); });
    if (respuesta != respuestas.end()) {
      // The reply is emptied before it is erased, since erasing invalidates the iterator. Each
      // reply serves one execution: two with the same text answer two runs in turn.
      filas_ = std::move(respuesta->filas);
      filasAfectadas_ = respuesta->filasAfectadas;
      respuestas.erase(respuesta);
    }
    // QSqlQuery::next() gives nothing unless the result is a select.
    setSelect(!filas_.empty() ||
              sql_.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive));
    setActive(true);
    return true;
  }

  // QSqlQuery::exec(sql) on an unprepared query; it has cleared the bound values.
  bool reset(const QString& sql) override { return prepare(sql) && exec(); }

  // A row out of range leaves the position as it was. Before the first row at() is -1, so
  // fetchNext asks for row 0; fetchLast on an empty result asks for -1 and is refused.
  bool fetch(int fila) override {
    if (fila < 0 || fila >= static_cast<int>(filas_.size())) return false;
    setAt(fila);
    return true;
  }
  bool fetchFirst() override { return fetch(0); }
  bool fetchLast() override { return fetch(static_cast<int>(filas_.size()) - 1); }
  bool fetchNext() override { return fetch(at() + 1); }

  QVariant data(int columna) override {
    // Reading while not on a row quietly gives an invalid value, whereas a column beyond the
    // scripted row is reported as a test failure.
    if (at() < 0 || at() >= static_cast<int>(filas_.size())) return {};
    const QVariantList& fila = filas_[static_cast<std::size_t>(at())];
    if (columna < 0 || columna >= fila.size()) {
      ADD_FAILURE() << "la respuesta a \"" << sql_.toStdString() << "\" da " << fila.size()
                    << " valores por fila y se leyó la columna " << columna;
      return {};
    }
    return fila[columna];
  }
  bool isNull(int columna) override { return data(columna).isNull(); }

  // Qt's value for an unknown size; callers have to count rows by stepping through them.
  int size() override { return -1; }
  int numRowsAffected() override { return filasAfectadas_; }

  // The fields have no names and take their types from the first row, so values can be read by
  // position only. With no rows the record is empty.
  QSqlRecord record() const override {
    QSqlRecord campos;
    if (filas_.empty()) return campos;
    for (const QVariant& valor : filas_.front())
      campos.append(QSqlField(QString(), valor.metaType()));
    return campos;
  }

 private:
  std::shared_ptr<GuionSql> guion_;
  QString sql_;
  std::vector<QVariantList> filas_;
  int filasAfectadas_ = 1;
};

class ControladorGrabador : public QSqlDriver {
 public:
  explicit ControladorGrabador(std::shared_ptr<GuionSql> guion) : guion_(std::move(guion)) {}

  // Named placeholders are not offered, so Qt rewrites them as "?" before prepare, the form
  // rechazosDeAccess searches for. Without Transactions, QSqlDatabase refuses to begin, commit or
  // roll back before reaching the driver, and nothing is recorded.
  bool hasFeature(DriverFeature caracteristica) const override {
    if (caracteristica == Transactions) return guion_->conTransacciones;
    return caracteristica == PreparedQueries || caracteristica == PositionalPlaceholders;
  }

  bool open(const QString&, const QString&, const QString&, const QString&, int,
            const QString&) override {
    setOpen(true);
    setOpenError(false);
    return true;
  }
  void close() override { setOpen(false); }

  // The query that asks for the result takes ownership of it.
  QSqlResult* createResult() const override { return new ResultadoGrabador(this, guion_); }

  bool beginTransaction() override { return transaccion(QStringLiteral("BEGIN TRANSACTION")); }
  bool commitTransaction() override { return transaccion(QStringLiteral("COMMIT")); }
  bool rollbackTransaction() override { return transaccion(QStringLiteral("ROLLBACK")); }

  QStringList tables(QSql::TableType tipos) const override {
    QStringList nombres;
    if ((tipos & QSql::Tables) == 0) return nombres;
    for (const GuionSql::Tabla& tabla : guion_->tablas) nombres.append(tabla.nombre);
    return nombres;
  }

  QSqlRecord record(const QString& nombre) const override {
    QSqlRecord campos;
    const GuionSql::Tabla* tabla = buscaTabla(*guion_, nombre);
    if (tabla == nullptr) return campos;
    for (const QSqlField& columna : tabla->columnas) campos.append(columna);
    return campos;
  }

  QSqlIndex primaryIndex(const QString& nombre) const override {
    const GuionSql::Tabla* tabla = buscaTabla(*guion_, nombre);
    if (tabla == nullptr) return QSqlIndex();
    // The index carries the table's name as the script spells it, and its columns follow the order
    // of the key, not that of the table.
    QSqlIndex indice(tabla->nombre, QStringLiteral("PrimaryKey"));
    for (const QString& columna : tabla->clave) {
      const auto campo = std::find_if(tabla->columnas.begin(), tabla->columnas.end(),
                                      [&columna](const QSqlField& c) {
                                        return c.name().compare(columna, Qt::CaseInsensitive) == 0;
                                      });
      if (campo == tabla->columnas.end()) {
        ADD_FAILURE() << "la clave de la tabla '" << tabla->nombre.toStdString()
                      << "' nombra la columna '" << columna.toStdString()
                      << "', que la tabla no tiene";
        indice.append(QSqlField(columna));
      } else {
        indice.append(*campo);
      }
    }
    return indice;
  }

 private:
  // Transaction steps join the same list as the statements, so their relative order can be
  // checked, and a failure text of "COMMIT" makes the commit fail.
  bool transaccion(const QString& sentencia) {
    guion_->sentencias.push_back({sentencia, {}});
    if (debeFallar(*guion_, sentencia)) {
      setLastError(falloDelGuion(*guion_));
      return false;
    }
    setLastError(QSqlError());
    return true;
  }

  std::shared_ptr<GuionSql> guion_;
};

}  // namespace

QSqlDatabase conexionGrabadora(std::shared_ptr<GuionSql> guion, const QString& nombre) {
  // Qt takes ownership of the driver; the script lives on for as long as anyone shares it.
  QSqlDatabase base = QSqlDatabase::addDatabase(new ControladorGrabador(std::move(guion)), nombre);
  if (!base.open()) ADD_FAILURE() << "no se abrió la conexión grabadora " << nombre.toStdString();
  return base;
}

QStringList rechazosDeAccess(const GuionSql& guion) {
  constexpr int SqlBit = -7;
  QStringList siNo;
  for (const GuionSql::Tabla& tabla : guion.tablas) {
    for (const QSqlField& columna : tabla.columnas) {
      // Names are gathered over all the tables and later matched by name alone, whichever table a
      // statement uses.
      if (columna.typeID() == SqlBit) siNo.append(columna.name());
    }
  }
  QStringList rechazos;
  for (const SentenciaGrabada& s : guion.sentencias) {
    for (const QVariant& valor : s.valores) {
      const int tipo = valor.metaType().id();
      // Only the 64-bit types are listed, so a plain int passes. A null that carries a type is
      // still valid and passes too; a default-constructed QVariant does not.
      if (tipo == QMetaType::LongLong || tipo == QMetaType::ULongLong) {
        rechazos.append(s.sql + QStringLiteral(" <- entero de 64 bits ") + valor.toString());
      } else if (!valor.isValid()) {
        rechazos.append(s.sql + QStringLiteral(" <- Nulo sin tipo"));
      }
    }
    // Only the text from the first WHERE on is searched, so in "UPDATE [T] SET [A] = ? WHERE [B] =
    // ?" the assignment to A is not taken for a comparison.
    const qsizetype where = s.sql.indexOf(QStringLiteral(" WHERE "));
    if (where < 0) continue;
    const QString condicion = s.sql.mid(where);
    for (const QString& campo : siNo) {
      // Matches a bracketed name, one operator and a placeholder with single spaces between them,
      // as in "[A] <> ?"; a comparison with a literal is not listed. The name is escaped so that
      // its characters are taken literally.
      const QRegularExpression comparado(
          QStringLiteral(R"(\[%1\] (?:=|<>|>|<|>=|<=) \?)").arg(QRegularExpression::escape(campo)));
      if (condicion.contains(comparado)) {
        rechazos.append(s.sql + QStringLiteral(" <- Sí/No comparado con un valor: ") + campo);
      }
    }
  }
  return rechazos;
}

}  // namespace zelandra::testing

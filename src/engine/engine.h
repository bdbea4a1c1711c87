// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The operations the system needs from a database engine, modelled on the data
// access objects of the Jet engine that the logging program's databases belong to.
// Every engine (in memory, SQLite, ODBC) implements exactly this; the rest of the
// system never knows which one it talks to.
//
// Every failure is reported by throwing engine::EngineError (engine_error.h);
// no operation returns an error code.

namespace zelandra::engine {

// Field type codes, as Jet numbers them.
enum class FieldType : int {
  YesNo = 1,
  Integer16 = 3,
  Integer32 = 4,
  Double = 7,
  Text = 10,
  Memo = 12,
};

// A field description: what CreateField makes and Append adds, and what Fields()
// reports of a stored table.
struct FieldDef {
  QString Name;
  FieldType Type = FieldType::Text;
  int Size = 0;                  // Text: maximum length in characters. Others: 0.
  bool AllowZeroLength = false;  // Text and Memo only: whether "" may be stored.
  bool Required = false;         // Null refused.
  Value DefaultValue;            // What a new row holds when the field is not set.

  friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// A field description naming what callers usually set; the rest as FieldDef has it.
inline FieldDef makeField(const QString& name, FieldType type, int size = 0,
                          bool allowZeroLength = false) {
  FieldDef field;
  field.Name = name;
  field.Type = type;
  field.Size = size;
  field.AllowZeroLength = allowZeroLength;
  return field;
}

// A value of a field and how many rows hold it.
struct ValueCount {
  Value value;
  long rows = 0;

  friend bool operator==(const ValueCount&, const ValueCount&) = default;
};

// What Unmatched finds: the values with how many rows hold each, the lowest
// first up to a limit, and the count of all of them, so that what is kept does
// not grow with what is found.
struct UnmatchedValues {
  std::vector<ValueCount> first;  // the lowest values (Null first) with their rows
  long values = 0;                // every value found, those in `first` included
  long rows = 0;                  // every row that holds one of them
  Value last;                     // the highest value found; Null when none but Null

  friend bool operator==(const UnmatchedValues&, const UnmatchedValues&) = default;
};

// A selection of the rows of one table whose fields equal given values.
// Values always travel to the engine as parameters, never inside SQL text.
struct Condition {
  QString field;
  Value value;
};

struct Query {
  QString table;
  std::vector<Condition> where;  // all must hold; empty: every row

  // The query as SQL text, with one '?' per value: what the window keeps in
  // ConsultaSql. Engines may build their own dialect's text from the parts.
  QString text() const;
};

// A set of rows of one table, with a current row. Opened on its first row, or at
// its end (Eof) when empty. Fields are addressed by name or by zero-based position
// in the table's own field order.
class Recordset {
 public:
  virtual ~Recordset() = default;

  // True when there is no current row.
  virtual bool Eof() const = 0;

  // Number of fields and their names, in table order.
  virtual int FieldCount() const = 0;
  virtual QString FieldName(int position) const = 0;

  // The declared size (maximum characters) of the text field at `position`;
  // throws fieldNotFound when the position is not in the table.
  virtual int Size(int position) const = 0;

  // Reads a field of the current row, or of the pending row after AddNew/Edit.
  // A field never set reads as Null. Throws fieldNotFound for an unknown name or
  // position, noCurrentRow at Eof without a pending row.
  virtual Value GetValue(const QString& field) const = 0;
  virtual Value GetValue(int position) const = 0;

  // Writes a field of the pending row (after AddNew or Edit). Converts as Jet does:
  //  - text into a number field only when it holds a whole number, else typeConversion;
  //    into a Yes/No field only "True"/"False"/"-1"/"0"/"1", else typeConversion;
  //  - a number or Yes/No into a text field as its text (Value::toText);
  //  - text longer than the field's Size: fieldTooSmall, naming the field;
  //  - "" into a text field that refuses it: zeroLength;
  //  - Null into a Required field: required.
  // Without AddNew/Edit first: updateWithoutEdit.
  virtual void SetValue(const QString& field, const Value& value) = 0;
  virtual void SetValue(int position, const Value& value) = 0;

  // AddNew begins a pending new row in which every field not set receives the
  // field's DefaultValue on Update. Edit makes the current row changeable.
  // Update stores the pending row; after AddNew the current row does not move.
  virtual void AddNew() = 0;
  virtual void Edit() = 0;
  virtual void Update() = 0;

  // Delete removes the current row at once; there is no current row until a Move.
  virtual void Delete() = 0;

  // MoveNext goes to the next remaining row (Eof after the last); MoveLast to the
  // last remaining row, Eof when none remains.
  virtual void MoveNext() = 0;
  virtual void MoveLast() = 0;

  // Ends the set; a pending row that was not stored is discarded. Destroying the
  // recordset has the same effect. Idempotent.
  virtual void Close() = 0;
};

// One open database. Recordsets it hands out must not outlive it.
class Database {
 public:
  virtual ~Database() = default;

  // The name the database was opened with, for messages.
  virtual QString Name() const = 0;

  // A recordset on every row of a table (tableNotFound when missing). Must not read
  // the whole table: opening it and adding a row cost the same on any table size.
  virtual std::unique_ptr<Recordset> OpenRecordset(const QString& table) = 0;

  // A recordset on the rows a query selects, in storage order.
  virtual std::unique_ptr<Recordset> OpenRecordset(const Query& query) = 0;

  // Deletes every row the query selects; returns how many.
  virtual long DeleteRows(const Query& query) = 0;

  // How many rows the query selects, counted by the engine: no row is read into
  // memory. tableNotFound, fieldNotFound when they are missing.
  virtual long Count(const Query& query) = 0;

  // The largest value of the number field `field` among the rows of `table`, as the
  // field's kind; Null when the table has no rows or the field holds only Nulls.
  // tableNotFound, fieldNotFound when they are missing. Reads no row into memory
  // but the answer.
  virtual Value Maximum(const QString& table, const QString& field) = 0;

  // The table definitions: names of the tables, and a table's fields in table order.
  virtual QStringList TableNames() = 0;
  virtual std::vector<FieldDef> Fields(const QString& table) = 0;

  // Changes a table's stored layout at once: Append adds `field` as the last field
  // (duplicateField when the name is taken); DeleteField removes it (fieldNotFound
  // when absent). Rows already stored keep their values in the other fields.
  virtual void AppendField(const QString& table, const FieldDef& field) = 0;
  virtual void DeleteField(const QString& table, const QString& field) = 0;

  // Writes a consistent copy of the whole database, as last committed, into the
  // new file `path` (a full path; the file must not exist yet), fit to be opened
  // by the same engine as it is. Called while this database holds the write lock,
  // the copy is the state no other program can change meanwhile. Throws diskFull
  // or engineFailure, naming the copy, when it cannot be made; a copy half written
  // is removed.
  virtual void CopyTo(const QString& path) = 0;

  // Creates an empty table (tableExists when the name is taken). Used to build
  // databases in the logging program's layout for samples and tests.
  virtual void CreateTable(const QString& table, const std::vector<FieldDef>& fields) = 0;

  // The values of `field` in `table` that no row of `other` holds in `otherField`
  // (Null among them), each with how many rows of `table` hold it, in ascending
  // order of value, Null first: the first `limit` of them, and the count and the
  // highest of all. One statement; no table is read into memory, and what is kept
  // is bounded by `limit` however many values there are.
  virtual UnmatchedValues Unmatched(const QString& table, const QString& field,
                                    const QString& other, const QString& otherField,
                                    std::size_t limit) = 0;

  // Deletes the rows that Unmatched counts; returns how many. One statement.
  virtual long DeleteUnmatched(const QString& table, const QString& field, const QString& other,
                               const QString& otherField) = 0;

  // The values of `field` that more than one row of `table` holds, each with how
  // many, in ascending order of value.
  virtual std::vector<ValueCount> Repeated(const QString& table, const QString& field) = 0;

  // What the engine's own check of the file finds damaged, one entry per defect,
  // in the engine's words on one line each; empty when nothing, or when the engine
  // has no such check.
  virtual QStringList QuickCheck() = 0;

  // Whether AppendField and DeleteField may run inside a transaction and be undone
  // by its Rollback. False where the engine locks a changed table until the
  // transaction ends (Jet): layout changes are then made each on its own.
  virtual bool LayoutInTransaction() const = 0;

  // Transactions, not nested. Rollback undoes every change since BeginTrans,
  // layout changes included where the engine can; an engine that cannot undo a
  // kind of change refuses it inside a transaction rather than keep it.
  virtual void BeginTrans() = 0;
  virtual void CommitTrans() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Begins a transaction that keeps every other connection out, readers too, for
  // as long as it lasts (SQLite's BEGIN EXCLUSIVE): what a caller about to put
  // another file in place of this one needs. Throws locked when another
  // connection reads or writes the database and does not let go within the
  // engine's wait. An engine whose connections cannot keep readers out (Access
  // through ODBC) begins an ordinary transaction: the caller relies on other
  // means (Jet's lock file) to know it is alone.
  virtual void BeginExclusiveTrans() = 0;

  // A number that changes when another connection commits a change to this
  // database (SQLite's data_version): two readings through this database that
  // differ mean another program wrote in between. Always 0 where the engine
  // cannot tell.
  virtual qint64 DataVersion() = 0;

  // Reading as one: from BeginReading to EndReading, everything read through this
  // database is one state of it, whatever other connections commit meanwhile
  // (SQLite: a deferred transaction, whose shared lock other writers wait for
  // before they commit, or whose snapshot they write past in WAL mode). Nothing is
  // to be written meanwhile, nor a transaction begun. Inside a transaction reads
  // are one state already, and BeginReading does nothing; so does an engine that
  // cannot read as one (Access through ODBC).
  virtual void BeginReading() = 0;
  virtual void EndReading() = 0;

  // Ends the database; an open transaction is rolled back. Idempotent.
  virtual void Close() = 0;
};

// The engine: opens databases by file name. A name without folder is found in the
// engine's working folder; a name without extension gets the engine's default one.
class Engine {
 public:
  virtual ~Engine() = default;

  // Opens an existing database, shared and writable. fileNotFound when it does not
  // exist (never creates one), locked when another program holds it,
  // notADatabase when it is a file of another kind.
  virtual std::unique_ptr<Database> OpenDatabase(const QString& fileName) = 0;

  // Creates a new, empty database; tableExists-like failure (engineFailure) when a
  // file of that name exists already.
  virtual std::unique_ptr<Database> CreateDatabase(const QString& fileName) = 0;
};

// Whom a transaction keeps out: other writers (BeginTrans), or every other
// connection, readers too (BeginExclusiveTrans).
enum class Exclusion { Writers, Everyone };

// Keeps a transaction open until commit(); rolls it back when destroyed without
// commit, as when an exception passes. Never throws from its destructor.
//
// Movable: the transaction goes with the guard, and the guard moved from holds
// none (its destructor does nothing). Assigning over a guard that holds an open
// transaction rolls that one back first. commit() on a guard that holds none
// (committed already, or moved from) is a fault of the program: it throws
// std::logic_error and touches no database. A commit that fails leaves the
// transaction open, for the destructor to roll back.
class Transaction {
 public:
  explicit Transaction(Database& database, Exclusion exclusion = Exclusion::Writers);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&& other) noexcept;

  void commit();

 private:
  void rollBack() noexcept;

  Database* database_;  // null once committed or moved from
};

// Reads through a database as one state while it lives (Database::BeginReading).
// Never throws from its destructor.
class Reading {
 public:
  explicit Reading(Database& database);
  ~Reading();
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  Database& database_;
};

// Whether `table` has a field named exactly `name` (case and accents count):
// the presence test of the layout upgrades.
bool hasField(Database& database, const QString& table, const QString& name);

}  // namespace zelandra::engine

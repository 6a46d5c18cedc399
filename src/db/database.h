// The embedded database layer: databases opened by file name (or the program's in-memory
// database "MEMORY"), tables read and written by record number and field name, and
// parameterized select queries. SQLite underneath.
//
// Records count from 1 in the table's current order (stored order, or that of the index
// chosen by SetIndexName). A table is read whole when it is opened and kept current by
// its own writes; reading a field that does not exist gives an empty text. Opening fails
// softly: a file that is no database or a missing table leaves the object closed and says
// why in Error(). Writes (append, edit, post, delete, restructure, copy) that the engine
// refuses raise db::Error with the engine's text; nothing half-done is left in the table.
// Field names match without regard to letter case.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Database {
 public:
  // Unbound and closed: set a file name and Open.
  Database() = default;
  // A database file, opened at once and created when it does not exist.
  explicit Database(const std::string& fileName);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The in-memory database "MEMORY", alive for the program's life.
  static Database& Memory();

  // Closes, then binds the database to another file.
  void SetFileName(const std::string& fileName);
  const std::string& FileName() const { return fileName_; }
  // Opens the existing file; false (closed, Error()) when it is missing or no database.
  bool Open();
  // The same for a file that is only read (a master copy): any write to it fails.
  bool OpenReadOnly();
  // Ends any open transaction (rolled back) and closes; the tables opened on it close.
  void Close();
  bool Connected() const { return handle_ != nullptr; }
  bool Ok() const { return handle_ != nullptr; }
  // Grows at every open and close, so that tables notice a reopened database.
  uint64_t Session() const { return session_; }

  const std::string& Error() const { return error_; }
  // Runs one SQL statement without results; false (and Error()) when it fails. Text that
  // holds more than one statement is refused and nothing of it runs.
  bool Exec(const std::string& sql);
  // Runs one SQL statement without results or raises db::Error.
  void Run(const std::string& sql);
  // False also when the file cannot be read as a database (Error() then says why, e.g.
  // "file is not a database").
  bool HasTable(const std::string& name);
  // Every table's name, in the order the file lists them.
  std::vector<std::string> TableNames();
  sqlite3* Handle() const { return handle_; }

  // Copies whole tables between this database and the database file `file`, attached for
  // the copy: from here into the file (`intoFile`) or from the file into here. Each pair
  // names the source table and its target name; a target table of that name (letter case
  // aside) is replaced. Fields keep their declared types, and the named indexes are made
  // again. All the tables are copied or, when the engine refuses one, none: db::Error with
  // the engine's text. Far cheaper than table-by-table copies for many tables. A declared
  // type the program does not use goes in quoted; an index on an expression or with a
  // condition is refused (db::Error naming it) before anything is copied.
  void CopyTablesWithFile(const std::string& file, bool intoFile,
                          const std::vector<std::pair<std::string, std::string>>& tables);

  // One transaction at a time; writes inside it become durable together at Commit.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

 private:
  bool Attach(int flags);
  bool OpenWith(int flags);
  sqlite3* handle_ = nullptr;
  std::string fileName_;
  std::string error_;
  uint64_t session_ = 0;
  bool memory_ = false;
};

// What a table tells its watcher (a bound grid): a record changed, was appended or
// deleted, the current record moved, or anything may have changed (open, close, order,
// structure, emptied).
struct Change {
  enum Kind { Reset, Record, Appended, Deleted, Cursor };
  Kind kind = Reset;
  int record = 0;
};

enum class FieldType { Integer, Float, Text, Other };

// Rows read by a select: field names and every record as text, with a cursor.
class RecordSet {
 public:
  virtual ~RecordSet() = default;
  int RecordCount() const { return static_cast<int>(records_.size()); }
  const std::vector<std::string>& FieldNames() const { return fields_; }
  // Index of the field, -1 when there is none of that name (case-insensitive).
  int FieldIndex(const std::string& name) const;
  // Record `record` (1-based); empty text for a bad record or field, and for null.
  const std::string& FieldText(int record, int field) const;
  const std::string& FieldText(int record, const std::string& name) const;

  // The cursor: 1..RecordCount, 0 when there are no records.
  int RecNo() const { return recNo_; }
  void SetRecNo(int record);
  void First() { SetRecNo(1); }
  void Next();
  bool Eof() const { return eof_; }
  // Fields of the current record.
  const std::string& AsText(const std::string& name) const { return FieldText(recNo_, name); }
  // Lenient reads: the leading number, 0 for null or text without one.
  int64_t AsInteger(const std::string& name) const;
  double AsFloat(const std::string& name) const;

 protected:
  // Reads every row of a prepared statement; false with error_ set when it fails.
  // With withRowid the first column is the rowid, kept apart from the fields.
  bool ReadRows(sqlite3* handle, sqlite3_stmt* stmt, bool withRowid);
  void ClearRows();
  virtual void Notify(Change::Kind, int) {}

  std::vector<std::string> fields_;
  std::vector<std::vector<std::string>> records_;
  std::vector<int64_t> rowids_;  // filled where the select returns them
  int recNo_ = 0;
  bool eof_ = true;
  std::string error_;
};

class Table : public RecordSet {
 public:
  Table(Database* database, std::string tableName) : database_(database), tableName_(std::move(tableName)) {}
  ~Table();
  // A copy holds the same rows and no watcher.
  Table(const Table& other);
  Table& operator=(const Table& other);

  void SetDatabase(Database* database);
  Database* DatabaseOf() const { return database_; }
  const std::string& TableName() const { return tableName_; }
  void SetTableName(std::string name);
  bool Exists() const;

  // Reads the field names and every record; false (closed, Error()) on failure.
  bool Open();
  void Close();
  // Open, and opened on the database's current session (a closed database closes it).
  bool Active() const;
  const std::string& Error() const { return error_; }
  // Reads the records again, keeping the record number where it can.
  bool Refresh();

  FieldType TypeOf(int field) const;

  // Orders the records by the named index of the table (empty name: stored order).
  // False, order unchanged, when the table has no index of that name.
  bool SetIndexName(const std::string& name);
  const std::string& IndexName() const { return indexName_; }

  // Editing: Append starts a new record, Edit the current one; the setters fill the
  // buffer, Post writes it (Error raised and buffer kept when refused), Cancel drops it.
  void Append();
  void Edit();
  // Text converted to the field's type: "" gives null; a text that is no number for an
  // integer or float field raises Error naming the field.
  void SetText(const std::string& name, const std::string& text);
  void SetInteger(const std::string& name, int64_t value);
  void SetFloat(const std::string& name, double value);
  void SetNull(const std::string& name);
  void Post();
  void Cancel();
  bool Editing() const { return state_ != State::Browse; }
  // Deletes the current record.
  void Delete();
  // Deletes every record.
  void EmptyTable();

  // Adds a text field of `size` characters, not required.
  void AddTextField(const std::string& name, int size);
  void RenameField(const std::string& from, const std::string& to);

  // Copies fields with their types, indexes and records into `target` as table `name`,
  // replacing one of that name, and returns it opened; the copy is closed with Error()
  // set when it fails. Types and indexes are taken as CopyTablesWithFile takes them.
  Table CopyTo(Database& target, const std::string& name) const;
  // Deletes the table from its database and closes it.
  bool Drop();

  using Watcher = std::function<void(const Change&)>;
  void Watch(Watcher w) { watcher_ = std::move(w); }

 private:
  enum class State { Browse, Insert, Edit };
  using Value = std::variant<std::monostate, int64_t, double, std::string>;
  void Notify(Change::Kind kind, int record) override;
  void RequireOpen(const char* what) const;
  int RequireField(const std::string& name) const;
  void Set(const std::string& name, Value value);
  void FinalizeStatements();
  bool ReadTypes();
  void ReadRecord(size_t at);

  Database* database_;
  std::string tableName_;
  std::string indexName_;
  std::string orderBy_;  // the chosen index's columns, for the select
  std::vector<FieldType> types_;
  bool active_ = false;
  uint64_t session_ = 0;
  State state_ = State::Browse;
  std::vector<Value> buffer_;
  std::vector<char> assigned_;
  sqlite3_stmt* insert_ = nullptr;
  Watcher watcher_;
};

// One select statement with bound values ("?1", "?2" ...), run against a database.
class Query : public RecordSet {
 public:
  explicit Query(Database* database = nullptr) : database_(database) {}
  void SetDatabase(Database* database);
  Database* DatabaseOf() const { return database_; }
  void SetSQL(std::string sql);
  const std::string& SQL() const { return sql_; }
  void Bind(int index, std::string text);
  void Bind(int index, int64_t value);
  void Bind(int index, double value);
  void Bind(int index, int value) { Bind(index, static_cast<int64_t>(value)); }
  void Bind(int index, const char* text) { Bind(index, std::string(text)); }
  // Runs the statement and reads its rows; raises Error when the engine refuses it.
  void Open();
  void Close();
  bool Active() const { return active_; }

 private:
  using Value = std::variant<std::monostate, int64_t, double, std::string>;
  Database* database_;
  std::string sql_;
  std::vector<Value> params_;
  bool active_ = false;
};

// A float as the engine writes it when it is read back as text ("%.15g", and ".0" on a
// whole number); the plain one formats through printf and is the test's oracle.
std::string RealText(double x);
std::string RealTextPlain(double x);

// A name quoted for SQL.
std::string QuoteName(const std::string& name);

// Whether a declared field type is one the program's own tables use: INTEGER, REAL, TEXT
// or VARCHAR(n), in any letter case.
bool IsProgramType(const std::string& declared);

// A table that a database file must hold: its name (letter case aside) and the fields it
// must have. A family names every table whose name begins with `name` (letter case
// aside); none of them need be there.
struct TableShape {
  std::string name;
  std::vector<std::string> fields;
  bool family = false;
};

// Why the open database is not one the program made, empty when it is. Read from the
// schema alone; nothing in the file runs and nothing is written. Refused: a file with no
// table; a view, a trigger or a virtual table; an index on an expression or with a
// condition; a field that is computed, has a default or has a declared type the program
// does not use (an undeclared type passes); a table of `shapes` or one of its fields
// missing.
std::string SchemaFault(Database& database, const std::vector<TableShape>& shapes);

}  // namespace db

// The embedded database layer: databases opened by file name (or the program's in-memory
// database "MEMORY"), and tables read by record number and field name. SQLite underneath.
//
// Records count from 1 in the table's stored order. A table is read whole when it is
// opened; reading a field that does not exist gives an empty text. Errors (a file that is
// no database, a missing table) leave the table closed and say why in Error().
#pragma once
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace db {

class Database {
 public:
  // A database file, created when it does not exist.
  explicit Database(const std::string& fileName);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The in-memory database "MEMORY", alive for the program's life.
  static Database& Memory();

  bool Ok() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }
  // Runs SQL without results; false (and Error()) when it fails.
  bool Exec(const std::string& sql);
  // False also when the file cannot be read as a database (Error() then says why, e.g.
  // "file is not a database").
  bool HasTable(const std::string& name);
  sqlite3* Handle() const { return handle_; }

 private:
  Database() = default;
  sqlite3* handle_ = nullptr;
  std::string error_;
};

class Table {
 public:
  Table(Database* database, std::string tableName) : database_(database), tableName_(std::move(tableName)) {}

  void SetDatabase(Database* database);
  Database* DatabaseOf() const { return database_; }
  const std::string& TableName() const { return tableName_; }
  void SetTableName(std::string name);

  // Reads the field names and every record; false (closed, Error()) on failure.
  bool Open();
  void Close();
  bool Active() const { return active_; }
  const std::string& Error() const { return error_; }

  int RecordCount() const { return static_cast<int>(records_.size()); }
  const std::vector<std::string>& FieldNames() const { return fields_; }
  // Index of the field, -1 when the table has none of that name (case-insensitive).
  int FieldIndex(const std::string& name) const;
  // Record `record` (1-based); empty text for a bad record or field.
  const std::string& FieldText(int record, int field) const;
  const std::string& FieldText(int record, const std::string& name) const;

  // Copies structure and records into `target` as table `name` (replacing one of that
  // name) and returns it opened; the copy is closed with Error() set when it fails.
  Table CopyTo(Database& target, const std::string& name) const;
  // Deletes the table from its database and closes it.
  bool Drop();

 private:
  Database* database_;
  std::string tableName_;
  bool active_ = false;
  std::string error_;
  std::vector<std::string> fields_;
  std::vector<std::vector<std::string>> records_;
};

// A name quoted for SQL.
std::string QuoteName(const std::string& name);

}  // namespace db

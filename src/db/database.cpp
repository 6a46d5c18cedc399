#include "db/database.h"

#include <sqlite3.h>

#include <cctype>

namespace db {

namespace {

const std::string kEmpty;

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Finalizes the statement when it goes out of scope.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

std::string QuoteName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

Database::Database(const std::string& fileName) {
  if (sqlite3_open(fileName.c_str(), &handle_) != SQLITE_OK) {
    error_ = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
    sqlite3_close(handle_);
    handle_ = nullptr;
  }
}

Database::~Database() { sqlite3_close(handle_); }

Database& Database::Memory() {
  static Database memory;
  if (!memory.handle_ && memory.error_.empty() && sqlite3_open(":memory:", &memory.handle_) != SQLITE_OK) {
    memory.error_ = "the in-memory database could not be opened";
    sqlite3_close(memory.handle_);
    memory.handle_ = nullptr;
  }
  return memory;
}

bool Database::Exec(const std::string& sql) {
  if (!handle_) return false;
  char* message = nullptr;
  if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error_ = message ? message : "unknown error";
  sqlite3_free(message);
  return false;
}

bool Database::HasTable(const std::string& name) {
  if (!handle_) return false;
  error_.clear();
  Statement s;
  // A file that is no database opens fine and fails at its first read: that is said here.
  if (sqlite3_prepare_v2(handle_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", -1,
                         &s.stmt, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(handle_);
    return false;
  }
  sqlite3_bind_text(s.stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const int step = sqlite3_step(s.stmt);
  if (step != SQLITE_ROW && step != SQLITE_DONE) error_ = sqlite3_errmsg(handle_);
  return step == SQLITE_ROW;
}

void Table::SetDatabase(Database* database) {
  Close();
  database_ = database;
}

void Table::SetTableName(std::string name) {
  Close();
  tableName_ = std::move(name);
}

bool Table::Open() {
  Close();
  if (!database_ || !database_->Ok()) {
    error_ = "no database";
    return false;
  }
  if (!database_->HasTable(tableName_)) {
    error_ = database_->Error().empty() ? "no table " + tableName_ : database_->Error();
    return false;
  }
  Statement s;
  const std::string sql = "SELECT * FROM " + QuoteName(tableName_) + " ORDER BY rowid";
  if (sqlite3_prepare_v2(database_->Handle(), sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(database_->Handle());
    return false;
  }
  const int columns = sqlite3_column_count(s.stmt);
  for (int c = 0; c < columns; ++c) fields_.emplace_back(sqlite3_column_name(s.stmt, c));
  int step;
  while ((step = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    std::vector<std::string>& record = records_.emplace_back();
    record.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const unsigned char* text = sqlite3_column_text(s.stmt, c);
      record.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  if (step != SQLITE_DONE) {
    error_ = sqlite3_errmsg(database_->Handle());
    Close();
    return false;
  }
  active_ = true;
  error_.clear();
  return true;
}

void Table::Close() {
  active_ = false;
  fields_.clear();
  records_.clear();
}

int Table::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameName(fields_[i], name)) return static_cast<int>(i);
  return -1;
}

const std::string& Table::FieldText(int record, int field) const {
  if (record < 1 || record > RecordCount() || field < 0 || static_cast<size_t>(field) >= fields_.size()) return kEmpty;
  return records_[static_cast<size_t>(record - 1)][static_cast<size_t>(field)];
}

const std::string& Table::FieldText(int record, const std::string& name) const {
  return FieldText(record, FieldIndex(name));
}

Table Table::CopyTo(Database& target, const std::string& name) const {
  Table copy(&target, name);
  std::string columns;
  for (const std::string& f : fields_) columns += (columns.empty() ? "" : ", ") + QuoteName(f);
  const std::string quoted = QuoteName(name);
  if (!active_ || fields_.empty() || !target.Exec("DROP TABLE IF EXISTS " + quoted) ||
      !target.Exec("CREATE TABLE " + quoted + " (" + columns + ")")) {
    copy.error_ = active_ ? target.Error() : "the table to copy is not open";
    return copy;
  }
  std::string marks;
  for (size_t i = 1; i <= fields_.size(); ++i) marks += (i > 1 ? ", ?" : "?") + std::to_string(i);
  Statement s;
  const std::string sql = "INSERT INTO " + quoted + " VALUES (" + marks + ")";
  bool ok = target.Exec("BEGIN") &&
            sqlite3_prepare_v2(target.Handle(), sql.c_str(), -1, &s.stmt, nullptr) == SQLITE_OK;
  for (size_t r = 0; ok && r < records_.size(); ++r) {
    for (size_t c = 0; c < fields_.size(); ++c)
      sqlite3_bind_text(s.stmt, static_cast<int>(c + 1), records_[r][c].c_str(), -1, SQLITE_STATIC);
    ok = sqlite3_step(s.stmt) == SQLITE_DONE && sqlite3_reset(s.stmt) == SQLITE_OK;
  }
  ok = target.Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
  if (ok) copy.Open();
  else copy.error_ = sqlite3_errmsg(target.Handle());
  return copy;
}

bool Table::Drop() {
  Close();
  return database_ && database_->Exec("DROP TABLE IF EXISTS " + QuoteName(tableName_));
}

}  // namespace db

/*
 * Wraps the SQLite C interface in three layers: free helpers that read and rebuild schemas, a
 * Database that owns one connection, and RecordSet, Table and Query, which cache rows as text.
 * Database opens a file with trigger, view and extension loading turned off, and it bumps session_
 * on each open and close. A Table keeps that number at Open, so Active() turns false once its
 * database is reopened or closed. A Table loads all rows with their rowids, keeps a 1-based
 * cursor, and collects values after Append or Edit until Post writes them and updates the cache.
 * SchemaFault checks a file against the TableShapes the program expects. CopyTablesWithFile and
 * CopyTo rebuild tables from their declared fields and plain indexes.
 */
#include "db/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace db {

namespace {

// FieldText returns a reference, so an out-of-range read needs a static empty string that outlives
// the call.
const std::string kEmpty;

// Letter case aside in ASCII only, as the engine matches names.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Length first, then byte by byte, where bytes match when equal or equal after LowerAscii; "Name"
// and "NAME" match, while non-ASCII bytes must be identical.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Goes through unsigned char because std::toupper needs a value that unsigned char can hold or
// EOF; bytes above 127 would otherwise be negative.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Finalizes the statement when it goes out of scope.
struct Statement {
  // Null until a prepare succeeds; sqlite3_finalize on null does nothing, so a failed prepare is
  // still cleaned up.
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// The affinity rules of the engine, read from a declared type.
FieldType TypeFromDeclaration(const std::string& declared) {
  // Order matters: "FLOATING POINT" holds "INT" and so reads as Integer, and "VARCHAR(20)" holds
  // "CHAR" and so reads as Text; "BLOB", "NUMERIC" or "" fall through to Other.
  const std::string t = Upper(declared);
  if (t.find("INT") != std::string::npos) return FieldType::Integer;
  if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos || t.find("TEXT") != std::string::npos)
    return FieldType::Text;
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos || t.find("DOUB") != std::string::npos)
    return FieldType::Float;
  return FieldType::Other;
}

// Strips only spaces and tabs; an all-blank text gives "" and not the blanks.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// from_chars accepts no '+', so one is dropped first; the whole trimmed text must be used, so "
// +12 " gives 12, while "12a", "" and values outside int64_t give false.
bool ParseInteger(const std::string& text, int64_t& out) {
  std::string t = Trimmed(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

// Same checks as ParseInteger; from_chars ignores the locale, so "2.5" and "1e3" parse and "1,5"
// fails.
bool ParseFloat(const std::string& text, double& out) {
  std::string t = Trimmed(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty();
}

struct Column {
  std::string name, type;
};

// An empty view gives false, so "VARCHAR()" never passes as a size.
bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A declared type as it goes into a CREATE TABLE: one the program's own tables use stays as
// it is, anything else read from a file goes in as a quoted literal, which the engine keeps
// as the declared type and never reads as SQL.
std::string TypeInDefinition(const std::string& declared) {
  // "varchar(10)" stays as it is, and "DECIMAL(10,2)" becomes 'DECIMAL(10,2)' with inner quotes
  // doubled; an empty type stays empty, so the field gets no type at all.
  if (declared.empty() || IsProgramType(declared)) return declared;
  std::string quoted = "'";
  for (char c : declared) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// Fields in the order given, each as a quoted name plus a type when there is one; {a INTEGER, b
// ""} gives "a" INTEGER, "b" with names in double quotes.
std::string Definition(const std::vector<Column>& columns) {
  std::string definition;
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string type = TypeInDefinition(columns[i].type);
    definition += (i ? ", " : "") + QuoteName(columns[i].name) + (type.empty() ? "" : " " + type);
  }
  return definition;
}

// "schema." for a pragma or name of an attached database; "" for the main one.
std::string InSchema(const std::string& schema) { return schema.empty() ? std::string() : schema + "."; }

// table_info column 1 is the name and column 2 the declared type. A failed prepare and a missing
// table both give an empty list, which callers read as "no such table". schema goes in unquoted.
std::vector<Column> ColumnsOf(sqlite3* handle, const std::string& table, const std::string& schema = {}) {
  std::vector<Column> columns;
  Statement s;
  if (sqlite3_prepare_v2(handle, ("PRAGMA " + InSchema(schema) + "table_info(" + QuoteName(table) + ")").c_str(), -1,
                         &s.stmt, nullptr) !=
      SQLITE_OK)
    return columns;
  // Stops at the first result that is not a row, keeping the fields read so far.
  while (sqlite3_step(s.stmt) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(s.stmt, 1);
    const unsigned char* type = sqlite3_column_text(s.stmt, 2);
    // A null name or type is stored as "".
    columns.push_back({name ? reinterpret_cast<const char*>(name) : "", type ? reinterpret_cast<const char*>(type) : ""});
  }
  return columns;
}

struct IndexDef {
  std::string name;
  bool unique = false;
  bool partial = false;     // made with a WHERE condition
  bool expression = false;  // a key that is no plain field
  // Field names in key order, as index_info returns them.
  std::vector<std::string> columns;
};

// The indexes made for the table by name (not those the engine makes for constraints).
std::vector<IndexDef> IndexesOf(sqlite3* handle, const std::string& table, const std::string& schema = {}) {
  // index_list gives the name in column 1, unique in 2, origin in 3 and partial in 4.
  std::vector<IndexDef> indexes;
  {
    Statement s;
    if (sqlite3_prepare_v2(handle, ("PRAGMA " + InSchema(schema) + "index_list(" + QuoteName(table) + ")").c_str(), -1,
                           &s.stmt, nullptr) != SQLITE_OK)
      return indexes;
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
      const unsigned char* origin = sqlite3_column_text(s.stmt, 3);
      // Origin "c" marks an index made with CREATE INDEX; indexes the engine makes for UNIQUE or
      // PRIMARY KEY come back with the table and are skipped. A null origin is kept.
      if (origin && std::string(reinterpret_cast<const char*>(origin)) != "c") continue;
      IndexDef d;
      d.name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
      d.unique = sqlite3_column_int(s.stmt, 2) != 0;
      d.partial = sqlite3_column_int(s.stmt, 4) != 0;
      indexes.push_back(std::move(d));
    }
  }
  // A second pass reads each index's key fields. A key part with a null name is no plain field, so
  // the index is marked as an expression.
  for (IndexDef& d : indexes) {
    Statement s;
    if (sqlite3_prepare_v2(handle, ("PRAGMA " + InSchema(schema) + "index_info(" + QuoteName(d.name) + ")").c_str(), -1,
                           &s.stmt, nullptr) != SQLITE_OK)
      continue;
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
      const unsigned char* column = sqlite3_column_text(s.stmt, 2);
      if (column) d.columns.emplace_back(reinterpret_cast<const char*>(column));
      else d.expression = true;
    }
  }
  return indexes;
}

// Why an index cannot be made again from its fields, empty when it can: the program makes
// only plain indexes on fields, and copies no other.
std::string IndexFault(const IndexDef& d, const std::string& table) {
  // An expression is reported before a condition, so an index with both gives the expression
  // reason.
  if (d.expression || d.columns.empty()) return "index " + d.name + " of table " + table + " is on an expression";
  if (d.partial) return "index " + d.name + " of table " + table + " has a condition";
  return {};
}

// Statement for an index made again on `target`, or db::Error when it is none the program makes.
std::string IndexStatement(const IndexDef& d, const std::string& schema, const std::string& indexName,
                           const std::string& table, const std::string& target) {
  // schema prefixes only the index name, since CREATE INDEX puts the index beside its table in
  // that schema. Unique on (a, b) with schema "copy_file." and name "ix" gives CREATE UNIQUE INDEX
  // copy_file."ix" ON "t2" ("a", "b").
  if (const std::string fault = IndexFault(d, table); !fault.empty()) throw db::Error(fault);
  std::string cols;
  for (const std::string& c : d.columns) cols += (cols.empty() ? "" : ", ") + QuoteName(c);
  return std::string("CREATE ") + (d.unique ? "UNIQUE " : "") + "INDEX " + schema + QuoteName(indexName) + " ON " +
         QuoteName(target) + " (" + cols + ")";
}

// Index names are compared without case, as the engine treats them; a failed prepare reads as "no
// such index".
bool HasIndex(sqlite3* handle, const std::string& name, const std::string& schema = {}) {
  Statement s;
  const std::string sql = "SELECT 1 FROM " + InSchema(schema) + "sqlite_master WHERE type='index' AND name=?1 COLLATE NOCASE";
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK)
    return false;
  // SQLITE_TRANSIENT makes the engine copy the text before the call returns.
  sqlite3_bind_text(s.stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(s.stmt) == SQLITE_ROW;
}

// What may follow the one statement of a text: blanks, semicolons and comments only.
bool TrimmedStatementEnd(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (c == ';' || std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (rest.substr(i, 2) == "--") {
      const size_t end = rest.find('\n', i);
      i = end == std::string_view::npos ? rest.size() : end + 1;
    } else if (rest.substr(i, 2) == "/*") {
      const size_t end = rest.find("*/", i + 2);
      i = end == std::string_view::npos ? rest.size() : end + 2;
    } else {
      return false;
    }
  }
  return true;
}

// With a null handle sqlite3_errmsg has no connection to ask, so a fixed text stands in.
std::string EngineError(sqlite3* handle) { return handle ? sqlite3_errmsg(handle) : "no database"; }

// "%.15g" made whole: ".0" on a number without a point.
std::string WithPoint(std::string s) {
  if (s.find_first_of(".en") != std::string::npos) {
    const size_t e = s.find('e');
    if (e != std::string::npos && s.find('.') == std::string::npos) s.insert(e, ".0");
    return s;
  }
  return s + ".0";
}

}  // namespace

// Fifteen significant digits, so 0.1 gives "0.1" and 100 gives "100", which WithPoint turns into
// "100.0".
std::string RealText(double x) {
  // to_chars with a precision writes what printf's "%.15g" writes, without its cost.
  char text[40];
  // 40 chars is more than the longest 15-digit general form, such as "-1.23456789012345e-308". A
  // failure still falls back to snprintf.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15);
  if (ec != std::errc()) return RealTextPlain(x);
  return WithPoint(std::string(text, end));
}

// Same text as RealText, written by snprintf, which RealText falls back to.
std::string RealTextPlain(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", x);
  return WithPoint(text);
}

// Each embedded double quote is doubled, so a"b becomes "a""b" with outer quotes, and the engine
// reads that back as the name a"b.
std::string QuoteName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Only INTEGER, REAL, TEXT or VARCHAR(n) in any letter case. Size > 9 asks for at least one digit.
// "varchar(255)" passes; "VARCHAR( 10)" and "INT" do not.
bool IsProgramType(const std::string& declared) {
  const std::string t = Upper(declared);
  if (t == "INTEGER" || t == "REAL" || t == "TEXT") return true;
  return t.size() > 9 && t.rfind("VARCHAR(", 0) == 0 && t.back() == ')' &&
         IsDigits(std::string_view(t).substr(8, t.size() - 9));
}

// Returns the first reason the open database does not fit, or "" when it fits. Each entry of the
// schema table is checked, then each table's fields, row numbers and indexes, and last each
// shape's tables and fields. The checks stop at the first fault.
std::string SchemaFault(Database& database, const std::vector<TableShape>& shapes) {
  sqlite3* h = database.Handle();
  if (!h) return "it is not open";
  // A text from the file, as a reason shows it.
  auto shown = [](const std::string& text) { return text.size() > 60 ? text.substr(0, 60) + "..." : text; };
  std::vector<std::string> tables;
  {
    Statement s;
    // Entries come in the schema table's row order, so the first fault found is the earliest
    // entry.
    if (sqlite3_prepare_v2(h, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid", -1, &s.stmt, nullptr) !=
        SQLITE_OK)
      return "its schema cannot be read: " + EngineError(h);
    int step;
    while ((step = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(s.stmt, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
      };
      const std::string type = text(0), name = text(1), sql = Upper(text(2));
      // A single view or trigger refuses the whole file, before any table is looked at.
      if (type == "view") return "it holds a view " + shown(name);
      if (type == "trigger") return "it holds a trigger " + shown(name);
      // Skips index entries and the engine's own tables whose names start with "sqlite_", such as
      // sqlite_sequence.
      if (type != "table" || Upper(name).rfind("SQLITE_", 0) == 0) continue;
      // sql was upper-cased, so "create virtual table" matches as well.
      if (sql.rfind("CREATE VIRTUAL", 0) == 0) return "table " + shown(name) + " is a virtual table";
      tables.push_back(name);
    }
    // A step that ends in anything but DONE is a read error, not the end of the schema.
    if (step != SQLITE_DONE) return "its schema cannot be read: " + EngineError(h);
  }
  if (tables.empty()) return "it holds no tables";
  for (const std::string& table : tables) {
    Statement s;
    // table_xinfo also lists hidden and generated fields, which table_info leaves out.
    if (sqlite3_prepare_v2(h, ("PRAGMA table_xinfo(" + QuoteName(table) + ")").c_str(), -1, &s.stmt, nullptr) !=
        SQLITE_OK)
      return "table " + shown(table) + " cannot be read: " + EngineError(h);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(s.stmt, 1);
      const unsigned char* type = sqlite3_column_text(s.stmt, 2);
      const std::string field = "field " + shown(name ? reinterpret_cast<const char*>(name) : "") + " of table " + shown(table);
      const std::string declared = type ? reinterpret_cast<const char*>(type) : "";
      // Column 6 is nonzero for hidden and generated fields; column 4 is the default value's text,
      // null when there is none.
      if (sqlite3_column_int(s.stmt, 6) != 0) return field + " is computed";
      if (sqlite3_column_type(s.stmt, 4) != SQLITE_NULL) return field + " has a default value";
      // A field with no declared type passes.
      if (!declared.empty() && !IsProgramType(declared))
        return field + " has the type \"" + shown(declared) + "\", which the program does not use";
    }
    Statement rowid;
    // Preparing a rowid read fails on a WITHOUT ROWID table; LIMIT 0 means nothing is read.
    if (sqlite3_prepare_v2(h, ("SELECT rowid FROM " + QuoteName(table) + " LIMIT 0").c_str(), -1, &rowid.stmt,
                           nullptr) != SQLITE_OK)
      return "table " + shown(table) + " has no row numbers";
    for (const IndexDef& d : IndexesOf(h, table))
      if (const std::string fault = IndexFault(d, table); !fault.empty()) return fault;
  }
  // A family shape matches every table whose name starts with its name, ignoring case, and may
  // match none. Any other shape must match exactly one name. Every matched table must hold each
  // wanted field.
  for (const TableShape& shape : shapes) {
    bool found = false;
    for (const std::string& table : tables) {
      // The size check comes first so that substr never takes a prefix longer than the table name.
      const bool member = shape.family ? table.size() >= shape.name.size() &&
                                             SameName(table.substr(0, shape.name.size()), shape.name)
                                       : SameName(table, shape.name);
      if (!member) continue;
      found = true;
      const std::vector<Column> columns = ColumnsOf(h, table);
      for (const std::string& wanted : shape.fields)
        if (std::none_of(columns.begin(), columns.end(), [&](const Column& c) { return SameName(c.name, wanted); }))
          return "table " + shown(table) + " has no field " + wanted;
    }
    if (!found && !shape.family) return "it has no table " + shape.name;
  }
  return {};
}

// ---- Database ----

Database::Database(const std::string& fileName) : fileName_(fileName) {
  // Read-write and created when missing; on failure handle_ stays null and error_ holds the
  // engine's reason.
  Attach(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// sqlite3_close_v2 on null does nothing, so a database that never opened is also fine here.
Database::~Database() { sqlite3_close_v2(handle_); }

// One shared in-memory database, made on the first call. A failed open leaves error_ set, which
// stops later calls from trying again. Close() skips it through memory_, so it lives until the
// program ends.
Database& Database::Memory() {
  static Database memory;
  if (!memory.handle_ && memory.error_.empty()) {
    memory.memory_ = true;
    memory.fileName_ = ":memory:";
    // The name makes it in-memory; the flag would make every database attached to it so too.
    if (!memory.Attach(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
      memory.error_ = "the in-memory database could not be opened";
  }
  return memory;
}

// session_ moves on before the open, whether it works or not.
bool Database::Attach(int flags) {
  ++session_;
  // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is read for its
  // message and then closed.
  if (sqlite3_open_v2(fileName_.c_str(), &handle_, flags, nullptr) != SQLITE_OK) {
    error_ = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    return false;
  }
  // A file's schema is not trusted: it may call no function with side effects, triggers
  // and views (the program makes neither) do nothing, and the schema cannot be rewritten.
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // Clears a reason left by an earlier failed open.
  error_.clear();
  return true;
}

// Closes first so that handle_ never belongs to another file than fileName_; it does not reopen.
void Database::SetFileName(const std::string& fileName) {
  Close();
  fileName_ = fileName;
}

// Without SQLITE_OPEN_CREATE a missing file fails instead of being made.
bool Database::Open() { return OpenWith(SQLITE_OPEN_READWRITE); }

bool Database::OpenReadOnly() { return OpenWith(SQLITE_OPEN_READONLY); }

// Closes, opens with flags, then makes one read, so a file that opens but is no database fails
// here and not at a caller's first query.
bool Database::OpenWith(int flags) {
  Close();
  if (fileName_.empty()) {
    error_ = "no database file is set";
    return false;
  }
  if (!Attach(flags)) {
    error_ = "cannot open " + fileName_ + ": " + error_;
    return false;
  }
  // The engine reads the file lazily: a file that is no database shows at the first read.
  Statement s;
  // Counting the schema table's rows is the smallest read that makes the engine parse the file
  // header.
  if (sqlite3_prepare_v2(handle_, "SELECT count(*) FROM sqlite_master", -1, &s.stmt, nullptr) != SQLITE_OK ||
      sqlite3_step(s.stmt) != SQLITE_ROW) {
    error_ = fileName_ + " is no database: " + sqlite3_errmsg(handle_);
    // Finalized and nulled by hand before the close, so the Statement destructor does not finalize
    // it again after the handle is gone.
    sqlite3_finalize(s.stmt);
    s.stmt = nullptr;
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    // Moves the session on again so nothing that saw the brief open counts as current.
    ++session_;
    return false;
  }
  return true;
}

// The in-memory database is never closed here. An open transaction is rolled back before closing,
// and session_ moves on, so a Table whose stored session no longer equals Session() reads as
// inactive.
void Database::Close() {
  if (!handle_ || memory_) return;
  if (InTransaction()) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(handle_);
  handle_ = nullptr;
  ++session_;
}

// Returns false with error_ set instead of throwing; Run is the throwing form.
bool Database::Exec(const std::string& sql) {
  if (!handle_) {
    error_ = "the database is not open";
    return false;
  }
  // One statement, prepared on its own: text that holds a second one is refused before
  // anything runs, so no SQL can ride along in a name or a type.
  Statement s;
  const char* tail = nullptr;
  // Passing the length makes tail point inside sql, so the rest's length can be taken from sql's
  // end.
  if (sqlite3_prepare_v2(handle_, sql.c_str(), static_cast<int>(sql.size()), &s.stmt, &tail) != SQLITE_OK) {
    error_ = sqlite3_errmsg(handle_);
    return false;
  }
  // Text that holds only blanks or comments prepares to a null statement.
  if (!s.stmt) {
    error_ = "no statement to run";
    return false;
  }
  // "DELETE FROM t; DROP TABLE u" leaves "DROP TABLE u" as the rest and is refused, while "BEGIN;
  // -- x" is run.
  if (tail && !TrimmedStatementEnd(std::string_view(tail, static_cast<size_t>(sql.data() + sql.size() - tail)))) {
    error_ = "more than one statement in: " + sql.substr(0, 200);
    return false;
  }
  int step;
  // Rows are stepped over and discarded, so a SELECT also runs to its end.
  while ((step = sqlite3_step(s.stmt)) == SQLITE_ROW) {
  }
  if (step == SQLITE_DONE) return true;
  error_ = sqlite3_errmsg(handle_);
  return false;
}

// Same as Exec but throws db::Error carrying error_.
void Database::Run(const std::string& sql) {
  if (!Exec(sql)) throw db::Error(error_);
}

// Attaches file and copies each (source, target) pair, into the file or out of it, with its plain
// indexes. The whole list is copied or none of it, inside one savepoint. Each target is dropped
// and made again.
void Database::CopyTablesWithFile(const std::string& file, bool intoFile,
                                  const std::vector<std::pair<std::string, std::string>>& tables) {
  if (!handle_) throw db::Error("no database to copy with");
  const std::string attached = "copy_file";
  std::string literal = "'";
  // The path goes in as a SQL string literal with inner quotes doubled, so it's becomes 'it''s'.
  for (char c : file) literal += c == '\'' ? std::string("''") : std::string(1, c);
  Run("ATTACH DATABASE " + literal + "' AS " + attached);
  struct Detach {
    Database& database;
    std::string name;
    // Exec and not Run, so a failed DETACH cannot throw from a destructor, possibly while an
    // exception is already in flight.
    ~Detach() { database.Exec("DETACH DATABASE " + name); }
  } detach{*this, attached};
  // from and to are schema names, main or the attached one, chosen by direction.
  const std::string from = intoFile ? "main" : attached, to = intoFile ? attached : "main";
  Run("SAVEPOINT tables_copy");
  try {
    for (const auto& [source, target] : tables) {
      // No fields means no such table in from; nothing has been written for this pair yet.
      const std::vector<Column> columns = ColumnsOf(handle_, source, from);
      if (columns.empty()) throw db::Error("no such table: " + source);
      const std::vector<IndexDef> indexes = IndexesOf(handle_, source, from);
      // Every index is checked before the target is dropped.
      for (const IndexDef& d : indexes)
        if (const std::string fault = IndexFault(d, source); !fault.empty()) throw db::Error(fault);
      const std::string quoted = to + "." + QuoteName(target);
      Run("DROP TABLE IF EXISTS " + quoted);
      Run("CREATE TABLE " + quoted + " (" + Definition(columns) + ")");
      // SELECT * works because Definition keeps the source's field order. ORDER BY rowid keeps the
      // rows in their order, though the target hands out new rowids.
      Run("INSERT INTO " + quoted + " SELECT * FROM " + from + "." + QuoteName(source) + " ORDER BY rowid");
      for (const IndexDef& d : indexes) {
        // Checks the target schema; if "ix_a" is taken there, a target "t2" gets "t2_ix_a".
        const std::string indexName = HasIndex(handle_, d.name, to) ? target + "_" + d.name : d.name;
        Run(IndexStatement(d, to + ".", indexName, source, target));
      }
    }
    Run("RELEASE tables_copy");
  } catch (const db::Error&) {
    // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE must follow to end it. Both
    // use Exec so the first error is the one that is rethrown.
    Exec("ROLLBACK TO tables_copy");
    Exec("RELEASE tables_copy");
    throw;
  }
}

// Only main is searched, not attached schemas. With a null field name the call reports only
// whether the table exists. error_ ends empty for a table that is simply missing and holds the
// message for any other failure, which Table::Open reads through Error().
bool Database::HasTable(const std::string& name) {
  if (!handle_) return false;
  error_.clear();
  // The engine's own lookup of the name (letter case aside, views excluded): a search of
  // the schema table would cost a pass over it, and a database of one table per entry
  // asks this for every entry. A file that is no database opens fine and fails at its
  // first read: that is said here.
  const int rc = sqlite3_table_column_metadata(handle_, "main", name.c_str(), nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  const std::string message = sqlite3_errmsg(handle_);
  if (rc != SQLITE_ERROR || message.rfind("no such table", 0) != 0) error_ = message;
  return false;
}

// Every table in schema order, the engine's own sqlite_ tables included. A failed prepare gives an
// empty list with no reason.
std::vector<std::string> Database::TableNames() {
  std::vector<std::string> names;
  if (!handle_) return names;
  Statement s;
  if (sqlite3_prepare_v2(handle_, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &s.stmt,
                         nullptr) != SQLITE_OK)
    return names;
  while (sqlite3_step(s.stmt) == SQLITE_ROW)
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)));
  return names;
}

void Database::StartTransaction() { Run("BEGIN"); }
void Database::Commit() { Run("COMMIT"); }
// Does nothing outside a transaction, where a bare ROLLBACK would be an engine error.
void Database::Rollback() {
  if (InTransaction()) Run("ROLLBACK");
}
// The engine leaves autocommit mode only while a BEGIN is open.
bool Database::InTransaction() const { return handle_ && !sqlite3_get_autocommit(handle_); }

// ---- RecordSet ----

int RecordSet::FieldIndex(const std::string& name) const {
  // First field whose name matches ignoring ASCII case, found by a linear scan; -1 when none.
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameName(fields_[i], name)) return static_cast<int>(i);
  return -1;
}

const std::string& RecordSet::FieldText(int record, int field) const {
  // Records count from 1 and fields from 0; any index outside gives the shared empty string, so
  // record 0 reads "".
  if (record < 1 || record > RecordCount() || field < 0 || static_cast<size_t>(field) >= fields_.size()) return kEmpty;
  return records_[static_cast<size_t>(record - 1)][static_cast<size_t>(field)];
}

const std::string& RecordSet::FieldText(int record, const std::string& name) const {
  // An unknown name gives index -1 and so "".
  return FieldText(record, FieldIndex(name));
}

// Clamped to 1..count: with 5 records, 9 gives 5 and -3 gives 1. With none it gives 0 and eof.
// Notifies even when the cursor stays.
void RecordSet::SetRecNo(int record) {
  const int count = RecordCount();
  recNo_ = count == 0 ? 0 : std::max(1, std::min(record, count));
  eof_ = count == 0;
  Notify(Change::Cursor, recNo_);
}

// Past the last record only eof_ is set; the cursor stays and no change is sent. With 3 records,
// Next at 3 leaves 3 and sets eof.
void RecordSet::Next() {
  if (recNo_ < RecordCount()) {
    ++recNo_;
    Notify(Change::Cursor, recNo_);
  } else {
    eof_ = true;
  }
}

// Reads the leading digits after an optional '+': "12abc" gives 12 and "3.9" gives 3. Text with no
// leading number, and values outside int64_t, leave 0.
int64_t RecordSet::AsInteger(const std::string& name) const {
  const std::string& text = AsText(name);
  int64_t value = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+') ++begin;
  std::from_chars(begin, text.data() + text.size(), value);
  return value;
}

// Reads a leading number and ignores what follows: "2.5kg" gives 2.5. Text that does not start
// with a number gives 0.
double RecordSet::AsFloat(const std::string& name) const {
  const std::string& text = AsText(name);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Field names come from the result columns. With withRowid, column 0 is the rowid, kept in rowids_
// beside records_ and not listed as a field. Every value is stored as text, so NULL and "" read
// the same. Rows are appended; Table::Open and Query::Open clear them first.
bool RecordSet::ReadRows(sqlite3* handle, sqlite3_stmt* stmt, bool withRowid) {
  const int columns = sqlite3_column_count(stmt);
  const int first = withRowid ? 1 : 0;
  fields_.clear();
  for (int c = first; c < columns; ++c) fields_.emplace_back(sqlite3_column_name(stmt, c));
  int step;
  while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (withRowid) rowids_.push_back(sqlite3_column_int64(stmt, 0));
    std::vector<std::string>& record = records_.emplace_back();
    record.reserve(static_cast<size_t>(columns - first));
    for (int c = first; c < columns; ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      record.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  // A failed step discards every row read so far, leaving an empty set with error_ set.
  if (step != SQLITE_DONE) {
    error_ = sqlite3_errmsg(handle);
    ClearRows();
    return false;
  }
  // The cursor starts on record 1 when there is one.
  recNo_ = records_.empty() ? 0 : 1;
  eof_ = records_.empty();
  return true;
}

void RecordSet::ClearRows() {
  fields_.clear();
  records_.clear();
  rowids_.clear();
  recNo_ = 0;
  eof_ = true;
}

// ---- Table ----

Table::~Table() { sqlite3_finalize(insert_); }

// insert_, the edit buffer and watcher_ are not taken from other, so the copy never finalizes a
// statement that other still uses.
Table::Table(const Table& other)
    : RecordSet(other),
      database_(other.database_),
      tableName_(other.tableName_),
      indexName_(other.indexName_),
      orderBy_(other.orderBy_),
      types_(other.types_),
      active_(other.active_),
      session_(other.session_) {}

// Drops its own prepared insert and any pending edit. It keeps its own watcher_ and tells it
// everything changed.
Table& Table::operator=(const Table& other) {
  if (this == &other) return *this;
  FinalizeStatements();
  RecordSet::operator=(other);
  database_ = other.database_;
  tableName_ = other.tableName_;
  indexName_ = other.indexName_;
  orderBy_ = other.orderBy_;
  types_ = other.types_;
  active_ = other.active_;
  session_ = other.session_;
  state_ = State::Browse;
  buffer_.clear();
  assigned_.clear();
  Notify(Change::Reset, 0);
  return *this;
}

// Without a watcher the change is dropped.
void Table::Notify(Change::Kind kind, int record) {
  if (watcher_) watcher_(Change{kind, record});
}

// insert_ names every field and is prepared only once in Post, so it must go whenever the fields
// may change: Open, Close, assignment and restructuring.
void Table::FinalizeStatements() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
}

// Closes first so no rows of the old database stay cached.
void Table::SetDatabase(Database* database) {
  Close();
  database_ = database;
}

// An index belongs to one table, so the sort order is dropped with the name.
void Table::SetTableName(std::string name) {
  Close();
  tableName_ = std::move(name);
  indexName_.clear();
  orderBy_.clear();
}

bool Table::Exists() const { return database_ && database_->HasTable(tableName_); }

// active_ alone is not enough: once the database closes or reopens, its session no longer equals
// the one stored at Open.
bool Table::Active() const { return active_ && database_ && database_->Connected() && database_->Session() == session_; }

// Types follow the declared fields, in the order that SELECT * returns them.
bool Table::ReadTypes() {
  types_.clear();
  for (const Column& c : ColumnsOf(database_->Handle(), tableName_)) types_.push_back(TypeFromDeclaration(c.type));
  return !types_.empty();
}

// Clears everything, then loads all rows with their rowids. A watcher hears Reset on success and
// on any failure after the table check; earlier failures notify only a table that was active.
bool Table::Open() {
  const bool wasActive = active_;
  FinalizeStatements();
  active_ = false;
  state_ = State::Browse;
  ClearRows();
  types_.clear();
  if (!database_ || !database_->Ok()) {
    error_ = "no database";
    if (wasActive) Notify(Change::Reset, 0);
    return false;
  }
  if (!database_->HasTable(tableName_)) {
    // An empty Error() means the table is missing; otherwise the file could not be read.
    error_ = database_->Error().empty() ? "no table " + tableName_ : database_->Error();
    if (wasActive) Notify(Change::Reset, 0);
    return false;
  }
  ReadTypes();
  Statement s;
  // With orderBy_ set to "a", "b" in quotes this gives ORDER BY "a", "b", rowid. rowid breaks
  // ties, so equal keys keep their insertion order.
  const std::string sql = "SELECT rowid, * FROM " + QuoteName(tableName_) + " ORDER BY " +
                          (orderBy_.empty() ? std::string() : orderBy_ + ", ") + "rowid";
  if (sqlite3_prepare_v2(database_->Handle(), sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(database_->Handle());
    Notify(Change::Reset, 0);
    return false;
  }
  if (!ReadRows(database_->Handle(), s.stmt, true)) {
    types_.clear();
    Notify(Change::Reset, 0);
    return false;
  }
  // Types are padded with Other, or cut, to match the fields read.
  types_.resize(fields_.size(), FieldType::Other);
  active_ = true;
  session_ = database_->Session();
  error_.clear();
  Notify(Change::Reset, 0);
  return true;
}

// Also drops a pending Append or Edit. Notifies only when rows were loaded.
void Table::Close() {
  const bool notify = active_;
  FinalizeStatements();
  active_ = false;
  state_ = State::Browse;
  buffer_.clear();
  assigned_.clear();
  ClearRows();
  types_.clear();
  if (notify) Notify(Change::Reset, 0);
}

// The cursor is kept by position and clamped: at record 7 of a table now holding 5, it lands on 5.
bool Table::Refresh() {
  const int at = recNo_;
  if (!Open()) return false;
  SetRecNo(at);
  return true;
}

FieldType Table::TypeOf(int field) const {
  return field >= 0 && static_cast<size_t>(field) < types_.size() ? types_[static_cast<size_t>(field)] : FieldType::Other;
}

// A name is looked up ignoring case among indexes made with CREATE INDEX; the table is then sorted
// by its fields and reloaded if active. An unknown name returns false and keeps the old order. An
// empty name goes back to rowid order.
bool Table::SetIndexName(const std::string& name) {
  if (name.empty()) {
    indexName_.clear();
    orderBy_.clear();
  } else {
    if (!database_ || !database_->Ok()) return false;
    for (const IndexDef& d : IndexesOf(database_->Handle(), tableName_)) {
      if (!SameName(d.name, name)) continue;
      std::string order;
      for (const std::string& c : d.columns) order += (order.empty() ? "" : ", ") + QuoteName(c);
      indexName_ = d.name;
      orderBy_ = order;
      if (Active()) Refresh();
      return true;
    }
    return false;
  }
  if (Active()) Refresh();
  return true;
}

// Active() and not active_, so a table of a closed or reopened database is refused.
void Table::RequireOpen(const char* what) const {
  if (!Active()) throw db::Error("Cannot " + std::string(what) + " table " + tableName_ + ": it is not open");
}

int Table::RequireField(const std::string& name) const {
  const int f = FieldIndex(name);
  if (f < 0) throw db::Error("Field '" + name + "' not found in table " + tableName_);
  return f;
}

// Every field starts unassigned and holds Value{}, which Post binds as NULL.
void Table::Append() {
  RequireOpen("append to");
  state_ = State::Insert;
  buffer_.assign(fields_.size(), Value{});
  assigned_.assign(fields_.size(), 0);
}

// Post writes only the fields assigned after this call.
void Table::Edit() {
  RequireOpen("edit");
  if (recNo_ < 1) throw db::Error("Cannot edit table " + tableName_ + ": it has no current record");
  state_ = State::Edit;
  buffer_.assign(fields_.size(), Value{});
  assigned_.assign(fields_.size(), 0);
}

// A later Set on the same field replaces the earlier value.
void Table::Set(const std::string& name, Value value) {
  if (state_ == State::Browse) throw db::Error("Table " + tableName_ + " is not in edit or insert mode");
  const size_t f = static_cast<size_t>(RequireField(name));
  buffer_[f] = std::move(value);
  assigned_[f] = 1;
}

// The field is checked first, so an unknown name throws even for empty text. Empty text stores
// NULL. An integer field takes "  7 " as 7 and refuses "7.5"; a float field takes "1e3" as 1000.
// Text and other fields keep the text.
void Table::SetText(const std::string& name, const std::string& text) {
  const int f = RequireField(name);
  if (text.empty()) return Set(name, Value{});
  switch (TypeOf(f)) {
    case FieldType::Integer: {
      int64_t v = 0;
      if (!ParseInteger(text, v)) throw db::Error("'" + text + "' is not a valid integer value for field '" + name + "'");
      return Set(name, v);
    }
    case FieldType::Float: {
      double v = 0;
      if (!ParseFloat(text, v)) throw db::Error("'" + text + "' is not a valid floating point value for field '" + name + "'");
      return Set(name, v);
    }
    default:
      return Set(name, text);
  }
}

// A text field gets the decimal text, so 42 becomes "42"; every other field gets the integer.
void Table::SetInteger(const std::string& name, int64_t value) {
  if (TypeOf(RequireField(name)) == FieldType::Text) return Set(name, std::to_string(value));
  Set(name, value);
}

// An integer field truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. A text field gets
// RealText, so 2 becomes "2.0".
void Table::SetFloat(const std::string& name, double value) {
  switch (TypeOf(RequireField(name))) {
    case FieldType::Integer: return Set(name, static_cast<int64_t>(value));
    case FieldType::Text: return Set(name, RealText(value));
    default: return Set(name, value);
  }
}

void Table::SetNull(const std::string& name) { Set(name, Value{}); }

namespace {

// Text is copied by the engine, so the buffer may change or go away after binding.
void BindValue(sqlite3_stmt* stmt, int at, const std::variant<std::monostate, int64_t, double, std::string>& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) sqlite3_bind_int64(stmt, at, *i);
  else if (const auto* d = std::get_if<double>(&v)) sqlite3_bind_double(stmt, at, *d);
  else if (const auto* s = std::get_if<std::string>(&v))
    sqlite3_bind_text(stmt, at, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  else sqlite3_bind_null(stmt, at);
}

// The text the cache keeps for a posted value: NULL becomes "" and reals use RealText, as the
// fields of loaded rows do.
std::string ValueText(const std::variant<std::monostate, int64_t, double, std::string>& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return RealText(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

}  // namespace

// Writes the pending row, then updates the cache from the buffer without reading it back. If the
// write throws, state_ and the buffer stay, so the caller can retry or Cancel.
void Table::Post() {
  if (state_ == State::Browse) return;
  RequireOpen("post to");
  sqlite3* h = database_->Handle();
  if (state_ == State::Insert) {
    // Prepared once with numbered parameters, one per field, and reused for every later insert.
    if (!insert_) {
      std::string names, marks;
      for (size_t i = 0; i < fields_.size(); ++i) {
        names += (i ? ", " : "") + QuoteName(fields_[i]);
        marks += (i ? ", ?" : "?") + std::to_string(i + 1);
      }
      const std::string sql = "INSERT INTO " + QuoteName(tableName_) + " (" + names + ") VALUES (" + marks + ")";
      if (sqlite3_prepare_v2(h, sql.c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert_);
        insert_ = nullptr;
        throw db::Error(EngineError(h));
      }
    }
    for (size_t i = 0; i < buffer_.size(); ++i) BindValue(insert_, static_cast<int>(i + 1), buffer_[i]);
    const int step = sqlite3_step(insert_);
    // Reset and cleared before the result is checked, so the statement can be used again after a
    // failure.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (step != SQLITE_DONE) throw db::Error(EngineError(h));
    // The new record goes at the end of the cache whatever the sort order, and the cursor moves to
    // it.
    std::vector<std::string>& record = records_.emplace_back();
    record.reserve(buffer_.size());
    for (const Value& v : buffer_) record.push_back(ValueText(v));
    rowids_.push_back(sqlite3_last_insert_rowid(h));
    state_ = State::Browse;
    recNo_ = RecordCount();
    eof_ = false;
    Notify(Change::Appended, recNo_);
    return;
  }
  // Only assigned fields go into SET; for fields a and c of a, b, c this gives "a" = ?1, "c" = ?2
  // WHERE rowid = ?3.
  std::string sets;
  int n = 0;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (assigned_[i]) {
      ++n;
      sets += (n > 1 ? ", " : "") + QuoteName(fields_[i]) + " = ?" + std::to_string(n);
    }
  // With nothing assigned, nothing is written, but the mode still returns to Browse and Record is
  // sent.
  if (n > 0) {
    Statement s;
    const std::string sql = "UPDATE " + QuoteName(tableName_) + " SET " + sets + " WHERE rowid = ?" + std::to_string(n + 1);
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) throw db::Error(EngineError(h));
    int at = 0;
    for (size_t i = 0; i < fields_.size(); ++i)
      if (assigned_[i]) BindValue(s.stmt, ++at, buffer_[i]);
    // Edit refused a cursor below 1, so recNo_ - 1 indexes rowids_.
    sqlite3_bind_int64(s.stmt, n + 1, rowids_[static_cast<size_t>(recNo_ - 1)]);
    if (sqlite3_step(s.stmt) != SQLITE_DONE) throw db::Error(EngineError(h));
    std::vector<std::string>& record = records_[static_cast<size_t>(recNo_ - 1)];
    for (size_t i = 0; i < fields_.size(); ++i)
      if (assigned_[i]) record[i] = ValueText(buffer_[i]);
  }
  state_ = State::Browse;
  Notify(Change::Record, recNo_);
}

// Drops the buffer without telling the watcher, since nothing was written.
void Table::Cancel() {
  state_ = State::Browse;
  buffer_.clear();
  assigned_.clear();
}

// Without a current record nothing happens. After deleting record 2 of 3 the cursor stays at 2,
// now the old third record; after deleting the last it moves back one, and it is 0 once the table
// is empty.
void Table::Delete() {
  RequireOpen("delete from");
  if (recNo_ < 1) return;
  Statement s;
  sqlite3* h = database_->Handle();
  const std::string sql = "DELETE FROM " + QuoteName(tableName_) + " WHERE rowid = ?1";
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) throw db::Error(EngineError(h));
  const size_t at = static_cast<size_t>(recNo_ - 1);
  sqlite3_bind_int64(s.stmt, 1, rowids_[at]);
  if (sqlite3_step(s.stmt) != SQLITE_DONE) throw db::Error(EngineError(h));
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
  rowids_.erase(rowids_.begin() + static_cast<std::ptrdiff_t>(at));
  const int deleted = recNo_;
  recNo_ = std::min(recNo_, RecordCount());
  eof_ = records_.empty();
  state_ = State::Browse;
  Notify(Change::Deleted, deleted);
}

// Rows are deleted in the database even when the table is not open. The cache is cleared only when
// active_ is set, and the fields stay.
void Table::EmptyTable() {
  if (!database_ || !database_->Ok()) throw db::Error("Cannot empty table " + tableName_ + ": no database");
  database_->Run("DELETE FROM " + QuoteName(tableName_));
  if (!active_) return;
  records_.clear();
  rowids_.clear();
  recNo_ = 0;
  eof_ = true;
  state_ = State::Browse;
  Notify(Change::Reset, 0);
}

// The prepared insert names the old fields, so it goes before the ALTER. The table reloads only if
// it was active.
void Table::AddTextField(const std::string& name, int size) {
  if (!database_ || !database_->Ok()) throw db::Error("Cannot restructure table " + tableName_ + ": no database");
  const bool wasActive = Active();
  FinalizeStatements();
  database_->Run("ALTER TABLE " + QuoteName(tableName_) + " ADD COLUMN " + QuoteName(name) + " VARCHAR(" +
                 std::to_string(size) + ")");
  if (wasActive) Refresh();
}

// Same order as AddTextField: drop the prepared insert, alter, reload if active.
void Table::RenameField(const std::string& from, const std::string& to) {
  if (!database_ || !database_->Ok()) throw db::Error("Cannot restructure table " + tableName_ + ": no database");
  const bool wasActive = Active();
  FinalizeStatements();
  database_->Run("ALTER TABLE " + QuoteName(tableName_) + " RENAME COLUMN " + QuoteName(from) + " TO " + QuoteName(to));
  if (wasActive) Refresh();
}

// Always returns a Table bound to target and name. On failure its error_ holds the reason and it
// is not open. Rows go across with sqlite3_bind_value, so each value keeps its storage type and is
// not turned into text.
Table Table::CopyTo(Database& target, const std::string& name) const {
  Table copy(&target, name);
  if (!database_ || !database_->Ok() || !database_->HasTable(tableName_)) {
    copy.error_ = "the table to copy is not there";
    return copy;
  }
  if (!target.Ok()) {
    copy.error_ = "no target database";
    return copy;
  }
  // Copying onto itself would drop the source before reading it; names match ignoring case.
  if (&target == database_ && SameName(name, tableName_)) {
    copy.error_ = "a table cannot be copied onto itself";
    return copy;
  }
  sqlite3* from = database_->Handle();
  sqlite3* to = target.Handle();
  const std::vector<Column> columns = ColumnsOf(from, tableName_);
  const std::vector<IndexDef> indexes = IndexesOf(from, tableName_);
  for (const IndexDef& d : indexes)
    if (const std::string fault = IndexFault(d, tableName_); !fault.empty()) {
      copy.error_ = fault;
      return copy;
    }
  const std::string quoted = QuoteName(name);
  const std::string definition = Definition(columns);
  std::string marks;
  // Numbered parameters, one per field, for INSERT with no field list.
  for (size_t i = 0; i < columns.size(); ++i) marks += (i ? ", ?" : "?") + std::to_string(i + 1);
  // A savepoint, so that the copy is whole or absent also inside a running transaction.
  bool ok = target.Exec("SAVEPOINT table_copy");
  if (!ok) {
    copy.error_ = target.Error();
    return copy;
  }
  ok = target.Exec("DROP TABLE IF EXISTS " + quoted) && target.Exec("CREATE TABLE " + quoted + " (" + definition + ")");
  if (ok) {
    Statement read, write;
    ok = sqlite3_prepare_v2(from, ("SELECT * FROM " + QuoteName(tableName_) + " ORDER BY rowid").c_str(), -1,
                            &read.stmt, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(to, ("INSERT INTO " + quoted + " VALUES (" + marks + ")").c_str(), -1, &write.stmt,
                            nullptr) == SQLITE_OK;
    // step starts at DONE, so the message comes from `to` unless the read itself ended in an error
    // code.
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(read.stmt)) == SQLITE_ROW) {
      for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        sqlite3_bind_value(write.stmt, c + 1, sqlite3_column_value(read.stmt, c));
      // Reset after each row so the next row can be bound and stepped.
      ok = sqlite3_step(write.stmt) == SQLITE_DONE && sqlite3_reset(write.stmt) == SQLITE_OK;
    }
    ok = ok && step == SQLITE_DONE;
    if (!ok) copy.error_ = EngineError(step != SQLITE_DONE && step != SQLITE_ROW ? from : to);
  } else {
    copy.error_ = target.Error();
  }
  // Rows that failed leave ok false, so no index is made and the savepoint is rolled back.
  for (size_t i = 0; ok && i < indexes.size(); ++i) {
    const IndexDef& d = indexes[i];
    // Index names are unique within a database: a taken one is prefixed by the new table's.
    const std::string indexName = HasIndex(to, d.name) ? name + "_" + d.name : d.name;
    ok = target.Exec(IndexStatement(d, "", indexName, tableName_, name));
    if (!ok) copy.error_ = target.Error();
  }
  if (!ok) {
    target.Exec("ROLLBACK TO table_copy");
    target.Exec("RELEASE table_copy");
    return copy;
  }
  // Until RELEASE works, the copy can still be undone.
  if (!target.Exec("RELEASE table_copy")) {
    copy.error_ = target.Error();
    return copy;
  }
  // Loads the copied rows into the returned Table.
  copy.Open();
  return copy;
}

// Closes first so no cached rows outlive the table; returns false without a database.
bool Table::Drop() {
  Close();
  return database_ && database_->Exec("DROP TABLE IF EXISTS " + QuoteName(tableName_));
}

// ---- Query ----

void Query::SetDatabase(Database* database) {
  // Closes first so rows read from the old database do not stay.
  Close();
  database_ = database;
}

// Parameters belong to the old text, so they are dropped with it.
void Query::SetSQL(std::string sql) {
  Close();
  sql_ = std::move(sql);
  params_.clear();
}

// Parameters count from 1 and index < 1 is ignored. params_ grows to fit, and gaps stay unset, so
// Bind(3, "x") on an empty list leaves 1 and 2 as NULL.
void Query::Bind(int index, std::string text) {
  if (index < 1) return;
  if (params_.size() < static_cast<size_t>(index)) params_.resize(static_cast<size_t>(index));
  params_[static_cast<size_t>(index - 1)] = std::move(text);
}

void Query::Bind(int index, int64_t value) {
  if (index < 1) return;
  if (params_.size() < static_cast<size_t>(index)) params_.resize(static_cast<size_t>(index));
  params_[static_cast<size_t>(index - 1)] = value;
}

void Query::Bind(int index, double value) {
  if (index < 1) return;
  if (params_.size() < static_cast<size_t>(index)) params_.resize(static_cast<size_t>(index));
  params_[static_cast<size_t>(index - 1)] = value;
}

// Prepares sql_, binds every stored parameter by position, and reads all rows; a statement that
// gives no rows leaves an empty set. Any failure throws with the engine's message.
void Query::Open() {
  Close();
  if (!database_ || !database_->Ok()) throw db::Error("The query has no open database");
  sqlite3* h = database_->Handle();
  Statement s;
  if (sqlite3_prepare_v2(h, sql_.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) throw db::Error(EngineError(h));
  for (size_t i = 0; i < params_.size(); ++i) BindValue(s.stmt, static_cast<int>(i + 1), params_[i]);
  if (!ReadRows(h, s.stmt, false)) throw db::Error(error_);
  active_ = true;
}

// Drops the rows; a Query sends no change notice.
void Query::Close() {
  active_ = false;
  ClearRows();
}

}  // namespace db

// A database file as text, for comparing two files written in different ways.
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"

// A database file as text: its schema entries (the stored statements, not the pages) and
// every table's rows in stored order, each value with its storage class.
inline std::vector<std::string> Dump(const std::filesystem::path& path) {
  std::vector<std::string> out;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(path.string().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    return out;
  }
  auto value = [](sqlite3_stmt* s, int c) {
    const int type = sqlite3_column_type(s, c);
    const unsigned char* text = sqlite3_column_text(s, c);
    return std::to_string(type) + ":" + (text ? reinterpret_cast<const char*>(text) : "");
  };
  auto rows = [&](const std::string& sql, const std::string& prefix) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) out.push_back("cannot read: " + sql);
    while (s && sqlite3_step(s) == SQLITE_ROW) {
      std::string line = prefix;
      for (int c = 0; c < sqlite3_column_count(s); ++c) line += "|" + value(s, c);
      out.push_back(line);
    }
    sqlite3_finalize(s);
  };
  rows("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid", "schema");
  const std::vector<std::string> schema = out;
  for (const std::string& entry : schema)
    if (entry.rfind("schema|3:table|3:", 0) == 0) {
      const std::string name = entry.substr(17, entry.find('|', 17) - 17);
      rows("SELECT * FROM " + db::QuoteName(name) + " ORDER BY rowid", name);
    }
  sqlite3_close(handle);
  return out;
}

// Database files made to attack the program: SQL run straight on a file, and a picture of a
// folder (every file's name and content) to show that nothing outside one file changed.
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs each statement on the file with the engine itself, as a tool outside the program
// would; false when one fails.
inline bool RunOnFile(const std::filesystem::path& file, const std::vector<std::string>& statements) {
  sqlite3* handle = nullptr;
  bool ok = sqlite3_open(file.string().c_str(), &handle) == SQLITE_OK;
  for (const std::string& sql : statements)
    ok = ok && sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(handle);
  return ok;
}

// An SQL text literal.
inline std::string Literal(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// A declared type that, pasted unquoted into a CREATE TABLE run as a script, ends the
// statement, drops `table` from the master copy and makes a new database file beside it.
inline std::string TypeWithSql(const std::string& type, const std::filesystem::path& master,
                               const std::string& table, const std::filesystem::path& made) {
  return type + "); ATTACH DATABASE '" + master.string() + "' AS m; DROP TABLE m." + table +
         "; ATTACH DATABASE '" + made.string() + "' AS p; CREATE TABLE p.x (y); --";
}

// Every file below `root` with its content.
inline std::map<std::string, std::string> FolderPicture(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

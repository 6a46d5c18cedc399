// A started program with the sample search of result_fixture.h and a database folder
// whose master copy is made by the program's own schema function.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"
#include "fapdb/form_db.h"
#include "fapdb/spectral_schema.h"
#include "review/result_fixture.h"
#include "ui/files.h"

inline void MakeMasterCopy(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  db::Database master(file.string());
  CreateSpectralTables(master);
}

class DatabaseWindowTest : public ResultListTest {
 protected:
  void SetUp() override {
    ResultListTest::SetUp();
    dbFolder_ = root_ / "database";
    MakeMasterCopy(dbFolder_ / "mastercopy.abs");
    FormDB->DbFolder = dbFolder_.string();
  }

  // Create New Database with the name typed as `name` in the database folder.
  std::string Create(const std::string& name) {
    host_->files.push_back({(dbFolder_ / name).string()});
    FormDB->Createnewdatabase1Click();
    return ui::WithExtension((dbFolder_ / name).string(), ".abs");
  }
  void Open(const std::string& path) {
    host_->files.push_back({path});
    FormDB->OpenDatabase1Click();
  }
  bool Said(const std::string& line) const {
    const auto& lines = FormDB->MemoDB.Lines.Items();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  int SaidCount(const std::string& line) const {
    const auto& lines = FormDB->MemoDB.Lines.Items();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // The tables a file holds, read apart from the window.
  static std::vector<std::string> TablesOf(const std::string& path) {
    db::Database file;
    file.SetFileName(path);
    if (!file.Open()) return {};
    return file.TableNames();
  }
  static int RowsOf(const std::string& path, const std::string& table) {
    db::Database file;
    file.SetFileName(path);
    if (!file.Open()) return -1;
    db::Table t(&file, table);
    return t.Open() ? t.RecordCount() : -1;
  }

  std::filesystem::path dbFolder_;
};

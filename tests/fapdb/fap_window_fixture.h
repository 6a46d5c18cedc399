// A started program with the FAP matrix window, its in-memory tables emptied before and
// after each test, and a database folder holding the master copy and "YiffTemplates.abs"
// made by the program's own schema function.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "fapdb/fap_model.h"
#include "fapdb/form_visual_yiff.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "shell/program_test.h"

inline void MakeFapFile(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  db::Database database(file.string());
  fap::CreateTemplateTables(database);
}

// The in-memory template tables of every earlier operation, gone.
inline void DropFapMemoryTables() {
  fap::ForgetHeldMatrices();
  db::Database& memory = db::Database::Memory();
  for (const std::string& name : memory.TableNames()) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "memtemplates" || lower == "memproteintemplate" || lower == "templates" ||
        lower.rfind("proteinmatrix_", 0) == 0)
      memory.Run("DROP TABLE " + db::QuoteName(name));
  }
}

class FapWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    DropFapMemoryTables();
    ProgramFolderTest::SetUp();
    CopyShippedDataFolder(root_ / "data");
    dbFolder_ = root_ / "database";
    MakeFapFile(dbFolder_ / "YiffMaster.abs");
    MakeFapFile(dbFolder_ / "YiffTemplates.abs");
    StartProgram();
    host_->messages.clear();
    form_ = FormVisualYIFF;
  }
  void TearDown() override {
    ProgramTest::TearDown();
    DropFapMemoryTables();
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : FormDebug->Minfo.Lines.Items())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Protein i (1-based) with the sequence, the list sized to hold it.
  static void SetProtein(int i, const std::string& name, const std::string& sequence) {
    if (Proteins.size() <= static_cast<size_t>(i)) Proteins.resize(static_cast<size_t>(i) + 1);
    Proteins[static_cast<size_t>(i)].Name = name;
    Proteins[static_cast<size_t>(i)].Sequence = sequence;
  }
  // The grid cell of pair (N, C), N and C as letters.
  static int Axis(char letter) { return GetResidueIndex(std::string(1, letter)); }

  std::filesystem::path dbFolder_;
  TFormVisualYIFF* form_ = nullptr;
};

// The window's in-memory list made empty from the master copy, and templates appended to
// it with their matrices (a template without entry gets none).
class FapTemplatesTest : public FapWindowTest {
 protected:
  void SetUp() override {
    FapWindowTest::SetUp();
    db::Database master((dbFolder_ / "YiffMaster.abs").string());
    fap::CopyMasterToMemory(master, db::Database::Memory(), &form_->MemTemplates);
  }
  // Appends a template; with an entry, its matrix has `set` applied to the blank.
  void Add(const std::string& protein, int vyscore, std::optional<int> entry,
           const std::function<void(fap::Matrix&)>& set = {}) {
    fap::Template t;
    t.protein = protein;
    t.condition = "Theoretical";
    t.sequence = "PEPTIDEK";
    t.vyscore = vyscore;
    t.entry = entry;
    fap::AppendTemplate(form_->MemTemplates, t);
    if (!entry) return;
    fap::Matrix m = fap::BlankMatrix();
    if (set) set(m);
    fap::WriteMatrix(db::Database::Memory(), fap::MatrixName(*entry), m);
  }
  static fap::PairRow& Row(fap::Matrix& m, char n, char c) { return *m.Find(Axis(n), Axis(c)); }
  const ui::StringGrid& Shown() const { return form_->GridSearchTemplate; }
  ui::Color ColourOf(char n, char c) const { return Shown().CellColor(Axis(c), Axis(n)); }
  std::string TextOf(char n, char c) const { return Shown().Cells(Axis(c), Axis(n)); }
};

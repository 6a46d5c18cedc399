// The template database files of the FAP matrix window: open a file into memory, make a
// new file, write the in-memory list (with or without its matrices) into a new file.
// Every new file is a copy of the master copy, checked first, written beside its target
// under a temporary name and renamed into place only when whole; the master copy is never
// a target, and a failed write leaves the window on the file it had.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "fapdb/fap_model.h"
#include "fapdb/master_copies.h"
#include "fapdb/form_visual_yiff.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/files.h"
#include "ui/host.h"

namespace fs = std::filesystem;

namespace {

const char* const kMasterName = "YiffMaster.abs";
const char* const kSaveTitle = "Please give a filename to save into.";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every in-memory matrix, so that a list read from a file pairs only with its own.
void DropMemoryMatrices() {
  fap::ForgetHeldMatrices();
  db::Database& memory = db::Database::Memory();
  for (const std::string& name : memory.TableNames())
    if (Lower(name).rfind("proteinmatrix_", 0) == 0) memory.Run("DROP TABLE " + db::QuoteName(name));
}

}  // namespace

std::string TFormVisualYIFF::MasterCopyPath() const { return ui::FindFileNoCase(DatabaseDir, kMasterName); }

std::string TFormVisualYIFF::OpenTemplatesFile(const std::string& file, bool readOnly, bool tellUser) {
  TableTemplates.Close();
  DbTemplates.SetFileName(file);
  // Judged by its schema before anything of it is read or copied.
  const bool opened = readOnly ? DbTemplates.OpenReadOnly() : DbTemplates.Open();
  const std::string why = opened ? fap::TemplateSchemaFault(DbTemplates) : DbTemplates.Error();
  if (why.empty()) return {};
  // Its name goes too: nothing later reopens or copies from a file let go.
  DbTemplates.SetFileName("");
  Say("Error! " + file + " is not a template database: " + why);
  if (tellUser) ui::host().ShowMessage("Cannot open " + file + ": " + why);
  return why;
}

bool TFormVisualYIFF::RefusedWithoutTemplatesDatabase() {
  if (!DbTemplates.FileName().empty()) return false;
  ui::host().ShowMessage("Please open a database first");
  return true;
}

void TFormVisualYIFF::OpenTemplatesDatabase() { OpenTemplatesFile(ui::FindFileNoCase(DatabaseDir, "YiffTemplates.abs")); }

std::string TFormVisualYIFF::ChooseTarget(const std::string& suffix) {
  const std::string chosen = SaveDialog1.FileName;
  if (chosen.empty()) return {};
  // A typed ".abs" is not doubled, nor left before the suffix.
  const std::string stem = ui::WithExtension(chosen, ".abs");
  const std::string target = suffix.empty() ? stem : stem.substr(0, stem.size() - 4) + suffix + ".abs";
  // The name the dialog gave, and the file the target leads to.
  if (fs::path(chosen).filename().string() == "YiffMaster.ABS" || IsMasterCopy(DatabaseDir, target)) {
    ui::host().ShowMessage(kMasterCopyHint);
    return {};
  }
  return MayReplaceFile(target) ? target : std::string();
}

void TFormVisualYIFF::OpenFreshMemTemplates() {
  db::Database master;
  master.SetFileName(MasterCopyPath());
  if (!master.OpenReadOnly()) throw ui::InputError("Cannot open the master copy " + master.FileName() + ": " + master.Error());
  fap::CopyMasterToMemory(master, db::Database::Memory(), &MemTemplates);
}

void TFormVisualYIFF::OpenExistingDatabase() {
  if (ui::RefusedWhileBusy()) return;
  OpenDialog1.InitialDir = RunDir;
  if (!OpenDialog1.Execute() || OpenDialog1.FileName.empty()) return;
  const std::string file = OpenDialog1.FileName;
  if (IsMasterCopy(DatabaseDir, file)) {
    ui::host().ShowMessage(kMasterCopyHint);
    return;
  }
  const bool opened = OpenTemplatesFile(file, false, true).empty();
  ShowFileInCaption();
  if (!opened) return;
  // The earlier list and its matrices give way to the file's.
  MemYIFFMatrix.Close();
  MemTemplates.Close();
  DropMemoryMatrices();
  const std::vector<std::string> names = DbTemplates.TableNames();
  std::vector<std::pair<std::string, std::string>> tables = {{fap::TemplatesTable, fap::MemTemplatesTable}};
  for (const std::string& name : names)
    if (name.find("ProteinMatrix") != std::string::npos) tables.emplace_back(name, name);
  PBYiff.SetMax(static_cast<int>(names.size()));
  PBYiff.SetPosition(0);
  DBAdvGrid1.BeginUpdate();
  struct EndUpdate {
    ui::StringGrid& grid;
    ~EndUpdate() { grid.EndUpdate(); }
  } endUpdate{DBAdvGrid1};
  // The list and every matrix in one copy: all of them arrive, or none.
  db::Database::Memory().CopyTablesWithFile(file, false, tables);
  MemTemplates.SetTableName(fap::MemTemplatesTable);
  MemTemplates.Open();
  PBYiff.SetPosition(static_cast<int>(tables.size()) - 1);
  chartSource_ = &MemTemplates;
  ui::host().ShowMessage("All loaded OK!");
}

void TFormVisualYIFF::CreateNewDatabase() {
  if (ui::RefusedWhileBusy()) return;
  SaveDialog1.InitialDir = DatabaseDir;
  if (!SaveDialog1.Execute()) return;
  NewDatabaseFromMaster();
}

bool TFormVisualYIFF::NewDatabaseFromMaster() {
  const std::string target = ChooseTarget("");
  if (target.empty()) return false;
  MasterCopyFile file = NewTemplatesFile(target);
  PutInPlace(file);
  Say("OK! A new database was created as: " + target);
  OpenTemplatesFile(target);
  ShowFileInCaption();
  EnsureMemTemplates();
  return true;
}

MasterCopyFile TFormVisualYIFF::NewTemplatesFile(const std::string& target) const {
  return MasterCopyFile(MasterCopyPath(), target, fap::TemplateSchemaFault, "a template database");
}

void TFormVisualYIFF::PutInPlace(MasterCopyFile& file) {
  const std::string previous = DbTemplates.FileName();
  try {
    // The master copy is the window's file only as the template makers leave it: read only.
    file.PutInPlace(DbTemplates, [&] { OpenTemplatesFile(previous, IsMasterCopy(DatabaseDir, previous), true); });
  } catch (...) {
    ShowFileInCaption();
    throw;
  }
}

void TFormVisualYIFF::ShowFileInCaption() {
  const std::string& file = DbTemplates.FileName();
  SetCaption("Current FAP file: " + (file.empty() ? std::string("none") : fs::path(file).filename().string()));
}

void TFormVisualYIFF::WriteTemplatesFile(const std::string& path, bool withMatrices, const std::string& listName) {
  if (!MemTemplates.Active() && db::Database::Memory().HasTable(fap::MemTemplatesTable)) MemTemplates.Open();
  if (!MemTemplates.Active()) throw ui::InputError("There are no templates in memory to save");
  // The list replaces the master's "templates", whatever the letter case of its name.
  const int rows = withMatrices ? MemTemplates.RecordCount() : 0;
  PBYiff.SetMax(rows);
  PBYiff.SetPosition(0);
  // Thousands of matrices take a while: the window stays live, and nothing may change
  // the templates under the save.
  const ui::BusyScope busy;
  Pump pump;
  MasterCopyFile file = NewTemplatesFile(path);
  // In list order: runs of tables copied from "MEMORY" and runs of held matrices.
  std::vector<std::pair<std::string, std::string>> tables = {{MemTemplates.TableName(), listName}};
  std::vector<std::string> held;
  auto write = [&] {
    if (!tables.empty()) db::Database::Memory().CopyTablesWithFile(file.TempPath(), true, tables);
    PBYiff.SetPosition(PBYiff.Position() + static_cast<int>(tables.size()));
    if (!held.empty()) fap::WriteHeldMatricesToFile(file.TempPath(), held, [&] {
        PBYiff.SetPosition(PBYiff.Position() + 1);
        pump();
      });
    tables.clear();
    held.clear();
  };
  for (int k = 1; k <= rows; ++k) {
    const std::string matrix = MatrixNameOf(k);
    if (matrix.empty() || !fap::HasMatrix(db::Database::Memory(), matrix)) {
      Say("Template " + std::to_string(k) + " (" + MemTemplates.FieldText(k, fap::field::Protein) +
          ") has no matrix and is saved without one");
      continue;
    }
    const bool isHeld = fap::IsHeldMatrix(matrix);
    if (isHeld ? !tables.empty() : !held.empty()) write();
    if (isHeld)
      held.push_back(matrix);
    else
      tables.emplace_back(matrix, matrix);
  }
  write();
  PutInPlace(file);
  PBYiff.SetPosition(rows);
  DbTemplates.SetFileName(path);
  ShowFileInCaption();
}

void TFormVisualYIFF::SaveMemTablesToFile(bool isreference) {
  if (ui::RefusedWhileBusy()) return;
  SaveDialog1.InitialDir = DatabaseDir;
  if (!SaveDialog1.Execute()) return;
  PageControl3.SetActivePage(&TabSheet7);
  const std::string target = ChooseTarget(isreference ? "(reference)" : "(result)");
  if (target.empty()) return;
  WriteTemplatesFile(target, true, "Templates");
}

void TFormVisualYIFF::CopyMemTableToFile() {
  SaveDialog1.InitialDir = DatabaseDir;
  const bool chosen = SaveDialog1.Execute();
  SaveDialog1.Title = kSaveTitle;
  if (!chosen) return;
  const std::string target = ChooseTarget("");
  if (target.empty()) return;
  WriteTemplatesFile(target, false, "templates");
  Say("OK! A new database was created as: " + target);
}

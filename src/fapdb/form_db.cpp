/*
 * Holds the window for a database of identified scans: it opens, creates, copies, clears and
 * closes the file, refusing the master copy and files failing the spectral schema. Archiving walks
 * ScanResults and leaves out decoys and results below the score cutoff. Each other result becomes
 * a header row with its own scan_<entry> peak table or, with no-redundancy on, replaces or counts
 * against an entry of equal protein, peptide, modification and charge. Each entry is written
 * inside a savepoint, with a commit every 2048 entries. The archiving_ flag makes commands refuse
 * while messages are pumped.
 */
#include "fapdb/form_db.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <limits>
#include <set>

#include "fapdb/master_copies.h"
#include "fapdb/spectral_schema.h"
#include "fapdb/spectrum_link.h"
#include "input/fasta_writers.h"
#include "model/elemental_formula.h"
#include "model/globals.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace fs = std::filesystem;

// A single SpectrumLink, made at the first call and shared by archiving and browsing; its hooks
// may be empty, so every use checks them first.
SpectrumLink& Spectrum() {
  static SpectrumLink link;
  return link;
}

namespace {

// The file in DbFolder that new and cleared databases are copied from.
const char* const kMasterCopy = "mastercopy.abs";
// Entries written between two commits of the archive.
constexpr int kEntriesPerCommit = 2048;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// An index past the end gives the type's default, so a peak list shorter than mz yields 0 or an
// empty text for that peak.
template <typename T>
T At(const std::vector<T>& v, size_t i) {
  return i < v.size() ? v[i] : T{};
}

// The model lists are 1-based with element 0 unused, so only 1..size-1 are valid; 0 and negative
// indices are refused.
bool InList(int i, size_t size) { return i >= 1 && static_cast<size_t>(i) < size; }

const TProtein* ProteinAt(int p) { return InList(p, Proteins.size()) ? &Proteins[static_cast<size_t>(p)] : nullptr; }

const TPeptide* PeptideAt(int p, int q) {
  const TProtein* protein = ProteinAt(p);
  return protein && InList(q, protein->Peptides.size()) ? &protein->Peptides[static_cast<size_t>(q)] : nullptr;
}

// A match to a decoy is no identification: a result of which either protein is a decoy
// stays out of the database.
bool IsDecoyResult(const TScanResult& r) {
  // A protein index out of range counts as no decoy, and protein B is looked up only for a
  // cross-link (ProteinBID >= 1).
  const TProtein* a = ProteinAt(r.ProteinAID);
  const TProtein* b = r.ProteinBID >= 1 ? ProteinAt(r.ProteinBID) : nullptr;
  return (a && a->isdecoy) || (b && b->isdecoy);
}

// The fields the header grid shows with three decimals.
bool ShownWithThreeDecimals(const std::string& field) {
  static const std::set<std::string> fields = {"Score",     "Frag_coverage",  "PeptideA_mass", "PeptideB_mass",
                                               "Precursor", "Precursor_mass", "Mod_mass",      "Mass_error"};
  return fields.count(field) > 0;
}

// "scan_" followed by digits only: an entry's peak table.
int64_t PeakTableNumber(const std::string& table) {
  // The prefix is matched in any case and the rest must be all digits. Example: "scan_42" gives 42
  // and "Scan_007" gives 7, while "scan_4a", "scan_-3" and "scan_" give 0.
  if (table.size() <= 5 || Lower(table.substr(0, 5)) != "scan_") return 0;
  int64_t n = 0;
  if (!ui::TryStrToInt(table.substr(5), n) || !std::all_of(table.begin() + 5, table.end(), ::isdigit)) return 0;
  return n;
}

// The number after `entry`; none is left after the largest the field holds.
int64_t EntryAfter(int64_t entry) {
  // Throwing db::Error rather than wrapping stops the archive through the handler in Button1Click.
  if (entry >= std::numeric_limits<int64_t>::max())
    throw db::Error("no entry number is left after " + std::to_string(entry));
  return entry + 1;
}

// A savepoint of the database: released at Release, rolled back when left otherwise.
class Savepoint {
 public:
  // Leaving the scope without Release rolls back to the savepoint and then releases it, so the
  // changes since the savepoint are undone while the enclosing transaction stays open.
  Savepoint(db::Database& database, std::string name) : database_(database), name_(std::move(name)) {
    database_.Run("SAVEPOINT " + name_);
  }
  ~Savepoint() {
    if (open_) {
      database_.Exec("ROLLBACK TO " + name_);
      database_.Exec("RELEASE " + name_);
    }
  }
  // After release, the changes belong to the enclosing transaction and the destructor does
  // nothing.
  void Release() {
    database_.Run("RELEASE " + name_);
    open_ = false;
  }

 private:
  db::Database& database_;
  std::string name_;
  bool open_ = true;
};

// A setting of the connection (not of the file) while the object lives, the previous
// value after. Both values are numbers.
class ConnectionSetting {
 public:
  // The new value is set only when reading the current one succeeds and gives a number; otherwise
  // the setting is left alone and nothing is restored later.
  ConnectionSetting(db::Database& database, std::string pragma, int64_t value)
      : database_(database), pragma_(std::move(pragma)) {
    db::Query query(&database_);
    query.SetSQL("PRAGMA " + pragma_);
    try {
      query.Open();
      if (query.RecordCount() > 0 && ui::TryStrToInt(query.FieldText(1, 0), previous_)) set_ = true;
    } catch (const db::Error&) {
      return;
    }
    if (set_) database_.Exec("PRAGMA " + pragma_ + " = " + std::to_string(value));
  }
  ~ConnectionSetting() {
    // The old value is restored only while the connection is still up.
    if (set_ && database_.Connected()) database_.Exec("PRAGMA " + pragma_ + " = " + std::to_string(previous_));
  }

 private:
  db::Database& database_;
  std::string pragma_;
  int64_t previous_ = 0;
  bool set_ = false;
};

}  // namespace

TFormDB::TFormDB() : ui::Form("FormDB", "Database of Identified scans", 1200, 640) {
  Menu = &MainMenu1;
  OpenDatabase1.OnClick = [this] { OpenDatabase1Click(); };
  CloseDatabase1.OnClick = [this] { CloseDatabase1Click(); };
  Createnewdatabase1.OnClick = [this] { Createnewdatabase1Click(); };
  Savedatabase1.OnClick = [this] { Savedatabase1Click(); };
  ClearDatabase1.OnClick = [this] { ClearDatabase1Click(); };
  CbShow.OnClick = [this] { CbShowClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button5.OnClick = [this] { Button5Click(); };
  PageControl1.Alignment = ui::Align::Client;
  DBGridHeaders.Alignment = ui::Align::Client;
  DBGridProteins.Alignment = ui::Align::Client;
  MemoDB.ReadOnly = true;
  DBGridHeaders.OnTitleClick = [this](int col) { DBGridHeadersTitleClick(col); };
  DBGridHeaders.OnDrawDataCell = [this](const std::string& field) { DBGridHeadersDrawDataCell(field); };
  DBGridHeaders.OnCellClick = [this] { DBGridHeadersCellClick(); };
  DBGridHeaders.OnKeyUp = [this](ui::KeyEvent& k) { DBGridHeadersKeyUp(k.key); };
  DBGridHeaders.SetTable(&TableHeaders);
  DBGridSample.SetTable(&TableSample);
  DBGridProteins.SetTable(&TableProteins);
  // FormCreate is handed to ui::Dispatch rather than being called within the constructor.
  ui::Dispatch([this] { FormCreate(); });
}

void TFormDB::Say(const std::string& line) { MemoDB.Lines.Add(line); }

bool TFormDB::RefusedWhileArchiving() {
  // Outside an archive, the refusal is the general busy check; a true return tells the caller to
  // stop.
  if (!archiving_) return ui::RefusedWhileBusy();  // a search may be reading the open database
  ui::host().ShowMessage("Please wait until the archive has finished");
  return true;
}

// ---- window and "File" menu ----

void TFormDB::FormCreate() {
  PageControl1.SetActivePage(&TabSheet1);
  // A missing database folder is only reported; the commands still run.
  DbFolder = ui::JoinPath(ProgramDir, "database");
  Say("programdirectory is: " + ProgramDir);
  std::error_code ec;
  if (fs::is_directory(DbFolder, ec))
    Say("Current database folder is: " + DbFolder);
  else
    Say("Error! Database-directory could not be located");
}

bool TFormDB::IsMasterCopy(const std::string& path) const { return ::IsMasterCopy(DbFolder, path); }

bool TFormDB::RefusedOnMasterCopy() {
  if (!IsMasterCopy(DbVoskel.FileName())) return false;
  Say(kMasterCopyHint);
  return true;
}

// The scandata name is set first so that TableScanData stands on the table that new peak tables
// are copied from. Headers and scandata open only when they exist, and a sample or protein table
// that fails to open is reported, not thrown.
void TFormDB::OpenTables() {
  TableScanData.SetTableName("scandata");
  if (DbVoskel.Connected()) {
    if (TableScanData.Exists()) TableScanData.Open();
    if (TableHeaders.Exists()) TableHeaders.Open();
  }
  for (db::Table* t : {&TableSample, &TableProteins})
    if (!t->Open()) Say("Error! " + t->Error());
}

void TFormDB::SetColumnWidths() {
  DBGridHeaders.SetColumnWidths(100);
  DBGridSample.SetColumnWidths(100);
}

void TFormDB::PutMasterCopyAt(const std::string& file) {
  const std::string previous = DbVoskel.FileName();
  MasterCopyFile copy(ui::JoinPath(DbFolder, kMasterCopy), file, SpectralSchemaFault, "a database of identified scans");
  // The callback reopens the database that was open before the copy.
  copy.PutInPlace(DbVoskel, [&] { OpenWorkingDatabase(previous); });
}

bool TFormDB::RefusedWithoutDatabase() {
  if (DbVoskel.Connected()) return false;
  ui::host().ShowMessage("Please open a database first");
  return true;
}

// Closes every table and the query, drops the file name and refreshes the parameter list, which is
// left empty since the sample table is closed.
void TFormDB::LetGoOfDatabase() {
  for (db::Table* t : {&TableHeaders, &TableScanData, &TableSample, &TableProteins}) t->Close();
  QueryVoskel.Close();
  // Its name goes too: no later command may copy onto, reopen or empty a file let go.
  DbVoskel.SetFileName("");
  LCurrentDB.SetCaption("none");
  // A later search must not compare with a database that is gone.
  CbIncludeDB.SetChecked(false);
  PopulateSampleParameters();
}

bool TFormDB::OpenWorkingDatabase(const std::string& path) {
  DbVoskel.SetFileName(path);
  std::string refusal;
  // Both an open failure and a schema fault end in LetGoOfDatabase and a message, and the function
  // returns false; callers then skip setting captions.
  if (!DbVoskel.Open()) {
    Say("Error! " + DbVoskel.Error());
    refusal = "The file " + path + " could not be opened as a database";
  } else if (const std::string fault = SpectralSchemaFault(DbVoskel); !fault.empty()) {
    // A file the program did not make is let go before any table of it is opened or written.
    refusal = "The file " + path + " is not a database of identified scans: " + fault;
    Say("Error! " + refusal);
  }
  if (refusal.empty()) {
    OpenTables();
    return true;
  }
  LetGoOfDatabase();
  ui::host().ShowMessage(refusal);
  return false;
}

void TFormDB::OpenDatabase1Click() {
  if (RefusedWhileArchiving()) return;
  OpenDialog.InitialDir = DbFolder;
  if (!OpenDialog.Execute() || OpenDialog.FileName.empty()) return;
  const std::string path = OpenDialog.FileName;
  // The master copy is refused by path before anything is opened.
  if (IsMasterCopy(path)) {
    Say(kMasterCopyHint);
    return;
  }
  Say("opening database " + FileNameOf(path));
  if (!OpenWorkingDatabase(path)) return;
  LCurrentDB.SetCaption(FileNameOf(path));
  PopulateSampleParameters();
  SetColumnWidths();
  // A database opened by hand is included in later searches.
  CbIncludeDB.SetChecked(true);
}

void TFormDB::Createnewdatabase1Click() {
  if (RefusedWhileArchiving()) return;
  if (!SaveDialog.Execute() || SaveDialog.FileName.empty()) return;
  const std::string chosen = SaveDialog.FileName;
  const std::string file = ui::WithExtension(chosen, ".abs");
  // Both the name as typed and the name with ".abs" are checked, so no spelling of the master copy
  // gets through.
  if (IsMasterCopy(chosen) || IsMasterCopy(file)) {
    Say(kMasterCopyHint);
    return;
  }
  if (!MayReplaceFile(file)) return;
  PutMasterCopyAt(file);
  Say("OK! A new database was created as: " + ui::ResolvedPath(file));
  if (!OpenWorkingDatabase(ui::ResolvedPath(file))) return;
  LCurrentDB.SetCaption(FileNameOf(file) + " (Open)");
  PopulateSampleParameters();
  SetColumnWidths();
}

void TFormDB::Savedatabase1Click() {
  if (RefusedWhileArchiving() || RefusedWithoutDatabase()) return;
  SaveDialog.InitialDir = DbFolder;
  if (!SaveDialog.Execute() || SaveDialog.FileName.empty()) return;
  const std::string file = ui::WithExtension(SaveDialog.FileName, ".ABS");
  const std::string current = DbVoskel.FileName();
  if (ui::SameFile(file, current) || IsMasterCopy(file)) {
    Say("Hint! A database cannot be copied onto itself or onto the master-copy");
    return;
  }
  if (!MayReplaceFile(file)) return;
  // The open database is closed before the copy and the copy opened afterwards, so after a
  // successful save the work goes on in the new file, not the old one.
  DbVoskel.Close();
  if (!CopyFileByStream(current, file)) {
    // The old file is as it was: work goes on with it.
    OpenWorkingDatabase(current);
    throw ui::InputError("Cannot copy " + current + " to " + file);
  }
  Say("OK! database saved as: " + ui::ResolvedPath(file));
  Say("You may wish to save it under another name");
  if (!OpenWorkingDatabase(ui::ResolvedPath(file))) return;
  LCurrentDB.SetCaption(FileNameOf(file));
  PopulateSampleParameters();
}

void TFormDB::ClearDatabase1Click() {
  if (RefusedWhileArchiving() || RefusedWithoutDatabase() || RefusedOnMasterCopy()) return;
  if (ui::host().MessageDlg("This will permanently wipe all entries in the current datbase. Proceed ?",
                            ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) != ui::mbOK)
    return;
  const std::string file = DbVoskel.FileName();
  // Clearing overwrites the current file with the master copy and reopens it.
  PutMasterCopyAt(file);
  const bool opened = OpenWorkingDatabase(file);
  // Runs whether or not the reopen worked, so the list matches whatever is now open.
  PopulateSampleParameters();
  if (!opened) return;
  Say("database cleared");
  LCurrentDB.SetCaption(FileNameOf(file));
}

void TFormDB::CloseDatabase1Click() {
  if (RefusedWhileArchiving()) return;
  Say("Closing database: " + DbVoskel.FileName());
  LetGoOfDatabase();
}

void TFormDB::CbShowClick() { DBGridHeaders.SetVisible(CbShow.Checked()); }

// ---- archiving ----

void TFormDB::PumpMessages() {
  const auto now = std::chrono::steady_clock::now();
  // Messages are handled at most once every 15 ms, so a long archive stays responsive without
  // spending its time in the message loop.
  if (now < nextPump_) return;
  nextPump_ = now + std::chrono::milliseconds(15);
  // Commands that would change the results refuse while the archive reads them.
  ui::BusyScope busy;
  ui::host().ProcessMessages();
}

void TFormDB::ShowSpectrumAgain() {
  // Only a chart hidden by ArchiveTopscore is shown again.
  if (!chartHidden_) return;
  chartHidden_ = false;
  if (Spectrum().window) Spectrum().window->Show();
}

void TFormDB::Button1Click() {
  if (RefusedWhileArchiving() || RefusedWithoutDatabase()) return;
  if (ui::RefusedWhileBusy() || RefusedOnMasterCopy()) return;
  archiving_ = true;
  DBGridHeaders.SetVisible(false);
  std::string failure;
  // restore runs on every way out. A db::Error is shown after it as a message, and any other
  // exception is restored and then passed on.
  auto restore = [this] {
    archiving_ = false;
    ShowSpectrumAgain();
    DBGridHeaders.SetVisible(true);
    PbDb.SetPosition(0);
  };
  try {
    // ExportProteins is skipped when ArchiveTopscore throws.
    ArchiveTopscore();
    ExportProteins();
  } catch (const db::Error& e) {
    failure = e.what();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  if (!failure.empty()) {
    Say("Error! The archive stopped: " + failure);
    ui::host().ShowMessage("The archive stopped: " + failure);
  }
}

void TFormDB::ArchiveTopscore() {
  const int highest = static_cast<int>(ScanResults.size()) - 1;
  if (highest < 1) {
    Say("There are no results to export yet");
    return;
  }
  // The cutoff is the leading whole number of the text, within ±1,000,000. It is kept in
  // archiveCutoff_ so that ExportProteins picks its proteins from the same results.
  archiveCutoff_ = static_cast<float>(ui::ReadWhole(EScoreCutoff, {-1000000, 1000000, ui::WholeNumber::Text::Leading}));
  const double cutoff = archiveCutoff_;
  chartHidden_ = true;
  if (Spectrum().window) Spectrum().window->Hide();
  PbDb.SetMax(highest);
  PbDb.SetPosition(0);
  if (!TableHeaders.Active() && TableHeaders.Exists()) TableHeaders.Open();
  if (!TableSample.Active()) TableSample.Open();
  // The entry number is computed once here and then counted up by AddHeader, not recomputed per
  // entry.
  nextEntry_ = NextEntryNumber();
  lastArchived_ = 0;
  nextPump_ = std::chrono::steady_clock::now();
  // A page cache of 64 MiB, not the default 2 MiB: the file grows by a table per entry,
  // and the pages of the schema and of the header indexes would keep falling out.
  const ConnectionSetting cache(DbVoskel, "cache_size", -65536);
  // Each entry is written inside a savepoint, which keeps a copy of every page it changes
  // (about 100 KiB an entry): in memory, not in a temporary file.
  const ConnectionSetting savepointCopies(DbVoskel, "temp_store", 2);
  DbVoskel.StartTransaction();
  int sinceCommit = 0;
  int decoysLeftOut = 0;
  try {
    // Each result moves the progress bar whether or not it is archived.
    for (int i = 1; i <= highest && i < static_cast<int>(ScanResults.size()); ++i) {
      const float candidate = ScanResults[static_cast<size_t>(i)].resultscore;
      const bool qualifies = static_cast<double>(candidate) >= cutoff;
      if (qualifies && IsDecoyResult(ScanResults[static_cast<size_t>(i)])) {
        ++decoysLeftOut;
      } else if (qualifies) {
        // Everything the entry writes, whether header, observation or peaks, is undone together if
        // it fails.
        Savepoint entry(DbVoskel, "archive_entry");
        bool add = true;
        float stored = 0;
        if (CbNoRedundancy.Checked()) {
          try {
            stored = QueryRedundancy(i);
          } catch (const db::Error&) {
            // A failing lookup counts as no stored entry, so the result is added as new.
            stored = 0;
          }
        }
        // QueryVoskel still stands on the matched row here, and ReplaceScan and AddObservation
        // read its ResultID; the lookup must come right before them. Example: stored 30 with
        // candidate 35 replaces the entry and counts an observation; candidate 30 or 25 only
        // counts one; stored 0 adds a new entry.
        if (CbNoRedundancy.Checked() && stored > 0 && candidate > stored) {
          Say("redundancy, replacing existing scan with superior scan.");
          ReplaceScan(i);
          AddObservation(CurrentDbEntry);
          add = false;
        } else if (CbNoRedundancy.Checked() && stored > 0) {
          // An equal score is one more observation too: archiving a search twice must not
          // double the database.
          Say("Redundancy, keeping existing scan");
          AddObservation(QueryVoskel.AsInteger("ResultID"));
          add = false;
        }
        if (add) {
          Say("New observation, adding scan");
          AddScan(i);
        }
        entry.Release();
        lastArchived_ = i;
        // Commits every 2048 entries bound the size of the open transaction; the last partial
        // batch is committed after the loop.
        if (++sinceCommit >= kEntriesPerCommit) {
          DbVoskel.Commit();
          DbVoskel.StartTransaction();
          sinceCommit = 0;
        }
      }
      PbDb.SetPosition(PbDb.Position() + 1);
      PumpMessages();
    }
    DbVoskel.Commit();
  } catch (...) {
    // The entry in progress is gone with its savepoint; the ones before it are kept whole.
    DbVoskel.Exec("COMMIT");
    // The grids are refreshed so that they show what was committed before the error.
    TableHeaders.Refresh();
    TableSample.Refresh();
    throw;
  }
  // The view is moved to the last result actually written.
  if (lastArchived_ > 0 && Spectrum().SelectascanByID)
    Spectrum().SelectascanByID(lastArchived_, ScanResults[static_cast<size_t>(lastArchived_)].ScanID);
  ShowSpectrumAgain();
  SetColumnWidths();
  if (decoysLeftOut > 0)
    Say(std::to_string(decoysLeftOut) +
        (decoysLeftOut == 1 ? " decoy result was not archived" : " decoy results were not archived"));
  Say("All done !");
  PbDb.SetPosition(0);
}

// One more than the largest ResultID in the headers and the largest scan_<n> table, so a peak
// table left without a header is never reused. Example: headers up to 40 and a table scan_57 give
// 58.
int64_t TFormDB::NextEntryNumber() {
  int64_t highest = 0;
  const int field = TableHeaders.FieldIndex("ResultID");
  for (int r = 1; r <= TableHeaders.RecordCount(); ++r)
    highest = std::max(highest, ui::ValInt(TableHeaders.FieldText(r, field)));
  for (const std::string& table : DbVoskel.TableNames()) highest = std::max(highest, PeakTableNumber(table));
  return EntryAfter(highest);
}

// Returns the stored score of the earliest matching entry in rowid order, or 0 when the header
// table is empty or nothing matches. A scan index out of range searches with charge 0.
float TFormDB::QueryRedundancy(int MyresultPointer) {
  if (TableHeaders.RecordCount() == 0) {
    Say("no entries, skipping redundancy check");
    return 0;
  }
  const TScanResult& r = ScanResults[static_cast<size_t>(MyresultPointer)];
  const TProtein* protein = ProteinAt(r.ProteinAID);
  const TPeptide* peptide = PeptideAt(r.ProteinAID, r.PeptideAID);
  const int charge = InList(r.ScanID, Scans.size()) ? Scans[static_cast<size_t>(r.ScanID)].numcharge : 0;
  QueryVoskel.Close();
  // Values are bound, not pasted in: a name with an apostrophe finds its entry. Empty
  // texts are stored as null, hence IS.
  QueryVoskel.SetSQL("select * from " + db::QuoteName(TableHeaders.TableName()) +
                     (ArchivePlain || !KeyFieldsHaveOwnTypes()
                          ? " where protein_A IS ?1 AND peptide_A IS ?2 AND modification IS ?3 AND charge IS ?4"
                          // Without statistics the engine walks the index on "charge", which a
                          // third of the entries share; a unary plus keeps a term off the indexes
                          // so that the peptide's index is taken.
                          : " where +protein_A IS ?1 AND peptide_A IS ?2 AND +modification IS ?3 AND +charge IS ?4") +
                     " ORDER BY rowid");
  auto bindText = [this](int at, const std::string& text) {
    if (!text.empty()) QueryVoskel.Bind(at, text);
  };
  // An empty text leaves its parameter unbound, which SQLite treats as null.
  bindText(1, protein ? protein->Name : "");
  bindText(2, peptide ? std::string(peptide->sequence) : std::string());
  bindText(3, std::string(r.ModificationDescription));
  QueryVoskel.Bind(4, charge);
  QueryVoskel.Open();
  if (QueryVoskel.RecordCount() == 0) return 0;
  QueryVoskel.First();
  // The query stays open on this row for the caller.
  return static_cast<float>(QueryVoskel.AsFloat("score"));
}

bool TFormDB::KeyFieldsHaveOwnTypes() const {
  // "+field" compares without the field's affinity: the same comparison only where the
  // affinity would not convert the bound text or integer.
  auto typeOf = [this](const char* field) { return TableHeaders.TypeOf(TableHeaders.FieldIndex(field)); };
  // When this is false, or ArchivePlain is set, the query without unary plus signs is used.
  return typeOf("protein_A") == db::FieldType::Text && typeOf("modification") == db::FieldType::Text &&
         typeOf("charge") == db::FieldType::Integer;
}

// A linear walk comparing the ResultID text with the decimal form of `entry`; it leaves the cursor
// on the first match and returns false when there is none.
bool TFormDB::LocateEntry(int64_t entry) {
  const int field = TableHeaders.FieldIndex("ResultID");
  const std::string wanted = std::to_string(entry);
  for (int r = 1; r <= TableHeaders.RecordCount(); ++r)
    if (TableHeaders.FieldText(r, field) == wanted) {
      TableHeaders.SetRecNo(r);
      return true;
    }
  return false;
}

void TFormDB::AddObservation(int64_t entry) {
  // A missing entry throws, which rolls back the current entry's savepoint and stops the archive.
  if (!LocateEntry(entry)) throw db::Error("entry " + std::to_string(entry) + " is not in table headers");
  TableHeaders.Edit();
  TableHeaders.SetInteger("Observations", TableHeaders.AsInteger("Observations") + 1);
  TableHeaders.Post();
}

void TFormDB::AddScan(int MyResult) {
  // AddHeader must come first: it sets the CurrentDbEntry that the peak table and the peaks use.
  AddHeader(MyResult);
  CreatePeaksTable(CurrentDbEntry);
  ExportPeaks(MyResult, CurrentDbEntry);
}

// Keeps one sample row per file name, compared exactly: an existing row is rewritten and otherwise
// a row is appended.
void TFormDB::RegisterSample(const std::string& file) {
  const int field = TableSample.FieldIndex("file");
  int found = 0;
  for (int r = 1; r <= TableSample.RecordCount() && found == 0; ++r)
    if (TableSample.FieldText(r, field) == file) found = r;
  if (found > 0) {
    TableSample.SetRecNo(found);
    TableSample.Edit();
  } else {
    TableSample.Append();
  }
  TableSample.SetText("file", file);
  TableSample.Post();
}

// Writes into the current record of TableHeaders, which the caller has put into append or edit. A
// missing scan, file, protein or peptide gives empty or zero fields through the static defaults.
void TFormDB::WriteResultFields(int result) {
  const TScanResult& r = ScanResults[static_cast<size_t>(result)];
  static const TScan noScan;
  static const TMGFfile noFile;
  const TScan& scan = InList(r.ScanID, Scans.size()) ? Scans[static_cast<size_t>(r.ScanID)] : noScan;
  const TMGFfile& file = scan.FileID >= 0 && static_cast<size_t>(scan.FileID) < MGFFiles.size()
                             ? MGFFiles[static_cast<size_t>(scan.FileID)]
                             : noFile;
  const TProtein* proteinA = ProteinAt(r.ProteinAID);
  const TPeptide* peptideA = PeptideAt(r.ProteinAID, r.PeptideAID);
  const bool hasB = r.ProteinBID >= 1;
  const TProtein* proteinB = hasB ? ProteinAt(r.ProteinBID) : nullptr;
  const TPeptide* peptideB = hasB ? PeptideAt(r.ProteinBID, r.PeptideBID) : nullptr;
  db::Table& t = TableHeaders;

  t.SetText("Score", ui::FormatFloat("#.###", r.resultscore));
  t.SetText("File", file.Filename);
  RegisterSample(file.Filename);
  // A scan number that is no number is stored empty.
  int64_t scanNumber = 0;
  if (ui::TryStrToInt(scan.finnegan, scanNumber)) t.SetInteger("Scan", scanNumber);
  else t.SetNull("Scan");
  t.SetText("Protein_A", proteinA ? proteinA->Name : "");
  t.SetText("Peptide_A", peptideA ? std::string(peptideA->sequence) : std::string());
  t.SetText("Protein_B", proteinB ? proteinB->Name : "");
  t.SetText("Peptide_B", peptideB ? std::string(peptideB->sequence) : std::string());
  t.SetInteger("Fragments", r.Frag_Total);
  t.SetInteger("Frag_coverage", r.FragmentCoverage);
  t.SetText("PeptideA_mass", peptideA ? ui::FormatFloat("#.###", peptideA->mass) : "");
  t.SetText("PeptideB_mass", peptideB ? ui::FormatFloat("#.###", peptideB->mass) : "");
  t.SetText("Precursor", ui::FormatFloat("#.####", scan.precursor));
  t.SetInteger("Charge", scan.numcharge);
  t.SetText("Precursor_mass", ui::FormatFloat("#.####", scan.precursormass));
  t.SetText("Modification", std::string(r.ModificationDescription));
  t.SetText("Mod_mass", ui::FormatFloat("#.###", r.ModificationMass));
  t.SetInteger("Mod_res", r.Modifiedresidue);
  // The error is rounded to three decimals by formatting it and parsing the text back.
  t.SetFloat("Mass_error", ui::StrToFloatDef(ui::FormatFloat("#.###", r.mass_error), 0));
  const std::string& sequence = proteinA ? proteinA->Sequence : std::string();
  const int first = peptideA ? peptideA->FirstRes : 0;
  const int last = peptideA ? first + static_cast<int>(peptideA->sequence.size()) - 1 : 0;
  t.SetInteger("First", first);
  t.SetInteger("Last", last);
  // FirstRes is 1-based. Example: FirstRes 5 and a peptide of 4 residues give Last 8, AA_before
  // sequence[3] (residue 4) and AA_after sequence[8] (residue 9); a peptide at either end of the
  // protein leaves that side empty.
  t.SetText("AA_before", first >= 2 && first - 2 < static_cast<int>(sequence.size())
                             ? std::string(1, sequence[static_cast<size_t>(first - 2)])
                             : "");
  t.SetText("AA_after", last >= 0 && last < static_cast<int>(sequence.size())
                            ? std::string(1, sequence[static_cast<size_t>(last)])
                            : "");
  t.SetInteger("Retn", scan.Iretention);
  t.SetText("Brutto", peptideA ? ElementalFormula(peptideA->sequence) : "");
  t.SetText("Frag_method", file.FragmentMode);
}

void TFormDB::AddHeader(int MyResult) {
  // When nextEntry_ is 0, NextEntryNumber is asked again, and it throws once no number is left.
  CurrentDbEntry = nextEntry_ > 0 ? nextEntry_ : NextEntryNumber();
  // After the largest number nextEntry_ stays 0, so the entry after it asks and is refused.
  nextEntry_ = CurrentDbEntry < std::numeric_limits<int64_t>::max() ? CurrentDbEntry + 1 : 0;
  TableHeaders.Append();
  TableHeaders.SetInteger("ResultID", CurrentDbEntry);
  WriteResultFields(MyResult);
  TableHeaders.SetInteger("Observations", 1);
  TableHeaders.Post();
  Say("added ok");
}

// An existing scan_<n> table is kept as it is, and ReplaceScan empties it afterwards. Otherwise
// the table is made as a copy of scandata, and a failure to make it throws.
void TFormDB::CreatePeaksTable(int64_t myentry) {
  const std::string name = "scan_" + std::to_string(myentry);
  TableScanData.SetDatabase(&DbVoskel);
  TableScanData.SetTableName(name);
  if (TableScanData.Exists()) return;
  TableScanData.SetTableName("scandata");
  const db::Table copy = TableScanData.CopyTo(DbVoskel, name);
  if (!copy.Active()) throw db::Error("Cannot create table " + name + ": " + copy.Error());
}

// Returns quietly when the peak table or the scan is missing.
void TFormDB::ExportPeaks(int myresult, int64_t myentry) {
  TableScanData.SetTableName("scan_" + std::to_string(myentry));
  if (!TableScanData.Exists()) return;
  const int scanId = ScanResults[static_cast<size_t>(myresult)].ScanID;
  if (!InList(scanId, Scans.size())) return;
  const TScan& scan = Scans[static_cast<size_t>(scanId)];
  if (Spectrum().AnnotateResult) Spectrum().AnnotateResult(myresult, scanId);
  // Without the display the peaks go in as the scan holds them.
  const TScan& w = Spectrum().AnnotateResult ? RefWorkScan : scan;
  if (!TableScanData.Open()) throw db::Error(TableScanData.Error());
  // This savepoint nests inside the entry's, so a failing peak rolls back only the peaks before
  // the entry itself is undone.
  Savepoint peaks(DbVoskel, "archive_peaks");
  const bool noSingletons = CbDbNoSingletons.Checked();
  // Only peaks present in both lists are written.
  for (size_t k = 1; k < scan.mz.size() && k < w.mz.size(); ++k) {
    const std::string& peaktype = At(w.peaktype, k).str();
    const std::string& iontype = At(w.Iontype, k).str();
    const int ioncount = At(w.Ioncount, k);
    // With no singletons, a peak without a peak type, without an ion type and with an ion count of
    // at most 0 is left out.
    if (noSingletons && peaktype.empty() && iontype.empty() && ioncount <= 0) continue;
    TableScanData.Append();
    TableScanData.SetFloat("mz", w.mz[k]);
    TableScanData.SetFloat("intensity", At(w.intensity, k));
    TableScanData.SetInteger("peakcharge", At(w.peakCharge, k));
    TableScanData.SetText("peaktype", peaktype);
    TableScanData.SetText("iontype", iontype);
    TableScanData.SetInteger("ioncount", ioncount);
    TableScanData.Post();
  }
  peaks.Release();
  TableScanData.Close();
}

void TFormDB::ReplaceScan(int myresultpointer) {
  // Reads the entry from the row QueryRedundancy left open, so it must follow that call.
  CurrentDbEntry = QueryVoskel.AsInteger("ResultID");
  if (!LocateEntry(CurrentDbEntry))
    throw db::Error("entry " + std::to_string(CurrentDbEntry) + " is not in table headers");
  // Header and peaks both become the better scan's; the entry keeps its number and notes.
  TableHeaders.Edit();
  WriteResultFields(myresultpointer);
  TableHeaders.Post();
  CreatePeaksTable(CurrentDbEntry);
  TableScanData.SetTableName("scan_" + std::to_string(CurrentDbEntry));
  // The old peaks are removed before the better scan's are written, so the two sets never mix.
  TableScanData.EmptyTable();
  ExportPeaks(myresultpointer, CurrentDbEntry);
}

void TFormDB::ExportProteins() {
  if (!TableProteins.Active() && !TableProteins.Open()) throw db::Error(TableProteins.Error());
  // Protein A of every non-decoy result at or above the archive's cutoff, the same test
  // ArchiveTopscore applies.
  std::set<int> archived;
  for (size_t i = 1; i < ScanResults.size(); ++i)
    if (ScanResults[i].resultscore >= archiveCutoff_ && !IsDecoyResult(ScanResults[i]))
      archived.insert(ScanResults[i].ProteinAID);
  std::set<std::string> stored;
  const int nameField = TableProteins.FieldIndex("Name");
  for (int r = 1; r <= TableProteins.RecordCount(); ++r) stored.insert(TableProteins.FieldText(r, nameField));
  // One commit for all of them, not one per protein; the ones written before a refused
  // row are kept, as each would have been on its own.
  DbVoskel.StartTransaction();
  try {
    for (int p = 1; p <= ProteinCount && p < static_cast<int>(Proteins.size()); ++p) {
      if (!archived.count(p)) continue;
      const TProtein& protein = Proteins[static_cast<size_t>(p)];
      // Names already stored, or written earlier in this run, are skipped.
      if (stored.count(protein.Name)) {
        Say("Protein " + protein.Name + " already exists");
        continue;
      }
      TableProteins.Append();
      TableProteins.SetText("Name", protein.Name);
      TableProteins.SetText("Sequence", protein.Sequence);
      TableProteins.Post();
      stored.insert(protein.Name);
      Say("Exported protein " + protein.Name);
    }
  } catch (...) {
    DbVoskel.Exec("COMMIT");
    throw;
  }
  DbVoskel.Commit();
}

// ---- browsing and search ----

void TFormDB::DBGridHeadersTitleClick(int column) {
  // The column title is matched in any case against the header fields to pick their index; an
  // unknown title changes nothing.
  const std::string title = Lower(DBGridHeaders.Cells(column, 0));
  for (const SpectralField& f : HeaderFields())
    if (Lower(f.name) == title) {
      TableHeaders.SetIndexName(f.index);
      return;
    }
}

void TFormDB::DBGridHeadersDrawDataCell(const std::string& field) {
  if (ShownWithThreeDecimals(field)) DBGridHeaders.SetDisplayFormat(field, "#.###");
}

void TFormDB::DBGridHeadersCellClick() { PickDbEntry(); }

void TFormDB::DBGridHeadersKeyUp(int key) {
  if (key == ui::KeyUp || key == ui::KeyDown) PickDbEntry();
}

void TFormDB::PickDbEntry() {
  if (!TableHeaders.Active() || TableHeaders.RecNo() < 1) return;
  const std::string id = TableHeaders.AsText("ResultID");
  const std::string peptideA = TableHeaders.AsText("Peptide_A");
  const std::string peptideB = TableHeaders.AsText("Peptide_B");
  SpectrumLink& view = Spectrum();
  if (view.ClearChart) view.ClearChart();
  // The chart titles and redraws the current result: a stored entry is none of them.
  CurrentResult = 0;
  if (view.Lsequence) view.Lsequence->SetCaption(peptideB.empty() ? peptideA : peptideA + " X " + peptideB);
  if (view.Lscantitle) view.Lscantitle->SetCaption("database scan");
  if (view.window) view.window->Show();
  TableScanData.SetTableName("scan_" + id);
  // An entry without a peak table leaves the chart cleared.
  if (!TableScanData.Open()) {
    Say("Entry " + id + " has no stored peaks: there is no table scan_" + id);
    return;
  }
  if (view.chart) {
    view.chart->BeginUpdate();
    const int mzField = TableScanData.FieldIndex("mz"), intensityField = TableScanData.FieldIndex("intensity");
    const int peakField = TableScanData.FieldIndex("peaktype"), ionField = TableScanData.FieldIndex("iontype");
    const int countField = TableScanData.FieldIndex("ioncount");
    for (int r = 1; r <= TableScanData.RecordCount(); ++r) {
      const float mz = static_cast<float>(ui::StrToFloatDef(TableScanData.FieldText(r, mzField), 0));
      const float intensity = static_cast<float>(ui::StrToFloatDef(TableScanData.FieldText(r, intensityField), 0));
      const std::string& peaktype = TableScanData.FieldText(r, peakField);
      // The series is chosen by the first letter of the trimmed ion type. Example: ion type " y"
      // with count "3" goes to the y/z series labelled "y3"; an ion of exactly "p" goes there
      // labelled by its peak type, any other ion text goes to the loss series, and peaks without
      // an ion go to isotopes or undefined by peak type.
      const std::string ion = Trim(TableScanData.FieldText(r, ionField));
      const std::string& count = TableScanData.FieldText(r, countField);
      const char letter = ion.empty() ? '\0' : ion[0];
      if (letter == 'b' || letter == 'c') view.chart->Series(kDbSeriesABC).Add(mz, intensity, ion + count);
      else if (letter == 'y' || letter == 'z') view.chart->Series(kDbSeriesAYZ).Add(mz, intensity, ion + count);
      else if (ion == "p") view.chart->Series(kDbSeriesAYZ).Add(mz, intensity, peaktype);
      else if (!ion.empty()) view.chart->Series(kDbSeriesLoss).Add(mz, intensity, ion + count);
      else if (peaktype == "isotope") view.chart->Series(kDbSeriesIsotopes).Add(mz, intensity);
      else view.chart->Series(kDbSeriesUndefined).Add(mz, intensity);
    }
    view.chart->EndUpdate();
  }
  TableScanData.Close();
}

void TFormDB::PopulateSampleParameters() {
  ListBoxDbParameters.Items.Clear();
  if (!TableSample.Active()) return;
  // The file column is listed too; AddParameter and ChangeParameter refuse to create or rename it.
  for (const std::string& name : TableSample.FieldNames()) ListBoxDbParameters.Items.Add(name);
}

void TFormDB::Button4Click() { AddParameter(); }
void TFormDB::Button3Click() { ChangeParameter(); }

namespace {

// Why a sample parameter may not take this name; "" when it may.
std::string RefusedParameterName(const std::string& name, const std::vector<std::string>& fields) {
  // Names are compared in any case, so "File" and a duplicate such as "DOSE" for "dose" are
  // refused, as is a name of only blanks.
  if (Trim(name).empty()) return "Please type a name for the parameter";
  if (Lower(name) == "file") return "The name file is taken by the column of file names";
  for (const std::string& f : fields)
    if (Lower(f) == Lower(name)) return "There is already a parameter named " + f;
  return {};
}

}  // namespace

void TFormDB::AddParameter() {
  if (RefusedWhileArchiving() || RefusedOnMasterCopy()) return;
  const std::string name = ENewParameter.Text();
  if (!TableSample.Active() && !TableSample.Open()) {
    ui::host().ShowMessage("Please open a database first");
    return;
  }
  if (const std::string why = RefusedParameterName(name, TableSample.FieldNames()); !why.empty()) {
    ui::host().ShowMessage(why);
    return;
  }
  try {
    // New parameters are text columns of 50 characters. The table is reopened and the list
    // refreshed whether or not the change worked.
    TableSample.AddTextField(name, 50);
    ui::host().ShowMessage("Restructure completed");
  } catch (const db::Error& e) {
    ui::host().ShowMessage(std::string("Restructure errors: ") + e.what());
  }
  TableSample.Open();
  PopulateSampleParameters();
}

void TFormDB::ChangeParameter() {
  // Without a database the list is empty: saying nothing would look like a dead button.
  if (RefusedWhileArchiving() || RefusedWithoutDatabase() || RefusedOnMasterCopy()) return;
  const int selected = ListBoxDbParameters.ItemIndex();
  if (selected < 0 || selected >= ListBoxDbParameters.Items.Count()) return;
  const std::string from = ListBoxDbParameters.Items[selected];
  const std::string to = EChangeParameter.Text();
  if (!TableSample.Active()) {
    ui::host().ShowMessage("Please open a database first");
    return;
  }
  // The archive finds a sample by this column.
  if (Lower(from) == "file") {
    ui::host().ShowMessage("The column of file names cannot be renamed");
    return;
  }
  if (const std::string why = RefusedParameterName(to, TableSample.FieldNames()); !why.empty()) {
    ui::host().ShowMessage(why);
    return;
  }
  // The table is closed for the rename. When the rename fails it is reopened before the error goes
  // on, so the window keeps a usable table.
  TableSample.Close();
  try {
    TableSample.RenameField(from, to);
  } catch (const db::Error&) {
    TableSample.Open();
    PopulateSampleParameters();
    throw;
  }
  TableSample.Open();
  PopulateSampleParameters();
}

void TFormDB::Button5Click() {
  initSGFindpeptide();
  SearchPeptide();
}

void TFormDB::initSGFindpeptide() {
  SGFindPeptide.Clear();
  const std::vector<std::string> fields = TableSample.Active() ? TableSample.FieldNames() : std::vector<std::string>{};
  SGFindPeptide.SetRowCount(2);
  // The header row holds the sample columns followed by the five result columns; SearchPeptide
  // writes the hits from row 2 on.
  SGFindPeptide.SetColCount(static_cast<int>(fields.size()) + 5);
  int col = 0;
  for (const std::string& f : fields) {
    SGFindPeptide.SetCell(col++, 0, f);
    Say(f);
  }
  for (const char* title : {"Result ID", "Protein", "Peptide", "Modification", "Score"}) SGFindPeptide.SetCell(col++, 0, title);
}

void TFormDB::SearchPeptide() {
  // The text is upper-cased and written back to the field, so the search and what the user sees
  // agree.
  const std::string text = Upper(ESearchPeptide.Text());
  ESearchPeptide.SetText(text);
  if (text.empty() || !TableHeaders.Active()) return;
  const int peptideField = TableHeaders.FieldIndex("Peptide_A"), fileField = TableHeaders.FieldIndex("File");
  const int sampleFile = TableSample.FieldIndex("file");
  const int sampleFields = static_cast<int>(TableSample.FieldNames().size());
  int row = 1;
  // Every hit adds a grid row, even when no sample row has its file. Example: "PEPK" matches only
  // "PEPK" exactly, while the partial pass also matches "APEPKR".
  auto pass = [&](bool exact) {
    bool found = false;
    for (int r = 1; r <= TableHeaders.RecordCount(); ++r) {
      const std::string& peptide = TableHeaders.FieldText(r, peptideField);
      if (exact ? peptide != text : peptide.find(text) == std::string::npos) continue;
      found = true;
      const std::string& file = TableHeaders.FieldText(r, fileField);
      Say("peptide: " + peptide + " found in sample: " + file);
      ++row;
      SGFindPeptide.SetRowCount(row + 1);
      for (int s = 1; s <= TableSample.RecordCount(); ++s) {
        if (TableSample.FieldText(s, sampleFile) != file) continue;
        int col = 0;
        for (int f = 0; f < sampleFields; ++f) SGFindPeptide.SetCell(col++, row, TableSample.FieldText(s, f));
        for (const char* field : {"ResultID", "Protein_A", "Peptide_A", "Modification", "Score"})
          SGFindPeptide.SetCell(col++, row, TableHeaders.FieldText(r, field));
      }
    }
    return found;
  };
  bool found = pass(true);
  // The partial pass runs only when there is no exact hit and partial matches are accepted.
  if (!found && CbAcceptPartial.Checked()) found = pass(false);
  if (!found) Say("no match for peptide: " + text);
}

// The FAP matrix window's buttons and menus that make, profile, strip, zero and search
// templates: each reads the window's controls, runs the computation over the in-memory
// tables and brings the grids, navigator and chart back whatever way it ends.
#include <algorithm>
#include <chrono>
#include <optional>

#include "fapdb/fap_model.h"
#include "fapdb/fap_profiles.h"
#include "fapdb/fap_search.h"
#include "fapdb/form_visual_yiff.h"
#include "fapdb/master_copies.h"
#include "input/fasta_writers.h"
#include "model/search_settings.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

// Grids in update mode and the navigator disabled for the life of an operation, which
// holds the busy mark: its pumps must not let a search or a load start under it.
class TFormVisualYIFF::Busy {
 public:
  // running_ is declared before form_, so the busy mark is taken before any control is touched and
  // released only after the destructor body has restored the grids and refreshed the chart.
  explicit Busy(TFormVisualYIFF& form) : form_(form) {
    form_.DBNavigator1.SetEnabled(false);
    form_.DBAdvGrid1.BeginUpdate();
    form_.DbGridFAPmatrix.BeginUpdate();
    form_.GridSearchTemplate.BeginUpdate();
  }
  // Ends the updates in reverse order of BeginUpdate and re-enables the navigator. Because it runs
  // as a destructor, the window is restored even when the operation throws.
  ~Busy() {
    form_.GridSearchTemplate.EndUpdate();
    form_.DbGridFAPmatrix.EndUpdate();
    form_.DBAdvGrid1.EndUpdate();
    form_.DBNavigator1.SetEnabled(true);
    form_.RefreshScoreChart();
  }

 private:
  ui::BusyScope running_;
  TFormVisualYIFF& form_;
};

namespace {

// Rebuilt from the global ProMobTable on each call, so it reflects the table's current contents.
fap::PairSet ProMob() { return fap::ProMobPairs(ProMobTable); }

fap::ProfileInputs Inputs() { return fap::ProfileInputs{ScanResults, Proteins, Scans}; }

// Read at call time. The water value is taken only from the first residue set; with no sets it
// keeps ProfileSettings' default.
fap::ProfileSettings ProfileSettingsNow() {
  fap::ProfileSettings s;
  s.toleranceMS2 = ToleranceMS2;
  if (!ResidueSets.empty()) s.water = ResidueSets[0].water;
  return s;
}

}  // namespace

// Throttles message pumping: a call before next_ returns at once. For example, with calls every 2
// ms after a pump at t, the next pump happens at the first call at or after t+15 ms.
void TFormVisualYIFF::Pump::operator()() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return;
  next_ = now + std::chrono::milliseconds(15);
  ui::host().ProcessMessages();
}

// The caption is updated before the error check, so it shows the file state even on failure. On a
// failure TableTemplates is not opened.
void TFormVisualYIFF::OpenMasterAsTemplatesDatabase() {
  const std::string master = MasterCopyPath();
  const std::string why = OpenTemplatesFile(master, true);
  ShowFileInCaption();
  if (!why.empty()) throw ui::InputError("Cannot open the master copy " + master + ": " + why);
  TableTemplates.Open();
}

// An active table is reused. Otherwise an existing memory table is reopened by name, and only when
// none exists is a fresh one made.
void TFormVisualYIFF::EnsureMemTemplates() {
  if (MemTemplates.Active()) return;
  if (db::Database::Memory().HasTable(fap::MemTemplatesTable)) {
    MemTemplates.SetTableName(fap::MemTemplatesTable);
    MemTemplates.Open();
  } else {
    OpenFreshMemTemplates();
  }
}

// Rows from the selection's top to bottom; rows for which RecordOfRow gives 0 are dropped. For
// example, with rows 2 to 4 selected and row 3 giving 0, two records are returned.
std::vector<int> TFormVisualYIFF::SelectedRecords() const {
  std::vector<int> records;
  for (int r = DBAdvGrid1.SelectionTop(); r <= DBAdvGrid1.SelectionBottom(); ++r)
    if (const int record = RecordOfRow(r)) records.push_back(record);
  return records;
}

// The dataset is closed before MatrixAsTable so the entry's table can be built while nothing holds
// it open.
void TFormVisualYIFF::MakeMatrixCurrent(int entry) {
  MemYIFFMatrix.Close();
  fap::MatrixAsTable(db::Database::Memory(), fap::MatrixName(entry));
  MemYIFFMatrix.SetTableName(fap::MatrixName(entry));
  MemYIFFMatrix.Open();
}

// --- Templates from sequences ---

void TFormVisualYIFF::BTheoreticalFAPTemplatesClick() {
  // The check precedes Busy, so a second operation returns before freezing the grids or taking the
  // mark.
  if (ui::RefusedWhileBusy()) return;
  Busy busy(*this);
  OpenMasterAsTemplatesDatabase();
  // Constructed after Busy, so it is destroyed first: the template database is closed before the
  // grids are restored.
  struct CloseMaster {
    db::Database& database;
    ~CloseMaster() { database.Close(); }
  } closeMaster{DbTemplates};
  MemYIFFMatrix.Close();
  // The bar runs from 0 to count−1 while the callback steps it once per call; for example, 5
  // proteins give positions up to 4.
  PBYiff.SetMax(static_cast<int>(Proteins.size()) - 1);
  PBYiff.SetPosition(0);
  Pump pump;
  fap::MakeTheoreticalTemplates(DbTemplates, db::Database::Memory(), MemTemplates, Proteins, ProMob(), [&](int) {
    PBYiff.SetPosition(PBYiff.Position() + 1);
    pump();
  });
  // The last protein's matrix becomes current; with no proteins the matrix stays closed.
  if (!Proteins.empty()) MakeMatrixCurrent(static_cast<int>(Proteins.size()) - 1);
}

void TFormVisualYIFF::YIFFaProteinSequence() {
  const fap::PastedSequence pasted = fap::YIFFaProteinSequence(MYiffSequence.Lines.Items());
  ETheoreticalTemplateProtein.SetCaption(pasted.name);
  // The grid is cleared before drawing so colours from an earlier sequence do not remain.
  ClearYIFFgrid();
  VisualiseSequence(pasted.sequence);
}

void TFormVisualYIFF::VisualiseSequence(const std::string& S) {
  // Pairs with an n or c below 1 are not drawn. Expected pairs are navy and the others black, the
  // colours that CodeOfColour reads back.
  for (const fap::DrawnPair& pair : fap::SequencePairs(S, ProMob()))
    if (pair.n >= 1 && pair.c >= 1)
      GridYIFFTemplate.SetCellColor(pair.c, pair.n, pair.expected ? fap::ColourNavy : fap::ColourBlack);
}

void TFormVisualYIFF::TheoreticalTemplateToDatabase() {
  if (ui::RefusedWhileBusy()) return;
  std::string code;
  // The grid is read with n outer and c inner, one code per cell over the 20×20 cells, in the same
  // order as SequencePairs writes them.
  for (int n = 1; n <= 20; ++n)
    for (int c = 1; c <= 20; ++c) code += fap::CodeOfColour(GridYIFFTemplate.CellColor(c, n));
  // The parsed sequence is stored, so that a search digests the protein, not its header.
  const std::string sequence = fap::YIFFaProteinSequence(MYiffSequence.Lines.Items()).sequence;
  EnsureMemTemplates();
  fap::TheoreticalTemplateToDatabase(MemTemplates, ETheoreticalTemplateProtein.Caption(), sequence, code);
}

void TFormVisualYIFF::Button5Click() {
  if (ui::RefusedWhileBusy()) return;
  // The template table is opened only when inactive, and its database file only when not
  // connected, so an open template database is reused as it is.
  if (!TableTemplates.Active()) {
    if (!DbTemplates.Connected()) {
      if (RefusedWithoutTemplatesDatabase()) return;
      // The master copy, left as the file by the template makers, is only read.
      const std::string file = DbTemplates.FileName();
      const bool opened = OpenTemplatesFile(file, IsMasterCopy(DatabaseDir, file), true).empty();
      ShowFileInCaption();
      if (!opened) return;
    }
    TableTemplates.Open();
  }
  // Checked again after the open attempts, so a table that still failed to open raises an error
  // with the database's own error text.
  if (!TableTemplates.Active()) throw ui::InputError("No template database is open: " + DbTemplates.Error());
  {
    // Scoped so the grids are restored and the chart refreshed before CopyMemTableToFile runs.
    Busy busy(*this);
    fap::ProteinsToYIFF(TableTemplates, db::Database::Memory(), MemTemplates, Proteins, ProMob());
  }
  CopyMemTableToFile();
}

void TFormVisualYIFF::ProteomeToYiff(const std::vector<std::string>& tickedNames) {
  if (ui::RefusedWhileBusy()) return;
  const bool chosen = SaveDialog1.Execute();
  SaveDialog1.Title = "Please give a filename to save into.";
  if (!chosen) return;
  // A false return ends the operation without making templates.
  if (!NewDatabaseFromMaster()) return;
  fap::ProteomeToYiff(MemTemplates, tickedNames, Proteins, ProMob());
  ui::host().ShowMessage("done");
}

// --- Profiles, strip, zero, fix ---

void TFormVisualYIFF::ResultsToFAP(bool All) {
  if (ui::RefusedWhileBusy()) return;
  // Same frame as the theoretical templates: busy, master copy opened, and closed again before the
  // grids come back.
  Busy busy(*this);
  OpenMasterAsTemplatesDatabase();
  struct CloseMaster {
    db::Database& database;
    ~CloseMaster() { database.Close(); }
  } closeMaster{DbTemplates};
  MemYIFFMatrix.Close();
  fap::ResultsToFAP(DbTemplates, db::Database::Memory(), MemTemplates, All, SelectedProtein, Inputs(),
                    ProfileSettingsNow());
}

// The matrix is closed first; it is reopened only when YiffAResult returns an entry, otherwise it
// stays closed.
void TFormVisualYIFF::YiffAResult(int R) {
  if (ui::RefusedWhileBusy()) return;
  EnsureMemTemplates();
  MemYIFFMatrix.Close();
  if (const std::optional<int> entry =
          fap::YiffAResult(db::Database::Memory(), MemTemplates, R, Inputs(), ProfileSettingsNow()))
    MakeMatrixCurrent(*entry);
}

void TFormVisualYIFF::BResultsToFAPClick() { ResultsToFAP(true); }

void TFormVisualYIFF::BrerlativePresenceClick() {
  if (ui::RefusedWhileBusy()) return;
  Busy busy(*this);
  EnsureMemTemplates();
  MemYIFFMatrix.Close();
  fap::CalculateRelativePresence(db::Database::Memory(), MemTemplates, false);
}

void TFormVisualYIFF::StripClick() {
  if (ui::RefusedWhileBusy()) return;
  // The cut-off is read before Busy, so a bad entry raises before anything is frozen.
  const int cutoff = static_cast<int>(ui::ReadWhole(EStripCutoff, {-1000000, 1000000}));
  const std::vector<int> records = SelectedRecords();
  Busy busy(*this);
  MemYIFFMatrix.Close();
  // The maximum equals the record count, and the callback steps the bar once per call.
  PBYiff.SetMax(static_cast<int>(records.size()));
  PBYiff.SetPosition(0);
  fap::StripTheoreticals(db::Database::Memory(), MemTemplates, records, cutoff,
                         [this] { PBYiff.SetPosition(PBYiff.Position() + 1); });
}

void TFormVisualYIFF::ZeroallScores1Click() {
  if (ui::RefusedWhileBusy()) return;
  Busy busy(*this);
  EnsureMemTemplates();
  MemYIFFMatrix.Close();
  fap::ZeroallScores(db::Database::Memory(), MemTemplates);
}

void TFormVisualYIFF::FixCurrentMatrix() {
  if (ui::RefusedWhileBusy()) return;
  // The entry is parsed from the current table name. For example, "ProteinMatrix_12" gives 12; a
  // name no longer than the prefix, or with a non-numeric tail, returns with nothing changed.
  const std::string current = MemYIFFMatrix.TableName();
  const std::string prefix = "ProteinMatrix_";
  int64_t entry = 0;
  if (current.size() <= prefix.size() || !ui::TryStrToInt(current.substr(prefix.size()), entry)) return;
  MemYIFFMatrix.Close();
  fap::FixCurrentMatrix(db::Database::Memory(), static_cast<int>(entry));
  ClearSearchGrid();
  // The search grid is cleared and the matrix redrawn for the grid's current row after the fix.
  DrawMatrix(DBAdvGrid1.Row());
}

void TFormVisualYIFF::MemtoReferenceFile1Click() {
  if (ui::RefusedWhileBusy()) return;
  EnsureMemTemplates();
  MemYIFFMatrix.Close();
  fap::ObsToReference(db::Database::Memory(), MemTemplates);
  // Written to file right after conversion, with the true flag.
  SaveMemTablesToFile(true);
}

// --- The search ---

void TFormVisualYIFF::BFapSearchClick() {
  if (ui::RefusedWhileBusy()) return;
  ClearSearchGrid();
  EnsureMemTemplates();
  const std::vector<int> records = SelectedRecords();
  const int count = static_cast<int>(records.size());
  // AsksBeforeSearch compares the table's record count with the selection. When it asks, anything
  // but OK ends the search.
  if (fap::AsksBeforeSearch(MemTemplates.RecordCount(), count) &&
      ui::host().MessageDlg("Really Search with only " + std::to_string(count) + " sequences ?",
                            ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) != ui::mbOK)
    return;
  // With fewer than 11 scans in memory and a loader supplied by the shell, the selected files are
  // loaded first.
  if (Scans.size() < 11 && FapShell().LoadSelectedFiles) FapShell().LoadSelectedFiles(false);
  // Still no peak lists means nothing to search against, so the hint replaces the search.
  if (PeakListCount == 0) {
    ui::host().ShowMessage("Hint: You have not yet specified any files to load !");
    return;
  }
  Say("FAP search began: " + ui::TimeText());
  fap::TemplateSearchSettings settings;
  settings.search = CurrentSearchSettings();
  // The Da tolerance's leading number, read also when the main window searches in ppm.
  settings.precursorToleranceDa = FapShell().EmsToleranceDaText ? ui::ValFloat(FapShell().EmsToleranceDaText()) : 0.1;
  if (!ResidueSets.empty()) settings.water = ResidueSets[0].water;
  {
    // The scores are written into the list in memory: the chart shows them from there.
    chartSource_ = &MemTemplates;
    Busy busy(*this);
    MemYIFFMatrix.Close();
    PBYiff.SetMax(count);
    PBYiff.SetPosition(0);
    // Unlike Pump, this callback pumps messages on every call, not every 15 ms.
    fap::FapSearch(db::Database::Memory(), MemTemplates, records, Scans, settings, [this] {
      PBYiff.SetPosition(PBYiff.Position() + 1);
      ui::host().ProcessMessages();
    });
  }
  // Logged after the block ends, so after the grids are restored and the chart is refreshed.
  Say("FAP search finished: " + ui::TimeText());
}

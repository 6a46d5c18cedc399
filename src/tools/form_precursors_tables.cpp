// The precursor window's tables: the unique-precursor table and its click, the rows of
// the Parent Scans window, and the "MS" page with the MS1 features, their scans and
// matches.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "input/ms1_features.h"
#include "input/unique_precursors.h"
#include "model/globals.h"
#include "model/parallel_failure.h"
#include "model/search_settings.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "review/form_parent_scans.h"
#include "tools/form_precursors.h"
#include "ui/busy.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

const char* const kPrecursorHeaders[] = {"Entry",
                                         "Precursor",
                                         "Charge",
                                         "Parent mass",
                                         "Observations",
                                         "Cumulated Intensity",
                                         "Average Intensity",
                                         "Intensity Rank",
                                         "% Total Intensity",
                                         "Average Retn",
                                         "Avg. Peakcount",
                                         "Peaks/Charge ratio",
                                         "Intensity Score",
                                         "Matching Peptides",
                                         "Unique Time"};
// Column names of the small match table beside the charge chart; its rows are written through a
// RowWriter, so the order here fixes the positions 0 to 3 that StringgridPrecursorsClick passes.
const char* const kPrecMMHeaders[] = {"index", "Protein", "Peptide", "mass error, PPM"};
// Header names of the MS1 feature grid; DrawMSprecursors writes cells by position 0 to 14 in this
// list, and SgMSPrecursorsClick finds the key column by the "#" name.
const char* const kMSPrecursorHeaders[] = {"#",          "MZ",         "Charge",    "Mass",      "RETN span",
                                           "XIC",        "Relative XIC", "MS Scans", "Matches",   "RETN begin",
                                           "RETN end",   "Avg. RETN",  "Lo Int",    "Hi Int",    "File"};
const char* const kMsScansHeaders[] = {"MS scan", "RETN", "Intensity"};
const char* const kMSMSscansHeaders[] = {"Entry", "Finn.", "MZ", "#Result", "Score"};
const char* const kPmatchesHeaders[] = {"#", "Protein", "Peptide", "Charge", "Mass", "Modification", "Residue set"};

// Pixel size of the SVG image put on the clipboard by CopyChartToClipboard.
constexpr int kChartCopyWidth = 800, kChartCopyHeight = 600;

// N is deduced from the array, so a name added to a header table shows up in the grid headers and
// in every RowWriter built from that table.
template <size_t N>
std::vector<std::string> Headers(const char* const (&h)[N]) {
  return {std::begin(h), std::end(h)};
}

std::string Int(int64_t v) { return ui::IntToStr(v); }

// Scans is 1-based, so element 0 is never accepted; with 101 elements, scans 1 to 100 pass.
bool ValidScan(int64_t s) { return s >= 1 && static_cast<size_t>(s) < Scans.size(); }
bool ValidProtein(int64_t p) { return p >= 1 && static_cast<size_t>(p) < Proteins.size(); }
// Null when the protein is outside 1 to Proteins.size()-1 or the entry is outside the protein's
// peptide list; the peptide list itself is indexed from 0, so entry 0 is accepted.
const TPeptide* PeptideOf(int64_t p, int64_t e) {
  if (!ValidProtein(p) || e < 0 || static_cast<size_t>(e) >= Proteins[static_cast<size_t>(p)].Peptides.size()) return nullptr;
  return &Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(e)];
}
// MGFFiles is 0-based; a negative or too-large file id gives null, and callers then write an empty
// name.
const TMGFfile* FileOf(int64_t id) {
  return id >= 0 && static_cast<size_t>(id) < MGFFiles.size() ? &MGFFiles[static_cast<size_t>(id)] : nullptr;
}

// The whole number in a key cell of the grid's current row, found by its header; false
// when the column is gone or the cell holds no whole number.
bool KeyOfRow(const ui::StringGrid& grid, int row, const char* header, int64_t& key) {
  const int col = grid.ColumnByHeader(header);
  return col >= 0 && ui::TryStrToInt(grid.Cells(col, row), key);
}

// Removes the rows from `row` on and leaves two rows. With `row` 1 only the header row and one
// empty row remain. With `row` 2, row 1 is neither cleared nor removed.
void EmptyFrom(ui::StringGrid& grid, int row) {
  if (grid.RowCount() > row) grid.ClearRows(row, grid.RowCount() - row);
  grid.SetRowCount(2);
}

// Writes a cell by the column's header; a header the grid does not have is left out.
class RowWriter {
 public:
  // Looks each header up once, so later Set calls cost no search; -1 marks a name the grid lacks.
  RowWriter(ui::StringGrid& grid, const std::vector<std::string>& headers) : grid_(grid) {
    for (const std::string& h : headers) cols_.push_back(grid.ColumnByHeader(h));
  }
  // `column` is a position in the header list given to the constructor and must be below its
  // length; a missing column is skipped silently.
  void Set(int row, size_t column, const std::string& text) const {
    if (cols_[column] >= 0) grid_.SetCell(cols_[column], row, text);
  }

 private:
  ui::StringGrid& grid_;
  std::vector<int> cols_;
};

}  // namespace

// Lays out and wires the tables, the feature chart and the spectrum charts of both pages; it must
// run before any of the handlers it installs can fire.
void TFormPrecursors::WireTables() {
  StringgridPrecursors.Alignment = ui::Align::Client;
  StringgridPrecursors.SetHeaders(Headers(kPrecursorHeaders));
  SgPrecMM.Alignment = ui::Align::Left;
  SgPrecMM.Width = 280;
  SgPrecMM.SetHeaders(Headers(kPrecMMHeaders));
  SgPrecMM.RowSelect = true;
  LZcount.Alignment = ui::Align::Top;
  ChartZcount.Alignment = ui::Align::Client;
  ChartZcount.AddSeries(ui::SeriesKind::Bar, "zcount", "zcount");
  ChartZcount.SetLegendVisible(false);
  PopupMenuPrecursors.PopupComponent = &StringgridPrecursors;

  LMSPrecursors.Alignment = ui::Align::Top;
  SgMSPrecursors.Alignment = ui::Align::Client;
  SgMSPrecursors.SetHeaders(Headers(kMSPrecursorHeaders));
  SgMSPrecursors.RowSelect = true;
  PopupMenuMSPrecursors.PopupComponent = &SgMSPrecursors;
  // The three lower "MS" grids share one layout: a caption on top, the grid filling the rest, and
  // whole-row selection.
  for (auto [label, grid] : {std::pair{&LMsScans, &SgMsScans}, {&LMSMSscans, &SgMSMSscans}, {&LPmatches, &SGPmatches}}) {
    label->Alignment = ui::Align::Top;
    grid->Alignment = ui::Align::Client;
    grid->RowSelect = true;
  }
  SgMsScans.SetHeaders(Headers(kMsScansHeaders));
  SgMSMSscans.SetHeaders(Headers(kMSMSscansHeaders));
  SGPmatches.SetHeaders(Headers(kPmatchesHeaders));
  Button8.Alignment = ui::Align::Bottom;
  PopupMenuMsScans.PopupComponent = &SgMsScans;
  PopupMenuMSMSscans.PopupComponent = &SgMSMSscans;

  PageControl2.Alignment = ui::Align::Client;
  PageControl2.SetActivePage(&TabSheet1);
  ChartMSPrecursors.Alignment = ui::Align::Client;
  ChartMSPrecursors.SetLegendVisible(false);
  ChartMSPrecursors.SetTitleVisible(false);
  ChartMSPrecursors.BottomAxis().SetTitle("m/z");
  ChartMSPrecursors.LeftAxis().SetTitle("Retention time");
  SeriesMSPrecursors.SetPointer(ui::PointStyle::Rectangle);
  ChartMSscan.Alignment = ui::Align::Client;
  ChartMSscan.SetLegendVisible(false);
  ChartMSMSscan.Alignment = ui::Align::Client;
  ChartMSMSscan.SetLegendVisible(false);
  ChartMSMSscan.SetTitleVisible(false);
  Lmsmstitle.Alignment = ui::Align::Top;
  // Both spectrum series start as bars one percent wide with no marks; CbFatPeaksMSClick later
  // switches the MS series between this and a fixed width.
  for (ui::ChartSeries* s : {&SeriesMSScan, &Seriesms2scan}) {
    s->SetBarWidthPercent(1);
    s->SetMarksVisible(false);
  }

  // The handlers capture `this`, so they call back into this form as long as the controls live,
  // and the controls are members of the form.
  StringgridPrecursors.OnClick = [this] { StringgridPrecursorsClick(); };
  SgMSPrecursors.OnClick = [this] { SgMSPrecursorsClick(); };
  SgMsScans.OnClick = [this] { SgMsScansClick(); };
  SgMSMSscans.OnClick = [this] { SgMSMSscansClick(); };
  Button11.OnClick = [this] { Button11Click(); };
  CbMSPmatched.OnClick = [this] { CbMSPmatchedClick(); };
  RbMSPAll.OnClick = [this] { RbMSPAllClick(); };
  RBMSPmatched.OnClick = [this] { RBMSPmatchedClick(); };
  CbFatPeaksMS.OnClick = [this] { CbFatPeaksMSClick(); };
  Button9.OnClick = [this] { Button9Click(); };
  Button8.OnClick = [this] { Button8Click(); };
  CopytoExcel1.OnClick = [this] { StringgridPrecursors.CopyToClipboard(); };
  CopytoClipboard2.OnClick = [this] { SgMSPrecursors.CopyToClipboard(); };
  CopytoClipboard3.OnClick = [this] { SgMsScans.CopyToClipboard(); };
  Copytoclipboard4.OnClick = [this] { SgMSMSscans.CopyToClipboard(); };
  // Every column holds data, the key columns too: a click anywhere on a row selects it.
  for (ui::StringGrid* grid : {&StringgridPrecursors, &SgPrecMM, &SgMSPrecursors, &SgMsScans, &SgMSMSscans, &SGPmatches})
    grid->SetFixedCols(0);
  // On each showing, FormShow picks the start page.
  OnShow = [this] { FormShow(); };
}

// ---- the unique-precursor table ----

namespace {

// Fills one table row for unique precursor i. Target may be the grid or a row block, since both
// offer SetCell. Column 11 divides the mean peak count by the charge, for example 45 peaks at
// charge 3 gives 15, and it shows 0 when the charge is not positive. Column 14 shows -1 when
// UniqueRETN is set.
template <class Target>
void WritePrecursorRow(Target& target, const std::vector<int>& cols, int row, size_t i) {
  const TUniquePrecursor& u = UniquePrecursors[i];
  // Cells whose header is missing from the grid are skipped, just as RowWriter does.
  auto set = [&](size_t column, std::string text) {
    if (cols[column] >= 0) target.SetCell(cols[column], row, std::move(text));
  };
  set(0, Int(static_cast<int64_t>(i)));
  set(1, ui::FormatFloat("#.####", u.precursor));
  set(2, Int(u.Charge));
  set(3, ui::FormatFloat("#.####", u.precursormass));
  set(4, Int(u.observations));
  set(5, Int(ui::Round(u.CumulatedIntensity)));
  set(6, ui::FormatFloat("#.##", u.AverageIntensity));
  set(7, Int(u.IntensityRank));
  set(8, ui::FormatFloat("#.####", u.IntensityRatio));
  set(9, Int(u.Retention));
  set(10, Int(u.AvgPeakCount));
  set(11, ui::FormatFloat("#.#", u.Charge > 0 ? u.AvgPeakCount / u.Charge : 0));
  set(12, ui::FormatFloat("#.#", u.IntensityScore));
  set(13, ui::FormatFloat("#.#", u.Matchcounter));
  set(14, u.UniqueRETN ? "-1" : "0");
}

}  // namespace

// Rebuilds the table below row 1 from UniquePrecursors, skipping entry 0 and every entry whose
// mass is not positive.
void TFormPrecursors::ReportUniquePrecursors() {
  ui::StringGrid& g = StringgridPrecursors;
  EmptyFrom(g, 2);
  g.BeginUpdate();
  // Runs before any row is written, so the average columns show the means and not the raw sums.
  TakePrecursorMeans();
  std::vector<size_t> listed;
  for (size_t i = 1; i < UniquePrecursors.size(); ++i)
    if (UniquePrecursors[i].precursormass > 0) listed.push_back(i);
  std::vector<int> cols;
  for (const std::string& h : Headers(kPrecursorHeaders)) cols.push_back(g.ColumnByHeader(h));
  // One thread unless multithreading is switched on in the level-2 search settings.
  const int threads = CurrentSearchSettings().level2.multithreading ? MaxSearchThreads() : 1;
  // The parallel path needs the grid cut down to its two starting rows, because the block is
  // appended after the existing rows.
  if (threads > 1 && g.RowCount() == 2) {
    // Each row written on a thread of its own into one block, appended below row 1 at once.
    ui::StringGrid::RowBlock rows(g.ColCount());
    // All rows exist before the loop starts, so threads only write cells and never resize the
    // block; row k of the block holds listed[k].
    for (size_t k = 0; k < listed.size(); ++k) rows.AddRow();
    const int64_t count = static_cast<int64_t>(listed.size());
    // Exceptions must not leave an OpenMP parallel region. Each iteration runs inside `failure`,
    // and Rethrow raises what was caught once the loop has ended, before the rows are appended.
    ParallelFailure failure;
#pragma omp parallel for schedule(static, 256) num_threads(threads)
    for (int64_t k = 0; k < count; ++k)
      failure.Run([&] { WritePrecursorRow(rows, cols, static_cast<int>(k), listed[static_cast<size_t>(k)]); });
    failure.Rethrow();
    g.AppendRows(std::move(rows));
  } else {
    // Serial path: row count set once, then rows 2, 3 and onward filled in the order of `listed`.
    g.SetRowCount(2 + static_cast<int>(listed.size()));
    int row = 2;
    for (size_t i : listed) WritePrecursorRow(g, cols, row++, i);
  }
  g.EndUpdate();
  // The count is every entry from 1 on, including those skipped for a non-positive mass.
  ui::Log("Done: reporting " + Int(static_cast<int64_t>(UniquePrecursors.size()) - 1) + " unique precursors");
}

// For the clicked precursor, fills the Parent Scans window with its scans and the side table with
// its stored matches.
void TFormPrecursors::StringgridPrecursorsClick() {
  const ui::StringGrid& g = StringgridPrecursors;
  const int row = g.Row();
  const int precursorCol = g.ColumnByHeader("Precursor");
  // An empty Precursor cell marks the blank row under the header or a cleared row, and such a
  // click does nothing.
  if (precursorCol < 0 || g.Cells(precursorCol, row).empty()) return;
  int64_t k = 0;
  // The Entry cell must name an existing unique precursor (1 to size-1); otherwise neither window
  // is touched.
  if (!KeyOfRow(g, row, "Entry", k) || k < 1 || static_cast<size_t>(k) >= UniquePrecursors.size()) return;
  ClearParentScans();
  ReportMatchingScans(static_cast<int>(k));
  FormParentScans->Show();

  const TUniquePrecursor& u = UniquePrecursors[static_cast<size_t>(k)];
  if (SgPrecMM.RowCount() > 1) SgPrecMM.ClearRows(1, SgPrecMM.RowCount() - 1);
  const RowWriter w(SgPrecMM, Headers(kPrecMMHeaders));
  // Matchcounter caps the rows but cannot run past any of the three parallel lists, and a negative
  // count counts as 0. For example, Matchcounter 5 with MMP holding 3 items gives 3 rows.
  const size_t matches = std::min({static_cast<size_t>(std::max(0, u.Matchcounter)), u.MMP.size(), u.MME.size(), u.MMD.size()});
  for (size_t i = 0; i < matches; ++i) {
    // A match with no protein text is skipped, but its row index is still used, so a blank row
    // stays in its place.
    if (u.MMP[i].empty()) continue;
    const int r = static_cast<int>(i) + 1;
    // The row count is kept one above the row being written, which leaves an empty row under the
    // last match.
    SgPrecMM.SetRowCount(r + 2);
    w.Set(r, 0, Int(static_cast<int64_t>(i)));
    w.Set(r, 1, u.MMP[i]);
    w.Set(r, 2, u.MME[i]);
    w.Set(r, 3, ui::FormatFloat("#.##", u.MMD[i]));
  }
}

// ---- the Parent Scans rows ----

void TFormPrecursors::ClearParentScans() { EmptyFrom(FormParentScans->GridParentScans, 1); }

// Uses a fresh ResultsByScan built by its default constructor.
void TFormPrecursors::ReportMatchingScans(int Precursorentry) { ReportMatchingScans(Precursorentry, ResultsByScan()); }

// Appends rather than replaces; callers clear the grid first with ClearParentScans when they want
// only this precursor.
void TFormPrecursors::ReportMatchingScans(int Precursorentry, const ResultsByScan& results) {
  if (Precursorentry < 1 || static_cast<size_t>(Precursorentry) >= UniquePrecursors.size()) return;
  static const char* const kColumns[] = {
      "Entry",   "ScanID",     "FileID",       "File",       "Scan",   "Retention",       "Intensity",
      "Parent",  "Charge",     "Parent mass",  "# Peaks",    "Peaks/Charge Ratio", "Avg. Peak charge",
      "# Charged Peaks", "Residue set", "Golden pairs", "Avg mono intensity", "mono to precursor", "itraQ",
      "Total signal intensity", "ProteinID", "PeptideID", "Protein", "Peptide", "Modification",
      "# Fragment ions", "mass-error"};
  // Positions in kColumns, in the same order, so the Set calls below can name columns instead of
  // counting them.
  enum Col { Entry, ScanID, FileID, File, Scan, Retention, Intensity, Parent, Charge, ParentMass, Peaks,
             PeaksPerCharge, AvgPeakCharge, ChargedPeaks, ResidueSet, GoldenPairs, AvgMono, MonoToPrecursor,
             Itraq, TotalSignal, ProteinID, PeptideID, Protein, Peptide, Modification, FragmentIons, MassError };
  ui::StringGrid& g = FormParentScans->GridParentScans;
  const RowWriter w(g, Headers(kColumns));
  // Writing starts at the current row count; after ClearParentScans that is row 2, so row 1 stays
  // empty. The Entry column holds the grid row number.
  int r = g.RowCount();
  g.BeginUpdate();
  const std::vector<int32_t>& scans = UniquePrecursors[static_cast<size_t>(Precursorentry)].Scans;
  // Element 0 of a precursor's scan list is not read; scan ids outside Scans are skipped and take
  // no row.
  for (size_t i = 1; i < scans.size(); ++i) {
    const int32_t s = scans[i];
    if (!ValidScan(s)) continue;
    const TScan& scan = Scans[static_cast<size_t>(s)];
    const TMGFfile* file = FileOf(scan.FileID);
    // mz element 0 is not a peak, as the spectrum loops below start at 1. For example, 51 mz
    // values are 50 peaks, and at charge 3 the ratio column shows 16 from whole-number division.
    const int64_t peaks = scan.mz.empty() ? 0 : static_cast<int64_t>(scan.mz.size()) - 1;
    g.SetRowCount(r + 1);
    w.Set(r, Entry, Int(r));
    w.Set(r, ScanID, Int(s));
    w.Set(r, FileID, Int(scan.FileID));
    w.Set(r, File, file ? file->Filename : std::string());
    w.Set(r, Scan, scan.finnegan);
    w.Set(r, Retention, Int(scan.Iretention));
    w.Set(r, Intensity, Int(ui::Round(scan.PrecursorIntensity)));
    w.Set(r, Parent, ui::FormatFloat("#.####", scan.precursor));
    w.Set(r, Charge, Int(scan.numcharge));
    w.Set(r, ParentMass, ui::FormatFloat("#.####", scan.precursormass));
    w.Set(r, Peaks, Int(peaks));
    // A charge of 0 or less shows a ratio of 0 instead of dividing.
    w.Set(r, PeaksPerCharge, Int(scan.numcharge > 0 ? peaks / scan.numcharge : 0));
    w.Set(r, AvgPeakCharge, ui::FormatFloat("#.##", scan.AveragePeakCharge));
    w.Set(r, ChargedPeaks, Int(scan.MonoisotopeCount));
    w.Set(r, ResidueSet, file ? file->SResidueSet : std::string());
    w.Set(r, GoldenPairs, Int(scan.Extra().GoldenPairsCount));
    w.Set(r, AvgMono, ui::FormatFloat("#.##", scan.AverageMonoIntensity));
    w.Set(r, MonoToPrecursor, ui::FormatFloat("#.##", scan.MonoToPrecursor));
    w.Set(r, Itraq, Int(scan.Extra().ItraqScore));
    w.Set(r, TotalSignal, Int(scan.TotalSignalIntensity));
    // The scan's last result that names a protein; tool results name none (-1).
    for (int32_t k : results.Of(s)) {
      const TScanResult& res = ScanResults[static_cast<size_t>(k)];
      if (res.ProteinAID < 0) continue;
      const TPeptide* pep = PeptideOf(res.ProteinAID, res.PeptideAID);
      w.Set(r, ProteinID, Int(res.ProteinAID));
      w.Set(r, PeptideID, Int(res.PeptideAID));
      w.Set(r, Protein, ValidProtein(res.ProteinAID) ? Proteins[static_cast<size_t>(res.ProteinAID)].Name : std::string());
      w.Set(r, Peptide, pep ? std::string(pep->sequence) : std::string());
      w.Set(r, Modification, pep ? pep->Mods.Get().Suffix : std::string());
      w.Set(r, FragmentIons, Int(res.Frag_Total));
      w.Set(r, MassError, ui::FormatFloat("#.##", res.mass_error));
    }
    ++r;
  }
  g.EndUpdate();
}

// Lets other windows empty the table without rebuilding it; row 1 is kept.
void ClearPrecursorTable() { EmptyFrom(FormPrecursors->StringgridPrecursors, 2); }

// ---- the "MS" page ----

namespace {

// The bar of a feature: blue, lime with MS-level matches, green when the results of its
// MS/MS scans are there too.
ui::Color FeatureColor(const TMSPrecursor& f) {
  // RP counts the feature's MS-level matches; a count of 0 or less means none.
  if (f.RP <= 0) return ui::clBlue;
  return f.MSMSresults.size() > 1 ? ui::clGreen : ui::clLime;
}

// Only the last path component is shown; an unknown file id gives an empty cell.
std::string FileName(int64_t id) {
  const TMGFfile* file = FileOf(id);
  return file ? std::filesystem::path(file->Filename).filename().string() : std::string();
}

}  // namespace

// Lists the MS1 features and draws each as a vertical bar at its m/z, spanning Tbegin to Tend; the
// grid and the chart are rebuilt together, so row order and bar order match.
void TFormPrecursors::DrawMSprecursors() {
  ui::StringGrid& g = SgMSPrecursors;
  g.BeginUpdate();
  ChartMSPrecursors.BeginUpdate();
  EmptyFrom(g, 1);
  SeriesMSPrecursors.Clear();
  std::vector<size_t> listed;
  for (size_t i = 0; i < MSPrecursors.size(); ++i) {
    const TMSPrecursor& f = MSPrecursors[i];
    // A feature is listed only with a non-negative retention span, an m/z above 100 and at least
    // one MS scan. With "identified only" set it also needs at least one MS-level match.
    if (f.Tend - f.Tbegin >= 0 && f.mz > 100 && !f.msscan.empty() && (!FlagShowIdentifiedOnly || f.RP > 0))
      listed.push_back(i);
  }
  // Sized at once to the header, the blank row 1, and one row per listed feature starting at row
  // 2.
  g.SetRowCount(2 + static_cast<int>(listed.size()));
  const RowWriter w(g, Headers(kMSPrecursorHeaders));
  int row = 2;
  for (size_t i : listed) {
    const TMSPrecursor& f = MSPrecursors[i];
    // The silver set below for a zero charge comes second, so it wins over the lime of a matched
    // feature.
    if (f.RP > 0) g.SetRowColor(row, ui::clLime);
    w.Set(row, 0, Int(static_cast<int64_t>(i)));
    w.Set(row, 1, ui::FormatFloat("#.####", f.mz));
    if (f.charge > 0) {
      w.Set(row, 2, Int(f.charge));
    } else {
      w.Set(row, 2, "0");
      g.SetRowColor(row, ui::clSilver);
    }
    w.Set(row, 3, ui::FormatFloat("#.####", f.mass));
    // Widened to 64 bits before subtracting, so a large Tend minus Tbegin cannot overflow the int
    // range.
    w.Set(row, 4, Int(static_cast<int64_t>(f.Tend) - f.Tbegin));
    w.Set(row, 5, Int(f.Quant));
    w.Set(row, 6, Int(f.RelativeQuant));
    w.Set(row, 7, Int(static_cast<int64_t>(f.msscan.size())));
    w.Set(row, 8, Int(f.RP));
    w.Set(row, 9, Int(f.Tbegin));
    w.Set(row, 10, Int(f.Tend));
    w.Set(row, 11, Int(f.AvgRETN));
    w.Set(row, 12, Int(f.LeastIntense));
    w.Set(row, 13, Int(f.MostIntense));
    w.Set(row, 14, FileName(f.FileID));
    SeriesMSPrecursors.AddHighLow(f.mz, f.Tend, f.Tbegin, {}, FeatureColor(f));
    ++row;
  }
  ChartMSPrecursors.EndUpdate();
  g.EndUpdate();
}

// Lists the MS/MS scans of feature MyPrec, each with its result id and rounded score when it has a
// result; an index outside MSPrecursors leaves only the emptied grid.
void TFormPrecursors::ListChildScans(int MyPrec) {
  ui::StringGrid& g = SgMSMSscans;
  g.BeginUpdate();
  EmptyFrom(g, 1);
  if (MyPrec >= 0 && static_cast<size_t>(MyPrec) < MSPrecursors.size()) {
    // Built fresh for each call, so the lookup reflects ScanResults as they are now.
    const ResultsByScan results;
    const RowWriter w(g, Headers(kMSMSscansHeaders));
    int row = 1;
    for (int32_t b : MSPrecursors[static_cast<size_t>(MyPrec)].MSMSscans) {
      if (!ValidScan(b)) continue;
      const TScan& scan = Scans[static_cast<size_t>(b)];
      // The row count stays one ahead of the row being written; invalid scan ids take no row.
      g.SetRowCount(row + 2);
      w.Set(row, 0, Int(b));
      w.Set(row, 1, scan.finnegan);
      w.Set(row, 2, ui::FormatFloat("#.###", scan.precursor));
      // The scan's last result is what stays.
      const std::span<const int32_t> of = results.Of(b);
      if (!of.empty()) {
        // Without a result, the result and score cells stay empty.
        w.Set(row, 3, Int(of.back()));
        w.Set(row, 4, Int(ui::Round(ScanResults[static_cast<size_t>(of.back())].resultscore)));
      }
      ++row;
    }
  }
  g.EndUpdate();
}

namespace {

// "A", then " X " and "B" when the second protein is there, and so on.
std::string Joined(const std::string& a, bool hasB, const std::string& b, bool hasC, const std::string& c,
                   const char* joint) {
  // For example, "P1" with a second name "P2", no third, and joint " X " gives "P1 X P2".
  std::string text = a;
  if (hasB) text += joint + b;
  if (hasC) text += joint + c;
  return text;
}

}  // namespace

// Lists the MS-level matches of feature U in rows 1 onward, each naming up to three proteins with
// their peptides.
void TFormPrecursors::DrawMSprecursorMatches(int U) {
  ui::StringGrid& g = SGPmatches;
  EmptyFrom(g, 1);
  if (U < 0 || static_cast<size_t>(U) >= MSPrecursors.size()) return;
  const TMSPrecursor& f = MSPrecursors[static_cast<size_t>(U)];
  const RowWriter w(g, Headers(kPmatchesHeaders));
  // Match slots are read from 1, and slot 0 is never shown, so the count is capped at the slots
  // minus one. For example, RP 7 with 5 slots gives rows 1 to 4.
  const int matches = std::min<int>(f.RP, static_cast<int>(TMSresultSlots::size()) - 1);
  for (int i = 1; i <= matches; ++i) {
    const TMSresult& m = f.MSresult[static_cast<size_t>(i)];
    const bool hasA = ValidProtein(m.PA), hasB = ValidProtein(m.PB), hasC = ValidProtein(m.PC);
    const TPeptide* a = hasA ? PeptideOf(m.PA, m.EA) : nullptr;
    const TPeptide* b = hasB ? PeptideOf(m.PB, m.EB) : nullptr;
    const TPeptide* c = hasC ? PeptideOf(m.PC, m.EC) : nullptr;
    auto name = [](bool has, int32_t p) { return has ? Proteins[static_cast<size_t>(p)].Name : std::string(); };
    auto seq = [](const TPeptide* p) { return p ? std::string(p->sequence) : std::string(); };
    auto suffix = [](const TPeptide* p) { return p ? p->Mods.Get().Suffix : std::string(); };
    auto set = [](const TPeptide* p) { return p ? std::string(p->SResidueSet) : std::string(); };
    // Sum of the masses of the peptides that were found; a protein whose peptide entry is out of
    // range adds nothing.
    double mass = 0;
    for (const TPeptide* p : {a, b, c})
      if (p) mass += p->mass;
    w.Set(i, 0, Int(i));
    w.Set(i, 1, Joined(name(hasA, m.PA), hasB, name(hasB, m.PB), hasC, name(hasC, m.PC), " X "));
    // A sequence is joined only when its peptide entry is above 0, while names, suffixes and
    // residue sets need only a valid protein.
    w.Set(i, 2, Joined(seq(a), hasB && m.EB > 0, seq(b), hasC && m.EC > 0, seq(c), " X "));
    // The charge cell stays empty when the first protein is not valid.
    if (hasA) w.Set(i, 3, Int(m.Pepcharge));
    w.Set(i, 4, ui::FormatFloat("#.####", mass));
    w.Set(i, 5, Joined(suffix(a), hasB, suffix(b), hasC, suffix(c), " , "));
    w.Set(i, 6, Joined(set(a), hasB, set(b), hasC, set(c), " , "));
    // Grown after the row is written: row 1 already exists after EmptyFrom, and each pass makes
    // the next row available.
    g.SetRowCount(i + 2);
  }
}

void TFormPrecursors::DrawMSscan(int I) {
  SeriesMSScan.Clear();
  // The MS/MS series is emptied too, so a caller that wants both spectra must draw this one first.
  Seriesms2scan.Clear();
  const int mzCol = SgMSPrecursors.ColumnByHeader("MZ");
  if (mzCol < 0 || !ValidScan(I)) return;
  // With no m/z in the selected row (the empty row under the header) no peak is marked.
  double selected = 0;
  // An m/z that fails to parse leaves `marked` false, and every peak stays black.
  const bool marked = ui::TryStrToFloat(SgMSPrecursors.Cells(mzCol, SgMSPrecursors.Row()), selected);
  const TScan& scan = Scans[static_cast<size_t>(I)];
  ChartMSscan.BeginUpdate();
  const size_t n = std::min(scan.mz.size(), scan.intensity.size());
  for (size_t j = 1; j < n; ++j) {
    // Peaks at m/z 10 or below, or at intensity 100 or below, are not drawn, and element 0 is
    // skipped.
    if (!(scan.mz[j] > 10 && scan.intensity[j] > 100)) continue;
    // The selected m/z is compared in single precision. For example, 500.25 against a peak at
    // 500.255 with a tolerance of 0.01 turns the peak red.
    const bool near = marked && std::fabs(static_cast<float>(selected) - scan.mz[j]) <= ToleranceMS1;
    SeriesMSScan.Add(scan.mz[j], scan.intensity[j], {}, near ? ui::clRed : ui::clBlack);
  }
  ChartMSscan.SetTitle("Retn: " + Int(scan.Iretention));
  ChartMSscan.EndUpdate();
}

// Same peak filter as DrawMSscan, without marking; an invalid scan leaves the chart empty and the
// title unchanged.
void TFormPrecursors::DrawMS2Scan(int I) {
  Seriesms2scan.Clear();
  if (!ValidScan(I)) return;
  const TScan& scan = Scans[static_cast<size_t>(I)];
  ChartMSMSscan.BeginUpdate();
  const size_t n = std::min(scan.mz.size(), scan.intensity.size());
  for (size_t j = 1; j < n; ++j)
    if (scan.mz[j] > 10 && scan.intensity[j] > 100) Seriesms2scan.Add(scan.mz[j], scan.intensity[j]);
  ChartMSMSscan.EndUpdate();
  Lmsmstitle.SetCaption(scan.title);
}

void TFormPrecursors::SgMSPrecursorsClick() {
  // Cleared first, so an earlier scan title does not stay when the click draws no MS/MS scan.
  Lmsmstitle.SetCaption("");
  int64_t feature = 0;
  if (!KeyOfRow(SgMSPrecursors, SgMSPrecursors.Row(), "#", feature) || feature < 0 ||
      static_cast<size_t>(feature) >= MSPrecursors.size())
    return;
  const TMSPrecursor& f = MSPrecursors[static_cast<size_t>(feature)];
  ui::StringGrid& g = SgMsScans;
  EmptyFrom(g, 1);
  g.BeginUpdate();
  // One row per MS scan of the feature from row 1. The retention and intensity cells are filled
  // only where the parallel lists are long enough and the peak index falls inside the scan.
  for (size_t i = 0; i < f.msscan.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    g.SetRowCount(row + 1);
    const int32_t s = f.msscan[i];
    g.SetCell(0, row, Int(s));
    if (i < f.MsRETN.size()) g.SetCell(1, row, Int(f.MsRETN[i]));
    if (i < f.mspeak.size() && ValidScan(s)) {
      const TScan& scan = Scans[static_cast<size_t>(s)];
      const int32_t peak = f.mspeak[i];
      if (peak >= 0 && static_cast<size_t>(peak) < scan.intensity.size())
        g.SetCell(2, row, Int(ui::Round(scan.intensity[static_cast<size_t>(peak)])));
    }
  }
  g.EndUpdate();
  // The lower grids are rebuilt before the charts read their first rows.
  ListChildScans(static_cast<int>(feature));
  DrawMSprecursorMatches(static_cast<int>(feature));
  int64_t first = 0;
  // Draws the first MS scan and then the first MS/MS scan; the reverse order would lose the MS/MS
  // plot, because DrawMSscan empties that series.
  if (KeyOfRow(SgMsScans, 1, "MS scan", first) && first > 0) DrawMSscan(static_cast<int>(first));
  if (KeyOfRow(SgMSMSscans, 1, "Entry", first) && first > 0) DrawMS2Scan(static_cast<int>(first));
  PageControl2.SetActivePage(&TabSheet2);
}

void TFormPrecursors::SgMsScansClick() {
  int64_t scan = 0;
  if (!KeyOfRow(SgMsScans, SgMsScans.Row(), "MS scan", scan)) return;
  if (scan > 0) DrawMSscan(static_cast<int>(scan));
  PageControl2.SetActivePage(&TabSheet2);
}

// Draws the clicked MS/MS scan and, when its row holds a valid result id, selects that result in
// the overscan window.
void TFormPrecursors::SgMSMSscansClick() {
  const int row = SgMSMSscans.Row();
  int64_t v = 0;
  if (KeyOfRow(SgMSMSscans, row, "Entry", v) && v > 0) DrawMS2Scan(static_cast<int>(v));
  if (KeyOfRow(SgMSMSscans, row, "#Result", v) && v > 0 && static_cast<size_t>(v) < ScanResults.size())
    FormOverscan->SelectAResult(static_cast<int>(v));
  PageControl2.SetActivePage(&TabSheet2);
}

void TFormPrecursors::Button11Click() {
  // Refused while other work is running, so the features are not rebuilt under it.
  if (ui::RefusedWhileBusy()) return;
  // One copy of the MS1 settings serves both steps, so they work from the same values.
  const MS1Settings ms1 = CurrentSearchSettings().ms1;
  AssignMSPrecursors(ms1);
  DeriveMSPrecursorFields(ms1);
  DrawMSprecursors();
}

// Keeps the two radio buttons in line with the check box before the list is redrawn with the new
// filter.
void TFormPrecursors::CbMSPmatchedClick() {
  RBMSPmatched.SetChecked(CbMSPmatched.Checked());
  RbMSPAll.SetChecked(!CbMSPmatched.Checked());
  FlagShowIdentifiedOnly = CbMSPmatched.Checked();
  DrawMSprecursors();
}

// The check box mirrors the "Identified only" radio button.
void TFormPrecursors::RbMSPAllClick() {
  FlagShowIdentifiedOnly = false;
  CbMSPmatched.SetChecked(RBMSPmatched.Checked());
  DrawMSprecursors();
}

void TFormPrecursors::RBMSPmatchedClick() {
  FlagShowIdentifiedOnly = true;
  CbMSPmatched.SetChecked(RBMSPmatched.Checked());
  DrawMSprecursors();
}

// Checked: bars of a fixed width of 1. Unchecked: back to 1 percent, as set in WireTables.
void TFormPrecursors::CbFatPeaksMSClick() {
  if (CbFatPeaksMS.Checked())
    SeriesMSScan.SetBarWidth(1);
  else
    SeriesMSScan.SetBarWidthPercent(1);
}

// Put on the clipboard as SVG under the image/svg+xml type, at a fixed 800 by 600 size.
void TFormPrecursors::CopyChartToClipboard(const ui::Chart& chart) {
  ui::host().SetClipboardImage(chart.ToSvg(kChartCopyWidth, kChartCopyHeight), "image/svg+xml");
}

void TFormPrecursors::Button9Click() {
  CopyChartToClipboard(ChartMSPrecursors);
  ui::host().ShowMessage("Chart copied to clipboard");
}

// Copies the same feature chart as Button9, without the message.
void TFormPrecursors::Button8Click() { CopyChartToClipboard(ChartMSPrecursors); }

// Opens on the "MS/MS" page when there are at most 10 MS1 scans, for example none; otherwise it
// opens on the "MS" page.
void TFormPrecursors::FormShow() { PageControlMSP.SetActivePage(MS1ScanCount <= 10 ? &TabSheetMSMS : &TabSheetMS); }

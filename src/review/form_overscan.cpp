/*
 * Sets up the scan-by-scan result list window, with its result grids in tabs, cross-link candidate
 * grids, a free-glycan chart and a pie chart. FormCreate fills the global ResultGrids slots 1 to 5
 * by matching grid names without regard to case, and hides identifier and other columns by setting
 * their width to zero. ClearResultGrids, HideIDFields, FitResultGridColumns and
 * ResultGridClickCell all work through those slots, so FormCreate must run first.
 * FitResultGridColumns records each grid's change count and skips grids that have not changed
 * since their last fit.
 */
#include "review/form_overscan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "model/search_settings.h"
#include "model/search_threads.h"
#include "review/form_chart.h"
#include "review/pending_review_calls.h"
#include "ui/numbers.h"

// Slot 0 is unused. Slots 1 to 5 are SgHiScoring, SgMassMatch, StringGridMining,
// StringgridModified and stringgridCrossLinked, in that order.
std::array<ui::StringGrid*, 6> ResultGrids{};

namespace {

// Each of ResultGrids' change count when its columns were last fitted: a grid that has not
// changed since would be fitted to the widths it has.
constexpr uint64_t kNeverFitted = ~uint64_t{0};
// Indexed the same way as ResultGrids.
std::array<uint64_t, 6> fittedGeneration{};

const std::vector<std::string> kLinearIds{"ResultID", "ScanID", "ProteinAID", "PeptideAID"};
const std::vector<std::string> kAllIds{"ResultID",   "ScanID",     "ProteinAID", "PeptideAID",
                                       "ProteinBID", "PeptideBID", "ProteinCID", "PeptideCID"};
const std::vector<std::string> kPeptideCColumns{"Protein C",   "Peptide C",   "Peptide C mass", "X-res CA",
                                                "X-res CB",    "C above cutoff", "First res C", "Last res C",
                                                "AA set C",    "Pep C domain"};

// The four-iterator std::equal returns false when the lengths differ.
bool SameTextNoCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

TFormOverscan::TFormOverscan() : ui::Form("FormOverscan", "Result list, scan by scan", 1111, 601) {
  Menu = &MainMenu1;
  SetColor(0xC8E7F0);
  PCResults.Alignment = ui::Align::Client;
  LISort.Alignment = ui::Align::Client;
  for (ui::StringGrid* grid : {&SgHiScoring, &StringgridModified, &stringgridCrossLinked, &SgMassMatch,
                               &StringGridMining, &ResultGridGlyco, &SgFreeGlycan}) {
    grid->Alignment = ui::Align::Client;
    grid->RowSelect = true;
  }
  PageControlXlinks.Alignment = ui::Align::Client;
  SgXHits.Alignment = ui::Align::Right;
  SGXCandidates.Alignment = ui::Align::Client;
  ChartFreeGlycan.Alignment = ui::Align::Bottom;
  ChartFreeGlycan.Height = 250;
  SeriesMono.SetColor(ui::clRed);
  SeriesIsotope.SetColor(0x8080FF);
  SeriesGlycan.SetColor(0xFF8000);
  SeriesGlycan.SetMarksVisible(true);
  CbMono.OnClick = [this] { SeriesMono.SetActive(CbMono.Checked()); };
  CbIso.OnClick = [this] { SeriesIsotope.SetActive(CbIso.Checked()); };
  CbGlycan.OnClick = [this] { SeriesGlycan.SetActive(CbGlycan.Checked()); };
  GroupViewBy.Alignment = ui::Align::Bottom;
  GroupViewBy.Height = 60;
  ChartResultPie.Alignment = ui::Align::Client;
  ChartResultPie.AddSeries(ui::SeriesKind::Pie, "Series1");

  SgHiScoring.SetHeaders(SgHiScoringHeaders());
  StringgridModified.SetHeaders(StringgridModifiedHeaders());
  StringGridMining.SetHeaders(StringGridMiningHeaders());
  SgMassMatch.SetHeaders(SgMassMatchHeaders());
  stringgridCrossLinked.SetHeaders(stringgridCrossLinkedHeaders());
  ResultGridGlyco.SetHeaders(ResultGridGlycoHeaders());
  SgFreeGlycan.SetHeaders(SgFreeGlycanHeaders());
  SGXCandidates.SetHeaders(SGXCandidatesHeaders());
  SgXHits.SetHeaders(SgXHitsHeaders());
  SGXCandidates.RowSelect = true;
  SgXHits.RowSelect = true;
  CbHiX.SetColor(ui::clLime);
  CbLoX.SetColor(ui::clYellow);
  CbNoX.SetColor(ui::clWhite);
  // Toggling any of the three candidate filters rebuilds the candidate list.
  for (ui::CheckBox* box : {&CbHiX, &CbLoX, &CbNoX}) box->OnClick = [this] { ListCrossLinkCandidates(); };
  SGXCandidates.OnClickCell = [this](int c, int r) { SGXCandidatesClickCell(c, r); };
  SgXHits.OnClickCell = [this](int c, int r) { SgXHitsClickCell(c, r); };

  PopupIdentified.PopupComponent = &SgHiScoring;
  PopupModified.PopupComponent = &StringgridModified;
  PopupCrosslinked.PopupComponent = &stringgridCrossLinked;
  PopupGlycan.PopupComponent = &ResultGridGlyco;
  PopupTheoreticalXlinks.PopupComponent = &SGXCandidates;
  WireCommands();

  // Each number passed is the grid's ResultGrids slot, which is how ResultGridClickCell finds the
  // clicked grid.
  SgHiScoring.OnClickCell = [this](int c, int r) { ResultGridClickCell(1, c, r); };
  SgMassMatch.OnClickCell = [this](int c, int r) { ResultGridClickCell(2, c, r); };
  StringGridMining.OnClickCell = [this](int c, int r) { ResultGridClickCell(3, c, r); };
  StringgridModified.OnClickCell = [this](int c, int r) { ResultGridClickCell(4, c, r); };
  stringgridCrossLinked.OnClickCell = [this](int c, int r) { ResultGridClickCell(5, c, r); };
  ResultGridGlyco.OnClickCell = [this](int c, int r) { ResultGridGlycoClickCell(c, r); };
  SgFreeGlycan.OnClickCell = [this](int c, int r) { SgFreeGlycanClickCell(c, r); };
  // Each sort of this grid hides its linear identifier columns again.
  StringgridModified.OnSorted = [this] { HideColumns(StringgridModified, kLinearIds); };
  RbPieByScans.OnClick = [this] { PopulatePieChartByScans(); };
  RbPieByResults.OnClick = [this] { PopulatePieChartByResults(); };
  RbPieByModifications.OnClick = [this] { PopulatePieChartByModifications(); };
  WireColumnBoxes();

  // FormCreate runs after all the wiring above, so every grid already has its headers before
  // columns are hidden.
  FormCreate();
}

void TFormOverscan::FormCreate() {
  ChartFreeGlycan.SetTitle("");
  // Every slot, including 0, starts as null.
  ResultGrids = {nullptr};
  // Marks each grid as never fitted, so the first fit is done in full.
  fittedGeneration.fill(kNeverFitted);
  const char* names[] = {"SgHiScoring", "SgMassMatch", "StringGridMining", "StringGridModified",
                         "StringGridCrosslinked"};
  // Slot n takes the grid whose Name() matches names[n-1] regardless of case. The later loops
  // dereference every slot from 1 to 5, so each name here must match one grid.
  for (int n = 1; n <= 5; ++n)
    for (ui::StringGrid* grid :
         {&SgHiScoring, &SgMassMatch, &StringGridMining, &StringgridModified, &stringgridCrossLinked})
      if (SameTextNoCase(grid->Name(), names[n - 1])) ResultGrids[static_cast<size_t>(n)] = grid;

  HideColumns(SgHiScoring, kLinearIds);
  HideColumns(StringgridModified, kLinearIds);
  // The cross-link grid hides all eight identifier columns and every peptide C column.
  HideColumns(stringgridCrossLinked, kAllIds);
  HideColumns(stringgridCrossLinked, kPeptideCColumns);
  HideColumns(ResultGridGlyco, kLinearIds);
  // The glycan clicks still read these identifiers, so they keep a sliver of width.
  HideColumns(SgFreeGlycan, {"ScanID", "GlycanID"}, 1);
  PCResults.SetActivePage(&TabHiScoring);
  PageControlXlinks.SetActivePage(&AdvTabSheet1);
  HideColumns(StringGridMining, kLinearIds);
  HideColumns(SgMassMatch, kAllIds);
  HideColumns(SgHiScoring, {"SNR"});
  HideColumns(StringgridModified, {"Rel. Score"});
  HideColumns(stringgridCrossLinked, {"Rel Hit Intensity"});
  HideColumns(StringGridMining, {"XIC"});
  HideColumns(SgMassMatch, {"Result #"});
}

// Headers the grid does not have are skipped.
void TFormOverscan::HideColumns(ui::StringGrid& grid, const std::vector<std::string>& headers, int width) {
  for (const std::string& header : headers) {
    int col = grid.ColumnByHeader(header);
    if (col >= 0) grid.SetColWidth(col, width);
  }
}

void TFormOverscan::ClearResultGrids() {
  for (int n = 1; n <= 5; ++n) {
    ui::StringGrid& grid = *ResultGrids[static_cast<size_t>(n)];
    // Only row 1 stays, so only row 1 needs clearing.
    grid.ClearRows(1, 1);
    // Leaves the header and one empty data row.
    grid.SetRowCount(2);
  }
}

void TFormOverscan::HideIDFields() {
  for (int n = 1; n <= 5; ++n) HideColumns(*ResultGrids[static_cast<size_t>(n)], kAllIds);
}

void TFormOverscan::OutputUniqueCrosslinks() {}

void TFormOverscan::FitResultGridColumns() {
  // Column fitting uses the search thread count when multithreading is set, and one thread
  // otherwise.
  const int threads = CurrentSearchSettings().level2.multithreading ? MaxSearchThreads() : 1;
  std::array<uint64_t, 6> before{};
  std::array<bool, 6> skipped{};
  for (int n = 1; n <= 5; ++n) {
    ui::StringGrid& grid = *ResultGrids[static_cast<size_t>(n)];
    before[static_cast<size_t>(n)] = grid.Generation();
    // A grid whose change count equals the count stored at its last fit is skipped.
    skipped[static_cast<size_t>(n)] = grid.Generation() == fittedGeneration[static_cast<size_t>(n)];
    if (skipped[static_cast<size_t>(n)]) continue;
    std::vector<int> hidden;
    // Autosizing would widen hidden columns, so every zero-width column is noted first and reset
    // to zero afterwards.
    for (int c = 0; c < grid.ColCount(); ++c)
      if (grid.ColWidth(c) == 0) hidden.push_back(c);
    grid.AutoSizeColumns(false, 4, threads);
    for (int c : hidden) grid.SetColWidth(c, 0);
  }
  // After fitting, each ColumnBox in clickOrder_ is applied again through ColumnBoxClick.
  for (const ColumnBox* group : clickOrder_) ColumnBoxClick(*group);
  // Within an update, the count the grid will have when the update ends with nothing more
  // changed: an update that saw a change ends with one notice more. When it is not known
  // whether this update saw one, the next fit is done in full.
  for (int n = 1; n <= 5; ++n) {
    const auto at = static_cast<size_t>(n);
    const ui::StringGrid& grid = *ResultGrids[at];
    // For example, an idle grid at count 7 stores 7, and the next fit skips it while it is still
    // 7. A grid in an update that went from 7 to 9 stores 10. A grid in an update that did not
    // change is reset to never fitted, unless it was skipped, in which case its stored count is
    // kept.
    if (!grid.Updating())
      fittedGeneration[at] = grid.Generation();
    else if (grid.Generation() != before[at])
      fittedGeneration[at] = grid.Generation() + 1;
    else if (!skipped[at])
      fittedGeneration[at] = kNeverFitted;
  }
}

void TFormOverscan::ResultGridClickCell(int gridNumber, int col, int row) {
  const ui::StringGrid& grid = *ResultGrids[static_cast<size_t>(gridNumber)];
  // Clicks on fixed rows, or on rows with an empty first cell, are ignored.
  if (row < grid.FixedRows() || grid.Cells(0, row).empty()) return;
  // Turns off four FormChart comparison and theoretical series before the scan is selected.
  for (int series : {kSeriescomparative, kSeriesComparativeIsotopes, kSeriesTheoreticalBC, kSeriesTheoreticalYZ})
    FormChart->Series(series).SetActive(false);
  SelectAScan(gridNumber, row);
}

void TFormOverscan::ResultGridGlycoClickCell(int col, int row) {
  if (row < ResultGridGlyco.FixedRows() || ResultGridGlyco.Cells(0, row).empty()) return;
  // The first cell is read as a number, and text that is not a number becomes 0.
  selectaGLYCOscan(static_cast<int>(ui::StrToIntDef(ResultGridGlyco.Cells(0, row), 0)));
}

void TFormOverscan::SgFreeGlycanClickCell(int col, int row) {
  if (row < SgFreeGlycan.FixedRows() || SgFreeGlycan.Cells(0, row).empty()) return;
  int entry = SgFreeGlycan.ColumnByHeader("Entry");
  // This grid passes its "Entry" column rather than its first cell.
  SelectFreeGlycanResult(static_cast<int>(ui::StrToIntDef(SgFreeGlycan.Cells(entry, row), 0)));
}

/*
 * Fills and handles the proteins window. OutputProteinResults lists each protein that
 * ProteinListed accepts, with its scores and an XIC bar. A click on a protein lists its observed
 * peptides and refreshes the sequence, precursor and YIFF views. A click on a peptide lists the
 * scan results assigned to it and the proteins sharing its sequence, and a click on a scan selects
 * that result in FormOverscan. Rows carry hidden ID columns that each click reads back by header
 * text. StartList empties a grid and leaves it in BeginUpdate, and every caller closes it with
 * EndUpdate.
 */
#include "review/form_proteins.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

#include "input/fasta_writers.h"
#include "model/globals.h"
#include "model/search_settings.h"
#include "model/search_threads.h"
#include "model/sequence_utils.h"
#include "model/settings.h"
#include "fapdb/form_visual_yiff.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "review/form_protein_sequence.h"
#include "review/pending_review_calls.h"
#include "shell/form_main.h"
#include "shell/form_help.h"
#include "shell/pending_forms.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"
#include "tools/form_precursors.h"

namespace {

constexpr ui::Color kDecoyColor = 0x6666FF;
constexpr ui::Color kHighRowColor = 0xBEF7C0;
constexpr ui::Color kOtherRowColor = 0xBEF3F7;

const std::vector<std::string> kProteinHeaders{
    "Entry",  "ProteinID", "Voskel score", "Top ranking", "Organism", "Protein", "XIC", "Relative XIC", "Length",
    "# Peptides", "# Obs. Peptides", "L1 Pep. coverage", "% Res. coverage", "Avg. pep length",
    "Xlinks as A peptide", "Xlinks as B peptide", "pI"};
const std::vector<std::string> kPeptideHeaders{"ProtID", "PepID", "Peptide", "Mass", "Obs. above cutoff", "First AA",
                                               "Last AA"};
// ResultID (hidden) names the row's result, so a click shows that very result.
const std::vector<std::string> kScanHeaders{"ScanID", "ProteinID", "PeptideID", "File", "Scan", "Parent",
                                            "Mass error", "Score", "ResultID"};
const std::vector<std::string> kIdenticalHeaders{"Protein", "Peptide", "Pos."};

// Proteins and peptides are indexed from 1; slot 0 is rejected.
bool ValidProtein(int64_t p) { return p >= 1 && static_cast<size_t>(p) < Proteins.size(); }
bool ValidPeptide(int64_t p, int64_t k) {
  return ValidProtein(p) && k >= 1 && static_cast<size_t>(k) < Proteins[p].Peptides.size();
}
bool ValidScan(int64_t s) { return s >= 1 && static_cast<size_t>(s) < Scans.size(); }

// The index in a cell, 0 when it is empty or not a number.
int64_t IndexCell(const ui::StringGrid& grid, const std::string& header, int row) {
  return ui::StrToIntDef(grid.Cells(grid.ColumnByHeader(header), row), 0);
}

// The next row of a list that keeps one empty row below its last entry.
int NextRow(ui::StringGrid& grid) {
  const int row = grid.RowCount() - 1;
  grid.SetRowCount(row + 2);
  return row;
}

void HideColumn(ui::StringGrid& grid, const std::string& header) { grid.SetColWidth(grid.ColumnByHeader(header), 0); }

std::string Int(int64_t v) { return std::to_string(v); }

}  // namespace

TFormProteins::TFormProteins()
    : ui::Form("FormProteins", "Proteins Identified in sample", 1135, 667),
      SeriesProteinXIC(ChartProteinXIC.AddSeries(ui::SeriesKind::Bar, "SeriesProteinXIC")) {
  SetColor(0xC8E7F0);
  PCProteins.Alignment = ui::Align::Client;
  ResultgridProteins.Alignment = ui::Align::Client;
  ResultgridProteins.SetHeaders(kProteinHeaders);
  StringGridPeptides.Alignment = ui::Align::Left;
  StringGridPeptides.Width = 481;
  StringGridPeptides.SetHeaders(kPeptideHeaders);
  StringGridIdenticals.Alignment = ui::Align::Right;
  StringGridIdenticals.Width = 267;
  StringGridIdenticals.SetHeaders(kIdenticalHeaders);
  StringGridScans.Alignment = ui::Align::Client;
  StringGridScans.SetHeaders(kScanHeaders);
  SGL0Proteins.Alignment = ui::Align::Left;
  SGL0Proteins.Width = 593;
  SGL0Proteins.SetHeaders({"Entry", "Protein", "Peptides", "Obs.", "Pep Cov.", "Seq Cov.", "Unique hits", "Score"});
  SgL0Peptides.Alignment = ui::Align::Client;
  SgL0Peptides.SetHeaders({"Entry", "Precursor", "Peptide", "First residue", "Last residue", "Unique"});
  SGL1Proteins.Alignment = ui::Align::Client;
  SGL1Proteins.SetHeaders({"Entry", "Protein", "Score", "Ranking by score"});
  // Clicks select whole rows, which the click handlers read by Row().
  for (ui::StringGrid* grid : {&ResultgridProteins, &StringGridPeptides, &StringGridScans, &StringGridIdenticals,
                               &SGL0Proteins, &SgL0Peptides, &SGL1Proteins})
    grid->RowSelect = true;
  ResultgridProteins.SetColWidth(ResultgridProteins.ColumnByHeader("Protein"), 200);
  ChartProteinXIC.Alignment = ui::Align::Client;
  ChartProteinXIC.SetLegendVisible(false);
  ChartProteinXIC.SetTitleVisible(false);
  // The Tag is the help topic that Button2Click passes to FormHelp->LoadHelp.
  Button3.Tag = 8;
  Button2.Tag = 6;
  Button3.SetHint("Show help");
  Button2.SetHint("Show help");

  PopupProteins.PopupComponent = &ResultgridProteins;
  PopupPeptides.PopupComponent = &StringGridPeptides;
  PopupScans.PopupComponent = &StringGridScans;
  PopupIdenticals.PopupComponent = &StringGridIdenticals;
  PopupXIC.PopupComponent = &ChartProteinXIC;
  PopupL0Proteins.PopupComponent = &SGL0Proteins;
  PopupL0Peptides.PopupComponent = &SgL0Peptides;
  PopupL1.PopupComponent = &SGL1Proteins;

  Button1.OnClick = [] {
    if (!ui::RefusedWhileBusy()) FormMain->UpdateReport();
  };
  Button3.OnClick = [this] { Button2Click(Button3); };
  Button2.OnClick = [this] { Button2Click(Button2); };
  BCrop.OnClick = [] { FormMain->CropProteins(); };
  BPurgeProtein.OnClick = [] { FormMain->PurgeProtein(); };
  Button4.OnClick = [this] { PurgeOrganism(); };
  Button5.OnClick = [this] { KeepOrganism(); };
  BExportFasta.OnClick = [this] {
    // The count is read from EFastaTop only when RbFastaTop is checked; otherwise 0 is passed.
    ExportFasta(RbFastaTop.Checked() ? static_cast<int>(ui::ReadWhole(EFastaTop, {0, 1000000000, ui::WholeNumber::Text::Leading})) : 0, RbFastaAll.Checked());
  };
  ResultgridProteins.OnClick = [this] { ResultGridProteinsClick(); };
  StringGridPeptides.OnClick = [this] { StringGridPeptidesClick(); };
  StringGridScans.OnClick = [this] { StringGridScansClick(); };
  SGL0Proteins.OnClick = [this] { SGL0ProteinsClick(); };

  CopyProteinstoClipboard1.OnClick = [this] {
    ResultgridProteins.CopyToClipboard();
    ui::host().ShowMessage("Protein result copied to clipboard, OK!");
  };
  CopytoClipboard1.OnClick = [this] { StringGridPeptides.CopyToClipboard(); };
  Copytoclipboard2.OnClick = [this] { StringGridScans.CopyToClipboard(); };
  Copytoclipboard3.OnClick = [this] { StringGridIdenticals.CopyToClipboard(); };
  CopytoClipboard6.OnClick = [this] { ui::host().SetClipboardImage(ChartProteinXIC.ToSvg(800, 500), "image/svg+xml"); };
  CopytoClipboard5.OnClick = [this] { SGL0Proteins.CopyToClipboard(); };
  Saveproteinsequences1.OnClick = [] { ExportLevel0Fasta(); };
  CopytoClipboard4.OnClick = [this] { SgL0Peptides.CopyToClipboard(); };
  CopyallLevel1scorerstoclipboard1.OnClick = [this] {
    SGL1Proteins.CopyToClipboard();
    ui::host().ShowMessage("All Level 1 scores copied to clipboard, OK!");
  };
  SaveLEvel1Sequences1.OnClick = [] { ExportLevel1Fasta(); };
  // Closing saves the protein grid's column state.
  OnClose = [this] { FormClose(); };
  FormCreate();
}

void TFormProteins::FormCreate() {
  // The ID columns are hidden with width 0, but the click handlers still read them.
  HideColumn(StringGridPeptides, "ProtID");
  HideColumn(StringGridPeptides, "PepID");
  HideColumn(StringGridScans, "ScanID");
  HideColumn(StringGridScans, "ProteinID");
  HideColumn(StringGridScans, "PeptideID");
  HideColumn(StringGridScans, "ResultID");
  HideColumn(ResultgridProteins, "ProteinID");
  // The peptide grid shows its sort mark on "Mass", descending.
  const int mass = StringGridPeptides.ColumnByHeader("Mass");
  StringGridPeptides.ClickHeader(mass, false);
  StringGridPeptides.ClickHeader(mass, false);
  // The unfinished tab is hidden and the protein tab is shown first.
  TabUnfinished.SetTabVisible(false);
  PCProteins.SetActivePage(&TabProteins);
}

void TFormProteins::StartList(ui::StringGrid& grid) {
  grid.BeginUpdate();
  grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
}

// ---- the protein list ----

void TFormProteins::ClearProteinGrid() {
  StartList(ResultgridProteins);
  ResultgridProteins.EndUpdate();
  ProteinGridRow = 0;
}

void TFormProteins::OutputProteinResults() {
  ui::StringGrid& grid = ResultgridProteins;
  std::array<int, 17> col{};
  // col and the enum below follow kProteinHeaders in order, so all three must change together. A
  // header that is not found gives a negative column, which set skips.
  for (size_t c = 0; c < kProteinHeaders.size(); ++c) col[c] = grid.ColumnByHeader(kProteinHeaders[c]);
  enum { Entry, Id, Score, Ranking, Organism, Name, Xic, RelXic, Length, Peptides, Observed, L1Coverage,
         ResCoverage, AvgLength, XlinksA, XlinksB, PI };
  auto set = [&](int field, int row, const std::string& text) {
    if (col[field] >= 0) grid.SetCell(col[field], row, text);
  };
  // Every caller wants the list as it now stands: a second search appended to the rows of
  // the first would list each protein twice.
  // With threads the pI and peptide counts are worked out up front; one thread keeps the
  // plain loop.
  const int threads = CurrentSearchSettings().level2.multithreading ? MaxSearchThreads() : 1;
  // With threads, the peptide counts are indexed by protein index i; an empty vector means each
  // row calls PeptideCount.
  const std::vector<int> peptideCounts = threads > 1 ? PrepareListedProteins(threads) : std::vector<int>{};
  grid.BeginUpdate();
  // Resets ProteinGridRow, so Entry numbers start again at 1.
  ClearProteinGrid();
  ChartProteinXIC.BeginUpdate();
  SeriesProteinXIC.Clear();
  int bar = 0;
  for (size_t i = 1; i < Proteins.size(); ++i) {
    TProtein& p = Proteins[i];
    if (!ProteinListed(p)) continue;
    // A pI of 0 is taken as not yet computed.
    if (p.pI == 0) CalculatePI(static_cast<int>(i));
    grid.SetRowCount(grid.RowCount() + 1);
    const int row = ++ProteinGridRow;
    set(Entry, row, Int(row));
    set(Id, row, Int(static_cast<int64_t>(i)));
    set(Score, row, Int(ui::Round(p.Voskelscore)));
    if (col[Score] >= 0) grid.SetCellColor(col[Score], row, ScoreCellColor(p.Voskelscore));
    set(Ranking, row, Int(p.Ranking));
    set(Organism, row, p.organism);
    set(Name, row, p.Name);
    if (col[Name] >= 0) grid.SetCellColor(col[Name], row, p.isdecoy ? kDecoyColor : ui::clWhite);
    set(Xic, row, Int(p.XIC));
    set(RelXic, row, Int(p.RelXIC));
    set(Length, row, Int(static_cast<int64_t>(p.Sequence.size())));
    set(Peptides, row, Int(peptideCounts.empty() ? PeptideCount(p) : peptideCounts[i]));
    set(Observed, row, Int(p.PeptidesObserved));
    set(L1Coverage, row, Int(ui::Round(p.L1PeptideCoverage)));
    set(ResCoverage, row, Int(ui::Round(p.ResidueCoverage)));
    set(AvgLength, row, Int(p.AvgPepLength));
    set(XlinksA, row, Int(p.XAPepObservations));
    set(XlinksB, row, Int(p.XBPepObservations));
    set(PI, row, ui::FormatFloat("#.##", p.pI));
    // Bars are numbered 1, 2, … in list order and labelled with the protein name.
    SeriesProteinXIC.Add(++bar, p.RelXIC, p.Name);
  }
  ChartProteinXIC.EndUpdate();
  grid.EndUpdate();
  // The list has changed, so the peptide index used by ListPeptideProteins is marked stale.
  peptideIndex_.Invalidate();
}

// ---- selections ----

void TFormProteins::ResultGridProteinsClick() {
  // An empty or non-numeric hidden ProteinID reads as 0, which fails validation.
  const int64_t protein = IndexCell(ResultgridProteins, "ProteinID", ResultgridProteins.Row());
  if (!ValidProtein(protein) || ui::RefusedWhileBusy()) return;
  CurrentProtein = static_cast<int32_t>(protein);
  const TProtein& p = Proteins[CurrentProtein];

  ui::StringGrid& grid = StringGridPeptides;
  StartList(grid);
  const int protId = grid.ColumnByHeader("ProtID"), pepId = grid.ColumnByHeader("PepID"),
            sequence = grid.ColumnByHeader("Peptide"), mass = grid.ColumnByHeader("Mass"),
            observations = grid.ColumnByHeader("Obs. above cutoff"), first = grid.ColumnByHeader("First AA"),
            last = grid.ColumnByHeader("Last AA");
  for (size_t k = 1; k < p.Peptides.size(); ++k) {
    const TPeptide& pep = p.Peptides[k];
    // Only peptides observed at least once are listed.
    if (pep.Extra.Get().observations <= 0) continue;
    const int row = NextRow(grid);
    grid.SetCell(protId, row, Int(CurrentProtein));
    grid.SetCell(pepId, row, Int(static_cast<int64_t>(k)));
    grid.SetCell(sequence, row, std::string(pep.sequence));
    grid.SetCell(mass, row, ui::FormatFloat("#.###", pep.mass));
    grid.SetCell(observations, row, Int(pep.Extra.Get().observations));
    grid.SetCell(first, row, Int(pep.FirstRes));
    grid.SetCell(last, row, Int(pep.FirstRes + static_cast<int64_t>(pep.sequence.size()) - 1));
  }
  grid.EndUpdate();

  FormProteinSequence->Showcoverage();
  FormProteinSequence->ShowModifications();

  // Adds a precursor point for every result whose A protein is this one and whose scan is valid.
  // The mass is 0 when the result's A peptide index is out of range.
  ClearCurrentPrecursors();
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    if (result.ProteinAID != CurrentProtein || !ValidScan(result.ScanID)) continue;
    const TScan& scan = Scans[result.ScanID];
    const double m = ValidPeptide(result.ProteinAID, result.PeptideAID) ? p.Peptides[result.PeptideAID].mass : 0.0;
    AddCurrentPrecursor(scan.Iretention, scan.PrecursorIntensity, m);
  }

  // The YIFF view is cleared, then redrawn for the new protein.
  FormVisualYIFF->ClearYIFFgrid();
  FormVisualYIFF->VisualiseProtein(CurrentProtein);
  FormVisualYIFF->VisualiseProteinYIFFPairs(CurrentProtein);
  FormVisualYIFF->PopulateStatistics(CurrentProtein);
  if (!FormProteinSequence->Visible()) FormProteinSequence->Show();
}

void TFormProteins::StringGridPeptidesClick() {
  const int row = StringGridPeptides.Row();
  const int64_t protein = IndexCell(StringGridPeptides, "ProtID", row);
  const int64_t peptide = IndexCell(StringGridPeptides, "PepID", row);
  if (!ValidPeptide(protein, peptide) || ui::RefusedWhileBusy()) return;
  CurrentProtein = static_cast<int32_t>(protein);
  CurrentPeptide = static_cast<int32_t>(peptide);
  const TPeptide& pep = Proteins[CurrentProtein].Peptides[CurrentPeptide];

  ui::StringGrid& grid = StringGridScans;
  StartList(grid);
  const int scanId = grid.ColumnByHeader("ScanID"), protId = grid.ColumnByHeader("ProteinID"),
            pepId = grid.ColumnByHeader("PeptideID"), file = grid.ColumnByHeader("File"),
            number = grid.ColumnByHeader("Scan"), parent = grid.ColumnByHeader("Parent"),
            error = grid.ColumnByHeader("Mass error"), score = grid.ColumnByHeader("Score"),
            resultId = grid.ColumnByHeader("ResultID");
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    // Only results that have this peptide as peptide A are listed; appearances as B or C are not.
    if (result.ProteinAID != CurrentProtein || result.PeptideAID != CurrentPeptide) continue;
    const int row = NextRow(grid);
    grid.SetCell(resultId, row, Int(static_cast<int64_t>(r)));
    grid.SetCell(scanId, row, Int(result.ScanID));
    grid.SetCell(protId, row, Int(CurrentProtein));
    grid.SetCell(pepId, row, Int(CurrentPeptide));
    if (ValidScan(result.ScanID)) {
      const TScan& scan = Scans[result.ScanID];
      // The file name is filled only when FileID indexes MGFFiles.
      if (scan.FileID >= 0 && static_cast<size_t>(scan.FileID) < MGFFiles.size())
        grid.SetCell(file, row, MGFFiles[scan.FileID].Filename);
      grid.SetCell(number, row, scan.finnegan);
      grid.SetCell(parent, row, ui::FormatFloat("#.###", scan.precursormass));
      // Absolute difference between the peptide mass and the scan's precursor mass.
      grid.SetCell(error, row, ui::FormatFloat("#.###", std::fabs(pep.mass - scan.precursormass)));
    }
    grid.SetCell(score, row, ui::FormatFloat("#.###", result.resultscore));
    // Rows scoring strictly above HiScore are highlighted; equal scores are not.
    grid.SetRowColor(row, result.resultscore > HiScore ? kHighRowColor : kOtherRowColor);
  }
  grid.EndUpdate();

  ListPeptideProteins();
  FormProteinSequence->Showcoverage();
  // The order matters. Showcoverage resets colors_, SelectResidues paints the peptide lime
  // (FirstRes is 1-based, so FirstRes 15 and length 8 cover characters 14..21), and
  // ShowModifications layers the sites over both.
  FormProteinSequence->SelectResidues(pep.FirstRes - 1, static_cast<int>(pep.sequence.size()), ui::clLime);
  FormProteinSequence->ShowModifications();
  if (!FormProteinSequence->Visible()) FormProteinSequence->Show();
}

void TFormProteins::ListPeptideProteins() {
  if (!ValidPeptide(CurrentProtein, CurrentPeptide)) return;
  const std::string sequence(Proteins[CurrentProtein].Peptides[CurrentPeptide].sequence);
  ui::StringGrid& grid = StringGridIdenticals;
  StartList(grid);
  const int name = grid.ColumnByHeader("Protein"), peptide = grid.ColumnByHeader("Peptide"),
            position = grid.ColumnByHeader("Pos.");
  // The same protein name at the same first residue is listed once, however many entries the index
  // returns for it.
  std::set<std::tuple<std::string, int>> listed;  // name and position; the sequence is the same
  for (const auto& [p, k] : peptideIndex_.Find(sequence)) {
    const TProtein& protein = Proteins[p];
    const int first = protein.Peptides[k].FirstRes;
    if (!listed.emplace(protein.Name, first).second) continue;
    const int row = NextRow(grid);
    grid.SetCell(name, row, protein.Name);
    grid.SetCell(peptide, row, sequence);
    grid.SetCell(position, row, Int(first));
    // Rows of the current protein stand out from those of other proteins sharing the sequence.
    grid.SetRowColor(row, p == CurrentProtein ? kHighRowColor : kOtherRowColor);
  }
  grid.EndUpdate();
}

void TFormProteins::StringGridScansClick() {
  if (ui::RefusedWhileBusy()) return;
  // The tolerance slider is disabled and the chart cleared before the row is checked, so an
  // invalid row still leaves an empty chart.
  FormChart->TbTolerance.SetEnabled(false);
  FormChart->ClearChart();
  const int64_t result = IndexCell(StringGridScans, "ResultID", StringGridScans.Row());
  if (result < 1 || static_cast<size_t>(result) >= ScanResults.size()) return;
  // The display builds the ladder of this scan's own result for the scan's file and its
  // internal fragments, never showing what a former click left.
  FormOverscan->SelectAResult(static_cast<int>(result));
  if (!FormProteinSequence->Visible()) FormProteinSequence->Show();
}

// ---- organisms ----

void TFormProteins::PurgeOrganism() { DropOrganismAsked(false); }
void TFormProteins::KeepOrganism() { DropOrganismAsked(true); }

void TFormProteins::DropOrganismAsked(bool keepOnly) {
  // The organism comes from the selected protein row; an empty cell does nothing.
  const std::string organism =
      ResultgridProteins.Cells(ResultgridProteins.ColumnByHeader("Organism"), ResultgridProteins.Row());
  if (organism.empty() || ui::RefusedWhileBusy()) return;
  const std::string question = keepOnly ? "This will delete references to all organisms, except: " + organism +
                                              ". Please confirm"
                                        : "This will delete all search references to " + organism + ". Please confirm";
  if (ui::host().MessageDlg(question, ui::MsgType::Confirmation, ui::mbOK | ui::mbCancel) != ui::mbOK) return;
  ui::Log(keepOnly ? "Removing references to all organisms, except: " + organism
                   : "Removing all references to " + organism);
  DropOrganism(organism, keepOnly);
  // The list and the report are rebuilt after the drop, so no removed protein stays in view.
  OutputProteinResults();
  FormMain->UpdateReport();
  ui::Log("done!");
}

// ---- help, closing ----

void TFormProteins::Button2Click(const ui::Button& button) { FormHelp->LoadHelp(button.Tag); }

std::string TFormProteins::ProteinGridSettingsText() const {
  // The settings file holds a [GRID] section whose SETTINGS line is the grid's column state, with
  // CRLF line ends.
  return "[GRID]\r\nSETTINGS=" + ResultgridProteins.ColumnState() + "\r\n";
}

void TFormProteins::FormClose() {
  const std::string path = ui::JoinPath(SettingsDir, "ProteinGrid.txt");
  std::error_code ec;
  // The directory is created when SettingsDir is set. A creation error is dropped here, and any
  // resulting failure is reported by the write below.
  if (!SettingsDir.empty()) std::filesystem::create_directories(SettingsDir, ec);
  std::string reason;
  if (!ui::WriteFileAtomic(path, ProteinGridSettingsText(), reason))
    ui::Log("Error: could not write " + path + ": " + reason);
}

// Free functions for callers outside the form; each forwards to FormProteins.
void OutputProteinResults() { FormProteins->OutputProteinResults(); }
void PopulateLevel0Table() { FormProteins->PopulateLevel0Table(); }
void OutputL1Proteins() { FormProteins->OutputL1Proteins(); }

void ShowProteinsPage(int pageIndex) {
  const std::vector<ui::TabSheet*> pages = FormProteins->PCProteins.Pages();
  // An index outside the page list leaves the active page unchanged.
  if (pageIndex >= 0 && static_cast<size_t>(pageIndex) < pages.size())
    FormProteins->PCProteins.SetActivePage(pages[static_cast<size_t>(pageIndex)]);
}

/*
 * Drives the cross-link heatmap window. The two protein lists pick the column and row proteins,
 * and LayoutAxis writes their residue headers. RefreshXheatmap rebuilds the grid, fills each
 * residue-pair cell from GroupHeatmapResults and marks header residues in lime when their dead-end
 * coverage is at least 2. The last refresh keeps its fill settings in lastFill_ and its groups in
 * HeatmapEntry, so a later cell click lists that cell's results, and a result click passes the
 * result number to the callbacks in the shared HeatmapLink. A second path lays the same grid out
 * from structure residues for theoretical distances and copies predicted pairs into the custom
 * hunt grid.
 */
#include "crosslink/form_cross_link_heatmap.h"

#include <algorithm>
#include <cctype>

#include "crosslink/heatmap_link.h"
#include "crosslink/form_custom_xlink.h"
#include "crosslink/form_pdb.h"
#include "crosslink/pdb_structure.h"
#include "crosslink/residue_header.h"
#include "model/colour.h"
#include "model/globals.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/grid_workbook.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

// One HeatmapLink for the program, built on first use; other parts fill in its callbacks, and this
// form calls them only when they are set.
HeatmapLink& Heatmap() {
  static HeatmapLink link;
  return link;
}

namespace {

std::string Upper(std::string text) {
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// True for a 1-based index inside a list whose entry 0 holds nothing.
bool Names(size_t size, int index) { return index >= 1 && static_cast<size_t>(index) < size; }

// The first header position (from 1) of each residue number.
std::unordered_map<int, int> FirstPositions(const ui::StringGrid& grid, bool columns) {
  std::unordered_map<int, int> first;
  const int count = columns ? grid.ColCount() : grid.RowCount();
  for (int k = 1; k < count; ++k)
    first.try_emplace(HeaderResidueNumber(columns ? grid.Cells(k, 0) : grid.Cells(0, k)), k);
  return first;
}

ui::Color FileColorOf(int result) {
  if (!Names(ScanResults.size(), result)) return ui::clWhite;
  const int scan = ScanResults[static_cast<size_t>(result)].ScanID;
  if (!Names(Scans.size(), scan)) return ui::clWhite;
  const int file = Scans[static_cast<size_t>(scan)].FileID;
  // White stands in whenever the result, its scan or its file index falls outside its list.
  return file >= 0 && static_cast<size_t>(file) < MGFFiles.size() ? MGFFiles[static_cast<size_t>(file)].FileColor : ui::clWhite;
}

}  // namespace

TFormCrossLinkHeatmap::TFormCrossLinkHeatmap() : ui::Form("FormCrossLinkHeatmap", "Cross-link Heatmap", 1280, 770) {
  Menu = &MainMenu1;
  PCHeatmap.Alignment = ui::Align::Client;
  xheatmap.Alignment = ui::Align::Client;
  SGCondX.Alignment = ui::Align::Client;
  SGHeatmapResults.Alignment = ui::Align::Top;
  SGHeatmapResults.Height = 240;
  GroupBoxPDB.Alignment = ui::Align::Client;
  PopMenu.PopupComponent = &xheatmap;

  SgHeatmapFiles.SetHeaders({"Include", "File"});
  SGHeatmapResults.SetHeaders(
      {"Result ID", "File", "Scan", "Prot A", "Pep A", "Prot B", "Pep B", "Score|ions", "Condition", "Crosslinker"});
  SGHeatmapResults.RowSelect = true;
  SGPDBXlinks.SetHeaders({"PA", "PB", "Protein 1", "Res 1", "Protein 2", "Res 2", "Dist"});
  SGPDBXlinks.RowSelect = true;
  // PA and PB are shrunk to one pixel but still copied to the hunt grid by TransferPDBXlinks.
  SGPDBXlinks.SetColWidth(0, 1);
  SGPDBXlinks.SetColWidth(1, 1);
  LBPA.SetHeaders({"ID", "Protein"});
  LBPB.SetHeaders({"ID", "Protein"});
  SGCondX.SetHeaders({"Entry", "Lo", "Hi", "X-link"});
  Bintra.SetEnabled(false);
  RbXlinkers.SetEnabled(false);
  PCHeatmap.SetActivePage(&TabSheetScore);

  ShapeDC1.SetColor(ui::clLime);
  ShapeDC2.SetColor(ui::clYellow);
  ShapeDC3.SetColor(0x0080FF);
  ShapeDC4.SetColor(ui::clRed);
  ShapeAxA.SetColor(ui::clAqua);
  ShapeBxB.SetColor(ui::clYellow);
  ShapeAxB.SetColor(ui::clLime);

  LBXaxisProtein.OnClick = [this] {
    LayoutXaxis();
    // The map is redrawn only once both proteins are chosen; one click alone just lays out its own
    // axis.
    if (LBXaxisProtein.ItemIndex() >= 0 && LbYAxisprotein.ItemIndex() >= 0) RefreshXheatmap();
  };
  LbYAxisprotein.OnClick = [this] {
    LayoutYaxis();
    if (LBXaxisProtein.ItemIndex() >= 0 && LbYAxisprotein.ItemIndex() >= 0) RefreshXheatmap();
  };
  // The map's controls stand in columns beside it: in a band below it they would not fit
  // beside the result list and the distance map's controls.
  PanelControls.Alignment = ui::Align::Right;
  // The two cut-off sliders stand upright.
  for (ui::TrackBar* bar : {&TrackObsCutoff, &TrackFragCutoff}) {
    bar->Width = 30;
    bar->Height = 200;
  }
  RbByScore.OnClick = [this] { RefreshXheatmap(); };
  RbByFragments.OnClick = [this] { RefreshXheatmap(); };
  TrackObsCutoff.OnChange = [this] { RefreshXheatmap(); };
  TrackFragCutoff.OnChange = [this] {
    Lfragments.SetCaption("Cutoff: " + std::to_string(TrackFragCutoff.Position()));
    RefreshXheatmap();
  };
  SgHeatmapFiles.OnClick = [this] { RefreshXheatmap(); };
  SgHeatmapFiles.OnCheckBoxClick = [this](int, int, bool) { RefreshXheatmap(); };
  xheatmap.OnClickCell = [this](int, int) { XheatmapClick(); };
  Accept1.OnClick = [this] { MarkActiveCell(ui::clLime); };
  Maybe1.OnClick = [this] { MarkActiveCell(ui::clYellow); };
  Reject1.OnClick = [this] { MarkActiveCell(ui::clSilver); };
  SGHeatmapResults.OnClickCell = [this](int, int) { SGHeatmapResultsClick(); };
  ToClipboard1.OnClick = [this] { ToClipboard1Click(); };
  ToExcelfile1.OnClick = [this] { ToExcelfile1Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  Bintra.OnClick = [this] { PredictPDBXlinks(); };
  for (ui::CheckBox* band : {&CbDC1, &CbDc2, &CbDc3, &CbDc4}) band->OnClick = [this] { PredictPDBXlinks(); };
  Button1.OnClick = [this] { TransferPDBXlinks(); };

  BCondXPopulate.OnClick = [this] { CondXRefill(); };
  RbAvgScore.OnClick = [this] { CondXRefill(); };
  RbObs.OnClick = [this] { CondXRefill(); };
  TbCutoff.OnChange = [this] { TbCutoffChange(); };
  RbXlinkers.OnClick = [this] {
    CondXAdvancedLayout();
    CondXSort();
  };
  SGCondX.OnClickCell = [this](int, int) {
    if (RbSimpleView.Checked())
      SimpleRetrieve();
    else
      AdvancedRetrieve();
  };
}

void TFormCrossLinkHeatmap::PopulateListboxes() {
  LBXaxisProtein.Items.Clear();
  LbYAxisprotein.Items.Clear();
  // Both lists get the same names in the same order. A protein is listed when it has a name and
  // was selected for cross-linking, or when the search included all proteins.
  const bool including = CurrentSearchSettings().crosslink.including;
  for (const TProtein& p : Proteins)
    if (!p.Name.empty() && (p.SelectedForCrosslink || including)) {
      LBXaxisProtein.Items.Add(p.Name);
      LbYAxisprotein.Items.Add(p.Name);
    }
}

void TFormCrossLinkHeatmap::LayoutAxis(const ui::ListBox& list, bool columns) {
  const std::string xa = Upper(EXA.Text()), xb = Upper(EXB.Text());
  // With no valid selection the axis is left as it is, which after the clearing in RefreshXheatmap
  // means empty.
  if (list.ItemIndex() < 0 || list.ItemIndex() >= list.Items.Count()) return;
  const int protein = LastProteinNamed(list.Items[list.ItemIndex()]);
  if (protein < 0) return;
  (columns ? FormP1Pointer : FormP2Pointer) = protein;
  const std::vector<std::string> headers = AxisHeaders(Proteins[static_cast<size_t>(protein)].Sequence, xa, xb);
  // One more than the headers, since position 0 holds the other axis's headers.
  const int count = static_cast<int>(headers.size()) + 1;
  if (columns) {
    xheatmap.SetColCount(count);
    for (int k = 1; k < count; ++k) xheatmap.SetCell(k, 0, headers[static_cast<size_t>(k) - 1]);
  } else {
    xheatmap.SetRowCount(count);
    for (int k = 1; k < count; ++k) xheatmap.SetCell(0, k, headers[static_cast<size_t>(k) - 1]);
  }
}

void TFormCrossLinkHeatmap::LayoutXaxis() { LayoutAxis(LBXaxisProtein, true); }
void TFormCrossLinkHeatmap::LayoutYaxis() { LayoutAxis(LbYAxisprotein, false); }

void TFormCrossLinkHeatmap::RefreshXheatmap() {
  // Refused while a long task runs, so the grid is not rebuilt under it.
  if (ui::RefusedWhileBusy()) return;
  xheatmap.BeginUpdate();
  // The grid is emptied to zero size first so that cells from a larger earlier map do not survive
  // the relayout.
  xheatmap.Clear();
  xheatmap.SetRowCount(0);
  xheatmap.SetColCount(0);
  LayoutXaxis();
  LayoutYaxis();
  xheatmap.SetColWidth(0, 60);
  for (int c = 1; c < xheatmap.ColCount(); ++c) xheatmap.SetColWidth(c, 40);
  xheatmap.DefaultRowHeight = 20;
  const CrosslinkSettings& searched = CurrentSearchSettings().crosslink;
  const bool intra = FormP1Pointer == FormP2Pointer;
  // If the search excluded this kind of link, nothing is filled and only a log line explains the
  // empty map.
  if (!intra && !searched.interProtein) {
    ui::Log("no inter-protein crosslinks");
  } else if (intra && !searched.intraProtein) {
    ui::Log("no intra-protein crosslinks");
  } else {
    const bool byScore = RbByScore.Checked();
    // All four populate calls go through Populate; intra and inter differ only in the settings
    // FillSettings reads.
    if (intra && byScore) PopulateIntraHeatMapByScore();
    if (!intra && byScore) PopulateInterHeatMapByScore();
    if (intra && !byScore) PopulateIntraHeatMapByFragments();
    if (!intra && !byScore) PopulateInterHeatMapByFragments();
    // Dead ends are worked out after filling, with the same fragment cut-off, and feed the lime
    // header marks on both axes.
    deadEnds_ = DeadEndSpans(FormP1Pointer, FormP2Pointer, TrackFragCutoff.Position());
    CheckLinearObservations(1);
    CheckLinearObservations(2);
    // The active cell goes back to the corner until a cell is clicked.
    MyActiveCol = 0;
    MyActiveRow = 0;
  }
  xheatmap.EndUpdate();
}

void TFormCrossLinkHeatmap::PopulateIntraHeatMapByScore() { Populate(true); }
void TFormCrossLinkHeatmap::PopulateInterHeatMapByScore() { Populate(true); }
void TFormCrossLinkHeatmap::PopulateIntraHeatMapByFragments() { Populate(false); }
void TFormCrossLinkHeatmap::PopulateInterHeatMapByFragments() { Populate(false); }

HeatmapFill TFormCrossLinkHeatmap::FillSettings(bool byScore) const {
  HeatmapFill fill;
  fill.proteinColumns = FormP1Pointer;
  fill.proteinRows = FormP2Pointer;
  fill.byScore = byScore;
  fill.cutoff = TrackFragCutoff.Position();
  fill.fileIncluded.resize(MGFFiles.size());
  // Checkbox rows start at 1 because row 0 holds the headers, so file f is read from row f + 1.
  for (size_t f = 0; f < MGFFiles.size(); ++f) fill.fileIncluded[f] = SgHeatmapFiles.CheckBoxState(0, static_cast<int>(f) + 1);
  return fill;
}

void TFormCrossLinkHeatmap::Populate(bool byScore) {
  ObsCutoff = TrackObsCutoff.Position();
  // Kept so XheatmapClick tests results against the same settings the map was drawn with.
  lastFill_ = FillSettings(byScore);
  HeatmapEntry = GroupHeatmapResults(lastFill_);
  // Cells are found by the residue number read back from the headers, not by sequence position.
  const auto rowOf = FirstPositions(xheatmap, false), colOf = FirstPositions(xheatmap, true);
  const bool colourByFile = byScore && CbColorByFile.Checked();
  for (const TheatmapEntry& entry : HeatmapEntry) {
    const auto row = rowOf.find(entry.RowRes), col = colOf.find(entry.ColRes);
    if (row == rowOf.end() || col == colOf.end()) continue;
    const std::string& old = xheatmap.Cells(col->second, row->second);
    // Counts add to a number already written in the cell, and a blank cell counts as 0. Two groups
    // of 2 and 4 results landing on one cell with cut-off 1 show 2, then 6.
    const int value = static_cast<int>(entry.ResultPointers.size()) + (old.empty() ? 0 : static_cast<int>(ui::ValInt(old)));
    ui::Color colour = HeatmapCellColor(value, ObsCutoff);
    if (colourByFile) colour = BlendColors(colour, FileColorOf(entry.ResultPointers.front()), 50);
    // Cells below ObsCutoff keep their colour but show no number, and XheatmapClick ignores them
    // because they are blank.
    xheatmap.SetCell(col->second, row->second, value < ObsCutoff ? std::string() : std::to_string(value));
    xheatmap.SetCellColor(col->second, row->second, colour);
  }
}

void TFormCrossLinkHeatmap::CheckLinearObservations(int AxisPointer) {
  const bool columns = AxisPointer == 1;
  const std::vector<int> coverage = DeadEndCoverage(deadEnds_, columns ? FormP1Pointer : FormP2Pointer);
  const int count = columns ? xheatmap.ColCount() : xheatmap.RowCount();
  for (int k = 1; k < count; ++k) {
    const int residue = HeaderResidueNumber(columns ? xheatmap.Cells(k, 0) : xheatmap.Cells(0, k));
    // Headers whose residue number has no coverage entry, or coverage below 2, are left unmarked.
    if (residue < 1 || static_cast<size_t>(residue) >= coverage.size() || coverage[static_cast<size_t>(residue)] < 2) continue;
    if (columns)
      xheatmap.SetCellColor(k, 0, ui::clLime);
    else
      xheatmap.SetCellColor(0, k, ui::clLime);
  }
}

void TFormCrossLinkHeatmap::ListResult(int row, int result, const std::string& score, const std::string& condition,
                                       const std::string& crosslinker) {
  ui::StringGrid& g = SGHeatmapResults;
  const TScanResult& r = ScanResults[static_cast<size_t>(result)];
  // Columns are found by header text, so the column order can change without touching the writes.
  auto put = [&](const char* header, const std::string& text) { g.SetCell(g.ColumnByHeader(header), row, text); };
  auto peptide = [](int protein, int pep) -> std::string {
    if (!Names(Proteins.size(), protein)) return {};
    const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
    return pep >= 0 && static_cast<size_t>(pep) < peptides.size() ? std::string(peptides[static_cast<size_t>(pep)].sequence) : std::string();
  };
  auto name = [](int protein) { return Names(Proteins.size(), protein) ? Proteins[static_cast<size_t>(protein)].Name : ""; };
  std::string file, scanText;
  if (Names(Scans.size(), r.ScanID)) {
    const TScan& scan = Scans[static_cast<size_t>(r.ScanID)];
    scanText = scan.finnegan;
    if (scan.FileID >= 0 && static_cast<size_t>(scan.FileID) < MGFFiles.size())
      file = MGFFiles[static_cast<size_t>(scan.FileID)].Filename;
  }
  put("Result ID", std::to_string(result));
  put("File", file);
  put("Scan", scanText);
  put("Prot A", name(r.ProteinAID));
  put("Pep A", peptide(r.ProteinAID, r.PeptideAID));
  put("Prot B", name(r.ProteinBID));
  put("Pep B", peptide(r.ProteinBID, r.PeptideBID));
  put("Score|ions", score);
  put("Condition", condition);
  put("Crosslinker", crosslinker);
}

void TFormCrossLinkHeatmap::XheatmapClick() {
  MyActiveCol = xheatmap.Col();
  MyActiveRow = xheatmap.Row();
  // Blank cells, including those below the cut-off, do nothing apart from becoming the active
  // cell.
  if (xheatmap.Cells(MyActiveCol, MyActiveRow).empty()) return;
  const int rowRes = HeaderResidueNumber(xheatmap.Cells(0, MyActiveRow));
  const int colRes = HeaderResidueNumber(xheatmap.Cells(MyActiveCol, 0));
  const bool intra = lastFill_.Intra();
  bool matched = false;
  int row = 0;
  SGHeatmapResults.BeginUpdate();
  for (const TheatmapEntry& entry : HeatmapEntry) {
    // For one protein both orientations count, so a pair stored as (12, 40) also answers a click
    // on (40, 12).
    const bool here = (entry.RowRes == rowRes && entry.ColRes == colRes) ||
                      (intra && entry.RowRes == colRes && entry.ColRes == rowRes);
    if (!here) continue;
    // The old list is cleared only when some group matches, so a cell with no group leaves the
    // previous list shown.
    if (!matched) SGHeatmapResults.ClearRows(1, SGHeatmapResults.RowCount() - 1);
    matched = true;
    for (int f : entry.ResultPointers) {
      // Result 0 and results the last fill settings no longer accept are skipped.
      if (f == 0 || !HeatmapEntryHolds(entry, lastFill_, f)) continue;
      const TScanResult& r = ScanResults[static_cast<size_t>(f)];
      SGHeatmapResults.SetRowCount(++row + 1);
      ListResult(row, f, RbByFragments.Checked() ? std::to_string(r.Frag_Total) : ui::FormatFloat("#.##", r.resultscore),
                 r.hasA1ion ? "Has A1-ion" : "", "");
    }
  }
  // At least one data row stays, so the grid keeps a header plus one row even when every result
  // was skipped.
  if (matched) SGHeatmapResults.SetRowCount(std::max(row + 1, 2));
  SGHeatmapResults.EndUpdate();
  if (PDBLoaded && FormPDB != nullptr) FormPDB->DrawCrosslink(rowRes, colRes);
}

void TFormCrossLinkHeatmap::SGHeatmapResultsClick() {
  const std::string& id = SGHeatmapResults.Cells(SGHeatmapResults.ColumnByHeader("Result ID"), SGHeatmapResults.Row());
  if (id.empty()) return;
  const int result = static_cast<int>(ui::ValInt(id));
  // A blank, unparsable or out-of-range id does nothing.
  if (!Names(ScanResults.size(), result)) return;
  HeatmapLink& link = Heatmap();
  if (link.SelectAResult) link.SelectAResult(result);
  if (link.SizeStripsForPair) link.SizeStripsForPair();
}

void TFormCrossLinkHeatmap::MarkActiveCell(ui::Color colour) { xheatmap.SetCellColor(MyActiveCol, MyActiveRow, colour); }

void TFormCrossLinkHeatmap::ToClipboard1Click() {
  // Copies whichever page is showing: the score map or the condition grid.
  if (PCHeatmap.ActivePage() == &TabSheetScore) {
    xheatmap.CopyToClipboard();
    ui::host().ShowMessage("OK! Heatmap by score copied to clipboard");
  } else {
    SGCondX.CopyToClipboard();
    ui::host().ShowMessage("OK! Heatmap by condition copied to clipboard");
  }
}

void TFormCrossLinkHeatmap::ToExcelfile1Click() {
  // A cancelled dialog or an empty file name exports nothing.
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  if (PCHeatmap.ActivePage() == &TabSheetScore)
    ui::ExportGridToWorkbook(xheatmap, SaveDialog1.FileName, "OK! Saved heatmap by score to XLS file");
  else
    ui::ExportGridToWorkbook(SGCondX, SaveDialog1.FileName, "OK! Saved heatmap by condition to XLS file");
}

// --- The theoretical map from a structure ---

void TFormCrossLinkHeatmap::Button3Click() {
  if (FormPDB == nullptr) return;
  FormPDB->Show();
  FormPDB->SelectPDB();
}

void TFormCrossLinkHeatmap::BubbleSort() { std::sort(Sortarray.begin(), Sortarray.end()); }

bool TFormCrossLinkHeatmap::LayoutHeatmapByPDB() {
  // Entry 0 of PDBResidues is unused, so at least two entries are needed for any residue.
  if (PDBResidues.size() < 2) return false;
  const std::string xa = Upper(EXA.Text()), xb = Upper(EXB.Text());
  // Entry 0 of Sortarray is the 0 that heads the corner row and column.
  Sortarray.assign(1, 0);
  // The first atom of every residue number: it names the header and keeps numbers unique.
  std::unordered_map<int, size_t> firstAtom;
  for (size_t i = 1; i < PDBResidues.size(); ++i) firstAtom.try_emplace(PDBResidues[i].ResNumber, i);
  // Number 0 starts as taken, so a residue numbered 0 never gets a second row for the corner.
  std::unordered_map<int, bool> taken{{0, true}};
  for (size_t i = 1; i < PDBResidues.size(); ++i) {
    const TPDBResidue& a = PDBResidues[i];
    // Residues named as either linkable residue are kept, plus always the first entry. With EXA
    // "K", a first residue M 1 and lysines at 5 and 12 give {0, 1, 5, 12}.
    if (a.Residue.empty() || !(a.Residue == xa || a.Residue == xb || i == 1)) continue;
    if (taken.emplace(a.ResNumber, true).second) Sortarray.push_back(a.ResNumber);
  }
  BubbleSort();
  const int residues = static_cast<int>(Sortarray.size()) - 1;
  // The count leaves out the corner entry.
  if (residues > kMostMapResidues) {
    ReportDistanceMapRefused("the map would hold " + std::to_string(residues) + " x " + std::to_string(residues) +
                             " residues; at most " + std::to_string(kMostMapResidues) + " x " +
                             std::to_string(kMostMapResidues) + " fit");
    return false;
  }
  xheatmap.BeginUpdate();
  xheatmap.Clear();
  xheatmap.SetRowCount(0);
  xheatmap.SetColCount(0);
  const int n = static_cast<int>(Sortarray.size());
  xheatmap.SetRowCount(n);
  xheatmap.SetColCount(n);
  for (int k = 0; k < n; ++k) {
    const int number = Sortarray[static_cast<size_t>(k)];
    auto atom = firstAtom.find(number);
    // Both axes carry the same headers, so the map is square and symmetric, e.g. "K 12" at row and
    // column 3.
    const std::string header =
        k == 0 ? " 0" : (atom == firstAtom.end() ? std::string() : PDBResidues[atom->second].Residue) + " " +
                            std::to_string(number);
    xheatmap.SetCell(0, k, header);
    xheatmap.SetCell(k, 0, header);
  }
  xheatmap.SetColWidth(0, 60);
  for (int c = 1; c < n; ++c) xheatmap.SetColWidth(c, 40);
  xheatmap.DefaultRowHeight = 20;
  xheatmap.EndUpdate();
  return true;
}

void TFormCrossLinkHeatmap::PredictPDBXlinks() {
  if (ui::RefusedWhileBusy()) return;
  // Both linkable residues must be typed before any layout is tried.
  if (EXA.Text().empty() || EXB.Text().empty()) {
    ui::host().ShowMessage("Hint: You have not yet selected any residues to cross-link.");
    return;
  }
  Show();
  // Distances are computed only when the layout was accepted.
  if (LayoutHeatmapByPDB() && FormPDB != nullptr) FormPDB->ComputeTheoreticalDistances(false);
}

void TFormCrossLinkHeatmap::TransferPDBXlinks() {
  if (FormCustomXlink == nullptr) return;
  ui::StringGrid& hunt = FormCustomXlink->SgCustXlinks;
  // After the last row holding anything: pairs a user kept or typed stay where they are.
  int last = 0;
  for (int row = 1; row < hunt.RowCount(); ++row)
    for (int col = 0; col < hunt.ColCount(); ++col)
      if (!hunt.Cells(col, row).empty()) {
        last = row;
        break;
      }
  const int n = SGPDBXlinks.RowCount() - 1;
  hunt.BeginUpdate();
  // One empty row stays below the pairs, as in an untouched list.
  hunt.SetRowCount(std::max(hunt.RowCount(), last + n + 2));
  for (int a = 1; a <= n; ++a)
    for (int col = 0; col < 7; ++col) hunt.SetCell(col, last + a, SGPDBXlinks.Cells(col, a));
  hunt.EndUpdate();
  FormCustomXlink->Show();
}

/*
 * Wires the "Protein FAP Matrix" window's menus, buttons, grids and charts to its handlers, and
 * draws residue-pair matrices into three 21 x 21 grids whose row 0 and column 0 hold residue
 * letters. VisualiseProtein, VisualiseProteinYIFFPairs and PopulateStatistics read one protein's
 * sequence and pair counts from the global Proteins list. DrawMatrix colours GridSearchTemplate
 * from the in-memory matrix table of the template list's row, using the colour mode that the radio
 * buttons pick. Clicking a row or moving to one clears that grid and redraws it; a header click
 * reorders MemTemplates by score and redraws the score chart, whose bars move the list's current
 * record when the mouse passes over them.
 */
#include "fapdb/form_visual_yiff.h"

#include <algorithm>
#include <optional>

#include "fapdb/fap_model.h"
#include "model/globals.h"
#include "model/residues.h"
#include "search/yiff_pairs.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

// A function-local static: one link object, made on first call and shared by every caller, whose
// std::function members the shell fills in.
FapShellLink& FapShell() {
  static FapShellLink link;
  return link;
}

namespace {

constexpr ui::Color kGridWhite = 0xFFFFFF;
constexpr ui::Color kOrange = 0x00A5FF;

// The one-letter code of residue-axis index i (1..20); "" for 0.
std::string AxisLetter(int i) {
  // Any index outside 1..StandardResidueCount, an absent residue set, or an index past the table's
  // end gives "". This is why header cell (0, 0) stays blank.
  if (i < 1 || i > StandardResidueCount || ResidueSets.empty()) return {};
  const auto& table = ResidueSets[0].Residue;
  return static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)].SLN : std::string();
}

// Bin of a percentage as the display codes it: 3 (75 and above) down to 6 (1 to 24).
int PercentBin(long long v) {
  // Example: 60 gives bin 4 and, through StateColour, yellow; 0 or a negative value gives 0, which
  // StateColour paints white.
  if (v <= 0) return 0;
  if (v < 25) return 6;
  if (v < 50) return 5;
  if (v < 75) return 4;
  return 3;
}

// States 3..6 serve both PercentBin's bins and the raw Yvalue of DrawMatrix's coverage mode; any
// other state is white.
ui::Color StateColour(int state) {
  switch (state) {
    case 3: return ui::clLime;
    case 4: return ui::clYellow;
    case 5: return kOrange;
    case 6: return ui::clRed;
    default: return kGridWhite;
  }
}

// A ratio label: "0" where the divisor is 0 (no sound quotient exists).
std::string RatioText(int a, int b) {
  // Returns a plain "0" instead of dividing by zero; otherwise the float quotient is formatted
  // with the pattern "#.##".
  if (b == 0) return "0";
  return ui::FormatFloat("#.##", static_cast<float>(a) / static_cast<float>(b));
}

// Only data cells 1..20 are cleared, so the residue letters that FormCreate writes into row 0 and
// column 0 survive.
void ClearCells(ui::StringGrid& grid) {
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c) {
      grid.SetCell(c, r, "");
      grid.SetCellColor(c, r, kGridWhite);
    }
}

// A data cell of a 20 x 20 grid; letters outside the residue table address none.
bool DataCell(int col, int row) { return col >= 1 && col <= 20 && row >= 1 && row <= 20; }

}  // namespace

TFormVisualYIFF::TFormVisualYIFF() : ui::Form("FormVisualYIFF", "Protein FAP Matrix", 1170, 720) {
  Menu = &MainMenu1;
  // The item captioned "Open existing database" opens a file and then redraws the score chart, so
  // the bars show the list that was just loaded.
  CreatenewDatabase1.OnClick = [this] {
    OpenExistingDatabase();
    RefreshScoreChart();
  };
  Createnewdatabase2.OnClick = [this] { CreateNewDatabase(); };
  MemtoReferenceFile1.OnClick = [this] { MemtoReferenceFile1Click(); };
  MemtoFile1.OnClick = [this] { SaveMemTablesToFile(false); };
  StripTheoreticals1.OnClick = [this] { StripClick(); };

  Button2.OnClick = [this] { YIFFaProteinSequence(); };
  Button3.OnClick = [this] { TheoreticalTemplateToDatabase(); };
  Button5.OnClick = [this] { Button5Click(); };
  BFapSearch.OnClick = [this] { BFapSearchClick(); };
  BTheoreticalFAPTemplates.OnClick = [this] { BTheoreticalFAPTemplatesClick(); };
  Bstrip.OnClick = [this] { StripClick(); };
  BResultsToFAP.OnClick = [this] { BResultsToFAPClick(); };
  BrerlativePresence.OnClick = [this] { BrerlativePresenceClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button6.OnClick = [this] { Button6Click(); };
  Button4.SetHint("Include all proteins in search");
  Button6.SetHint("Copy table to clipboard");

  DBAdvGrid1.RowSelect = true;
  DBAdvGrid1.RangeSelect = true;
  DBAdvGrid1.Editing = false;
  // A title click comes in as row 0, which DBAdvGrid1ClickCell takes as a sort request rather than
  // a row to draw.
  DBAdvGrid1.OnTitleClick = [this](int col) { DBAdvGrid1ClickCell(col, 0); };
  DBAdvGrid1.OnClickCell = [this](int col, int row) { DBAdvGrid1ClickCell(col, row); };
  DBAdvGrid1.OnUserRowChange = [this](int row) { DBAdvGrid1RowChanging(row); };
  DBAdvGrid1.SetTable(&MemTemplates);
  // A whole sequence or pair code would push "vyscore", the column the score chart plots,
  // out of sight: long texts show their start.
  DBAdvGrid1.FitWidthLimitPx = 80;
  DBNavigator1.SetTable(&MemTemplates);
  DbGridFAPmatrix.SetEnabled(false);
  // The FAP matrix grid is bound to MemYIFFMatrix only while its tab is shown, and is unbound and
  // disabled otherwise.
  PageControl3.OnChange = [this] {
    if (PageControl3.ActivePage() == &TabSheet8)
      TabSheet8Show();
    else
      TabSheet8Hide();
  };

  PopupMenu1.PopupComponent = &DBAdvGrid1;
  PopupMenu2.PopupComponent = &DbGridFAPmatrix;
  PopupMenu3.PopupComponent = &GridSearchTemplate;
  CopyValuestoclipboard1.OnClick = [this] { CopyValuestoclipboard1Click(); };
  CopySequences1.OnClick = [this] { CopySequences1Click(); };
  ZeroallScores1.OnClick = [this] { ZeroallScores1Click(); };
  FixCurrentMatrix1.OnClick = [this] { FixCurrentMatrix(); };
  Copyvaluestoclipboard2.OnClick = [this] { Copyvaluestoclipboard2Click(); };
  CopyMatrixtoClipboard1.OnClick = [this] { CopyMatrixtoClipboard1Click(); };

  DBChart1.AddSeries(ui::SeriesKind::Bar, "Series1", "vyscore");
  DBChart1.SetLegendVisible(false);
  DBChart1.SetTitleVisible(false);
  // Named as the grid's column it plots, so that no other column's number is taken for it.
  DBChart1.Axis(ui::AxisId::Left).SetTitle(fap::field::Vyscore);
  DBChart1.OnMouseMove = [this](const ui::ChartMouse& m) {
    // Only bars of series 0 with a valid point index move the list's record.
    if (m.series == 0 && m.point >= 0) DBChart1MouseMove(m.point);
  };
  Chart1.AddSeries(ui::SeriesKind::Surface, "Series2");
  Chart1.SetView3D(true);
  Chart1.SetLegendVisible(false);
  // All three axes span 0..20 in steps of 1, the range of the residue indices.
  for (ui::AxisId a : {ui::AxisId::Bottom, ui::AxisId::Left, ui::AxisId::Depth}) {
    Chart1.Axis(a).SetMinMax(0, 20);
    Chart1.Axis(a).SetIncrement(1);
  }
  OpenDialog1.DefaultExt = ".ABS";
  ui::Dispatch([this] { FormCreate(); });
}

void TFormVisualYIFF::Say(const std::string& line) { ui::Log(line); }

void TFormVisualYIFF::FormCreate() {
  PageControl1.SetActivePage(&TabSheet3);
  PageControl3.SetActivePage(&TabSheet7);
  PageControl2.SetActivePage(&TabSheet5);
  // The search grid uses 25 px cells and the other two 20 px. Every cell, headers included, starts
  // white.
  for (ui::StringGrid* grid : {&GridYIFF, &GridYIFFTemplate, &GridSearchTemplate}) {
    const int size = grid == &GridSearchTemplate ? 25 : 20;
    grid->DefaultRowHeight = size;
    for (int i = 0; i <= 20; ++i) {
      grid->SetColWidth(i, size);
      grid->SetCell(i, 0, AxisLetter(i));
      grid->SetCell(0, i, AxisLetter(i));
    }
    for (int r = 0; r <= 20; ++r)
      for (int c = 0; c <= 20; ++c) grid->SetCellColor(c, r, kGridWhite);
  }
  // The database is opened before the chart refresh, because the refresh reads whatever table
  // chartSource_ points to.
  OpenTemplatesDatabase();
  RefreshScoreChart();
}

void TFormVisualYIFF::ClearYIFFgrid() {
  ClearCells(GridYIFF);
  ClearCells(GridYIFFTemplate);
}

void TFormVisualYIFF::ClearSearchGrid() { ClearCells(GridSearchTemplate); }

namespace {

// Returns null for any index outside Proteins, and each drawing routine returns at once on null.
const TProtein* ProteinAt(int P) {
  return P >= 0 && static_cast<size_t>(P) < Proteins.size() ? &Proteins[static_cast<size_t>(P)] : nullptr;
}

}  // namespace

void TFormVisualYIFF::VisualiseProtein(int P) {
  const TProtein* protein = ProteinAt(P);
  if (!protein) return;
  const std::string& s = protein->Sequence;
  // Every overlapping two-letter window is checked; "ACD" gives "AC" and "CD". Each window is
  // matched against ProMobTable from index 1 on, and a match paints its (Cres, Nres) cell navy.
  for (size_t k = 0; k + 1 < s.size(); ++k) {
    const std::string pair = s.substr(k, 2);
    for (size_t i = 1; i < ProMobTable.size(); ++i)
      if (ProMobTable[i].fragpep == pair && DataCell(ProMobTable[i].Cres, ProMobTable[i].Nres))
        GridYIFF.SetCellColor(ProMobTable[i].Cres, ProMobTable[i].Nres, ui::clNavy);
  }
}

void TFormVisualYIFF::VisualiseProteinYIFFPairs(int P) {
  const TProtein* protein = ProteinAt(P);
  if (!protein) return;
  for (size_t e = 0; e < protein->PYIFFpairs.size(); ++e) {
    const TYIFFfragment& pair = protein->PYIFFpairs[e];
    const int col = pair.ICres, row = pair.INres;
    if (!DataCell(col, row)) continue;
    // Sequence shading comes first. A pair seen at least twice in results then overrides it with
    // lime or yellow and shows its count, while a pair seen once keeps its grey. Example:
    // ObsInSequence 3 gives g = 45 on each channel.
    if (pair.ObsInSequence > 0) {
      // Grey deepens with the count and wraps past 17 occurrences.
      const unsigned g = static_cast<unsigned>(15 * pair.ObsInSequence) % 256;
      GridYIFF.SetCellColor(col, row, pair.IsHiScoring ? ui::clNavy : (g << 16) | (g << 8) | g);
    }
    if (pair.ObsInResults >= 2) {
      const ui::Color c = pair.IsHiScoring ? ui::clLime : ui::clYellow;
      GridYIFF.SetCellColor(col, row, c);
      GridYIFFTemplate.SetCellColor(col, row, c);
      GridYIFF.SetCell(col, row, std::to_string(pair.ObsInResults));
    }
  }
}

void TFormVisualYIFF::PopulateStatistics(int P) {
  const TProtein* protein = ProteinAt(P);
  if (!protein) return;
  int present = 0, presentMan = 0, presentNon = 0, obsMan = 0, obsNon = 0;
  int covMan = 0, notCovMan = 0, covNon = 0, notCovNon = 0;
  // Observations are summed for all 400 entries, including pairs absent from the sequence.
  // Presence and coverage are counted only where ObsInSequence > 0, and "covered" uses the same
  // at-least-two threshold as the grid colouring.
  for (size_t e = 0; e < 400; ++e) {
    const TYIFFfragment& pair = protein->PYIFFpairs[e];
    (pair.IsHiScoring ? obsMan : obsNon) += pair.ObsInResults;
    if (pair.ObsInSequence <= 0) continue;
    ++present;
    const bool covered = pair.ObsInResults >= 2;
    if (pair.IsHiScoring) {
      ++presentMan;
      ++(covered ? covMan : notCovMan);
    } else {
      ++presentNon;
      ++(covered ? covNon : notCovNon);
    }
  }
  LFPSeq.SetCaption(std::to_string(present));
  LFPMan.SetCaption(std::to_string(presentMan));
  LFPnon.SetCaption(std::to_string(presentNon));
  LObsMan.SetCaption(std::to_string(obsMan));
  LObsNon.SetCaption(std::to_string(obsNon));
  LobsToto.SetCaption(std::to_string(obsMan + obsNon));
  LobsRatio.SetCaption(RatioText(obsMan, obsNon));
  LCovMan.SetCaption(std::to_string(covMan));
  LNotCovMan.SetCaption(std::to_string(notCovMan));
  LCovNon.SetCaption(std::to_string(covNon));
  LNotCovNon.SetCaption(std::to_string(notCovNon));
  // Example: 6 covered out of 8 present high-scoring pairs gives 6 / 8 = 0.75.
  LManCov.SetCaption(RatioText(covMan, presentMan));
}

// A grid row maps to the record of the same number only while the grid shows the open
// MemTemplates. Row 0 and rows past the record count give 0.
int TFormVisualYIFF::RecordOfRow(int row) const {
  return DBAdvGrid1.Table() == &MemTemplates && MemTemplates.Active() && row >= 1 && row <= MemTemplates.RecordCount()
             ? row
             : 0;
}

void TFormVisualYIFF::DrawMatrix(int MyRow) {
  // The previous matrix is closed first, so an early return below leaves no stale matrix open.
  if (MemYIFFMatrix.Active()) MemYIFFMatrix.Close();
  // The row's own record: equal protein names each show their own matrix.
  const int record = RecordOfRow(MyRow);
  if (record == 0) return;
  const std::string matrix = MatrixNameOf(record);
  // A template without an entry, or whose matrix table does not exist, leaves the search grid as
  // the caller cleared it.
  if (matrix.empty() || !fap::HasMatrix(db::Database::Memory(), matrix)) return;
  fap::MatrixAsTable(db::Database::Memory(), matrix);
  MemYIFFMatrix.SetTableName(matrix);
  if (!MemYIFFMatrix.Open()) return;
  const int ni = MemYIFFMatrix.FieldIndex(fap::field::NI), ci = MemYIFFMatrix.FieldIndex(fap::field::CI);
  const int yvalue = MemYIFFMatrix.FieldIndex(fap::field::Yvalue), obs = MemYIFFMatrix.FieldIndex(fap::field::Observations);
  const int refRp = MemYIFFMatrix.FieldIndex(fap::field::Ref_RP), refAvg = MemYIFFMatrix.FieldIndex(fap::field::Ref_AvgRI);
  const bool byPresence = RbFAPtoPresence.Checked(), byIntensity = RbFAPtoIntensity.Checked();
  // Intensity mode shows Ref_AvgRI, presence mode shows Ref_RP, and coverage mode (the default)
  // shows Observations.
  const int shownField = byIntensity ? refAvg : byPresence ? refRp : obs;
  auto number = [this](int r, int f) {
    int64_t v = 0;
    // Text that does not parse counts as 0, so a bad NI or CI falls outside DataCell and is
    // skipped.
    return ui::TryStrToInt(MemYIFFMatrix.FieldText(r, f), v) ? v : int64_t{0};
  };
  GridSearchTemplate.BeginUpdate();
  for (int r = 1; r <= MemYIFFMatrix.RecordCount(); ++r) {
    const int col = static_cast<int>(number(r, ci)), row = static_cast<int>(number(r, ni));
    if (!DataCell(col, row)) continue;
    // Example: in presence mode, Ref_RP 30 gives bin 5 (orange) and the text "30". In coverage
    // mode, Yvalue 3 is used directly as the state (lime), and an Observations count of 0 leaves
    // the cell blank.
    const int state = byPresence    ? PercentBin(number(r, refRp))
                      : byIntensity ? PercentBin(number(r, refAvg))
                                    : static_cast<int>(number(r, yvalue));
    GridSearchTemplate.SetCellColor(col, row, StateColour(state));
    const int64_t shown = number(r, shownField);
    GridSearchTemplate.SetCell(col, row, shown > 0 ? std::to_string(shown) : std::string());
  }
  GridSearchTemplate.EndUpdate();
}

std::string TFormVisualYIFF::MatrixNameOf(int record) const {
  // Records outside 1..RecordCount, or a closed list, give "".
  if (!MemTemplates.Active() || record < 1 || record > MemTemplates.RecordCount()) return {};
  const std::optional<int> entry = fap::EntryOf(MemTemplates, record);
  return entry ? fap::MatrixName(*entry) : std::string();
}

void TFormVisualYIFF::DBAdvGrid1ClickCell(int, int ARow) {
  // Header row 0 sorts instead of drawing.
  if (ARow == 0) return SortTemplatesByScore();
  ClearSearchGrid();
  DrawMatrix(ARow);
}

void TFormVisualYIFF::DBAdvGrid1RowChanging(int NewRow) {
  ClearSearchGrid();
  DrawMatrix(NewRow);
}

void TFormVisualYIFF::SortTemplatesByScore() {
  if (ui::RefusedWhileBusy()) return;
  // With fewer than two records there is nothing to reorder.
  if (!MemTemplates.Active() || MemTemplates.RecordCount() < 2) return;
  // The list's own rows are reordered, so grid rows stay its records; matrices follow
  // their templates through "entry".
  db::Database& memory = db::Database::Memory();
  // A leftover temp table from an earlier run is dropped first, so the CREATE that follows does
  // not fail.
  memory.Run("DROP TABLE IF EXISTS temp.fap_sorted");
  // Rows are copied out in descending vyscore order, with ties kept in their old rowid order. They
  // are then deleted and inserted back in that order, so the new rowids, and therefore grid rows,
  // follow the sorted order.
  memory.Run("CREATE TEMP TABLE fap_sorted AS SELECT * FROM MemTemplates ORDER BY vyscore DESC, rowid");
  memory.Run("DELETE FROM MemTemplates");
  memory.Run("INSERT INTO MemTemplates SELECT * FROM temp.fap_sorted ORDER BY rowid");
  memory.Run("DROP TABLE temp.fap_sorted");
  // The table is re-read and the chart redrawn so bars and rows stay in the same order.
  MemTemplates.Refresh();
  RefreshScoreChart();
}

void TFormVisualYIFF::DBChart1MouseMove(int bar) {
  // Bars are 0-based and records 1-based, so bar 0 selects record 1. This works only while the
  // chart plots MemTemplates.
  if (chartSource_ == &MemTemplates && MemTemplates.Active() && bar + 1 <= MemTemplates.RecordCount())
    MemTemplates.SetRecNo(bar + 1);
}

void TFormVisualYIFF::RefreshScoreChart() {
  ui::ChartSeries& bars = DBChart1.Series(0);
  DBChart1.BeginUpdate();
  bars.Clear();
  db::Table* source = chartSource_;
  // An inactive source leaves the chart empty after Clear. Bar x positions are r - 1, matching
  // DBChart1MouseMove's + 1.
  if (source->Active()) {
    const int score = source->FieldIndex(fap::field::Vyscore);
    for (int r = 1; r <= source->RecordCount(); ++r) {
      double v = 0;
      ui::TryStrToFloat(source->FieldText(r, score), v);
      bars.Add(r - 1, v);
    }
  }
  DBChart1.EndUpdate();
}

void TFormVisualYIFF::TabSheet8Show() {
  DbGridFAPmatrix.SetTable(&MemYIFFMatrix);
  DbGridFAPmatrix.SetEnabled(true);
}

void TFormVisualYIFF::TabSheet8Hide() {
  DbGridFAPmatrix.SetTable(nullptr);
  DbGridFAPmatrix.SetEnabled(false);
}

void TFormVisualYIFF::Button4Click() { DBAdvGrid1.SelectAllRows(); }

void TFormVisualYIFF::Button6Click() {
  DBAdvGrid1.CopyToClipboard();
  ui::host().ShowMessage("Table copied to Clipboard");
}

void TFormVisualYIFF::CopyValuestoclipboard1Click() {
  DBAdvGrid1.CopyToClipboard();
  ui::host().ShowMessage("Copied to Clipboard OK!");
}

void TFormVisualYIFF::Copyvaluestoclipboard2Click() {
  DbGridFAPmatrix.CopyToClipboard();
  ui::host().ShowMessage("Copied to Clipboard OK!");
}

void TFormVisualYIFF::CopyMatrixtoClipboard1Click() {
  GridSearchTemplate.CopyToClipboardHtml();
  ui::host().ShowMessage("Matrix copied to Clipboard, OK!");
}

void TFormVisualYIFF::CopySequences1Click() {
  const int protein = DBAdvGrid1.ColumnByHeader(fap::field::Protein), sequence = DBAdvGrid1.ColumnByHeader(fap::field::Sequence);
  if (protein < 0 || sequence < 0) return;
  // Rows past the list are empty and write nothing.
  for (int r = 1; r <= 100 && r < DBAdvGrid1.RowCount(); ++r) {
    if (RecordOfRow(r) == 0) continue;
    Say(">" + DBAdvGrid1.Cells(protein, r));
    Say(DBAdvGrid1.Cells(sequence, r));
  }
}

void TFormVisualYIFF::Button1Click() {
  // Refused while another operation is busy.
  if (ui::RefusedWhileBusy()) return;
  PrepareYiffPairs();
}

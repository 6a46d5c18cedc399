/*
 * The structure window: SelectPDB clears the previous structure, then LoadPDB, DrawPDB and
 * ReportPDB run in that order on the 1-based list PDBResidues. PDBSeries holds pointers to
 * ChartPDB's fifteen series, filled by Clearpdbseries, and every drawing method writes through
 * them. PDBLoaded tells the heat map whether there are atoms to measure. The heat map window calls
 * back into this one: CalcCrosslinkDistances checks its residue fields, lays it out and fills it
 * through ComputeTheoreticalDistances, and DrawCrosslink marks a clicked pair in series 2.
 */
#include "crosslink/form_pdb.h"

#include <algorithm>

#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/pdb_structure.h"
#include "model/globals.h"
#include "model/settings.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// Size in pixels of the SVG written by Button2Click.
constexpr int kPictureWidth = 800, kPictureHeight = 600;

// A structure numbers its residues with four digits; an offset or residue far beyond that
// is a typing slip, refused by name rather than wrapped into another residue.
constexpr ui::WholeNumber kResidueOffset{-100000, 100000};
// Bounds for the two residue fields read by Button3Click.
constexpr ui::WholeNumber kResidueNumber{-100000, 100000};
// Distance band limits in whole Å.
constexpr ui::WholeNumber kBandLimit{0, 1000000};

// Keeps what follows the last forward or back slash, so "dir/1abc.pdb" gives "1abc.pdb"; a path
// without a separator comes back whole.
std::string WithoutFolder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Nested calls build one tab-separated table row, one field per call.
std::string Tab(const std::string& a, const std::string& b) { return a + "\t" + b; }

}  // namespace

// The fifteen series are added in order, so Series(k - 1) is "Series" k; Clearpdbseries depends on
// that order to fill PDBSeries.
TFormPDB::TFormPDB() : ui::Form("FormPDB", "PDB viewer and distance mapping", 900, 640) {
  Menu = &MainMenu1;
  PageControl1.Alignment = ui::Align::Client;
  ChartPDB.Alignment = ui::Align::Client;
  MpdbSequence.Alignment = ui::Align::Bottom;
  MpdbSequence.Height = 120;
  MPDB.Alignment = ui::Align::Client;
  ChartPDB.SetView3D(true);
  ChartPDB.SetRotateToolActive(true);
  ChartPDB.SetLegendVisible(false);
  for (ui::AxisId a : {ui::AxisId::Left, ui::AxisId::Bottom, ui::AxisId::Depth}) {
    ChartPDB.Axis(a).SetVisible(false);
    ChartPDB.Axis(a).SetLabelsVisible(false);
  }
  // Every series is a 3-D point series with its points joined by a line, so each chain run is
  // drawn as a connected trace.
  for (int k = 1; k <= 15; ++k) {
    ui::ChartSeries& s = ChartPDB.AddSeries(ui::SeriesKind::Point3D, "Series" + std::to_string(k));
    s.SetLineVisible(true);
    s.SetPointer(ui::PointStyle::Circle);
  }
  PageControl1.SetActivePage(&TabSheetStructure);

  LoadPDB1.OnClick = [this] { SelectPDB(); };
  Clear1.OnClick = [this] {
    if (!ui::RefusedWhileBusy()) ClearPDB();
  };
  Betweenhomologoussubunits1.OnClick = [this] { CalcCrosslinkDistances(true); };
  Intrasubunit1.OnClick = [this] { CalcCrosslinkDistances(false); };
  Button4.OnClick = [this] {
    ChainListBox.CheckAll(true);
    DisplayChains();
  };
  Button5.OnClick = [this] {
    ChainListBox.CheckAll(false);
    DisplayChains();
  };
  ChainListBox.OnClickCheck = [this] { DisplayChains(); };
  RbPointerOn.OnClick = [this] { CheckPointerVisibility(); };
  RbPointerOff.OnClick = [this] { CheckPointerVisibility(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  // PDBSeries holds null pointers until this call, so it has to come after the series are created
  // and before anything draws.
  Clearpdbseries();
}

// Chain items are removed here because ClearPDB leaves them, and LoadPDB adds one for each run of
// the new file.
void TFormPDB::SelectPDB() {
  if (ui::RefusedWhileBusy()) return;
  ClearPDB();
  Clearpdbseries();
  ChainListBox.Items.Clear();
  LoadPDB();
  DrawPDB();
  ReportPDB();
  // Cell clicks draw from these atoms: without one there is nothing to draw or predict.
  PDBLoaded = PDBResidues.size() > 1;
  // This only ever enables the heat map's button; loading an empty structure leaves it as it was.
  if (FormCrossLinkHeatmap != nullptr && PDBLoaded) FormCrossLinkHeatmap->Bintra.SetEnabled(true);
}

void TFormPDB::LoadPDB() {
  // A cancelled dialog keeps the earlier PDBFileName, so that file is read again; if no file was
  // ever chosen the method returns with the residue list left empty.
  if (OpenDialog1.Execute()) PDBFileName = OpenDialog1.FileName;
  if (PDBFileName.empty()) return;
  ResetList(PDBResidues, 1);
  ChartPDB.SetTitle(WithoutFolder(PDBFileName));
  const PdbReadReport report = ReadPdbFile(PDBFileName, PDBResidues);
  // On failure the chain list stays empty and nothing is drawn.
  if (!report.opened) {
    ui::host().ShowMessage("Could not open the PDB file " + PDBFileName + ": " + report.reason);
    return;
  }
  if (report.models >= 2)
    ui::host().ShowMessage("Hint: This file contains " + std::to_string(report.models) +
                           " models. The first one will be displayed");
  // An empty structure would otherwise look like a drawing that failed.
  if (PDBResidues.size() < 2)
    ui::host().ShowMessage("Hint: " + WithoutFolder(PDBFileName) + " holds no C-alpha atom (\"ATOM\" line of a \"CA\" atom)" +
                           (report.models > 0 ? " in its first model" : "") +
                           (report.skippedLines > 0 ? "; " + std::to_string(report.skippedLines) +
                                                          " such lines could not be read (see the log)"
                                                    : "") +
                           ". Nothing is drawn.");
  // Each run gets a checked item, so every series starts out visible.
  for (const std::string& chain : NumberChainRuns(PDBResidues)) ChainListBox.Items.Add(chain);
  ChainListBox.CheckAll(true);
}

void TFormPDB::DrawPDB() {
  ChartPDB.BeginUpdate();
  float low = 0, high = 0;
  bool any = false;
  for (size_t i = 1; i < PDBResidues.size(); ++i) {
    const TPDBResidue& a = PDBResidues[i];
    // An atom with any coordinate exactly 0 is treated as absent and neither drawn nor counted in
    // the axis range.
    if (a.X == 0 || a.Y == 0 || a.Z == 0) continue;
    // Chain numbers outside 1..14 are collected in series 14, so DrawPDB never writes to series
    // 15.
    const int k = a.NumChain <= 0 || a.NumChain > 14 ? 14 : a.NumChain;
    PDBSeries[static_cast<size_t>(k)]->AddXYZ(a.X, a.Y, a.Z);
    // The first value sets both ends and later values widen them; for atoms (3, -2, 5) and (1, 4,
    // 2) low is -2 and high is 5.
    for (float v : {a.X, a.Y, a.Z}) {
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    }
  }
  // One scale on all three axes, so that the trace keeps its shape however it is turned.
  for (ui::AxisId a : {ui::AxisId::Left, ui::AxisId::Bottom, ui::AxisId::Depth}) {
    // Every axis gets the padded range low - 1 to high + 1 (-3 to 6 in that example); with no
    // drawable atom the chart scales itself.
    if (any)
      ChartPDB.Axis(a).SetMinMax(low - 1, high + 1);
    else
      ChartPDB.Axis(a).SetAutomatic(true);
  }
  ChartPDB.EndUpdate();
}

void TFormPDB::ReportPDB() {
  MPDB.Lines.Clear();
  MpdbSequence.Lines.Clear();
  std::vector<std::string> lines;
  lines.reserve(PDBResidues.size());
  lines.push_back("Entry\tResidue index\tResidue\tChain\tX\tY\tZ");
  std::string sequence;
  for (size_t i = 1; i < PDBResidues.size(); ++i) {
    const TPDBResidue& a = PDBResidues[i];
    // Entry index, residue number, residue, chain and the three coordinates, each coordinate
    // formatted as "#.##".
    lines.push_back(Tab(Tab(Tab(Tab(Tab(Tab(std::to_string(i), std::to_string(a.ResNumber)), a.Residue), a.Chain),
                                    ui::FormatFloat("#.##", a.X)),
                                ui::FormatFloat("#.##", a.Y)),
                            ui::FormatFloat("#.##", a.Z)));
    // The residue strings are joined in file order with no separator.
    sequence += a.Residue;
  }
  MPDB.Lines.Assign(std::move(lines));
  MpdbSequence.Lines.Assign({">PdbSequence", sequence});
}

// Item k - 1 switches series k; items past the fifteenth have no series and are ignored.
void TFormPDB::DisplayChains() {
  for (int k = 1; k <= ChainListBox.Items.Count() && k <= 15; ++k)
    PDBSeries[static_cast<size_t>(k)]->SetActive(ChainListBox.Checked(k - 1));
}

// Dots are switched on all fifteen series at once, following the On button.
void TFormPDB::CheckPointerVisibility() {
  for (int k = 1; k <= 15; ++k) PDBSeries[static_cast<size_t>(k)]->SetPointerVisible(RbPointerOn.Checked());
}

// Re-points PDBSeries at the chart's series before emptying them, so the pointers stay valid
// whatever the chart did with its series.
void TFormPDB::Clearpdbseries() {
  for (int k = 1; k <= 15; ++k) {
    PDBSeries[static_cast<size_t>(k)] = &ChartPDB.Series(k - 1);
    PDBSeries[static_cast<size_t>(k)]->Clear();
  }
  CheckPointerVisibility();
}

// The chain list and the file name are left as they are.
void TFormPDB::ClearPDB() {
  ResetList(PDBResidues, 1);
  PDBLoaded = false;
  ui::ClearAllSeries(ChartPDB);
}

float TFormPDB::ComputeResidueDistance(int res1, int res2, bool flagInter) const {
  return ResidueDistance(PDBResidues, res1, res2, flagInter);
}

void TFormPDB::ComputeTheoreticalDistances(bool flagInter) {
  if (FormCrossLinkHeatmap == nullptr) return;
  TFormCrossLinkHeatmap& map = *FormCrossLinkHeatmap;
  DistanceBands bands;
  // Each limit is read as a whole number from 0 to 1000000; the four check boxes say which bands
  // are listed.
  bands.limit[0] = static_cast<int>(ui::ReadWhole(map.EDC1, kBandLimit));
  bands.limit[1] = static_cast<int>(ui::ReadWhole(map.EDC2, kBandLimit));
  bands.limit[2] = static_cast<int>(ui::ReadWhole(map.EDC3, kBandLimit));
  bands.listed[0] = map.CbDC1.Checked();
  bands.listed[1] = map.CbDc2.Checked();
  bands.listed[2] = map.CbDc3.Checked();
  bands.listed[3] = map.CbDc4.Checked();
  // A non-empty reason is reported and the grid is left unfilled.
  if (const std::string why = DistanceMapRefusal(PDBResidues, bands, flagInter, map.xheatmap); !why.empty())
    return ReportDistanceMapRefused(why);
  FillTheoreticalDistances(PDBResidues, bands, flagInter, map.xheatmap, map.SGPDBXlinks);
}

void TFormPDB::DrawCrosslink(int res1, int res2) {
  // The offset is added in 64 bits, so an int residue plus an offset of up to ±100000 cannot
  // overflow.
  const int64_t offset = ui::ReadWhole(Eoffset, kResidueOffset);
  DrawCrosslinkAt(res1 + offset, res2 + offset);
}

void TFormPDB::DrawCrosslinkAt(int64_t res1, int64_t res2) {
  // Series 2 is emptied and reused, so only the last clicked pair is shown.
  ui::ChartSeries& series = *PDBSeries[2];
  series.Clear();
  const TPDBResidue *p1 = nullptr, *p2 = nullptr, *p3 = nullptr;
  // If a residue number appears more than once in a chain, the last atom found is used.
  for (size_t i = 1; i < PDBResidues.size(); ++i) {
    const TPDBResidue& a = PDBResidues[i];
    if (a.ResNumber == res1 && a.Chain == "A") p1 = &a;
    if (a.ResNumber == res2 && a.Chain == "A") p2 = &a;
    if (a.ResNumber == res2 && a.Chain == "B") p3 = &a;
  }
  // A residue that is not there is left out rather than drawn at the origin.
  for (const TPDBResidue* p : {p2, p1})
    if (p != nullptr) series.AddXYZ(p->X, p->Y, p->Z);
  // The chain B atom is skipped when any of its coordinates is 0, the same rule DrawPDB uses; the
  // chain A atoms are not checked for zeros.
  if (p3 != nullptr && p3->X != 0 && p3->Y != 0 && p3->Z != 0) series.AddXYZ(p3->X, p3->Y, p3->Z);
}

void TFormPDB::CalcCrosslinkDistances(bool flagInter) {
  if (ui::RefusedWhileBusy() || FormCrossLinkHeatmap == nullptr) return;
  TFormCrossLinkHeatmap& map = *FormCrossLinkHeatmap;
  // Both residue fields of the heat map must hold text before any layout is attempted.
  if (map.EXA.Text().empty() || map.EXB.Text().empty()) {
    ui::host().ShowMessage("Hint: You have not yet selected any residues to cross-link.");
    return;
  }
  // If the layout fails, the map is neither filled nor shown.
  if (!map.LayoutHeatmapByPDB()) return;
  ComputeTheoreticalDistances(flagInter);
  map.Show();
}

void TFormPDB::Button2Click() {
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  // The chosen name is given the ".svg" extension before it is written.
  const std::string path = ui::WithExtension(SaveDialog1.FileName, ".svg");
  if (!ChartPDB.SaveToSvg(path, kPictureWidth, kPictureHeight)) ui::ReportUnwritableFile(path);
}

void TFormPDB::Button3Click() {
  const int res1 = static_cast<int>(ui::ReadWhole(Eres1, kResidueNumber));
  const int res2 = static_cast<int>(ui::ReadWhole(Eres2, kResidueNumber));
  const int offset = static_cast<int>(ui::ReadWhole(Eoffset, kResidueOffset));
  // The old distance is cleared first, so with no structure the field stays empty rather than
  // showing a stale value.
  Edistance.SetText("");
  if (PDBResidues.size() < 2) return;
  // Both numbers are shifted by the offset and measured as an intra-subunit distance; with the
  // bounds of ±100000 the int sums cannot overflow.
  Edistance.SetText(ui::FormatFloat("#.##", ComputeResidueDistance(res1 + offset, res2 + offset, false)));
}

/*
 * Fills the label window for one HDX result. DrawClusters plots each charged cluster's H peak
 * upward and D peak downward in ChartHDX, and writes its average mass, or "Sing.", into the
 * SgHDXResidue cell chosen by ion label, charge and number. ComputeResidueAverage turns each row's
 * b/c and y/z cells into the avg. columns and ChartResidues. ComputeResidueDeltas walks those
 * averages from each terminus into the Delta columns, ChartLabelLevel and ChartCumulated. A
 * selection never clears ChartCumulated, so its points build up until Reset chart; the other
 * handlers toggle series, save charts as SVG and export or copy the table.
 */
#include "hdx/form_hdx_residue_level.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/globals.h"
#include "shell/form_debug.h"
#include "ui/files.h"
#include "ui/grid_workbook.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// The 17 column headers. Cells are always found by header text, so these strings must match the
// ones used below.
constexpr std::array<const char*, 17> kHeaders = {
    "# Res in protein", "a",      "b*/c*",  "bo/Co",    "b/c 1+",   "b/c 2+",   "# b/c",     "Residue",  "# y/z",
    "y/z 1+",           "y/z 2+", "yo/zo",  "y*/z*",    "avg. b/c", "avg. y/z", "Delta b/c", "Delta y/z"};
// The cells averaged into avg. b/c and avg. y/z. No label in Placement reaches bo/Co or yo/zo, so
// those two columns stay empty and are skipped.
constexpr std::array<const char*, 5> kBCCells = {"a", "b*/c*", "bo/Co", "b/c 1+", "b/c 2+"};
constexpr std::array<const char*, 4> kYZCells = {"y/z 1+", "y/z 2+", "yo/zo", "y*/z*"};

// Colours are written blue-green-red, so kBlue is RGB (0, 0, 255) and kRed is RGB (255, 0, 0).
constexpr ui::Color kBlue = 0xFF0000, kRed = 0x0000FF;
constexpr ui::Color kFirstBC = 0x6F6A51;  // RGB (81, 106, 111)
constexpr ui::Color kFirstYZ = 0x666699;  // RGB (153, 102, 102)
constexpr ui::Color kBCKey = 0xC08000;    // RGB (0, 128, 192)

constexpr int kPictureWidth = 900, kPictureHeight = 500;

// The grid cell an ion label of charge z lands in: its column header and whether its row
// counts from the C-terminus. False for a label or charge the table does not list.
bool Placement(const std::string& ion, int z, const char*& column, bool& fromC) {
  // Charge 1 or 2 picks the 1+ or 2+ column, and any other charge places nothing. So "b" at charge
  // 2 goes to b/c 2+ counted from the N-terminus, "y" at charge 1 goes to y/z 1+ counted from the
  // C-terminus, and "b" at charge 3 goes nowhere. "a", "c*" and "z*" ignore charge.
  auto byCharge = [&](const char* one, const char* two) {
    column = z == 1 ? one : z == 2 ? two : nullptr;
    return column != nullptr;
  };
  fromC = false;
  if (ion == "b" || ion == "c'" || ion == "c''") return byCharge("b/c 1+", "b/c 2+");
  if (ion == "a") return (column = "a"), true;
  if (ion == "c*") return (column = "b*/c*"), true;
  // Every label not matched above is tried as a C-terminal ion, so fromC is true whenever the
  // function returns false.
  fromC = true;
  if (ion == "y" || ion == "z'" || ion == "z''") return byCharge("y/z 1+", "y/z 2+");
  if (ion == "z*") return (column = "y*/z*"), true;
  return false;
}

template <class T>
const T* At(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? &v[i] : nullptr;
}

// An out-of-range peak reads m/z and intensity 0, which then fails the m/z > 50 tests in
// DrawClusters.
float PeakValue(const std::vector<float>& v, int i) {
  const float* x = At(v, i);
  return x != nullptr ? *x : 0.f;
}

// A cell as a number; an empty cell reads as 0.
float CellValue(const std::string& text) { return static_cast<float>(ui::StrToFloatDef(text, 0)); }

}  // namespace

TFormHDXResidueLevel::TFormHDXResidueLevel() : ui::Form("FormHDXResidueLevel", "Label charts", 1280, 770) {
  FormCreate();
}

void TFormHDXResidueLevel::FormCreate() {
  CenterOnShow = true;
  ChartHDX.Alignment = ui::Align::Client;
  ChartResidues.Alignment = ui::Align::Client;
  ChartLabelLevel.Alignment = ui::Align::Client;
  ChartCumulated.Alignment = ui::Align::Client;
  SgHDXResidue.Alignment = ui::Align::Client;
  PageControl1.Alignment = ui::Align::Client;
  PageControl1.SetActivePage(&TabIonCount);

  ChartHDX.SetLegendVisible(false);
  ChartHDX.BottomAxis().SetTitle("m/z");
  ChartHDX.LeftAxis().SetTitle("Intensity");
  // In ChartHDX, series 0 carries the cluster labels and series 1 carries the isotope peaks
  // labelled by m/z. DrawClusters and CbIsotopesClick rely on these indices.
  for (const char* name : {"SeriesResidues", "SeriesIsotopes"}) {
    ui::ChartSeries& s = ChartHDX.AddSeries(ui::SeriesKind::Bar, name, name);
    s.SetBarWidthPercent(1);
    s.SetMarksVisible(true);
  }
  ChartHDX.Series(0).SetMarksStyle(ui::MarksStyle::Label);
  ChartHDX.Series(1).SetMarksStyle(ui::MarksStyle::XValue);
  ChartHDX.Series(1).SetColor(0x8080FF);  // RGB (255, 128, 128)
  ChartHDX.Series(1).SetActive(CbIsotopes.Checked());

  ChartResidues.LeftAxis().SetTitle("Labelling level");
  // In ChartResidues and ChartLabelLevel, series 0 is b/c and series 1 is y/z.
  ChartResidues.AddSeries(ui::SeriesKind::Bar, "Series1", "b-type ions").SetColor(kBCKey);
  ChartResidues.AddSeries(ui::SeriesKind::Bar, "Series2", "y-type ions").SetColor(kRed);
  ChartLabelLevel.AddSeries(ui::SeriesKind::Bar, "Series1", "b-type").SetColor(kBCKey);
  ChartLabelLevel.AddSeries(ui::SeriesKind::Bar, "Series2", "y-type").SetColor(kRed);
  for (ui::Chart* chart : {&ChartResidues, &ChartLabelLevel}) chart->SetBarsSideBySide(true);
  // ChartCumulated's series by index: 0 for b/c and 1 for y/z after the first observed ion, then 2
  // and 3 for the first-observed b/c and y/z points. The checkboxes and Button1 use these indices.
  const struct {
    const char* title;
    ui::Color color;
    int size;
  } cumulated[] = {{"b-type", kBlue, 3}, {"y-type", kRed, 3}, {"b-type-first", kFirstBC, 2}, {"y-type-first", kFirstYZ, 2}};
  for (const auto& c : cumulated) {
    ui::ChartSeries& s = ChartCumulated.AddSeries(ui::SeriesKind::Point, c.title, c.title);
    s.SetColor(c.color);
    s.SetPointer(ui::PointStyle::Rectangle);
    s.SetPointSize(c.size);
  }
  ChartCumulated.SetColor(ui::clWhite);

  LKeyBC1.SetFontColor(kBCKey);
  LKeyBC2.SetFontColor(kBCKey);
  LKeyYZ1.SetFontColor(kRed);
  LKeyYZ2.SetFontColor(kRed);
  LKeyFirstBC.SetFontColor(kFirstBC);
  LKeyFirstYZ.SetFontColor(kFirstYZ);

  SgHDXResidue.SetHeaders({kHeaders.begin(), kHeaders.end()});
  SgHDXResidue.RowSelect = true;

  SgHDXResidue.OnClick = [this] { SgHDXResidueClick(); };
  RbIonCount.OnClick = [this] { RbIonCountClick(); };
  RbResidueCount.OnClick = [this] { RbResidueCountClick(); };
  CbIsotopes.OnClick = [this] { CbIsotopesClick(); };
  CbBC.OnClick = [this] { CbBCClick(); };
  CbYZ.OnClick = [this] { CbYZClick(); };
  CbFirstb.OnClick = [this] { CbFirstbClick(); };
  CbFirstY.OnClick = [this] { CbFirstYClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button5.OnClick = [this] { Button5Click(); };
  Button6.OnClick = [this] { Button6Click(); };
  Button7.OnClick = [this] { Button7Click(); };
}

void TFormHDXResidueLevel::FormResize() {}

// Clears ChartHDX and cuts the grid to one empty row, then redraws both for HDXResults[Fresult].
// An out-of-range Fresult leaves both cleared.
void TFormHDXResidueLevel::DrawClusters(int Fresult) {
  ui::StringGrid& grid = SgHDXResidue;
  ChartHDX.BeginUpdate();
  ChartHDX.Series(0).Clear();
  ChartHDX.Series(1).Clear();
  grid.BeginUpdate();
  grid.ClearRows(1, grid.RowCount() - 1);
  grid.SetRowCount(2);
  if (Fresult >= 1 && Fresult < static_cast<int>(HDXResults.size())) {
    const THDXresult& r = HDXResults[Fresult];
    const TProtein* protein = At(Proteins, r.Protein);
    const TPeptide* peptide = protein != nullptr ? At(protein->Peptides, r.Peptide) : nullptr;
    LabelPeptideSequence = peptide != nullptr ? std::string(peptide->sequence) : std::string();
    // With no peptide, n is 0, so the residue loop below never reads peptide.
    const int n = static_cast<int>(LabelPeptideSequence.size());
    LabelPeptideLength = n;
    LCurrentpeptide.SetCaption("Protein: " + (protein != nullptr ? protein->Name : std::string()) +
                               "; Peptide: " + LabelPeptideSequence +
                               "; Precursor delta mass: " + ui::FormatFloat("#.###", r.DeltaMass));
    const TScan& h = *r.Hscan;
    const TScan& d = r.DScan;
    // Clusters of charge 0 or less are skipped entirely. The rest draw their peaks even when they
    // place no cell.
    for (const THDXcluster& c : r.HDXCluster) {
      if (c.ClusterCharge <= 0) continue;
      const int hp = c.HMonoPointer, dp = c.DmonoPointer;
      const float hMz = PeakValue(h.mz, hp), dMz = PeakValue(d.mz, dp);
      const PeakLabel* ionLabel = At(h.Iontype, hp);
      const std::string ion = ionLabel != nullptr ? ionLabel->str() : std::string();
      const int* countAt = At(h.Ioncount, hp);
      const int k = countAt != nullptr ? *countAt : 0;
      // H peaks go up in blue, labelled ion plus number, e.g. "b4". D peaks go down in red,
      // labelled with the cluster's average m/z.
      if (hMz > 50) ChartHDX.Series(0).Add(hMz, PeakValue(h.intensity, hp), ion + std::to_string(k), kBlue);
      if (dMz > 50)
        ChartHDX.Series(0).Add(dMz, -PeakValue(d.intensity, dp), ui::FormatFloat("#.##", c.HDAverageMZ), kRed);
      for (int i : c.HIsoPointers)
        if (PeakValue(h.mz, i) > 50) ChartHDX.Series(1).Add(h.mz[i], PeakValue(h.intensity, i), {}, 0xFF8080);
      for (int i : c.DisoPointers)
        if (PeakValue(d.mz, i) > 50) ChartHDX.Series(1).Add(d.mz[i], -PeakValue(d.intensity, i), {}, 0x8080FF);
      // The residue rows are rebuilt for every cluster that gets this far. With no such cluster,
      // the grid keeps its single empty row.
      grid.SetRowCount(n + 1);
      for (int i = 1; i <= n; ++i) {
        grid.SetCell(grid.ColumnByHeader("Residue"), i, std::string(1, LabelPeptideSequence[i - 1]));
        grid.SetCell(grid.ColumnByHeader("# b/c"), i, std::to_string(i));
        grid.SetCell(grid.ColumnByHeader("# y/z"), i, std::to_string(n - i + 1));
        grid.SetCell(grid.ColumnByHeader("# Res in protein"), i, std::to_string(i + peptide->FirstRes - 1));
      }
      // An ion number of 0 marks no residue, so the cluster is drawn but placed in no cell.
      if (k == 0) continue;
      if (ion == "c*" || ion == "c'" || ion == "c''") FormDebug->Minfo.Lines.Add("c-type ion");
      if (ion == "z*" || ion == "z'" || ion == "z''") FormDebug->Minfo.Lines.Add("z-type ion");
      const char* column = nullptr;
      bool fromC = false;
      if (!Placement(ion, c.ClusterCharge, column, fromC)) continue;
      // N-terminal ions count rows from the top and C-terminal ions from the bottom. In a
      // 10-residue peptide, b3 goes to row 3 and y3 to row 8.
      const int row = fromC ? n - k + 1 : k;
      // Labels carried over in the copies can name ions beyond this peptide.
      if (row < 1 || row > n) continue;
      // A singleton cluster writes "Sing.", which the averages skip. A later cluster that lands in
      // the same cell overwrites the earlier one.
      const std::string text = c.IsSingleton ? "Sing." : ui::FormatFloatOrZero("#.##", c.HDAverageMass);
      grid.SetCell(grid.ColumnByHeader(column), row, text);
    }
  }
  ChartHDX.Series(1).SetActive(CbIsotopes.Checked());
  grid.EndUpdate();
  ChartHDX.EndUpdate();
}

// For each grid row, averages the non-empty, non-"Sing." b/c and y/z cells: b/c 1+ of 1.2 and b/c
// 2+ of 1.8, with the rest empty, give 1.5. An average of 0 or less is written as empty text,
// which ComputeResidueDeltas then treats as having no value.
void TFormHDXResidueLevel::ComputeResidueAverage(int elength) {
  const ui::StringGrid& grid = SgHDXResidue;
  ChartResidues.BeginUpdate();
  ChartResidues.Series(0).Clear();
  ChartResidues.Series(1).Clear();
  auto average = [&grid](const auto& headers, int row) {
    float sum = 0;
    int count = 0;
    for (const char* header : headers) {
      const std::string& text = grid.Cells(grid.ColumnByHeader(header), row);
      if (text.empty() || text == "Sing.") continue;
      sum += CellValue(text);
      ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.f;
  };
  for (int i = 1; i < grid.RowCount(); ++i) {
    const float bc = average(kBCCells, i);
    SgHDXResidue.SetCell(grid.ColumnByHeader("avg. b/c"), i, bc > 0 ? ui::FormatFloat("#.##", bc) : std::string());
    ChartResidues.Series(0).Add(i, bc);
    const float yz = average(kYZCells, i);
    SgHDXResidue.SetCell(grid.ColumnByHeader("avg. y/z"), i, yz > 0 ? ui::FormatFloat("#.##", yz) : std::string());
    // The b/c point sits at the residue number. The y/z point moves to its ion number, elength - i
    // + 1, unless Number by residue is checked; with elength 10, row 8 plots at 3.
    ChartResidues.Series(1).Add(RbResidueCount.Checked() ? i : elength - i + 1, yz);
  }
  ChartResidues.EndUpdate();
}

// Reads the avg. columns written by ComputeResidueAverage, so it must run after it. It writes each
// residue's label increment into the Delta columns and adds points to both per-residue charts.
void TFormHDXResidueLevel::ComputeResidueDeltas() {
  ui::StringGrid& grid = SgHDXResidue;
  ChartLabelLevel.BeginUpdate();
  ChartCumulated.BeginUpdate();
  ChartLabelLevel.Series(0).Clear();
  ChartLabelLevel.Series(1).Clear();
  struct Side {
    const char* average;
    const char* delta;
    int neighbour;  // -1: the row before, +1: the row after
    int labelSeries, firstSeries, laterSeries;
    ui::Color firstColor, laterColor;
  };
  const int last = grid.RowCount() - 1;
  // Walks from one terminus: each residue's increment over the neighbour's average, or
  // over the largest average so far where the neighbour has none, floored at 0.
  auto walk = [&](const Side& side, int from, int to, int step) {
    const int averageCol = grid.ColumnByHeader(side.average);
    float maxValue = 0;
    std::string maxText = "0";
    bool first = true;
    for (int r = from; step > 0 ? r <= to : r >= to; r += step) {
      const float current = CellValue(grid.Cells(averageCol, r));
      const std::string& neighbour = grid.Cells(averageCol, r + side.neighbour);
      float reference = maxValue;
      std::string referenceText = maxText;
      if (!neighbour.empty()) {
        reference = CellValue(neighbour);
        referenceText = neighbour;
      }
      // first stays true until a reference text other than "0" appears, so the residues up to the
      // first observed average go to the first series. Example with b/c averages "", "1.2", "",
      // "2.0" in rows 1 to 4: row 2 compares against 0 and plots 1.2 as first. Row 3 compares
      // against 1.2 and plots 0. Row 4 has an empty neighbour, so it uses the maximum 1.2 and
      // plots 0.8.
      if (referenceText != "0") first = false;
      if (reference > maxValue) {
        maxValue = reference;
        maxText = referenceText;
      }
      // A negative increment is plotted as 0. The maximum is raised only from neighbour
      // references, never from the current row.
      const float delta = std::max(current - reference, 0.f);
      grid.SetCell(grid.ColumnByHeader(side.delta), r, ui::FormatFloatOrZero("#.##", delta));
      std::string label = grid.Cells(grid.ColumnByHeader("Residue"), r);
      // On the b/c side the label comes from LabelPeptideSequence, and is empty past its end; the
      // y/z side uses the Residue cell.
      if (side.neighbour < 0) label = static_cast<size_t>(r) <= LabelPeptideSequence.size() ? std::string(1, LabelPeptideSequence[r - 1]) : "";
      const ui::Color color = first ? side.firstColor : side.laterColor;
      ChartLabelLevel.Series(side.labelSeries).Add(r, delta, label, color);
      ChartCumulated.Series(first ? side.firstSeries : side.laterSeries).Add(r, delta, label, color);
    }
  };
  // b/c walks rows 2 to last against the row before, and y/z walks rows last-1 down to 1 against
  // the row after. Row 1 therefore gets no b/c delta and the last row no y/z delta. With only row
  // 1 present, neither walk runs.
  walk({"avg. b/c", "Delta b/c", -1, 0, 2, 0, kFirstBC, kBlue}, 2, last, +1);
  walk({"avg. y/z", "Delta y/z", +1, 1, 3, 1, kFirstYZ, kRed}, last - 1, 1, -1);
  ChartCumulated.EndUpdate();
  ChartLabelLevel.EndUpdate();
}

void TFormHDXResidueLevel::SgHDXResidueClick() {}
// Both radio buttons replot with the grid's residue count as elength. Only the checked state
// decides the y/z x position.
void TFormHDXResidueLevel::RbIonCountClick() { ComputeResidueAverage(SgHDXResidue.RowCount() - 1); }
void TFormHDXResidueLevel::RbResidueCountClick() { ComputeResidueAverage(SgHDXResidue.RowCount() - 1); }
void TFormHDXResidueLevel::CbIsotopesClick() { ChartHDX.Series(1).SetActive(CbIsotopes.Checked()); }
void TFormHDXResidueLevel::CbBCClick() { ChartCumulated.Series(0).SetActive(CbBC.Checked()); }
void TFormHDXResidueLevel::CbYZClick() { ChartCumulated.Series(1).SetActive(CbYZ.Checked()); }
void TFormHDXResidueLevel::CbFirstbClick() { ChartCumulated.Series(2).SetActive(CbFirstb.Checked()); }
void TFormHDXResidueLevel::CbFirstYClick() { ChartCumulated.Series(3).SetActive(CbFirstY.Checked()); }

// Reset chart empties all four cumulated series; nothing else clears them.
void TFormHDXResidueLevel::Button1Click() {
  ChartCumulated.BeginUpdate();
  for (int i = 0; i < 4; ++i) ChartCumulated.Series(i).Clear();
  ChartCumulated.EndUpdate();
}

// Writes the chart to the chosen name with ".svg" appended. The success message shows the name
// without the extension, and a failed write reports the full path.
void TFormHDXResidueLevel::SaveChart(const ui::Chart& chart) {
  if (!SaveDialog.Execute() || SaveDialog.FileName.empty()) return;
  const std::string name = SaveDialog.FileName;
  const std::string path = name + ".svg";
  const int width = chart.Width > 0 ? chart.Width : kPictureWidth;
  const int height = chart.Height > 0 ? chart.Height : kPictureHeight;
  if (chart.SaveToSvg(path, width, height))
    ui::host().ShowMessage("OK! Chart saved as: " + name);
  else
    ui::ReportUnwritableFile(path);
}

void TFormHDXResidueLevel::Button2Click() { SaveChart(ChartLabelLevel); }
void TFormHDXResidueLevel::Button3Click() { SaveChart(ChartHDX); }
void TFormHDXResidueLevel::Button4Click() { SaveChart(ChartCumulated); }
void TFormHDXResidueLevel::Button5Click() { SaveChart(ChartResidues); }

void TFormHDXResidueLevel::Button6Click() {
  if (!SaveDialog.Execute() || SaveDialog.FileName.empty()) return;
  ui::ExportGridToWorkbook(SgHDXResidue, SaveDialog.FileName, "OK, table saved as: " + SaveDialog.FileName);
}

void TFormHDXResidueLevel::Button7Click() {
  SgHDXResidue.CopyToClipboard();
  ui::host().ShowMessage("OK, table copied to clipboard");
}

/*
 * Runs the "Compare files" window. Clicking a file in list A or B rebuilds that side's set of
 * MS/MS precursors from the loaded scans. MarkCommon then sets the common flag on every entry that
 * has a partner in the other set, and the charts, grid and similarity label are all redrawn from
 * the two sets. The export buttons reset every scan's FlagExport, mark the scans of the chosen
 * file or files near the selected precursors, and write the marked scans to the MGF file chosen in
 * SaveDialog2. Each click compares against whatever the other list last built.
 */
#include "tools/form_compare.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

#include "input/mgf_writer.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

constexpr ui::Color kPurple = 6684825;
// RETN holds whole seconds, so with retention on, 100 and 115 are partners and 100 and 116 are
// not.
constexpr int kRetentionWindow = 15;  // seconds
constexpr int kPictureWidth = 800, kPictureHeight = 500;

std::string FileNameOf(const TScan& scan) {
  // Empty for a FileID outside MGFFiles; otherwise the file name without its directory, which is
  // what the chosen list entry is compared with.
  if (scan.FileID < 0 || scan.FileID >= static_cast<int>(MGFFiles.size())) return {};
  return std::filesystem::path(MGFFiles[static_cast<size_t>(scan.FileID)].Filename).filename().string();
}

std::string Chosen(const ui::ListBox& list) {
  const int i = list.ItemIndex();
  // Empty when nothing is chosen or the index is past the last item.
  return i >= 0 && i < list.Items.Count() ? list.Items[i] : std::string();
}

bool WithinTolerance(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// Retention is compared only when byRetention is set; the precursor is always compared, with the
// tolerance inclusive.
bool Partners(const TFormCompare::TPset& a, const TFormCompare::TPset& b, bool byRetention, float tolerance) {
  return (!byRetention || std::abs(a.RETN - b.RETN) <= kRetentionWindow) && WithinTolerance(a.Precursor, b.Precursor, tolerance);
}

// Marks every scan of `file` whose precursor lies within the tolerance of one of `centres`.
void MarkScansNear(const std::string& file, std::vector<float> centres, float tolerance) {
  // Takes centres by value so it can sort its own copy for the binary search.
  std::sort(centres.begin(), centres.end());
  // The search range is widened by slack so float rounding cannot skip a centre that
  // WithinTolerance would accept. For example, tolerance 0.5 and precursor 500.2 search from
  // 499.699 to 500.701, then each centre is tested exactly.
  const float slack = 1e-3f;
  for (size_t s = 1; s < Scans.size(); ++s) {
    TScan& scan = Scans[s];
    if (FileNameOf(scan) != file) continue;
    auto it = std::lower_bound(centres.begin(), centres.end(), scan.precursor - tolerance - slack);
    // Marks by file and precursor alone, not by retention or MS level, and stops at the first
    // centre that matches.
    for (; it != centres.end() && *it <= scan.precursor + tolerance + slack && !scan.FlagExport; ++it)
      scan.FlagExport = WithinTolerance(scan.precursor, *it, tolerance);
  }
}

}  // namespace

// The series references bind to series that the charts create; the charts are declared before
// them, so they exist when these initialisers run.
TFormCompare::TFormCompare()
    : ui::Form("FormCompare", "Compare files", 1000, 724),
      SeriesFileA(ChartFileA.AddSeries(ui::SeriesKind::Point3D, "SeriesFileA")),
      SeriesFileB(ChartFileB.AddSeries(ui::SeriesKind::Point3D, "SeriesFileB")),
      SeriesSubtractive(chartSubtractive.AddSeries(ui::SeriesKind::Point3D, "SeriesSubtractive")),
      SeriesAdditive(ChartAdditive.AddSeries(ui::SeriesKind::Point3D, "SeriesAdditive")) {
  Menu = &MainMenu1;
  Logarithmicintensity1.AutoCheck = true;
  Logarithmicintensity1.SetChecked(true);
  // The two view items form a radio pair; 3D is checked to match the SetView3D(true) given to
  // every chart below.
  N2D1.RadioItem = N3D1.RadioItem = true;
  N3D1.SetChecked(true);
  // Kept, as the window always had it, without actions and out of sight.
  ExportscanstoMGF1.SetVisible(false);
  SgCompare.SetHeaders({"Precursor", "A", "B", "Both"});
  SgCompare.Alignment = ui::Align::Client;
  for (ui::Chart* chart : Charts()) {
    chart->SetLegendVisible(false);
    chart->SetView3D(true);
    chart->SetRotateToolActive(true);
    chart->Axis(ui::AxisId::Bottom).SetTitle("Retention Time");
    chart->Axis(ui::AxisId::Depth).SetTitle("Precursor");
    chart->Axis(ui::AxisId::Left).SetLogarithmic(true);
  }
  for (ui::ChartSeries* s : {&SeriesFileA, &SeriesFileB, &SeriesSubtractive, &SeriesAdditive}) {
    s->SetPointer(ui::PointStyle::Circle);
    s->SetPointSize(2);
  }
  ListBoxA.OnClick = [this] { ListBoxAClick(); };
  ListBoxB.OnClick = [this] { ListBoxBClick(); };
  Button1.OnClick = [this] { ExportCommons(); };
  Button2.OnClick = [this] { ExportUniqueA(); };
  Button3.OnClick = [this] { ExportUniqueB(); };
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  Logarithmicintensity1.OnClick = [this] { Logarithmicintensity1Click(); };
  N2D1.OnClick = [this] { N2D1Click(); };
  N3D1.OnClick = [this] { N3D1Click(); };
}

void TFormCompare::BuildSet(const ui::ListBox& list, std::vector<TPset>& set) {
  set.clear();
  const std::string file = Chosen(list);
  for (size_t s = 1; s < Scans.size(); ++s) {
    const TScan& scan = Scans[s];
    // Skips ignored scans, MS1 scans and scans of other files; entries keep scan order.
    if (scan.flagIgnoreScan || scan.MSLevel < 2 || FileNameOf(scan) != file) continue;
    set.push_back({scan.PrecursorIntensity, scan.Iretention, scan.precursor, scan.matched, false});
  }
}

void TFormCompare::ListBoxAClick() {
  if (ui::RefusedWhileBusy()) return;
  // Scans holds an unused entry 0, so a size below 3 means fewer than two scans, and the files are
  // loaded again.
  if (Scans.size() < 3) FormMain->LoadSelectedFiles(false);
  if (PeakListCount == 0) {
    ui::host().ShowMessage("Hint: You have not yet specified any files to load !");
    return;
  }
  BuildSet(ListBoxA, Aset);
  Compare();
}

void TFormCompare::ListBoxBClick() {
  if (ui::RefusedWhileBusy()) return;
  if (Scans.size() < 3) FormMain->LoadSelectedFiles(false);
  // Unlike list A, PeakListCount is not checked here.
  BuildSet(ListBoxB, Bset);
  Compare();
}

void TFormCompare::Compare() {
  CompareSets();
  UpdateCharts();
}

// Tests every pair of entries, |a|·|b| tests in all; one partner pair sets common on both sides.
// Both sets are cleared first so earlier results do not linger.
void TFormCompare::MarkCommonPlain(std::vector<TPset>& a, std::vector<TPset>& b, bool byRetention, float tolerance) {
  for (TPset& e : b) e.common = false;
  for (TPset& x : a) {
    x.common = false;
    for (TPset& y : b)
      if (Partners(x, y, byRetention, tolerance)) x.common = y.common = true;
  }
}

void TFormCompare::MarkCommon(std::vector<TPset>& a, std::vector<TPset>& b, bool byRetention, float tolerance) {
  for (TPset& e : b) e.common = false;
  std::vector<size_t> byMz(b.size());
  std::iota(byMz.begin(), byMz.end(), size_t{0});
  // Only an index is sorted: b keeps scan order, which the charts and grid show.
  std::sort(byMz.begin(), byMz.end(), [&](size_t i, size_t j) { return b[i].Precursor < b[j].Precursor; });
  const float slack = 1e-3f;
  for (TPset& x : a) {
    x.common = false;
    auto it = std::lower_bound(byMz.begin(), byMz.end(), x.Precursor - tolerance - slack,
                               [&](size_t i, float v) { return b[i].Precursor < v; });
    // Candidates are the B entries whose precursor lies in the slack-widened window; Partners then
    // applies the exact tolerance and retention, which gives the same flags as MarkCommonPlain.
    for (; it != byMz.end() && b[*it].Precursor <= x.Precursor + tolerance + slack; ++it)
      if (Partners(x, b[*it], byRetention, tolerance)) x.common = b[*it].common = true;
  }
}

void TFormCompare::CompareSets() { MarkCommon(Aset, Bset, CompCbRETN.Checked(), ToleranceDa); }

void TFormCompare::UpdateCharts() {
  PopulateAchart();
  PopulateBchart();
  PopulateAdditiveChart();
  PopulateSubtractivechart();
  PopulateStringgrid();
  CalculateIdentityRatio();
}

namespace {

void Plot(ui::Chart& chart, ui::ChartSeries& series, const std::vector<std::pair<const TFormCompare::TPset*, ui::Color>>& points,
          bool byRetention) {
  chart.BeginUpdate();
  series.Clear();
  for (const auto& [e, color] : points)
    series.AddXYZ(byRetention ? e->RETN : 0, e->intensity, e->Precursor, {}, color);
  chart.EndUpdate();
}

}  // namespace

void TFormCompare::PopulateAchart() {
  std::vector<std::pair<const TPset*, ui::Color>> points;
  for (const TPset& e : Aset) points.push_back({&e, e.matched < 1 ? ui::clRed : ui::clLime});
  Plot(ChartFileA, SeriesFileA, points, CompCbRETN.Checked());
}

void TFormCompare::PopulateBchart() {
  std::vector<std::pair<const TPset*, ui::Color>> points;
  for (const TPset& e : Bset) points.push_back({&e, e.matched < 1 ? ui::clBlue : ui::clLime});
  Plot(ChartFileB, SeriesFileB, points, CompCbRETN.Checked());
}

void TFormCompare::PopulateAdditiveChart() {
  std::vector<std::pair<const TPset*, ui::Color>> points;
  for (const TPset& e : Aset)
    if (e.common) points.push_back({&e, ui::clRed});
  for (const TPset& e : Bset)
    if (e.common) points.push_back({&e, ui::clBlue});
  Plot(ChartAdditive, SeriesAdditive, points, CompCbRETN.Checked());
}

void TFormCompare::PopulateSubtractivechart() {
  std::vector<std::pair<const TPset*, ui::Color>> points;
  for (const TPset& e : Aset)
    if (!e.common) points.push_back({&e, ui::clRed});
  for (const TPset& e : Bset)
    if (!e.common) points.push_back({&e, ui::clBlue});
  Plot(chartSubtractive, SeriesSubtractive, points, CompCbRETN.Checked());
}

void TFormCompare::PopulateStringgrid() {
  ui::StringGrid& g = SgCompare;
  g.BeginUpdate();
  // After the clear the grid is set to two rows, so the first appended row is index 2.
  g.ClearRows(1, g.RowCount() - 1);
  g.SetRowCount(2);
  const int precursor = g.ColumnByHeader("Precursor");
  auto add = [&](const TPset& e, const char* column, ui::Color color) {
    const int row = g.RowCount();
    g.SetRowCount(row + 1);
    g.SetCell(precursor, row, ui::FormatFloat("#.###", e.Precursor));
    g.SetCellColor(g.ColumnByHeader(column), row, color);
  };
  // A common pair shows once, through its A entry in the Both column; common B entries are not
  // added.
  for (const TPset& e : Aset) add(e, e.common ? "Both" : "A", e.common ? kPurple : ui::clRed);
  for (const TPset& e : Bset)
    if (!e.common) add(e, "B", ui::clBlue);
  g.SortByKeys({{precursor, true, true}});
  g.EndUpdate();
}

void TFormCompare::CalculateIdentityRatio() {
  // Counts the entries of both sets: A with 10 entries, 6 of them common, and B with 8, 5 of them
  // common, give 11 of 18, shown as 61 %.
  int common = 0, unique = 0;
  for (const std::vector<TPset>* set : {&Aset, &Bset})
    for (const TPset& e : *set) (e.common ? common : unique)++;
  // Two empty sets are not alike at all.
  const float ratio = common + unique == 0 ? 0.f : static_cast<float>(common) / static_cast<float>(common + unique);
  LSimilarity.SetCaption(std::to_string(ui::Round(ratio * 100.0)) + " %");
}

void TFormCompare::ExportCommons() {
  // Does nothing, without a message, while busy or with fewer than two loaded scans.
  if (ui::RefusedWhileBusy() || Scans.size() < 3) return;
  // FlagExport is cleared on every scan, so only this export's marks are written.
  for (TScan& s : Scans) s.FlagExport = false;
  std::vector<float> centres;
  for (const TPset& e : Aset)
    if (e.common) centres.push_back(e.Precursor);
  // A's common precursors serve as centres for both files, so B's scans are picked near the
  // precursors of A that have partners.
  MarkScansNear(Chosen(ListBoxA), centres, ToleranceDa);
  MarkScansNear(Chosen(ListBoxB), centres, ToleranceDa);
  LocalSaveMGF();
}

void TFormCompare::ExportUniqueA() {
  if (ui::RefusedWhileBusy() || Scans.size() < 3) return;
  for (TScan& s : Scans) s.FlagExport = false;
  std::vector<float> centres;
  for (const TPset& e : Aset)
    if (!e.common) centres.push_back(e.Precursor);
  MarkScansNear(Chosen(ListBoxA), centres, ToleranceDa);
  LocalSaveMGF();
}

void TFormCompare::ExportUniqueB() {
  if (ui::RefusedWhileBusy() || Scans.size() < 3) return;
  for (TScan& s : Scans) s.FlagExport = false;
  std::vector<float> centres;
  for (const TPset& e : Bset)
    if (!e.common) centres.push_back(e.Precursor);
  MarkScansNear(Chosen(ListBoxB), centres, ToleranceDa);
  LocalSaveMGF();
}

void TFormCompare::LocalSaveMGF() {
  if (!SaveDialog2.Execute()) return;
  std::string text;
  int64_t count = 0;
  for (size_t s = 1; s < Scans.size(); ++s)
    if (Scans[s].FlagExport) AppendMGFBlock(text, Scans[s], ++count);
  SaveMGFExport(SaveDialog2.FileName, text, count);
}

void TFormCompare::BitBtn1Click() {
  if (!SaveDialog1.Execute()) return;
  const std::string& base = SaveDialog1.FileName;
  const std::pair<const ui::Chart*, const char*> pictures[] = {
      {&ChartFileA, "_fileA.svg"}, {&ChartFileB, "_fileB.svg"}, {&chartSubtractive, "_differenting.svg"},
      {&ChartAdditive, "_common.svg"}};
  for (const auto& [chart, suffix] : pictures) {
    // A chart that has no size yet is drawn at 800 by 500.
    const int width = chart->Width > 0 ? chart->Width : kPictureWidth;
    const int height = chart->Height > 0 ? chart->Height : kPictureHeight;
    if (!chart->SaveToSvg(base + suffix, width, height)) {
      ui::ReportUnwritableFile(base + suffix);
      // Stops at the first file that fails; pictures written before it stay written.
      return;
    }
  }
  ui::host().ShowMessage("All charts saved ok!");
}

void TFormCompare::Logarithmicintensity1Click() {
  // Applies the menu item's checked state to every chart's intensity axis.
  for (ui::Chart* chart : Charts()) chart->Axis(ui::AxisId::Left).SetLogarithmic(Logarithmicintensity1.Checked());
}

void TFormCompare::N2D1Click() {
  for (ui::Chart* chart : Charts()) chart->SetView3D(false);
}

void TFormCompare::N3D1Click() {
  for (ui::Chart* chart : Charts()) chart->SetView3D(true);
}

void TFormCompare::ClearCharts() {
  // Only the series are emptied; Aset, Bset and the grid are kept.
  for (ui::ChartSeries* s : {&SeriesFileA, &SeriesFileB, &SeriesSubtractive, &SeriesAdditive}) s->Clear();
}

// The precursor window's construction and its map: classification, drawing, overlays,
// orientation, axes, layers and the click on a point.
#include "tools/form_precursors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

#include "input/unique_precursors.h"
#include "model/globals.h"
#include "model/search_settings.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "model/spectrum_utils.h"
#include "review/form_parent_scans.h"
#include "shell/form_main.h"
#include "shell/settings_scanprep.h"
#include "tools/visible_precursors.h"
#include "ui/busy.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// The component names of one layer's 2-D and 3-D series, and the title both share.
struct MapSeriesEntry {
  const char* name2D;
  const char* name3D;
  const char* title;
};

// In the order of the series of both maps (PrecursorMapSeries).
constexpr MapSeriesEntry kMapSeries[kMapSeriesCount] = {
    {"SeriesNoID", "Series3DNoID", "No ID"},
    {"SeriesMass", "Series3DMass", "Low Score"},
    {"SeriesID", "Series3DID", "Peptide"},
    {"SeriesModifications", "Series3DModifications", "Modified peptide"},
    {"SeriesGlycopeptides", "Series3Dglycopeptides", "Glyco-peptide"},
    {"SeriesCrosslinks", "Series3DCrosslinks", "Cross-link"},
    {"SeriesFragment", "Series3DFragment", "Fragment annotation"},
    {"SeriesDatamining", "Series3DDataMining", "Datamining"},
    {"SeriesCurrent", "Series3DCurrent", "Current result"},
    {"SeriesPrecursorIon", "Series3DPrecursorIon", "Strong precursor ion"},
    {"SeriesGoldenPair", "Series3DGoldenPair", "Golden pair"},
};

constexpr ui::Color kOrange = 0x0080FF;  // RGB (255, 128, 0)
// Initial value of the 3-D chart's colour line.
constexpr int kCutoffLineValue = 10;

// A precursor is drawn only on the viewed layer, when not ignored, with a mass above 100 and a
// result group within 0..kDrawnGroups-1. That range check keeps groups[u.ResultGroup] in
// DrawPrecursorChart within the array.
bool Drawn(const TUniquePrecursor& u, int32_t visibleLayer) {
  return u.Layer == visibleLayer && !u.ignore && u.precursormass > 100 && u.ResultGroup >= 0 &&
         u.ResultGroup < kDrawnGroups;
}

// One point of a map batch: the precursor and its colour.
struct Mark {
  // Index into UniquePrecursors, not a scan number.
  size_t precursor;
  ui::Color color;
};

}  // namespace

TFormPrecursors::TFormPrecursors()
    : ui::Form("FormPrecursors", "Precursor Overview", 1250, 770),
      SeriesMSPrecursors(ChartMSPrecursors.AddSeries(ui::SeriesKind::HighLow, "SeriesMSPrecursors")),
      SeriesMSScan(ChartMSscan.AddSeries(ui::SeriesKind::Bar, "SeriesMSScan")),
      Seriesms2scan(ChartMSMSscan.AddSeries(ui::SeriesKind::Bar, "Seriesms2scan")) {
  Menu = &MainMenu1;
  PageControlMSP.Alignment = ui::Align::Client;
  // The axis choices stand in a column beside the map: in a band below it their captions
  // would not fit beside the tool columns.
  PanelOrientation.Alignment = ui::Align::Right;
  PageControlMSP.SetActivePage(&TabSheetMS);

  // Both maps get the kMapSeries layers in the same order, so series index g is the same layer in
  // each. Every paired Series2D(g)/Series3D(g) call relies on this.
  for (ui::Chart* chart : {&Chart2Dprecursors, &Chart3DPrecursors}) {
    chart->Alignment = ui::Align::Client;
    chart->SetLegendVisible(false);
    chart->SetTitleVisible(false);
    const bool is3D = chart == &Chart3DPrecursors;
    for (const MapSeriesEntry& layer : kMapSeries) {
      ui::ChartSeries& s = chart->AddSeries(is3D ? ui::SeriesKind::Point3D : ui::SeriesKind::Point,
                                            is3D ? layer.name3D : layer.name2D, layer.title);
      s.SetShowInLegend(false);
      s.SetPointer(ui::PointStyle::Rectangle);
      s.SetPointSize(is3D ? 3 : 2);
      // Only the 2-D series keeps ascending X, which is why AddMarks feeds it sorted batches.
      if (!is3D) s.SetXSorted(true);
    }
  }
  Series2D(kMapPrecursorIon).SetColor(ui::clFuchsia);
  Series2D(kMapGoldenPair).SetColor(kOrange);
  // Zooming is allowed only on the 2-D map, because the 3-D map uses its mouse for rotation.
  Chart2Dprecursors.AllowZoom = true;
  Chart3DPrecursors.AllowZoom = false;
  Chart3DPrecursors.SetView3D(true);
  Chart3DPrecursors.SetRotateToolActive(true);
  // ChartTool2: the intensity cut-off line, placed from the cut-off edit, never dragged.
  Chart3DPrecursors.SetColorLineActive(true);
  Chart3DPrecursors.SetColorLineDraggable(false);
  Chart3DPrecursors.SetColorLineValue(kCutoffLineValue);
  // The 3-D intensity axis starts logarithmic.
  Chart3DPrecursors.LeftAxis().SetLogarithmic(true);
  // The window opens on the 2-D map.
  Chart3DPrecursors.SetVisible(false);
  Chart2Dprecursors.BottomAxis().SetTitle("Retention time (s)");
  Chart2Dprecursors.LeftAxis().SetTitle("Precursor mass (Da)");
  Chart3DPrecursors.BottomAxis().SetTitle("Retention Time");
  Chart3DPrecursors.DepthAxis().SetTitle("Precursor Mass");
  Chart3DPrecursors.LeftAxis().SetTitle("Average Precursor Intensity");

  // The initial check marks of the view and axis-scale menu items.
  N2D1.SetChecked(true);
  Logarithmic1.SetChecked(true);
  linear2.SetChecked(true);
  Linea1.SetChecked(true);

  for (auto [label, color] : {std::pair{&LLegendRed, ui::clRed}, {&LLegendYellow, ui::clYellow},
                              {&LLegendLime, ui::clLime}, {&LLegendGreen, ui::clGreen}}) {
    label->SetFontColor(color);
    label->Alignment = ui::Align::Left;
  }
  GroupBoxLayers.SetVisible(false);
  // The layer comes from the label's caption, and is 0 when the caption is not a number.
  VisibleLayer = static_cast<int32_t>(ui::StrToIntDef(LLayer.Caption(), 0));
  LvisibleLayer.SetCaption("Currently showing layer: " + ui::IntToStr(VisibleLayer));

  WireMap();
  WireTables();
  WireTools();
}

void TFormPrecursors::WireMap() {
  // Group numbers and map constants index the same series list, so both kinds can name the series
  // a box controls.
  const std::pair<ui::CheckBox*, int> visible[] = {
      {&CbPNoID, kMapNoID},          {&CbPLowScoring, kGroupLowScore}, {&CbPHiScoring, kGroupPeptide},
      {&CbPModifications, kGroupModified}, {&CbPGlyco, kGroupGlyco},  {&CbPXlink, kGroupCrosslink},
      {&CbPFragmentAnnotation, kGroupFragment}, {&CbPDataMining, kGroupDataMining}, {&CbCurrent, kMapCurrent}};
  for (const auto& entry : visible) {
    ui::CheckBox* box = entry.first;
    const int series = entry.second;
    // box and series are captured by value, so each lambda keeps its own pair after the loop moves
    // on.
    box->OnClick = [this, box, series] { VisibleResultClick(series, *box); };
  }
  // Charge and peak-count filters change which precursors exist, so they rebuild everything
  // through FilterPipeline rather than just redrawing.
  for (ui::CheckBox* box : {&CbZ1, &CbZ2, &Cbz3, &CbZ4, &CbPeak1, &CbPeak2, &CbPeak3, &CbPeak4})
    box->OnClick = [this] { FilterPipeline(); };
  CbShowcharge.OnClick = [this] { CbShowchargeClick(); };
  CbShowPeakcount.OnClick = [this] { CbShowPeakcountClick(); };
  CbShowPZ.OnClick = [this] { CbShowPZClick(); };
  CbShowPrecIon.OnClick = [this] { CbShowPrecIonClick(); };
  CbGoldenPair.OnClick = [this] { CbGoldenPairClick(); };
  RbRMI.OnClick = [this] { RbRMIClick(); };
  RbRIM.OnClick = [this] { RbRIMClick(); };
  RbMIR.OnClick = [this] { RbMIRClick(); };
  N2D1.OnClick = [this] { N2D1Click(); };
  N3D1.OnClick = [this] { N3D1Click(); };
  Linear1.OnClick = [this] { Linear1Click(); };
  Logarithmic1.OnClick = [this] { Logarithmic1Click(); };
  linear2.OnClick = [this] { linear2Click(); };
  Logarithmic2.OnClick = [this] { Logarithmic2Click(); };
  Linea1.OnClick = [this] { Linea1Click(); };
  Logaritmic1.OnClick = [this] { Logaritmic1Click(); };
  SpinButton1Up.OnClick = [this] { SpinButton1UpClick(); };
  SpinButton1Down.OnClick = [this] { SpinButton1DownClick(); };
  Button5.OnClick = [this] { Button5Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Chart2Dprecursors.OnClickSeries = [this](int series, int point) { Chart2DprecursorsClickSeries(series, point); };
}

// RMI is the fallback whenever neither of the other two buttons is checked.
MapOrientation TFormPrecursors::Orientation() const {
  if (RbRIM.Checked()) return MapOrientation::RIM;
  if (RbMIR.Checked()) return MapOrientation::MIR;
  return MapOrientation::RMI;
}

// Empties every series of both maps, including the overlays and the current-result marks.
void TFormPrecursors::EmptyMaps() {
  for (ui::Chart* chart : {&Chart3DPrecursors, &Chart2Dprecursors})
    for (int i = 0; i < chart->SeriesCount(); ++i) chart->Series(i).Clear();
}

namespace {

// Adds the marks to a series of each map: the 3-D series in the order given, the 2-D
// series (which keeps ascending X) by ascending X with equal X in the order given, which
// is where adding them one by one would put them, without moving points on every add.
void AddMarks(ui::ChartSeries& s2D, ui::ChartSeries& s3D, std::vector<Mark> marks, MapOrientation o) {
  for (const Mark& m : marks) {
    const MapPoint p = MapCoordinates(UniquePrecursors[m.precursor], o);
    s3D.AddXYZ(p.x, p.y, p.z, {}, m.color);
  }
  // X is computed once per mark so the comparator does not recompute coordinates. stable_sort
  // keeps marks with equal X in their given order. For example, x = 5, 3, 5 gives the order 1, 0,
  // 2.
  std::vector<double> x(marks.size());
  for (size_t i = 0; i < marks.size(); ++i) x[i] = MapCoordinates(UniquePrecursors[marks[i].precursor], o).x;
  std::vector<size_t> order(marks.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
  for (size_t i : order) {
    const MapPoint p = MapCoordinates(UniquePrecursors[marks[i].precursor], o);
    s2D.Add(p.x, p.y, {}, marks[i].color);
  }
}

}  // namespace

void TFormPrecursors::DrawPrecursorChart() {
  Chart2Dprecursors.BeginUpdate();
  Chart3DPrecursors.BeginUpdate();
  // Precursors are reclassified on every redraw, using the configured thread count when
  // multithreading is on and one thread otherwise.
  ClassifyPrecursors(ToleranceDa, CurrentSearchSettings().level2.multithreading ? MaxSearchThreads() : 1);
  EmptyMaps();
  if (FormMain) {
    // FormMain may not exist yet, so the progress bar is touched only when it does.
    FormMain->PgProgress.SetMax(static_cast<int>(UniquePrecursors.size()) - 1);
    FormMain->PgProgress.SetPosition(0);
  }
  const MapOrientation o = Orientation();
  const bool byCharge = CbShowcharge.Checked(), byPeakCount = CbShowPeakcount.Checked();
  // One batch per drawn group, so each series receives all its points in a single AddMarks call.
  std::vector<Mark> groups[kDrawnGroups];
  for (size_t j = 1; j < UniquePrecursors.size(); ++j) {
    const TUniquePrecursor& u = UniquePrecursors[j];
    if (!Drawn(u, VisibleLayer)) continue;
    // Unidentified precursors are coloured by charge or peak count when those options are on.
    // Every other group uses its fixed group colour.
    const ui::Color color = u.ResultGroup == kGroupNoID ? NoIdColor(u, byCharge, byPeakCount) : GroupColor(u.ResultGroup);
    groups[u.ResultGroup].push_back({j, color});
  }
  for (int g = 0; g < kDrawnGroups; ++g) AddMarks(Series2D(g), Series3D(g), std::move(groups[g]), o);
  // Reporter-ion precursors always show as fragment annotation, whatever else holds.
  std::vector<Mark> reporters;
  // No Drawn check here, so reporter-ion precursors appear on every layer and even when ignored.
  for (size_t j = 1; j < UniquePrecursors.size(); ++j)
    if (UniquePrecursors[j].FlagReporterIon) reporters.push_back({j, GroupColor(kGroupFragment)});
  AddMarks(Series2D(kGroupFragment), Series3D(kGroupFragment), std::move(reporters), o);
  if (FormMain) FormMain->PgProgress.SetPosition(0);
  Chart3DPrecursors.EndUpdate();
  Chart2Dprecursors.EndUpdate();
}

// Replaces the whole map with one batch in the no-ID series. The batch holds every precursor with
// a positive charge, on any layer, coloured by average peak count per charge. Charge 0 is skipped
// so there is no division by zero.
void TFormPrecursors::ShowPZratio() {
  Chart2Dprecursors.BeginUpdate();
  Chart3DPrecursors.BeginUpdate();
  EmptyMaps();
  std::vector<Mark> marks;
  for (size_t j = 1; j < UniquePrecursors.size(); ++j) {
    const TUniquePrecursor& u = UniquePrecursors[j];
    if (u.Charge > 0) marks.push_back({j, PeaksPerChargeColor(u.AvgPeakCount / u.Charge)});
  }
  AddMarks(Series2D(kMapNoID), Series3D(kMapNoID), std::move(marks), Orientation());
  Chart3DPrecursors.EndUpdate();
  Chart2Dprecursors.EndUpdate();
}

namespace {

// Rebuilds only the one overlay series of both maps and leaves the others as drawn. The predicate
// is applied to every precursor, whatever its layer.
template <typename Has>
void Overlay(TFormPrecursors& f, int series, ui::Color color, Has&& has) {
  f.Chart2Dprecursors.BeginUpdate();
  f.Chart3DPrecursors.BeginUpdate();
  f.Series2D(series).Clear();
  f.Series3D(series).Clear();
  std::vector<Mark> marks;
  for (size_t j = 1; j < UniquePrecursors.size(); ++j)
    if (has(UniquePrecursors[j])) marks.push_back({j, color});
  AddMarks(f.Series2D(series), f.Series3D(series), std::move(marks), f.Orientation());
  f.Chart3DPrecursors.EndUpdate();
  f.Chart2Dprecursors.EndUpdate();
}

}  // namespace

void TFormPrecursors::ShowStrongPrecursor() {
  Overlay(*this, kMapPrecursorIon, ui::clFuchsia, [](const TUniquePrecursor& u) { return u.FlagStrongPrecursor; });
}

void TFormPrecursors::ShowGoldenPair() {
  Overlay(*this, kMapGoldenPair, kOrange, [](const TUniquePrecursor& u) { return u.HighestGoldenPair > 0; });
}

void TFormPrecursors::ClearCurrent() {
  Series2D(kMapCurrent).Clear();
  Series3D(kMapCurrent).Clear();
}

// The 2-D point always takes retention and mass, whatever the orientation. The 3-D point takes
// retention, intensity and mass as x, y and z.
void TFormPrecursors::AddCurrent(double retention, double intensity, double mass) {
  Series2D(kMapCurrent).Add(retention, mass, {}, ui::clYellow);
  Series3D(kMapCurrent).AddXYZ(retention, intensity, mass, {}, ui::clYellow);
}

// ---- handlers ----

void TFormPrecursors::VisibleResultClick(int series, const ui::CheckBox& box) {
  Series2D(series).SetActive(box.Checked());
  Series3D(series).SetActive(box.Checked());
}

void TFormPrecursors::FilterPipeline() {
  if (ui::RefusedWhileBusy()) return;  // the run reads the unique precursors this rebuilds
  // The steps run in this order. CalculateUniquePrecursors rebuilds UniquePrecursors from the
  // settings read off FormMain, so both the table and the map must follow it.
  FormMain->CheckPArentCharges();
  FormMain->CheckPArentPeaks();
  SkipLowIntensityScans();
  FormMain->findminmaxprecursors();
  CalculateUniquePrecursors(ReadUniquePrecursorSettings(*FormMain));
  // The table again before the map: the intensities the map and the cut-off use, and
  // the "Entry" numbers of the rows, belong to the precursors just built.
  ReportUniquePrecursors();
  DrawPrecursorChart();
  Show();
}

// Charge, peak count and peaks per charge are exclusive colourings. Checking one unchecks the
// other two before the redraw.
void TFormPrecursors::CbShowchargeClick() {
  if (CbShowcharge.Checked()) {
    CbShowPeakcount.SetChecked(false);
    CbShowPZ.SetChecked(false);
  }
  DrawPrecursorChart();
}

void TFormPrecursors::CbShowPeakcountClick() {
  if (CbShowPeakcount.Checked()) {
    CbShowcharge.SetChecked(false);
    CbShowPZ.SetChecked(false);
  }
  DrawPrecursorChart();
}

void TFormPrecursors::CbShowPZClick() {
  // Unchecking the ratio view returns to the normal map. Checking it draws only the ratio batch.
  if (!CbShowPZ.Checked()) return DrawPrecursorChart();
  CbShowPeakcount.SetChecked(false);
  CbShowcharge.SetChecked(false);
  ShowPZratio();
}

// Unchecking redraws the whole map, which begins by emptying every series.
void TFormPrecursors::CbShowPrecIonClick() {
  if (CbShowPrecIon.Checked())
    ShowStrongPrecursor();
  else
    DrawPrecursorChart();
}

void TFormPrecursors::CbGoldenPairClick() {
  if (CbGoldenPair.Checked())
    ShowGoldenPair();
  else
    DrawPrecursorChart();
}

void TFormPrecursors::SetAxisTitles(const char* left2D, const char* bottom2D, const char* depth3D, const char* left3D,
                                    const char* bottom3D) {
  Chart2Dprecursors.LeftAxis().SetTitle(left2D);
  Chart2Dprecursors.BottomAxis().SetTitle(bottom2D);
  Chart3DPrecursors.DepthAxis().SetTitle(depth3D);
  Chart3DPrecursors.LeftAxis().SetTitle(left3D);
  Chart3DPrecursors.BottomAxis().SetTitle(bottom3D);
}

// Saving visible points and the matching menu item are enabled only for orientations whose points
// carry a mass. RbRIM passes false.
void TFormPrecursors::Orient(bool saveVisible) {
  DrawPrecursorChart();
  BsaveVisible.SetEnabled(saveVisible);
  Ex1.SetEnabled(saveVisible);
}

void TFormPrecursors::RbRMIClick() {
  SetAxisTitles("Average Precursor Mass", "Retention Time", "AveragePrecursor Intensity", "Average Precursor Mass",
                "Retention Time");
  Orient(true);
}

void TFormPrecursors::RbRIMClick() {
  SetAxisTitles("Average Precursor Intensity", "Retention Time", "Average Precursor Mass",
                "Average Precursor Intensity", "Retention Time");
  Orient(false);
}

void TFormPrecursors::RbMIRClick() {
  SetAxisTitles("Average Precursor Intensity", "Average Precursor Mass", "Retention Time",
                "Average Precursor Intensity", "Average Precursor Mass");
  Orient(true);
}

void TFormPrecursors::N2D1Click() {
  Flag3DView = false;
  N2D1.SetChecked(true);
  N3D1.SetChecked(false);
  // RbRMI is checked before the redraw so Orientation() already reports the orientation of the new
  // view.
  RbRMI.SetChecked(true);
  DrawPrecursorChart();
  Chart2Dprecursors.SetVisible(true);
  Chart3DPrecursors.SetVisible(false);
}

void TFormPrecursors::N3D1Click() {
  Flag3DView = true;
  N3D1.SetChecked(true);
  N2D1.SetChecked(false);
  // The 3-D view switches to RIM before the redraw, for the same reason as the 2-D view does with
  // RMI.
  RbRIM.SetChecked(true);
  DrawPrecursorChart();
  Chart3DPrecursors.SetVisible(true);
  Chart2Dprecursors.SetVisible(false);
}

// Sets the axis on both maps and keeps the paired linear and logarithmic menu items opposite.
void TFormPrecursors::SetLeftLog(bool log) {
  Chart2Dprecursors.LeftAxis().SetLogarithmic(log);
  Chart3DPrecursors.LeftAxis().SetLogarithmic(log);
  Linear1.SetChecked(!log);
  Logarithmic1.SetChecked(log);
}

void TFormPrecursors::SetDepthLog(bool log) {
  Chart2Dprecursors.DepthAxis().SetLogarithmic(log);
  Chart3DPrecursors.DepthAxis().SetLogarithmic(log);
  linear2.SetChecked(!log);
  Logarithmic2.SetChecked(log);
}

void TFormPrecursors::SetBottomLog(bool log) {
  Chart2Dprecursors.BottomAxis().SetLogarithmic(log);
  Chart3DPrecursors.BottomAxis().SetLogarithmic(log);
  Linea1.SetChecked(!log);
  Logaritmic1.SetChecked(log);
}

void TFormPrecursors::Linear1Click() { SetLeftLog(false); }
void TFormPrecursors::Logarithmic1Click() { SetLeftLog(true); }
void TFormPrecursors::linear2Click() { SetDepthLog(false); }
void TFormPrecursors::Logarithmic2Click() { SetDepthLog(true); }
void TFormPrecursors::Linea1Click() { SetBottomLog(false); }
void TFormPrecursors::Logaritmic1Click() { SetBottomLog(true); }

void TFormPrecursors::SpinButton1UpClick() {
  // Only the pending-layer label changes here. Button5 applies it. The up button has no limit,
  // while the down button stops at 0.
  ++VisibleLayer;
  LLayer.SetCaption(ui::IntToStr(VisibleLayer));
}

void TFormPrecursors::SpinButton1DownClick() {
  VisibleLayer = std::max(0, VisibleLayer - 1);
  LLayer.SetCaption(ui::IntToStr(VisibleLayer));
}

void TFormPrecursors::Button5Click() {
  LvisibleLayer.SetCaption("Currently showing layer: " + ui::IntToStr(VisibleLayer));
  DrawPrecursorChart();
}

void TFormPrecursors::Button4Click() { Assignlayer(); }

void TFormPrecursors::Assignlayer() {
  // A caption that is not a number targets layer 0.
  const int32_t target = static_cast<int32_t>(ui::StrToIntDef(LLayer.Caption(), 0));
  ui::LogStatus("moving visible precursors to layer " + ui::IntToStr(target));
  const MapOrientation o = Orientation();
  // Mass lies on Y with RbRMI and on X with RbMIR, retention on X with RbRMI only; with
  // RbRIM no point carries a mass and none names a precursor.
  if (o != MapOrientation::RIM) {
    for (const VisiblePoint& p : VisiblePoints(Chart2Dprecursors, true)) {
      // Example with RMI and ToleranceDa 0.5: a point at (120.6, 800.4) rounds x to 121. A
      // precursor at retention 122 with mass 800.7 moves, because the retention gap is 1 < 2 and
      // the mass gap is 0.3 ≤ 0.5. Every precursor matching any visible point moves, so one point
      // can move several precursors.
      const double x = static_cast<double>(ui::Round(p.x));
      const float y = static_cast<float>(p.y);
      for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
        TUniquePrecursor& u = UniquePrecursors[k];
        const bool hit = o == MapOrientation::RMI
                             ? std::fabs(u.precursormass - y) <= ToleranceDa && std::fabs(u.Retention - x) < 2
                             : std::fabs(u.precursormass - static_cast<float>(p.x)) <= ToleranceDa;
        if (hit) u.Layer = target;
      }
    }
  }
  DrawPrecursorChart();
}

void TFormPrecursors::Chart2DprecursorsClickSeries(int series, int point) {
  // Indices from the chart are checked before use, so an out-of-range click does nothing.
  if (series < 0 || series >= Chart2Dprecursors.SeriesCount()) return;
  const ui::ChartSeries& s = Chart2Dprecursors.Series(series);
  if (point < 0 || point >= s.Count()) return;
  const float x = static_cast<float>(s.X(point)), y = static_cast<float>(s.Y(point));
  const MapOrientation o = Orientation();
  std::optional<ResultsByScan> results;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    const TUniquePrecursor& u = UniquePrecursors[k];
    const float dRetention = std::fabs(static_cast<float>(u.Retention) - x);
    bool match = false;
    // The limits differ from Assignlayer. The mass match is strict here, retention must be within
    // 3 for RMI, and RIM matches on retention alone, within 15.
    switch (o) {
      case MapOrientation::RMI: match = ToleranceDa > std::fabs(u.precursormass - y) && dRetention < 3; break;
      case MapOrientation::RIM: match = dRetention < 15; break;
      case MapOrientation::MIR: match = ToleranceDa > std::fabs(u.precursormass - x); break;
    }
    if (!match) continue;
    // Every matching precursor is listed, under one clearing of the grid.
    if (!results) {
      ClearParentScans();
      results.emplace();
    }
    ReportMatchingScans(static_cast<int>(k), *results);
  }
  FormParentScans->Show();
}

// ---- calls from other windows ----

void DrawPrecursorChart() { FormPrecursors->DrawPrecursorChart(); }

void MarkScanInPrecursorOverview(int scan) {
  // The marks are cleared before the scan number is checked, so an invalid scan leaves no current
  // marks.
  FormPrecursors->ClearCurrent();
  if (scan < 1 || static_cast<size_t>(scan) >= Scans.size()) return;
  const float mass = Scans[static_cast<size_t>(scan)].precursormass;
  // Marks every unique precursor within ToleranceDa of the scan's precursor mass, on any layer, so
  // one scan can light several points.
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    const TUniquePrecursor& u = UniquePrecursors[k];
    if (std::fabs(u.precursormass - mass) <= ToleranceDa) FormPrecursors->AddCurrent(u.Retention, u.AverageIntensity, u.precursormass);
  }
}

// Forwards to the window. FormPrecursors must already exist.
void ClearCurrentPrecursors() { FormPrecursors->ClearCurrent(); }

void AddCurrentPrecursor(double retention, double intensity, double mass) {
  FormPrecursors->AddCurrent(retention, intensity, mass);
}

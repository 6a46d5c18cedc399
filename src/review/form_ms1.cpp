/*
 * Supports manual quantification of a result's precursor across MS1 scans. HuntPrecursorPeak
 * searches a window of scans around the parent of the result's scan. It lists each MS1 scan that
 * holds a matching peak in SgMS1 and plots that peak's intensity in SeriesTIC. QuantSelected
 * re-sums the listed intensities within ChartQuant's visible range, and a click on a row draws
 * that scan through DrawMS1scan. The window width is shared state in
 * HuntWindowBefore/HuntWindowAfter: ShowPrecursorOfResult resets it and the two zoom buttons
 * change it, each followed by a new hunt.
 */
#include "review/form_ms1.h"

#include <algorithm>
#include <string>
#include <utility>

#include "input/mz_window.h"
#include "model/globals.h"
#include "model/settings.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// A peak at or below this intensity is never taken as the precursor.
constexpr float kLowestListedIntensity = 5000;
// The number of scans added to or removed from each side of the window per zoom click.
constexpr int kZoomStepScans = 100;
constexpr int kShownWindowScans = 500;
constexpr int kChartCopyWidth = 800, kChartCopyHeight = 600;

const char* const kSgMS1Headers[] = {"Result", "MS1 scan", "Precursor MZ", "Charge", "Intensity", "RETN"};

// Index 0 is rejected, matching the 1-based scan and result arrays.
bool ValidIndex(int64_t i, size_t size) { return i > 0 && static_cast<size_t>(i) < size; }

bool IsIsotope(const TScan& s, size_t j) { return j < s.peaktype.size() && s.peaktype[j] == "isotope"; }

// The first peak of the scan, in stored order, that is no isotope, above 5000 and within
// tolerance of mz; 0 for none.
size_t PrecursorPeak(const TScan& s, float mz) {
  // The search starts at peak 1 and takes the first match in stored order, not the most intense
  // one.
  for (size_t j = 1; j < s.mz.size(); ++j)
    if (!IsIsotope(s, j) && s.intensity[j] > kLowestListedIntensity && WithinMz(mz, s.mz[j], ToleranceMS1)) return j;
  return 0;
}

// Returns null when either the result index or its ScanID is out of range.
const TScan* ScanOfResult(int result) {
  if (!ValidIndex(result, ScanResults.size())) return nullptr;
  const int32_t scan = ScanResults[static_cast<size_t>(result)].ScanID;
  return ValidIndex(scan, Scans.size()) ? &Scans[static_cast<size_t>(scan)] : nullptr;
}

}  // namespace

TFormMS1::TFormMS1()
    : ui::Form("FormMS1", "Manual Quantification", 900, 700),
      SeriesMS1Monos(ChartMS1.AddSeries(ui::SeriesKind::Bar, "SeriesMS1Monos")),
      SeriesHighlight(ChartMS1.AddSeries(ui::SeriesKind::Bar, "SeriesHighlight")),
      SeriesMS1Isotopes(ChartMS1.AddSeries(ui::SeriesKind::Bar, "SeriesMS1Isotopes")),
      SeriesMS1Singletons(ChartMS1.AddSeries(ui::SeriesKind::Bar, "SeriesMS1Singletons")),
      SeriesTIC(ChartQuant.AddSeries(ui::SeriesKind::Bar, "SeriesTIC")),
      SeriesLAbelledXIC(ChartLabelXIC.AddSeries(ui::SeriesKind::Bar, "SeriesLAbelledXIC")) {
  TabGeneral.SetTabVisible(false);
  // The labelled-set figures sit in a column beside the charts, not below them all.
  PanelLabels.Alignment = ui::Align::Right;
  PanelLabels.Width = 140;
  TabGeneral.SetEnabled(false);
  PageControl1.SetActivePage(&TabMSLevel);
  GroupXAxis.SetVisible(false);
  SgMS1.SetHeaders({std::begin(kSgMS1Headers), std::end(kSgMS1Headers)});
  SgMS1.RowSelect = true;
  for (ui::ChartSeries* s : {&SeriesMS1Monos, &SeriesHighlight, &SeriesMS1Isotopes, &SeriesMS1Singletons})
    s->SetBarWidthPercent(1);
  ChartQuant.BottomAxis().SetTitle("MS1 scans containing the precursor");
  PopupMS1.PopupComponent = &ChartMS1;
  PopupQuant.PopupComponent = &ChartQuant;
  PopupLabelXIC.PopupComponent = &ChartLabelXIC;

  SgMS1.OnClickCell = [this](int col, int row) { SgMS1ClickCell(col, row); };
  Button3.OnClick = [this] { Button3Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button6.OnClick = [this] { Button6Click(); };
  Button7.OnClick = [this] { Button7Click(); };
  RbTICScans.OnClick = [this] { RbTICScansClick(); };
  RbTICTime.OnClick = [this] { RbTICTimeClick(); };
  CopyMS1.OnClick = [this] { CopyChart(ChartMS1); };
  CopyQuant.OnClick = [this] { CopyChart(ChartQuant); };
  CopyLabelXIC.OnClick = [this] { CopyChart(ChartLabelXIC); };
}

void TFormMS1::HuntPrecursorPeak(int result) {
  SgMS1.ClearRows(1, SgMS1.RowCount() - 1);
  // The grid is reset to the header plus one blank row. Listed scans start at row 2, so row 1
  // stays empty.
  SgMS1.SetRowCount(2);
  int64_t sum = 0;
  SgMS1.BeginUpdate();
  SeriesTIC.Clear();
  const TScan* s = ScanOfResult(result);
  // ParentScanno 0 means the scan has no parent. The grid and profile are left cleared, and
  // LXICMAN keeps its old caption.
  if (!s || s->ParentScanno == 0) {
    SgMS1.EndUpdate();
    return;
  }
  const float mz = s->precursor;
  const int64_t parent = s->ParentScanno;
  // The window is clamped to existing scans. For example, parent 300 with 500 scans before it
  // starts at scan 0.
  const int64_t first = std::max<int64_t>(0, parent - HuntWindowBefore);
  const int64_t last = std::min<int64_t>(parent + HuntWindowAfter, static_cast<int64_t>(Scans.size()) - 1);
  const int scanCol = SgMS1.ColumnByHeader("MS1 scan");
  int row = 2;
  for (int64_t i = first; i <= last; ++i) {
    const TScan& ms1 = Scans[static_cast<size_t>(i)];
    if (ms1.MSLevel != 1) continue;
    // The x value is the scan index, or Iretention divided by 60, whichever the radio buttons
    // select at the time of the hunt.
    const double x = RbTICScans.Checked() ? static_cast<double>(i) : ms1.Iretention / 60.0;
    const size_t j = PrecursorPeak(ms1, mz);
    // An MS1 scan without a matching peak still plots a gray zero bar, so gaps show in the
    // profile. It is not listed in the grid.
    if (j == 0) {
      SeriesTIC.Add(x, 0, "", ui::clGray);
      continue;
    }
    const float intensity = ms1.intensity[j];
    // The parent scan is lime and the other scans are yellow, in both the grid's scan cell and the
    // profile bar.
    const ui::Color color = i == parent ? ui::clLime : ui::clYellow;
    // Growing by two keeps one spare empty row below the last listed scan.
    SgMS1.SetRowCount(row + 2);
    auto put = [&](const char* header, const std::string& text) { SgMS1.SetCell(SgMS1.ColumnByHeader(header), row, text); };
    // This column shows CurrentResult rather than the result argument.
    put("Result", std::to_string(CurrentResult));
    put("MS1 scan", std::to_string(i));
    put("Precursor MZ", ui::FormatFloat("#.###", mz));
    put("Charge", "+" + std::to_string(j < ms1.peakCharge.size() ? ms1.peakCharge[j] : 0));
    put("Intensity", ui::FormatFloat("#.###", intensity));
    put("RETN", std::to_string(ms1.Iretention));
    SgMS1.SetCellColor(scanCol, row, color);
    // Each intensity is rounded before it is added, so the sum is a sum of rounded values.
    sum += ui::Round(intensity);
    SeriesTIC.Add(x, intensity, "", color);
    ++row;
  }
  SgMS1.EndUpdate();
  LXICMAN.SetCaption(ui::FormatFloat("#,#.###", static_cast<double>(sum)));
}

void TFormMS1::QuantSelected() {
  // The visible axis range is rounded and compared with the listed scan numbers.
  const int64_t lo = ui::Round(ChartQuant.BottomAxis().Minimum());
  const int64_t hi = ui::Round(ChartQuant.BottomAxis().Maximum());
  const int scanCol = SgMS1.ColumnByHeader("MS1 scan");
  const int intensityCol = SgMS1.ColumnByHeader("Intensity");
  int64_t total = 0;
  for (int row = 1; row < SgMS1.RowCount(); ++row) {
    const std::string& scan = SgMS1.Cells(scanCol, row);
    // Blank rows, such as row 1 and the trailing spare row, are skipped.
    if (scan.empty()) continue;
    const int64_t n = ui::StrToIntDef(scan, 0);
    if (n < lo || n > hi) continue;
    total += ui::Round(ui::StrToFloatDef(SgMS1.Cells(intensityCol, row), 0));
  }
  LXICMAN.SetCaption(ui::FormatFloat("#,#.###", static_cast<double>(total)));
  PageControl1.SetActivePage(&TabMSLevel);
}

void TFormMS1::DrawMS1scan(int scan) {
  // All four series are cleared first, so an invalid scan leaves an empty chart.
  for (ui::ChartSeries* s : {&SeriesMS1Monos, &SeriesHighlight, &SeriesMS1Isotopes, &SeriesMS1Singletons}) s->Clear();
  if (!ValidIndex(scan, Scans.size())) return;
  const TScan& s = Scans[static_cast<size_t>(scan)];
  ChartMS1.BeginUpdate();
  for (size_t j = 1; j < s.mz.size(); ++j) {
    const std::string& type = j < s.peaktype.size() ? s.peaktype[j].str() : std::string();
    // A peak with no type or an unknown type goes to the singletons series.
    ui::ChartSeries& series = type == "isotope" ? SeriesMS1Isotopes : type == "mono" ? SeriesMS1Monos : SeriesMS1Singletons;
    series.Add(s.mz[j], s.intensity[j]);
  }
  ChartMS1.EndUpdate();
  // The marker height is a quarter of the axis maximum after this scan's peaks are drawn. Markers
  // hang below zero as negative bars.
  const double h = static_cast<double>(ui::Round(ChartMS1.LeftAxis().Maximum() / 4));
  const TScan* shown = ScanOfResult(CurrentResult);
  if (!shown) return;
  // A teal downward bar marks the precursor m/z of the current result's scan.
  SeriesMS1Monos.Add(shown->precursor, -h, "", ui::clTeal);
  const TScanResult& result = ScanResults[static_cast<size_t>(CurrentResult)];
  // A scan without a charge gives no m/z for the label combinations.
  if (!result.Crosslink || !UseResidueSetA || !UseResidueSetB || shown->numcharge == 0) return;
  if (!ValidIndex(result.Crosslinkpointer, Crosslinks.size())) return;
  const Tcrosslink& x = Crosslinks[static_cast<size_t>(result.Crosslinkpointer)];
  const float z = static_cast<float>(shown->numcharge);
  const std::pair<const char*, float> labels[] = {{"AA(", x.Extra.Get().MAA}, {"AB(", x.Extra.Get().MAB}, {"BA(", x.Extra.Get().MBA}, {"BB(", x.Extra.Get().MBB}};
  for (const auto& [name, mass] : labels) {
    // The m/z is (M + z·HydrogenMass)/z. For example, a mass of 2000 at z 2 gives 1000 +
    // HydrogenMass.
    const float mz = (mass + z * HydrogenMass) / z;
    SeriesHighlight.Add(mz, -h, name + ui::FormatFloat("#.###", mz) + ")", ui::clGreen);
  }
}

void TFormMS1::ShowPrecursorOfResult(int result) {
  // The window is reset to 500 scans on each side, which discards any earlier zoom.
  HuntWindowBefore = HuntWindowAfter = kShownWindowScans;
  HuntPrecursorPeak(result);
  if (ValidIndex(result, ScanResults.size()) && ScanResults[static_cast<size_t>(result)].Crosslink) {
    const TScanResultExtra& r = ScanResults[static_cast<size_t>(result)].Extra.Get();
    const std::pair<ui::Label*, int64_t> quantities[] = {{&LXICAA, r.XAA}, {&LXICAB, r.XAB}, {&LXICBA, r.XBA}, {&LXICBB, r.XBB}};
    SeriesLAbelledXIC.Clear();
    // The four bars go at x 1 to 4 in the order AA, AB, BA, BB, beside their labels.
    for (int k = 0; k < 4; ++k) {
      SeriesLAbelledXIC.Add(k + 1, static_cast<double>(quantities[k].second));
      quantities[k].first->SetCaption(std::to_string(quantities[k].second));
    }
  }
  Show();
  // The sum uses ChartQuant's axis range as it stands once the window is shown. QuantSelected also
  // brings the MS level tab to the front.
  QuantSelected();
}

void TFormMS1::SgMS1ClickCell(int, int row) {
  const std::string& scan = SgMS1.Cells(SgMS1.ColumnByHeader("MS1 scan"), row);
  // Text that is not a number becomes 0, which DrawMS1scan rejects.
  if (!scan.empty()) DrawMS1scan(static_cast<int>(ui::StrToIntDef(scan, 0)));
}

void TFormMS1::Button3Click() { QuantSelected(); }

void TFormMS1::Button4Click() { CopyChart(ChartQuant); }

void TFormMS1::Button6Click() {
  // Button6, labelled "Zoom -", widens the window by 100 scans on each side and hunts again.
  HuntWindowBefore += kZoomStepScans;
  HuntWindowAfter += kZoomStepScans;
  HuntPrecursorPeak(CurrentResult);
}

void TFormMS1::Button7Click() {
  // A negative window would search nothing; the narrowest is the parent scan alone.
  HuntWindowBefore = std::max(0, HuntWindowBefore - kZoomStepScans);
  HuntWindowAfter = std::max(0, HuntWindowAfter - kZoomStepScans);
  HuntPrecursorPeak(CurrentResult);
}

// Only the axis title changes here. The plotted x values follow the radio choice at the next hunt.
void TFormMS1::RbTICScansClick() { ChartQuant.BottomAxis().SetTitle("MS1 scans containing the precursor"); }

void TFormMS1::RbTICTimeClick() {
  ChartQuant.BottomAxis().SetTitle("Retn time for MS scans containing the precursor");
}

void TFormMS1::CopyChart(const ui::Chart& chart) {
  // Charts are copied as 800×600 SVG images.
  ui::host().SetClipboardImage(chart.ToSvg(kChartCopyWidth, kChartCopyHeight), "image/svg+xml");
}

/*
 * Builds the scan chart window. The constructor creates the 32 series from kSeriesTable in index
 * order, then wires check boxes and menu items to lambdas that toggle series activity, labels, bar
 * widths and colours. Most check boxes and their menu items mirror each other, each setting the
 * partner's check state inside its handler. The tolerance track bar writes the fragment tolerance
 * back to ToleranceMS2 and the main window, then reselects the current result. After each repaint
 * the result title is drawn over the chart, and annotation lines are saved to a file chosen once
 * with ButtonFile.
 */
#include "review/form_chart.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "model/globals.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "review/form_sub_scan.h"
#include "shell/form_main.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

using ui::SeriesKind;

// Passed to SetColor like any other table colour for the rows that carry it.
constexpr ui::Color kNotSet = ui::clDefault;
// Light grey that BlackAndWhiteMode gives series 0, 1 and 7, while every other series turns black.
constexpr ui::Color kBlackAndWhiteGrey = 0xC8C8C8;
// Pixel size of the SVG image that BitBtn1 puts on the clipboard.
constexpr int kCopyWidth = 953, kCopyHeight = 467;

// Each row's position must equal its ChartSeriesIndex value. The constructor adds series in this
// order, so row i becomes Series(i), and ApplyTableColours and FormResize read colour and depth
// back by the same index. Inserting a row would shift every later index that other windows draw
// into.
const ChartSeriesEntry kSeriesTable[kChartSeriesCount] = {
    {"SeriesUndefined", "SeriesMGF", SeriesKind::Bar, true, 200, 0x0000FF},
    {"SeriesIsotopes", nullptr, SeriesKind::Bar, true, 100, 0xC080FF},
    {"SeriesABC", nullptr, SeriesKind::Bar, true, 10, 0x008000},
    {"SeriesAYZ", nullptr, SeriesKind::Bar, true, 10, 0xFF0000},
    {"SeriesLoss", nullptr, SeriesKind::Bar, true, 50, 0xFF0080},
    {"Seriescomparative", "HDXID", SeriesKind::Bar, false, 10, 0xFF0080},
    {"SeriesComparativeIsotopes", "HDXIso", SeriesKind::Bar, false, 100, 0x0000FF},
    {"SeriesTheoreticalBC", nullptr, SeriesKind::Bar, false, 10, 0xFF80FF},
    {"SeriesTheoreticalYZ", nullptr, SeriesKind::Bar, false, 10, 0x00FF00},
    {"Series1", "HDXPrec", SeriesKind::Bar, false, 0, 0xFF0000},
    {"SeriesPeptideAnchors", nullptr, SeriesKind::Bar, true, 50, 0xC08000},
    {"SeriesOxonium", nullptr, SeriesKind::Bar, true, 50, 0xC08000},
    {"SeriesGlycanFragments", nullptr, SeriesKind::Bar, true, 50, 0x408000},
    {"SeriesSingletons", nullptr, SeriesKind::Bar, true, 200, 0x0000FF},
    {"SeriesBBC", nullptr, SeriesKind::Bar, true, 10, 0x008000},
    {"SeriesBYZ", nullptr, SeriesKind::Bar, true, 10, 0xFF0000},
    {"SeriesDoubleFragmentation", nullptr, SeriesKind::Bar, true, 50, 0xFFFF80},
    {"Series2", "HDXNoID", SeriesKind::Bar, false, 200, kNotSet},
    {"Series3", "invis_HDX_clusterPointer", SeriesKind::Point, false, 0, kNotSet},
    {"Series4", "invis_charge_BC", SeriesKind::Point, false, 0, kNotSet},
    {"Series5", "invis_charge_YZ", SeriesKind::Point, false, 0, kNotSet},
    {"Series6", "invis_charge_mono", SeriesKind::Point, false, 0, kNotSet},
    {"SeriesOverlay", nullptr, SeriesKind::Bar, true, 10, 0x00FF00},
    {"SeriesBYZ1", "BYZ1", SeriesKind::Bar, false, 100, 0xFF0000},
    {"SeriesBYZ2", "BYZ2", SeriesKind::Bar, false, 200, 0x00FF00},
    {"SeriesBYZ3", "BYZ3", SeriesKind::Bar, false, 300, 0x0080FF},
    {"SeriesBYZ4", "BYZ4", SeriesKind::Bar, false, 400, 0xFF00FF},
    {"SeriesBYZ5", "BYZ5", SeriesKind::Bar, false, 500, 0xFF0000},
    {"SeriesBYZ6", "BYZ6", SeriesKind::Bar, false, 600, 0x00FF00},
    {"SeriesBYZ7", "BYZ7", SeriesKind::Bar, false, 700, 0x4080FF},
    {"SeriesBYZHigher", "BYZHigher", SeriesKind::Bar, false, 800, 0x8000FF},
    {"SeriesOther", nullptr, SeriesKind::Bar, false, 50, kNotSet},
};

// Series with a hairline bar from creation; the others are one pixel wide.
constexpr int kHairlineSeries[] = {9, 0, 1, 2, 3, 14, 15, 4, 31, 5, 6, 7, 8};

// Today's date in the %x format of the current C locale, written into the header line of a new
// annotation file.
std::string TodayShortDate() {
  std::time_t now = std::time(nullptr);
  char text[64] = {};
  std::strftime(text, sizeof text, "%x", std::localtime(&now));
  return text;
}

// Index 0 is rejected as well as out-of-range ones. For example, ValidIndex(0, 5) and
// ValidIndex(5, 5) are false, while ValidIndex(4, 5) is true.
bool ValidIndex(int i, size_t size) { return i > 0 && static_cast<size_t>(i) < size; }

}  // namespace

// Returns a reference to the whole array, so kChartSeriesCount is part of the returned type and
// callers cannot read past the table.
const ChartSeriesEntry (&ChartSeriesTable())[kChartSeriesCount] { return kSeriesTable; }

std::string ScanTitleLine(const TScan& scan) {
  return scan.title + " (" + scan.charge + "+) ; Parent: " + ui::FormatFloat("#.###", scan.precursor) +
         " ; Parentmass: " + ui::FormatFloat("#.###", scan.precursormass);
}

// Order matters: the series must exist before WireViewOptions, WireMenus and FormResize index them
// through Series(i). The table loop sets defaults that the hairline and marks loops then override.
TFormChart::TFormChart() : ui::Form("FormChart", "Currently selected scan", 1280, 720) {
  CenterOnShow = true;
  Chart1.Alignment = ui::Align::Client;
  PageControl1.Width = 380;  // the annotation list and its buttons side by side
  SetColor(0xC8E7F0);
  PanelTitle.SetColor(0xC7E8F1);
  BarIntensity.SetMax(100);
  Chart1.SetLegendVisible(false);
  Chart1.LeftAxis().SetTitle("Intensity");
  Chart1.LeftAxis().SetTitleVisible(false);
  Chart1.BottomAxis().SetTitle("m/z");
  Chart1.BottomAxis().SetTitleVisible(false);
  // Row i becomes series i. A null title falls back to the name, so row 1 is titled
  // "SeriesIsotopes" while row 0 is titled "SeriesMGF".
  for (const ChartSeriesEntry& entry : kSeriesTable) {
    ui::ChartSeries& s = Chart1.AddSeries(entry.kind, entry.name, entry.title ? entry.title : entry.name);
    s.SetActive(entry.active);
    s.SetDepth(entry.depth);
    s.SetColor(entry.color);
    if (entry.kind == SeriesKind::Bar) s.SetBarWidth(1);
    if (entry.kind == SeriesKind::Point) s.SetPointer(ui::PointStyle::Rectangle);
  }
  // Overrides the width of 1 set in the loop above for the listed series; the order of the list
  // does not matter.
  for (int i : kHairlineSeries) Series(i).SetBarWidth(0);
  // Series 0 and 1 keep their default marks. From 2 on, marks are transparent and shown, except
  // the singleton series, whose marks stay hidden.
  for (int i = 2; i < kChartSeriesCount; ++i) {
    Series(i).SetMarksVisible(i != kSeriesSingletons);
    Series(i).SetMarksTransparent(true);
  }
  // Marks on series 0 show each peak's x value, which is the m/z of the bottom axis.
  SeriesUndefined().SetMarksStyle(ui::MarksStyle::XValue);
  ButtonSave.SetHint("Save annotations to a text file");
  ButtonFile.SetHint("Select a save file for annotations");
  ButtonCopy.SetHint("Copy to clipboard");
  Chart1.SetRotateToolActive(false);

  // Handlers are attached only after all 32 series exist, because each of them indexes Series
  // directly.
  WireViewOptions();
  WireMenus();
  TbTolerance.OnChange = [this] { TbToleranceChange(); };
  OnShow = [this] { FormShow(); };
  Chart1.OnMouseMove = [this](const ui::ChartMouse& m) { Chart1MouseMove(m); };
  Chart1.OnClickSeries = [this](int series, int point) { Chart1ClickSeries(series, point); };
  // Runs after the chart paints, so the title lies on top of the bars. The height is not needed
  // because the title starts at a fixed top offset.
  Chart1.OnAfterDraw = [this](ui::Canvas& canvas, int width, int) { DrawResultTitle(canvas, width); };
  BitBtn1.OnClick = [this] {
    // The image size is fixed, independent of the window's current size.
    ui::host().SetClipboardImage(Chart1.ToSvg(kCopyWidth, kCopyHeight), "image/svg+xml");
    ui::host().ShowMessage("Scan copied to clipboard.");
  };
  ButtonCopy.OnClick = [this] {
    Mpeaks.SelectAll();
    ui::host().SetClipboardText(Mpeaks.Lines.Text());
  };
  ButtonClipboard.OnClick = [this] {
    MtoClipboard.SelectAll();
    ui::host().SetClipboardText(MtoClipboard.Lines.Text());
    ui::host().ShowMessage("Peak data from result copied to clipboard");
  };
  ButtonFile.OnClick = [this] { ButtonFileClick(); };
  ButtonSave.OnClick = [this] { ButtonSaveClick(); };
  // Runs once here so the series start with the table colours and the by-charge depths.
  FormResize();
}

TFormChart::~TFormChart() = default;

// These helpers apply one setting to a list of series indices. Callers must pass indices from 0 to
// 31, because nothing here checks them.
void TFormChart::SetActive(std::initializer_list<int> series, bool active) {
  for (int i : series) Series(i).SetActive(active);
}

void TFormChart::SetMarksVisible(std::initializer_list<int> series, bool visible) {
  for (int i : series) Series(i).SetMarksVisible(visible);
}

void TFormChart::ApplyTableColours(std::initializer_list<int> series) {
  for (int i : series) Series(i).SetColor(kSeriesTable[i].color);
}

// Turning 3D on only brings the window to the front. Turning it off also resets the left axis to
// start at 0 with an automatic maximum.
void TFormChart::Set3DView(bool on) {
  Chart1.SetRotateToolActive(on);
  Chart1.SetView3D(on);
  if (on) {
    BringToFront();
    return;
  }
  Chart1.LeftAxis().SetAutomaticMaximum(true);
  Chart1.LeftAxis().SetMinimum(0);
}

void TFormChart::WireViewOptions() {
  // Each check box copies its state into the matching menu item, and the menu handlers do the
  // reverse, so both controls show the same state. The numbers in the lists are series indices as
  // in kSeriesTable.
  CbIsotopes.OnClick = [this] {
    SetActive({1, 7}, CbIsotopes.Checked());
    // Isotope marks are hidden on every click, on or off; only the bars follow the check state.
    SetMarksVisible({1, 7}, false);
    MenuIsotopes.SetChecked(CbIsotopes.Checked());
  };
  CbFragmentIons.OnClick = [this] {
    SetActive({2, 3, 14, 15}, CbFragmentIons.Checked());
    MenuFragmentIons.SetChecked(CbFragmentIons.Checked());
  };
  CbLosses.OnClick = [this] {
    SetActive({4}, CbLosses.Checked());
    MenuLosses.SetChecked(CbLosses.Checked());
  };
  CbUnidentified.OnClick = [this] {
    // Series 18, the HDX cluster pointer, is shown and hidden together with the unidentified
    // peaks, and the marks of both are turned off.
    SetActive({0, 18}, CbUnidentified.Checked());
    SetMarksVisible({0, 18}, false);
    MenuUnannotated.SetChecked(CbUnidentified.Checked());
  };
  CbGlycanFragments.OnClick = [this] { SetActive({10, 11, 12}, CbGlycanFragments.Checked()); };
  CbSingletons.OnClick = [this] {
    SetActive({13}, CbSingletons.Checked());
    SetMarksVisible({13}, false);
  };
  CbDoubleFragmentation.OnClick = [this] { SetActive({16}, CbDoubleFragmentation.Checked()); };
  CbHideLabels.OnClick = [this] {
    // Series 0 is left out, so the x-value marks of undefined peaks keep their state. The marks of
    // isotopes (1) and singletons (13) stay hidden even when labels are shown again.
    for (int i = 1; i < kChartSeriesCount; ++i) Series(i).SetMarksVisible(!CbHideLabels.Checked());
    SetMarksVisible({1, 13}, false);
    MenuShow.SetChecked(!CbHideLabels.Checked());
    MenuHide.SetChecked(CbHideLabels.Checked());
  };
  CbTransparents.OnClick = [this] {
    // Shows the marks of series 1 to 31 whatever the check state, so toggling transparency also
    // reveals labels hidden earlier, those of series 1 and 13 included.
    for (int i = 1; i < kChartSeriesCount; ++i) {
      Series(i).SetMarksTransparent(CbTransparents.Checked());
      Series(i).SetMarksVisible(true);
    }
    MenuTransparent.SetChecked(CbTransparents.Checked());
  };
  CbFatPeaks.OnClick = [this] {
    // Series 0 to 15 and kSeriesOther switch between width 1 and hairline width 0. Unchecking
    // therefore also makes series 10 to 13 hairlines, though they start at width 1.
    for (int i = 0; i <= 15; ++i) Series(i).SetBarWidth(CbFatPeaks.Checked() ? 1 : 0);
    Series(kSeriesOther).SetBarWidth(CbFatPeaks.Checked() ? 1 : 0);
  };
  // Also ticks the matching radio item; Menu2D and Menu3D in turn set this check box.
  Cb3DView.OnClick = [this] {
    Set3DView(Cb3DView.Checked());
    (Cb3DView.Checked() ? Menu3D : Menu2D).SetChecked(true);
  };
  // Shares Set3DView with Cb3DView and also toggles the per-charge series 23 to 30. Their table
  // depths of 100 to 800 place them one behind another in 3D.
  Cb3DByCharge.OnClick = [this] {
    Set3DView(Cb3DByCharge.Checked());
    for (int i = kSeriesBYZ1; i <= kSeriesBYZHigher; ++i) Series(i).SetActive(Cb3DByCharge.Checked());
  };
  CbSubscans.OnClick = [this] { CbSubscansClick(); };
  CbFormstyle.OnClick = [this] { StayOnTop = CbFormstyle.Checked(); };
  CbLog.OnClick = [this] { Chart1.LeftAxis().SetLogarithmic(CbLog.Checked()); };
  // Series 7 also belongs to the isotope options and series 18 to the unidentified ones, so these
  // check boxes and those can override each other.
  CbHDXFragIons.OnClick = [this] { SetActive({6, 7, 10, 18}, CbHDXFragIons.Checked()); };
  // Affects only the marks of the loss series, not whether its bars are shown.
  CbHDXNeutLosses.OnClick = [this] { SetMarksVisible({4}, CbHDXNeutLosses.Checked()); };
}

void TFormChart::WireMenus() {
  // These items start checked, matching the check boxes whose defaults are also checked.
  for (ui::MenuItem* item : {&MenuIsotopes, &MenuFragmentIons, &MenuBC, &MenuYZ, &MenuLosses, &MenuUnannotated,
                             &MenuTransparent}) {
    item->AutoCheck = true;
    item->SetChecked(true);
  }
  MenuTheoretical.AutoCheck = true;
  // The bottom axis always labels its values; the item keeps only its check mark.
  MenuShowMZ.AutoCheck = true;
  for (ui::MenuItem* item : {&Menu2D, &Menu3D, &MenuColour, &MenuBW, &Angle0, &Angle45, &Angle90}) {
    item->AutoCheck = true;
    item->RadioItem = true;
  }
  Menu2D.SetChecked(true);
  MenuColour.SetChecked(true);
  Angle0.SetChecked(true);
  // MenuShow starts checked even though it is not AutoCheck. Apart from this line, only the
  // CbHideLabels handler sets its check mark.
  MenuShow.SetChecked(true);

  MenuIsotopes.OnClick = [this] {
    SetActive({1}, MenuIsotopes.Checked());
    CbIsotopes.SetChecked(MenuIsotopes.Checked());
  };
  MenuFragmentIons.OnClick = [this] {
    SetActive({2, 3, 14, 15}, MenuFragmentIons.Checked());
    CbFragmentIons.SetChecked(MenuFragmentIons.Checked());
  };
  MenuBC.OnClick = [this] { SetActive({2, 14}, MenuBC.Checked()); };
  MenuYZ.OnClick = [this] { SetActive({3, 15}, MenuYZ.Checked()); };
  MenuLosses.OnClick = [this] {
    SetActive({4}, MenuLosses.Checked());
    CbLosses.SetChecked(MenuLosses.Checked());
  };
  MenuUnannotated.OnClick = [this] {
    SetActive({0}, MenuUnannotated.Checked());
    CbUnidentified.SetChecked(MenuUnannotated.Checked());
  };
  // Theoretical fragments are series 9. Checking the item also calls FormMain->Showtheoretical for
  // CurrentScan, while unchecking only hides the series and the colour line.
  MenuTheoretical.OnClick = [this] {
    Series(kSeriesTheoretical).SetActive(MenuTheoretical.Checked());
    Chart1.SetColorLineActive(MenuTheoretical.Checked());
    if (MenuTheoretical.Checked()) FormMain->Showtheoretical(CurrentScan);
  };
  // Shows the marks of series 2 and up, not transparent, and leaves series 0 and 1 as they are.
  MenuShow.OnClick = [this] {
    for (int i = 2; i < kChartSeriesCount; ++i) {
      Series(i).SetMarksTransparent(false);
      Series(i).SetMarksVisible(true);
    }
    CbHideLabels.SetChecked(false);
  };
  MenuHide.OnClick = [this] {
    // Hides marks from series 1 up, so series 0 keeps its x-value marks.
    for (int i = 1; i < kChartSeriesCount; ++i) Series(i).SetMarksVisible(false);
    CbHideLabels.SetChecked(true);
  };
  MenuTransparent.OnClick = [this] {
    for (int i = 1; i < kChartSeriesCount; ++i) {
      Series(i).SetMarksTransparent(MenuTransparent.Checked());
      Series(i).SetMarksVisible(true);
    }
    CbTransparents.SetChecked(MenuTransparent.Checked());
  };
  GridShow.OnClick = [this] {
    Chart1.LeftAxis().SetGridVisible(true);
    Chart1.BottomAxis().SetGridVisible(true);
  };
  GridHide.OnClick = [this] {
    Chart1.LeftAxis().SetGridVisible(false);
    Chart1.BottomAxis().SetGridVisible(false);
  };
  Menu2D.OnClick = [this] { Cb3DView.SetChecked(false); };
  Menu3D.OnClick = [this] { Cb3DView.SetChecked(true); };
  MenuColour.OnClick = [this] { ColourMode(); };
  MenuBW.OnClick = [this] { BlackAndWhiteMode(); };
  Angle0.OnClick = [this] { SetMarksAngle(0); };
  Angle45.OnClick = [this] { SetMarksAngle(45); };
  Angle90.OnClick = [this] { SetMarksAngle(90); };
  CopyPeakvalues1.OnClick = [this] { CopyPeaksTOClipboard(); };
  Unassignscan1.OnClick = [this] { Unassignscan(); };
  Purgescan1.OnClick = [this] { PurgeScan(); };
}

void TFormChart::SetMarksAngle(int degrees) {
  for (int i = 0; i < kChartSeriesCount; ++i) Series(i).SetMarksAngle(degrees);
}

// Series 10 to 12 and 16 and up keep whatever colour they have; only the listed series get their
// table colour back.
void TFormChart::FormResize() {
  ApplyTableColours({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15});
  for (int i = kSeriesBYZ1; i <= kSeriesBYZHigher; ++i) Series(i).SetDepth(kSeriesTable[i].depth);
}

void TFormChart::ColourMode() {
  for (int i = 0; i < kChartSeriesCount; ++i) {
    Series(i).SetMarksTransparent(true);
    Series(i).SetMarksFrame(true);
    Series(i).SetMarksFontSize(10);
  }
  // Unlike FormResize, this list leaves out series 13, so the singleton series keeps its black
  // from B/W mode until FormResize runs.
  ApplyTableColours({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15});
}

void TFormChart::BlackAndWhiteMode() {
  for (int i = 0; i < kChartSeriesCount; ++i) {
    Series(i).SetColor(ui::clBlack);
    Series(i).SetMarksTransparent(true);
    Series(i).SetMarksFrame(false);
    Series(i).SetMarksFontSize(10);
  }
  // Undefined peaks, isotopes and theoretical b/c (series 0, 1, 7) get the grey instead of black.
  for (int i : {0, 1, 7}) Series(i).SetColor(kBlackAndWhiteGrey);
}

void TFormChart::ClearChart() {
  Mpeaks.Lines.Clear();
  Chart1.BeginUpdate();
  // Clears every series the chart holds, counted by SeriesCount, not only the 32 from the table.
  for (int i = 0; i < Chart1.SeriesCount(); ++i) Series(i).Clear();
  Chart1.EndUpdate();
}

void TFormChart::FormShow() {
  // The bar is placed from the main window's tolerance text each time the window is shown. For
  // example, "0.2" gives 0.2 * 20 = 4, and TbToleranceChange reads position 4 back as 4 * 0.05 =
  // 0.2.
  const std::string text = FormMain->MainEms2tolerance.Text();
  LTbTol.SetCaption(text);
  // Text that cannot be parsed yields the NaN default, while the label still shows the raw text.
  const double value = ui::StrToFloatDef(text, std::nan(""));
  if (std::isnan(value)) return;  // not a number: the bar keeps its place
  // Placing the bar is no new tolerance: the shown result stays as it is.
  const auto handler = std::move(TbTolerance.OnChange);
  TbTolerance.OnChange = nullptr;
  TbTolerance.SetPosition(static_cast<int>(ui::Round(value * 20)));
  TbTolerance.OnChange = handler;
}

void TFormChart::TbToleranceChange() {
  // With CurrentResult 0, moving the bar changes neither the label, nor ToleranceMS2, nor the main
  // window.
  if (CurrentResult == 0) return;
  // Returns without any change when RefusedWhileBusy reports true.
  if (ui::RefusedWhileBusy()) return;
  // The tolerance is the position times 0.05; for example, position 7 gives 0.35.
  const double t = TbTolerance.Position() * 0.05;
  const std::string text = ui::FormatFloat("0.##", t);
  LTbTol.SetCaption(text);
  // The same value goes to the global ToleranceMS2 and to the main window's text, so both windows
  // agree.
  ToleranceMS2 = static_cast<float>(t);
  FormMain->MainEms2tolerance.SetText(text);
  // The result is reselected through FormOverscan only when both the result and the scan index are
  // in range.
  if (ValidIndex(CurrentResult, ScanResults.size()) && ValidIndex(CurrentScan, Scans.size()))
    FormOverscan->SelectascanByID(CurrentResult, CurrentScan);
}

std::string TFormChart::ResultTitle() const {
  // Returns empty, so nothing is drawn, when the result or its first peptide cannot be found.
  if (!ValidIndex(CurrentResult, ScanResults.size())) return {};
  const TScanResult& r = ScanResults[static_cast<size_t>(CurrentResult)];
  // Looks up a peptide by protein and peptide index; returns null when either index is 0 or out of
  // range.
  auto peptide = [](int protein, int peptide) -> const TPeptide* {
    if (!ValidIndex(protein, Proteins.size())) return nullptr;
    const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
    return ValidIndex(peptide, peptides.size()) ? &peptides[static_cast<size_t>(peptide)] : nullptr;
  };
  const TPeptide* a = peptide(r.ProteinAID, r.PeptideAID);
  if (a == nullptr) return {};
  std::string text(a->sequence);
  if (!a->Mods.Get().Suffix.empty()) text += "(" + a->Mods.Get().Suffix + ")";
  // The second peptide is added only when both of its ids are positive and it is found. For
  // example, "PEPA(m) X PEPB" is the form a cross-link takes.
  if (r.ProteinBID > 0 && r.PeptideBID > 0) {
    if (const TPeptide* b = peptide(r.ProteinBID, r.PeptideBID)) {
      text += " X " + b->sequence;
      if (!b->Mods.Get().Suffix.empty()) text += "(" + b->Mods.Get().Suffix + ")";
    }
  }
  const TScan* scan = ValidIndex(r.ScanID, Scans.size()) ? &Scans[static_cast<size_t>(r.ScanID)] : nullptr;
  // When the scan is missing, a default-constructed TScan stands in, so the title still shows with
  // that scan's default mass and charge.
  const TScan blank;
  const TScan& s = scan ? *scan : blank;
  text += "; mass: " + ui::FormatFloat("#.####", s.precursormass);
  text += "; charge= " + std::to_string(s.numcharge) + "+";
  // The ppm error is rounded to a whole number; for example, 3.6 ppm shows as "4 ppm".
  text += "; mass err. " + std::to_string(ui::Round(r.error_ppm)) + " ppm";
  return text;
}

void TFormChart::DrawResultTitle(ui::Canvas& canvas, int width) {
  const std::string title = ResultTitle();
  if (title.empty()) return;
  // A cross-link's title is long: it wraps rather than run past the chart's right edge.
  constexpr double kLeft = 100, kTop = 50, kRightMargin = 10, kSizePt = 12;
  // Width left for text after the 100-pixel left offset and the 10-pixel margin, at least 1. For
  // example, a chart 1280 pixels wide leaves 1170.
  const double room = std::max(1.0, width - kLeft - kRightMargin);
  // The line step is 1.2 times the height of "Xg", a sample with both a capital letter and a
  // descender.
  const double lineHeight = canvas.MeasureText("Xg", kSizePt).height * 1.2;
  double y = kTop;
  for (const std::string& line : ui::WrapText(canvas, title, kSizePt, room)) {
    canvas.Text(kLeft, y, line, ui::TextStyle{.sizePt = kSizePt});
    y += lineHeight;
  }
}

void TFormChart::Chart1MouseMove(const ui::ChartMouse& m) {
  Chart1.SetTitle("");
  // A negative series or point means the mouse is over no point. The title becomes a single space
  // rather than empty.
  if (m.series < 0 || m.point < 0) {
    Chart1.SetTitle(" ");
    return;
  }
  const ui::ChartSeries& s = Series(m.series);
  // For example, hovering over point 12 of series 2 gives "SeriesABC ; point-index:12 ; series: 2;
  // " followed by the point's x value.
  Chart1.SetTitle(s.Name() + " ; point-index:" + std::to_string(m.point) + " ; series: " + std::to_string(m.series) +
                  "; " + ui::FormatFloat("#.###", s.X(m.point)));
}

void TFormChart::ButtonFileClick() {
  // A new annotation file begins with its header line, which replaces any existing file of that
  // name. Saving is enabled only if that write succeeds.
  if (!SaveDialog1.Execute()) return;
  FormFilename = SaveDialog1.FileName;
  // An empty name returns with FormFileActive left unchanged.
  if (FormFilename.empty()) return;
  std::string reason;
  if (!ui::WriteFileAtomic(FormFilename, "Voskel annotated scans, " + TodayShortDate() + "\r\n", reason)) {
    ui::host().ShowMessage("Could not write " + FormFilename + ": " + reason);
    return;
  }
  FormFileActive = true;
  ui::host().ShowMessage("OK! all annotations will be saved to " + FormFilename);
}

void TFormChart::ButtonSaveClick() {
  if (!FormFileActive) {
    ui::host().ShowMessage("Please select a file first");
    return;
  }
  // The file is rewritten whole with the new lines at its end, so a failed save leaves the
  // annotations saved before as they were. A file removed meanwhile starts anew.
  std::string text, reason;
  if (ui::FileExists(FormFilename) && !ui::ReadWholeFile(FormFilename, text, reason)) {
    ui::host().ShowMessage("Could not write " + FormFilename + ": " + reason);
    return;
  }
  // Empty memo lines are skipped and each saved line ends in CRLF. Each save closes with a line
  // holding a single space, so successive saves stand apart in the file.
  for (const std::string& line : Mpeaks.Lines.Items())
    if (!line.empty()) text += line + "\r\n";
  text += " \r\n";
  if (!ui::WriteFileAtomic(FormFilename, text, reason))
    ui::host().ShowMessage("Could not write " + FormFilename + ": " + reason);
}

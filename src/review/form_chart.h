// The window "Currently selected scan": one bar chart of the scan on display, its peaks
// split over 32 series by what they are. Other windows draw into the series by index
// (kSeries* below), so the order of the series is fixed. The annotation of a result's
// peaks is TFormMain::DrawCIDfragments; this window keeps the view options, the fragment
// tolerance track bar, the result title, the hover read-out and the annotation file.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/chart.h"
#include "ui/controls.h"

struct TScan;
class TFormSubScan;

// The title line of a shown scan: title, " (", charge, "+) ; Parent: ", precursor m/z,
// " ; Parentmass: ", precursor mass.
std::string ScanTitleLine(const TScan& scan);

// Series indices of Chart1.
enum ChartSeriesIndex {
  kSeriesUndefined = 0,
  kSeriesIsotopes = 1,
  kSeriesABC = 2,
  kSeriesAYZ = 3,
  kSeriesLoss = 4,
  kSeriescomparative = 5,
  kSeriesComparativeIsotopes = 6,
  kSeriesTheoreticalBC = 7,
  kSeriesTheoreticalYZ = 8,
  kSeriesTheoretical = 9,  // Series1: theoretical fragments, bars pointing down
  kSeriesPeptideAnchors = 10,
  kSeriesOxonium = 11,
  kSeriesGlycanFragments = 12,
  kSeriesSingletons = 13,
  kSeriesBBC = 14,
  kSeriesBYZ = 15,
  kSeriesDoubleFragmentation = 16,
  kSeriesHDXCluster = 18,  // Series3
  kSeriesOverlay = 22,
  kSeriesBYZ1 = 23,  // .. kSeriesBYZ1 + 6 for charges 1 .. 7
  kSeriesBYZHigher = 30,
  kSeriesOther = 31,
  kChartSeriesCount = 32
};

// One row of the series table: what each series is at creation.
struct ChartSeriesEntry {
  const char* name;
  const char* title;  // null: the name
  ui::SeriesKind kind;
  bool active;
  int depth;
  ui::Color color;  // ui::clDefault: not set
};
const ChartSeriesEntry (&ChartSeriesTable())[kChartSeriesCount];

class TFormChart : public ui::Form {
 public:
  TFormChart();
  ~TFormChart() override;

  bool FlagPeakPicked = false;
  float Peak1 = 0, peak2 = 0;
  std::string FormFilename;
  bool FormFileActive = false;
  bool StayOnTop = true;  // "This window is always on top"

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem VisiblePeaks1{&MainMenu1, "VisiblePeaks1", "Visible Peaks"};
  ui::MenuItem MenuIsotopes{&VisiblePeaks1, "MenuIsotopes", "Isotopes"};
  ui::MenuItem MenuFragmentIons{&VisiblePeaks1, "MenuFragmentIons", "Fragment ions"};
  ui::MenuItem MenuBC{&VisiblePeaks1, "MenuBC", "b/c"};
  ui::MenuItem MenuYZ{&VisiblePeaks1, "MenuYZ", "y/z"};
  ui::MenuItem MenuLosses{&VisiblePeaks1, "MenuLosses", "Losses"};
  ui::MenuItem MenuUnannotated{&VisiblePeaks1, "MenuUnannotated", "Unannotated peaks"};
  ui::MenuItem MenuTheoretical{&VisiblePeaks1, "MenuTheoretical", "Theoretical fragments"};
  ui::MenuItem Labels1{&MainMenu1, "Labels1", "Labels"};
  ui::MenuItem MenuShow{&Labels1, "MenuShow", "Show"};
  ui::MenuItem MenuHide{&Labels1, "MenuHide", "Hide"};
  ui::MenuItem MenuTransparent{&Labels1, "MenuTransparent", "Transparent"};
  ui::MenuItem MenuShowMZ{&Labels1, "MenuShowMZ", "Show m/z values"};
  ui::MenuItem Grid1{&MainMenu1, "Grid1", "Grid"};
  ui::MenuItem GridShow{&Grid1, "GridShow", "Show"};
  ui::MenuItem GridHide{&Grid1, "GridHide", "Hide"};
  ui::MenuItem Viewmode1{&MainMenu1, "Viewmode1", "View mode"};
  ui::MenuItem Menu2D{&Viewmode1, "Menu2D", "2D"};
  ui::MenuItem Menu3D{&Viewmode1, "Menu3D", "3D"};
  ui::MenuItem Scanoptions1{&MainMenu1, "Scanoptions1", "Scan options"};
  ui::MenuItem Unassignscan1{&Scanoptions1, "Unassignscan1", "Unassign scan"};
  ui::MenuItem Purgescan1{&Scanoptions1, "Purgescan1", "Purge scan"};
  ui::MenuItem CopyPeakvalues1{&Scanoptions1, "CopyPeakvalues1", "Copy Peak values to clipboard"};
  ui::MenuItem Colourmode1{&MainMenu1, "Colourmode1", "Colour mode"};
  ui::MenuItem MenuColour{&Colourmode1, "MenuColour", "Colour"};
  ui::MenuItem MenuBW{&Colourmode1, "MenuBW", "B/W"};
  ui::MenuItem Textangle1{&MainMenu1, "Textangle1", "Text angle"};
  ui::MenuItem Angle0{&Textangle1, "Angle0", "0"};
  ui::MenuItem Angle45{&Textangle1, "Angle45", "45"};
  ui::MenuItem Angle90{&Textangle1, "Angle90", "90"};

  ui::Panel PanelTitle{this, "PanelTitle", ui::Align::Top, 24};
  ui::Label Lscantitle{&PanelTitle, "Lscantitle", "Current scan"};

  ui::Panel PanelLeft{this, "PanelLeft", ui::Align::Left, 40};
  ui::ProgressBar BarIntensity{&PanelLeft, "BarIntensity", "P.Int"};

  ui::Panel PanelRight{this, "PanelRight", ui::Align::Right, 50};
  ui::TrackBar TbTolerance{&PanelRight, "TbTolerance", "MZ tol.", 0, 10, 4};
  ui::Label LTbTol{&PanelRight, "LTbTol", "0.2"};

  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 210};
  ui::Panel PanelSequence{this, "PanelSequence", ui::Align::Bottom, 30};
  ui::Label Lsequence{&PanelSequence, "Lsequence", "XXXXXXXXX"};
  ui::Button BitBtn1{&PanelSequence, "BitBtn1", "Copy chart"};
  ui::Chart Chart1{this, "Chart1", " "};

  ui::GroupBox GroupOptions{&PanelBottom, "GroupOptions", "Visible peaks"};
  ui::CheckBox CbIsotopes{&GroupOptions, "CbIsotopes", "Isotopes", true};
  ui::CheckBox CbFragmentIons{&GroupOptions, "CbFragmentIons", "Fragment ions", true};
  ui::CheckBox CbLosses{&GroupOptions, "CbLosses", "Losses", true};
  ui::CheckBox CbUnidentified{&GroupOptions, "CbUnidentified", "Unidentified", true};
  ui::CheckBox CbGlycanFragments{&GroupOptions, "CbGlycanFragments", "Glycan fragments", true};
  ui::CheckBox CbSingletons{&GroupOptions, "CbSingletons", "Singleton peaks", true};
  ui::CheckBox CbDoubleFragmentation{&GroupOptions, "CbDoubleFragmentation", "Double Fragmentation", true};
  ui::GroupBox GroupView{&PanelBottom, "GroupView", "View"};
  ui::CheckBox CbHideLabels{&GroupView, "CbHideLabels", "Hide labels", false};
  ui::CheckBox CbTransparents{&GroupView, "CbTransparents", "Transparent labels", true};
  ui::CheckBox CbFatPeaks{&GroupView, "CbFatPeaks", "Wide peaks", false};
  ui::CheckBox Cb3DView{&GroupView, "Cb3DView", "3D view", false};
  ui::CheckBox Cb3DByCharge{&GroupView, "Cb3DByCharge", "3D by charge", false};
  ui::CheckBox CbSubscans{&GroupView, "CbSubscans", "Split into Subscans", false};
  ui::CheckBox CbLog{&GroupView, "CbLog", "Logarithmic Intensity", false};
  ui::GroupBox GroupWindow{&PanelBottom, "GroupWindow", "Window"};
  ui::CheckBox CbFormstyle{&GroupWindow, "CbFormstyle", "This window is always on top", true};
  ui::CheckBox CbShowIonSequence{&GroupWindow, "CbShowIonSequence", "Show ion sequence", false};
  ui::GroupBox GroupHDX{&GroupWindow, "GroupHDX", "HDX related"};
  ui::CheckBox CbHDXFragIons{&GroupHDX, "CbHDXFragIons", "Frag. Ions", true};
  ui::CheckBox CbHDXNeutLosses{&GroupHDX, "CbHDXNeutLosses", "Neut. losses", true};

  ui::PageControl PageControl1{&PanelBottom, "PageControl1"};
  ui::TabSheet TabAnnotations{&PageControl1, "TabAnnotations", "Annotations"};
  ui::Memo Mpeaks{&TabAnnotations, "Mpeaks"};
  ui::Button ButtonSave{&TabAnnotations, "ButtonSave", "S"};
  ui::Button ButtonFile{&TabAnnotations, "ButtonFile", "F"};
  ui::Button ButtonCopy{&TabAnnotations, "ButtonCopy", "C"};
  ui::SaveDialog SaveDialog1{&TabAnnotations, "SaveDialog1", "Text files (*.txt)|*.txt"};
  ui::TabSheet TabScanData{&PageControl1, "TabScanData", "Scan data"};
  ui::Memo MtoClipboard{&TabScanData, "MtoClipboard"};
  ui::Button ButtonClipboard{&TabScanData, "ButtonClipboard", "Clipboard"};

  ui::GroupBox GroupClicks{&PanelBottom, "GroupClicks", "When peaks are clicked:"};
  ui::RadioButton RbAnnotate{&GroupClicks, "RbAnnotate", "annotate", true};
  ui::RadioButton RbCalcMassDiff{&GroupClicks, "RbCalcMassDiff", "calc mass diff."};
  ui::CheckBox CbListScanDetails{&GroupClicks, "CbListScanDetails", "Verbose output", false};
  ui::CheckBox CbDetails{&GroupClicks, "CbDetails", "isotopes", false};

  ui::GroupBox GroupLegend{&PanelBottom, "GroupLegend", "Colour codes:"};
  ui::Label LLegendYZ{&GroupLegend, "LLegendYZ", "Y/Z ions"};
  ui::Label LLegendBC{&GroupLegend, "LLegendBC", "B/C ions"};
  ui::Label LLegendIsotopes{&GroupLegend, "LLegendIsotopes", "Isotopes"};
  ui::Label LLegendLosses{&GroupLegend, "LLegendLosses", "Losses"};
  ui::Label LLegendUnidentified{&GroupLegend, "LLegendUnidentified", "Unidentified"};

  ui::ChartSeries& Series(int index) { return Chart1.Series(index); }
  ui::ChartSeries& SeriesUndefined() { return Series(kSeriesUndefined); }
  ui::ChartSeries& SeriesIsotopes() { return Series(kSeriesIsotopes); }
  ui::ChartSeries& SeriesOverlay() { return Series(kSeriesOverlay); }

  // Empties Mpeaks and the points of all 32 series.
  void ClearChart();
  // Colours of the series table back on series 0 .. 9, 13 .. 15 and the by-charge depths;
  // what every sizing of the window does.
  void FormResize();
  void FormShow();
  void TbToleranceChange();
  // The result line drawn on the chart after each repaint; empty when none is drawn.
  std::string ResultTitle() const;
  // Writes ResultTitle over the chart, wrapped to the chart's width.
  void DrawResultTitle(ui::Canvas& canvas, int width);
  void Chart1MouseMove(const ui::ChartMouse& m);
  void ButtonFileClick();
  void ButtonSaveClick();

  // The sub-scan windows: slots 1 .. 4 (element 0 empty), made at the first switch-on and
  // reused at every later one.
  std::vector<std::unique_ptr<TFormSubScan>> subscan;
  int SubscanCounter = 0;  // windows placed since the last switch-on
  void CbSubscansClick();
  void CreateSubscans();
  void DestroySubscans();
  void FormClone(const TFormSubScan& templ);
  // Refills each slot whose view option is on from the spectrum series; empties the others.
  void PopulateSubscans();

  // The spectrum tools.
  void Chart1ClickSeries(int series, int point);
  void GpScan();
  // The same golden pairs by comparing every peak with every later one: the oracle.
  void GpScanPlain();
  void CopyPeaksTOClipboard();
  void Unassignscan();
  void PurgeScan();

 private:
  void WireViewOptions();
  void WireMenus();
  void SetActive(std::initializer_list<int> series, bool active);
  void SetMarksVisible(std::initializer_list<int> series, bool visible);
  void ApplyTableColours(std::initializer_list<int> series);
  void Set3DView(bool on);
  void ColourMode();
  void BlackAndWhiteMode();
  void SetMarksAngle(int degrees);
};

extern TFormChart* FormChart;

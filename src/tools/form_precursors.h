// The window "Precursor Overview". Its "MS/MS" page maps every unique precursor by
// retention, mass and mean precursor intensity in a 2-D or a 3-D chart, coloured by the
// result group its results give it, and lists the unique precursors in a table; its "MS"
// page lists the MS1 features with their MS1 scans, MS/MS scans and MS-level matches.
//
// Reads UniquePrecursors (1-based), MSPrecursors (element 0 is never a feature),
// ScanResults, GlycoResults, Scans, Proteins and MGFFiles (Scans, Proteins and results
// 1-based, MGFFiles 0-based); tolerances ToleranceDa (Da) and ToleranceMS1 (m/z). Writes
// the precursors' ResultGroup, result links, Bestscore, Layer, AverageIntensity and mean
// AvgPeakCount. Grid rows whose key cell no longer names an entry are ignored.
#pragma once
#include <cstdint>

#include "tools/precursor_map.h"
#include "tools/results_by_scan.h"
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

// Series indices of both maps, in their fixed order.
enum PrecursorMapSeries {
  kMapNoID = 0,  // groups 0 to 7 take the indices of their codes
  kMapCurrent = 8,
  kMapPrecursorIon = 9,
  kMapGoldenPair = 10,
  kMapSeriesCount = 11
};

class TFormPrecursors : public ui::Form {
 public:
  TFormPrecursors();

  int32_t VisibleLayer = 0;
  bool Flag3DView = false;
  bool FlagShowIdentifiedOnly = false;

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem Files1{&MainMenu1, "Files1", "Files"};
  ui::MenuItem Ex1{&Files1, "Ex1", "Export visible scans to new MGF"};
  ui::MenuItem SaveGraphics1{&Files1, "SaveGraphics1", "Save Graphics"};
  ui::MenuItem Viewmode1{&MainMenu1, "Viewmode1", "View mode"};
  ui::MenuItem N2D1{&Viewmode1, "N2D1", "2D"};
  ui::MenuItem N3D1{&Viewmode1, "N3D1", "3D"};
  ui::MenuItem Yaxis1{&MainMenu1, "Yaxis1", "Y-axis"};
  ui::MenuItem Linear1{&Yaxis1, "Linear1", "Linear"};
  ui::MenuItem Logarithmic1{&Yaxis1, "Logarithmic1", "Logarithmic"};
  ui::MenuItem Zaxis1{&MainMenu1, "Zaxis1", "Z-axis"};
  ui::MenuItem linear2{&Zaxis1, "linear2", "Linear"};
  ui::MenuItem Logarithmic2{&Zaxis1, "Logarithmic2", "Logarithmic"};
  ui::MenuItem Xaxis1{&MainMenu1, "Xaxis1", "X-axis"};
  ui::MenuItem Linea1{&Xaxis1, "Linea1", "Linear"};
  ui::MenuItem Logaritmic1{&Xaxis1, "Logaritmic1", "Logaritmic"};

  ui::PageControl PageControlMSP{this, "PageControlMSP"};
  ui::TabSheet TabSheetMS{&PageControlMSP, "TabSheetMS", "MS"};
  ui::TabSheet TabSheetMSMS{&PageControlMSP, "TabSheetMSMS", "MS/MS"};

  // ---- "MS/MS": the unique-precursor table at the bottom ----
  ui::Panel PanelTable{&TabSheetMSMS, "PanelTable", ui::Align::Bottom, 250};
  ui::Panel Panel3{&PanelTable, "Panel3", ui::Align::Right, 560};
  ui::Label LZcount{&Panel3, "LZcount", "Scan charge distribution"};
  ui::StringGrid SgPrecMM{&Panel3, "SgPrecMM", 4, 2};
  // Scans per precursor charge 1 to 10: series 0 "zcount".
  ui::Chart ChartZcount{&Panel3, "ChartZcount"};
  ui::StringGrid StringgridPrecursors{&PanelTable, "StringgridPrecursors", 15, 2};
  ui::PopupMenu PopupMenuPrecursors{&PanelTable, "PopupMenuPrecursors"};
  ui::MenuItem CopytoExcel1{&PopupMenuPrecursors, "CopytoExcel1", "Copy to Clipboard"};

  // ---- "MS/MS": the map's controls right of it ----
  ui::Panel PanelMapControls{&TabSheetMSMS, "PanelMapControls", ui::Align::Right, 720};
  ui::GroupBox GroupBoxVisible{&PanelMapControls, "GroupBoxVisible", "Visible results"};
  ui::CheckBox CbPNoID{&GroupBoxVisible, "CbPNoID", "No ID", true};
  ui::CheckBox CbPLowScoring{&GroupBoxVisible, "CbPLowScoring", "Low Score", true};
  ui::CheckBox CbPHiScoring{&GroupBoxVisible, "CbPHiScoring", "Peptide", true};
  ui::CheckBox CbPModifications{&GroupBoxVisible, "CbPModifications", "Modified peptide", true};
  ui::CheckBox CbPGlyco{&GroupBoxVisible, "CbPGlyco", "Glyco-peptide", true};
  ui::CheckBox CbPXlink{&GroupBoxVisible, "CbPXlink", "Cross-link", true};
  ui::CheckBox CbPFragmentAnnotation{&GroupBoxVisible, "CbPFragmentAnnotation", "Fragment annotation", true};
  ui::CheckBox CbPDataMining{&GroupBoxVisible, "CbPDataMining", "Datamining", true};
  ui::CheckBox CbCurrent{&GroupBoxVisible, "CbCurrent", "Current result", true};

  ui::GroupBox GroupBoxHighlight{&PanelMapControls, "GroupBoxHighlight", "Highlight unidentified"};
  ui::CheckBox CbShowcharge{&GroupBoxHighlight, "CbShowcharge", "Highlght precursor charge"};
  ui::CheckBox CbShowPeakcount{&GroupBoxHighlight, "CbShowPeakcount", "Highlight peak count"};
  // The legend of both highlight modes, low to high.
  ui::Panel PanelLegend{&GroupBoxHighlight, "PanelLegend", ui::Align::None};
  ui::Label LLegendRed{&PanelLegend, "LLegendRed", "\u25A0"};
  ui::Label LLegendYellow{&PanelLegend, "LLegendYellow", "\u25A0"};
  ui::Label LLegendLime{&PanelLegend, "LLegendLime", "\u25A0"};
  ui::Label LLegendGreen{&PanelLegend, "LLegendGreen", "\u25A0"};

  // The scan filters: charge classes and peak-count classes.
  ui::GroupBox GroupBoxCharge{&PanelMapControls, "GroupBoxCharge", "Charge operations"};
  ui::CheckBox CbZ1{&GroupBoxCharge, "CbZ1", " 1+ (on/off)", true};
  ui::CheckBox CbZ2{&GroupBoxCharge, "CbZ2", " 2+ (on/off)", true};
  ui::CheckBox Cbz3{&GroupBoxCharge, "Cbz3", " 3+ (on/off)", true};
  ui::CheckBox CbZ4{&GroupBoxCharge, "CbZ4", " >3+ (on/off)", true};
  ui::GroupBox GroupBoxPeaks{&PanelMapControls, "GroupBoxPeaks", "Peak operations"};
  ui::CheckBox CbPeak1{&GroupBoxPeaks, "CbPeak1", "<10 peaks", true};
  ui::CheckBox CbPeak2{&GroupBoxPeaks, "CbPeak2", "11-50 peaks", true};
  ui::CheckBox CbPeak3{&GroupBoxPeaks, "CbPeak3", "50-100 peaks", true};
  ui::CheckBox CbPeak4{&GroupBoxPeaks, "CbPeak4", ">100 peaks", true};

  ui::GroupBox GroupBoxOther{&PanelMapControls, "GroupBoxOther", "show other:"};
  ui::CheckBox CbShowPZ{&GroupBoxOther, "CbShowPZ", "Peaks to charge ratio"};
  ui::CheckBox CbShowPrecIon{&GroupBoxOther, "CbShowPrecIon", "Strong precursor ion"};
  ui::CheckBox CbGoldenPair{&GroupBoxOther, "CbGoldenPair", "Has golden Pairs"};

  // The layer model; the group is hidden and nothing shows it.
  ui::GroupBox GroupBoxLayers{&PanelMapControls, "GroupBoxLayers", "Layers"};
  ui::Label LLayer{&GroupBoxLayers, "LLayer", "0"};
  ui::Button SpinButton1Up{&GroupBoxLayers, "SpinButton1Up", "\u25B2"};
  ui::Button SpinButton1Down{&GroupBoxLayers, "SpinButton1Down", "\u25BC"};
  ui::Label LvisibleLayer{&GroupBoxLayers, "LvisibleLayer", ""};
  ui::Button Button5{&GroupBoxLayers, "Button5", "View layer"};
  ui::Button Button4{&GroupBoxLayers, "Button4", "Move visible to layer"};

  // The tools on the precursors under the visible part of the 2-D map.
  ui::GroupBox GroupBoxCutoff{&PanelMapControls, "GroupBoxCutoff", "Delete low-intense precursors"};
  ui::Edit EintensityCutoff{&GroupBoxCutoff, "EintensityCutoff", "Cutoff:", "10"};
  ui::Button Button1{&GroupBoxCutoff, "Button1", "Go !"};
  ui::GroupBox GroupBoxTools{&PanelMapControls, "GroupBoxTools", ""};
  ui::Button Button3{&GroupBoxTools, "Button3", "Delete all visible precursors"};
  ui::Button Button2{&GroupBoxTools, "Button2", "Show Selected group"};
  ui::Label LPrecursorsToMGF{&GroupBoxTools, "LPrecursorsToMGF", "Precursors to MGF"};
  ui::Button BsaveVisible{&GroupBoxTools, "BsaveVisible", "Save visible to MGF"};
  ui::Button Button6{&GroupBoxTools, "Button6", "Save top "};
  ui::Edit ETopCutoff{&GroupBoxTools, "ETopCutoff", "", "100"};
  ui::Label LGoldenPairs{&GroupBoxTools, "LGoldenPairs", "Golden pairs"};
  ui::Button Button7{&GroupBoxTools, "Button7", "Save scans with min "};
  ui::Edit EGPcutoff{&GroupBoxTools, "EGPcutoff", "", "3"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  // ---- "MS/MS": the maps and the orientation under them ----
  ui::Panel PanelMap{&TabSheetMSMS, "PanelMap", ui::Align::Client};
  ui::Panel PanelOrientation{&PanelMap, "PanelOrientation", ui::Align::Bottom, 34};
  ui::Label LAxisOptions{&PanelOrientation, "LAxisOptions", "XYZ axis options:"};
  ui::RadioButton RbRMI{&PanelOrientation, "RbRMI", "X: Retention, Y: Mass, Z: Intensity", true};
  ui::RadioButton RbRIM{&PanelOrientation, "RbRIM", "X: Retention, Y: Intensity, Z: Mass"};
  ui::RadioButton RbMIR{&PanelOrientation, "RbMIR", "X: Mass,  Y: Intensity,  Z: Retention"};
  ui::Button BitBtnPrec{&PanelOrientation, "BitBtnPrec", "Copy"};  // a picture button: copies the visible map
  ui::Chart Chart2Dprecursors{&PanelMap, "Chart2Dprecursors"};
  ui::Chart Chart3DPrecursors{&PanelMap, "Chart3DPrecursors"};

  // ---- "MS": the MS1 features ----
  ui::Panel PanelMSBottom{&TabSheetMS, "PanelMSBottom", ui::Align::Bottom, 220};
  ui::Panel PanelMsScans{&PanelMSBottom, "PanelMsScans", ui::Align::Left, 260};
  ui::Label LMsScans{&PanelMsScans, "LMsScans", "MS scans containing the precursor"};
  ui::StringGrid SgMsScans{&PanelMsScans, "SgMsScans", 3, 2};
  ui::PopupMenu PopupMenuMsScans{&PanelMsScans, "PopupMenuMsScans"};
  ui::MenuItem CopytoClipboard3{&PopupMenuMsScans, "CopytoClipboard3", "Copy to Clipboard"};
  ui::Panel PanelMSMSscans{&PanelMSBottom, "PanelMSMSscans", ui::Align::Left, 340};
  ui::Label LMSMSscans{&PanelMSMSscans, "LMSMSscans", "MS/MS fragment scans of precursor"};
  ui::StringGrid SgMSMSscans{&PanelMSMSscans, "SgMSMSscans", 5, 2};
  ui::PopupMenu PopupMenuMSMSscans{&PanelMSMSscans, "PopupMenuMSMSscans"};
  ui::MenuItem Copytoclipboard4{&PopupMenuMSMSscans, "Copytoclipboard4", "Copy to clipboard"};
  ui::Panel PanelPmatches{&PanelMSBottom, "PanelPmatches", ui::Align::Client};
  ui::Label LPmatches{&PanelPmatches, "LPmatches", "MS level matches"};
  ui::StringGrid SGPmatches{&PanelPmatches, "SGPmatches", 7, 2};
  ui::Button Button8{&PanelPmatches, "Button8", "C"};

  ui::Panel PanelMSFeatures{&TabSheetMS, "PanelMSFeatures", ui::Align::Left, 620};
  ui::Label LMSPrecursors{&PanelMSFeatures, "LMSPrecursors", "MS Precursors"};
  ui::StringGrid SgMSPrecursors{&PanelMSFeatures, "SgMSPrecursors", 15, 2};
  ui::Panel PanelMSFeatureButtons{&PanelMSFeatures, "PanelMSFeatureButtons", ui::Align::Bottom, 34};
  ui::CheckBox CbMSPmatched{&PanelMSFeatureButtons, "CbMSPmatched", "Only show identified precursors"};
  ui::Button Button11{&PanelMSFeatureButtons, "Button11", "Recalc"};
  ui::PopupMenu PopupMenuMSPrecursors{&PanelMSFeatures, "PopupMenuMSPrecursors"};
  ui::MenuItem CopytoClipboard2{&PopupMenuMSPrecursors, "CopytoClipboard2", "Copy to Clipboard"};

  ui::PageControl PageControl2{&TabSheetMS, "PageControl2"};
  ui::TabSheet TabSheet1{&PageControl2, "TabSheet1", "Precursor view"};
  ui::Panel PanelMSPView{&TabSheet1, "PanelMSPView", ui::Align::Bottom, 34};
  ui::RadioButton RbMSPAll{&PanelMSPView, "RbMSPAll", "All", true};
  ui::RadioButton RBMSPmatched{&PanelMSPView, "RBMSPmatched", "Identified only"};
  ui::Button Button9{&PanelMSPView, "Button9", "C"};
  ui::Chart ChartMSPrecursors{&TabSheet1, "ChartMSPrecursors"};
  ui::TabSheet TabSheet2{&PageControl2, "TabSheet2", "Spectrum view"};
  ui::Panel PanelMSscan{&TabSheet2, "PanelMSscan", ui::Align::Top, 280};
  ui::CheckBox CbFatPeaksMS{&PanelMSscan, "CbFatPeaksMS", "Wide peaks"};
  ui::Chart ChartMSscan{&PanelMSscan, "ChartMSscan", "Retn time: "};
  ui::Label Lmsmstitle{&TabSheet2, "Lmsmstitle", ""};
  ui::Chart ChartMSMSscan{&TabSheet2, "ChartMSMSscan"};

  ui::ChartSeries& SeriesMSPrecursors;
  ui::ChartSeries& SeriesMSScan;
  ui::ChartSeries& Seriesms2scan;

  // Series of the maps by index (PrecursorMapSeries).
  ui::ChartSeries& Series2D(int i) { return Chart2Dprecursors.Series(i); }
  ui::ChartSeries& Series3D(int i) { return Chart3DPrecursors.Series(i); }
  MapOrientation Orientation() const;

  // ---- the precursor map ----
  // Classifies every unique precursor by its results and redraws both maps; overlays are
  // dropped (their boxes stay as they are).
  void DrawPrecursorChart();
  void ShowPZratio();
  void ShowStrongPrecursor();
  void ShowGoldenPair();
  // Moves the unique precursors under the visible points of the 2-D map to the layer in
  // LLayer, then redraws.
  void Assignlayer();
  void Chart2DprecursorsClickSeries(int series, int point);
  // The charge and peak-count filter boxes: the scans filtered again, the unique
  // precursors rebuilt and listed, the map redrawn, the window shown.
  void FilterPipeline();
  // The current-result series of both maps.
  void ClearCurrent();
  // Every series of both maps emptied.
  void EmptyMaps();
  void AddCurrent(double retention, double intensity, double mass);

  void VisibleResultClick(int series, const ui::CheckBox& box);
  void CbShowchargeClick();
  void CbShowPeakcountClick();
  void CbShowPZClick();
  void CbShowPrecIonClick();
  void CbGoldenPairClick();
  void RbRMIClick();
  void RbRIMClick();
  void RbMIRClick();
  void N2D1Click();
  void N3D1Click();
  void Linear1Click();
  void Logarithmic1Click();
  void linear2Click();
  void Logarithmic2Click();
  void Linea1Click();
  void Logaritmic1Click();
  void SpinButton1UpClick();
  void SpinButton1DownClick();
  void Button5Click();
  void Button4Click();

  // ---- the tools and exports ----
  // Spreads the ignore flags of the unique precursors to their scans and results, then
  // refreshes the reports and the map. Flags set earlier are spread again; none cleared.
  void Nuke();
  void RemovevisiblePrecursors();
  // Lists the scans of the precursors under the visible points in the Parent Scans window.
  void ShowZoomData();
  // The scans of the precursors ranked 1 to ETopCutoff, and the scans with at least
  // EGPcutoff golden pairs, to an MGF file named in SaveDialog1.
  void ExportTopPrecursors();
  void ExportGP();
  void Button1Click();
  void EintensityCutoffKeyDown(ui::KeyEvent& key);
  void Button3Click();
  void Button2Click();
  void BsaveVisibleClick();
  void Ex1Click();
  void Button6Click();
  void Button7Click();
  void BitBtnPrecClick();
  void SaveGraphics1Click();

  // ---- the unique-precursor table and the Parent Scans rows ----
  // Lists every unique precursor of positive mass from row 2; sets AverageIntensity and
  // turns AvgPeakCount into the mean per scan (once per build of the list).
  void ReportUniquePrecursors();
  void StringgridPrecursorsClick();
  // Appends one row per scan of unique precursor `Precursorentry` to GridParentScans,
  // each with the scan's last result that names a protein (ProteinAID >= 0).
  void ReportMatchingScans(int Precursorentry);
  void ReportMatchingScans(int Precursorentry, const ResultsByScan& results);
  // The Parent Scans grid back to its header and one empty row.
  void ClearParentScans();

  // ---- the "MS" page ----
  void DrawMSprecursors();
  void ListChildScans(int MyPrec);
  void DrawMSprecursorMatches(int U);
  void DrawMSscan(int I);
  void DrawMS2Scan(int I);
  void SgMSPrecursorsClick();
  void SgMsScansClick();
  void SgMSMSscansClick();
  void Button11Click();
  void CbMSPmatchedClick();
  void RbMSPAllClick();
  void RBMSPmatchedClick();
  void CbFatPeaksMSClick();
  void Button9Click();
  void Button8Click();
  void FormShow();

 private:
  void WireMap();
  void WireTables();
  void WireTools();
  void SetAxisTitles(const char* left2D, const char* bottom2D, const char* depth3D, const char* left3D,
                     const char* bottom3D);
  void Orient(bool saveVisible);
  void SetLeftLog(bool log);
  void SetDepthLog(bool log);
  void SetBottomLog(bool log);
  void CopyChartToClipboard(const ui::Chart& chart);
};

extern TFormPrecursors* FormPrecursors;

// What other windows call of the overview: the map redrawn; the scan on display marked
// in the current-result series; the selected protein's results marked there; the
// unique-precursor table emptied from row 2 on.
void DrawPrecursorChart();
void MarkScanInPrecursorOverview(int scan);
void ClearCurrentPrecursors();
void AddCurrentPrecursor(double retention, double intensity, double mass);
void ClearPrecursorTable();

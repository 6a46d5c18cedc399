// The window "Compare files": the MS/MS precursors of two loaded data files, A and B. A
// precursor of one file is common when the other has one of the same m/z (within the
// precursor tolerance in Da) and, optionally, of nearly the same retention time. Both
// files and the common and non-common precursors are drawn as 3-D point charts, listed
// in a coloured grid and summed up as a similarity; the scans behind the common or unique
// precursors are exported as MGF.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormCompare : public ui::Form {
 public:
  TFormCompare();

  // One precursor of a set: one entry per qualifying scan.
  struct TPset {
    float intensity = 0;
    int32_t RETN = 0;  // whole seconds
    float Precursor = 0;
    int32_t matched = 0;
    bool common = false;
  };
  std::vector<TPset> Aset, Bset;  // 0-based, in scan order

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem Viewoptions1{&MainMenu1, "Viewoptions1", "View options"};
  ui::MenuItem Logarithmicintensity1{&Viewoptions1, "Logarithmicintensity1", "Logarithmic intensity"};
  ui::MenuItem N2D1{&Viewoptions1, "N2D1", "2D"};
  ui::MenuItem N3D1{&Viewoptions1, "N3D1", "3D"};
  ui::MenuItem ExportscanstoMGF1{&MainMenu1, "ExportscanstoMGF1", "Export scans to MGF"};
  ui::MenuItem Exportdifferentingscans1{&ExportscanstoMGF1, "Exportdifferentingscans1", "Export differenting scans"};
  ui::MenuItem Exportcommonscans1{&ExportscanstoMGF1, "Exportcommonscans1", "Export common scans"};

  ui::Panel PanelGrid{this, "PanelGrid", ui::Align::Right, 260};
  ui::Label LDefine{&PanelGrid, "LDefine", "Define uniqueness by:"};
  ui::CheckBox CompCbRETN{&PanelGrid, "CompCbRETN", "Retention time", true};
  ui::CheckBox CbMass{&PanelGrid, "CbMass", "Parent mass", true};
  ui::Label Label1{&PanelGrid, "Label1", "Similarity between A  and B: "};
  ui::Label LSimilarity{&PanelGrid, "LSimilarity", "0 %"};
  ui::Label LExport{&PanelGrid, "LExport", "Export to MGF:"};
  ui::Button Button1{&PanelGrid, "Button1", "Commons"};
  ui::Button Button2{&PanelGrid, "Button2", "Unique A"};
  ui::Button Button3{&PanelGrid, "Button3", "Unique B"};
  ui::Button BitBtn1{&PanelGrid, "BitBtn1", "Save charts"};
  // Row 1 stays empty; then the A entries and the B entries without a partner.
  ui::StringGrid SgCompare{&PanelGrid, "SgCompare", 4, 2, 0};

  ui::Panel PanelLists{this, "PanelLists", ui::Align::Bottom, 120};
  ui::ListBox ListBoxA{&PanelLists, "ListBoxA"};
  ui::ListBox ListBoxB{&PanelLists, "ListBoxB"};
  ui::Panel PanelCharts{this, "PanelCharts", ui::Align::Client};
  ui::Chart ChartFileA{&PanelCharts, "ChartFileA", "File A"};
  ui::Chart ChartFileB{&PanelCharts, "ChartFileB", "File B"};
  ui::Chart chartSubtractive{&PanelCharts, "chartSubtractive", "Non-common precursors"};
  ui::Chart ChartAdditive{&PanelCharts, "ChartAdditive", "Common precursors"};
  ui::ChartSeries& SeriesFileA;
  ui::ChartSeries& SeriesFileB;
  ui::ChartSeries& SeriesSubtractive;
  ui::ChartSeries& SeriesAdditive;

  ui::SaveDialog SaveDialog1{this, "SaveDialog1", "SVG picture (*.svg)|*.svg"};
  ui::SaveDialog SaveDialog2{this, "SaveDialog2", "Mascot generic format (*.mgf)|*.mgf"};

  void ListBoxAClick();
  void ListBoxBClick();
  void CompareSets();
  // The common flags of both sets, through B's entries sorted by precursor; the plain
  // loop is its oracle.
  static void MarkCommon(std::vector<TPset>& a, std::vector<TPset>& b, bool byRetention, float tolerance);
  static void MarkCommonPlain(std::vector<TPset>& a, std::vector<TPset>& b, bool byRetention, float tolerance);
  void UpdateCharts();
  void PopulateAchart();
  void PopulateBchart();
  void PopulateAdditiveChart();
  void PopulateSubtractivechart();
  void PopulateStringgrid();
  void CalculateIdentityRatio();
  void ExportCommons();
  void ExportUniqueA();
  void ExportUniqueB();
  // Writes the scans marked FlagExport under the name chosen in SaveDialog2.
  void LocalSaveMGF();
  void BitBtn1Click();
  void Logarithmicintensity1Click();
  void N2D1Click();
  void N3D1Click();
  // The four charts emptied (a new search).
  void ClearCharts();

 private:
  // The MS/MS scans of the file named by the chosen entry of `list`.
  void BuildSet(const ui::ListBox& list, std::vector<TPset>& set);
  void Compare();
  std::vector<ui::Chart*> Charts() { return {&ChartFileA, &ChartFileB, &chartSubtractive, &ChartAdditive}; }
};

extern TFormCompare* FormCompare;

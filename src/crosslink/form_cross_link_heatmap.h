// The window "Cross-link Heatmap": the cross-link results of a search as a residue-by-
// residue map of one protein against itself or of two proteins against each other (tab
// "Heatmap by score"), and the unique cross-links of two proteins across the sample
// conditions (tab "Heatmap by conditions"). It keeps no copy of the results: every fill
// reads the global lists again. The structure side (theoretical distance map, predicted
// pairs) is computed by the structure window into this window's controls.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "crosslink/heatmap_fill.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormCrossLinkHeatmap : public ui::Form {
 public:
  TFormCrossLinkHeatmap();

  using TheatmapEntry = ::TheatmapEntry;

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem Exportheatmap1{&MainMenu1, "Exportheatmap1", "Export heatmap"};
  ui::MenuItem ToClipboard1{&Exportheatmap1, "ToClipboard1", "To Clipboard"};
  ui::MenuItem ToExcelfile1{&Exportheatmap1, "ToExcelfile1", "To Excel file"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1", "Excel file (*.xlsx)|*.xlsx"};

  // Right: the results of a clicked cell, and the theoretical map from a structure.
  ui::Panel PanelRight{this, "PanelRight", ui::Align::Right, 560};
  ui::StringGrid SGHeatmapResults{&PanelRight, "SGHeatmapResults", 10, 2, 0};
  ui::GroupBox GroupBoxPDB{&PanelRight, "GroupBoxPDB", "Make theoretical distance map from PDB"};
  ui::Button Button3{&GroupBoxPDB, "Button3", "Load PDB"};
  ui::Label ShapeDC1{&GroupBoxPDB, "ShapeDC1", "  "};
  ui::Edit EDC1{&GroupBoxPDB, "EDC1", "", "20"};
  ui::Label LDC1{&GroupBoxPDB, "LDC1", "Å"};
  ui::Label ShapeDC2{&GroupBoxPDB, "ShapeDC2", "  "};
  ui::Edit EDC2{&GroupBoxPDB, "EDC2", "", "30"};
  ui::Label LDC2{&GroupBoxPDB, "LDC2", "Å"};
  ui::Label ShapeDC3{&GroupBoxPDB, "ShapeDC3", "  "};
  ui::Edit EDC3{&GroupBoxPDB, "EDC3", "", "40"};
  ui::Label LDC3{&GroupBoxPDB, "LDC3", "Å"};
  ui::Label ShapeDC4{&GroupBoxPDB, "ShapeDC4", "  "};
  ui::Label LDC4{&GroupBoxPDB, "LDC4", "Not in range"};
  ui::Label LSelect{&GroupBoxPDB, "LSelect", "Select"};
  ui::CheckBox CbDC1{&GroupBoxPDB, "CbDC1", "", true};
  ui::CheckBox CbDc2{&GroupBoxPDB, "CbDc2", ""};
  ui::CheckBox CbDc3{&GroupBoxPDB, "CbDc3", ""};
  ui::CheckBox CbDc4{&GroupBoxPDB, "CbDc4", ""};
  ui::Label LResiduesToLink{&GroupBoxPDB, "LResiduesToLink", "Residues to link:"};
  ui::Edit EXA{&GroupBoxPDB, "EXA", "", "K"};
  ui::Label LX{&GroupBoxPDB, "LX", " X "};
  ui::Edit EXB{&GroupBoxPDB, "EXB", "", "K"};
  // "PA", "PB" (hidden): protein indices; then the pair and its C-alpha distance.
  ui::StringGrid SGPDBXlinks{&GroupBoxPDB, "SGPDBXlinks", 7, 2, 0};
  ui::Button Bintra{&GroupBoxPDB, "Bintra", "Predict Possible Crosslinks"};
  ui::Button Button1{&GroupBoxPDB, "Button1", "Search These"};

  ui::PageControl PCHeatmap{this, "PCHeatmap"};
  ui::TabSheet TabSheetScore{&PCHeatmap, "TabSheetScore", "Heatmap by score"};
  ui::TabSheet TabSheetConditions{&PCHeatmap, "TabSheetConditions", "Heatmap by conditions"};

  // Tab "Heatmap by score". Row 0 and column 0 hold residue headers ("K 12").
  ui::StringGrid xheatmap{&TabSheetScore, "xheatmap", 1, 1};
  ui::PopupMenu PopMenu{this, "PopMenu"};
  ui::MenuItem Accept1{&PopMenu, "Accept1", "Accept"};
  ui::MenuItem Maybe1{&PopMenu, "Maybe1", "Maybe"};
  ui::MenuItem Reject1{&PopMenu, "Reject1", "Reject"};
  ui::MenuItem Cancel1{&PopMenu, "Cancel1", "Cancel"};
  ui::Panel PanelControls{&TabSheetScore, "PanelControls", ui::Align::Bottom, 250};
  ui::TrackBar TrackObsCutoff{&PanelControls, "TrackObsCutoff", "Min. obs.", 1, 20, 1};
  ui::Label Lfragments{&PanelControls, "Lfragments", "Cutoff value:"};
  ui::TrackBar TrackFragCutoff{&PanelControls, "TrackFragCutoff", "", 1, 50, 5};
  ui::GroupBox GroupBoxCutoff{&PanelControls, "GroupBoxCutoff", "Cutoff parameter"};
  ui::RadioButton RbByScore{&GroupBoxCutoff, "RbByScore", "Score", true};
  ui::RadioButton RbByFragments{&GroupBoxCutoff, "RbByFragments", "Fragments"};
  ui::ListBox LbYAxisprotein{&PanelControls, "LbYAxisprotein", "Vertical-axis protein"};
  ui::ListBox LBXaxisProtein{&PanelControls, "LBXaxisProtein", "Horizontal-axis protein"};
  ui::Label LLimitByFile{&PanelControls, "LLimitByFile", "Limit by File"};
  // Row f + 1 is the file of FileID f: "Include" check box, "File" name in its colour.
  ui::StringGrid SgHeatmapFiles{&PanelControls, "SgHeatmapFiles", 2, 1, 0};
  ui::CheckBox CbColorByFile{&PanelControls, "CbColorByFile", "Color by File"};

  // Tab "Heatmap by conditions". SGCondX: row 1 stays empty, data from row 2.
  ui::Panel PanelCondX{&TabSheetConditions, "PanelCondX", ui::Align::Top, 250};
  ui::Label LProteinA{&PanelCondX, "LProteinA", "Protein A"};
  ui::StringGrid LBPA{&PanelCondX, "LBPA", 2, 2, 0};
  ui::Label LProteinB{&PanelCondX, "LProteinB", "Protein B"};
  ui::StringGrid LBPB{&PanelCondX, "LBPB", 2, 2, 0};
  ui::TrackBar TbCutoff{&PanelCondX, "TbCutoff", "Score cutoff", 0, 50, 20};
  ui::Label Lcutoff{&PanelCondX, "Lcutoff", "000"};
  ui::Label LColourCodes{&PanelCondX, "LColourCodes", "Colour codes:"};
  ui::Label ShapeAxA{&PanelCondX, "ShapeAxA", "(AxA)"};
  ui::Label ShapeBxB{&PanelCondX, "ShapeBxB", "(BxB)"};
  ui::Label ShapeAxB{&PanelCondX, "ShapeAxB", "(AxB)"};
  ui::Button BCondXPopulate{&PanelCondX, "BCondXPopulate", "Populate table"};
  ui::GroupBox GroupBoxValue{&PanelCondX, "GroupBoxValue", "Value"};
  ui::RadioButton RbAvgScore{&GroupBoxValue, "RbAvgScore", "Avg Score"};
  ui::RadioButton RbObs{&GroupBoxValue, "RbObs", "Observations", true};
  ui::GroupBox GroupBoxView{&PanelCondX, "GroupBoxView", "View"};
  ui::RadioButton RbSimpleView{&GroupBoxView, "RbSimpleView", "Simple view", true};
  ui::RadioButton RbXlinkers{&GroupBoxView, "RbXlinkers", "Seperate Xlinkers"};
  ui::StringGrid SGCondX{&TabSheetConditions, "SGCondX", 4, 2};

  // The residue numbers of the theoretical map's axes, ascending; element 0 is the corner.
  std::vector<int> Sortarray;
  // One entry per cell group of the last fill, in the order the groups were found.
  std::vector<TheatmapEntry> HeatmapEntry;
  int MyActiveCol = 0, MyActiveRow = 0;  // the map cell last clicked
  int ObsCutoff = 1;
  int FormP1Pointer = 0;  // Proteins index of the columns' protein
  int FormP2Pointer = 0;  // Proteins index of the rows' protein
  int FormCrossLinkCounter = 0;

  // The axis lists from the proteins a cross-link search may pair.
  void PopulateListboxes();
  void LayoutXaxis();
  void LayoutYaxis();
  void RefreshXheatmap();
  void PopulateIntraHeatMapByScore();
  void PopulateInterHeatMapByScore();
  void PopulateIntraHeatMapByFragments();
  void PopulateInterHeatMapByFragments();
  // AxisPointer 1: the columns, 2: the rows. Reads the dead-end results the rebuild found.
  void CheckLinearObservations(int AxisPointer);
  void XheatmapClick();
  void SGHeatmapResultsClick();
  void ToClipboard1Click();
  void ToExcelfile1Click();
  void MarkActiveCell(ui::Color colour);

  // The structure side: "Load PDB", the theoretical map and "Search These".
  void Button3Click();
  // Axes of the residues of EXA/EXB in the loaded structure (and its first atom).
  // False, with a message, when the chosen residues of the structure make too large a map.
  bool LayoutHeatmapByPDB();
  void BubbleSort();
  void PredictPDBXlinks();
  // Appends the predicted pairs after the hunt list's last filled row.
  void TransferPDBXlinks();

  // Tab "Heatmap by conditions".
  void CondXLayout();
  void CondXPopulateListboxes();
  void CondXAdvancedLayout();
  void CondXPopulate();
  void CondXAdvancedPopulate();
  void CondXSort();
  void SimpleRetrieve();
  void AdvancedRetrieve();
  void CondXRefill();
  void TbCutoffChange();

 private:
  void LayoutAxis(const ui::ListBox& list, bool columns);
  // The intra or inter fill follows the two axis pointers.
  void Populate(bool byScore);
  HeatmapFill FillSettings(bool byScore) const;
  void ListResult(int row, int result, const std::string& score, const std::string& condition,
                  const std::string& crosslinker);
  bool ChosenProteins(const std::string& firstMessage, int& pa, int& pb);
  void WriteCondXRow(std::unordered_map<std::string, int>& rows, int unique, const std::string& value, int column,
                     ui::Color colour);
  void Retrieve(int condition, const std::vector<int>& linkers, bool byLinker);
  HeatmapFill lastFill_;
  std::vector<DeadEndSpan> deadEnds_;
};

extern TFormCrossLinkHeatmap* FormCrossLinkHeatmap;

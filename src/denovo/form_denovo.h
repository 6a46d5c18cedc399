// The window "Denovo": block-based de novo sequencing of the current scan. It holds the
// block libraries (choice, loading, frequencies, ladders), the scoring of every block
// against the scan, the seven step grids, the user's step cycle (select, accept, fill a
// gap), the drawing of the scan and of typed peptides in the spectrum window, the block
// panels of the toolshop page and the ranking of promising scans ("Scans" page).
//
// Lists (model/denovo_blocks.h): DenovoBlocksY and DenovoBlocksB hold the same library,
// with y and b ladders; DenovoTrioBlocks the blocks of one to three residues. Scans are
// 1-based (CurrentScan; below 1 is none); their peaks 1-based in ascending m/z.
//
// Loading and scoring let window messages run, holding the busy guard (ui/busy.h) while
// they do: commands that would change the lists or start another step ask
// ui::RefusedWhileBusy first, whoever holds the guard; the loads and scorings other
// windows call (ReLoadBlocks) refuse only while this window's own loops run.
// A missing library or trio file is reported here and in the log, and leaves its lists
// empty.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/denovo_blocks.h"
#include "model/peptide.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormDenovo : public ui::Form {
 public:
  TFormDenovo();

  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TabSheetScans{&PageControl1, "TabSheetScans", "Scans"};
  ui::Panel PanelScans{&TabSheetScans, "PanelScans", ui::Align::Top, 60};
  ui::Button Button2{&PanelScans, "Button2", "Find most promising scans"};
  ui::Label Label7{&PanelScans, "Label7", "Cutoff"};
  ui::Edit Edit1{&PanelScans, "Edit1", "", "35"};  // captioned by Label7
  ui::Button Button8{&PanelScans, "Button8", "Export Above cutoff"};
  ui::Button Button9{&PanelScans, "Button9", "Export Below Cutoff"};
  ui::Button Button10{&PanelScans, "Button10", "Check for a1 & b2"};
  ui::CheckBox CbHasa1{&PanelScans, "CbHasa1", "Has a1"};
  ui::CheckBox CbHasb2{&PanelScans, "CbHasb2", "Has b2"};
  ui::Button Button11{&PanelScans, "Button11", "Save"};
  ui::StringGrid SgScans{&TabSheetScans, "SgScans", 25, 2, 0, 1};
  ui::PopupMenu PopupMenuSgScans{&TabSheetScans, "PopupMenuSgScans"};
  ui::MenuItem CopytoCLipboard1{&PopupMenuSgScans, "CopytoCLipboard1", "Copy to CLipboard"};
  ui::MenuItem ShowResult1{&PopupMenuSgScans, "ShowResult1", "Show Result"};

  ui::TabSheet TabSheetDenovo{&PageControl1, "TabSheetDenovo", "De-novo Controls"};
  ui::PageControl PageControlDenovo{&TabSheetDenovo, "PageControlDenovo"};
  ui::TabSheet TabSheetB1{&PageControlDenovo, "TabSheetB1", "Block 1"};
  ui::TabSheet TabSheetB2{&PageControlDenovo, "TabSheetB2", "Block 2"};
  ui::TabSheet TabSheetB3{&PageControlDenovo, "TabSheetB3", "Block 3"};
  ui::TabSheet TabSheetB4{&PageControlDenovo, "TabSheetB4", "Block 4"};
  ui::TabSheet TabSheetB5{&PageControlDenovo, "TabSheetB5", "Block 5"};
  ui::TabSheet TabSheetB6{&PageControlDenovo, "TabSheetB6", "Block 6"};
  ui::TabSheet TabSheetB7{&PageControlDenovo, "TabSheetB7", "Block 7"};
  ui::StringGrid SgDeNovoB1{&TabSheetB1, "SgDeNovoB1", 20, 2, 0, 1};
  ui::StringGrid SgDeNovoB2{&TabSheetB2, "SgDeNovoB2", 20, 2, 0, 1};
  ui::StringGrid SgDeNovoB3{&TabSheetB3, "SgDeNovoB3", 20, 2, 0, 1};
  ui::StringGrid SgDeNovoB4{&TabSheetB4, "SgDeNovoB4", 20, 2, 0, 1};
  ui::StringGrid SgDeNovoB5{&TabSheetB5, "SgDeNovoB5", 20, 2, 0, 1};
  ui::StringGrid SgDeNovoB6{&TabSheetB6, "SgDeNovoB6", 20, 2, 0, 1};
  ui::StringGrid SgDeNovoB7{&TabSheetB7, "SgDeNovoB7", 20, 2, 0, 1};

  ui::GroupBox GroupBoxBlockSize{&TabSheetDenovo, "GroupBoxBlockSize", "Block size  "};
  ui::RadioButton Rb4Block{&GroupBoxBlockSize, "Rb4Block", "4", true};
  ui::RadioButton Rb5Block{&GroupBoxBlockSize, "Rb5Block", "5"};
  ui::GroupBox GroupBoxSeries{&TabSheetDenovo, "GroupBoxSeries", "Ion series to follow"};
  ui::RadioButton RbDny{&GroupBoxSeries, "RbDny", "y", true};
  ui::RadioButton RbDnb{&GroupBoxSeries, "RbDnb", "b"};
  ui::CheckBox CbTrypticDigest{&TabSheetDenovo, "CbTrypticDigest", "Tryptic Digest", true};
  ui::Panel PanelDenovoButtons{&TabSheetDenovo, "PanelDenovoButtons"};
  ui::Button BDeNovo{&PanelDenovoButtons, "BDeNovo", "Denovo current scan"};
  ui::Button Baccept{&PanelDenovoButtons, "Baccept", "Accept block"};
  ui::Button Bnudge{&PanelDenovoButtons, "Bnudge", "Fill Gap"};
  ui::Button Button1{&PanelDenovoButtons, "Button1", "Mass match"};
  ui::Button Button3{&PanelDenovoButtons, "Button3", "Combine Masses"};
  ui::Button Button5{&PanelDenovoButtons, "Button5", "Y-Stalk"};
  ui::Button Button6{&PanelDenovoButtons, "Button6", "D-bug"};
  ui::Panel PanelResult{&TabSheetDenovo, "PanelResult"};
  ui::Edit EpeptideY{&PanelResult, "EpeptideY", "Proposed Peptide:         y-ions"};
  ui::Button BDrawYpeptide{&PanelResult, "BDrawYpeptide", "Draw"};
  ui::Edit EpeptideB{&PanelResult, "EpeptideB", "b-ions"};
  ui::Button Button4{&PanelResult, "Button4", "Draw"};
  ui::Label LMass{&PanelResult, "LMass", "Mass:"};
  ui::Label LPrecursorMass{&PanelResult, "LPrecursorMass", "Precursor mass:"};
  ui::Label LMassDifference{&PanelResult, "LMassDifference", "Mass Difference:"};
  ui::PopupMenu PopupMenuB1{&TabSheetDenovo, "PopupMenuB1"};
  ui::MenuItem CopytoClipboard2{&PopupMenuB1, "CopytoClipboard2", "Copy to Clipboard"};
  ui::PopupMenu PopupMenuB2{this, "PopupMenuB2"};
  ui::MenuItem CopytoClipboard3{&PopupMenuB2, "CopytoClipboard3", "Copy to Clipboard"};

  // The toolshop: block panels a user picks up with a left click and drops with a right.
  ui::TabSheet TabSheetToolshop{&PageControl1, "TabSheetToolshop", "Sequence Toolshop"};
  ui::Label LabelToolshopHint{&TabSheetToolshop, "LabelToolshopHint", "Left Click to pick up, right click to drop"};
  ui::Panel Panel5{&TabSheetToolshop, "Panel5"};
  ui::Panel Panel6{&TabSheetToolshop, "Panel6"};
  ui::Panel PanelLegend{&TabSheetToolshop, "PanelLegend"};
  ui::Panel ShapeY{&PanelLegend, "ShapeY"};
  ui::Label LabelY{&PanelLegend, "LabelY", "Y-series"};
  ui::Panel ShapeB{&PanelLegend, "ShapeB"};
  ui::Label LabelB{&PanelLegend, "LabelB", "B-series"};
  ui::Panel ShapePeptide{&PanelLegend, "ShapePeptide"};
  ui::Label LabelPeptide{&PanelLegend, "LabelPeptide", "Peptide"};
  ui::Button add{&PanelLegend, "add", "add"};
  ui::Button Button7{&PanelLegend, "Button7", "DESTROY!"};

  ui::Panel PBottom{this, "PBottom", ui::Align::Bottom, 140};
  ui::Memo MDeNovo{&PBottom, "MDeNovo", "MDeNovo"};
  ui::ProgressBar PBDeNovo{&PBottom, "PBDeNovo"};

  // Step state: the current step 1..7 and its grid SgDeNovo[GP] (entry 0 unused).
  int GP = 1;
  std::array<ui::StringGrid*, 8> SgDeNovo{};
  // Per step 1..7: the selected block's index in the list its row came from; -1 none.
  std::array<int, 8> Blockpointer{-1, -1, -1, -1, -1, -1, -1, -1};
  bool FlagTrioBlock = false;  // the last selected row is a trio ("T") row
  TPeptide ProposedYPeptide;  // sequence: accepted y blocks; mass: their block masses, no water
  TPeptide ProposedBPeptide;
  float HighestMatchedMZ = 0;  // m/z
  int ConflictScoreConstant = 10;

  // Toolshop panels made by "add", 1-based (entry 0 empty).
  std::vector<std::unique_ptr<ui::Panel>> BlockPanel{1};
  int BlockPanelCounter = 0;
  struct Point {
    int x = 0, y = 0;
  };
  Point MouseDownPos;  // the grip inside the pressed panel
  bool DragEnabled = false;

  // Ranking working fields.
  float HighestScanMZ = 0;
  std::vector<int> SliceScore;  // hits per 100-m/z slice
  int IntSliceScore = 0, FormOneSliceScore = 0, FormTwoSliceScore = 0, FormThreeSliceScore = 0,
      FormTotalSliceScore = 0;
  // a1 ions of residue entries 1..19 of set A: plain, light, medium and heavy dimethyl.
  std::array<float, 21> Aion{}, AionDML{}, AionDMM{}, AionDMH{};

  // --- Window, drawing and toolshop ---
  void FormCreate();
  // The current scan in the spectrum window, by the labels accepted blocks left.
  void DenovoDrawScan();
  // Label the peaks the accepted block's found ions fell on ("y" or "b").
  void SaveYBlockToScan();
  void SaveBBlockToScan();
  void SearchYpeptide();
  void SearchBpeptide();
  // The scan S against the shared fragment list.
  void SearchDenovoFragments(int S);
  void Button5Click();
  void Button6Click();
  void Button3Click();
  void CombineMasses();
  void CopytoClipboard2Click();
  void addClick();
  void AddBlockPanel();
  void Button7Click();
  void DestroyBLockPanels();
  void Panel5MouseDown(ui::MouseButton button, int x, int y);
  void Panel5MouseMove(int x, int y);
  void MouseDownAnyBlockPanel(ui::Panel& panel, ui::MouseButton button, int x, int y);
  void MouseMoveAnyBlockPanel(ui::Panel& panel, int x, int y);

  // --- The step cycle ---
  void BDeNovoClick();
  void SgDeNovoB1Click();
  void SelectYBlock();
  void SelectBBlock();
  void BacceptClick();
  void AcceptYblock();
  void AcceptBblock();
  void BnudgeClick();
  void PageControlDenovoChange();

  // --- Ranking of promising scans ---
  void Button2Click();
  void CalculateSliceCoverageScore();
  // Pairs of scan S's peaks spaced by a trio block of L residues; fills SliceScore.
  int CountPeptideFragments(int S, int L);
  void MakeAions();
  void CheckA1B2();
  void CheckB2(int S, int A1, float MA1, int PA1, float ErrA);
  void EvaluateABpairs();
  void ReportPromisingScans();
  void Button8Click();
  void Button9Click();
  void Button10Click();
  void Button11Click();
  void SgScansClick();
  void SgScansClickCell(int ARow, int ACol);
  void ShowResult1Click();
  void CopytoCLipboard1Click();
  // --- Libraries ---
  // Loads the library the settings and Terminal choose, then frequencies and ladders at
  // massOffset (Da).
  void ReLoadBlocks(float massOffset, bool Terminal);
  // FN + ".txt" of the data folder into both block lists.
  void LoadBlocks(const std::string& FN);
  void LoadTrioBlocks();
  void CalculateBlockFrequency();
  void FragmentAllBlocks(float M);
  void FragDenovoBlockY(int B, float M);
  void FragDenovoBlockB(int B, float M);

  // --- Scoring against the current scan ---
  // Ions found in the scan above StartMZ (m/z); writes the block's scoring figures.
  int CountblockhitsY(int B, float StartMZ);
  int CountblockhitsB(int B, float StartMZ);
  // 1 when the complementary ion of ladder ion I of block B is in the scan.
  int CheckCompPeak(int B, int I, const std::string& BY);
  bool IsBlockInProposedSequence(int B);
  void DenovoY();
  void DenovoB();
  bool ReiterateY();
  bool ReiterateB();
  void DoMassMAtchY();
  void DoMassMAtchB();
  // Empties the current step's grid, whatever the argument.
  void ClearStringGrid(int Mypage);
  void SortAllGrids();
  // Empties all seven step grids (the new-search reset).
  void ClearStepGrids();

 private:
  void Log(const std::string& line);
  bool Refused();
  ui::StringGrid& CurrentGrid();
  void FirstStep(bool ySeries);
  bool Reiterate(bool ySeries);
  void MassMatch(bool ySeries);

  // A command that must not start while any run holds the busy guard.
  bool CommandRefused();
  // Step and panel helpers (denovo_cycle.cpp, denovo_window.cpp).
  void SelectBlock(bool ySeries);
  void AcceptBlock(bool ySeries);
  void SaveBlockToScan(bool ySeries);
  void SearchPeptide(const ui::Edit& edit);
  void DragPanel(ui::Panel& panel, int x, int y);
  void PressPanel(ui::MouseButton button, int x, int y);
  void ExportMarked();
  void ColourStalkedRows();
  void ClearMarks();

  bool running_ = false;  // a load or a scoring loop is letting messages run
  std::vector<float> frequencyScratch_;  // block frequencies of the last library, reused
  // Per step: the block sequence of the selected row, so a stale index is never used.
  std::array<std::string, 8> selectedBlock_;
};

extern TFormDenovo* FormDenovo;

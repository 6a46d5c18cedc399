// The window "Denovo": block-based de novo sequencing of the current scan. So far it holds
// the block libraries (choice, loading, frequencies, ladders), the scoring of every block
// against the scan and the seven step grids the steps fill.
//
// Lists (model/denovo_blocks.h): DenovoBlocksY and DenovoBlocksB hold the same library,
// with y and b ladders; DenovoTrioBlocks the blocks of one to three residues. Scans are
// 1-based (CurrentScan; below 1 is none); their peaks 1-based in ascending m/z.
//
// Loading and scoring let window messages run, holding the busy guard (ui/busy.h) while
// they do: commands that would change the lists or start another step ask
// ui::RefusedWhileBusy first; this window's own steps refuse themselves the same way.
// A missing library or trio file is reported here and in the log, and leaves its lists
// empty.
#pragma once
#include <array>
#include <string>

#include "model/peptide.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormDenovo : public ui::Form {
 public:
  TFormDenovo();

  ui::PageControl PageControl1{this, "PageControl1"};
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

  ui::Panel PBottom{this, "PBottom", ui::Align::Bottom, 140};
  ui::Memo MDeNovo{&PBottom, "MDeNovo", "MDeNovo"};
  ui::ProgressBar PBDeNovo{&PBottom, "PBDeNovo"};

  // Step state: the current step 1..7 and its grid SgDeNovo[GP] (entry 0 unused).
  int GP = 1;
  std::array<ui::StringGrid*, 8> SgDeNovo{};
  TPeptide ProposedYPeptide;  // sequence: accepted y blocks; mass: their block masses, no water
  TPeptide ProposedBPeptide;
  float HighestMatchedMZ = 0;  // m/z
  int ConflictScoreConstant = 10;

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

  bool running_ = false;  // a load or a scoring loop is letting messages run
};

extern TFormDenovo* FormDenovo;

// The window "Glyco profiling": how often each glycan was found at one glycosylated residue
// of one protein, as two pies (profiles A and B, each narrowed to one data file and a
// minimum score), the glycopeptide results behind them, and a histogram of the scores of
// one glycan. Reads GlycoResults (entry 0 empty), GlycanTemplates (0-based), Proteins and
// MGFFiles; changes none of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

// One glycan of a profile; only Sglycan and Observations are filled.
struct Tglycoprofile {
  int32_t protein = 0;
  std::string Sglycan;
  int32_t IGlycan = 0;
  int32_t Observations = 0;
  int32_t Residue = 0;
  float Percent = 0;
};

// One entry per glycan template, index = template index.
extern std::vector<Tglycoprofile> GlycoProfileA;
extern std::vector<Tglycoprofile> GlycoProfileB;
// The residue chosen last: the pies' title names them, and every recount, histogram and
// scan list counts the results of this protein (index into Proteins) and residue (1-based
// in the protein; 0 after a protein click, when no residue is chosen and nothing counts).
extern std::string ProfileProteinName;
extern int32_t ProfileResidue;
extern int32_t ProfileProtein;

class TFormProfile : public ui::Form {
 public:
  TFormProfile();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem Save1{&MainMenu1, "Save1", "Save"};
  ui::MenuItem ChartA1{&Save1, "ChartA1", "Chart A"};
  ui::MenuItem ChartB1{&Save1, "ChartB1", "Chart B"};
  ui::MenuItem Refresh1{&MainMenu1, "Refresh1", "Refresh"};
  ui::MenuItem ProfileA1{&Refresh1, "ProfileA1", "Chart A and B"};
  ui::SaveDialog SaveDialog{this, "SaveDialog", "SVG picture (*.svg)|*.svg"};

  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 180};
  ui::Panel PanelProtein{&PanelTop, "PanelProtein", ui::Align::Left, 260};
  ui::Label LProtein{&PanelProtein, "LProtein", "Protein"};
  ui::StringGrid SgProtein{&PanelProtein, "SgProtein", 2, 2, 0, 1};
  ui::Panel PanelResidue{&PanelTop, "PanelResidue", ui::Align::Left, 260};
  ui::Label LResidue{&PanelResidue, "LResidue", "Residue"};
  ui::StringGrid StringGridProfileResidues{&PanelResidue, "StringGridProfileResidues", 3, 1, 0, 0};
  ui::Panel PanelScans{&PanelTop, "PanelScans", ui::Align::Client};
  ui::Label LScans{&PanelScans, "LScans", "Scans"};
  ui::StringGrid SgProfileScans{&PanelScans, "SgProfileScans", 5, 2, 0, 1};

  ui::Panel PanelHistogram{this, "PanelHistogram", ui::Align::Bottom, 200};
  ui::Label LSelectedGlycan{&PanelHistogram, "LSelectedGlycan", "Selected Glycan: "};
  ui::Label LKeyHisA{&PanelHistogram, "LKeyHisA", "A"};
  ui::Label LKeyHisB{&PanelHistogram, "LKeyHisB", "B"};
  ui::Chart ChartHistogram{&PanelHistogram, "ChartHistogram"};
  ui::ChartSeries& SeriesHisA;
  ui::ChartSeries& SeriesHisB;

  ui::Panel PanelA{this, "PanelA", ui::Align::Left, 560};
  ui::ListBox FileListA{&PanelA, "FileListA"};
  ui::Chart ChartProfileA{&PanelA, "ChartProfileA", "Glyco profile"};
  ui::Panel PanelSlidersA{&PanelA, "PanelSlidersA", ui::Align::Bottom, 70};
  ui::Label LScoreCaptionA{&PanelSlidersA, "LScoreCaptionA", "Min. Score"};
  ui::TrackBar TbMinScoreA{&PanelSlidersA, "TbMinScoreA", "", 0, 100, 10};
  ui::Label LminScoreA{&PanelSlidersA, "LminScoreA", "10"};
  ui::Label LObsCaptionA{&PanelSlidersA, "LObsCaptionA", "Min. Obs"};
  ui::TrackBar TbObsA{&PanelSlidersA, "TbObsA", "", 1, 100, 1};
  ui::Label LMinObsA{&PanelSlidersA, "LMinObsA", "1"};
  ui::CheckBox CbLinkCharts{&PanelSlidersA, "CbLinkCharts", "Link charts"};
  ui::Label LKeyA{&PanelSlidersA, "LKeyA", "A"};

  ui::Panel PanelB{this, "PanelB", ui::Align::Client};
  ui::ListBox FileListB{&PanelB, "FileListB"};
  ui::Chart ChartProfileB{&PanelB, "ChartProfileB", "Glyco profile"};
  ui::Panel PanelSlidersB{&PanelB, "PanelSlidersB", ui::Align::Bottom, 70};
  ui::Label LScoreCaptionB{&PanelSlidersB, "LScoreCaptionB", "Min. Score"};
  ui::TrackBar TbMinScoreB{&PanelSlidersB, "TbMinScoreB", "", 0, 100, 10};
  ui::Label LminscoreB{&PanelSlidersB, "LminscoreB", "10"};
  ui::Label LObsCaptionB{&PanelSlidersB, "LObsCaptionB", "Min. Obs"};
  ui::TrackBar TbObsB{&PanelSlidersB, "TbObsB", "", 1, 100, 1};
  ui::Label LMinObsB{&PanelSlidersB, "LMinObsB", "1"};

  // Lists Proteins 1..last in SgProtein (column 0 the index, column 1 the name), replacing
  // what it held.
  void PopulateListboxes();
  void PopulateGlycoProfileANEW();
  void PopulateGlycoProfileBNEW();
  void DrawGlycoProfileA();
  void DrawGlycoProfileB();
  void RefreshProfile();
  // The score histogram of the glycan of slice MyIndex of pie A (B).
  void DrawHistogramA(int MyIndex);
  void DrawHistogramB(int MyIndex);
  void PopulateProfileScans();

  void SgProteinClick();
  void StringGridProfileResiduesClickCell(int col, int row);
  void SgProfileScansClick();
  void FileListAClick();
  void FileListBClick();
  void TbMinScoreAChange();
  void TbMinScoreBChange();
  void TbObsAChange();
  void TbObsBChange();
  void ChartProfileAClickLegend(int item);
  void ChartProfileBClickLegend(int item);
  void ChartA1Click();
  void ChartB1Click();
  void ProfileA1Click();

 private:
  struct Side;
  Side SideA();
  Side SideB();
  void Populate(const Side& side);
  void DrawPie(const Side& side);
  void DrawHistogram(const Side& side, int MyIndex);
  void ClickLegend(const Side& side, const Side& other, int item);
  void SliderMoved(ui::TrackBar& moved, ui::Label& shown, ui::TrackBar& other, ui::Label& otherShown);
  void SavePie(const ui::Chart& chart);
  // The protein whose residues the residue grid lists.
  int32_t listedProtein_ = 0;
  bool linking_ = false;
};

extern TFormProfile* FormProfile;

// The glyco search and the main window reach the window through these.
void ProfilePopulateListboxes();
void SetTbMinScoreAMax(int maximum);

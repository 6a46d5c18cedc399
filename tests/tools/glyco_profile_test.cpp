/*
 * Tests the glyco profiling window against globals built by hand, with no search. SetUp fills
 * three glycan templates after a group line, two proteins after an empty entry 0, two data files
 * whose short names both file lists carry, and an empty result 0. Each test adds results with Add,
 * then drives the window: ChooseResidue repopulates the listboxes, clicks the protein and then the
 * residue. It reads the grids and charts back through Column, Slices and Bars, and Logged counts
 * exact lines in the debug log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/globals.h"
#include "shell/forms.h"
#include "shell/program_test.h"
#include "tools/form_profile.h"

namespace {

// Glycan templates 1..3 after the group line, proteins 1 and 2, and two data files whose
// names both file lists hold.
class GlycoProfile : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Index 0 is the group line, so a result's Glycan value 1..3 names the template shown as the
    // slice label.
    GlycanTemplates.assign(4, TglycanTemplate{});
    GlycanTemplates[0].name = "N-glycans";
    GlycanTemplates[1].name = "HexNAc4Hex5";
    GlycanTemplates[2].name = "HexNAc4Hex5NeuAc2";
    GlycanTemplates[3].name = "HexNAc5Hex6NeuAc3";
    // Protein 0 stays empty, so the IDs that results use start at 1, as the protein grid shows
    // them.
    Proteins.assign(3, TProtein{});
    Proteins[1].Name = "ORM1";
    Proteins[2].Name = "ORM2";
    MGFFiles.assign(2, TMGFfile{});
    MGFFiles[0].Filename = "/runs/a.mgf";
    MGFFiles[1].Filename = "/runs/b.mgf";
    // Cleared first, so each list holds exactly a.mgf at index 0 (kA) and b.mgf at index 1 (kB).
    for (ui::ListBox* list : {&W().FileListA, &W().FileListB}) list->Items.Clear();
    for (ui::ListBox* list : {&W().FileListA, &W().FileListB})
      for (const char* name : {"a.mgf", "b.mgf"}) list->Items.Add(name);
    // The default entry 0 makes the first Add return 1. The scan list's "ID" column shows these
    // indices, for example strong = 4.
    GlycoResults.assign(1, TGlyresult{});
  }

  TFormProfile& W() { return *FormProfile; }
  static constexpr int kA = 0, kB = 1;

  // Returns the new result's index, which is what the scan list's "ID" column shows. Scan defaults
  // to 7.
  int Add(int protein, int residue, int glycan, int score, int file, int scan = 7) {
    TGlyresult& r = GlycoResults.emplace_back();
    r.Protein = protein;
    r.Residue = residue;
    r.Glycan = glycan;
    r.score = score;
    r.ResultScan.FileID = file;
    r.Scan = scan;
    return static_cast<int>(GlycoResults.size()) - 1;
  }
  // The row of the grid whose column `col` holds `text`; -1 when none.
  static int RowOf(const ui::StringGrid& g, int col, const std::string& text) {
    // Row 0 is searched too. Callers assert a row above 0, so a match only in the title row fails
    // them.
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.Cells(col, r) == text) return r;
    return -1;
  }
  void ClickProtein(int protein) {
    // Repopulates first, so proteins and results added after SetUp reach the protein grid.
    W().PopulateListboxes();
    const int row = RowOf(W().SgProtein, 0, std::to_string(protein));
    // A fatal failure here returns from this helper only. The caller goes on, and its later checks
    // then fail.
    ASSERT_GT(row, 0);
    W().SgProtein.ClickCell(1, row);
  }
  void ChooseResidue(int protein, int residue) {
    ClickProtein(protein);
    const int row = RowOf(W().StringGridProfileResidues, 2, std::to_string(residue));
    ASSERT_GT(row, 0) << "residue " << residue;
    W().StringGridProfileResidues.ClickCell(0, row);
  }
  static std::vector<std::string> Column(const ui::StringGrid& g, const std::string& header) {
    std::vector<std::string> cells;
    // Looks the column up by its header, so the reads still work after a user moves a column.
    // Empty cells are skipped, so a blank row reads as no entry.
    const int col = g.ColumnByHeader(header);
    for (int r = 1; r < g.RowCount(); ++r)
      if (!g.Cells(col, r).empty()) cells.push_back(g.Cells(col, r));
    return cells;
  }
  // Slices as "label=size".
  static std::vector<std::string> Slices(const ui::Chart& chart) {
    std::vector<std::string> out;
    const ui::ChartSeries& pie = chart.Series(0);
    // Slice sizes are truncated to int, giving strings such as "HexNAc4Hex5=2".
    for (int i = 0; i < pie.Count(); ++i) out.push_back(pie.Label(i) + "=" + std::to_string(int(pie.Y(i))));
    return out;
  }
  static std::vector<std::string> Bars(const ui::ChartSeries& s) {
    std::vector<std::string> out;
    // Each bar reads "score x count", for example "30x1" for one result at score 30.
    for (int i = 0; i < s.Count(); ++i) out.push_back(std::to_string(int(s.X(i))) + "x" + std::to_string(int(s.Y(i))));
    return out;
  }
  int Logged(const std::string& line) const {
    int n = 0;
    // Only whole-line matches count. Each comparison adds 0 or 1.
    for (const std::string& l : FormDebug->Minfo.Lines.Items()) n += l == line;
    return n;
  }
};

TEST_F(GlycoProfile, WindowStartsWithItsLayout) {
  EXPECT_EQ(W().Caption(), "Glyco profiling");
  const ui::StringGrid& res = W().StringGridProfileResidues;
  // No fixed rows, yet row 0 carries the titles; later tests expect a click there to do nothing.
  EXPECT_EQ(res.FixedRows(), 0);
  EXPECT_EQ(res.Cells(0, 0) + "|" + res.Cells(1, 0) + "|" + res.Cells(2, 0), "Entry|Protein|Residue");
  EXPECT_EQ(W().SgProfileScans.ColWidth(W().SgProfileScans.ColumnByHeader("ID")), 2);
  EXPECT_EQ(W().ChartProfileA.Title(), "Glyco profile");
  for (const ui::TrackBar* t : {&W().TbMinScoreA, &W().TbMinScoreB})
    EXPECT_EQ(std::vector<int>({t->Min(), t->Max(), t->Position()}), std::vector<int>({0, 100, 10}));
  for (const ui::TrackBar* t : {&W().TbObsA, &W().TbObsB})
    EXPECT_EQ(std::vector<int>({t->Min(), t->Max(), t->Position()}), std::vector<int>({1, 100, 1}));
  EXPECT_FALSE(W().CbLinkCharts.Checked());
  EXPECT_EQ(W().LSelectedGlycan.Caption(), "Selected Glycan: ");
}

// Residues are listed from score 2 on, in the order results name them first; pies and the
// scan list count from "Min. Score".
TEST_F(GlycoProfile, ResiduesListedFromScoreTwoAndCountedFromMinScore) {
  // The score-1 result at 72 falls below the listing threshold of 2. The score-2 result at 56 is
  // listed.
  Add(1, 72, 1, 1, kA);
  Add(1, 33, 1, 9, kA, 101);
  Add(1, 56, 2, 2, kA);
  const int strong = Add(1, 33, 1, 20, kB, 102);
  // Protein 2's residue 93 must not show in protein 1's list.
  Add(2, 93, 1, 50, kA);
  ClickProtein(1);
  EXPECT_EQ(Column(W().StringGridProfileResidues, "Residue"), (std::vector<std::string>{"33", "56"}));
  EXPECT_EQ(Column(W().StringGridProfileResidues, "Entry"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(W().StringGridProfileResidues, "Protein"), (std::vector<std::string>{"ORM1", "ORM1"}));

  // Clicking the residue column of row 1 chooses residue 33. At the default "Min. Score" of 10,
  // only the score-20 result (strong) counts, so the pie shows one result and the scan list shows
  // one row.
  W().StringGridProfileResidues.ClickCell(2, 1);
  EXPECT_EQ(ProfileProteinName, "ORM1");
  EXPECT_EQ(ProfileResidue, 33);
  EXPECT_EQ(W().ChartProfileA.Title(), "ORM1, residue 33");
  EXPECT_EQ(Slices(W().ChartProfileA), (std::vector<std::string>{"HexNAc4Hex5=1"}));
  const ui::StringGrid& scans = W().SgProfileScans;
  EXPECT_EQ(Column(scans, "ID"), (std::vector<std::string>{std::to_string(strong)}));
  EXPECT_EQ(Column(scans, "Glycan"), (std::vector<std::string>{"HexNAc4Hex5"}));
  EXPECT_EQ(Column(scans, "Score"), (std::vector<std::string>{"20"}));
  EXPECT_EQ(Column(scans, "Scan"), (std::vector<std::string>{"102"}));
  EXPECT_EQ(Column(scans, "File"), (std::vector<std::string>{"b.mgf"}));

  // Moves a column to stand for a user's reordering, as the existing note says.
  W().SgProfileScans.MoveColumn(4, 1);  // a user's move: the list still fills by header
  // Lowering the minimum to 5 admits the score-9 result from a.mgf, scan 101. The pie becomes 2
  // and the list gains a row ahead of scan 102.
  W().TbMinScoreA.SetPosition(5);
  EXPECT_EQ(W().LminScoreA.Caption(), "5");
  EXPECT_EQ(Column(scans, "File"), (std::vector<std::string>{"a.mgf", "b.mgf"}));
  EXPECT_EQ(Slices(W().ChartProfileA), (std::vector<std::string>{"HexNAc4Hex5=2"}));
  EXPECT_EQ(Column(scans, "Scan"), (std::vector<std::string>{"101", "102"}));

  // Clicks on the name row and below the list do nothing.
  W().StringGridProfileResidues.ClickCell(0, 0);
  // Row 9 lies below the two listed residues.
  W().StringGridProfileResidues.ClickCell(0, 9);
  EXPECT_EQ(ProfileResidue, 33);
}

TEST_F(GlycoProfile, FileFiltersOfBothSides) {
  Add(1, 33, 1, 30, kA);
  Add(1, 33, 1, 30, kB);
  Add(1, 33, 2, 30, kB);
  ChooseResidue(1, 33);
  // Neither list has a selection: A counts every file, B nothing; both say so.
  EXPECT_EQ(Logged("no file selected"), 2);
  // A, with no selection, counts both files: template 1 in a.mgf and b.mgf, and template 2 once. B
  // counts nothing but still lists both glycans at zero.
  EXPECT_EQ(Slices(W().ChartProfileA), (std::vector<std::string>{"HexNAc4Hex5=2", "HexNAc4Hex5NeuAc2=1"}));
  EXPECT_EQ(Slices(W().ChartProfileB), (std::vector<std::string>{"HexNAc4Hex5=0", "HexNAc4Hex5NeuAc2=0"}));

  W().FileListA.SetItemIndex(0);
  W().FileListA.Click();
  // Restricted to a.mgf, A keeps only template 1. Template 2 has no result in a.mgf and B counts
  // none, so it gets no slice.
  EXPECT_EQ(Slices(W().ChartProfileA), (std::vector<std::string>{"HexNAc4Hex5=1"}));
  W().FileListB.SetItemIndex(1);
  W().FileListB.Click();
  // B on b.mgf counts one of each glycan. The log count stays 2, because each list now has a
  // selection.
  EXPECT_EQ(Slices(W().ChartProfileB), (std::vector<std::string>{"HexNAc4Hex5=1", "HexNAc4Hex5NeuAc2=1"}));
  EXPECT_EQ(Logged("no file selected"), 2);
}

// "Min. Obs" 3 on A with a glycan seen twice in A and once in B: A keeps it as a zero
// slice because B has it; B drops its own glycans below its "Min. Obs" without one.
TEST_F(GlycoProfile, MinimumObservationsAndZeroSlices) {
  // In A (a.mgf) template 1 is seen twice and template 3 once. In B (b.mgf) template 1 is seen
  // once.
  Add(1, 33, 1, 30, kA);
  Add(1, 33, 1, 30, kA);
  Add(1, 33, 1, 30, kB);
  Add(1, 33, 3, 30, kA);
  ChooseResidue(1, 33);
  W().FileListA.SetItemIndex(0);
  W().FileListB.SetItemIndex(1);
  // A's threshold of 3 drops both of A's own counts. Template 1 stays as a zero slice because B
  // has it; template 3 gets no slice in A.
  W().TbObsA.SetPosition(3);
  EXPECT_EQ(W().LMinObsA.Caption(), "3");
  EXPECT_EQ(Slices(W().ChartProfileA), (std::vector<std::string>{"HexNAc4Hex5=0"}));
  // B keeps a zero slice for template 3, which only A has.
  EXPECT_EQ(Slices(W().ChartProfileB), (std::vector<std::string>{"HexNAc4Hex5=1", "HexNAc5Hex6NeuAc3=0"}));
  W().TbObsB.SetPosition(2);
  // With B's "Min. Obs" at 2, B's single template-1 result drops out entirely, while the zero
  // slice for template 3 stays.
  EXPECT_EQ(Slices(W().ChartProfileB), (std::vector<std::string>{"HexNAc5Hex6NeuAc3=0"}));
}

TEST_F(GlycoProfile, LinkedSlidersMoveEachOtherAndTheScanListFollowsA) {
  Add(1, 33, 1, 15, kA);
  Add(1, 33, 2, 40, kA);
  ChooseResidue(1, 33);
  EXPECT_EQ(Column(W().SgProfileScans, "Score"), (std::vector<std::string>{"15", "40"}));
  // Once linked, moving A's score slider moves B's slider and B's label, and the scan list filters
  // by A's value: score 15 drops at 25.
  W().CbLinkCharts.SetChecked(true);
  W().TbMinScoreA.SetPosition(25);
  EXPECT_EQ(W().TbMinScoreB.Position(), 25);
  EXPECT_EQ(W().LminscoreB.Caption(), "25");
  EXPECT_EQ(Column(W().SgProfileScans, "Score"), (std::vector<std::string>{"40"}));
  // The link also works from B to A for "Min. Obs".
  W().TbObsB.SetPosition(4);
  EXPECT_EQ(W().TbObsA.Position(), 4);
  EXPECT_EQ(W().LMinObsA.Caption(), "4");

  W().CbLinkCharts.SetChecked(false);
  // Unlinked, moving B's slider leaves A's slider and the scan list as they were.
  W().TbMinScoreB.SetPosition(0);
  EXPECT_EQ(W().TbMinScoreA.Position(), 25);
  EXPECT_EQ(Column(W().SgProfileScans, "Score"), (std::vector<std::string>{"40"}));
  W().TbMinScoreA.SetPosition(0);
  EXPECT_EQ(Column(W().SgProfileScans, "Score"), (std::vector<std::string>{"15", "40"}));
}

// A legend click draws the histogram of the clicked glycan: bars from score 10 up, in the
// side's colours by its "Min. Score". With "Link charts" the other side's histogram is of
// the same glycan, wherever its slice stands, and empty where that pie lacks it.
TEST_F(GlycoProfile, LegendClickDrawsTheSameGlycanOnBothSides) {
  Add(1, 33, 1, 12, kA);
  Add(1, 33, 2, 30, kA);
  Add(1, 33, 2, 9, kA);
  Add(1, 33, 1, 35, kB);
  Add(1, 33, 2, 44, kB);
  Add(1, 33, 2, 44, kB);
  Add(2, 93, 2, 60, kB);  // another protein: not counted, but it sets the axis
  ChooseResidue(1, 33);
  // A counts a.mgf from score 0: template 1 once (score 12) and template 2 twice (scores 30 and
  // 9). B counts b.mgf at its default minimum of 10 with "Min. Obs" 2, so its lone template-1
  // result (score 35) is dropped.
  W().TbMinScoreA.SetPosition(0);
  W().FileListA.SetItemIndex(0);
  W().FileListB.SetItemIndex(1);
  W().TbObsB.SetPosition(2);
  ASSERT_EQ(Slices(W().ChartProfileA), (std::vector<std::string>{"HexNAc4Hex5=1", "HexNAc4Hex5NeuAc2=2"}));
  ASSERT_EQ(Slices(W().ChartProfileB), (std::vector<std::string>{"HexNAc4Hex5NeuAc2=2"}));

  // Legend item 1 of A is template 2. The score-9 result lies below the histogram's start at 10,
  // so only "30x1" is drawn, in red because 30 meets A's minimum of 0.
  W().ChartProfileA.OnClickLegend(0, 1);
  EXPECT_EQ(W().LSelectedGlycan.Caption(), "Selected glycan: HexNAc4Hex5NeuAc2");
  EXPECT_EQ(Bars(W().SeriesHisA), (std::vector<std::string>{"30x1"}));
  EXPECT_EQ(W().SeriesHisA.PointColor(0), ui::clRed);
  // The axis maximum is 70, above the residue's highest score of 44. It follows the other
  // protein's score of 60.
  EXPECT_EQ(W().ChartHistogram.BottomAxis().Maximum(), 70);
  EXPECT_TRUE(W().SeriesHisB.Points().empty()) << "not linked";

  W().CbLinkCharts.SetChecked(true);
  W().ChartProfileA.OnClickLegend(0, 1);
  // Linked, B draws the same glycan from its own slice: two results at 44, in blue.
  EXPECT_EQ(Bars(W().SeriesHisB), (std::vector<std::string>{"44x2"}));
  EXPECT_EQ(W().SeriesHisB.PointColor(0), ui::clBlue);
  // Legend item 0 of A is template 1. B's pie has no slice for it, so B's histogram is emptied.
  W().ChartProfileA.OnClickLegend(0, 0);  // B has no slice of this glycan
  EXPECT_EQ(Bars(W().SeriesHisA), (std::vector<std::string>{"12x1"}));
  EXPECT_TRUE(W().SeriesHisB.Points().empty());
  // B's item 0 is its only slice, template 2. Linked, A's histogram is redrawn for that glycan,
  // even though A lists it as item 1.
  W().ChartProfileB.OnClickLegend(0, 0);
  EXPECT_EQ(W().LSelectedGlycan.Caption(), "Selected glycan: HexNAc4Hex5NeuAc2");
  EXPECT_EQ(Bars(W().SeriesHisB), (std::vector<std::string>{"44x2"}));
  EXPECT_EQ(Bars(W().SeriesHisA), (std::vector<std::string>{"30x1"}));

  W().TbMinScoreA.SetPosition(20);  // B follows: its lone HexNAc4Hex5 stays below "Min. Obs"
  ASSERT_EQ(Slices(W().ChartProfileA), (std::vector<std::string>{"HexNAc4Hex5=0", "HexNAc4Hex5NeuAc2=1"}));
  W().ChartProfileA.OnClickLegend(0, 0);
  EXPECT_EQ(Bars(W().SeriesHisA), (std::vector<std::string>{"12x1"}));
  // The bar for the score-12 result is drawn in a third colour, because 12 is below A's minimum of
  // 20.
  EXPECT_EQ(W().SeriesHisA.PointColor(0), ui::Color(0x5A5AA5)) << "12 is below A's minimum of 20";

  // A new residue clears A's bars only.
  W().ChartProfileB.OnClickLegend(0, 0);
  ASSERT_FALSE(W().SeriesHisB.Points().empty());
  // Choosing the residue again clears A's histogram while B's stays.
  W().StringGridProfileResidues.ClickCell(0, 1);
  EXPECT_TRUE(W().SeriesHisA.Points().empty());
  EXPECT_FALSE(W().SeriesHisB.Points().empty());
}

TEST_F(GlycoProfile, ScoresBelowTenGiveTheHintAndLeaveTheHistogram) {
  // Both scores are below the histogram's start at 10, so there is nothing to draw.
  Add(1, 33, 1, 9, kA);
  Add(1, 33, 1, 5, kA);
  ChooseResidue(1, 33);
  W().TbMinScoreA.SetPosition(0);
  // A bar placed beforehand shows that the hint leaves the histogram untouched and no message box
  // opens.
  W().SeriesHisA.Add(50, 3);
  W().ChartProfileA.OnClickLegend(0, 0);
  EXPECT_EQ(Logged("Glycan profiling, Hint: not enough results"), 1);
  EXPECT_EQ(Bars(W().SeriesHisA), (std::vector<std::string>{"50x3"}));
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(GlycoProfile, TwoAnalysesListEachProteinOnce) {
  // The window's own populate and the global ProfilePopulateListboxes both run. Each protein must
  // still be listed once, and the empty protein 0 must not be listed.
  W().PopulateListboxes();
  ProfilePopulateListboxes();
  EXPECT_EQ(Column(W().SgProtein, "Protein"), (std::vector<std::string>{"ORM1", "ORM2"}));
  EXPECT_EQ(Column(W().SgProtein, "ID"), (std::vector<std::string>{"1", "2"}));
}

// A protein click forgets the residue chosen before: pies and scan list are then empty
// when a slider moves, and nothing fails.
TEST_F(GlycoProfile, SliderAfterAProteinClickGivesEmptyPies) {
  Add(1, 33, 1, 30, kA);
  // Protein 2 also has residue 33, so empty pies after the protein click show the choice was
  // forgotten, not that nothing matched.
  Add(2, 33, 2, 30, kA);
  ChooseResidue(1, 33);
  ASSERT_EQ(Column(W().SgProfileScans, "Score").size(), 1u);
  ClickProtein(2);
  // A slider move with no residue chosen draws nothing and raises no message.
  W().TbMinScoreA.SetPosition(20);
  EXPECT_TRUE(Slices(W().ChartProfileA).empty());
  EXPECT_TRUE(Slices(W().ChartProfileB).empty());
  EXPECT_TRUE(Column(W().SgProfileScans, "ID").empty());
  EXPECT_TRUE(host_->messages.empty());
  // The ProfileA1 command also leaves A's pie empty.
  W().ProfileA1.Click();
  EXPECT_TRUE(Slices(W().ChartProfileA).empty());
}

TEST_F(GlycoProfile, ScanClickShowsTheResultAndAnEmptyIdDoesNothing) {
  Add(1, 33, 1, 30, kA);
  Add(1, 56, 1, 30, kA);
  ChooseResidue(1, 33);
  // A minimum of 50 is above both results' score of 30.
  W().TbMinScoreA.SetPosition(50);  // the list keeps one blank row
  ASSERT_TRUE(Column(W().SgProfileScans, "ID").empty());
  W().SeriesHisA.Add(30, 1);
  // Clicking the blank ID cell must leave the histogram's one bar in place.
  W().SgProfileScans.ClickCell(1, 1);
  EXPECT_EQ(W().SeriesHisA.Count(), 1);
  // At 10, row 1 holds a result. Clicking it clears A's histogram.
  W().TbMinScoreA.SetPosition(10);
  W().SgProfileScans.ClickCell(1, 1);
  EXPECT_EQ(W().SeriesHisA.Count(), 0);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(GlycoProfile, PieSavesWriteSvgUnderTheChosenName) {
  Add(1, 33, 1, 30, kA);
  ChooseResidue(1, 33);
  const std::string base = (root_ / "pie").string();
  // The first dialog returns no name, which cancels the save. The second returns the base path,
  // and ".svg" is added to it.
  host_->files = {{}, {base}};
  W().ChartA1.Click();  // cancelled
  EXPECT_FALSE(std::filesystem::exists(base + ".svg"));
  W().ChartA1.Click();
  std::stringstream svg;
  svg << std::ifstream(base + ".svg").rdbuf();
  EXPECT_NE(svg.str().find("<svg"), std::string::npos);
  EXPECT_NE(svg.str().find("HexNAc4Hex5"), std::string::npos);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(GlycoProfile, GlycoSearchSetsTheScoreSliderMaximum) {
  W().TbMinScoreA.SetPosition(60);
  // Lowering the maximum to 40 clamps the position of 60 down to 40 and updates the label. B's
  // slider keeps its maximum of 100.
  SetTbMinScoreAMax(40);
  EXPECT_EQ(W().TbMinScoreA.Max(), 40);
  EXPECT_EQ(W().TbMinScoreA.Position(), 40);
  EXPECT_EQ(W().LminScoreA.Caption(), "40");
  EXPECT_EQ(W().TbMinScoreB.Max(), 100);
}

}  // namespace

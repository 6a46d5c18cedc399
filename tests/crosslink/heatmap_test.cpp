// The cross-link heat map window: axes, the four fills, dead-end marks, cell and result
// clicks, exports, and the conditions tab; the hashed groupings against their plain loops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crosslink/crosslink_postprocess.h"
#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/heatmap_fill.h"
#include "crosslink/heatmap_link.h"
#include "crosslink/residue_header.h"
#include "crosslink_fixture.h"
#include "model/colour.h"
#include "support/xlsx_reader.h"
#include "ui/busy.h"
#include "ui/files.h"

namespace {

namespace fs = std::filesystem;

// The three expected fill shades. The fill cases pair counts of 1, 2 and 5 with kLight, 6 with
// kMid and 10 with kDeep.
constexpr ui::Color kLight = 0x7D7DFF, kMid = 0x4B4BFF, kDeep = 0x1919FF;
// The colours of the two scan files set up by the fixture. The colour-by-file case blends kFile0
// with white.
constexpr ui::Color kFile0 = 0xFF0000, kFile1 = 0x00FFFF;

// Defaults for AddLink, so a test names only the fields it changes. C++20 designated initialisers
// must keep this declaration order, as in {.score = 25, .a1 = true, .condition = 1, .linker = 2}.
// Score 30 and fragments 10 are the values the result list shows.
struct LinkOptions {
  float score = 30;
  int file = 0;
  int fragments = 10;
  bool a1 = false;
  int condition = 0;
  int linker = 1;
};

// A cross-link result of residue ra of protein pa with residue rb of protein pb, each with
// a scan and candidate of its own.
int AddLink(int pa, int ra, int pb, int rb, LinkOptions o = {}) {
  // Pushes three records that point at each other by index: a crosslink, a scan and a scan result.
  // The result takes the last index of Crosslinks and of Scans.
  Tcrosslink c;
  c.ProteinA = pa;
  c.ProteinB = pb;
  c.AbsoluteResA = ra;
  c.AbsoluteResB = rb;
  Crosslinks.push_back(c);
  TScan& scan = Scans.emplace_back();
  scan.FileID = o.file;
  // finnegan gets the scan's own index as text.
  scan.finnegan = std::to_string(Scans.size() - 1);
  TScanResult& r = ScanResults.emplace_back();
  r.Crosslink = true;
  r.Crosslinkpointer = static_cast<int>(Crosslinks.size()) - 1;
  r.ScanID = static_cast<int>(Scans.size()) - 1;
  r.ProteinAID = pa;
  r.ProteinBID = pb;
  r.resultscore = o.score;
  r.Frag_Total = o.fragments;
  r.hasA1ion = o.a1;
  // Every result made here is in group 5.
  r.ResultGroup = 5;
  r.Condition = o.condition;
  r.ICrosslinker = o.linker;
  // ResultCount is the last used index, not the size. Index 0 stays a placeholder, so the first
  // link of a window test returns 1, as the listed result IDs expect.
  ResultCount = static_cast<int>(ScanResults.size()) - 1;
  return ResultCount;
}

// The window fixture has one unused protein slot and two scan files. Its form has a file grid with
// a header row, then row f + 1 for file f. Each such row holds a checked box in column 0 and the
// file name in column 1.
class HeatmapWindow : public CrosslinkTest {
 protected:
  std::unique_ptr<TFormCrossLinkHeatmap> form_;
  TFormCrossLinkHeatmap& F() { return *form_; }

  void SetUp() override {
    CrosslinkTest::SetUp();
    // Slot 0 stays unused, so the proteins added later take indices from 1 on. The conditions
    // tests pick grid rows 1 and 2 on that basis.
    Proteins.resize(1);
    Scans.resize(1);
    MGFFiles.resize(2);
    MGFFiles[0].Filename = "a.mgf";
    MGFFiles[0].FileColor = kFile0;
    MGFFiles[1].Filename = "b.mgf";
    MGFFiles[1].FileColor = kFile1;
    // The form is built after MGFFiles is filled, and the file grid is then written by hand as the
    // window would show it.
    form_ = std::make_unique<TFormCrossLinkHeatmap>();
    ui::StringGrid& files = F().SgHeatmapFiles;
    // Three rows: the header plus one per file. SetCheckBoxState(0, 2, false) later unchecks
    // b.mgf, file 1.
    files.SetRowCount(3);
    for (int f = 0; f < 2; ++f) {
      files.AddCheckBox(0, f + 1, true);
      files.SetCell(1, f + 1, MGFFiles[static_cast<size_t>(f)].Filename);
    }
  }
  void TearDown() override {
    // The form goes first. The Heatmap() hooks are then reset, so lambdas that capture a test's
    // locals do not outlive the test.
    form_.reset();
    Heatmap() = HeatmapLink{};
    CrosslinkTest::TearDown();
  }

  static int Protein(const std::string& name, const std::string& sequence) {
    const int p = AddProteinNamed(name);
    Proteins[static_cast<size_t>(p)].Sequence = sequence;
    // Only proteins marked for cross-linking are expected to reach the window's protein lists.
    Proteins[static_cast<size_t>(p)].SelectedForCrosslink = true;
    return p;
  }
  static int Link(int pa, int ra, int pb, int rb, LinkOptions o = {}) { return AddLink(pa, ra, pb, rb, o); }
  static void Repeat(int n, const std::function<void()>& add) {
    for (int k = 0; k < n; ++k) add();
  }

  // Selects the first item whose text equals name, then fires Click as a user would. A missing
  // name fails the test but lets it go on.
  static void Choose(ui::ListBox& list, const std::string& name) {
    for (int k = 0; k < list.Items.Count(); ++k)
      if (list.Items[k] == name) {
        list.SetItemIndex(k);
        list.Click();
        return;
      }
    ADD_FAILURE() << "no " << name;
  }
  // Opens the window on columns `x` and rows `y`, as the menu and two list clicks do.
  void Show(const std::string& x, const std::string& y) {
    // The lists must be filled before anything can be chosen. Choosing the X protein sets the
    // columns, and choosing the Y protein sets the rows.
    F().PopulateListboxes();
    Choose(F().LBXaxisProtein, x);
    Choose(F().LbYAxisprotein, y);
  }
  // Scans the header column from row 1 and parses each header's residue number. The first match
  // wins, and -1 means no row carries that residue.
  int RowOf(int residue) {
    for (int r = 1; r < F().xheatmap.RowCount(); ++r)
      if (HeaderResidueNumber(F().xheatmap.Cells(0, r)) == residue) return r;
    return -1;
  }
  int ColOf(int residue) {
    for (int c = 1; c < F().xheatmap.ColCount(); ++c)
      if (HeaderResidueNumber(F().xheatmap.Cells(c, 0)) == residue) return c;
    return -1;
  }
  // Tests address cells by (row residue, column residue). The grid takes (column, row), so the
  // order flips here.
  std::string Cell(int rowRes, int colRes) { return F().xheatmap.Cells(ColOf(colRes), RowOf(rowRes)); }
  ui::Color Colour(int rowRes, int colRes) { return F().xheatmap.CellColor(ColOf(colRes), RowOf(rowRes)); }
  // The non-empty cells of the map.
  int FilledCells() {
    int n = 0;
    for (int r = 1; r < F().xheatmap.RowCount(); ++r)
      for (int c = 1; c < F().xheatmap.ColCount(); ++c) n += !F().xheatmap.Cells(c, r).empty();
    return n;
  }
  void ClickCell(int rowRes, int colRes) { F().xheatmap.ClickCell(ColOf(colRes), RowOf(rowRes)); }
  // Rows whose first column is empty are left out, so the blank row the grid keeps is never
  // listed. The column is found by its header text.
  std::vector<std::string> Listed(const std::string& header) {
    const ui::StringGrid& g = F().SGHeatmapResults;
    std::vector<std::string> out;
    for (int r = 1; r < g.RowCount(); ++r)
      if (!g.Cells(0, r).empty()) out.push_back(g.Cells(g.ColumnByHeader(header), r));
    return out;
  }
};

TEST(ResidueHeaders, EveryDigitAfterLetterAndBlankIsTheNumber) {
  // An overlong number is expected to give 999999999. An empty string, a missing number or a
  // non-digit gives 0.
  const std::vector<std::pair<std::string, int>> cases{
      {"K 12", 12}, {"K 1", 1}, {"K 12000", 12000}, {" 0", 0}, {"", 0}, {"K", 0}, {"K x", 0}, {"K 99999999999999", 999999999}};
  for (const auto& [header, number] : cases) EXPECT_EQ(HeaderResidueNumber(header), number) << header;
  EXPECT_EQ(ResidueHeader('K', 12000), "K 12000");
}

// The first residue always gets a header, whatever its letter. Every residue matching either
// target string follows. Example: "MKSTY" with K and ST gives M 1, then K 2, S 3 and T 4.
TEST(HeatmapAxes, NTerminusThenEveryTargetResidue) {
  struct Case {
    std::string sequence, xa, xb;
    std::vector<std::string> headers;
  };
  // In "KAK" residue 1 is both the N terminus and a target, so "K 1" appears twice.
  const std::vector<Case> cases{
      {"MKTKA", "K", "K", {"M 1", "K 2", "K 4"}},
      {"KAK", "K", "K", {"K 1", "K 1", "K 3"}},  // the N-terminal header always stands
      {"MAAA", "K", "K", {}},                    // nothing matches: no headers at all
      {"MKSTY", "K", "ST", {"M 1", "K 2", "S 3", "T 4"}},
      {"MKK", "", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AxisHeaders(c.sequence, c.xa, c.xb), c.headers) << c.sequence;
}

// Two proteins share the name "same", and the lists are expected to resolve to the later one. Its
// K at residue 12000 checks five-digit headers. The columns are then M 1, K 10 and K 12000, so K
// 12000 sits in column 3.
TEST_F(HeatmapWindow, AxesTakeTheLastProteinOfTheNameAndFarResidues) {
  Protein("same", "MAAA");
  std::string longSequence(12005, 'A');
  longSequence[0] = 'M';
  longSequence[11999] = 'K';  // residue 12000
  longSequence[9] = 'K';      // residue 10
  const int later = Protein("same", longSequence);
  // A lower-case "k" in EXA still selects lysines.
  F().EXA.SetText("k");  // read in upper case
  Repeat(2, [&] { Link(later, 10, later, 12000); });
  Show("same", "same");
  EXPECT_EQ(F().FormP1Pointer, later);
  EXPECT_EQ(F().FormP2Pointer, later);
  EXPECT_EQ(F().xheatmap.Cells(3, 0), "K 12000");
  EXPECT_EQ(Cell(10, 12000), "2");
}

// With no target residue the grid keeps only its corner cell, yet HeatmapEntry still holds the one
// link.
TEST_F(HeatmapWindow, NoMatchingResidueShowsNoPositions) {
  const int p = Protein("P", "MAAAA");
  Link(p, 2, p, 3);
  Show("P", "P");
  EXPECT_EQ(F().xheatmap.ColCount(), 1);
  EXPECT_EQ(F().xheatmap.RowCount(), 1);
  ASSERT_EQ(F().HeatmapEntry.size(), 1u);  // found, but not drawn
}

// One fixture per case: P = "MKAKAKAKAK" (K at 2, 4, ..., 10), Q = "MAKAKAKA" (K at 3, 5,
// 7); the expected cells by (row residue, column residue).
struct Expected {
  // One expected cell: its row and column residues, its text and its fill colour.
  int row, col;
  std::string text;
  ui::Color colour;
};
struct FillCase {
  const char* name;
  std::string columns, rows;
  std::function<void(TFormCrossLinkHeatmap&, int p, int q)> arrange;
  std::vector<Expected> cells;
  // Counted the way FilledCells counts, so a white cell without text adds nothing.
  int filled;  // non-empty cells of the whole map
};

// Each FillCase runs in a fresh window fixture.
class HeatmapFills : public HeatmapWindow, public testing::WithParamInterface<FillCase> {};

TEST_P(HeatmapFills, CellsCountAndColour) {
  const FillCase& c = GetParam();
  const int p = Protein("P", "MKAKAKAKAK"), q = Protein("Q", "MAKAKAKA");
  // arrange runs before Show, so track bars, check boxes and the result list are in place when the
  // map is built.
  c.arrange(F(), p, q);
  Show(c.columns, c.rows);
  for (const Expected& e : c.cells) {
    EXPECT_EQ(Cell(e.row, e.col), e.text) << e.row << " x " << e.col;
    EXPECT_EQ(Colour(e.row, e.col), e.colour) << e.row << " x " << e.col;
  }
  EXPECT_EQ(FilledCells(), c.filled);
}

// The expected colour when colour-by-file is on and a cell falls below the observation minimum:
// white blended 50 with file 0's colour.
const ui::Color kWhiteOverFile0 = BlendColors(ui::clWhite, kFile0, 50);

INSTANTIATE_TEST_SUITE_P(
    Cases, HeatmapFills,
    testing::Values(
        FillCase{"BothOrientationsInOneCell", "P", "P",
                 [](TFormCrossLinkHeatmap&, int p, int) {
                   // An intra-protein pair in either order lands in one cell, with the smaller
                   // residue as the row. Here row 2, column 4 reads "2" and the mirror cell stays
                   // empty.
                   AddLink(p, 4, p, 2);
                   AddLink(p, 2, p, 4);
                 },
                 {{2, 4, "2", kLight}, {4, 2, "", ui::clDefault}}, 1},
        FillCase{"CountsFiveSixTen", "P", "P",
                 [](TFormCrossLinkHeatmap&, int p, int) {
                   for (int k = 0; k < 5; ++k) AddLink(p, 2, p, 4);
                   for (int k = 0; k < 6; ++k) AddLink(p, 2, p, 6);
                   // Residues 8 with 4 land at row 4, column 8, again with the smaller residue as
                   // the row.
                   for (int k = 0; k < 10; ++k) AddLink(p, 8, p, 4);
                 },
                 {{2, 4, "5", kLight}, {2, 6, "6", kMid}, {4, 8, "10", kDeep}}, 3},
        FillCase{"BelowMinimumObservationsIsWhite", "P", "P",
                 [](TFormCrossLinkHeatmap& form, int p, int) {
                   AddLink(p, 2, p, 4);
                   AddLink(p, 2, p, 4);
                   // A minimum of three observations against two results: the cell gets no text
                   // and is white.
                   form.TrackObsCutoff.SetPosition(3);
                 },
                 {{2, 4, "", ui::clWhite}}, 0},
        FillCase{"ColourByFileBlendsHalf", "P", "P",
                 [](TFormCrossLinkHeatmap& form, int p, int) {
                   AddLink(p, 2, p, 4);
                   AddLink(p, 2, p, 4);
                   form.TrackObsCutoff.SetPosition(3);
                   form.CbColorByFile.SetChecked(true);
                 },
                 {{2, 4, "", kWhiteOverFile0}}, 0},
        FillCase{"JoinedResultOfUncheckedFileNotCounted", "P", "P",
                 [](TFormCrossLinkHeatmap& form, int p, int) {
                   AddLink(p, 2, p, 4);
                   // The reversed pair still joins cell 2 x 4, but its file is unchecked, so the
                   // cell counts 1.
                   AddLink(p, 4, p, 2, {.file = 1});
                   form.SgHeatmapFiles.SetCheckBoxState(0, 2, false);
                 },
                 {{2, 4, "1", kLight}}, 1},
        FillCase{"FragmentFillsIgnoreFileBoxes", "P", "P",
                 [](TFormCrossLinkHeatmap& form, int p, int) {
                   // In the fragment fill, scores do not matter and the file boxes are ignored.
                   // Results with 5 and 9 fragments count; the one with 4 does not.
                   AddLink(p, 2, p, 4, {.score = 1, .fragments = 5});
                   AddLink(p, 4, p, 2, {.score = 1, .file = 1, .fragments = 9});
                   AddLink(p, 4, p, 2, {.score = 99, .fragments = 4});  // below the cut-off of 5
                   form.SgHeatmapFiles.SetCheckBoxState(0, 2, false);
                   form.RbByFragments.SetChecked(true);
                 },
                 {{2, 4, "2", kLight}}, 1},
        FillCase{"ScoreCutOffIsTheFragmentTrackBar", "P", "P",
                 [](TFormCrossLinkHeatmap& form, int p, int) {
                   AddLink(p, 2, p, 4, {.score = 12});
                   AddLink(p, 2, p, 4, {.score = 11.9f});
                   // By score, the cut-off is inclusive: 12 counts and 11.9 does not.
                   form.TrackFragCutoff.SetPosition(12);
                 },
                 {{2, 4, "1", kLight}}, 1},
        FillCase{"InterMapTakesOnlyLinksAcrossTheTwo", "P", "Q",
                 [](TFormCrossLinkHeatmap&, int p, int q) {
                   // Columns come from P and rows from Q. Both orientations of P2 with Q5 land at
                   // row 5, column 2. Links within P or within Q stay out.
                   AddLink(q, 5, p, 2);  // Q's residue on the rows
                   AddLink(p, 2, q, 5);
                   AddLink(p, 2, p, 4);  // P with itself: not in a map of two
                   AddLink(q, 3, q, 5);
                 },
                 {{5, 2, "2", kLight}}, 1}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(HeatmapWindow, SearchingSwitchedOffLogsAndShowsHeadersOnly) {
  const int p = Protein("P", "MKAK"), q = Protein("Q", "MKAK");
  Link(p, 2, q, 4);
  Link(p, 2, p, 4);
  struct Case {
    std::string x, y;
    bool intra, inter;
    const char* line;
  };
  for (const Case& c : {Case{"P", "Q", true, false, "no inter-protein crosslinks"},
                        Case{"P", "P", false, true, "no intra-protein crosslinks"}}) {
    // Apply() pushes the changed settings. log_ is cleared each pass, so Logged sees only this
    // case's line.
    Settings().crosslink.intraProtein = c.intra;
    Settings().crosslink.interProtein = c.inter;
    Apply();
    log_.clear();
    Show(c.x, c.y);
    EXPECT_TRUE(Logged(c.line)) << c.line;
    // The axes are still drawn, so "M 1" heads column 1 while no cell is filled.
    EXPECT_EQ(F().xheatmap.Cells(1, 0), "M 1");
    EXPECT_EQ(FilledCells(), 0) << c.line;
  }
}

TEST_F(HeatmapWindow, TwoDeadEndResultsMarkTheirResidues) {
  const int p = Protein("P", "MKAKAKAK");
  Link(p, 2, p, 8);
  // Peptides 1 and 2 carry a linker name in their modification suffix. The results below have no
  // Crosslink flag and point at those peptides.
  auto& peptides = Proteins[static_cast<size_t>(p)].Peptides;
  peptides.resize(3);
  peptides[1].sequence = "KAK";  // residues 2 to 4
  peptides[1].FirstRes = 2;
  peptides[1].Mods.Edit().Suffix = "+6BS3";
  peptides[2].sequence = "AK";  // residues 5 and 6
  peptides[2].FirstRes = 5;
  peptides[2].Mods.Edit().Suffix = "BS2G";
  auto deadEnd = [&](int peptide, float score) {
    TScanResult& r = ScanResults.emplace_back();
    r.ProteinAID = p;
    r.PeptideAID = peptide;
    r.resultscore = score;
  };
  // Peptide 1 has two results at or above the cut-off. Its residues 2 to 4 are marked lime on the
  // column header of 2 and the row header of 4.
  deadEnd(1, 20);
  deadEnd(1, 20);
  deadEnd(1, 4);  // below the cut-off of 5
  deadEnd(2, 20);
  Show("P", "P");
  const ui::StringGrid& g = F().xheatmap;
  EXPECT_EQ(g.CellColor(ColOf(2), 0), ui::clLime);
  EXPECT_EQ(g.CellColor(0, RowOf(4)), ui::clLime);
  // Peptide 2 has only one qualifying result, so residue 6 stays unmarked. Residue 8 lies in
  // neither peptide.
  EXPECT_EQ(g.CellColor(ColOf(6), 0), ui::clDefault);  // one result only
  EXPECT_EQ(g.CellColor(0, RowOf(8)), ui::clDefault);
}

TEST_F(HeatmapWindow, CellClickListsEveryResultOfTheCell) {
  const int p = Protein("P", "MKAKAK");
  // Results 1 to 4: 1 joins 2 with 4 and has an A1 ion. 2 joins 6 with 2. 3 joins 4 with 2 and
  // scores 12.345. 4 joins 2 with 4 from b.mgf, which is unchecked below.
  Link(p, 2, p, 4, {.a1 = true});
  Link(p, 6, p, 2);
  Link(p, 4, p, 2, {.score = 12.345f});
  Link(p, 2, p, 4, {.file = 1});
  F().SgHeatmapFiles.SetCheckBoxState(0, 2, false);
  Show("P", "P");
  // By score, cell 2 x 4 lists 1 and 3. Result 4 is left out by its file box, and 12.345 shows
  // rounded to two decimals.
  ClickCell(2, 4);
  EXPECT_EQ(Listed("Result ID"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Listed("Condition"), (std::vector<std::string>{"Has A1-ion", ""}));
  EXPECT_EQ(Listed("Score|ions"), (std::vector<std::string>{"30", "12.35"}));
  EXPECT_EQ(Listed("File"), (std::vector<std::string>{"a.mgf", "a.mgf"}));
  // Switching to fragments ignores the file boxes, so result 4 joins the list. The column then
  // shows the 10 fragments of each result.
  F().RbByFragments.SetChecked(true);
  ClickCell(2, 4);
  EXPECT_EQ(Listed("Result ID"), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(Listed("Score|ions"), (std::vector<std::string>{"10", "10", "10"}));
  // Three observations, three rows.
  Link(p, 2, p, 4);
  // A link added after the build appears only once the map is rebuilt. The cell then counts
  // results 1, 3, 4 and 5.
  F().RefreshXheatmap();
  ClickCell(2, 4);
  EXPECT_EQ(Cell(2, 4), "4");
  EXPECT_EQ(Listed("Result ID").size(), 4u);
}

// Columns come from P and rows from Q. Link a lands at row 5, column 3. Links b and c both land at
// row 3, column 5, so the two mirrored cells hold separate groups.
TEST_F(HeatmapWindow, MirroredInterCellsListTheirOwnGroups) {
  const int p = Protein("P", "MKKKKK"), q = Protein("Q", "MKKKKK");
  const int a = Link(q, 5, p, 3);  // row 5 (Q), column 3 (P)
  const int b = Link(p, 5, q, 3);  // row 3 (Q), column 5 (P)
  const int c = Link(q, 3, p, 5);
  Show("P", "Q");
  EXPECT_EQ(Cell(5, 3), "1");
  EXPECT_EQ(Cell(3, 5), "2");
  ClickCell(5, 3);
  EXPECT_EQ(Listed("Result ID"), (std::vector<std::string>{std::to_string(a)}));
  ClickCell(3, 5);
  // The results of a cell are listed in index order.
  EXPECT_EQ(Listed("Result ID"), (std::vector<std::string>{std::to_string(b), std::to_string(c)}));
}

TEST_F(HeatmapWindow, ClickAfterANewSearchListsNothingStale) {
  const int p = Protein("P", "MKAKAK");
  Link(p, 2, p, 4);
  Link(p, 2, p, 4);
  Show("P", "P");
  // A new search: other results under the same indices, then fewer of them.
  ScanResults.resize(1);
  Crosslinks.resize(1);
  Link(p, 2, p, 6);
  ClickCell(2, 4);
  EXPECT_TRUE(Listed("Result ID").empty());
  EXPECT_EQ(F().SGHeatmapResults.RowCount(), 2);
}

TEST_F(HeatmapWindow, ResultClickDisplaysTheResult) {
  const int p = Protein("P", "MKAKAK");
  const int r = Link(p, 2, p, 4);
  std::vector<int> shown;
  int sized = 0;
  // The hooks are replaced by recorders. A click on row 1, column 2 of the result list is expected
  // to pass that result's index once and to size the strips once.
  Heatmap().SelectAResult = [&](int result) { shown.push_back(result); };
  Heatmap().SizeStripsForPair = [&] { ++sized; };
  Show("P", "P");
  ClickCell(2, 4);
  F().SGHeatmapResults.ClickCell(2, 1);
  EXPECT_EQ(shown, std::vector<int>{r});
  EXPECT_EQ(sized, 1);
}

TEST_F(HeatmapWindow, PopupColoursTheRememberedCell) {
  const int p = Protein("P", "MKAKAK");
  Link(p, 2, p, 4);
  Show("P", "P");
  // Right after a rebuild the remembered cell is the corner (0, 0), so Accept colours the corner
  // lime.
  F().Accept1.Click();  // after a rebuild: the corner
  EXPECT_EQ(F().xheatmap.CellColor(0, 0), ui::clLime);
  ClickCell(2, 4);
  // Reject and Maybe recolour the clicked cell silver and then yellow; its count text stays.
  F().Reject1.Click();
  EXPECT_EQ(Colour(2, 4), ui::clSilver);
  EXPECT_EQ(Cell(2, 4), "1");
  F().Maybe1.Click();
  EXPECT_EQ(Colour(2, 4), ui::clYellow);
}

TEST_F(HeatmapWindow, RebuildsRefuseWhileASearchRuns) {
  const int p = Protein("P", "MKAKAK");
  Link(p, 2, p, 4);
  Show("P", "P");
  // The second link is added after the build, so only a rebuild can show it.
  Link(p, 2, p, 4);
  {
    // While the scope lives, the track bar change and the populate click are both refused, one
    // message each. The cell keeps "1". After the scope, a refresh counts 2.
    ui::BusyScope busy;
    F().TrackObsCutoff.SetPosition(2);
    F().BCondXPopulate.Click();
  }
  EXPECT_EQ(Cell(2, 4), "1");
  EXPECT_EQ(host_->messages.size(), 2u);
  F().RefreshXheatmap();
  EXPECT_EQ(Cell(2, 4), "2");
}

TEST_F(HeatmapWindow, ExportsWriteTheMap) {
  const int p = Protein("P", "MKAK");
  Link(p, 2, p, 4);
  Show("P", "P");
  F().ToClipboard1.Click();
  // Tab-separated rows ending in CRLF. The first row starts with an empty corner, then the column
  // headers. Only row K 2, under column K 4, holds the count.
  EXPECT_EQ(host_->clipboard, "\tM 1\tK 2\tK 4\r\nM 1\t\t\t\r\nK 2\t\t\t1\r\nK 4\t\t\t\r\n");
  EXPECT_TRUE(host_->Shown("OK! Heatmap by score copied to clipboard"));

  // The process ID keeps the directory apart from other test processes running at the same time.
  const fs::path dir = fs::temp_directory_path() / ("heatmap_export_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string name = (dir / "map.xlsx").string();
  // host_->files queues the answers of the save dialog, one per click.
  host_->files.push_back({name});
  F().ToExcelfile1.Click();
  EXPECT_TRUE(host_->Shown("OK! Saved heatmap by score to XLS file"));
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(name, bytes));
  const auto cells = XlsxCells(bytes);
  EXPECT_EQ(cells.at("B1"), "M 1");
  EXPECT_EQ(cells.at("D3"), "1");
  // The directory holds only the saved workbook, with no other file left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  host_->files.push_back({name});
  // Saving over the same name asks first. Cancel leaves one message, the question, and nothing
  // saved.
  host_->answers.push_back(ui::mbCancel);  // the overwrite question
  host_->messages.clear();
  F().ToExcelfile1.Click();
  EXPECT_EQ(host_->messages.size(), 1u);
  // An empty file name stands for a cancelled dialog, which adds no message.
  host_->files.push_back({});  // cancelled: nothing said
  F().ToExcelfile1.Click();
  EXPECT_EQ(host_->messages.size(), 1u);

  // With the conditions tab active, the export copies the conditions table, headed "Entry", "Lo",
  // "Hi", "X-link".
  F().PCHeatmap.SetActivePage(&F().TabSheetConditions);
  F().ToClipboard1.Click();
  EXPECT_TRUE(host_->Shown("OK! Heatmap by condition copied to clipboard"));
  EXPECT_TRUE(host_->clipboard.starts_with("Entry\tLo\tHi\tX-link"));
  fs::remove_all(dir);
}

// The conditions tab: unique cross-links written by hand, results behind them.
class HeatmapConditions : public HeatmapWindow {
 protected:
  // Protein indices 1 and 2, which are also the rows picked in the two protein grids.
  int p_ = 0, q_ = 0;
  void SetUp() override {
    HeatmapWindow::SetUp();
    p_ = Protein("P", "MKAKAKAK");
    q_ = Protein("Q", "MKAKAKAK");
    // Two conditions and two linkers, at Crosslinkers indices 1 and 2.
    Conditions = {"light", "heavy"};
    AddLinker("BS3", 138.068f, "K", "K");
    AddLinker("BS2G", 96.021f, "K", "K");
  }
  static int Unique(int pa, int ra, int pb, int rb, int condition, int linker = 1, int observations = 1, float average = 20) {
    // Slot 0 is reserved as a placeholder. The return value is the new entry's index.
    if (UniqueCrosslinks.empty()) UniqueCrosslinks.resize(1);
    TUniqueCrosslink& x = UniqueCrosslinks.emplace_back();
    x.ProteinA = pa;
    x.ProteinB = pb;
    x.AbsoluteResA = ra;
    x.AbsoluteResB = rb;
    x.Condition = condition;
    x.ICrosslinker = linker;
    x.observations = observations;
    x.averagescore = average;
    return static_cast<int>(UniqueCrosslinks.size()) - 1;
  }
  // Lays out the table after a search and picks rows of the two protein grids.
  void ChooseProteins(int pa, int pb) {
    // The layout comes before the grids are filled. SelectCell(1, row) picks the protein of that
    // index.
    F().CondXLayout();
    F().CondXPopulateListboxes();
    F().LBPA.SelectCell(1, pa);
    F().LBPB.SelectCell(1, pb);
  }
  const ui::StringGrid& Table() { return F().SGCondX; }
  std::vector<std::string> Column(int col) {
    std::vector<std::string> out;
    for (int r = 1; r < Table().RowCount(); ++r) out.push_back(Table().Cells(col, r));
    return out;
  }
};

TEST_F(HeatmapConditions, OneRowPerLabelOneColumnPerCondition) {
  // Columns: 1 "Lo", 2 "Hi", 3 the label, then one column per condition, 4 light and 5 heavy.
  UniqueCrosslinks.resize(1);
  Unique(p_, 4, q_, 2, 0);
  Unique(p_, 4, q_, 2, 1);
  Unique(q_, 2, p_, 4, 1);  // the other orientation: a row of its own
  Unique(p_, 6, p_, 8, 0);  // another pair of proteins
  Unique(p_, 6, p_, 8, 0, 2, 1, 31.75f);  // the same pair by another linker, written last
  // Light, row "4 X 2": both orientations scoring 25 count, and the 19 does not, giving "2". Row
  // "2 X 4" has no light unique cross-link and stays empty.
  Link(p_, 4, q_, 2, {.score = 25, .condition = 0});
  Link(q_, 2, p_, 4, {.score = 25, .condition = 0});
  Link(p_, 4, q_, 2, {.score = 19, .condition = 0});  // below the cut-off of 20
  // Heavy: the one result counts in both rows, because each orientation has its own heavy unique
  // cross-link.
  Link(p_, 4, q_, 2, {.score = 25, .condition = 1});
  ChooseProteins(1, 2);
  F().BCondXPopulate.Click();
  EXPECT_EQ(Table().Cells(4, 0), "light");
  // Equal "Lo" and "Hi" keep their order; row 1 stays first.
  EXPECT_EQ(Column(3), (std::vector<std::string>{"", "4 X 2", "2 X 4"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "2", "2"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "4", "4"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"", "2", ""}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"", "1", "1"}));
  // A pair of two different proteins is coloured lime.
  EXPECT_EQ(Table().CellColor(4, 2), ui::clLime);
  // The same protein twice: aqua.
  F().LBPB.SelectCell(1, 1);
  // Choosing the same protein twice and switching to the average score refill the table without a
  // populate click.
  F().RbAvgScore.SetChecked(true);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"", "6 X 8"}));
  // 31.75 is shown to one decimal as "31.8".
  EXPECT_EQ(Table().Cells(4, 2), "31.8");  // "Avg Score": the unique cross-link written last
  EXPECT_EQ(Table().CellColor(4, 2), ui::clAqua);
}

TEST_F(HeatmapConditions, ProteinsMustBeChosen) {
  // Without chosen proteins the populate click only shows a message.
  UniqueCrosslinks.resize(1);
  F().CondXLayout();
  F().BCondXPopulate.Click();
  EXPECT_TRUE(host_->Shown("Please select two protein entries A"));
  F().CondXPopulateListboxes();
  F().LBPA.SelectCell(1, 1);
  F().LBPB.SelectCell(1, 2);
  // Index 2 is gone, and a different message is expected, without the trailing " A".
  Proteins.resize(2);  // a new search with fewer proteins: the chosen index is gone
  host_->messages.clear();
  F().BCondXPopulate.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Please select two protein entries"});
}

TEST_F(HeatmapConditions, SeparateViewSumsTwoLinkersAndClicksListTheirResults) {
  // With both linkers selected, the separate view adds per condition one column per linker, then a
  // sum column. Columns 4 to 6 are light, 7 to 9 heavy.
  Crosslinkers[1].Selected = Crosslinkers[2].Selected = true;
  UniqueCrosslinks.resize(1);
  Unique(p_, 2, q_, 4, 1, 1, 3);
  Unique(p_, 2, q_, 4, 1, 2, 4);
  Unique(p_, 6, q_, 8, 1, 1, 3);
  const int first = Link(p_, 2, q_, 4, {.score = 25, .condition = 1, .linker = 1});
  const int second = Link(q_, 4, p_, 2, {.score = 15, .a1 = true, .condition = 1, .linker = 2});
  Link(p_, 2, q_, 4, {.score = 25, .condition = 0, .linker = 1});
  ChooseProteins(1, 2);
  // Replaces the cut-off text the window reads, so the cut-off is 20 without moving the track bar.
  Heatmap().ScoreCutoffText = [] { return std::string("20"); };  // the track bar stays
  F().RbXlinkers.SetEnabled(true);
  F().RbXlinkers.SetChecked(true);
  EXPECT_EQ(Table().Cells(7, 0), "heavy BS3");
  EXPECT_EQ(Table().Cells(9, 0), " / BS3 / BS2G");
  F().BCondXPopulate.Click();
  // Condition 1: columns 7 (BS3), 8 (BS2G), 9 (sum).
  EXPECT_EQ(Column(7), (std::vector<std::string>{"", "3", "3"}));
  EXPECT_EQ(Column(8), (std::vector<std::string>{"", "4", ""}));
  EXPECT_EQ(Column(9), (std::vector<std::string>{"", "7", ""}));
  EXPECT_EQ(Table().CellColor(9, 2), 0x62BDDE);

  // The sum cell lists the heavy results of both linkers, either orientation, in index order.
  // Result 3 is left out because it is light.
  F().SGCondX.ClickCell(9, 2);
  EXPECT_EQ(Listed("Result ID"), (std::vector<std::string>{std::to_string(first), std::to_string(second)}));
  EXPECT_EQ(Listed("Crosslinker"), (std::vector<std::string>{"BS3", "BS2G"}));
  EXPECT_EQ(Listed("Condition"), (std::vector<std::string>{"heavy", "heavyA1-ion"}));
  // Rows scoring at least the cut-off of 20 and rows below it get different colours.
  EXPECT_EQ(F().SGHeatmapResults.RowColor(1), 0xBEF7C0u);  // at least the cut-off of 20
  EXPECT_EQ(F().SGHeatmapResults.RowColor(2), 0xBEF3F7u);
  F().SGCondX.ClickCell(8, 2);
  EXPECT_EQ(Listed("Result ID"), (std::vector<std::string>{std::to_string(second)}));
  // Clicking an empty cell leaves the earlier list in place.
  F().SGCondX.ClickCell(9, 3);  // an empty cell: the list stays
  EXPECT_EQ(Listed("Result ID"), (std::vector<std::string>{std::to_string(second)}));
}

TEST_F(HeatmapConditions, CutoffRebuildsTheUniqueCrosslinksAndRecounts) {
  Crosslinkers[1].Selected = true;
  Link(p_, 2, q_, 4, {.score = 25});
  Link(p_, 2, q_, 4, {.score = 15});
  // Builds the unique cross-links from the two results. At the starting cut-off only the score of
  // 25 counts, giving "1".
  BuildUniqueCrosslinks();
  std::string cutoffText;
  int outputs = 0;
  // Recorders stand in for the text and output hooks, to check that moving the cut-off reaches
  // both.
  Heatmap().SetScoreCutoffText = [&](const std::string& t) { cutoffText = t; };
  Heatmap().OutputUniqueCrosslinks = [&] { ++outputs; };
  ChooseProteins(1, 2);
  F().BCondXPopulate.Click();
  ASSERT_EQ(Table().RowCount(), 3);
  EXPECT_EQ(Table().Cells(4, 2), "1");
  // Lowering the cut-off to 10 updates the label and the hook text, and outputs the unique
  // cross-links once. The score of 15 then counts too, so the cell reads "2".
  F().TbCutoff.SetPosition(10);
  EXPECT_EQ(F().Lcutoff.Caption(), "10");
  EXPECT_EQ(cutoffText, "10");
  EXPECT_EQ(outputs, 1);
  EXPECT_EQ(Table().Cells(4, 2), "2");
  F().SGCondX.ClickCell(4, 2);
  EXPECT_EQ(Listed("Result ID").size(), 2u);
}

TEST(HeatmapOracle, HashedGroupsAndCountsMatchThePlainLoops) {
  // A fixed seed keeps the 30 random rounds the same on every run.
  std::mt19937 random(48);
  for (int round = 0; round < 30; ++round) {
    ClearGlobalLists();
    Proteins.resize(4);
    // Proteins 1 to 3 are forty lysines each, with three peptides starting at 7, 14 and 21. Their
    // suffixes alternate between the two linker names.
    for (size_t p = 1; p < 4; ++p) {
      Proteins[p].Name = "P" + std::to_string(p);
      Proteins[p].Sequence = std::string(40, 'K');
      Proteins[p].Peptides.resize(4);
      for (size_t k = 1; k < 4; ++k) {
        Proteins[p].Peptides[k].sequence = "KKKKK";
        Proteins[p].Peptides[k].FirstRes = static_cast<int>(k * 7);
        Proteins[p].Peptides[k].Mods.Edit().Suffix = k == 2 ? "BS2G" : "6BS3";
      }
    }
    Scans.resize(20);
    for (size_t s = 1; s < Scans.size(); ++s) Scans[s].FileID = static_cast<int>(s % 3);
    Crosslinks.resize(1);
    ScanResults.resize(1);
    UniqueCrosslinks.resize(1);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The inputs include results without the Crosslink flag, groups 4 and 5, and scan IDs past the
    // 20 scans. One result in twenty points at crosslink 9999.
    for (int k = 0; k < 300; ++k) {
      Tcrosslink c;
      c.AbsoluteResA = 1 + pick(6);
      c.AbsoluteResB = 1 + pick(6);
      Crosslinks.push_back(c);
      TScanResult& r = ScanResults.emplace_back();
      r.Crosslink = pick(5) != 0;
      r.Crosslinkpointer = pick(20) == 0 ? 9999 : static_cast<int>(Crosslinks.size()) - 1;
      r.ProteinAID = 1 + pick(3);
      r.ProteinBID = 1 + pick(3);
      r.PeptideAID = pick(5);
      r.ScanID = pick(22);
      r.resultscore = static_cast<float>(pick(40));
      r.Frag_Total = pick(20);
      r.ResultGroup = pick(3) == 0 ? 4 : 5;
      r.Condition = pick(2);
      // One result in ten also gets a unique cross-link for the condition counts.
      if (k % 10 == 0) {
        TUniqueCrosslink& u = UniqueCrosslinks.emplace_back();
        u.ProteinA = r.ProteinAID;
        u.ProteinB = r.ProteinBID;
        u.AbsoluteResA = c.AbsoluteResA;
        u.AbsoluteResB = c.AbsoluteResB;
        u.Condition = r.Condition;
      }
    }
    for (int pa = 1; pa <= 3; ++pa)
      for (int pb = 1; pb <= 3; ++pb) {
        for (const bool byScore : {true, false}) {
          // Slot 1 of fileIncluded is set at random, so results of file 1 are kept or dropped.
          HeatmapFill fill{.proteinColumns = pa, .proteinRows = pb, .byScore = byScore, .cutoff = pick(25),
                           .fileIncluded = {1, static_cast<char>(pick(2)), 1}};
          EXPECT_EQ(GroupHeatmapResults(fill), GroupHeatmapResultsPlain(fill)) << round << " " << pa << " " << pb;
        }
        const int cutoff = pick(30);
        EXPECT_EQ(CountConditionObservations(pa, pb, cutoff), CountConditionObservationsPlain(pa, pb, cutoff));
      }
    for (int p = 1; p <= 3; ++p) {
      const int cutoff = pick(30);
      // Coverage is indexed by residue and checked from 1 to 40 against the plain count at each
      // residue.
      const std::vector<int> coverage = DeadEndCoverage(DeadEndSpans(p, p % 3 + 1, cutoff), p);
      for (int residue = 1; residue <= 40; ++residue)
        EXPECT_EQ(coverage[static_cast<size_t>(residue)], DeadEndCountPlain(p, residue, cutoff)) << residue;
    }
  }
  // Clears the lists so that no later test sees the random data.
  ClearGlobalLists();
}

}  // namespace

// The level-0 and level-1 tables of the protein window.
#include <gtest/gtest.h>

#include "review/protein_fixture.h"

namespace {

// Each test starts from a started program with the small search loaded, and reaches the protein
// window's grids through the FormProteins global.
class LevelTables : public ProgramTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, so that LoadSmallSearch fills an already started program.
    ProgramTest::SetUp();
    LoadSmallSearch();
  }
  static ui::StringGrid& L0() { return FormProteins->SGL0Proteins; }
  static ui::StringGrid& L0Peptides() { return FormProteins->SgL0Peptides; }
  static ui::StringGrid& L1() { return FormProteins->SGL1Proteins; }
  // Looks a column up by its header text, so the checks do not depend on where the column sits in
  // the grid.
  static std::string Cell(const ui::StringGrid& g, const std::string& header, int row) {
    return g.Cells(g.ColumnByHeader(header), row);
  }
};

TEST_F(LevelTables, LevelZeroListsPassingProteinsBelowAnEmptyFirstRow) {
  FormProteins->PopulateLevel0Table();
  // With the loaded search, no protein passes level zero, so only the header and the empty first
  // row are shown.
  EXPECT_EQ(L0().RowCount(), 2);
  // Marking protein 2 as passing, with an observation count and a score, adds exactly one row
  // below the empty one.
  Proteins[2].LZPASS = true;
  Proteins[2].LZObs = 7;
  Proteins[2].LZScore = 40;
  FormProteins->PopulateLevel0Table();
  ASSERT_EQ(L0().RowCount(), 3);
  EXPECT_EQ(Cell(L0(), "Entry", 1), "");
  EXPECT_EQ(Cell(L0(), "Entry", 2), "2");
  EXPECT_EQ(Cell(L0(), "Protein", 2), "BETA");
  EXPECT_EQ(Cell(L0(), "Obs.", 2), "7");
  EXPECT_EQ(Cell(L0(), "Score", 2), "40");

  // Clearing brings the table back to the header and the empty row, not to a table with no rows.
  FormProteins->ClearLevel0Table();  // a search without level zero
  EXPECT_EQ(L0().RowCount(), 2);
  EXPECT_EQ(Cell(L0(), "Entry", 1), "");
}

TEST_F(LevelTables, TheSearchRunShowsAPageByIndex) {
  ShowProteinsPage(1);
  EXPECT_EQ(FormProteins->PCProteins.ActivePage(), &FormProteins->TabLevel0);
  // An index with no matching page is ignored, so the page shown stays the level-0 tab.
  ShowProteinsPage(9);  // no such page: unchanged
  EXPECT_EQ(FormProteins->PCProteins.ActivePage(), &FormProteins->TabLevel0);
}

TEST_F(LevelTables, LevelOneListsProteinsWithAScoreOrAYiffyScore) {
  // Protein 1 has only a yiffy score and protein 2 only a score, yet both are listed. The grid has
  // four rows: the header, the empty row, ALPHA with score 0, and protein 2 ranked 1.
  Proteins[1].L1YiffyScore = 3;
  Proteins[2].L1score = 9;
  Proteins[2].L1Rank = 1;
  FormProteins->OutputL1Proteins();
  ASSERT_EQ(L1().RowCount(), 4);
  EXPECT_EQ(Cell(L1(), "Protein", 2), "ALPHA");
  EXPECT_EQ(Cell(L1(), "Score", 2), "0");
  EXPECT_EQ(Cell(L1(), "Ranking by score", 3), "1");
  // The copy command puts the whole grid on the clipboard as tab text and confirms with a message.
  FormProteins->CopyallLevel1scorerstoclipboard1.Click();
  EXPECT_EQ(host_->clipboard, L1().ToTabText());
  EXPECT_TRUE(host_->Shown("All Level 1 scores copied to clipboard, OK!"));
}

TEST_F(LevelTables, AClickListsTheProteinsLevelZeroHits) {
  UniquePrecursors.assign(3, TUniquePrecursor{});
  UniquePrecursors[1].precursormass = 799.4567f;
  UniquePrecursors[1].LZUnique = false;  // matched peptides of two proteins
  UniquePrecursors[2].precursormass = 1000.0f;
  UniquePrecursors[2].LZUnique = true;
  LevelZeroResults.assign(1, TLzeroResult{});
  // The second value picks the protein. Protein 1 gets two hits, on precursor 1 (not unique) and
  // precursor 2 (unique, last residue 10). Protein 2 gets one hit, PEPTIDER, with first residue 2.
  LevelZeroResults.push_back({1, 1, 2, "PEPTIDER", 3, 10});
  LevelZeroResults.push_back({1, 2, 1, "PEPTIDER", 2, 9});
  LevelZeroResults.push_back({2, 1, 1, "MKPEPTIDER", 1, 10});
  Proteins[1].LZPASS = Proteins[2].LZPASS = true;
  FormProteins->PopulateLevel0Table();

  // Clicking the empty first row selects protein 0, and the peptide grid shows only its header and
  // a blank row.
  L0().ClickCell(1, 1);  // the empty first row
  EXPECT_EQ(CurrentProtein, 0);
  EXPECT_EQ(L0Peptides().RowCount(), 2);
  EXPECT_EQ(Cell(L0Peptides(), "Peptide", 1), "");

  L0().ClickCell(1, 2);
  EXPECT_EQ(CurrentProtein, 1);
  ASSERT_EQ(L0Peptides().RowCount(), 3);
  EXPECT_EQ(Cell(L0Peptides(), "Entry", 1), "1");
  // The float 799.4567 is shown with six significant digits, as 799.457.
  EXPECT_EQ(Cell(L0Peptides(), "Precursor", 1), "799.457");
  EXPECT_EQ(Cell(L0Peptides(), "Unique", 1), "N");
  EXPECT_EQ(Cell(L0Peptides(), "Unique", 2), "Y");
  EXPECT_EQ(Cell(L0Peptides(), "Last residue", 2), "10");

  L0().ClickCell(1, 3);
  EXPECT_EQ(Cell(L0Peptides(), "Peptide", 1), "PEPTIDER");
  EXPECT_EQ(Cell(L0Peptides(), "First residue", 1), "2");
}

}  // namespace

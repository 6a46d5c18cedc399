/*
 * Tests how ReadModificationFile turns tab-separated modification lines into the global
 * Modifications table, appends one grid row per accepted entry, and logs each rejected line into
 * the fixture's log_. Each test builds a fresh nine-column, two-row grid, reads a named in-memory
 * file, then checks entry fields, grid cells, check boxes and log text. Modifications keeps an
 * empty entry at index 0, and new rows go below the rows the grid already has. Reading again
 * rebuilds the table but only adds to the grid, so a caller must shrink the grid first.
 */
#include "input/modification_file.h"

#include "definition_test.h"

namespace {

using ModificationFile = DefinitionTest;

// The grid as the main window designs it: header row and one empty row.
struct Grid {
  // Row 0 is the header and row 1 the empty design row; the reader leaves both alone and appends
  // after them.
  ui::StringGrid grid{nullptr, "SgModifications", 9, 2};
  // Collects every cell of row r from left to right, so a whole row compares against one vector.
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.ColCount(); ++c) cells.push_back(grid.Cells(c, r));
    return cells;
  }
};

// A comment line, two entries (the second with the optional ninth filter field), and a lone x line
// that yields no entry and, as the first test's empty log shows, no message either.
const char* kTwoModifications =
    "# fixed chemistry residue terminal name mass include xlinker [filter]\n"
    "Y\tX\tC\t-\tCarbamidomethyl (C)\t57.021464\tY\tN\n"
    "N\tX\tK\tC\tDead end (K)\t156.078644\tN\tY\tP*K\n"
    "x\n";

TEST_F(ModificationFile, FieldsFlagsAndGridRows) {
  Grid g;
  ReadModificationFile(File("modifications.txt", kTwoModifications), g.grid);

  // Index 0 is the unused entry, so two data lines give a size of 3.
  ASSERT_EQ(Modifications.size(), 3u);
  const Tmodification& cam = Modifications[1];
  EXPECT_TRUE(cam.Fixed);
  EXPECT_EQ(cam.Priority, 0);
  EXPECT_EQ(cam.chemistry, "X");
  EXPECT_EQ(cam.residue, "C");
  EXPECT_EQ(cam.terminal, "-");
  EXPECT_EQ(cam.Name, "Carbamidomethyl (C)");
  EXPECT_FLOAT_EQ(cam.mass, 57.021464f);
  EXPECT_TRUE(cam.FlagSelected);
  EXPECT_FALSE(cam.Xlinker);
  EXPECT_TRUE(cam.SequenceLimiter.empty());

  const Tmodification& deadEnd = Modifications[2];
  EXPECT_FALSE(deadEnd.Fixed);
  EXPECT_EQ(deadEnd.Priority, 1);
  EXPECT_FALSE(deadEnd.FlagSelected);
  EXPECT_TRUE(deadEnd.Xlinker);
  EXPECT_EQ(deadEnd.SequenceLimiter, "P*K");

  // Rows are appended below the design's empty row 1.
  ASSERT_EQ(g.grid.RowCount(), 4);
  EXPECT_EQ(g.Row(1), std::vector<std::string>(9));
  // Column 0 is the running number, columns 1 and 2 hold only check boxes, and the mass is shown
  // to three decimals (57.021464 becomes 57.021), followed by residue, terminal and chemistry;
  // column 8 is 1 only for the crosslinker.
  EXPECT_EQ(g.Row(2), (std::vector<std::string>{"1", "", "", "Carbamidomethyl (C)", "57.021", "C", "-", "X", ""}));
  EXPECT_EQ(g.Row(3), (std::vector<std::string>{"2", "", "", "Dead end (K)", "156.079", "K", "C", "X", "1"}));
  // The check boxes in columns 1 and 2 follow the Y fixed and include flags of the first entry;
  // the dead-end row has the boxes, but both are cleared.
  EXPECT_TRUE(g.grid.CheckBoxState(1, 2) && g.grid.CheckBoxState(2, 2));
  EXPECT_TRUE(g.grid.HasCheckBox(1, 3) && !g.grid.CheckBoxState(1, 3) && !g.grid.CheckBoxState(2, 3));
  EXPECT_TRUE(log_.empty());
}

TEST_F(ModificationFile, FlagsAreSetOnlyByAnUpperCaseY) {
  Grid g;
  // Lower-case y and the word Yes both count as not Y.
  ReadModificationFile(File("modifications.txt", "y\tX\tM\t-\tOx\t15.994915\tYes\ty\n"), g.grid);
  ASSERT_EQ(Modifications.size(), 2u);
  EXPECT_FALSE(Modifications[1].Fixed);
  EXPECT_FALSE(Modifications[1].FlagSelected);
  EXPECT_FALSE(Modifications[1].Xlinker);
}

// An empty column shifts the later fields; the reader must not take them as they fall.
TEST_F(ModificationFile, BadLinesAreReportedAndTheSoundOnesKept) {
  struct Case {
    std::string line;
    std::string reason;
  };
  // A blank field, whether empty or a lone space, is dropped rather than kept, so the later fields
  // move left: in the second case the terminal vanishes and the mass is read from the Y flag.
  const std::vector<Case> cases = {
      {"N\t\tM\t-\tOxidation (M)\t15.994915\tY\tN", "needs 8 fields, the line has 7"},
      {"N\tX\tM\t \tOxidation (M)\t15.994915\tY\tN\tPEPK", "mass \"Y\" is not a number"},
      {"N\tX\tM\t-\tOxidation (M)\tabc\tY\tN", "mass \"abc\" is not a number"},
      {"N\tX\tM\t-\tOxidation (M)\t1e999\tY\tN", "mass \"1e999\" is not a number"},
      {"N\tX\tM\t-\tOxidation (M)\tnan\tY\tN", "mass \"nan\" is not a number"},
      {"N\tX\t1\t-\tOxidation (M)\t15.99\tY\tN", "target \"1\" is not a residue"},
      {"N\tX\tM\t-\tOxidation (M)", "needs 8 fields, the line has 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Grid g;
    // log_ keeps messages across reads, so each case clears it before counting its single message.
    log_.clear();
    ReadModificationFile(File("modifications.txt", std::string(kTwoModifications) + c.line + "\n" +
                                                       "N\tX\tS\t-\tPhospho (S)\t79.966331\tN\tN\n"),
                         g.grid);
    ASSERT_EQ(Modifications.size(), 4u);
    EXPECT_EQ(Modifications[3].Name, "Phospho (S)");
    EXPECT_EQ(g.grid.Cells(0, 4), "3");
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("modifications.txt, line 5: "), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(c.reason), std::string::npos) << log_[0];
  }
}

TEST_F(ModificationFile, ReadingAgainRebuildsTheTableAndAppendsRows) {
  Grid g;
  const auto file = File("modifications.txt", kTwoModifications);
  ReadModificationFile(file, g.grid);
  // The second read leaves the table at 3 entries but adds two more grid rows, 2 + 2 + 2 = 6.
  ReadModificationFile(file, g.grid);
  EXPECT_EQ(Modifications.size(), 3u);
  EXPECT_EQ(g.grid.RowCount(), 6);  // without emptying, the rows appear twice

  // With only the header left, the appended rows start at row 1 and numbering starts again at 1.
  g.grid.SetRowCount(1);
  ReadModificationFile(file, g.grid);
  EXPECT_EQ(Modifications.size(), 3u);
  ASSERT_EQ(g.grid.RowCount(), 3);
  EXPECT_EQ(g.grid.Cells(0, 1), "1");
  EXPECT_EQ(g.grid.Cells(0, 2), "2");
}

}  // namespace

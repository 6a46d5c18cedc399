/*
 * Tests of reading a protease definition file into the global Proteases list and a list box. A
 * block opens with "@" and holds a name line, then rule lines, and closes with "."; text outside
 * blocks is ignored. A rule line has a signed position, an optional "!" and one upper-case residue
 * letter. Position -1 fills P_1 and 1 fills P1, and the "!" forms fill PX_1 and PX1. The list
 * starts with "none", and entries 0 and 1 and a last empty entry surround the blocks.
 */
#include "input/protease_file.h"

#include "definition_test.h"

namespace {

using ProteaseFile = DefinitionTest;

// Returns the texts of the list's items in display order.
std::vector<std::string> Items(const ui::ListBox& list) { return list.Items.Items(); }

TEST_F(ProteaseFile, BlocksListAfterNoneWithTheSecondSelected) {
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  // "-1K" and "-1R" go to P_1 and "1!P" to PX1. The "1R" and "-1D" lines between the blocks lie
  // outside any block and set nothing.
  ReadProteaseFile(File("proteases.txt",
                        "free text before\n-1K\n@\nA\n-1K\n-1R\n1!P\n.\n"
                        "between blocks: 1R\n-1D\n@\nB\n-1!P\n1!P\n-2K\n2K\n\n.\n@\nC\n1D\n.\n"),
                   list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"none", "A", "B", "C"}));
  // Item 2 is "B", the second block; with more than one block, that item is the one selected.
  EXPECT_TRUE(list.Selected(2));
  EXPECT_EQ(list.SelCount(), 1);

  ASSERT_EQ(Proteases.size(), 6u);  // three blocks + "none", the empty entry 1 and one at the end
  EXPECT_EQ(Proteases[0].name, "none");
  EXPECT_TRUE(Proteases[1].name.empty() && Proteases[1].P_1.empty());
  EXPECT_TRUE(Proteases[5].name.empty());

  // Item k belongs to entry k + 1.
  const Tprotease& a = Proteases[2];
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.P_1, (std::vector<std::string>{"K", "R"}));
  EXPECT_EQ(a.PX1, (std::vector<std::string>{"P"}));
  EXPECT_TRUE(a.P1.empty() && a.PX_1.empty());

  // -2K and 2K are rules for other positions and change nothing.
  const Tprotease& b = Proteases[3];
  EXPECT_EQ(b.PX_1, (std::vector<std::string>{"P"}));
  EXPECT_EQ(b.PX1, (std::vector<std::string>{"P"}));
  EXPECT_TRUE(b.P_1.empty() && b.P1.empty() && b.P_2.empty() && b.P2.empty());

  EXPECT_EQ(Proteases[4].P1, (std::vector<std::string>{"D"}));
  // Ignored text between blocks and rules for positions other than -1 and 1 leave no log line.
  EXPECT_TRUE(log_.empty());
}

TEST_F(ProteaseFile, AnUnclosedBlockIsReportedAndTheBlocksAfterItSurvive) {
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  // "Open" is ended by the next "@" rather than by ".", and "Last" by the end of the file; both
  // blocks keep their rules.
  ReadProteaseFile(File("proteases.txt", "@\nOpen\n-1K\n@\nClosed\n-1R\n.\n@\nLast\n1D\n"), list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"none", "Open", "Closed", "Last"}));
  EXPECT_EQ(Proteases[2].P_1, (std::vector<std::string>{"K"}));
  EXPECT_EQ(Proteases[3].P_1, (std::vector<std::string>{"R"}));
  EXPECT_EQ(Proteases[4].P1, (std::vector<std::string>{"D"}));
  EXPECT_EQ(Logged({"proteases.txt, line 2", "\"Open\" is not closed"}), 1);
  EXPECT_EQ(Logged({"proteases.txt, line 9", "\"Last\" is not closed"}), 1);
}

TEST_F(ProteaseFile, RulesWithoutAResidueLetterAreReportedNotApplied) {
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  ReadProteaseFile(File("proteases.txt", "@\nX\n-1\n-1!\n1k\n1!\n1?\n-1R\n.\n"), list);
  EXPECT_EQ(Proteases[2].P_1, (std::vector<std::string>{"R"}));
  EXPECT_TRUE(Proteases[2].PX_1.empty() && Proteases[2].P1.empty() && Proteases[2].PX1.empty());
  for (int line : {3, 4, 5, 6, 7})
    EXPECT_EQ(Logged({"proteases.txt, line " + std::to_string(line) + ":", "line skipped"}), 1) << line;
}

// One line names one residue: "-1KR" cuts after K only, and the log says the R went unused.
TEST_F(ProteaseFile, TextAfterTheResidueIsReported) {
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  ReadProteaseFile(File("proteases.txt", "@\nX\n-1KR\n1!P \n.\n"), list);
  EXPECT_EQ(Proteases[2].P_1, (std::vector<std::string>{"K"}));
  EXPECT_EQ(Proteases[2].PX1, (std::vector<std::string>{"P"}));
  EXPECT_EQ(Logged({"proteases.txt, line 3:", "\"-1KR\"", "only K is used"}), 1);
  // "1!P " has a trailing blank, which is not read as a second residue, so it logs nothing.
  EXPECT_EQ(log_.size(), 1u);  // a trailing blank is no second residue
}

TEST_F(ProteaseFile, OneBlockLeavesNothingSelectedAndCrLfLinesRead) {
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  // The CR of each CR LF line is not kept in the names or residues.
  ReadProteaseFile(File("proteases.txt", "@\r\nOnly\r\n-1K\r\n.\r\n"), list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"none", "Only"}));
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_EQ(Proteases[2].P_1, (std::vector<std::string>{"K"}));
  EXPECT_TRUE(log_.empty());
}

// Saved by a desktop editor with a byte order mark, the file still opens with its "@".
TEST_F(ProteaseFile, AByteOrderMarkDoesNotHideTheFirstBlock) {
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  // The byte order mark is skipped, so the first line still reads as "@".
  ReadProteaseFile(File("proteases.txt", "\xEF\xBB\xBF@\r\nFirst\r\n-1K\r\n.\r\n@\r\nSecond\r\n-1R\r\n.\r\n"), list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"none", "First", "Second"}));
  EXPECT_EQ(Proteases[2].P_1, (std::vector<std::string>{"K"}));
  EXPECT_TRUE(list.Selected(2));
  EXPECT_TRUE(log_.empty());
}

}  // namespace

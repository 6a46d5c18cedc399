#include "input/glycan_files.h"

#include "definition_test.h"

namespace {

using GlycanFiles = DefinitionTest;

TEST_F(GlycanFiles, EtdGlycansListAndPreselect) {
  ui::ListBox list(nullptr, "CheckListETDGlycans", "", true);
  ReadEtdGlycanFile(File("ETD-glycans.txt",
                         "# residue code name mass selected\n"
                         "N\t0\tHexNAc(1)\t203.079373\tY\n"
                         "T\tN\tHexNAc(1)Hex(1)\t365.132196\tN\n"),
                    list);
  ASSERT_EQ(EtdGlycans.size(), 3u);
  EXPECT_EQ(EtdGlycans[1].residue, "N");
  EXPECT_EQ(EtdGlycans[1].terminal, "0");
  EXPECT_EQ(EtdGlycans[1].Name, "HexNAc(1)");
  EXPECT_FLOAT_EQ(EtdGlycans[1].mass, 203.079373f);
  EXPECT_FALSE(EtdGlycans[1].FlagSelected);  // the list carries the selection
  EXPECT_EQ(EtdGlycans[2].terminal, "N");
  EXPECT_EQ(list.Items.Items(), (std::vector<std::string>{"N ( HexNAc(1) )", "T ( HexNAc(1)Hex(1) )"}));
  EXPECT_TRUE(list.Selected(0));
  EXPECT_FALSE(list.Selected(1));
}

TEST_F(GlycanFiles, ModificationAndModifierItemsShowTheMassAsWritten) {
  ui::ListBox modifications(nullptr, "LbGlycanModifications", "", true);
  ReadGlycanModificationFile(File("glycanmodifications.txt", "O-Acetyl\t42.010565\tN\nMethyl ester\t14.0157\tY\n"),
                             modifications);
  ASSERT_EQ(GlycanModifications.size(), 3u);
  EXPECT_FALSE(GlycanModifications[1].FreeOnly);
  EXPECT_TRUE(GlycanModifications[2].FreeOnly);
  EXPECT_FALSE(GlycanModifications[2].Selected);
  EXPECT_EQ(modifications.Items.Items(), (std::vector<std::string>{"O-Acetyl ( 42.010565 Da)",
                                                                   "Methyl ester ( 14.0157 Da) (Released only)"}));

  ui::ListBox modifiers(nullptr, "LbGlycanModifiers", "", true);
  ReadGlycanModifierFile(File("ReleasedGlycanModifiers.txt", "2-AB\t138.079313\n"), modifiers);
  ASSERT_EQ(GlycanModifiers.size(), 2u);
  EXPECT_FLOAT_EQ(GlycanModifiers[1].Mass, 138.079313f);
  EXPECT_EQ(modifiers.Items.Items(), (std::vector<std::string>{"2-AB ( 138.079313 Da)"}));
}

TEST_F(GlycanFiles, OxoniumIonsStartAtEntryZeroAnchorsAtOne) {
  ReadGlycanReporterFile(File("glycan-reporters.txt", "HexNAc\t204.086649\tY\t0\nNeuAc\t292.102693\tN\t1\n"));
  ASSERT_EQ(OxoniumIons.size(), 2u);
  EXPECT_EQ(OxoniumIons[0].description, "HexNAc");
  EXPECT_TRUE(OxoniumIons[0].Marker);
  EXPECT_FALSE(OxoniumIons[1].Marker);
  EXPECT_EQ(OxoniumIons[1].OxSIA, 1);
  EXPECT_EQ(OxoniumIons[1].Observations, 0);

  ReadAnchorFile(File("anchors.txt", "203.079373\tY1 (+HexNAc)\t 2 \n"));
  ASSERT_EQ(GlycoAnchors.size(), 2u);
  EXPECT_FLOAT_EQ(GlycoAnchors[1].mass, 203.079373f);
  EXPECT_EQ(GlycoAnchors[1].Description, "Y1 (+HexNAc)");
  EXPECT_EQ(GlycoAnchors[1].anchorscore, 2);
}

// Every file of this kind: a line with an empty column or a bad number is reported with
// its file and line, and the records around it are kept.
TEST_F(GlycanFiles, BadLinesAreReportedAndSkipped) {
  struct Case {
    std::string file, good, bad, reason;
    std::function<size_t()> records;
    size_t expected;  // table size with the two good records
  };
  ui::ListBox list(nullptr, "list", "", true);
  const std::vector<Case> cases = {
      {"ETD-glycans.txt", "N\t0\tHexNAc\t203.08\tN", "N\t\tHexNAc\t203.08\tN", "needs 5 fields, the line has 4",
       [] { return EtdGlycans.size(); }, 3},
      {"ETD-glycans.txt", "N\t0\tHexNAc\t203.08\tN", "N\t0\tHexNAc\tmass\tN", "mass \"mass\" is not a number",
       [] { return EtdGlycans.size(); }, 3},
      {"ETD-glycans.txt", "N\t0\tHexNAc\t203.08\tN", "N-X-S\t0\tHexNAc\t203.08\tN", "is not a residue",
       [] { return EtdGlycans.size(); }, 3},
      {"glycanmodifications.txt", "Sulfo\t79.96\tN", "Sulfo\t79.96", "needs 3 fields",
       [] { return GlycanModifications.size(); }, 3},
      {"ReleasedGlycanModifiers.txt", "2-AB\t138.08", "2-AB\t138,08", "mass \"138,08\" is not a number",
       [] { return GlycanModifiers.size(); }, 3},
      {"glycan-reporters.txt", "Hex\t163.06\tN\t0", "Hex\t163.06\tN\tone", "weight \"one\" is not a whole number",
       [] { return OxoniumIons.size(); }, 2},
      {"anchors.txt", "0\tY0\t1", "0\tY0\t1.5", "score \"1.5\" is not a whole number",
       [] { return GlycoAnchors.size(); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.bad);
    ClearGlobalLists();
    list.Items.Clear();
    log_.clear();
    const auto file = File(c.file, c.good + "\n" + c.bad + "\n" + c.good + "\n");
    if (c.file == "ETD-glycans.txt") ReadEtdGlycanFile(file, list);
    if (c.file == "glycanmodifications.txt") ReadGlycanModificationFile(file, list);
    if (c.file == "ReleasedGlycanModifiers.txt") ReadGlycanModifierFile(file, list);
    if (c.file == "glycan-reporters.txt") ReadGlycanReporterFile(file);
    if (c.file == "anchors.txt") ReadAnchorFile(file);
    EXPECT_EQ(c.records(), c.expected);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(c.file + ", line 2: "), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(c.reason), std::string::npos) << log_[0];
  }
}

}  // namespace

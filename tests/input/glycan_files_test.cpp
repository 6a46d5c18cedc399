/*
 * Tests the readers of the glycan definition files, each of which fills one global table and, for
 * three of them, a check list. ETD glycans, modifications, modifiers and anchors keep an empty
 * entry 0, so a table holds one more entry than the file has records; reporter ions start at entry
 * 0. A line with a missing column or a number that does not read is logged as "file, line n:
 * reason" and skipped while the records around it stay. A name given again is logged with the line
 * that gave it first and both records are kept; after 20 such log lines one closing line says the
 * rest are not shown.
 */
#include "input/glycan_files.h"

#include "definition_test.h"
#include "input/glycan_templates.h"

namespace {

using GlycanFiles = DefinitionTest;

// Runs the reader of the file's kind; templates are read from the group "G".
void ReadByName(const DefinitionFile& file, ui::ListBox& list) {
  // The file's name alone chooses the reader; a name that matches none reads nothing.
  if (file.name == "ETD-glycans.txt") ReadEtdGlycanFile(file, list);
  if (file.name == "glycanmodifications.txt") ReadGlycanModificationFile(file, list);
  if (file.name == "ReleasedGlycanModifiers.txt") ReadGlycanModifierFile(file, list);
  if (file.name == "glycan-reporters.txt") ReadGlycanReporterFile(file);
  if (file.name == "anchors.txt") ReadAnchorFile(file);
  if (file.name == "glycan_templates.txt") ReadGlycanTemplateFile(file, "G");
}

TEST_F(GlycanFiles, EtdGlycansListAndPreselect) {
  ui::ListBox list(nullptr, "CheckListETDGlycans", "", true);
  ReadEtdGlycanFile(File("ETD-glycans.txt",
                         "# residue code name mass selected\n"
                         "N\t0\tHexNAc(1)\t203.079373\tY\n"
                         "T\tN\tHexNAc(1)Hex(1)\t365.132196\tN\n"),
                    list);
  // Three entries: the empty entry 0 and the two records.
  ASSERT_EQ(EtdGlycans.size(), 3u);
  EXPECT_EQ(EtdGlycans[1].residue, "N");
  EXPECT_EQ(EtdGlycans[1].terminal, "0");
  EXPECT_EQ(EtdGlycans[1].Name, "HexNAc(1)");
  EXPECT_FLOAT_EQ(EtdGlycans[1].mass, 203.079373f);
  // The "Y" in the last column preselects the list item instead of setting the record's flag.
  EXPECT_FALSE(EtdGlycans[1].FlagSelected);  // the list carries the selection
  EXPECT_EQ(EtdGlycans[2].terminal, "N");
  // Each item shows the residue and the glycan name in brackets.
  EXPECT_EQ(list.Items.Items(), (std::vector<std::string>{"N ( HexNAc(1) )", "T ( HexNAc(1)Hex(1) )"}));
  EXPECT_TRUE(list.Selected(0));
  EXPECT_FALSE(list.Selected(1));
}

TEST_F(GlycanFiles, ModificationAndModifierItemsShowTheMassAsWritten) {
  ui::ListBox modifications(nullptr, "LbGlycanModifications", "", true);
  // The third column sets FreeOnly; "Y" adds " (Released only)" to the item.
  ReadGlycanModificationFile(File("glycanmodifications.txt", "O-Acetyl\t42.010565\tN\nMethyl ester\t14.0157\tY\n"),
                             modifications);
  ASSERT_EQ(GlycanModifications.size(), 3u);
  EXPECT_FALSE(GlycanModifications[1].FreeOnly);
  EXPECT_TRUE(GlycanModifications[2].FreeOnly);
  EXPECT_FALSE(GlycanModifications[2].Selected);
  // The mass is shown as the file wrote it, so 14.0157 keeps its four decimals.
  EXPECT_EQ(modifications.Items.Items(), (std::vector<std::string>{"O-Acetyl ( 42.010565 Da)",
                                                                   "Methyl ester ( 14.0157 Da) (Released only)"}));

  ui::ListBox modifiers(nullptr, "LbGlycanModifiers", "", true);
  ReadGlycanModifierFile(File("ReleasedGlycanModifiers.txt", "2-AB\t138.079313\n"), modifiers);
  ASSERT_EQ(GlycanModifiers.size(), 2u);
  EXPECT_FLOAT_EQ(GlycanModifiers[1].Mass, 138.079313f);
  EXPECT_EQ(modifiers.Items.Items(), (std::vector<std::string>{"2-AB ( 138.079313 Da)"}));
}

TEST_F(GlycanFiles, OxoniumIonsStartAtEntryZeroAnchorsAtOne) {
  // "Y" in the third column sets Marker, the fourth column gives OxSIA, and Observations start at
  // 0.
  ReadGlycanReporterFile(File("glycan-reporters.txt", "HexNAc\t204.086649\tY\t0\nNeuAc\t292.102693\tN\t1\n"));
  ASSERT_EQ(OxoniumIons.size(), 2u);
  EXPECT_EQ(OxoniumIons[0].description, "HexNAc");
  EXPECT_TRUE(OxoniumIons[0].Marker);
  EXPECT_FALSE(OxoniumIons[1].Marker);
  EXPECT_EQ(OxoniumIons[1].OxSIA, 1);
  EXPECT_EQ(OxoniumIons[1].Observations, 0);

  // Blanks around the score still read as the whole number 2.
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
    std::string file, before, bad, after, reason;
    // Reads the size of the table this file fills, so one loop can check every kind.
    std::function<size_t()> records;
    // Three for most tables (empty entry 0 and two records), two for the reporter ions, which have
    // no empty entry.
    size_t expected;  // table size with the two good records
  };
  ui::ListBox list(nullptr, "list", "", true);
  const std::vector<Case> cases = {
      {"ETD-glycans.txt", "N\t0\tHexNAc\t203.08\tN", "N\t\tHexNAc\t203.08\tN", "S\t0\tHexNAc\t203.08\tN",
       "needs 5 fields, the line has 4", [] { return EtdGlycans.size(); }, 3},
      {"ETD-glycans.txt", "N\t0\tHexNAc\t203.08\tN", "N\t0\tHexNAc\tmass\tN", "S\t0\tHexNAc\t203.08\tN",
       "mass \"mass\" is not a number", [] { return EtdGlycans.size(); }, 3},
      {"ETD-glycans.txt", "N\t0\tHexNAc\t203.08\tN", "N-X-S\t0\tHexNAc\t203.08\tN", "S\t0\tHexNAc\t203.08\tN",
       "is not a residue", [] { return EtdGlycans.size(); }, 3},
      {"glycanmodifications.txt", "Sulfo\t79.96\tN", "Sulfo\t79.96", "Phospho\t79.97\tN", "needs 3 fields",
       [] { return GlycanModifications.size(); }, 3},
      {"ReleasedGlycanModifiers.txt", "2-AB\t138.08", "2-AB\t138,08", "2-AA\t139.06", "mass \"138,08\" is not a number",
       [] { return GlycanModifiers.size(); }, 3},
      {"glycan-reporters.txt", "Hex\t163.06\tN\t0", "Hex\t163.06\tN\tone", "HexNAc\t204.09\tY\t0",
       "weight \"one\" is not a whole number", [] { return OxoniumIons.size(); }, 2},
      {"anchors.txt", "0\tY0\t1", "0\tY0\t1.5", "203.08\tY1\t2", "score \"1.5\" is not a whole number",
       [] { return GlycoAnchors.size(); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.bad);
    // Each case starts from empty tables, list and log so the single log line belongs to this
    // case.
    ClearGlobalLists();
    list.Items.Clear();
    log_.clear();
    const auto file = File(c.file, c.before + "\n" + c.bad + "\n" + c.after + "\n");
    ReadByName(file, list);
    EXPECT_EQ(c.records(), c.expected);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(c.file + ", line 2: "), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(c.reason), std::string::npos) << log_[0];
  }
}

// A name given twice is said once per repeat, with the line that gave it first, and both
// records stay in file order: callers look names up as they always have.
TEST_F(GlycanFiles, NamesGivenTwiceAreReportedAndBothKept) {
  struct Case {
    std::string file, text;
    std::vector<std::string> logged;  // one per log line, in order
    std::function<void()> check;
  };
  ui::ListBox list(nullptr, "list", "", true);
  std::string anchorCopies;
  std::vector<std::string> copiesLogged;
  for (int n = 1; n <= 23; ++n) {
    anchorCopies += "0\tY0\t" + std::to_string(n) + "\n";
    if (n > 1 && n <= 21)
      copiesLogged.push_back("line " + std::to_string(n) + ": anchor \"Y0\" is given before, on line 1");
  }
  copiesLogged.push_back("anchors.txt: more than 20 bad lines; the rest are not shown");
  const std::vector<Case> cases = {
      {"ETD-glycans.txt",
       "N\t0\tHexNAc\t203.08\tN\nS\t0\tHexNAc\t203.08\tN\nN\tN\tHexNAc\t203.08\tN\nN\t0\tHexNAc\t204\tY\n",
       {"ETD-glycans.txt, line 4: glycan \"HexNAc\" on N, site code 0 is given before, on line 1; both are kept"},
       [&] {
         ASSERT_EQ(EtdGlycans.size(), 5u);
         EXPECT_FLOAT_EQ(EtdGlycans[1].mass, 203.08f);
         EXPECT_FLOAT_EQ(EtdGlycans[4].mass, 204.0f);
         EXPECT_EQ(list.Items.Items().size(), 4u);
         EXPECT_TRUE(list.Selected(3));
       }},
      {"glycanmodifications.txt", "Sulfo\t79.96\tN\n# Sulfo again\nSulfo\t80\tY\n",
       {"glycanmodifications.txt, line 3: glycan modification \"Sulfo\" is given before, on line 1; both are kept"},
       [] {
         ASSERT_EQ(GlycanModifications.size(), 3u);
         EXPECT_FLOAT_EQ(GlycanModifications[1].Mass, 79.96f);
         EXPECT_TRUE(GlycanModifications[2].FreeOnly);
       }},
      {"ReleasedGlycanModifiers.txt", "2-AB\t138.08\n2-AA\t139.06\n2-AB\t140\n2-AB\t141\n",
       {"line 3: modifier \"2-AB\" is given before, on line 1", "line 4: modifier \"2-AB\" is given before, on line 1"},
       [] {
         ASSERT_EQ(GlycanModifiers.size(), 5u);
         EXPECT_FLOAT_EQ(GlycanModifiers[4].Mass, 141.0f);
       }},
      // A skipped line gives no name: the record after it is the first of its name.
      {"glycan-reporters.txt", "HexNAc\tx\tY\t0\nHexNAc\t204.09\tY\t0\nHexNAc\t204.09\tN\t1\n",
       {"line 1: the m/z \"x\" is not a number", "line 3: reporter ion \"HexNAc\" is given before, on line 2"},
       [] {
         ASSERT_EQ(OxoniumIons.size(), 2u);
         EXPECT_TRUE(OxoniumIons[0].Marker);
         EXPECT_EQ(OxoniumIons[1].OxSIA, 1);
       }},
      {"anchors.txt", anchorCopies, copiesLogged,
       [] {
         // Every copy is kept: 23 records after the empty entry 0.
         ASSERT_EQ(GlycoAnchors.size(), 24u);
         EXPECT_EQ(GlycoAnchors[23].anchorscore, 23);
       }},
      {"glycan_templates.txt",
       "<GROUP>\nG\n2\tA\t1\t2\t0\t5\t0\t0\t0\n3\tA\t2\t2\t0\t3\t0\t0\t0\n<END GROUP>\n"
       "<GROUP>\nH\n2\tA\t1\t2\t0\t5\t0\t0\t0\n<END GROUP>\n",
       {"glycan_templates.txt, line 4: glycan template \"A\" is given before, on line 3; both are kept"},
       [] {
         // Only group G is read; the A of group H is neither read nor counted as a repeat. Four
         // entries: the empty one, the two As with masses 1 and 2, and the "+fuc" copy that only
         // the second, of type 3, gets.
         ASSERT_EQ(GlycanTemplates.size(), 4u);
         EXPECT_FLOAT_EQ(GlycanTemplates[1].mass, 1.0f);
         EXPECT_FLOAT_EQ(GlycanTemplates[2].mass, 2.0f);
         EXPECT_EQ(GlycanTemplates[3].name, "A+fuc");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ClearGlobalLists();
    list.Items.Clear();
    log_.clear();
    ReadByName(File(c.file, c.text), list);
    c.check();
    // The log lines must match the case's list in number and in order.
    ASSERT_EQ(log_.size(), c.logged.size());
    for (size_t n = 0; n < log_.size(); ++n) EXPECT_NE(log_[n].find(c.logged[n]), std::string::npos) << log_[n];
  }
}

}  // namespace

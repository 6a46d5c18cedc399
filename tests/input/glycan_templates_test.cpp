/*
 * Tests the template file, made of groups that open with "<GROUP>", give their name on the next
 * line and close with "<END GROUP>". ReadGlycanGroupNames lists the names in file order;
 * ReadGlycanTemplateFile reads only the named group into GlycanTemplates after an empty entry 0.
 * In these tests each template of type 3 or 4 is followed by a "+fuc" copy with 146.06 added to
 * its mass and one more fucose, while type 2 gets none. A line that is not a comment and does not
 * read as a template leaves an empty entry in its place.
 */
#include "input/glycan_templates.h"

#include "definition_test.h"

namespace {

using GlycanTemplateFile = DefinitionTest;

// Each template line has nine tab-separated fields; the tests below read the first as Glycantype,
// the second as the name, the third as the mass, the fourth as TempGlcnac, the sixth as
// TempMannose and the seventh as TempGalactose.
const char* kTemplates =
    "# groups of glycans\n"
    "<GROUP>\n"
    "First\n"
    "2\tHexNAc(2)Hex(5)\t1216.422862\t2\t0\t5\t0\t0\t0\n"
    "4\tHexNAc(3)Hex(6)\t1581.555058\t3\t0\t5\t1\t0\t0\n"
    "<END GROUP>\n"
    "<GROUP>\n"
    "Second\n"
    "3\tA\t892.317215\t2\t0\t3\t0\t0\t0\n"
    "# a remark\n"
    "3\tB\t1095.396588\t3\t0\t3\t0\t0\t0\n"
    "5\tEight fields\t1.0\t1\t1\t1\t1\t1\n"
    "a remark without tabs\n"
    "<END GROUP>\n";

TEST_F(GlycanTemplateFile, GroupNamesInFileOrder) {
  EXPECT_EQ(ReadGlycanGroupNames(File("glycan_templates.txt", kTemplates)),
            (std::vector<std::string>{"First", "Second"}));
  // A "<GROUP>" as the last line names no group.
  EXPECT_EQ(ReadGlycanGroupNames(File("glycan_templates.txt", "<GROUP>\nA\n<GROUP>\n")),
            (std::vector<std::string>{"A"}));
}

TEST_F(GlycanTemplateFile, TheNameLineFirstThenTemplatesWithTheirFucosylatedCopies) {
  ReadGlycanTemplateFile(File("glycan_templates.txt", kTemplates), "First");
  // Four entries: the empty one, the type 2 template with no copy, the type 4 template and its
  // copy.
  ASSERT_EQ(GlycanTemplates.size(), 4u);
  EXPECT_TRUE(GlycanTemplates[0].name.empty());
  EXPECT_EQ(GlycanTemplates[0].mass, 0.0f);

  const TglycanTemplate& man5 = GlycanTemplates[1];
  EXPECT_EQ(man5.Glycantype, 2);
  EXPECT_EQ(man5.name, "HexNAc(2)Hex(5)");
  EXPECT_FLOAT_EQ(man5.mass, 1216.422862f);
  EXPECT_EQ(man5.TempGlcnac, 2);
  EXPECT_EQ(man5.TempMannose, 5);
  EXPECT_FALSE(man5.Active);

  const TglycanTemplate& hybrid = GlycanTemplates[2];
  const TglycanTemplate& copy = GlycanTemplates[3];
  EXPECT_EQ(hybrid.TempGalactose, 1);
  EXPECT_EQ(copy.name, "HexNAc(3)Hex(6)+fuc");
  EXPECT_FLOAT_EQ(copy.mass, 1581.555058f + 146.06f);
  EXPECT_EQ(copy.TempFucose, hybrid.TempFucose + 1);
  EXPECT_EQ(copy.Glycantype, 4);
  EXPECT_EQ(copy.TempGlcnac, 3);
  EXPECT_TRUE(log_.empty());
}

TEST_F(GlycanTemplateFile, EveryLineButCommentsTakesAnEntry) {
  ReadGlycanTemplateFile(File("glycan_templates.txt", kTemplates), "Second");
  std::vector<std::string> names;
  for (const auto& t : GlycanTemplates) names.push_back(t.name);
  // The eight-field line and the remark without tabs each leave an empty entry; the "# a remark"
  // line leaves none.
  EXPECT_EQ(names, (std::vector<std::string>{"", "A", "A+fuc", "B", "B+fuc", "", ""}));
  EXPECT_EQ(GlycanTemplates[5].Glycantype, 0);  // eight fields: an empty entry in its place
  EXPECT_EQ(Logged({"glycan_templates.txt, line 12", "needs 9 fields, the line has 8"}), 1);
  // Only the eight-field line is logged: a line without tabs is no template and no fault.
  EXPECT_EQ(log_.size(), 1u);  // the remark without tabs is no template and no fault
}

TEST_F(GlycanTemplateFile, AGroupWithoutItsEndRunsOnAndIsReported) {
  ReadGlycanTemplateFile(File("glycan_templates.txt",
                              "<GROUP>\nOpen\n2\tX\t10\t0\t0\t0\t0\t0\t0\n"
                              "<GROUP>\nNext\n2\tY\t20\t0\t0\t0\t0\t0\t0\n<END GROUP>\n"
                              "<GROUP>\nAfter\n2\tZ\t30\t0\t0\t0\t0\t0\t0\n<END GROUP>\n"),
                         "Open");
  std::vector<std::string> names;
  for (const auto& t : GlycanTemplates) names.push_back(t.name);
  // Reading "Open" runs on past the next "<GROUP>" until an "<END GROUP>", so Y of group Next is
  // taken too; Z after that end is not read.
  EXPECT_EQ(names, (std::vector<std::string>{"", "X", "", "Y"}));
  EXPECT_EQ(Logged({"glycan_templates.txt, line 2", "\"Open\" is not closed by <END GROUP>"}), 1);
  EXPECT_EQ(log_.size(), 1u);

  log_.clear();
  ReadGlycanTemplateFile(File("glycan_templates.txt", "<GROUP>\nLast\n2\tX\t10\t0\t0\t0\t0\t0\t0\n"), "Last");
  // A group left open at the end of the file keeps its one template after the empty entry and is
  // reported as well.
  EXPECT_EQ(GlycanTemplates.size(), 2u);
  EXPECT_EQ(Logged({"line 2", "\"Last\" is not closed"}), 1);
}

TEST_F(GlycanTemplateFile, NumbersThatDoNotReadLeaveTheEntryEmpty) {
  ReadGlycanTemplateFile(File("glycan_templates.txt",
                              "<GROUP>\nG\n3\tBad\t892.3\t2\t0\tthree\t0\t0\t0\n3\tGood\t892.3\t2\t0\t3\t0\t0\t0\n<END GROUP>\n"),
                         "G");
  // The field "three" does not read, so that line leaves an empty entry, gets no fucose copy and
  // is logged with the template's name.
  ASSERT_EQ(GlycanTemplates.size(), 4u);  // name, empty bad entry (no copy), good, its copy
  EXPECT_TRUE(GlycanTemplates[1].name.empty());
  EXPECT_EQ(GlycanTemplates[2].name, "Good");
  EXPECT_EQ(Logged({"glycan_templates.txt, line 3", "\"Bad\""}), 1);
}

}  // namespace

/*
 * Tests the annotated protein text format. Each protein is written as a header, its sequence and
 * blocks of \MOD, \DOM, \GLY and \XLINK lines, each block ended by a blank line and every line
 * ended by CRLF. Written files are read back through LoadFasta and ImportProteinLines, which
 * upper-case names and annotations. The reader's handling of hand-written lines is checked, as is
 * a failed write, which must leave no temporary file.
 */
#include <gtest/gtest.h>

#include "input/fasta.h"
#include "input/mseq.h"
#include "protein_fixture.h"

namespace {

using MseqTest = ProteinFilesTest;

// Ubiquitin-like NEDD8 (human), as crap.fasta holds it.
constexpr const char* kNedd8 = "MLIKVKTLTGKEIEIDIEPTDKVERIKERVEEKEGIPPQQQRLIYSGKQMNDEKTAADYKILGGSVLHLVLALRGGGGLRQ";

// Every annotation list starts with a blank element 0. Some entries must be dropped on writing:
// the mod and the glycosylation at residue 0. The all-zero domain stays and is written.
TProtein AnnotatedNedd8() {
  TProtein p;
  p.Name = "sp|NEDD8_HUMAN| annotated";
  p.Sequence = kNedd8;
  p.DefMod = {{}, {"Phospho", 5, 79.96633f, true}, {"unused row", 0, 42.0106f, false},
              {"Oxidation", 12, 15.9949f, false}, {"", 20, 0.0f, true}, {"loss #1", 30, -0.984f, false}};
  p.Domain = {{}, {"ubiquitin-like", 1, 76}, {"", 0, 0}};
  p.DefGlycosylation = {{}, {48, "n"}, {0, "O"}, {52, ""}};
  p.DefXlink = {{}, {8, 22}};
  return p;
}

// Splits on CRLF. Consecutive CRLFs give an empty element, and the final CRLF adds none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

TEST_F(MseqTest, LayoutOfAnAnnotatedProtein) {
  // Masses are printed with up to four decimals and no leading zero, as "-.984". Variability is
  // written as Y or N, and a mod with an empty name is still written.
  const std::vector<std::string> expected = {
      ">sp|NEDD8_HUMAN| annotated", kNedd8, "",
      "\\MOD\t5\tPhospho\t79.9663\tY", "\\MOD\t12\tOxidation\t15.9949\tN", "\\MOD\t20\t\t0\tY",
      "\\MOD\t30\tloss #1\t-.984\tN", "",
      "\\DOM\tubiquitin-like\t1\t76", "\\DOM\t\t0\t0", "",
      "\\GLY\t48\tn", "\\GLY\t52\t", "",
      "\\XLINK\t8\t22\t", ""};
  const std::string text = AnnotatedProteinText(AnnotatedNedd8());
  EXPECT_EQ(Lines(text), expected);
  // The cross-link line ends with a tab before the closing CRLF and the final blank line.
  EXPECT_EQ(text.substr(text.size() - 5), "\t\r\n\r\n");
}

TEST_F(MseqTest, ListsWithOnlyTheirBlankElementWriteAnEmptyLine) {
  TProtein p;
  p.Name = "bare";
  p.Sequence = kNedd8;
  p.DefMod.resize(1);
  // A list holding only its blank element still writes an empty line; a cleared list writes
  // nothing, one CRLF fewer.
  EXPECT_EQ(AnnotatedProteinText(p), ">bare\r\n" + std::string(kNedd8) + "\r\n\r\n\r\n");
  p.DefMod.clear();
  EXPECT_EQ(AnnotatedProteinText(p), ">bare\r\n" + std::string(kNedd8) + "\r\n\r\n");
}

TEST_F(MseqTest, RoundTripKeepsEveryAnnotationInUpperCase) {
  Proteins.push_back(AnnotatedNedd8());
  TProtein plain;
  plain.Name = "sp|NEDD8_HUMAN| plain";
  plain.Sequence = kNedd8;
  Proteins.push_back(plain);
  const std::string path = (root_ / "out.mseq").string();
  ASSERT_TRUE(WriteAnnotatedProteins(path, {1, 2}));

  ClearGlobalLists();
  ASSERT_TRUE(LoadFasta(path));
  ASSERT_EQ(ImportProteinLines(FastaLines), 2);
  ASSERT_EQ(ProteinCount, 2);
  const TProtein& p = Proteins[1];
  EXPECT_EQ(p.Name, "SP|NEDD8_HUMAN| ANNOTATED");
  EXPECT_EQ(p.Sequence, kNedd8);

  // Blank element 0 plus the four mods that were written. The 79.96633 mass comes back as the
  // rounded 79.9663.
  ASSERT_EQ(p.DefMod.size(), 5u);  // the residue-0 entry is not written
  struct Mod {
    int residue;
    const char* name;
    float mass;
    bool variable;
  };
  const Mod mods[] = {{5, "PHOSPHO", 79.9663f, true}, {12, "OXIDATION", 15.9949f, false}, {20, "", 0.0f, true},
                      {30, "LOSS #1", -0.984f, false}};
  for (size_t k = 1; k < p.DefMod.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(p.DefMod[k].residue, mods[k - 1].residue);
    EXPECT_EQ(p.DefMod[k].name, mods[k - 1].name);
    EXPECT_FLOAT_EQ(p.DefMod[k].mass, mods[k - 1].mass);
    EXPECT_EQ(p.DefMod[k].isvariable, mods[k - 1].variable);
  }
  ASSERT_EQ(p.Domain.size(), 3u);
  EXPECT_EQ(p.Domain[1].name, "UBIQUITIN-LIKE");
  EXPECT_EQ(p.Domain[1].first, 1);
  EXPECT_EQ(p.Domain[1].last, 76);
  EXPECT_EQ(p.Domain[2].name, "");
  ASSERT_EQ(p.DefGlycosylation.size(), 3u);
  EXPECT_EQ(p.DefGlycosylation[1].residue, 48);
  // The lower-case link "n" is read back upper-cased.
  EXPECT_EQ(p.DefGlycosylation[1].link, "N");
  EXPECT_EQ(p.DefGlycosylation[2].residue, 52);
  EXPECT_EQ(p.DefGlycosylation[2].link, "");
  ASSERT_EQ(p.DefXlink.size(), 2u);
  EXPECT_EQ(p.DefXlink[1].ResA, 8);
  EXPECT_EQ(p.DefXlink[1].ResB, 22);

  const TProtein& q = Proteins[2];
  EXPECT_EQ(q.Name, "SP|NEDD8_HUMAN| PLAIN");
  // A protein with no annotations reads back with all four lists empty, not even a blank element.
  EXPECT_TRUE(q.DefMod.empty() && q.Domain.empty() && q.DefGlycosylation.empty() && q.DefXlink.empty());
}

TEST_F(MseqTest, ReaderRulesForHandWrittenLines) {
  const std::vector<std::string> lines = {
      ">FIRST",
      "1 MLIKV KTLTG 11",
      "GG>GG",                                    // ">" inside: neither header nor sequence
      "\\MOD\t\t7\t\tMETHYL\t14.0157\ty",       // doubled tabs: empty fields dropped
      "\\MOD\t9\tACETYL\tnot a mass\tN",         // not a number: skipped, logged
      "# a comment line with \\MOD\t1\tX\t1\tY",  // comment
      ">\\DOM\tN-TERM\t1\t10",                    // a domain line, not a header
      "\\GLY 3 O",                                // no tabs: the number does not read
      ">SECOND # NOT A COMMENT",
      "EIEID",
  };
  ImportProteinLines(lines);
  ASSERT_EQ(ProteinCount, 2);
  const TProtein& p = Proteins[1];
  // Digits and spaces in a sequence line are dropped, leaving only the residues.
  EXPECT_EQ(p.Sequence, "MLIKVKTLTG");
  ASSERT_EQ(p.DefMod.size(), 2u);
  EXPECT_EQ(p.DefMod[1].residue, 7);
  EXPECT_EQ(p.DefMod[1].name, "METHYL");
  EXPECT_FALSE(p.DefMod[1].isvariable);  // only "Y" makes it variable
  ASSERT_EQ(p.Domain.size(), 2u);
  EXPECT_EQ(p.Domain[1].name, "N-TERM");
  EXPECT_EQ(p.Domain[1].last, 10);
  EXPECT_TRUE(p.DefGlycosylation.empty());
  // A skipped line is logged with its text, and processing goes on with the next line.
  EXPECT_TRUE(Logged("Error: annotation line not read, skipped: \\MOD\t9\tACETYL"));
  EXPECT_TRUE(Logged("Error: annotation line not read, skipped: \\GLY 3 O"));
  EXPECT_TRUE(Logged("Error: line not read, skipped: GG>GG"));
  // "#" starts a comment only at the beginning of a line, so it stays part of this header.
  EXPECT_EQ(Proteins[2].Name, "SECOND # NOT A COMMENT");
  EXPECT_EQ(Proteins[2].Sequence, "EIEID");
}

TEST_F(MseqTest, AFileThatCannotBeWrittenLeavesNothingBehind) {
  Proteins.push_back(AnnotatedNedd8());
  const fs::path target = root_ / "blocked.mseq";
  // A directory sits where the file should go, so the final write must fail.
  fs::create_directories(target / "inside");  // a folder where the file should go
  EXPECT_FALSE(WriteAnnotatedProteins(target.string(), {1}));
  EXPECT_TRUE(fs::is_directory(target));
  // No file with ".tmp" in its name may be left in the output folder after the failure.
  for (const auto& e : fs::directory_iterator(root_)) EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);
}

}  // namespace

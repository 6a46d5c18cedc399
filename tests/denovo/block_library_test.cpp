/*
 * Tests de novo block libraries through the DenovoTest fixture. The form's radio buttons, tryptic
 * box and terminal flag choose a library file. Each line of sequence, mass and whole number
 * becomes an entry in DenovoBlocksY and DenovoBlocksB. Y and B ion ladders are computed from the
 * current residue masses plus an offset, and the generated library texts have fixed sizes. Files
 * are written into the fixture folder with Write, and ForgetBlockFiles drops the parsed copy so a
 * rewritten file is read again. Problems appear both in the log and in the MDeNovo memo, and each
 * successful load ends with one empty entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "denovo/block_library.h"
#include "denovo_fixture.h"
#include "ui/files.h"
#include "ui/numbers.h"

namespace {

using BlockLibraryTest = DenovoTest;

struct ChoiceCase {
  bool five, bSeries, tryptic, terminal;
  const char* file;
  const char* memo;
};

TEST_F(BlockLibraryTest, SettingsAndStepChooseTheLibrary) {
  // Each library holds one block that names it in residue letters.
  auto blockOf = [](const std::string& name) { return name.substr(0, 3) + (name[3] == '3' ? "G" : name[3] == '4' ? "A" : "S"); };
  for (const char* name : {"DNC3", "DNI4", "DNC5", "DNI5"}) Write(std::string(name) + ".txt", blockOf(name) + "\t1\t0\r\n");
  // In the table, DNC3 and DNC5 are chosen only for a Y series that is tryptic at a terminal. A B
  // series, or a missing tryptic or terminal condition, takes the DNI library of the chosen block
  // size.
  const ChoiceCase cases[] = {
      {false, false, true, true, "DNC3", "Preparing Denovo of a Y-ion series using fourblocks"},
      {false, false, true, false, "DNI4", "Preparing Denovo of a non-tryptic Y-ion series using fourblocks"},
      {false, false, false, true, "DNI4", "Preparing Denovo of a non-tryptic Y-ion series using fourblocks"},
      {true, false, true, true, "DNC5", "Preparing Denovo of a Y-ion series using fiveblocks"},
      {true, false, true, false, "DNI5", "Preparing Denovo of a non-tryptic Y-ion series using fiveblocks"},
      {true, false, false, true, "DNI5", "Preparing Denovo of a non-tryptic Y-ion series using fiveblocks"},
      {false, true, true, true, "DNI4", "Preparing Denovo of a B-ion series using fourblocks"},
      {false, true, false, false, "DNI4", "Preparing Denovo of a B-ion series using fourblocks"},
      {true, true, true, true, "DNI5", "Preparing Denovo of a B-ion series using five"},
      {true, true, false, false, "DNI5", "Preparing Denovo of a B-ion series using five"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + c.memo);
    (c.five ? F().Rb5Block : F().Rb4Block).SetChecked(true);
    (c.bSeries ? F().RbDnb : F().RbDny).SetChecked(true);
    F().CbTrypticDigest.SetChecked(c.tryptic);
    F().ReLoadBlocks(0, c.terminal);
    // One block plus the trailing empty entry gives a size of 2. Y and B are expected to hold the
    // same library.
    ASSERT_EQ(DenovoBlocksY.size(), 2u);
    EXPECT_EQ(DenovoBlocksY.sequence(0), blockOf(c.file));
    EXPECT_EQ(DenovoBlocksB.sequence(0), blockOf(c.file));
    EXPECT_EQ(LastMemoLine(), c.memo);
  }
}

TEST_F(BlockLibraryTest, PekLaddersAtOffsetZeroAndAtAnOffset) {
  UseBlocks({"PEK"});
  const double water = ResidueSets[0].water, p = ResidueMass('P', 0), e = ResidueMass('E', 0), k = ResidueMass('K', 0);
  const Tdenovo y = DenovoBlocksY.Block(0), b = DenovoBlocksB.Block(0);
  ASSERT_EQ(y.DenovoFragment.mz.size(), 4u);
  // The Y ladder lists the suffixes from the C-terminus: entry i has i residues, and its m/z is
  // water plus those residues plus one hydrogen.
  EXPECT_EQ(y.DenovoFragment.sequence, (std::vector<std::string>{"", "K", "EK", "PEK"}));
  EXPECT_NEAR(y.DenovoFragment.mz[1], water + k + HydrogenMass, 1e-3);
  EXPECT_NEAR(y.DenovoFragment.mz[3], water + p + e + k + HydrogenMass, 1e-3);
  EXPECT_EQ(y.DenovoFragment.ion[3], "Y");
  EXPECT_EQ(y.DenovoFragment.count[3], 3);
  EXPECT_EQ(y.DenovoFragment.ObservedIntensity[2], -25.0f);
  EXPECT_EQ(y.DenovoFragment.ObservedIntensity[0], 0.0f);
  ASSERT_EQ(b.DenovoFragment.mz.size(), 4u);
  EXPECT_TRUE(b.DenovoFragment.sequence.empty());
  // The B ladder keeps no sequences, and entry i has the first i residues plus one hydrogen, with
  // no water.
  EXPECT_NEAR(b.DenovoFragment.mz[1], p + HydrogenMass, 1e-3);
  EXPECT_NEAR(b.DenovoFragment.mz[3], p + e + k + HydrogenMass, 1e-3);
  EXPECT_EQ(b.DenovoFragment.ion[1], "B");

  // A later step rebuilds every ladder at the mass of the accepted blocks.
  F().FragmentAllBlocks(500);
  EXPECT_NEAR(DenovoBlocksY.IonMz(0, 3), 500 + water + p + e + k + HydrogenMass, 2e-3);
  EXPECT_NEAR(DenovoBlocksB.IonMz(0, 1), 500 + p + HydrogenMass, 2e-3);
}

// What "Recalc AA masses" does to set A: new atom masses, residue masses and lookup.
void RecalcSetAWithNitrogen(float nitrogen) {
  // Set A is changed in place and the three rebuild calls follow in order, so the ladders built
  // next read the new masses.
  TresidueSet& a = ResidueSets[0];
  a.NAtom = nitrogen;
  UpdateGroupMasses(a);
  ComputeResidueMasses(a);
  BuildResidueMasses();
}

TEST_F(BlockLibraryTest, LaddersTakeTheResidueMassesOfEachBuild) {
  UseBlocks({"GG", "PEK"});
  // PEK holds four nitrogens: 15N moves y3 and b3 by 4 x 0.997035.
  struct Step {
    float nitrogen;
    double y3, b3;
  };
  // The two y3 values differ by 377.1968 - 373.2087 = 3.9881, which is 4 x 0.997035 within the
  // tolerance, as in the existing comment. The second step puts 14N back.
  for (const Step& step : {Step{15.000109f, 377.1968, 359.1862}, Step{14.003074f, 373.2087, 355.1981}}) {
    SCOPED_TRACE(step.nitrogen);
    RecalcSetAWithNitrogen(step.nitrogen);
    F().FragmentAllBlocks(0);
    EXPECT_NEAR(DenovoBlocksY.IonMz(1, 3), step.y3, 2e-3);
    EXPECT_NEAR(DenovoBlocksB.IonMz(1, 3), step.b3, 2e-3);
    // One block built again alone reads the same masses.
    F().FragDenovoBlockY(1, 0);
    EXPECT_NEAR(DenovoBlocksY.IonMz(1, 3), step.y3, 2e-3);
  }
}

std::string Utf16Le(const std::string& ascii) {
  // Two bytes of byte-order mark, then each character followed by a zero byte. This encoding holds
  // only for ASCII input.
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

struct ParseCase {
  const char* name;
  std::string text;
  // A skipped line still leaves an empty entry in its place. Entry positions therefore follow line
  // positions, as "two fields" shows with "" at index 0.
  std::vector<std::string> sequences;  // every entry, the final empty one included
  std::vector<float> masses;
  std::vector<std::string> problems;
};

TEST_F(BlockLibraryTest, LinesBecomeEntriesInOrder) {
  const ParseCase cases[] = {
      {"leading tab", "\tPEK\t354.19\t0\r\n", {"PEK", ""}, {354.19f, 0}, {}},
      {"doubled tabs", "PEK\t\t354.19\t\t7\nGG\t114.04\t0", {"PEK", "GG", ""}, {354.19f, 114.04f, 0}, {}},
      {"empty first line", "\r\nPEK\t354.19\t0\r\n", {"", "PEK", ""}, {0, 354.19f, 0}, {}},
      {"empty file", "", {}, {}, {"could not be read: the file is empty"}},
      {"no block line", "\n\nPEK\t354.19\n", {}, {}, {"could not be read: it holds no block line"}},
      {"CR line ends", "PEK\t354.19\t0\rGG\t114.04\t0\r", {"PEK", "GG", ""}, {354.19f, 114.04f, 0}, {}},
      {"UTF-16", Utf16Le("PEK\t354.19\t0\r\n"), {"PEK", ""}, {354.19f, 0}, {}},
      {"UTF-32", std::string("\xFF\xFE\0\0P\0\0\0", 8), {}, {}, {"could not be read: it is UTF-32 text"}},
      {"two fields",
       "PEK\t354.19\nGG\t114.04\t0\n",
       {"", "GG", ""},
       {0, 114.04f, 0},
       {"DNI4.txt line 1 skipped: fewer than three fields"}},
      {"mass no number",
       "GG\t114.04\t0\nPEK\t35x\t0\n",
       {"GG", "", ""},
       {114.04f, 0, 0},
       {"DNI4.txt line 2 skipped: the mass is not a number"}},
      {"third no number", "PEK\t354.19\tzero\nGG\t114.04\t99999999999\nGG\t114.04\t0\n", {"", "", "GG", ""}, {0, 0, 114.04f, 0},
       {"DNI4.txt line 1 skipped: the third field is not a whole number",
        "DNI4.txt line 2 skipped: the third field is not a whole number"}},
      {"mass out of range",
       "PEKR\tnan\t0\nGG\tinf\t0\nGG\t-INF\t0\nGG\t1e39\t0\nGG\t1e300\t0\nGG\t-300\t0\nGG\t0\t0\nGG\t114.04\t0\n",
       {"", "", "", "", "", "", "", "GG", ""},
       {0, 0, 0, 0, 0, 0, 0, 114.04f, 0},
       {"DNI4.txt line 1 skipped: the mass is not a number above 0 and up to 1000000",
        "DNI4.txt line 2 skipped: the mass is not a number above 0 and up to 1000000",
        "DNI4.txt line 3 skipped: the mass is not a number above 0 and up to 1000000",
        "DNI4.txt line 4 skipped: the mass is not a number above 0 and up to 1000000",
        "DNI4.txt line 5 skipped: the mass is not a number above 0 and up to 1000000",
        "DNI4.txt line 6 skipped: the mass is not a number above 0 and up to 1000000",
        "DNI4.txt line 7 skipped: the mass is not a number above 0 and up to 1000000"}},
      {"letters outside the residue codes",
       "pek\t354.19\t0\n@#\t354.19\t0\nPE\xC3\x84K\t354.19\t0\nPE\x07K\t354.19\t0\nPE K\t354.19\t0\nPEKB\t354.19\t0\n"
       "PEKJU\t354.19\t0\n",
       {"", "", "", "", "", "", "PEKJU", ""},
       {0, 0, 0, 0, 0, 0, 354.19f, 0},
       {"DNI4.txt line 1 skipped: the sequence holds \"p\", which is no one-letter residue code",
        "DNI4.txt line 2 skipped: the sequence holds \"@\", which is no one-letter residue code",
        "DNI4.txt line 3 skipped: the sequence holds byte 0xC3, which is no one-letter residue code",
        "DNI4.txt line 4 skipped: the sequence holds byte 0x07, which is no one-letter residue code",
        "DNI4.txt line 5 skipped: the sequence holds byte 0x20, which is no one-letter residue code",
        "DNI4.txt line 6 skipped: the sequence holds \"B\", which is no one-letter residue code"}},
      {"no block in residue letters", "gg\t114.04\t0\n", {}, {}, {"could not be read: it holds no block line"}},
      {"a flood of foreign blocks: the first 20 and a count",
       [] {
         std::string text;
         for (int k = 0; k < 23; ++k) text += "x\t114.04\t0\n";
         return text + "GG\t114.04\t0\n";
       }(),
       [] {
         std::vector<std::string> entries(23);
         entries.push_back("GG");
         entries.push_back("");
         return entries;
       }(),
       [] {
         std::vector<float> masses(23, 0);
         masses.push_back(114.04f);
         masses.push_back(0);
         return masses;
       }(),
       {"DNI4.txt line 20 skipped: the sequence holds \"x\", which is no one-letter residue code",
        "DNI4.txt: 3 more lines skipped"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("DNI4.txt", c.text);
    // Without ForgetBlockFiles, a file rewritten under the same name could be answered from the
    // copy parsed before.
    ForgetBlockFiles();
    log_.clear();
    F().LoadBlocks("DNI4");
    ASSERT_EQ(DenovoBlocksY.size(), c.sequences.size());
    ASSERT_EQ(DenovoBlocksB.size(), c.sequences.size());
    for (size_t i = 0; i < c.sequences.size(); ++i) {
      EXPECT_EQ(DenovoBlocksY.sequence(i), c.sequences[i]) << i;
      EXPECT_EQ(DenovoBlocksY.residues(i), static_cast<int>(c.sequences[i].size()));
      EXPECT_EQ(DenovoBlocksY.Mass(i), c.masses[i]) << i;
    }
    for (const auto& p : c.problems) {
      EXPECT_TRUE(Logged(p)) << p;
      const auto memo = F().MDeNovo.Lines.Items();
      EXPECT_TRUE(std::any_of(memo.begin(), memo.end(), [&](const std::string& l) { return l.find(p) != std::string::npos; }))
          << p;
    }
    // A clean file logs no line containing "skipped".
    if (c.problems.empty()) EXPECT_FALSE(Logged("skipped"));
  }
  // After the flood case, entry 0 is a skipped line, so Z is 0. A valid line with 7 in its third
  // field then gives Z(0) = 7.
  EXPECT_EQ(DenovoBlocksY.Z(0), 0);
  Write("DNI4.txt", "PEK\t\t354.19\t\t7\n");
  ForgetBlockFiles();
  F().LoadBlocks("DNI4");
  EXPECT_EQ(DenovoBlocksY.Z(0), 7);
}

TEST_F(BlockLibraryTest, AMissingLibraryIsReportedAndLeavesNoStaleBlocks) {
  UseBlocks({"PEK", "GGK"}, "DNI4");
  F().Rb4Block.SetChecked(true);
  F().RbDny.SetChecked(true);
  F().CbTrypticDigest.SetChecked(true);
  // The earlier DNI4 blocks are cleared rather than kept when DNC3 is missing. The report with the
  // folder path goes to the log and the memo, and the preparing line stays last in the memo.
  F().ReLoadBlocks(0, true);  // DNC3, absent
  EXPECT_TRUE(DenovoBlocksY.empty());
  EXPECT_TRUE(DenovoBlocksB.empty());
  const std::string report = "Block library DNC3.txt in " + dir_.string() + " could not be read: not found";
  EXPECT_TRUE(Logged(report));
  EXPECT_NE(F().MDeNovo.Lines.IndexOf(report), -1);
  EXPECT_EQ(LastMemoLine(), "Preparing Denovo of a Y-ion series using fourblocks");
}

TEST_F(BlockLibraryTest, TrioFileLoadsAtCreationAndAMissingOneIsReported) {
  // Creating the fixture already tried DNI13.txt, which was absent, so the trio set starts empty
  // with its report logged.
  EXPECT_TRUE(DenovoTrioBlocks.empty());
  EXPECT_TRUE(Logged("Trio block file DNI13.txt in " + dir_.string() + " could not be read: not found"));
  Write("DNI13.txt", "G\t57.021\t0\r\nGG\t114.043\t0\r\n");
  F().LoadTrioBlocks();
  // Two lines plus the trailing empty entry give 3. Trio blocks get no ladder.
  ASSERT_EQ(DenovoTrioBlocks.size(), 3u);
  EXPECT_EQ(DenovoTrioBlocks.sequence(1), "GG");
  EXPECT_FALSE(DenovoTrioBlocks.HasLadder(1));
}

TEST_F(BlockLibraryTest, FrequencySumsTheResiduesAndSkipsUnknownLetters) {
  UseBlocks({"PEK", "PEKJ", "PEKU", "L"});
  const auto& r = ResidueSets[0].Residue;
  // Frequencies of residues 4, 13 and 12 are added in the same float, double, double order as the
  // code under test, so the rounding matches exactly.
  const float pek = static_cast<float>(static_cast<float>(r[4].Frequency + static_cast<double>(r[13].Frequency)) +
                                       static_cast<double>(r[12].Frequency));
  EXPECT_FLOAT_EQ(DenovoBlocksY.Frequency(0), pek);
  EXPECT_FLOAT_EQ(DenovoBlocksY.Frequency(1), pek);  // J is not among residues 1 to 20
  EXPECT_FLOAT_EQ(DenovoBlocksB.Frequency(2), pek);  // nor is U
  EXPECT_FLOAT_EQ(DenovoBlocksY.Frequency(3), r[20].Frequency);
  // Entry 4 is the trailing empty one, and its frequency is 0.
  EXPECT_EQ(DenovoBlocksY.Frequency(4), 0.f);
}

TEST_F(BlockLibraryTest, ANewOffsetReusesTheParsedFileUntilTheFileChanges) {
  UseBlocks({"PEK"});
  // Loading the unchanged file again gives the same Library for Y and for B, so the parse is
  // shared rather than repeated.
  const auto first = DenovoBlocksY.Library();
  F().LoadBlocks("DNI4");
  EXPECT_EQ(DenovoBlocksY.Library(), first);
  EXPECT_EQ(DenovoBlocksB.Library(), first);
  Write("DNI4.txt", "GGGGK\t356.18\t0\r\n");
  // Moving the write time 5 seconds ahead makes the file's time differ from the one it had when
  // first parsed, so the change is detected.
  std::filesystem::last_write_time(dir_ / "DNI4.txt", std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  F().LoadBlocks("DNI4");
  EXPECT_EQ(DenovoBlocksY.sequence(0), "GGGGK");
}

struct GeneratedCase {
  BlockLibraryKind kind;
  size_t lines;
  const char* first;
  const char* last;
};

size_t CountLines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::string LineAt(const std::string& text, bool last) {
  // This assumes CRLF line ends, with the text ending in one. For the last line, it needs at least
  // two such lines so that rfind finds an earlier break.
  const size_t end = last ? text.size() - 2 : text.find("\r\n");
  const size_t begin = last ? text.rfind("\r\n", end - 1) + 2 : 0;
  return text.substr(begin, end - begin);
}

TEST_F(BlockLibraryTest, GeneratedLibrariesHoldEveryBlockInTableOrder) {
  const GeneratedCase cases[] = {
      {BlockLibraryKind::DNC3, 13718, "GGGK\t299.159\t0", "WWWR\t714.339\t0"},
      {BlockLibraryKind::DNI4, 130321, "GGGG\t228.086\t0", "WWWW\t744.317\t0"},
      {BlockLibraryKind::DNC5, 260642, "GGGGK\t356.181\t0", "WWWWR\t900.418\t0"},
      {BlockLibraryKind::DNI5, 2476099, "GGGGG\t285.107\t0", "WWWWW\t930.397\t0"},
      {BlockLibraryKind::DNI13, 7239, "G\t57.021\t0", "WWW\t558.238\t0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(BlockLibraryName(c.kind));
    const std::string text = BlockLibraryText(c.kind);
    EXPECT_EQ(CountLines(text), c.lines);
    EXPECT_EQ(LineAt(text, false), c.first);
    EXPECT_EQ(LineAt(text, true), c.last);
  }
  // The trio file holds the ones, then the twos, then the threes; L (the mass of I) never.
  const std::string trio = BlockLibraryText(BlockLibraryKind::DNI13);
  // W is the last one-residue block and GG the first two-residue block, which shows that sizes
  // come in ascending groups.
  EXPECT_NE(trio.find("\r\nW\t186.079\t0\r\nGG\t114.043\t0\r\n"), std::string::npos);
  EXPECT_EQ(trio.find('L'), std::string::npos);
}

TEST_F(BlockLibraryTest, MakeBlocksWritesDnncrIntoTheDataFolder) {
  std::string text;
  CreateDeNovoBlocks();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"blocks created ok"});
  ASSERT_TRUE(ui::ReadWholeFile((dir_ / "DNNCR.txt").string(), text));
  // DNNCR has five residues and a final R, giving 19^5 lines.
  EXPECT_EQ(CountLines(text), 2476099u);
  // The mass is computed as five times residue 1's mass plus 156.1011, formatted with "#.###".
  // Written out, the same line reads 441.208.
  const float mass = static_cast<float>(5 * static_cast<double>(ResidueSets[0].Residue[1].mass) + 156.1011);
  EXPECT_EQ(LineAt(text, false), "GGGGGR\t" + ui::FormatFloat("#.###", mass) + "\t0");
  EXPECT_EQ(LineAt(text, false), "GGGGGR\t441.208\t0");
  EXPECT_EQ(LineAt(text, true), "WWWWWR\t1086.498\t0");

  // An unwritable folder is reported, and no file is left half written.
  host_->messages.clear();
  // Pointing DataDir at a folder that does not exist makes the write fail. The ok message is not
  // shown, another message is, and no file is left there.
  DataDir = (dir_ / "absent").string();
  CreateDeNovoBlocks();
  EXPECT_FALSE(host_->Shown("blocks created ok"));
  EXPECT_FALSE(host_->messages.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "absent" / "DNNCR.txt"));
}

}  // namespace

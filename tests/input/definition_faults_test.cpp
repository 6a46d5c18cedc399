// Definition files a user edited by hand: masses no record can carry, names given twice,
// blocks without a name and empty files are reported with the file and line, and the
// sound records around them are kept.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "definition_test.h"
#include "input/crosslinker_file.h"
#include "input/fragment_groups.h"
#include "input/ion_files.h"
#include "input/itraq_file.h"
#include "input/modification_file.h"
#include "input/protease_file.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace {

using DefinitionFaults = DefinitionTest;

// A sound modification line that must survive next to each faulty one. ModLine builds the same
// shape with name, residue and mass varied.
constexpr const char* kCarbamidomethyl = "Y\tX\tC\tI\tCarbamidomethyl\t57.02146\tY\tN\n";

std::string ModLine(const std::string& name, const std::string& residue, const std::string& mass) {
  return "N\tX\t" + residue + "\tI\t" + name + "\t" + mass + "\tY\tN\n";
}

std::string Linker(const std::string& name, const std::string& mass) {
  return "<XL>\n<NAME>" + name + "\n<MASS>" + mass + "\n<RESA>K\n<RESB>K\n";
}

// Each case reads one file and expects exactly one logged message, at a given line, and then
// checks what was kept. The grid and list are built once and reset per case.
TEST_F(DefinitionFaults, BadRecordsAreReportedAndTheRestKept) {
  ui::StringGrid grid(nullptr, "SgModifications", 9, 1);
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  struct Case {
    const char* what;
    std::string file;
    std::string text;
    std::string logged;  // after "<file>, line <n>: "
    int line;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"a mass of 3.4e38 on cysteine", "modifications.txt", ModLine("Huge", "C", "3.4e38") + kCarbamidomethyl,
       "the mass \"3.4e38\" is beyond ±1000000; line skipped", 1,
       [] {
         // 3.4e38 is still a finite float, but it lies beyond ±1000000. Only Carbamidomethyl
         // stays, at index 1.
         ASSERT_EQ(Modifications.size(), 2u);
         EXPECT_EQ(Modifications[1].Name, "Carbamidomethyl");
       }},
      {"an infinite mass", "modifications.txt", kCarbamidomethyl + ModLine("Inf", "M", "inf"),
       "the mass \"inf\" is not a number; line skipped", 2, [] { EXPECT_EQ(Modifications.size(), 2u); }},
      {"a negative mass beyond the range", "modifications.txt", ModLine("Loss", "S", "-2000000") + kCarbamidomethyl,
       "the mass \"-2000000\" is beyond ±1000000; line skipped", 1, [] { EXPECT_EQ(Modifications.size(), 2u); }},
      {"a modification given twice", "modifications.txt",
       std::string(kCarbamidomethyl) + ModLine("Carbamidomethyl", "C", "58") + ModLine("Carbamidomethyl", "K", "57.02"),
       "the modification \"Carbamidomethyl\" on \"C\" is given before; line skipped", 2,
       [] {
         // Duplicates are judged by name together with residue. The second C line is skipped, and
         // the K line is kept as index 2.
         ASSERT_EQ(Modifications.size(), 3u);  // the same name on K is another site
         EXPECT_FLOAT_EQ(Modifications[1].mass, 57.02146f);
         EXPECT_EQ(Modifications[2].residue, "K");
       }},
      {"a cross-linker mass beyond the range", "crosslinkers.txt", Linker("Big", "1e7") + Linker("BS3", "138.068"),
       "cross-linker \"Big\" left out, line 3: <MASS> \"1e7\" is beyond ±1000000; line skipped", 1,
       [] {
         ASSERT_EQ(Crosslinkers.size(), 2u);
         EXPECT_EQ(Crosslinkers[1].name, "BS3");
       }},
      {"a cross-linker name given twice", "crosslinkers.txt", Linker("BS3", "138.068") + Linker("BS3", "1"),
       "cross-linker \"BS3\" left out, its name is given before; line skipped", 6,
       [] {
         ASSERT_EQ(Crosslinkers.size(), 2u);
         // The first BS3 keeps its mass, and the whole second record is dropped.
         EXPECT_FLOAT_EQ(Crosslinkers[1].mass, 138.068f);
       }},
      {"a protease name given twice", "proteases.txt", "@\nTrypsin\n-1K\n.\n@\nTrypsin\n-1D\n.\n@\nLys-C\n-1K\n.\n",
       "protease \"Trypsin\" is given before; this block is skipped", 6,
       [&] {
         EXPECT_EQ(list.Items.Items(), (std::vector<std::string>{"none", "Trypsin", "Lys-C"}));
         ASSERT_EQ(Proteases.size(), 5u);
         // The skipped block's "-1D" never reaches the first Trypsin, and Lys-C follows it
         // directly.
         EXPECT_EQ(Proteases[2].P_1, std::vector<std::string>{"K"});
         EXPECT_EQ(Proteases[3].name, "Lys-C");
       }},
      {"a protease block without a name", "proteases.txt", "@\n\n-1K\n.\n@\nTrypsin\n-1K\n.\n",
       "a protease block without a name; line skipped", 2,
       [&] {
         EXPECT_EQ(list.Items.Items(), (std::vector<std::string>{"none", "Trypsin"}));
         EXPECT_EQ(Proteases.size(), 4u);
       }},
      {"a reporter ion at m/z 0", "reporterions.txt", "Zero\t0\nTMT 126\t126.127726\n",
       "the m/z \"0\" is no positive m/z; line skipped", 1,
       [] {
         // m/z 0 is refused as not positive.
         ASSERT_EQ(ReporterIons.size(), 2u);
         EXPECT_EQ(ReporterIons[1].Name, "TMT 126");
       }},
      {"an iTRAQ reporter below 0", "Itraq.txt", "name\tiTRAQ 114\nmass\t144.1\nRI\t-114.11\nRI\t114.11\n",
       "the reporter m/z \"-114.11\" is no positive m/z; line skipped", 3,
       [] {
         ASSERT_EQ(ItraqLabels.size(), 1u);
         EXPECT_EQ(ItraqLabels[0].RI.size(), 1u);
       }},
      {"an immonium ion of two residues", "immonium.txt", "KK\tImmonium KK\t101.1\nL/I\tImmonium L/I\t86.0964\n",
       "the residue \"KK\" is not one residue letter; line skipped", 1,
       [] {
         // Two letters are refused, while the "L/I" form is accepted.
         ASSERT_EQ(ImmoniumIons.size(), 2u);
         EXPECT_EQ(ImmoniumIons[1].residue, "L/I");
       }},
      {"an immonium ion of a letter beyond A-Z", "immonium.txt", "\xC3\x84\tImmonium\t101.1\n",
       "the residue \"\xC3\x84\" is not one residue letter; line skipped", 1,
       [] { EXPECT_EQ(ImmoniumIons.size(), 1u); }},
      {"a fragment charge of a million", "fragments.txt", "group 1\nLosses\nwater\t-18.0106\t1000000\nammonia\t-17.0265\t3\n",
       "the charge \"1000000\" is not between 0 and 100; line skipped", 3,
       [] {
         ASSERT_GE(LossGroups.size(), 2u);
         // With water skipped, ammonia becomes loss 1.
         ASSERT_EQ(LossGroups[1].LossIon.size(), 3u);
         EXPECT_EQ(LossGroups[1].LossIon[1].description, "ammonia");
       }},
  };
  // Globals, log, grid and list are reset so that no case sees another's records. The file name
  // picks exactly one reader.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearGlobalLists();
    log_.clear();
    grid.SetRowCount(1);
    list.Items.Clear();
    const DefinitionFile file = File(c.file, c.text);
    if (c.file == "modifications.txt") ReadModificationFile(file, grid);
    if (c.file == "crosslinkers.txt") ReadCrosslinkerFile(file);
    if (c.file == "proteases.txt") ReadProteaseFile(file, list);
    if (c.file == "reporterions.txt") ReadReporterIonFile(file);
    if (c.file == "Itraq.txt") ReadItraqFile(file);
    if (c.file == "immonium.txt") ReadImmoniumFile(file);
    if (c.file == "fragments.txt") ReadFragmentGroupFile(file);
    // The full message must appear exactly once; on failure the whole log is printed.
    EXPECT_EQ(Logged({c.file + ", line " + std::to_string(c.line) + ": " + c.logged}), 1) << ::testing::PrintToString(log_);
    c.check();
  }
}

// Two million "@" lines (4 MB) name no protease: none is made, and the log stays short.
TEST_F(DefinitionFaults, AFileOfBareAtLinesMakesNoProtease) {
  // 2,000,000 × "@\n" = 4 MB. Proteases keeps its baseline size of 3, and the log stays at or
  // below 22 lines, so repeated faults are not each reported.
  std::string text;
  for (int k = 0; k < 2'000'000; ++k) text += "@\n";
  ui::ListBox list(nullptr, "ListBoxProteases", "", true);
  ReadProteaseFile(File("proteases.txt", text), list);
  EXPECT_EQ(list.Items.Items(), std::vector<std::string>{"none"});
  EXPECT_EQ(Proteases.size(), 3u);
  EXPECT_LE(log_.size(), 22u);
}

TEST_F(DefinitionFaults, AnEmptyFileSaysSo) {
  // The process id keeps parallel runs from sharing the folder.
  const auto dir = std::filesystem::temp_directory_path() / ("voskel-empty-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Only blanks and a line end: the file counts as empty.
  std::ofstream(dir / "proteases.txt") << " \r\n";
  const auto file = ReadDefinitionFile(dir.string(), "proteases.txt");
  // Removed before the assertions, so the folder goes even when they fail.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(file);
  EXPECT_EQ(Logged({"proteases.txt is empty"}), 1);
}

}  // namespace

/*
 * Tests reading FASTA text with LoadFasta, which appends lines to FastaLines, and
 * ImportProteinLines, which turns lines from a given index on into Proteins and raises
 * ProteinCount. LoadAndImport notes the size of FastaLines before each load, so a second load
 * imports only its own lines. Proteins keeps an unused entry 0, so its size is one above
 * ProteinCount. A refused file leaves FastaLines and the proteins as they were and shows one host
 * message naming the file and the reason, while log lines are read through the fixture's Logged.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <random>

#include "input/fasta.h"
#include "input/mseq.h"
#include "protein_fixture.h"

namespace {

using FastaTest = ProteinFilesTest;

// The sequences of the fixture as crap.fasta holds them.
constexpr const char* kPepsinB = "MERIILRKGKSIREAMEEQGVLEKFLKNRPKIDPAAKYHFNNDAVAYEPFTNYLDSFYFGEISIGTP";
constexpr const char* kNedd8 = "MLIKVKTLTGKEIEIDIEPTDKVERIKERVEEKEGIPPQQQRLIYSGKQMNDEKTAADYKILGGSVLHLVLALRGGGGLRQ";
constexpr const char* kIl8 =
    "MTSKLAVALLAAFLISAALCEGAVLPRSAKELRCQCIKTYSKPFHPKFIKELRVIESGPHCANTEIIVKLSDGRELCLDPKENWVQRVVEKFLKRAENS";

// An ASSERT in this helper ends only the helper on failure; the calling test goes on with whatever
// was loaded.
void LoadAndImport(const std::string& path) {
  // Lines before this index belong to earlier loads; starting the import here keeps them from
  // being imported twice, which ASecondLoadImportsOnlyItsOwnLines checks.
  const size_t first = FastaLines.size();
  ASSERT_TRUE(LoadFasta(path));
  ImportProteinLines(FastaLines, first);
}

TEST_F(FastaTest, ShapesOfRealFilesBecomeTheSameProteins) {
  // Lower case, a sequence over several lines with blank lines between, CR LF, "#" in a
  // header, a header without a sequence.
  LoadAndImport(Fixture("fasta_shapes.fasta"));
  ASSERT_EQ(ProteinCount, 4);
  // Four proteins give five entries because entry 0 stays empty, as the check on Proteins[0] below
  // shows.
  ASSERT_EQ(Proteins.size(), 5u);
  struct Expected {
    const char* name;
    const char* sequence;
  };
  // Names come out upper-cased with the leading ">" gone, a "#" inside a header is kept, and a
  // header with no sequence lines gives an empty sequence.
  const Expected expected[] = {{"SP|PEPB_PIG| PEPSIN B", kPepsinB},
                               {"SP|NEDD8_HUMAN| #2 OF THE LIST", kNedd8},
                               {"SP|KRA61_SHEEP| HEADER WITHOUT SEQUENCE", ""},
                               {"SP|IL8_HUMAN|", kIl8}};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const TProtein& p = Proteins[static_cast<size_t>(i)];
    EXPECT_EQ(p.Name, expected[i - 1].name);
    EXPECT_EQ(p.Sequence, expected[i - 1].sequence);
    EXPECT_TRUE(p.IncludeProtein);
    EXPECT_TRUE(p.SelectedForCrosslink);
    EXPECT_TRUE(p.organism.empty());
  }
  EXPECT_TRUE(Proteins[0].Name.empty());
  // CR LF line ends are stored without the CR.
  for (const std::string& line : FastaLines) EXPECT_EQ(line.find('\r'), std::string::npos);
}

TEST_F(FastaTest, HeaderRulesNameLengthAndPeptidesCut) {
  const std::string longName(150, 'Q');
  // The blanks around the header are trimmed, the 150-letter name is cut to 100, and the text from
  // " PEPTIDES:" on is cut from the sequence line, so only the 20 residues stay.
  auto p = WriteFile("long.fasta", "  >" + longName + "  \n" + std::string(kIl8).substr(0, 20) +
                                       " PEPTIDES: 12\n>second\nmlik 12 vk*tl-t\n");
  LoadAndImport(p.string());
  ASSERT_EQ(ProteinCount, 2);
  EXPECT_EQ(Proteins[1].Name, std::string(100, 'Q'));
  EXPECT_EQ(Proteins[1].Sequence, std::string(kIl8).substr(0, 20));
  EXPECT_EQ(Proteins[2].Name, "SECOND");
  // From "mlik 12 vk*tl-t" the letters are upper-cased and the digits, blanks, "*" and "-" are
  // removed, giving MLIKVKTLT.
  EXPECT_EQ(Proteins[2].Sequence, "MLIKVKTLT");  // digits, blanks, "*" and "-" dropped
}

TEST_F(FastaTest, DuplicateEntriesAreDroppedOnlyInSmallFiles) {
  // Worked sizes: with 999, entries 1 to 998 plus the repeat of entry 7 make 999 entries; the
  // repeat is dropped, leaving 2 x 998 = 1996 lines. With 1000 there are 1000 entries, none is
  // dropped and 2000 lines stay, so the duplicate check runs only below 1000 entries.
  for (int entries : {999, 1000}) {
    SCOPED_TRACE(entries);
    // Each round starts from empty lines and log, so the counts below belong to this round alone.
    FastaLines.clear();
    log_.clear();
    std::string text;
    for (int i = 1; i < entries; ++i) text += ">entry " + std::to_string(i) + "\n" + kNedd8 + "\n";
    text += ">entry 7\nMLIK\n";  // repeats a header
    LoadFasta(WriteFile("dup.fasta", text).string());
    const size_t expectedLines = entries < 1000 ? 2u * (entries - 1) : 2u * entries;
    EXPECT_EQ(FastaLines.size(), expectedLines);
    // The header is logged upper-cased; Logged returns a count, compared here with the bool as 1
    // or 0.
    EXPECT_EQ(Logged("Protein entry already exists: >ENTRY 7"), entries < 1000);
  }
}

TEST_F(FastaTest, APeakListIsRefusedAndKeepsWhatWasLoaded) {
  LoadAndImport(Fixture("fasta_shapes.fasta"));
  const auto before = FastaLines;
  // A peak list with CR LF lines is recognised as such and refused with its own message.
  auto mgf = WriteFile("scans.mgf", "BEGIN IONS\r\nTITLE=1\r\nPEPMASS=500.2\r\n100 20\r\nEND IONS\r\n");
  EXPECT_FALSE(LoadFasta(mgf.string()));
  EXPECT_TRUE(host_->Shown("This is a peak file - not a FASTA file"));
  EXPECT_EQ(FastaLines, before);
  EXPECT_EQ(ProteinCount, 4);
}

TEST_F(FastaTest, AnUnreadableFileIsReportedAndChangesNothing) {
  // A missing file gives exactly one host message and loads nothing.
  EXPECT_FALSE(LoadFasta((root_ / "missing.fasta").string()));
  EXPECT_EQ(host_->messages.size(), 1u);
  EXPECT_TRUE(FastaLines.empty());
}

// What is no protein text is refused whole, with the file's name and the reason, and what
// was loaded before stays.
TEST_F(FastaTest, FilesThatAreNoProteinTextAreRefused) {
  // A fixed seed makes the random bytes the same on every run.
  std::mt19937 rng(37);
  std::string randomBytes(4096, '\0');
  for (char& c : randomBytes) c = static_cast<char>(rng());
  const std::string sound = ">sp|A\nPEPTIDEK\n";
  struct Case {
    const char* what;
    std::string text;
    std::string reason;
  };
  // Each case pairs a text with a piece of the message it must produce; line numbers count LF, CR
  // LF and a bare CR each as one line end, as the form feed and DEL cases show.
  const std::vector<Case> cases = {
      {"NUL bytes between two sound entries", sound + std::string(5000, '\0') + "\n>sp|B\nMLIK\n",
       "a control character (byte 0x00) in line 3"},
      {"random bytes", randomBytes, "a control character"},
      {"an escape in a header", ">sp|A \x1b[31m\nPEPTIDEK\n", "(byte 0x1B) in line 1"},
      {"a form feed after CR LF lines", ">sp|A\r\nPEP\r\n\f\r\n", "(byte 0x0C) in line 3"},
      {"DEL after bare CR lines", ">sp|A\rPEP\r\x7f", "(byte 0x7F) in line 3"},
      {"no header line", "PEPTIDEKMLIKVK\nMTSK\n", "no FASTA header line"},
      {"an empty file", "", "no FASTA header line"},
      {"UTF-16 without its mark", std::string(">\0s\0p\0\n\0", 8), "UTF-16 text without"},
      {"UTF-32 with its mark", std::string("\xFF\xFE\0\0>\0\0\0s\0\0\0p\0\0\0\n\0\0\0", 20), "it is UTF-32 text"},
      {"UTF-32 big-endian with its mark", std::string("\0\0\xFE\xFF\0\0\0>\0\0\0s\0\0\0\n", 16), "it is UTF-32 text"},
      {"UTF-32 without its mark", std::string(">\0\0\0s\0\0\0p\0\0\0\n\0\0\0", 16), "UTF-32 text without"},
      {"300 NUL bytes near the start", ">sp|A\n" + std::string(300, '\0') + std::string(400, 'K') + "\n", "binary files"},
  };
  // The fixture is loaded first so that every refusal can be checked against lines that were
  // already there.
  LoadAndImport(Fixture("fasta_shapes.fasta"));
  const auto before = FastaLines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same bad.fasta is rewritten for each case, and the host messages are cleared so that the
    // single message checked belongs to this case.
    host_->messages.clear();
    const std::string path = WriteFile("bad.fasta", c.text).string();
    EXPECT_FALSE(LoadFasta(path));
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].find(path), std::string::npos) << host_->messages[0];
    EXPECT_NE(host_->messages[0].find(c.reason), std::string::npos) << host_->messages[0];
    EXPECT_EQ(FastaLines, before);
  }
  EXPECT_EQ(ProteinCount, 4);

  // Tabs, CR LF, bare CR and blank lines are text.
  LoadAndImport(WriteFile("fine.fasta", ">sp|T\tTAB\r\nMLIK\r\rVK\n\n").string());
  // The five lines are the header with its tab, MLIK, an empty line between the two bare CRs, VK
  // and the final blank line.
  EXPECT_EQ(FastaLines.size(), before.size() + 5);
}

// A 2 GiB file of NUL bytes is refused on its first block, never held in memory.
TEST_F(FastaTest, AHugeFileOfNulBytesIsRefusedInBoundedMemory) {
  const fs::path path = root_ / "nul.fasta";
  {
    std::ofstream out(path, std::ios::binary);
    out << ">sp|A\nPEPTIDEK\n";
    // Writing after a seek of 2 << 30 bytes leaves a 2 GiB run of zero bytes between the two
    // entries.
    out.seekp((std::streamoff{2} << 30));
    out << "\n>sp|B\nMLIK\n";
  }
  // ru_maxrss is the peak resident size; on Linux it is in kilobytes, so the limit below is 256
  // MiB of growth while loading.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const long peakBeforeKb = usage.ru_maxrss;
  EXPECT_FALSE(LoadFasta(path.string()));
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBeforeKb, 256 * 1024);
  EXPECT_TRUE(FastaLines.empty());
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("byte 0x00"), std::string::npos);
}

TEST_F(FastaTest, TextBeforeTheFirstHeaderNeverOverwritesAProtein) {
  LoadAndImport(Fixture("fasta_shapes.fasta"));
  // The sequence line and the tab-separated \MOD line come before any header; both are ignored, so
  // neither is attached to the last protein of the earlier load.
  auto p = WriteFile("headless.fasta", "MLIKVKTLTG\n\\MOD\t3\tPHOSPHO\t79.9663\tY\n>sp|IL8_HUMAN| again\nMTSK\n");
  LoadAndImport(p.string());
  ASSERT_EQ(ProteinCount, 5);
  // Protein 4 still holds its sequence from the fixture and gets no modification from the stray
  // line.
  EXPECT_EQ(Proteins[4].Sequence, kIl8);
  EXPECT_TRUE(Proteins[4].DefMod.empty());
  EXPECT_EQ(Proteins[5].Sequence, "MTSK");
  EXPECT_TRUE(Logged("Hint: 2 lines before the first FASTA header were ignored"));
}

TEST_F(FastaTest, ASecondLoadImportsOnlyItsOwnLines) {
  LoadAndImport(Fixture("fasta_shapes.fasta"));
  LoadAndImport(WriteFile("more.fasta", ">one more\nMLIK\n").string());
  ASSERT_EQ(ProteinCount, 5);
  EXPECT_EQ(Proteins[5].Name, "ONE MORE");
  // The count in the log is the total of both loads, not the one protein of the second file.
  EXPECT_TRUE(Logged("Done: 5 proteins imported from FASTA."));
}

}  // namespace

// What every text reader shares: line ends, encodings, names that are no plain file, huge
// lines and floods of bad lines.
#include <sys/stat.h>

#include <functional>
#include <regex>

#include "input/crosslinker_file.h"
#include "input/definition_file.h"
#include "input/fasta.h"
#include "input/inclusion_list.h"
#include "input/line_text.h"
#include "input/mgf_reader.h"
#include "input/mseq.h"
#include "input/mzxml_reader.h"
#include "input/number_text.h"
#include "peaklist_fixture.h"
#include "ui/numbers.h"

namespace {

// Fixture for tests that run several readers in one test body; Reset is called before each read so
// every read starts alone.
class TextReaderTest : public PeakListTest {
 protected:
  // Every list a reader fills, and a folder without files.
  void Reset() {
    // The FASTA lines, the proteins and the protein count are cleared here as well as the global
    // lists, so a summary never carries entries from the read before it.
    ClearGlobalLists();
    FastaLines.clear();
    Proteins.clear();
    ProteinCount = 0;
    // The folder is emptied and made again so that a name can be created anew: mkfifo and
    // create_directory in the folder-or-pipe test need nothing at the path.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Log lines and host messages are dropped so that Logged counts and messages[0] refer to this
    // read alone.
    log_.clear();
    host_->messages.clear();
  }
};

// One reader: a file name it takes, a small file in LF text, and what it read, as text.
struct Reader {
  // Shown in SCOPED_TRACE to tell which reader failed.
  const char* name;
  // Name of the file written in the test folder; its extension or name is what the reader takes.
  const char* fileName;
  // Reference content with LF line ends, always ending in a line end; every variant is built from
  // it.
  const char* text;
  // Reads the file at path into the globals and returns them as one string, or "not read" where
  // the reader reports failure, so two reads compare with one EXPECT_EQ.
  std::function<std::string(const std::string& path)> read;
};

// Two numbers as FloatToStr text joined by a slash, used to print peak and list pairs.
std::string FloatList(float a, float b) { return ui::FloatToStr(a) + "/" + ui::FloatToStr(b); }

const std::vector<Reader>& Readers() {
  // Built once, on the first call. Each lambda starts its loops at 1 because slot 0 of these lists
  // holds no record: one MGF scan gives a Scans.size() of 2.
  static const std::vector<Reader> readers = {
      {"MGF", "a.mgf", "BEGIN IONS\nTITLE=one\nCHARGE=2+\nPEPMASS=500.5\n\n100.5 20\n200 30 2\nEND IONS\n",
       [](const std::string& path) {
         LoadMGF(0, path, 0);
         std::string out;
         for (size_t i = 1; i < Scans.size(); ++i) {
           const TScan& s = Scans[i];
           // Title and charge as stored, then the precursor, then each peak as m/z, intensity and
           // peak charge, so a lost blank line, peak or peak charge changes the text.
           out += s.title + "|" + s.charge + "|" + ui::FloatToStr(s.precursor) + "|";
           for (size_t k = 1; k < s.mz.size(); ++k)
             out += FloatList(s.mz[k], s.intensity[k]) + "/" + std::to_string(s.peakCharge[k]) + ";";
         }
         return out;
       }},
      {"FASTA", "a.fasta", ">SP|ONE\nMLIKV\nKTLTG\n\n>SP|TWO\nEIEID\n",
       [](const std::string& path) {
         LoadFasta(path);
         std::string out;
         // Every stored line with a bar after it, so an added empty line or a split line shows.
         for (const std::string& line : FastaLines) out += line + "|";
         return out;
       }},
      {"mseq", "a.mseq", ">SP|ONE\nMLIKVKTLTG\n\n\\MOD\t3\tOXIDATION\t15.9949\tY\n\\DOM\tHEAD\t1\t4\n",
       [](const std::string& path) {
         LoadFasta(path);
         // The mseq file is read as FASTA lines and then turned into proteins with their \MOD and
         // \DOM annotations; the printed sizes must match in every variant.
         ImportProteinLines(FastaLines);
         std::string out;
         for (size_t i = 1; i < Proteins.size(); ++i) {
           const TProtein& p = Proteins[i];
           out += p.Name + "|" + p.Sequence + "|" + std::to_string(p.DefMod.size()) + "|" + std::to_string(p.Domain.size());
         }
         return out;
       }},
      {"definition", "crosslinkers.txt", "# comment\n<XL>\n<NAME>DSS\n<MASS>138.06808\n<XL>\n<NAME>EDC\n<MASS>-18.010565\n",
       [](const std::string& path) {
         const std::filesystem::path p(path);
         // The definition reader takes the folder and the file name separately, so the path is
         // split; an empty result reads as "not read".
         auto file = ReadDefinitionFile(p.parent_path().string(), p.filename().string());
         if (!file) return std::string("not read");
         ReadCrosslinkerFile(*file);
         // The count of read lines is part of the text, so a variant that yields an extra or a
         // missing line differs from the LF read.
         std::string out = std::to_string(file->lines.size()) + " lines|";
         for (size_t i = 1; i < Crosslinkers.size(); ++i) out += Crosslinkers[i].name + "=" + ui::FloatToStr(Crosslinkers[i].mass) + "|";
         return out;
       }},
      {"inclusion", "a.csv", "Mass [m/z],Formula\n500.25,,,,,,1,2\n600.5,,,,,,3,4\n",
       [](const std::string& path) {
         // The header row is followed by two data rows, and each row gives IMZ and ITendMin.
         if (!ImportInclusionList(path)) return std::string("not read");
         std::string out;
         for (size_t i = 1; i < InclusionList.size(); ++i)
           out += FloatList(InclusionList[i].IMZ, InclusionList[i].ITendMin) + "|";
         return out;
       }},
  };
  return readers;
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
  // The mark comes first, then each ASCII byte widened with a zero byte, placed after it for
  // little endian and before it for big endian: 'A' becomes 41 00 or 00 41.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

// The LF read is the expected result. It must be non-empty and not "not read", so a reader that
// reads nothing cannot pass by matching itself.
TEST_F(TextReaderTest, EveryLineEndAndEncodingReadsLikeLF) {
  struct Variant {
    const char* name;
    std::function<std::string(const std::string&)> make;
  };
  // CR CR LF must count as one line end. UTF-16 LE carries CR LF and BE carries LF. The last
  // variant drops the final LF, which every text has, and adds the UTF-8 mark.
  const Variant variants[] = {
      {"CR LF", [](const std::string& t) { return std::regex_replace(t, std::regex("\n"), "\r\n"); }},
      {"CR", [](const std::string& t) { return std::regex_replace(t, std::regex("\n"), "\r"); }},
      {"CR CR LF", [](const std::string& t) { return std::regex_replace(t, std::regex("\n"), "\r\r\n"); }},
      {"UTF-16 LE", [](const std::string& t) { return Utf16(std::regex_replace(t, std::regex("\n"), "\r\n"), false); }},
      {"UTF-16 BE", [](const std::string& t) { return Utf16(t, true); }},
      {"UTF-8 mark, no final line end", [](const std::string& t) { return "\xEF\xBB\xBF" + t.substr(0, t.size() - 1); }},
  };
  for (const Reader& r : Readers()) {
    Reset();
    const std::string expected = r.read(Write(r.fileName, r.text));
    EXPECT_NE(expected, "") << r.name;
    EXPECT_EQ(expected.find("not read"), std::string::npos) << r.name;
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::string(r.name) + ", " + v.name);
      Reset();
      EXPECT_EQ(r.read(Write(r.fileName, v.make(r.text))), expected);
      // A variant must also read without any logged error.
      EXPECT_EQ(LogText().find("Error"), std::string::npos) << LogText();
    }
  }
}

// The same text without its byte order mark would read as letters between NUL bytes.
TEST_F(TextReaderTest, UTF16WithoutItsMarkIsRefusedByName) {
  for (const Reader& r : Readers()) {
    SCOPED_TRACE(r.name);
    Reset();
    // substr(2) drops the two-byte mark, which leaves bytes with a NUL after each letter.
    const std::string path = Write(r.fileName, Utf16(r.text, false).substr(2));
    const std::string read = r.read(path);
    EXPECT_TRUE(read.empty() || read == "not read") << read;
    // The reason may be in the log or in the first host message, so both are searched for the path
    // and the wording.
    const std::string reported = LogText() + (host_->messages.empty() ? "" : host_->messages[0]);
    EXPECT_NE(reported.find(path), std::string::npos) << reported;
    EXPECT_NE(reported.find("UTF-16 text without a byte order mark"), std::string::npos) << reported;
  }
}

// A reader that opened a pipe would wait for a writer for ever; a folder reads as nothing.
TEST_F(TextReaderTest, AFolderOrAPipeNamedLikeTheFileIsRefusedWithTheReason) {
  // A copy of the readers with an mzXML reader added. Its count is Scans.size() minus slot 0, so
  // "0" means no scan.
  std::vector<Reader> readers = Readers();
  readers.push_back({"mzXML", "a.mzXML", "", [](const std::string& path) {
                       LoadMzXML(0, path);
                       return std::to_string(Scans.size() - 1);
                     }});
  for (const Reader& r : readers) {
    for (const char* kind : {"folder", "pipe"}) {
      SCOPED_TRACE(std::string(r.name) + ", " + kind);
      Reset();
      // The path is not written first: after Reset nothing exists there, which mkfifo needs in
      // order to return 0.
      const std::string path = (dir_ / r.fileName).string();
      if (std::string(kind) == "folder")
        std::filesystem::create_directory(path);
      else
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      const std::string read = r.read(path);
      // Nothing read, in whichever way the reader says so.
      EXPECT_TRUE(read.empty() || read == "0" || read == "not read") << read;
      const std::string reported = LogText() + (host_->messages.empty() ? "" : host_->messages[0]);
      EXPECT_NE(reported.find(path), std::string::npos) << reported;
      EXPECT_NE(reported.find(std::string(kind) == "folder" ? "it is a folder" : "it is a pipe (FIFO)"),
                std::string::npos)
          << reported;
    }
  }
}

TEST_F(TextReaderTest, AFileWithoutReadPermissionIsRefusedWithTheReason) {
  const std::string path = Write("locked.mgf", "BEGIN IONS\nTITLE=a\nEND IONS\n");
  ::chmod(path.c_str(), 0);
  // The test means nothing when access still grants reading, as it does for root, so it is skipped
  // then.
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running with the right to read any file";
  // LoadMGF returns false and logs exactly one line that names the path and the reason.
  EXPECT_FALSE(LoadMGF(0, path, 0));
  EXPECT_EQ(Logged("Error: file " + path + " could not be read. File skipped. Reason: no read permission"), 1)
      << LogText();
}

// A file of one line of 200 MB: the report quotes 80 characters of it, not the line.
TEST_F(TextReaderTest, AHugeBadLineGivesAShortLogLine) {
  const std::string path = (dir_ / "huge.mgf").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "BEGIN IONS\nTITLE=huge\n1";
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 200; ++i) out << chunk;
    out << "\nEND IONS\nBEGIN IONS\nTITLE=fine\n100 5\nEND IONS\n";
  }
  LoadMGF(0, path, 0);
  // Removed right after reading so that 200 MB do not stay on disk.
  std::filesystem::remove(path);
  // Slot 0 plus one scan: the block with the huge line gives none, and the valid block after it is
  // still read.
  ASSERT_EQ(Scans.size(), 2u);
  EXPECT_EQ(Scans[1].title, "TITLE=fine");
  EXPECT_EQ(Logged("huge.mgf line 3: peak m/z '1xxxx"), 1) << LogText().substr(0, 1000);
  // No log line reaches 300 characters.
  for (const std::string& line : log_) EXPECT_LT(line.size(), 300u);
}

TEST_F(TextReaderTest, AFloodOfBadLinesIsSummedUpAfterTwenty) {
  std::string text;
  // Thirty blocks with a bad PEPMASS, none of which becomes a scan, then one good block, so Scans
  // holds slot 0 and the good scan.
  for (int i = 0; i < 30; ++i) text += "BEGIN IONS\nTITLE=t\nPEPMASS=bad\nEND IONS\n";
  text += "BEGIN IONS\nTITLE=good\nEND IONS\n";
  LoadMGF(0, Write("flood.mgf", text), 0);
  EXPECT_EQ(Scans.size(), 2u);
  // Twenty lines are logged one by one, and one summary covers the other 30 - 20 = 10.
  EXPECT_EQ(Logged("PEPMASS value 'bad' is not a number"), 20);
  EXPECT_EQ(Logged("Error: " + (dir_ / "flood.mgf").string() + ": 10 more bad lines not shown (30 in all)"), 1)
      << LogText();

  // The log is cleared so that the protein counts do not include the MGF lines.
  log_.clear();
  std::vector<std::string> bad = {">Q", "MLIKV"};
  // Residues 100 to 124 on a sequence of 5: all 25 lines are out of range, 20 are shown and 5 are
  // summed up.
  for (int i = 0; i < 25; ++i) bad.push_back("\\MOD\t" + std::to_string(100 + i) + "\tOXIDATION\t15.9949\tY");
  ImportProteinLines(bad);
  EXPECT_EQ(Logged("lies outside the sequence of 5"), 20) << LogText();
  EXPECT_EQ(Logged("5 more bad lines not shown (25 in all)"), 1) << LogText();
}

TEST_F(TextReaderTest, AnnotationLinesOutsideTheirDomainAreRefused) {
  // Sequence of 10 residues. The NaN mass gives the one "does not read" line. Residue 11,
  // glycosylation at -4 and the cross-link to 99 give the three "outside" lines. The domain from 6
  // to 2 gives its own line. Only the \MOD on residue 10 is kept, so DefMod holds slot 0 and that
  // one.
  const std::vector<std::string> lines = {
      ">P",
      "MLIKVKTLTG",
      "\\MOD\t3\tOXIDATION\tNAN\tY",  // NaN mass
      "\\MOD\t11\tOXIDATION\t15.9949\tY",  // past the last residue
      "\\DOM\tBACKWARDS\t6\t2",
      "\\GLY\t-4\tN",
      "\\XLINK\t2\t99\t",
      "\\MOD\t10\tOXIDATION\t15.9949\tY",  // the last residue: kept
  };
  ImportProteinLines(lines);
  ASSERT_EQ(ProteinCount, 1);
  const TProtein& p = Proteins[1];
  ASSERT_EQ(p.DefMod.size(), 2u);
  EXPECT_EQ(p.DefMod[1].residue, 10);
  EXPECT_TRUE(p.Domain.empty() && p.DefGlycosylation.empty() && p.DefXlink.empty());
  EXPECT_EQ(Logged("a number does not read"), 1) << LogText();
  EXPECT_EQ(Logged("lies outside the sequence of 10"), 3) << LogText();
  EXPECT_EQ(Logged("the domain ends before it begins"), 1) << LogText();
}

TEST_F(TextReaderTest, ANonEmptyFileWithoutARecordIsReportedByName) {
  // Each of three readers gets a file with text but no record, and must name the file in one error
  // line.
  const std::string fasta = Write("words.fasta", "just words\nno header\n");
  LoadFasta(fasta);
  EXPECT_EQ(Logged("Error: the file " + fasta + " was not loaded: it holds no FASTA header line"), 1) << LogText();

  const std::string mgf = Write("bad.mgf", "BEGIN IONS\nPEPMASS=x\nEND IONS\n");
  LoadMGF(0, mgf, 0);
  EXPECT_EQ(Logged("Error: file " + mgf + " yields no scan"), 1) << LogText();

  const std::string csv = Write("header.csv", "Mass [m/z],Formula\n");
  EXPECT_FALSE(ImportInclusionList(csv));
  EXPECT_EQ(Logged("Error: inclusion list " + csv + ": the file holds no row"), 1) << LogText();
}

// Line ends met in any mix, and a CR at the end of one block of a file read in blocks.
TEST(LineSplitter, EndsLinesAtEveryKindOfLineEndInAnyMix) {
  // "d\r\r\n" ends one line, while "e\r\r" ends two lines, the second one empty, and "f" has no
  // line end at all.
  const std::string text = "a\nb\r\nc\rd\r\r\ne\r\rf";
  const std::vector<std::string_view> lines = SplitLines(text);
  EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d", "e", "", "f"}));
  // Each cut feeds the first bytes as a block that is not the last. ForEachLine returns how many
  // bytes it used, and the rest is fed again as the final block. A cut between the CRs of
  // "d\r\r\n" must not end a line early, so the pieces match at every cut.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<std::string> pieces;
    auto add = [&](std::string_view line) { pieces.emplace_back(line); };
    const size_t used = ForEachLine(std::string_view(text).substr(0, cut), false, add);
    ForEachLine(std::string_view(text).substr(used), true, add);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c", "d", "e", "", "f"}));
  }
  // A long line is clipped to 80 bytes.
  EXPECT_EQ(ClipForLog(std::string(100, 'x')).size(), 80u);
  // 76 x's and three two-byte UTF-8 sequences. Keeping one whole sequence would take 78 bytes plus
  // "...", 81 in all, so the clip stops after the x's at 79 bytes.
  EXPECT_EQ(ClipForLog(std::string(76, 'x') + "\xC3\x85\xC3\x85\xC3\x85"), std::string(76, 'x') + "...");  // not inside a letter
}

// The line end is found eight bytes at a time: wherever it falls in a word, whatever the
// alignment, and past bytes that look like one to a coarse test (tabs, other controls, 14,
// bytes above 127).
TEST(LineSplitter, FindsTheFirstLineEndAtAnyPlaceAmongLookalikeBytes) {
  // The fillers include bytes near CR or LF in value and bytes with the high bit set. start shifts
  // the alignment by 0 to 7 bytes. The text is start + 48 long, so the second end at at + 3, at
  // most 42, stays inside.
  const char fillers[] = {'x', '\t', '\x0c', '\x0e', '\x00', '\x8d', '\x8a', '\xff'};
  for (char filler : fillers)
    for (char lineEnd : {'\n', '\r'})
      for (size_t start = 0; start < 8; ++start)
        for (size_t at = 0; at < 40; ++at) {
          std::string text(start + 48, filler);
          text[start + at] = lineEnd;
          text[start + at + 3] = lineEnd == '\n' ? '\r' : '\n';  // a later end is not the first
          const char* begin = text.data() + start;
          ASSERT_EQ(FindLineEnd(begin, text.data() + text.size()) - begin, static_cast<ptrdiff_t>(at))
              << "filler " << int(filler) << " start " << start;
          // Cut just before it: no line end at all.
          ASSERT_EQ(FindLineEnd(begin, begin + at), begin + at) << "filler " << int(filler) << " start " << start;
        }
}

// Peak-list numbers: blanks and a leading "+" allowed, a decimal comma read as a point,
// anything else in the text refused, and so are infinities and values out of range.
TEST(NumberText, ReadsPointAndCommaDecimalsAndRefusesTheRest) {
  // zeros(n, tail) gives n zeros followed by tail, to build long numbers.
  auto zeros = [](size_t n, const char* tail) { return std::string(n, '0') + tail; };
  struct Case {
    std::string text;
    bool reads;
    double value;
  };
  // zeros(61, "1,5") is 64 characters and reads, while zeros(62, "1,5") is 65 and is refused
  // because of its comma. The 83 characters of zeros(80, "1.5") read. "1e999" overflows a double.
  const std::vector<Case> cases = {
      {"712.3456", true, 712.3456},
      {"  +1.5\t", true, 1.5},
      {"-1,25", true, -1.25},
      {",5", true, 0.5},
      {"5,", true, 5},
      {"1,5e2", true, 150},
      {"1e-3", true, 0.001},
      {zeros(80, "1.5"), true, 1.5},  // long, but nothing to rewrite
      {zeros(61, "1,5"), true, 1.5},  // 64 characters with a comma
      {zeros(62, "1,5"), false, 0},   // too long to rewrite
      {"1,2,3", false, 0},
      {"1.2.3", false, 0},
      {"12,5 x", false, 0},
      {"12x", false, 0},
      {"1e999", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"", false, 0},
      {" + ", false, 0},
      {",", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    // -7 is a value no case reads, so an overwrite on refusal shows.
    double d = -7;
    float f = -7;
    ASSERT_EQ(peaktext::ParseDouble(c.text, d), c.reads);
    ASSERT_EQ(peaktext::ParseFloat(c.text, f), c.reads);
    // A refused text leaves the value alone.
    EXPECT_EQ(d, c.reads ? c.value : -7);
    // The float must equal the case value cast to float.
    EXPECT_EQ(f, c.reads ? static_cast<float>(c.value) : -7);
  }
}

}  // namespace

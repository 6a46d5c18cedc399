#include "input/mgf_reader.h"

#include <omp.h>

#include <random>
#include <regex>

#include "input/mgf_writer.h"
#include "input/scan_peaks.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "peaklist_fixture.h"
#include "support/real_data.h"
#include "ui/files.h"

namespace {

using MgfReaderTest = PeakListTest;

// A loaded scan holds m/z, intensity and peak charge, sized exactly, and nothing else.
void ExpectOnlyReaderArrays(const TScan& s) {
  for (size_t n : {s.intensity.size(), s.intensity.capacity(), s.mz.capacity()}) EXPECT_EQ(n, s.mz.size());
  if (!s.peakCharge.empty()) EXPECT_EQ(s.peakCharge.capacity(), s.mz.size());
  EXPECT_FALSE(HasPeakAnnotations(s));
  EXPECT_FALSE(s.extra.Has());  // a load makes no side record
  for (size_t n : {s.Extra().peakIndex.size(), s.Extra().peak.size(), s.peaktype.size(), s.Iontype.size(), s.Ioncount.size(),
                   s.PeakError.size(), s.Extra().PeakLabelling.size(), s.Extra().CalcPeakLabelling.size(), s.IsTopPeak.size(),
                   s.IsLossPeak.size(), s.MonoPeak.size(), s.AvgMZ.size(), s.IntensityRank.size(),
                   s.Extra().PeakConflict.size(), s.peakKeep.size(), s.IsSingleton.size(), s.RelativeIntensity.size()})
    EXPECT_EQ(n, 0u);
}

TEST_F(MgfReaderTest, ReadsEveryKeyAtTheStartOfItsLineOnly) {
  ASSERT_TRUE(LoadMGF(0, Data("fields.mgf"), 0));
  ASSERT_EQ(Scans.size(), 4u);
  EXPECT_EQ(ScanCounter, 4);
  EXPECT_EQ(MGFFiles[0].FileScancount, 3);
  EXPECT_EQ(MGFFiles[0].Filename, Data("fields.mgf"));

  const TScan& a = Scans[1];
  // The title keeps its commas and its words CHARGE and SCANS change nothing.
  EXPECT_EQ(a.title, "TITLE=first, with CHARGE=9+ and SCANS=777 in it");
  EXPECT_EQ(a.charge, "CHARGE=2+");
  EXPECT_EQ(a.numcharge, 2);
  EXPECT_FLOAT_EQ(a.precursor, 445.12f);
  EXPECT_FLOAT_EQ(a.PrecursorIntensity, 1234.5f);  // an empty PARENTINTENSITY line changes nothing
  EXPECT_FLOAT_EQ(a.precursormass, PrecursorMass(445.12f, 2));
  EXPECT_NEAR(a.precursormass, 445.12 * 2 - 2 * 1.007825, 1e-3);
  EXPECT_FLOAT_EQ(a.Fretention, 1234.56f);
  EXPECT_EQ(a.Iretention, 1234);
  EXPECT_EQ(a.finnegan, "123456");
  EXPECT_EQ(a.MSLevel, 2);
  EXPECT_EQ(a.ParentScanno, 41);
  EXPECT_FLOAT_EQ(a.BasePeakMZ, 200.5f);
  EXPECT_FLOAT_EQ(a.BasePeakIntensity, 7000);
  EXPECT_FLOAT_EQ(a.TotalIonCount, 123456.5f);
  EXPECT_EQ(a.FileID, 0);
  // Blank and tab peak lines alike; a decimal comma; a charge written "2+".
  ASSERT_EQ(a.mz.size(), 4u);
  EXPECT_EQ(a.mz[1], 100.5f);
  EXPECT_EQ(a.intensity[1], 2000.0f);
  EXPECT_EQ(a.mz[2], 200.25f);
  EXPECT_EQ(a.intensity[2], 3000.5f);
  EXPECT_EQ(a.mz[3], 300.75f);
  EXPECT_EQ(a.intensity[3], 4000.0f);
  EXPECT_EQ(a.peakCharge[3], 2);
  ExpectOnlyReaderArrays(a);
  EXPECT_EQ(a.peakCharge, (std::vector<int32_t>{0, 0, 0, 2}));
  EXPECT_TRUE(Scans[2].peakCharge.empty());  // no peak of it states a charge

  const TScan& b = Scans[2];
  EXPECT_EQ(b.numcharge, 10);
  EXPECT_FLOAT_EQ(b.PrecursorIntensity, 0);  // an intensity under three characters counts as 0
  EXPECT_EQ(b.MSLevel, 1);
  EXPECT_EQ(b.ParentScanno, 0);  // an MS1 scan has no parent
  EXPECT_EQ(b.mz.size(), 2u);

  // No TITLE, no CHARGE: the header lines before the first block do not land here.
  const TScan& c = Scans[3];
  EXPECT_EQ(c.title, "");
  EXPECT_EQ(c.charge, "");
  EXPECT_EQ(c.numcharge, 0);
  EXPECT_EQ(c.precursormass, 0);
  EXPECT_EQ(c.MSLevel, 2);
  EXPECT_FLOAT_EQ(c.PrecursorIntensity, 777.5f);
  ASSERT_EQ(c.mz.size(), 3u);  // numbered from 1 although the block has no TITLE; a blank line is no peak
  EXPECT_EQ(c.mz[1], 120.0f);
  EXPECT_EQ(c.mz[2], 130.0f);
  EXPECT_TRUE(Scans[0].mz.empty());  // element 0 holds no scan

  EXPECT_EQ(MS1ScanCount, 1);
  EXPECT_EQ(MS2ScanCount, 1);  // the third scan does not state its level
  EXPECT_EQ(Logged(" - Info: 3 scans in toto"), 1);
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

// LF, CR LF, the bare CR of old Mac tools, and UTF-16 text with its byte order mark.
TEST_F(MgfReaderTest, EveryKindOfLineEndAndEncodingReadsAlike) {
  std::string lf;
  ASSERT_TRUE(ui::ReadWholeFile(Data("fields.mgf"), lf));
  const std::string crlf = std::regex_replace(lf, std::regex("\n"), "\r\n");
  const std::string cr = std::regex_replace(lf, std::regex("\n"), "\r");
  const std::vector<std::string> variants = {lf, crlf, cr, Utf16(crlf, false), Utf16(lf, true)};
  for (size_t f = 0; f < variants.size(); ++f)
    ASSERT_TRUE(LoadMGF(static_cast<int>(f), Write("v" + std::to_string(f) + ".mgf", variants[f]), static_cast<int>(f)));
  ASSERT_EQ(Scans.size(), 1 + 3 * variants.size());
  EXPECT_EQ(Logged("Error"), 0) << LogText();
  for (size_t i = 4; i < Scans.size(); ++i) {
    SCOPED_TRACE(i);
    const TScan &x = Scans[(i - 1) % 3 + 1], &y = Scans[i];
    EXPECT_EQ(x.title, y.title);
    EXPECT_EQ(x.charge, y.charge);
    EXPECT_EQ(x.finnegan, y.finnegan);
    EXPECT_EQ(x.precursor, y.precursor);
    EXPECT_EQ(x.PrecursorIntensity, y.PrecursorIntensity);
    EXPECT_EQ(x.Fretention, y.Fretention);
    EXPECT_EQ(x.mz, y.mz);
    EXPECT_EQ(x.intensity, y.intensity);
    EXPECT_EQ(x.peakCharge, y.peakCharge);
    EXPECT_EQ(y.FileID, static_cast<int>((i - 1) / 3));
  }
}

TEST_F(MgfReaderTest, UTF16TextKeepsLettersBeyondASCII) {
  // "TITLE=Å𝄞" with a surrogate pair, then a lone surrogate.
  std::u16string text = u"BEGIN IONS\nTITLE=\u00C5\U0001D11E";
  text += char16_t{0xDC00};
  text += u"\nEND IONS\n";
  std::string le = "\xFF\xFE";
  for (char16_t u : text) {
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
  }
  ASSERT_TRUE(LoadMGF(0, Write("utf16.mgf", le), 0));
  ASSERT_EQ(Scans.size(), 2u);
  EXPECT_EQ(Scans[1].title, "TITLE=\xC3\x85\xF0\x9D\x84\x9E\xEF\xBF\xBD");
}

// "1.5e3" is 1500 seconds, not the 1 its leading digits would give.
TEST_F(MgfReaderTest, ARetentionTimeInExponentNotationReadsWhole) {
  ASSERT_TRUE(LoadMGF(0, Write("rt.mgf", "BEGIN IONS\nTITLE=a\nRTINSECONDS=1.5e3\nCHARGE=+2 and 3+\nEND IONS\n"), 0));
  ASSERT_EQ(Scans.size(), 2u);
  EXPECT_EQ(Scans[1].Fretention, 1500.0f);
  EXPECT_EQ(Scans[1].Iretention, 1500);
  EXPECT_EQ(Scans[1].numcharge, 2);
}

TEST_F(MgfReaderTest, AScanWithoutPeaksKeepsEmptyArrays) {
  ASSERT_TRUE(LoadMGF(0, Write("empty-block.mgf", "BEGIN IONS\nTITLE=none\nPEPMASS=400\nEND IONS\n"), 0));
  ASSERT_EQ(Scans.size(), 2u);
  EXPECT_TRUE(Scans[1].mz.empty());
  EXPECT_TRUE(Scans[1].peakKeep.empty());
}

// Every MGF writer writes what the reader reads back.
TEST_F(MgfReaderTest, WrittenScansReadBackWithTheSamePeaks) {
  std::vector<TScan> written;
  const float mzs[][3] = {{100.1f, 250.123456f, 1999.98765f}, {0.5f, 12345.678f, 3.3333333f}};
  const float intens[][3] = {{1.5f, 123456792.0f, 0.001f}, {7, 8, 9}};
  for (int s = 0; s < 2; ++s) {
    TScan scan = NewScan();
    scan.title = s == 0 ? "TITLE=scan, one" : "TITLE=scan two";
    scan.charge = "CHARGE=3+";
    scan.numcharge = 3;
    scan.precursor = 612.3456f;
    scan.PrecursorIntensity = s == 0 ? 98765.4f : 0;
    scan.Fretention = 1500.25f;
    scan.finnegan = "4711";
    const int charge[3] = {0, 2, 0};
    StorePeaks(scan, mzs[s], intens[s], charge, 3);
    written.push_back(scan);
  }
  std::string text;
  for (const TScan& s : written) AppendMGFScan(text, s);
  EXPECT_NE(text.find("END IONS\r\n"), std::string::npos);

  ASSERT_TRUE(LoadMGF(0, Write("round.mgf", text), 0));
  ASSERT_EQ(Scans.size(), 3u);
  for (size_t s = 0; s < 2; ++s) {
    const TScan &w = written[s], &r = Scans[s + 1];
    EXPECT_EQ(r.title, w.title);
    EXPECT_EQ(r.charge, w.charge);
    EXPECT_EQ(r.numcharge, 3);
    EXPECT_EQ(r.precursor, w.precursor);
    EXPECT_EQ(r.PrecursorIntensity, w.PrecursorIntensity);
    EXPECT_EQ(r.Fretention, w.Fretention);
    EXPECT_EQ(r.finnegan, w.finnegan);
    EXPECT_EQ(r.mz, w.mz);
    EXPECT_EQ(r.intensity, w.intensity);
    EXPECT_EQ(r.peakCharge, w.peakCharge);
  }
}

struct BadMgf {
  const char* name;
  const char* text;
  std::vector<std::string> keptTitles;
  const char* logged;  // the report, with the file's line
};

class MgfBadInputTest : public PeakListTest, public testing::WithParamInterface<BadMgf> {};

TEST_P(MgfBadInputTest, KeepsTheSoundScansAndReportsTheRest) {
  const BadMgf& c = GetParam();
  const std::string path = Write(std::string(c.name) + ".mgf", c.text);
  LoadMGF(0, path, 0);
  std::vector<std::string> titles;
  for (size_t i = 1; i < Scans.size(); ++i) titles.push_back(Scans[i].title);
  EXPECT_EQ(titles, c.keptTitles);
  EXPECT_EQ(ScanCounter, static_cast<int>(Scans.size()));
  EXPECT_EQ(MGFFiles[0].FileScancount, static_cast<int>(c.keptTitles.size()));
  EXPECT_EQ(Logged(c.logged), 1) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MgfBadInputTest,
    testing::Values(
        BadMgf{"empty", "", {}, "is empty"},
        BadMgf{"noblocks", "just some text\nwithout blocks\n", {}, "holds no BEGIN IONS block"},
        BadMgf{"truncated", "BEGIN IONS\nTITLE=a\n100 1\nEND IONS\nBEGIN IONS\nTITLE=b\n200 2\n", {"TITLE=a"},
               "truncated.mgf line 5: the scan that begins here has no END IONS line; scan skipped"},
        BadMgf{"unclosed",
               "BEGIN IONS\nTITLE=a\n100 1\nBEGIN IONS\nTITLE=b\n200 2\nEND IONS\n", {"TITLE=b"},
               "unclosed.mgf line 1: the scan that begins here has no END IONS line"},
        BadMgf{"badmz", "BEGIN IONS\nTITLE=a\n1o0 1\nEND IONS\nBEGIN IONS\nTITLE=b\n200 2\nEND IONS\n",
               {"TITLE=b"}, "badmz.mgf line 3: peak m/z '1o0' is not a number; scan skipped"},
        BadMgf{"badpepmass", "BEGIN IONS\nTITLE=a\nPEPMASS=abc\n100 1\nEND IONS\nBEGIN IONS\nTITLE=b\nEND IONS\n",
               {"TITLE=b"}, "badpepmass.mgf line 3: PEPMASS value 'abc' is not a number"},
        BadMgf{"badrt", "BEGIN IONS\nTITLE=a\nRTINSECONDS=12:30\nEND IONS\n", {},
               "badrt.mgf line 3: RTINSECONDS value '12:30' is not a number"},
        BadMgf{"badparent", "BEGIN IONS\nTITLE=a\nPARENT SCAN=x7\nEND IONS\nBEGIN IONS\nTITLE=b\nEND IONS\n",
               {"TITLE=b"}, "badparent.mgf line 3: PARENT SCAN value 'x7' is not a number"},
        BadMgf{"nan", "BEGIN IONS\nTITLE=a\nnan 5\nEND IONS\n", {}, "peak m/z 'nan' is not a number"},
        BadMgf{"badintensity", "BEGIN IONS\nTITLE=a\n100 lots\n200 2\nEND IONS\n", {"TITLE=a"},
               "Hint: one bad ion intensity value found"},
        BadMgf{"binary", "\x01\x02\xff\xfe BEGIN\x00IONS\n\xff\n", {}, "holds no BEGIN IONS block"},
        BadMgf{"zeropepmass", "BEGIN IONS\nTITLE=a\nPEPMASS=0 55\nEND IONS\nBEGIN IONS\nTITLE=b\nEND IONS\n",
               {"TITLE=b"}, "zeropepmass.mgf line 3: PEPMASS value '0' is no positive m/z; scan skipped"},
        BadMgf{"negativepepmass", "BEGIN IONS\nTITLE=a\nPEPMASS=-445.2\nEND IONS\n", {},
               "line 3: PEPMASS value '-445.2' is no positive m/z"},
        BadMgf{"emptypepmass", "BEGIN IONS\nTITLE=a\nPEPMASS=\nEND IONS\n", {}, "line 3: PEPMASS holds no m/z"},
        BadMgf{"negativecharge", "BEGIN IONS\nTITLE=a\nCHARGE=3-\nEND IONS\n", {},
               "line 3: CHARGE value '3-' is no positive charge"},
        BadMgf{"hugecharge", "BEGIN IONS\nTITLE=a\nCHARGE=99999999999+\nEND IONS\n", {},
               "line 3: CHARGE value '99999999999+' is no positive charge"},
        BadMgf{"peakcharge", "BEGIN IONS\nTITLE=a\n100 5 2-\nEND IONS\n", {},
               "line 3: peak charge value '2-' is no charge"},
        BadMgf{"hugetime", "BEGIN IONS\nTITLE=a\nRTINSECONDS=1e12\nEND IONS\n", {},
               "line 3: RTINSECONDS value '1e12' is out of range"},
        BadMgf{"hugemz", "BEGIN IONS\nTITLE=a\n100 1\n1e12 5\n200 2\nEND IONS\n", {"TITLE=a"},
               "hugemz.mgf line 4: peak m/z '1e12' lies outside 0 to 100000; peak left out"},
        BadMgf{"negativemz", "BEGIN IONS\nTITLE=a\n-5 1\n200 2\nEND IONS\n", {"TITLE=a"},
               "negativemz.mgf line 3: peak m/z '-5' lies outside 0 to 100000; peak left out"},
        BadMgf{"wordsonly", "TITLE=BEGIN IONS\nCOM=BEGIN IONS or END IONS\n", {}, "holds no BEGIN IONS block"}),
    [](const testing::TestParamInfo<BadMgf>& info) { return std::string(info.param.name); });

TEST_F(MgfReaderTest, AFileThatCannotBeOpenedIsReported) {
  std::filesystem::create_directory(dir_ / "folder.mgf");
  for (const char* name : {"missing.mgf", "folder.mgf"}) {
    const std::string path = (dir_ / name).string();
    EXPECT_FALSE(LoadMGF(0, path, 0));
    EXPECT_EQ(Scans.size(), 1u);
    EXPECT_EQ(MGFFiles[0].FileScancount, 0);
    EXPECT_EQ(Logged("Error: file " + path + " could not be read. File skipped."), 1) << LogText();
  }
}

// A peak outside 0 to 100000 m/z is left out; the edges and the scan's other peaks stay.
TEST_F(MgfReaderTest, APeakOutsideTheMzRangeIsLeftOutAndTheOtherPeaksKept) {
  LoadMGF(0, Write("range.mgf", "BEGIN IONS\nTITLE=a\n0 3\n1e12 5\n100 1\n-0.5 4\n100000 2\n100000.02 6\nEND IONS\n"), 0);
  ASSERT_EQ(Scans.size(), 2u);
  EXPECT_EQ(Scans[1].mz, (std::vector<float>{0, 0, 100, 100000}));
  EXPECT_EQ(Scans[1].intensity, (std::vector<float>{0, 3, 1, 2}));
  EXPECT_EQ(Logged("peak left out"), 3) << LogText();
}

TEST_F(MgfReaderTest, ABadIntensityKeepsItsPeakAtZero) {
  LoadMGF(0, Write("bi.mgf", "BEGIN IONS\nTITLE=a\n100 lots\n200 2\nEND IONS\n"), 0);
  ASSERT_EQ(Scans.size(), 2u);
  EXPECT_EQ(Scans[1].mz, (std::vector<float>{0, 100, 200}));
  EXPECT_EQ(Scans[1].intensity, (std::vector<float>{0, 0, 2}));
}

TEST_F(MgfReaderTest, RealFileScanCountAndValues) {
  const std::string folder = RealDataFolder("xl_ecoli_dsso");
  if (folder.empty()) GTEST_SKIP() << "real data not present";
  const std::string path = folder + "/recal_B190717_20_HF_LS_IN_130_ECLP_DSSO_01_SCX23_hSAX01_rep2.mgf";
  ASSERT_TRUE(LoadMGF(0, path, 0));
  ASSERT_EQ(Scans.size(), 12u);  // 11 BEGIN IONS blocks
  EXPECT_EQ(Logged("Error"), 0) << LogText();
  const TScan& s = Scans[1];
  EXPECT_EQ(s.title, "TITLE=B190717_20_HF_LS_IN_130_ECLP_DSSO_01_SCX23_hSAX01_rep2.11836.11836.4");
  EXPECT_EQ(s.precursor, 836.1808324920514f);
  EXPECT_EQ(s.PrecursorIntensity, 56445824.18921f);
  EXPECT_EQ(s.Fretention, 2363.83662f);
  EXPECT_EQ(s.numcharge, 4);
  ASSERT_EQ(s.mz.size(), 352u);  // 351 peak lines
  EXPECT_EQ(s.mz[1], 101.07116748094235f);
  EXPECT_EQ(s.intensity[1], 5672.69140625f);
  EXPECT_EQ(Scans[2].finnegan, "");
  EXPECT_EQ(Scans[2].Fretention, 2052.4824f);
  EXPECT_EQ(Scans[2].numcharge, 5);
}

}  // namespace

namespace {

// A file of a few megabytes with all the reader meets: a byte order mark, global lines,
// LF and CR LF, comments, blanks, bad values, unclosed blocks, a title longer than the
// blocks a file is read in, and a last line without a line end.
std::string RandomMGF(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string out = "\xEF\xBB\xBF" "COM=generated\nCHARGE=2+\n";
  auto line = [&](const std::string& text) { out += text + (pick(3) == 0 ? "\r\n" : "\n"); };
  for (int scan = 0; out.size() < (3u << 20); ++scan) {
    line(pick(9) == 0 ? "BEGIN IONS  " : "BEGIN IONS");
    line("TITLE=s" + std::to_string(scan) + (scan == 40 ? std::string(1500000, 't') : ""));
    line("PEPMASS=" + std::to_string(300 + pick(1500)) + "." + std::to_string(pick(1000)) +
         (pick(2) ? " " + std::to_string(pick(100000)) : ""));
    line("CHARGE=" + std::to_string(1 + pick(4)) + "+");
    line("RTINSECONDS=" + std::to_string(pick(5000)) + (pick(8) == 0 ? ",5" : ".25"));
    if (pick(4) == 0) line("MS LEVEL=" + std::to_string(1 + pick(3)));
    if (pick(4) == 0) line("SCANS=" + std::to_string(scan));
    if (pick(10) == 0) line("# a comment");
    const int peaks = pick(120);
    for (int p = 0; p < peaks; ++p) {
      std::string mz = std::to_string(100 + pick(1900)) + "." + std::to_string(pick(100000));
      if (pick(2000) == 0) mz = "1o0";
      std::string text = mz + (pick(2) ? " " : "\t") + std::to_string(pick(1000000));
      if (pick(500) == 0) text = mz + " lots";
      if (pick(6) == 0) text += " " + std::to_string(1 + pick(3)) + "+";
      line(text);
      if (pick(200) == 0) line("   ");
    }
    if (pick(40) != 0) line("END IONS");
  }
  out += "BEGIN IONS\nTITLE=last\n100.5 7\nEND IONS";
  return out;
}

void ExpectSameScan(const TScan& a, const TScan& b) {
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.charge, b.charge);
  EXPECT_EQ(a.numcharge, b.numcharge);
  EXPECT_EQ(a.precursor, b.precursor);
  EXPECT_EQ(a.precursormass, b.precursormass);
  EXPECT_EQ(a.PrecursorIntensity, b.PrecursorIntensity);
  EXPECT_EQ(a.finnegan, b.finnegan);
  EXPECT_EQ(a.Fretention, b.Fretention);
  EXPECT_EQ(a.Iretention, b.Iretention);
  EXPECT_EQ(a.MSLevel, b.MSLevel);
  EXPECT_EQ(a.FileID, b.FileID);
  EXPECT_EQ(a.mz, b.mz);
  EXPECT_EQ(a.intensity, b.intensity);
  EXPECT_EQ(a.peakCharge, b.peakCharge);
  EXPECT_EQ(a.peakKeep, b.peakKeep);
  EXPECT_EQ(a.peaktype.size(), b.peaktype.size());
}

// Reading a file block by block gives what reading its whole text at once gives, on one
// thread or with Multithreading on, where each block is read in stretches on the threads:
// the same scans in the same order, the same log lines with the same line numbers.
TEST_F(MgfReaderTest, ReadingInBlocksMatchesReadingTheWholeText) {
  const int maxThreads = omp_get_max_threads();
  for (const auto& [seed, threads] : {std::pair{1u, 1}, {2u, 1}, {1u, 2}, {2u, 4}, {3u, 3}}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", threads " << threads);
    const std::string text = RandomMGF(seed);
    Multithreading = false;

    ClearGlobalLists();
    log_.clear();
    const int whole = ReadMGFText(text, "r.mgf", 3);
    const std::vector<TScan> expected = Scans;
    const std::vector<std::string> expectedLog = log_;
    const int levels[] = {MS1ScanCount, MS2ScanCount, MS3ScanCount};

    ClearGlobalLists();
    log_.clear();
    const std::string path = Write("r.mgf", text);
    Multithreading = threads > 1;
    omp_set_num_threads(threads);
    const bool loaded = LoadMGF(0, path, 3);
    Multithreading = false;
    omp_set_num_threads(maxThreads);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(MGFFiles[0].FileScancount, whole);
    ASSERT_EQ(Scans.size(), expected.size());
    for (size_t i = 0; i < Scans.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectSameScan(Scans[i], expected[i]);
    }
    EXPECT_EQ(MS1ScanCount, levels[0]);
    EXPECT_EQ(MS2ScanCount, levels[1]);
    EXPECT_EQ(MS3ScanCount, levels[2]);
    ASSERT_FALSE(log_.empty());
    log_.pop_back();  // the count of scans in toto, which only loading a file writes
    for (std::string& line : log_) line = std::regex_replace(line, std::regex(path), "r.mgf");
    EXPECT_EQ(log_, expectedLog);
    EXPECT_GT(expected.size(), 100u);
    EXPECT_GT(expectedLog.size(), 3u);  // the bad values were met and reported
  }
}

// Files of many small scans, whose list room is readied ahead of the reader: the room
// guessed from the first block holds them all, or it is too small (the first block holds
// larger scans than the rest), the list moves and the readying stops. Either way the scans
// are those read from the whole text.
TEST_F(MgfReaderTest, ManySmallScansReadAlikeWhetherTheirRoomHoldsThemOrNot) {
  auto scans = [](int count, int peaks) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += "BEGIN IONS\nTITLE=s" + std::to_string(i) + "\n";
      for (int p = 0; p < peaks; ++p) out += std::to_string(100 + (i + p) % 1000) + ".25 " + std::to_string(p) + "\n";
      out += "END IONS\n";
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  // Scans of five peaks fill much of the first block: room for some 110,000, and 150,000 come.
  const Case cases[] = {{"room-holds-all", scans(90000, 1)},
                        {"room-too-small", scans(10000, 5) + scans(140000, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearGlobalLists();
    ASSERT_GE(ReadMGFText(c.text, "m.mgf", 0), 90000);
    const std::vector<TScan> expected = std::move(Scans);

    ClearGlobalLists();
    ASSERT_TRUE(LoadMGF(0, Write(std::string(c.name) + ".mgf", c.text), 0));
    ASSERT_EQ(Scans.size(), expected.size());
    for (size_t i = 1; i < Scans.size(); ++i) {
      ASSERT_EQ(Scans[i].title, expected[i].title) << i;
      ASSERT_EQ(Scans[i].mz, expected[i].mz) << i;
      ASSERT_EQ(Scans[i].intensity, expected[i].intensity) << i;
      ASSERT_EQ(Scans[i].MSLevel, 2) << i;
    }
  }
}

}  // namespace

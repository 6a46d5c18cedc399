/*
 * Tests the mzXML loader. Scans are appended to the global Scans list, whose slot 0 is unused, and
 * each file's scan count is set in MGFFiles. Scan attributes, the precursor and Base64 peak data
 * become 1-based mz and intensity arrays. The loader must cope with any line layout, nested MS1
 * and MS/MS scans, both precisions and bad input. Damaged scans are skipped or kept without peaks
 * and logged; files that cannot be opened or are compressed are skipped whole.
 */
#include "input/mzxml_reader.h"

#include <sys/stat.h>

#include <cmath>

#include "input/scan_peaks.h"
#include "peaklist_fixture.h"

namespace {

using MzXMLReaderTest = PeakListTest;

// Attributes and peak data over several lines, both pair-order spellings, both
// precisions, a scan nested in its MS1 scan.
std::string SpreadFile() {
  const std::string peaks32 = PeaksBase64({100.0, 50.0, 200.0, 75.0}, 32);
  const std::string peaks64 = PeaksBase64({150.123456789, 10.5, 250.5, 20.25, 350.75, 30.0}, 64);
  std::string wrapped64;
  // Breaks the 64-bit Base64 text every 16 characters with a newline and indent, so the decoder
  // has to skip white space inside peak data.
  for (size_t i = 0; i < peaks64.size(); i += 16) wrapped64 += peaks64.substr(i, 16) + "\n        ";
  return MzXML(
      "  <scan num=\"17\"\n        msLevel=\"1\"\n        peaksCount=\"2\"\n"
      "        retentionTime=\"PT2M3.4S\" basePeakMz=\"200\" basePeakIntensity=\"75\"\n"
      "        totIonCurrent=\"1.25e02\">\n"
      "    <peaks precision=\"32\"\n           byteOrder=\"network\"\n           pairOrder=\"m/z-int\">" +
      peaks32 +
      "</peaks>\n"
      "    <scan num=\"18\" msLevel=\"2\" peaksCount=\"3\" retentionTime=\"PT123.4S\">\n"
      "      <precursorMz precursorScanNum=\"17\" precursorIntensity=\"5000.5\"\n"
      "                   precursorCharge=\"2\" activationMethod=\"HCD\">\n"
      "        445.12\n      </precursorMz>\n"
      "      <peaks precision=\"64\" byteOrder=\"network\" contentType=\"m/z-int\" compressionType=\"none\">\n"
      "        " +
      wrapped64 +
      "</peaks>\n"
      "    </scan>\n"
      "  </scan>\n");
}

TEST_F(MzXMLReaderTest, ReadsTheStructureWhateverTheLineLayout) {
  ASSERT_TRUE(LoadMzXML(0, Write("spread.mzXML", SpreadFile())));
  ASSERT_EQ(Scans.size(), 3u);
  // Scans and ScanCounter include the unused slot 0: two scans read give 3.
  EXPECT_EQ(ScanCounter, 3);
  EXPECT_EQ(MGFFiles[0].FileScancount, 2);

  const TScan& ms1 = Scans[1];
  EXPECT_EQ(ms1.finnegan, "17");
  EXPECT_EQ(ms1.MSLevel, 1);
  EXPECT_EQ(ms1.peakscount, 2);
  // PT2M3.4S is 2 × 60 + 3.4 = 123.4 s; Iretention keeps the whole seconds, 123.
  EXPECT_FLOAT_EQ(ms1.Fretention, 123.4f);
  EXPECT_EQ(ms1.Iretention, 123);
  EXPECT_EQ(ms1.BasePeakMZ, 200.0f);
  EXPECT_EQ(ms1.BasePeakIntensity, 75.0f);
  // totIonCurrent written as 1.25e02 is read as 125.
  EXPECT_EQ(ms1.TotalIonCount, 125.0f);
  EXPECT_EQ(ms1.mz, (std::vector<float>{0, 100, 200}));  // sized to the peaks, no padding
  EXPECT_EQ(ms1.intensity, (std::vector<float>{0, 50, 75}));
  EXPECT_TRUE(ms1.peakKeep.empty());  // annotation arrays wait for the step that writes them
  EXPECT_TRUE(ms1.peakCharge.empty());  // mzXML states no peak charge

  const TScan& ms2 = Scans[2];
  EXPECT_EQ(ms2.finnegan, "18");
  EXPECT_EQ(ms2.MSLevel, 2);
  // The MS/MS scan's parent comes from precursorScanNum, not from the nesting of the scan
  // elements.
  EXPECT_EQ(ms2.Extra().ParentFinnegan, "17");
  EXPECT_EQ(ms2.PrecursorIntensity, 5000.5f);
  EXPECT_EQ(ms2.numcharge, 2);
  EXPECT_EQ(ms2.Extra().FragType, "HCD");
  EXPECT_EQ(ms2.precursor, 445.12f);
  EXPECT_EQ(ms2.precursormass, PrecursorMass(445.12f, 2));
  // Doubles are narrowed to float, so 150.123456789 compares as its float value.
  EXPECT_EQ(ms2.mz, (std::vector<float>{0, 150.123456789f, 250.5f, 350.75f}));
  EXPECT_EQ(ms2.intensity, (std::vector<float>{0, 10.5f, 20.25f, 30.0f}));
  for (const TScan* s : {&ms1, &ms2}) {
    EXPECT_EQ(s->FileID, 0);
    EXPECT_TRUE(s->title.empty());
    EXPECT_TRUE(s->Extra().Childscan.empty());
  }
  EXPECT_EQ(MS1ScanCount, 1);
  EXPECT_EQ(MS2ScanCount, 1);
  EXPECT_EQ(Logged("File: " + (dir_ / "spread.mzXML").string() + ", Lines: "), 1);
  EXPECT_EQ(Logged(", Scans: 2"), 1);
  EXPECT_LE(log_.size(), 2u);  // one line per file, none per scan or token
}

TEST_F(MzXMLReaderTest, AppendsToTheScansAlreadyLoaded) {
  ASSERT_TRUE(LoadMzXML(0, Write("a.mzXML", SpreadFile())));
  ASSERT_TRUE(LoadMzXML(1, Write("b.mzXML", SpreadFile())));
  ASSERT_EQ(Scans.size(), 5u);
  EXPECT_EQ(ScanCounter, 5);
  EXPECT_EQ(Scans[1].FileID, 0);
  // The second file's scans follow the first file's, at 3 and 4, and are tagged with their own
  // file ID.
  EXPECT_EQ(Scans[3].FileID, 1);
  EXPECT_EQ(Scans[3].finnegan, "17");
  EXPECT_EQ(MGFFiles[1].FileScancount, 2);
  EXPECT_EQ(MS1ScanCount, 2);
}

TEST_F(MzXMLReaderTest, RealFileScanCountAndValues) {
  ASSERT_TRUE(LoadMzXML(0, Data("ecoli_dsso_hSAX01.mzXML")));
  EXPECT_EQ(Logged("Error"), 0) << LogText();
  ASSERT_EQ(Scans.size(), 12u);
  const TScan& s = Scans[4];
  EXPECT_EQ(s.finnegan, "4");
  EXPECT_EQ(s.peakscount, 599);
  EXPECT_EQ(s.mz.size(), 600u);
  EXPECT_EQ(s.numcharge, 5);
  EXPECT_EQ(s.precursor, 672.345803233567f);
  EXPECT_EQ(s.PrecursorIntensity, 403282.0f);
  EXPECT_EQ(s.Extra().FragType, "HCID");
  EXPECT_EQ(s.Fretention, 2052.4824f);
  EXPECT_EQ(s.Iretention, 2052);
  EXPECT_EQ(s.BasePeakMZ, 602.277325f);
  EXPECT_NEAR(s.mz[1], 101.07, 0.01);  // the file's lowMz
  EXPECT_NEAR(s.mz[599], 2413.39, 0.01);  // its highMz
  // Each scan's arrays hold peakscount peaks plus the unused slot 0.
  for (size_t i = 1; i < Scans.size(); ++i) EXPECT_EQ(Scans[i].mz.size(), Scans[i].peakscount + 1u) << i;
}

struct BadMzXML {
  const char* name;
  std::string text;
  // Scans of the fixture's earlier file are not listed here, only the scans this file adds.
  std::vector<std::string> kept;  // finnegan of the scans kept
  const char* logged;
};

// Wraps one scan with 32-bit network-order peaks; with no peak text given it holds the single pair
// (100, 1).
std::string Scan(const std::string& num, const std::string& attrs = "", const std::string& peaks = "") {
  return "<scan num=\"" + num + "\" " + attrs + ">\n<peaks precision=\"32\" byteOrder=\"network\" pairOrder=\"m/z-int\">" +
         (peaks.empty() ? PeaksBase64({100, 1}, 32) : peaks) + "</peaks>\n</scan>\n";
}

// The scan count a file announces is only its word: a small file claiming ten million
// scans must not take gigabytes before its first scan is read.
TEST_F(MzXMLReaderTest, AnAnnouncedScanCountReservesNoMoreThanTheFileHolds) {
  std::string text = MzXML(Scan("1"));
  // Replaces the 13 characters of the helper's scanCount="3" with a claim of 9999999 scans.
  text.replace(text.find("scanCount=\"3\""), 13, "scanCount=\"9999999\"");
  ASSERT_TRUE(LoadMzXML(0, Write("claims.mzXML", text)));
  ASSERT_EQ(Scans.size(), 2u);
  // Capacity stays small, so the claimed count was not reserved up front.
  EXPECT_LT(Scans.capacity(), 16u);
}

class MzXMLBadInputTest : public PeakListTest, public testing::WithParamInterface<BadMzXML> {};

TEST_P(MzXMLBadInputTest, KeepsTheSoundScansAndReportsTheRest) {
  const BadMzXML& c = GetParam();
  // A scan already loaded from an earlier file must come through every bad input untouched.
  Scans.resize(2);  // one scan of an earlier file
  Scans[1].finnegan = "earlier";
  LoadMzXML(0, Write(std::string(c.name) + ".mzXML", c.text));
  std::vector<std::string> kept;
  for (size_t i = 2; i < Scans.size(); ++i) kept.push_back(Scans[i].finnegan);
  EXPECT_EQ(Scans[1].finnegan, "earlier");
  EXPECT_EQ(kept, c.kept);
  // ScanCounter stays equal to the list size, so skipped scans leave no gaps or extra counts.
  EXPECT_EQ(ScanCounter, static_cast<int>(Scans.size()));
  EXPECT_EQ(Logged(c.logged), 1) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MzXMLBadInputTest,
    testing::Values(
        BadMzXML{"empty", "", {}, "is empty"},
        BadMzXML{"truncated", MzXML(Scan("1") + Scan("2")).substr(0, MzXML(Scan("1") + Scan("2")).find("num=\"2\"") + 40),
                 {"1"}, "truncated.mzXML line "},
        BadMzXML{"notxml", "BEGIN IONS\n100 1\nEND IONS\n", {}, "notxml.mzXML line 1: syntax error"},
        BadMzXML{"badlevel", MzXML(Scan("1", "msLevel=\"two\"") + Scan("2")), {"2"},
                 "badlevel.mzXML line 4, scan 1: msLevel 'two' is not a number; scan skipped"},
        BadMzXML{"badrt", MzXML(Scan("1", "retentionTime=\"PTxS\"") + Scan("2")), {"2"},
                 "scan 1: retentionTime 'PTxS' is not a duration"},
        BadMzXML{"badbase64", MzXML(Scan("1") + Scan("2", "", "QsokkkV2*rBC")), {"1"},
                 "scan 2: peak data is not Base64 text; scan skipped"},
        BadMzXML{"halfpair", MzXML(Scan("1", "", Base64(BigEndianValues({100, 1, 200}, 32)))), {},
                 "scan 1: peak data of 12 bytes is no whole number of m/z-intensity pairs"},
        BadMzXML{"precision16", MzXML("<scan num=\"1\"><peaks precision=\"16\" pairOrder=\"m/z-int\">AAAA</peaks></scan>"),
                 {"1"}, "scan 1: peak precision '16' is not supported; scan kept without peaks"},
        BadMzXML{"nanpeak", MzXML(Scan("1", "", PeaksBase64({100, NAN}, 32)) + Scan("2")), {"2"},
                 "scan 1: peak data holds a value that is no finite number; scan skipped"},
        BadMzXML{"hugepeak", MzXML(Scan("1") + "<scan num=\"2\"><peaks precision=\"64\" pairOrder=\"m/z-int\">" +
                                        PeaksBase64({1e300, 5}, 64) + "</peaks></scan>\n"), {"1"},
                 "scan 2: peak data holds a value that is no finite number; scan skipped"},
        BadMzXML{"farpeak", MzXML(Scan("1", "", PeaksBase64({100, 1, 1e12, 5, -3, 2, 200, 2}, 32)) + Scan("2")),
                 {"1", "2"}, "line 5, scan 1: 2 peak(s) with m/z outside 0 to 100000 left out"},
        BadMzXML{"hugetime", MzXML(Scan("1", "retentionTime=\"PT1e300S\"") + Scan("2")), {"2"},
                 "scan 1: retentionTime 'PT1e300S' is not a duration"},
        BadMzXML{"hugetic", MzXML(Scan("1", "totIonCurrent=\"1e39\"") + Scan("2")), {"2"},
                 "scan 1: totIonCurrent '1e39' is not a number"},
        BadMzXML{"emptyprecursor",
                 MzXML("<scan num=\"1\" msLevel=\"2\">\n<precursorMz precursorCharge=\"2\"> </precursorMz>\n"
                       "<peaks precision=\"32\" pairOrder=\"m/z-int\">" + PeaksBase64({100, 1}, 32) + "</peaks></scan>\n" +
                       Scan("2")),
                 {"2"}, "scan 1: precursorMz is empty; scan skipped"},
        BadMzXML{"zlib",
                 MzXML(Scan("1") + "<scan num=\"2\"><peaks precision=\"32\" compressionType=\"zlib\" "
                                   "pairOrder=\"m/z-int\">eJzzSM3JyQcABiwCFQ==</peaks></scan>\n"),
                 {}, "Error: This file has been compressed ! Skipping file /"}),
    [](const testing::TestParamInfo<BadMzXML>& info) { return std::string(info.param.name); });

TEST_F(MzXMLReaderTest, APeakOutsideTheMzRangeIsLeftOutAndTheOtherPeaksKept) {
  LoadMzXML(0, Write("range.mzXML", MzXML(Scan("1", "", PeaksBase64({0, 3, 1e12, 5, 100, 1, -0.5, 4, 100000, 2}, 32)))));
  ASSERT_EQ(Scans.size(), 2u);
  // Both bounds count as inside: the peaks at 0 and 100000 stay, -0.5 and 1e12 go, and the order
  // of the rest is kept.
  EXPECT_EQ(Scans[1].mz, (std::vector<float>{0, 0, 100, 100000}));
  EXPECT_EQ(Scans[1].intensity, (std::vector<float>{0, 3, 1, 2}));
  EXPECT_EQ(Logged("2 peak(s) with m/z outside 0 to 100000 left out"), 1) << LogText();
}

TEST_F(MzXMLReaderTest, AFileThatCannotBeOpenedIsReported) {
  std::filesystem::create_directory(dir_ / "folder.mzXML");
  // A FIFO with no writer, which a plain open for reading would wait on; like the folder, it must
  // be reported, not opened.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.mzXML").c_str(), 0600), 0);
  for (const char* name : {"missing.mzXML", "folder.mzXML", "pipe.mzXML"}) {
    EXPECT_FALSE(LoadMzXML(0, (dir_ / name).string()));
    // Nothing is added and the file's scan count stays 0.
    EXPECT_EQ(Scans.size(), 1u);
    EXPECT_EQ(MGFFiles[0].FileScancount, 0);
    EXPECT_EQ(Logged(std::string(name) + " could not be read. File skipped."), 1) << LogText();
  }
}

}  // namespace

// The block of the scan exports: its lines and numbers, what the reader makes of it, the
// export file's name and its save.
#include "input/mgf_reader.h"
#include "input/mgf_writer.h"
#include "peaklist_fixture.h"
#include "ui/files.h"

namespace {

class MGFBlockTest : public PeakListTest {
 protected:
  // Element 0 of the peak arrays is unused. 500.12347 needs rounding to four decimals, and 1234.5
  // and 1235.5 need rounding to whole numbers.
  static TScan Sample() {
    TScan s;
    s.title = "TITLE=run.1.1.2";
    s.charge = "CHARGE=2+";
    s.precursor = 523.27f;
    s.PrecursorIntensity = 1500.5f;
    s.Iretention = 1234;
    s.mz = {0, 147.1128f, 500.12347f, 1000.0f};
    s.intensity = {0, 1234.5f, 1235.5f, 7.0f};
    return s;
  }
};

// Element 0 is not written. m/z is printed to four decimals and intensity as a whole number:
// 1234.5 gives 1234 and 1235.5 gives 1236, consistent with halves rounding to even. PEPMASS shows
// the float's full value, and the block ends with an empty CR LF line.
TEST_F(MGFBlockTest, WritesTheExportLinesInOrder) {
  std::string out;
  AppendMGFBlock(out, Sample(), 3);
  EXPECT_EQ(out,
            "BEGIN IONS\r\n"
            "TITLE=run.1.1.2\r\n"
            "PEPMASS=523.27001953125 1500.5\r\n"
            "CHARGE=2+\r\n"
            "RTINSECONDS=1234\r\n"
            "SCANS=3\r\n"
            "147.1128 1234\r\n"
            "500.1235 1236\r\n"
            "1000 7\r\n"
            "END IONS\r\n"
            "\r\n");
}

// A title holding a line break and END IONS, a charge set without its key, and a scan ID holding a
// newline must still make one block. Line breaks become spaces and CHARGE= is added. A bare scan
// still writes PEPMASS, RTINSECONDS and SCANS at zero.
TEST_F(MGFBlockTest, OddScansStayOneBlockTheReaderTakes) {
  TScan bare;  // no title, no charge, no peaks, nothing measured
  TScan hostile = Sample();
  hostile.title = "TITLE=a\r\nEND IONS";
  hostile.charge = "3+";  // a charge text set without its key
  hostile.mz[2] = 0;
  std::string bareText, hostileText;
  AppendMGFBlock(bareText, bare, "0");
  AppendMGFBlock(hostileText, hostile, "x\ny");
  EXPECT_EQ(bareText, "BEGIN IONS\r\nPEPMASS=0 0\r\nRTINSECONDS=0\r\nSCANS=0\r\nEND IONS\r\n\r\n");
  EXPECT_NE(hostileText.find("TITLE=a  END IONS\r\n"), std::string::npos);
  EXPECT_NE(hostileText.find("CHARGE=3+\r\n"), std::string::npos);
  EXPECT_NE(hostileText.find("SCANS=x y\r\n"), std::string::npos);
  EXPECT_NE(hostileText.find("\r\n0 1236\r\n"), std::string::npos);
  // ReadMGFText returns the number of scans read, so 1 means the END IONS inside the title did not
  // split the block.
  EXPECT_EQ(ReadMGFText(hostileText, "hostile.mgf", 0), 1);
}

// The reader sees the written, rounded values, so 500.1235 and 1236 are expected rather than the
// scan's own numbers. CHARGE sets numcharge, and the SCANS value lands in finnegan.
TEST_F(MGFBlockTest, TheReaderGetsThePeaksBack) {
  std::string text;
  TScan first = Sample();
  TScan second = Sample();
  second.title = "TITLE=second";
  second.numcharge = 3;
  second.charge = "CHARGE=3+";
  AppendMGFBlock(text, first, 1);
  AppendMGFBlock(text, second, 2);
  ASSERT_EQ(ReadMGFText(text, "back.mgf", 0), 2);
  ASSERT_EQ(Scans.size(), 3u);
  for (int i : {1, 2}) {
    const TScan& s = Scans[i];
    EXPECT_FLOAT_EQ(s.precursor, 523.27f);
    EXPECT_FLOAT_EQ(s.PrecursorIntensity, 1500.5f);
    EXPECT_EQ(s.Iretention, 1234);
    ASSERT_EQ(s.mz.size(), 4u);
    EXPECT_FLOAT_EQ(s.mz[1], 147.1128f);
    EXPECT_FLOAT_EQ(s.mz[2], 500.1235f);
    EXPECT_FLOAT_EQ(s.intensity[1], 1234);
    EXPECT_FLOAT_EQ(s.intensity[2], 1236);
    EXPECT_FLOAT_EQ(s.intensity[3], 7);
  }
  EXPECT_EQ(Scans[1].title, "TITLE=run.1.1.2");
  EXPECT_EQ(Scans[2].title, "TITLE=second");
  EXPECT_EQ(Scans[1].numcharge, 2);
  EXPECT_EQ(Scans[2].numcharge, 3);
  EXPECT_EQ(Scans[2].finnegan, "2");
}

TEST_F(MGFBlockTest, ExportNameGetsOneExtension) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"run", "run.mgf"}, {"run.mgf", "run.mgf"}, {"run.MGF", "run.MGF"}, {"run.txt", "run.txt.mgf"},
               {"/tmp/a.mgf.b", "/tmp/a.mgf.b.mgf"}};
  for (const auto& c : cases) EXPECT_EQ(MGFExportName(c.chosen), c.written) << c.chosen;
}

TEST_F(MGFBlockTest, SaveSaysHowManyOrNamesTheFileItCouldNotWrite) {
  const std::string good = (dir_ / "good.mgf").string();
  // On success the one message gives the number of scans passed in.
  ASSERT_TRUE(SaveMGFExport(good, "BEGIN IONS\r\nEND IONS\r\n\r\n", 1));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0], good + " created ok with 1 scans");

  // No block: no file, an older one kept, and the file named.
  host_->messages.clear();
  // With no block the save fails without touching the earlier file or creating a new one.
  EXPECT_FALSE(SaveMGFExport(good, "", 0));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0], "No scan to export: " + good + " was not written");
  std::string kept;
  ASSERT_TRUE(ui::ReadWholeFile(good, kept));
  EXPECT_EQ(kept, "BEGIN IONS\r\nEND IONS\r\n\r\n");
  const std::string none = (dir_ / "none.mgf").string();
  EXPECT_FALSE(SaveMGFExport(none, "", 0));
  EXPECT_FALSE(std::filesystem::exists(none));

  // A missing folder, and a folder where the file should be.
  const std::string missing = (dir_ / "gone" / "bad.mgf").string();
  host_->messages.clear();
  // A missing folder is not created, and the message names the path.
  EXPECT_FALSE(SaveMGFExport(missing, "BEGIN IONS\r\n", 1));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "gone"));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find(missing), std::string::npos);

  host_->messages.clear();
  const std::string folder = (dir_ / "taken.mgf").string();
  std::filesystem::create_directories(folder);
  // A folder in the file's place stays a folder, and the message names it without claiming
  // success.
  EXPECT_FALSE(SaveMGFExport(folder, "BEGIN IONS\r\n", 1));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find(folder), std::string::npos);
  EXPECT_EQ(host_->messages[0].find("created ok"), std::string::npos);
}

}  // namespace

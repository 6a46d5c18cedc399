// Every file the program writes: a failed write (a file-size limit) leaves the old file as
// it was and says why; a save keeps the old file's permission bits and writes through a
// symbolic link; hostile text from data files never breaks the written file's structure.
#include <expat.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "input/fasta.h"
#include "input/fasta_writers.h"
#include "input/line_text.h"
#include "input/mgf_reader.h"
#include "input/mgf_writer.h"
#include "input/mseq.h"
#include "input/pepxml_export.h"
#include "input/result_file.h"
#include "peaklist_fixture.h"
#include "support/xlsx_reader.h"
#include "ui/chart.h"
#include "ui/files.h"
#include "ui/grid.h"
#include "ui/strings.h"

namespace fs = std::filesystem;

namespace {

// Files may grow to `bytes` while it lives; a write past it fails with EFBIG.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
  // process. Only the soft limit is lowered, and the old limits are kept for the destructor.
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

// The whole text is parsed in one final call, so text cut off before its end tags is not well
// formed.
bool WellFormedXml(const std::string& text) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Permission bits together with the set-id and sticky bits, without the file type.
  return st.st_mode & 07777;
}

class WritersTest : public PeakListTest {
 protected:
  // The shared data gives the writers more than 100 bytes to write: a 300-residue protein, 400
  // grid cells, 50 chart points and a 300-character line.
  void SetUp() override {
    PeakListTest::SetUp();
    Proteins.resize(2);
    Proteins[1].Name = "sp|P02768|ALBU_HUMAN Serum albumin";
    Proteins[1].Sequence = std::string(300, 'K');
    Proteins[1].ToExport = true;
    for (int r = 0; r < grid_.RowCount(); ++r) grid_.SetCell(1, r, "cell " + std::to_string(r));
    ui::ChartSeries& s = chart_.AddSeries(ui::SeriesKind::Bar, "Series1");
    for (int k = 0; k < 50; ++k) s.AddXYZ(k, k * k, 0);
    lines_.Add(std::string(300, 'x'));
  }

  struct Writer {
    const char* what;
    std::string file;  // the name the writer writes
    std::function<bool(const std::string&)> write;
  };
  // Each write returns whether it succeeded. pepXML takes the path without ".pep.xml" and counts
  // as failed when it posted a host message.
  std::vector<Writer> Writers() {
    return {
        {"results", "run.VSR", [](const std::string& p) { return SaveResults(p); }},
        {"pepXML", "run.pep.xml",
         [this](const std::string& p) {
           const size_t before = host_->messages.size();
           ExportResultsToPepXML(p.substr(0, p.size() - std::string(".pep.xml").size()));
           return host_->messages.size() == before;
         }},
        {"FASTA", "out.fasta",
         [](const std::string& p) { return WriteFastaSelection(p, [](const TProtein&) { return true; }, false) >= 0; }},
        {"annotated proteins", "out.mseq", [](const std::string& p) { return WriteAnnotatedProteins(p, {1}); }},
        {"spreadsheet", "grid.xls", [this](const std::string& p) { return grid_.SaveToXLSX(p); }},
        {"SVG picture", "chart.svg", [this](const std::string& p) { return chart_.SaveToSvg(p, 400, 300); }},
        {"text lines", "log.txt", [this](const std::string& p) { return lines_.SaveToFile(p); }},
        {"MGF export", "run.mgf",
         [](const std::string& p) {
           // Five blocks of 40 peaks each.
           TScan scan;
           scan.mz.assign(40, 500.5f);
           scan.intensity.assign(40, 10.0f);
           std::string text;
           for (int n = 1; n <= 5; ++n) AppendMGFBlock(text, scan, n);
           return SaveMGFExport(p, text, 5);
         }},
    };
  }

  std::vector<std::string> Entries() const {
    // Sorted names in the test folder, used to show that no file is left beside the expected ones.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Three columns and 400 rows; SetUp fills column 1.
  ui::StringGrid grid_{nullptr, "SgResults", 3, 400};
  ui::Chart chart_{nullptr, "Chart1", "chart"};
  ui::Strings lines_;
};

TEST_F(WritersTest, AFailedWriteLeavesTheOldFileAsItWas) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.what);
    // Each writer starts from a folder that holds only the old file, with mode 0640.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string path = Write(w.file, "old");
    ::chmod(path.c_str(), 0640);
    bool written = true;
    {
      // The limit lives only in this block, so reading the file back below is not cut.
      FileSizeLimit limit(100);
      written = w.write(path);
    }
    EXPECT_FALSE(written);
    std::string content;
    ASSERT_TRUE(ui::ReadWholeFile(path, content));
    EXPECT_EQ(content, "old");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{w.file}) << "no temporary file is left";
  }
  // The user is told why.
  ASSERT_FALSE(host_->messages.empty());
  // The first host message names the pepXML file and gives the system's text for EFBIG.
  EXPECT_EQ(host_->messages.front(), "Could not write the file " + (dir_ / "run.pep.xml").string() + ": File too large");
}

TEST_F(WritersTest, ASaveKeepsPermissionsAndWritesThroughALink) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "real");
    const std::string real = (dir_ / "real" / w.file).string();
    Write("real/" + w.file, "old");
    ::chmod(real.c_str(), 0604);
    const std::string link = (dir_ / w.file).string();
    fs::create_symlink(fs::path("real") / w.file, link);

    // The write goes through the link. Afterwards the link is still a link, and the real file
    // holds the new content with its mode unchanged.
    ASSERT_TRUE(w.write(link));
    EXPECT_TRUE(fs::is_symlink(link));
    std::string content;
    ASSERT_TRUE(ui::ReadWholeFile(real, content));
    EXPECT_GT(content.size(), 100u);
    EXPECT_EQ(Mode(real), 0604u);
    std::vector<std::string> expected{w.file, "real"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
  }
}

// The sheet's own XML passes through the library's temporary files; a limit that cuts it
// while the small packed workbook still fits must not pass for a saved spreadsheet.
TEST_F(WritersTest, ASpreadsheetCutInsideTheLibraryIsRefused) {
  // 4001 rows of three cells each, written as "N.25" with N = r * 3 + c.
  ui::StringGrid big(nullptr, "SgBig", 3, 4001);
  for (int r = 0; r < big.RowCount(); ++r)
    for (int c = 0; c < 3; ++c) big.SetCell(c, r, std::to_string(r * 3 + c) + ".25");
  const std::string path = Write("results.xls", "old");
  std::string reason;
  bool written = true;
  {
    // The 64 KiB limit is reached while the sheet XML is being written.
    FileSizeLimit limit(64 * 1024);
    written = big.SaveToXLSX(path, reason);
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(reason.empty());
  std::string content;
  ASSERT_TRUE(ui::ReadWholeFile(path, content));
  EXPECT_EQ(content, "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"results.xls"});
  // The reason given for a cut workbook.
  EXPECT_EQ(reason, "the written workbook is incomplete");

  // Without the limit the save works. The last cell, at row index 4000 and column 2, is C4001, and
  // 4000 * 3 + 2 = 12002 is written as 12002.25.
  ASSERT_TRUE(big.SaveToXLSX(path, reason)) << reason;
  std::string sheet;
  ASSERT_TRUE(ui::ReadWholeFile(path, content));
  ASSERT_TRUE(ZipMember(content, "xl/worksheets/sheet1.xml", sheet));
  EXPECT_NE(sheet.find("<c r=\"C4001\"><v>12002.25</v></c>"), std::string::npos);
}

// Texts that names and titles from data files may hold.
const std::vector<std::string> kHostileTexts = {
    "line\r\nBEGIN IONS\r\nTITLE=forged",
    std::string("nul\0byte", 8),
    "bad bytes \xff\xfe\x80",
    "surrogate \xed\xa0\x80",
    "non-characters \xef\xbf\xbe\xef\xbf\xbf",
    "overlong \xc0\xaf",
    "controls \x01\x1b\x7f\t",
    "markup <&>\"' ]]> &amp;",
    "cut \xe2\x82",
};

TEST_F(WritersTest, HostileTextKeepsEveryWrittenFileReadable) {
  // Each hostile text goes into MGF, FASTA, result file, spreadsheet and SVG output.
  for (const std::string& text : kHostileTexts) {
    SCOPED_TRACE(text);
    // MGF: one scan in, one scan out, its title on its one line.
    ClearGlobalLists();
    TScan scan;
    // The title, the finnegan field and the charge all carry the text. Exactly one scan must read
    // back, with no CR or LF in its title and the precursor unchanged.
    scan.title = "TITLE=" + text;
    scan.finnegan = text;
    scan.charge = "CHARGE=2+" + text;
    scan.precursor = 500.25f;
    scan.mz = {0, 100.5f};
    scan.intensity = {0, 10};
    std::string mgf;
    AppendMGFScan(mgf, scan);
    EXPECT_EQ(ReadMGFText(mgf, "hostile.mgf", 0), 1);
    ASSERT_EQ(Scans.size(), 2u);
    EXPECT_EQ(Scans[1].title.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Scans[1].precursor, 500.25f);

    // FASTA: the name stays one header.
    ClearGlobalLists();
    Proteins.resize(2);
    Proteins[1].Name = text;
    Proteins[1].Sequence = "PEPTIDEK";
    const std::string fasta = (dir_ / "hostile.fasta").string();
    ASSERT_EQ(WriteFastaSelection(fasta, [](const TProtein& p) { return !p.Name.empty(); }, false), 1);
    std::string written;
    ASSERT_TRUE(ui::ReadWholeFile(fasta, written));
    // Counting the '>' signs beyond those in the text itself gives exactly one header, and the
    // newline count stays 3 whatever the text holds.
    EXPECT_EQ(std::count(written.begin(), written.end(), '>') - std::count(text.begin(), text.end(), '>'), 1);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);

    // Result file: the data file's name stays on its line.
    ClearGlobalLists();
    PeakListCount = 1;
    // Two file entries, the first one named by the text. Its name, passed through OneLineText,
    // must sit between <FILE> and the CR LF before <FRAGMENTMODE>.
    MGFFiles = {TMGFfile{}, TMGFfile{}};
    MGFFiles[0].Filename = text;
    const std::string results = ResultsFileText();
    EXPECT_NE(results.find("<FILE>" + OneLineText(text) + "\r\n<FRAGMENTMODE>"), std::string::npos);

    // Spreadsheet and SVG: well-formed XML.
    ui::StringGrid grid(nullptr, "Sg", 2, 2);
    // The text goes into one cell, and both the shared strings and the sheet must parse with
    // expat.
    grid.SetCell(1, 1, text);
    const std::string xlsx = (dir_ / "hostile.xlsx").string();
    ASSERT_TRUE(grid.SaveToXLSX(xlsx));
    std::string book, strings, sheet;
    ASSERT_TRUE(ui::ReadWholeFile(xlsx, book));
    ASSERT_TRUE(ZipMember(book, "xl/sharedStrings.xml", strings));
    ASSERT_TRUE(ZipMember(book, "xl/worksheets/sheet1.xml", sheet));
    EXPECT_TRUE(WellFormedXml(strings)) << strings;
    EXPECT_TRUE(WellFormedXml(sheet));

    // The chart title, the series name and the point label all carry the text, and the SVG must
    // still parse.
    ui::Chart chart(nullptr, "Chart1", text);
    chart.AddSeries(ui::SeriesKind::Point, text).AddXYZ(1, 2, 0, text);
    const std::string svg = (dir_ / "hostile.svg").string();
    ASSERT_TRUE(chart.SaveToSvg(svg, 300, 200));
    ASSERT_TRUE(ui::ReadWholeFile(svg, written));
    EXPECT_TRUE(WellFormedXml(written));
  }
}

}  // namespace

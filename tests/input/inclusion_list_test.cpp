/*
 * Tests the inclusion list's CSV export and import against the fixture's Proteins, Scans and
 * ScanResults. Export takes its minimum score from the main window's EIncMinScore, so the helper
 * points FormMain at a local form only for the call, and the file is written as base + ".csv".
 * Import fills InclusionList, leaving element 0 unused as the n + 1 sizes show, and sets
 * InclusionListLoaded. A failed import leaves the earlier list and flag untouched and shows one
 * message naming the path, the line and the fault.
 */
#include "input/inclusion_list.h"

#include "peaklist_fixture.h"
#include "shell/form_main.h"
#include "ui/files.h"

namespace {

class InclusionListTest : public PeakListTest {
 protected:
  // n results on scans of precursor 500 + i, retention 30 s, scores 10 * i.
  void MakeResults(int n) {
    Proteins.resize(2);
    Proteins[1].Peptides.resize(3);
    Proteins[1].Peptides[1].sequence = "PEPTIDEK";
    Proteins[1].Peptides[1].Mods.Edit().Suffix = "Oxidation, M";
    Proteins[1].Peptides[2].sequence = "LINKEDK";
    for (int i = 1; i <= n; ++i) {
      TScan s;
      s.precursor = 500.0f + static_cast<float>(i);
      s.numcharge = 2;
      s.Iretention = 30;
      Scans.push_back(s);
      TScanResult r;
      r.ScanID = i;
      r.ProteinAID = 1;
      r.PeptideAID = 1;
      r.resultscore = 10.0f * static_cast<float>(i);
      ScanResults.push_back(r);
    }
  }
  // Exports through the main window's minimum score, as the menu does; the file's name.
  std::string Export(const std::string& name, const std::string& minScore) {
    TFormMain form;
    // The export reads the minimum score through the global FormMain. It must point at this form
    // during the call and is cleared before the form goes out of scope.
    FormMain = &form;
    form.EIncMinScore.SetText(minScore);
    const std::string base = (dir_ / name).string();
    ExportInclusionList(base);
    FormMain = nullptr;
    return base + ".csv";
  }
};

// With minimum 20 the score-10 result is left out, leaving the four rows 502 to 505. The window is
// the retention minute plus or minus one: 30 s gives -.5 to 1.5, and 60 s gives 0 to 2. The
// crosslink row's comment joins both peptides with X.
TEST_F(InclusionListTest, ExportQuotesWhereNeededAndImportReadsItBack) {
  MakeResults(5);
  Scans[4].Iretention = 60;  // starts at minute 0: the field still holds a number
  ScanResults[5].Crosslink = true;
  ScanResults[5].ProteinBID = 1;
  ScanResults[5].PeptideBID = 2;
  const std::string file = Export("list", "20");

  std::string text;
  ASSERT_TRUE(ui::ReadWholeFile(file, text));
  EXPECT_EQ(text,
            "Mass [m/z],Formula [M],Formula type,Species,CS [z],Polarity,Start [min],End [min],(N)CE,(N)CE type,MSX "
            "ID,Comment\r\n"
            "502,,,,2,Positive,-.5,1.5,32,NCE,,\"PEPTIDEK (Oxidation, M)\"\r\n"
            "503,,,,2,Positive,-.5,1.5,32,NCE,,\"PEPTIDEK (Oxidation, M)\"\r\n"
            "504,,,,2,Positive,0,2,32,NCE,,\"PEPTIDEK (Oxidation, M)\"\r\n"
            "505,,,,2,Positive,-.5,1.5,32,NCE,,\"XL PEPTIDEK (Oxidation, M) X LINKEDK\"\r\n");
  EXPECT_EQ(Logged("Exporting results to inclusion list with a min score of 20"), 1);
  EXPECT_EQ(Logged("Saved inclusion list OK"), 1);

  ASSERT_TRUE(ImportInclusionList(file));
  EXPECT_TRUE(InclusionListLoaded);
  ASSERT_EQ(InclusionList.size(), 5u);
  EXPECT_EQ(InclusionList[1].IMZ, 502.0f);
  EXPECT_EQ(InclusionList[1].ITstartMin, -0.5f);
  EXPECT_EQ(InclusionList[1].ITendMin, 1.5f);
  // Minutes are also held as seconds: -0.5 min is -30 s and 1.5 min is 90 s.
  EXPECT_EQ(InclusionList[1].ITstartSec, -30);
  EXPECT_EQ(InclusionList[1].ITEndSec, 90);
  EXPECT_EQ(InclusionList[3].ITstartMin, 0.0f);
  EXPECT_EQ(Logged("Status: Imported inclusiopn list with following dope values:"), 1);
}

// Four results make no file and log an error, while the five of the first test are exported.
TEST_F(InclusionListTest, TooFewResultsWriteNothing) {
  MakeResults(4);
  const std::string base = (dir_ / "none").string();
  ExportInclusionList(base);
  EXPECT_FALSE(ui::FileExists(base + ".csv"));
  EXPECT_EQ(Logged("Error: No results to base an inclusion-list on."), 1);
}

// 500.04 lies within 0.05 of 500.00 and is dropped, while 500.06 is kept. The header and the last
// line add no entry, so element 2 holds 500.06.
TEST_F(InclusionListTest, RowsWithinAHalfTenthOfAnEarlierOneAreDropped) {
  ASSERT_TRUE(ImportInclusionList(Write("l.csv", "h\n500.00,,,,,,1,2\n500.04,,,,,,1,2\n500.06,,,,,,1,2\nno row\n")));
  ASSERT_EQ(InclusionList.size(), 3u);
  EXPECT_EQ(InclusionList[2].IMZ, 500.06f);
}

struct BadList {
  const char* name;
  const char* text;  // null: the name is a folder
  // The text that follows the path in the one expected error message.
  const char* reason;
};

class InclusionImportFaultTest : public PeakListTest, public testing::WithParamInterface<BadList> {};

// All or nothing: the earlier list and flag stay as they were.
TEST_P(InclusionImportFaultTest, LeavesTheEarlierListInPlace) {
  // A good list is imported first, so the test can see that the failing import leaves it (700 m/z
  // in element 1) and the loaded flag in place.
  ASSERT_TRUE(ImportInclusionList(Write("good.csv", "h\n700,,,,,,1,2\n")));
  const BadList& c = GetParam();
  std::string path = (dir_ / (std::string(c.name) + ".csv")).string();
  if (c.text)
    Write(std::string(c.name) + ".csv", c.text);
  else
    std::filesystem::create_directory(path);
  EXPECT_FALSE(ImportInclusionList(path));
  ASSERT_EQ(InclusionList.size(), 2u);
  EXPECT_EQ(InclusionList[1].IMZ, 700.0f);
  EXPECT_TRUE(InclusionListLoaded);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0], "Error: inclusion list " + path + c.reason + ". Nothing imported.");
}

// The suffix holds CR LF, LF and quotes, and it must be written so that each result still reads
// back as one row. Minimum 0 keeps all six, giving 501 to 506 with the same end time.
TEST_F(InclusionListTest, ANameHoldingLineBreaksReadsBackAsTheRowsThatWereWritten) {
  MakeResults(6);
  Proteins[1].Peptides[1].Mods.Edit().Suffix = "Oxidation\r\nM, \"heavy\"\nK";
  ASSERT_TRUE(ImportInclusionList(Export("broken names", "0")))
      << (host_->messages.empty() ? "" : host_->messages.back());
  ASSERT_EQ(InclusionList.size(), 7u);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(InclusionList[static_cast<size_t>(i)].IMZ, 500.0f + static_cast<float>(i));
    EXPECT_EQ(InclusionList[static_cast<size_t>(i)].ITendMin, 1.5f);
  }
}

// Each reason names the first bad line and field. 1e39 overflows a float and counts as no number,
// while an end of 1e30 is reported as out of range. An unclosed quote fails even when later lines
// follow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, InclusionImportFaultTest,
    testing::Values(BadList{"short", "h\n500,,,,,,1,2\n600,1,2\n", " line 3: the row has fewer than eight fields"},
                    BadList{"mz", "h\n500,,,,,,1,2\nfive,,,,,,1,2\n", " line 3: field 1 'five' is not a number"},
                    BadList{"end", "h\n500,,,,,,1,x\n", " line 2: field 8 'x' is not a number"},
                    BadList{"nan", "h\nnan,,,,,,1,2\n", " line 2: field 1 'nan' is not a number"},
                    BadList{"inf", "h\n500,,,,,,-inf,2\n", " line 2: field 7 '-inf' is not a number"},
                    BadList{"huge", "h\n1e39,,,,,,1,2\n", " line 2: field 1 '1e39' is not a number"},
                    BadList{"longtime", "h\n500,,,,,,1,1e30\n", " line 2: field 8 '1e30' is out of range"},
                    BadList{"quote", "h\n500,,,,,,1,2,\"open\n", " line 2: a quoted field is not closed"},
                    BadList{"quoteon", "h\n500,,,,,,1,2,\"open\n501,,,,,,1,2,\"x\"\n", " line 2: a quoted field is not closed"},
                    BadList{"folder", nullptr, ": the file could not be read: it is a folder"}),
    [](const testing::TestParamInfo<BadList>& info) { return std::string(info.param.name); });

}  // namespace

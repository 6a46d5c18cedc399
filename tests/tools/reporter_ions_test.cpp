// The reporter-ion search.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data_mining_fixture.h"
#include "shell/form_main.h"
#include "tools/form_dm_reporter_ions.h"
#include "tools/reporter_ion_search.h"
#include "ui/busy.h"

namespace {

// Tests for the reporter-ion search, run through its window and through MarkReporterIonScans, on
// the fixture's global scans and results. SetUp sets the MS2 tolerance and fills ReporterIons, and
// Choose shows the window and highlights rows. Each test then clicks BKeyPeaks or calls
// SearchReporterIons, and checks peak labels and annotations, result notes, scan and precursor
// flags, the progress caption and the debug log. The last test runs MarkReporterIonScans in Plain
// and ByScan lookup modes on identical random data and requires the same output.
class ReporterIonsTest : public DataMiningTest {
 protected:
  void SetUp() override {
    DataMiningTest::SetUp();
    // All tests use a tolerance of 0.25 unless a case changes it; "High" lies only 0.125 above
    // "Low", so one peak can fall within the tolerance of both.
    FormMain->MainEms2tolerance.SetText("0.25");
    // Entry 0 is left empty and the window lists from entry 1, so list row i stands for
    // ReporterIons[i + 1]: Choose({2}) picks HexNAc.
    ReporterIons = {{}, {"Low", 126.0f}, {"High", 126.125f}, {"HexNAc", 204.0f}};
  }
  TFormDMReporterIons& W() { return *FormDMReporterIons; }
  // Shows the window (which lists the ions) and selects the items.
  void Choose(std::initializer_list<int> items) {
    W().Show();
    for (int i : items) W().CheckListReporterIons.SetSelected(i, true);
  }
  // Counts exact matches among the debug window's lines, so a test can require a message exactly
  // once and catch it being logged twice.
  static int LogLines(const std::string& line) {
    int n = 0;
    for (int i = 0; i < FormDebug->Minfo.Lines.Count(); ++i) n += FormDebug->Minfo.Lines[i] == line;
    return n;
  }
};

TEST_F(ReporterIonsTest, TheWindowListsTheIonsWheneverItIsShown) {
  W().Show();
  // Added while the window is open; it only appears after Hide and Show, which shows that the list
  // is rebuilt on each Show.
  ReporterIons.push_back({"Late", 300.0f});
  W().Hide();
  W().Show();
  ASSERT_EQ(W().CheckListReporterIons.Items.Count(), 4);
  EXPECT_EQ(W().CheckListReporterIons.Items[0], "Low");
  EXPECT_EQ(W().CheckListReporterIons.Items[3], "Late");
}

TEST_F(ReporterIonsTest, TwoIonsOnOnePeakBothMatchAndTheLaterNamesIt) {
  // The peak at 126.1 is 0.1 from Low and 0.025 from High, both within 0.25, and the 500 peak
  // matches nothing. High is checked after Low, so its name overwrites the annotation. Every
  // result of the scan gains one "+reporter" per match.
  const int s = AddScan({{126.1f}, {500.0f}});
  AddResult(s, "a");
  AddResult(s, "b");
  Choose({0, 1});
  W().BKeyPeaks.Click();
  EXPECT_EQ(Label(s, 1), "MREP");
  EXPECT_EQ(Annotation(s, 1), "High");
  EXPECT_EQ(Label(s, 2), "");
  EXPECT_TRUE(Scans[static_cast<size_t>(s)].FlagReporterIon);
  EXPECT_EQ(ScanResults[1].note, "a +reporter +reporter");
  EXPECT_EQ(ScanResults[2].note, "b +reporter +reporter");
  // FlagSearch records the ions chosen for this search; HexNAc was not chosen.
  EXPECT_TRUE(ReporterIons[1].FlagSearch);
  EXPECT_FALSE(ReporterIons[3].FlagSearch);
  EXPECT_EQ(LogLines("Checking for reporter ion: High"), 1);
  EXPECT_EQ(LogLines("Done annotating reporter ions!"), 1);
  EXPECT_EQ(LogLines("You can see the annotations in the precursor-overview window."), 1);
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Reporter ions found in 1 scans");
  EXPECT_EQ(LogLines("Reporter ions found in 1 scans"), 1);
}

// The boxes a user ticks choose the ions; a highlighted row counts only when none is ticked.
TEST_F(ReporterIonsTest, TickedIonsAreSearchedBeforeTheHighlightedOne) {
  const int low = AddScan({{126.0f}});
  const int hexnac = AddScan({{204.0f}});
  const struct {
    const char* name;
    std::vector<int> ticked;
    int highlighted;  // -1: none
    bool lowFound, hexnacFound;
    const char* status;
    const char* tolerance = "0.25";
  } cases[] = {
      {"ticked only", {2}, -1, false, true, "Reporter ions found in 1 scans"},
      {"ticked wins over the highlight", {2}, 0, false, true, "Reporter ions found in 1 scans"},
      {"highlight when nothing is ticked", {}, 0, true, false, "Reporter ions found in 1 scans"},
      {"both ticked", {0, 2}, -1, true, true, "Reporter ions found in 2 scans"},
      {"ticked, none within the tolerance", {1}, -1, false, false, "Reporter ions: nothing found", "0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FormMain->MainEms2tolerance.SetText(c.tolerance);
    // The same two scans are reused by every case, so their flags are reset first.
    for (int s : {low, hexnac}) Scans[static_cast<size_t>(s)].FlagReporterIon = false;
    W().Show();
    // Both the highlight and the ticks are cleared, so nothing chosen in the previous case leaks
    // into this one.
    W().CheckListReporterIons.ClearSelection();
    W().CheckListReporterIons.CheckAll(false);
    for (int i : c.ticked) W().CheckListReporterIons.ClickCheck(i);
    if (c.highlighted >= 0) W().CheckListReporterIons.SetSelected(c.highlighted, true);
    // Cleared per case, so the check below shows this case raised no message box.
    host_->messages.clear();
    W().BKeyPeaks.Click();
    EXPECT_TRUE(host_->messages.empty());
    EXPECT_EQ(Scans[static_cast<size_t>(low)].FlagReporterIon, c.lowFound);
    EXPECT_EQ(Scans[static_cast<size_t>(hexnac)].FlagReporterIon, c.hexnacFound);
    EXPECT_EQ(FormMain->Lprogress.Caption(), c.status);
  }
}

// The bound is inclusive: peaks 1, 2 and 4 match and peak 3 does not, so the single result gets
// three "+reporter" tags.
TEST_F(ReporterIonsTest, APeakExactlyTheToleranceAwayMatchesAndEachMatchExtendsTheNotes) {
  // 204.25 and 203.75 lie exactly 0.25 from 204; 204.375 does not.
  const int s = AddScan({{204.25f}, {203.75f}, {204.375f}, {204.0f}});
  AddResult(s, "r");
  Choose({2});
  W().SearchReporterIons();
  EXPECT_EQ(Label(s, 1), "MREP");
  EXPECT_EQ(Label(s, 2), "MREP");
  EXPECT_EQ(Label(s, 3), "");
  EXPECT_EQ(Annotation(s, 4), "HexNAc");
  EXPECT_EQ(ScanResults[1].note, "r +reporter +reporter +reporter");
}

// A precursor is flagged when any of its scans holds the ion. Precursor 3 keeps its earlier flag
// although none of its scans match, because flags are only set here and never cleared. Precursor 4
// stays unflagged because its matching scan is flagZIgnore and 999 names no loaded scan.
TEST_F(ReporterIonsTest, FlagsAreCarriedToThePrecursorsAndOnlyEverSet) {
  const int withIon = AddScan({{204.0f}});
  const int without = AddScan({{300.0f}});
  const int excluded = AddScan({{204.0f}});
  Scans[static_cast<size_t>(excluded)].flagZIgnore = true;
  UniquePrecursors.resize(5);
  UniquePrecursors[1].Scans = {0, without, withIon};
  UniquePrecursors[2].Scans = {0, without};
  UniquePrecursors[3].Scans = {0, without};
  UniquePrecursors[3].FlagReporterIon = true;  // from an earlier search
  UniquePrecursors[4].Scans = {0, excluded, 999};
  Choose({2});
  W().SearchReporterIons();
  EXPECT_TRUE(UniquePrecursors[1].FlagReporterIon);
  EXPECT_FALSE(UniquePrecursors[2].FlagReporterIon);
  EXPECT_TRUE(UniquePrecursors[3].FlagReporterIon);
  EXPECT_FALSE(UniquePrecursors[4].FlagReporterIon);
  EXPECT_FALSE(Scans[static_cast<size_t>(excluded)].FlagReporterIon);
  // A later search for another ion leaves the marks.
  W().CheckListReporterIons.ClearSelection();
  // Row 0 is Low, which no scan holds. Afterwards HexNAc's FlagSearch is false, because FlagSearch
  // follows the current choice, while the earlier scan and precursor marks remain.
  W().CheckListReporterIons.SetSelected(0, true);
  W().SearchReporterIons();
  EXPECT_TRUE(Scans[static_cast<size_t>(withIon)].FlagReporterIon);
  EXPECT_TRUE(UniquePrecursors[1].FlagReporterIon);
  EXPECT_FALSE(ReporterIons[3].FlagSearch);
}

// With nothing chosen, the search logs its first line, shows a message and stops without touching
// labels or FlagSearch.
TEST_F(ReporterIonsTest, NothingSelectedChangesNothingAndNoScansEndsBeforeTheClosingLines) {
  const int s = AddScan({{204.0f}});
  ReporterIons[3].FlagSearch = true;
  W().Show();
  W().SearchReporterIons();
  EXPECT_TRUE(host_->Shown("Please select at least one reporter ion to search against."));
  EXPECT_EQ(Label(s, 1), "");
  EXPECT_TRUE(ReporterIons[3].FlagSearch);
  EXPECT_EQ(LogLines("Searching for Reporter ions"), 1);
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Idle");

  // Only the unused entry 0 remains, so there are no scans. The search still logs the ion it
  // checks, but ends before the correlation and closing lines.
  Scans.resize(1);
  W().CheckListReporterIons.SetSelected(2, true);
  W().SearchReporterIons();
  EXPECT_EQ(LogLines("Checking for reporter ion: HexNAc"), 1);
  EXPECT_EQ(LogLines("Correlating Reporter ions with the precursors"), 0);
  EXPECT_EQ(LogLines("Done annotating reporter ions!"), 0);
}

TEST_F(ReporterIonsTest, TheSearchRefusesWhileARunIsOn) {
  const int s = AddScan({{204.0f}});
  Choose({2});
  // Marks a run as ongoing for the rest of the test, so the click only shows the single message.
  ui::BusyScope busy;
  W().BKeyPeaks.Click();
  EXPECT_EQ(Label(s, 1), "");
  EXPECT_EQ(host_->messages.size(), 1u);
}

TEST_F(ReporterIonsTest, ResultsFoundByScanGetTheNotesThePlainLoopGives) {
  // Called twice, this lambda rebuilds identical data because mt19937 is reseeded with 5 each
  // time. It makes 200 scans with 0 to 23 peaks on a 0.125 grid from 120 to 219.875, which
  // contains 126, 126.125 and 204 exactly. About one scan in ten is flagFragIgnore, and each scan
  // has 0 to 2 results. "Other" is never FlagSearch, so it is not searched.
  auto setUp = [] {
    ClearGlobalLists();
    ReporterIons = {{}, {"Low", 126.0f}, {"High", 126.125f}, {"HexNAc", 204.0f}, {"Other", 138.0f}};
    ReporterIons[1].FlagSearch = ReporterIons[2].FlagSearch = ReporterIons[3].FlagSearch = true;
    std::mt19937 random(5);
    for (int j = 0; j < 200; ++j) {
      std::vector<Peak> peaks;
      for (int k = static_cast<int>(random() % 24); k > 0; --k)
        peaks.push_back({120.0f + 0.125f * static_cast<float>(random() % 800)});
      const int s = AddScan(peaks);
      Scans[static_cast<size_t>(s)].flagFragIgnore = random() % 10 == 0;
      for (int r = static_cast<int>(random() % 3); r > 0; --r) AddResult(s, "r");
    }
    ScanResults[5].ScanID = 1000;  // a result whose scan is not loaded belongs to none
  };
  setUp();
  // The window is bypassed and the tolerance is passed directly.
  MarkReporterIonScans(0.25f, ResultLookup::Plain);
  const Observed expected = Observe();
  setUp();
  MarkReporterIonScans(0.25f, ResultLookup::ByScan);
  const Observed observed = Observe();
  EXPECT_EQ(observed.labels, expected.labels);
  EXPECT_EQ(observed.annotations, expected.annotations);
  EXPECT_EQ(observed.results, expected.results);
  int marked = 0;
  // Requiring more than 20 tagged results keeps the equality checks above from passing on data
  // where nothing matched.
  for (const auto& [scan, protein, peptide, group, hits, note, mass, description] : expected.results)
    marked += note.find("+reporter") != std::string::npos;
  EXPECT_GT(marked, 20);
}

}  // namespace

/*
 * Tests the window for iTRAQ and TMT labels. It checks reading Itraq.txt from the working folder
 * into ItraqLabels and the list box, showing and activating a selected label, and tagging scans by
 * the reporter-ion peaks they contain. The Itraq fixture writes the label file, counts matching
 * debug-log lines and reads back the listed names. ItraqTagging builds one scan per TagCase and
 * runs TagScans on it. Selecting and tagging act on whatever PopulateItraQ loaded last, so each
 * test populates first and selects after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "input/definition_file.h"
#include "model/globals.h"
#include "model/settings.h"
#include "review/form_parent_scans.h"
#include "shell/forms.h"
#include "shell/run_preparation_fixture.h"
#include "tools/form_itraq.h"
#include "tools/form_precursors.h"

namespace {

class Itraq : public RunPreparationProgramTest {
 protected:
  TFormItraq& W() { return *FormItraq; }
  // The file is overwritten in binary mode, so line endings stay as written. The temporary stream
  // closes at the end of the statement, so the file is complete before PopulateItraQ reads it.
  void WriteLabels(const std::string& text) {
    std::ofstream(std::filesystem::path(WorkingFolder()) / "Itraq.txt", std::ios::binary) << text;
  }
  // Counts debug-log lines that contain every fragment in parts. With an empty parts vector, every
  // line would count.
  int Logged(const std::vector<std::string>& parts) const {
    int n = 0;
    for (const std::string& line : FormDebug->Minfo.Lines.Items()) {
      bool all = true;
      for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
      n += all;
    }
    return n;
  }
  std::vector<std::string> Listed() const { return FormItraq->LbItraQ.Items.Items(); }
};

// Opening through the main menu loads the shipped label file, which must give exactly these seven
// labels, none of them active, and no message to the user.
TEST_F(Itraq, ShippedFileGivesItsLabels) {
  FormMain->ItraQ1.Click();
  EXPECT_TRUE(W().Visible());
  EXPECT_TRUE(host_->messages.empty());
  struct Label {
    std::string name;
    float mass;
    size_t reporters;
  };
  const std::vector<Label> expected = {
      {"iTRAQ 4-plex", 144.102063f, 4},  {"iTRAQ 8-plex", 304.205360f, 8},   {"TMT 6-plex", 229.162932f, 6},
      {"TMT 10-plex", 229.162932f, 10},  {"TMT 11-plex", 229.162932f, 11},  {"TMTpro 16-plex", 304.207146f, 16},
      {"TMTpro 18-plex", 304.207146f, 18}};
  ASSERT_EQ(ItraqLabels.size(), expected.size());
  std::vector<std::string> names;
  std::set<float> reporterMz;
  // Starts at index 1, so entry 0 of ReporterIons is not among the masses a reporter may take.
  for (size_t i = 1; i < ReporterIons.size(); ++i) reporterMz.insert(ReporterIons[i].Mass);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const TItraQ& l = ItraqLabels[i];
    names.push_back(l.name);
    EXPECT_EQ(l.name, expected[i].name);
    EXPECT_EQ(l.mass, expected[i].mass);
    EXPECT_EQ(l.RI.size(), expected[i].reporters);
    EXPECT_FALSE(l.Active);
    for (size_t r = 0; r < l.RI.size(); ++r) {
      EXPECT_TRUE(reporterMz.count(l.RI[r])) << "reporter " << l.RI[r] << " is not in reporterions.txt";
      // Each reporter must be strictly above the one before, so a repeated channel fails as well
      // as a swapped one.
      if (r > 0) EXPECT_LT(l.RI[r - 1], l.RI[r]) << "channel order";
    }
  }
  EXPECT_EQ(Listed(), names);

  // Reopening reads the file again and lists each label once.
  FormMain->ItraQ1.Click();
  EXPECT_EQ(Listed(), names);
  EXPECT_EQ(ItraqLabels.size(), expected.size());
}

// Lines that are nothing, and lines that cannot be used: the second kind is reported by
// file and line, and the labels around them are read and listed.
TEST_F(Itraq, UnusableLinesAreSkippedAndTheRestListed) {
  WriteLabels(
      "# comment\n"          // 1
      "\n"                   // 2
      "x\n"                  // 3
      "RI\t100.5\n"          // 4: before any label
      "name\tfirst\n"        // 5
      "mass\tabc\n"          // 6: not a number
      "RI\t114.1\n"          // 7
      "Name\tnot a key\n"    // 8: keywords are case-sensitive
      "colour\tred\n"        // 9
      "name\n"               // 10: no value
      "name\tsecond\n"       // 11
      "mass\t 57.5 \textra\n"  // 12
      "RI\t126.1\nRI\t127.1\n");
  W().PopulateItraQ();
  ASSERT_EQ(Listed(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(ItraqLabels[0].mass, 0.0f);
  EXPECT_EQ(ItraqLabels[0].RI, (std::vector<float>{114.1f}));
  EXPECT_EQ(ItraqLabels[1].mass, 57.5f);
  EXPECT_EQ(ItraqLabels[1].RI, (std::vector<float>{126.1f, 127.1f}));
  EXPECT_EQ(Logged({"Itraq.txt, line 4", "skipped"}), 1);
  EXPECT_EQ(Logged({"Itraq.txt, line 6", "\"abc\" is not a number"}), 1);
  EXPECT_EQ(Logged({"Itraq.txt, line 10", "skipped"}), 1);
  for (int quiet : {1, 2, 3, 8, 9})
    EXPECT_EQ(Logged({"Itraq.txt, line " + std::to_string(quiet) + ":"}), 0) << "line " << quiet;
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Itraq, MissingFileIsNamedWithItsFolder) {
  // Loading the shipped file first makes the list non-empty, so an empty list later shows that a
  // failed read clears the old labels.
  W().PopulateItraQ();
  ASSERT_FALSE(Listed().empty());
  std::filesystem::remove(std::filesystem::path(WorkingFolder()) / "Itraq.txt");
  W().PopulateItraQ();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("Itraq.txt"), std::string::npos) << host_->messages[0];
  EXPECT_NE(host_->messages[0].find(WorkingFolder()), std::string::npos) << host_->messages[0];
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(ItraqLabels.empty());
  W().CbItraQ.SetChecked(true);
  // Passes only if TagScans returns with no labels loaded.
  W().TagScans();  // nothing can be selected: nothing happens
}

TEST_F(Itraq, ClickShowsTheLabelAndTicksTheSearchBox) {
  // Label B has no mass line, so its text shows "Mass: " blank. Values are shown with three
  // decimals, for example 115.1077 as 115.108.
  WriteLabels("name\tA\nmass\t144.1021\nRI\t114.1107\nRI\t115.1077\nname\tB\nRI\t126.1277\n");
  W().PopulateItraQ();
  ASSERT_FALSE(W().CbItraQ.Checked());
  W().LbItraQ.SetItemIndex(0);
  W().LbItraQ.Click();
  EXPECT_EQ(W().MItraQ.Lines.Items(), (std::vector<std::string>{"Mass: 144.102", "", "Reporter ions: ", "114.111",
                                                                 "115.108"}));
  EXPECT_TRUE(W().CbItraQ.Checked());
  EXPECT_TRUE(ItraqLabels[0].Active);
  W().LbItraQ.SetItemIndex(1);
  W().LbItraQ.Click();
  // Clicking another entry moves Active to it, so only one label is active at a time.
  EXPECT_FALSE(ItraqLabels[0].Active);
  EXPECT_TRUE(ItraqLabels[1].Active);
  EXPECT_EQ(W().MItraQ.Lines.Items(), (std::vector<std::string>{"Mass: ", "", "Reporter ions: ", "126.128"}));
}

struct Peak {
  float mz, intensity;
};

// Each case gives the label's reporters, the scan's peaks, the "only tagged" box state and the
// ignore flag before tagging. It also gives the expected score, the m/z taken for each reporter
// and the ignore flag after.
struct TagCase {
  std::string what;
  std::vector<float> reporters;
  std::vector<Peak> peaks;
  bool onlyTagged;
  bool ignoredBefore;
  int score;
  std::vector<float> taken;  // ItraQMZ, 0 where not found
  bool ignoredAfter;
};

class ItraqTagging : public Itraq {
 protected:
  void SetUp() override {
    Itraq::SetUp();
    // With 0.1 Da, peaks at 114.05 and 114.15 both match a 114.11 reporter, but 114.25 does not.
    ToleranceDa = 0.1f;
  }
  // One scan with the peaks, tagged by a label holding the reporters.
  const TScan& Tag(const TagCase& c) {
    // Every case rewrites the label file with one label "L" holding only the case's reporters,
    // then reloads it and selects it.
    std::string file = "name\tL\n";
    for (float r : c.reporters) file += "RI\t" + ui::FloatToStr(r) + "\n";
    WriteLabels(file);
    W().PopulateItraQ();
    W().LbItraQ.SetItemIndex(0);
    W().CbItraQOnly.SetChecked(c.onlyTagged);
    // Only Scans[1] is tagged and checked. Entry 0 stays a default scan, and the peak arrays
    // likewise get a leading zero entry before the case's peaks.
    Scans.assign(2, TScan{});
    TScan& s = Scans[1];
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    for (const Peak& p : c.peaks) {
      s.mz.push_back(p.mz);
      s.intensity.push_back(p.intensity);
    }
    s.flagIgnoreScan = c.ignoredBefore;
    W().TagScans();
    // Returns a reference into Scans, read by the caller before the next Tag call rebuilds Scans.
    return Scans[1];
  }
};

TEST_F(ItraqTagging, ReportersFoundAndScored) {
  const std::vector<float> four{114.11f, 115.11f, 116.11f, 117.11f};
  const std::vector<float> three{126.13f, 127.12f, 128.13f};
  // The score is the rounded percentage of reporters found: 3 of 4 gives 75, 1 of 3 gives 33.3 and
  // so 33, 2 of 3 gives 66.7 and so 67. A peak needs an intensity strictly above 2.0. With "only
  // tagged" ticked, anything short of all reporters sets the ignore flag.
  const std::vector<TagCase> cases = {
      {"intensity exactly 2.0 is not taken", {114.11f}, {{114.11f, 2.0f}}, false, false, 0, {0}, false},
      {"just above 2.0 is", {114.11f}, {{114.11f, 2.01f}}, false, false, 100, {114.11f}, false},
      {"two peaks within T: the lower m/z", {114.11f}, {{114.05f, 50}, {114.15f, 900}}, false, false, 100,
       {114.05f}, false},
      {"3 of 4 is 75", four, {{114.1f, 10}, {115.1f, 10}, {117.1f, 10}}, false, false, 75,
       {114.1f, 115.1f, 0, 117.1f}, false},
      {"3 of 4 with only tagged scans is ignored", four, {{114.1f, 10}, {115.1f, 10}, {117.1f, 10}}, true, false,
       75, {114.1f, 115.1f, 0, 117.1f}, true},
      {"4 of 4 with only tagged scans stays", four, {{114.1f, 10}, {115.1f, 10}, {116.1f, 10}, {117.1f, 10}},
       true, false, 100, {114.1f, 115.1f, 116.1f, 117.1f}, false},
      {"a flag set before is never cleared", four, {{114.1f, 10}, {115.1f, 10}, {116.1f, 10}, {117.1f, 10}}, true,
       true, 100, {114.1f, 115.1f, 116.1f, 117.1f}, true},
      {"1 of 3 is 33", three, {{126.13f, 10}}, false, false, 33, {126.13f, 0, 0}, false},
      {"2 of 3 is 67", three, {{126.13f, 10}, {128.13f, 10}}, false, false, 67, {126.13f, 0, 128.13f}, false},
      {"the first intense peak above 200 ends the look", {114.11f}, {{114.11f, 1}, {250, 500}, {114.12f, 500}},
       false, false, 0, {0}, false},
      {"weak peaks above 200 do not", {114.11f}, {{250, 1}, {114.12f, 500}}, false, false, 100, {114.12f},
       false},
      {"outside the tolerance", {114.11f}, {{114.25f, 500}}, false, false, 0, {0}, false},
      {"no peaks at all", {114.11f, 115.11f}, {}, true, false, 0, {0, 0}, true},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TScan& s = Tag(c);
    EXPECT_EQ(s.Extra().ItraqScore, c.score);
    EXPECT_EQ(s.Extra().ItraQMZ, c.taken);
    ASSERT_EQ(s.Extra().ItraqObserved.size(), c.reporters.size());
    ASSERT_EQ(s.Extra().ItraQint.size(), c.reporters.size());
    for (size_t r = 0; r < c.taken.size(); ++r) {
      // The observed flag and the stored intensity must agree with whether an m/z was taken for
      // that reporter.
      EXPECT_EQ(s.Extra().ItraqObserved[r], c.taken[r] != 0) << r;
      EXPECT_EQ(s.Extra().ItraQint[r] > 0, c.taken[r] != 0) << r;
    }
    EXPECT_EQ(s.flagIgnoreScan, c.ignoredAfter);
  }
}

TEST_F(ItraqTagging, NothingWithoutALabelOrWithoutReporters) {
  const TagCase full{"", {114.11f}, {{114.11f, 500}}, false, false, 100, {114.11f}, false};
  Tag(full);
  // The score is set to 7 so that any later rewrite by TagScans would show.
  Scans[1].MutableExtra().ItraqScore = 7;
  // With no selection, TagScans must leave the earlier result alone.
  W().LbItraQ.SetItemIndex(-1);
  W().TagScans();
  EXPECT_EQ(Scans[1].Extra().ItraqScore, 7);

  // A label without RI lines must not touch the score, the stored m/z list or the ignore flag,
  // even with "only tagged" ticked.
  WriteLabels("name\tempty\nmass\t100\n");
  W().PopulateItraQ();
  W().LbItraQ.SetItemIndex(0);
  W().CbItraQOnly.SetChecked(true);
  W().TagScans();
  EXPECT_EQ(Scans[1].Extra().ItraqScore, 7);
  EXPECT_EQ(Scans[1].Extra().ItraQMZ.size(), 1u);
  EXPECT_FALSE(Scans[1].flagIgnoreScan);
}

// A load with "Include in search" ticked tags its scans, and the precursor window's list
// of parent scans shows the score.
TEST_F(Itraq, LoadTagsTheScansAndParentScansShowTheScore) {
  FormMain->ItraQ1.Click();
  W().LbItraQ.SetItemIndex(0);  // iTRAQ 4-plex
  W().LbItraQ.Click();
  ASSERT_TRUE(W().CbItraQ.Checked());
  // Builds the peaks: each reporter at intensity 30000, followed by 12 fragment peaks for the
  // precursor.
  auto withReporters = [](std::vector<float> reporters, double precursorMz) {
    std::vector<MgfPeak> peaks;
    for (float r : reporters) peaks.push_back({r, 30000});
    for (const MgfPeak& p : FragmentPeaks(12, precursorMz)) peaks.push_back(p);
    return peaks;
  };
  const std::string mgf = Write("itraq.mgf", MgfText({
                                                 {1, 2, 500.27, 2, 100, withReporters({114.111f, 115.108f, 116.111f,
                                                                                       117.114f}, 500.27)},
                                                 {2, 2, 700.35, 2, 400, withReporters({114.111f, 117.114f}, 700.35)},
                                             }));
  ChooseCID({mgf}, ui::mbYes);
  std::vector<int> scores;
  for (size_t s = 1; s < Scans.size(); ++s) scores.push_back(Scans[s].Extra().ItraqScore);
  // The first spectrum has all four 4-plex reporters, giving 100. The second has 2 of 4, giving
  // 50.
  EXPECT_EQ(scores, (std::vector<int>{100, 50}));

  ui::StringGrid& g = FormParentScans->GridParentScans;
  std::vector<std::string> shown;
  for (size_t u = 1; u < UniquePrecursors.size(); ++u) {
    // The grid is cleared before each precursor, so the last row holds that precursor's scan.
    FormPrecursors->ClearParentScans();
    FormPrecursors->ReportMatchingScans(static_cast<int>(u));
    shown.push_back(g.Cells(g.ColumnByHeader("itraQ"), g.RowCount() - 1));
  }
  // Sorted because the test does not fix the order of UniquePrecursors, only the set of scores
  // shown.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"100", "50"}));
}

}  // namespace

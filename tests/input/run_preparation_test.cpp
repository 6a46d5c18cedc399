/*
 * Tests the steps that prepare a loaded run: the charge hints, the peak-count and charge filters
 * with the hints they raise once, the check for poor fragmentation, the numbering of sample
 * conditions, level-1 coverage, precursor labels and precursor statistics. Each test fills the
 * global Scans through the fixture's AddScan and ReadScan, calls one step, and reads the flags,
 * fields, messages or log lines it leaves.
 */
#include "input/run_preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/settings.h"
#include "scan_prep_fixture.h"

namespace {

class RunPreparationTest : public ScanPrepTest {
 protected:
  void SetUp() override {
    ScanPrepTest::SetUp();
    // The hint flags are globals that stay set once a hint shows, so each test starts with both
    // cleared.
    ChargeHintShown = PeakHintShown = false;
  }
  // A scan of `peaks` peaks at m/z 200, 201, ...
  static TScan ScanWithPeaks(int charge, int peaks) {
    std::vector<Peak> list;
    // Every peak has intensity 100, so only the peak count differs between scans.
    for (int k = 0; k < peaks; ++k) list.push_back({200.0f + k, 100});
    return ReadScan(charge, list);
  }
};

TEST_F(RunPreparationTest, ChargeHintRulesAtTheirBoundaries) {
  struct Case {
    const char* what;
    std::array<int32_t, 10> histogram;  // charges 1 to 10
    std::vector<int> rules;
  };
  // Index k holds charge k + 1. Rule 1 needs H3 above H2 and above 10. Rule 2 needs H2 at most 40
  // % of S, where S sums charges 3 to 8: in the fifth case the 500s at charges 9 and 10 are left
  // out, giving S = 100 with H2 = 40. Rule 3 comes when S is 0 and H1 is above H2.
  const std::vector<Case> cases = {
      {"H3 11 over H2 10: rule 1", {0, 10, 11}, {1}},
      {"H3 10 over H2 9: H3 too small", {0, 9, 10}, {}},
      {"H2 40 of S 100: rule 2", {0, 40, 0, 100}, {2}},
      {"H2 41 of S 100: no rule 2", {0, 41, 0, 100}, {}},
      {"S from charges 3 to 8 only", {0, 40, 50, 10, 10, 10, 10, 10, 500, 500}, {1, 2}},
      {"S 0: no quotient, singly charged win", {5, 3}, {3}},
      {"nothing loaded", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChargeHintRules(c.histogram), c.rules) << c.what;
}

TEST_F(RunPreparationTest, PeakClassesFollowTheirBoundariesNotTheCaptions) {
  for (int peaks : {9, 10, 49, 50, 99, 100}) AddScan(ScanWithPeaks(2, peaks));
  // Entry 0 of Scans is skipped below, so this extra entry is the seventh scan checked.
  Scans.emplace_back();  // no peak array at all: the last class
  struct Case {
    std::array<bool, 4> boxes;
    std::vector<bool> ignored;
  };
  // Each case unticks one box. Box 0 drops fewer than 10 peaks, box 1 drops 10 to 49, box 2 drops
  // 50 to 99, and box 3 drops 100 or more along with a scan that has no peak array.
  const std::vector<Case> cases = {
      {{false, true, true, true}, {true, false, false, false, false, false, false}},
      {{true, false, true, true}, {false, true, true, false, false, false, false}},
      {{true, true, false, true}, {false, false, false, true, true, false, false}},
      {{true, true, true, false}, {false, false, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    TPrecursorFilterSettings filters;
    filters.peaks = c.boxes;
    CheckPArentPeaks(filters);
    std::vector<bool> ignored;
    for (size_t s = 1; s < Scans.size(); ++s) ignored.push_back(Scans[s].flagFragIgnore);
    EXPECT_EQ(ignored, c.ignored);
  }
  // The log text is matched exactly as the code writes it.
  EXPECT_TRUE(Logged("end check fragmentatino"));
}

TEST_F(RunPreparationTest, ChargeClassesPutZeroAndHighChargesWithTheLastBox) {
  for (int z : {0, 1, 2, 3, 4, 7}) AddScan(ScanWithPeaks(z, 12));
  TPrecursorFilterSettings filters;
  filters.charge = {true, true, true, false};
  // With the fourth box off, charges 0, 4 and 7 are ignored, so that box holds charge 0 and every
  // charge from 4 up. Boxes 0 to 2 are charges 1 to 3.
  CheckPArentCharges(filters);
  std::vector<bool> ignored;
  for (size_t s = 1; s < Scans.size(); ++s) ignored.push_back(Scans[s].flagZIgnore);
  EXPECT_EQ(ignored, (std::vector<bool>{true, false, false, false, true, true}));
  EXPECT_TRUE(Logged("3 scans ignored due to charge, out of 6"));
  EXPECT_TRUE(LoggedEnding(" - Info: scans forwarded: 3"));
}

TEST_F(RunPreparationTest, DismissalHintsAboveTwentyFourPercentOnceUntilReset) {
  const std::string chargeHint =
      "Hint: Many scans will be dismissed on account of charge. You may consider changing your search-settings to "
      "include these";
  const std::string peakHint =
      "Hint: Many scans will be dismissed by your fragmentation settings. You may consider changing your "
      "search-settings to include these";
  // 1,000 scans: 240 or 241 of them singly charged and with 5 peaks.
  auto load = [](int dismissed) {
    ClearGlobalLists();
    for (int s = 0; s < 1000; ++s) AddScan(ScanWithPeaks(s < dismissed ? 1 : 2, s < dismissed ? 5 : 20));
  };
  TPrecursorFilterSettings filters;
  filters.charge[0] = false;
  filters.peaks[0] = false;
  load(240);
  CheckPArentCharges(filters);
  CheckPArentPeaks(filters);
  EXPECT_TRUE(host_->messages.empty()) << "24.0 % is not above 24";
  load(241);
  CheckPArentCharges(filters);
  CheckPArentPeaks(filters);
  // The second pair of calls adds no message, because each hint shows only once until its flag is
  // cleared.
  CheckPArentCharges(filters);
  CheckPArentPeaks(filters);
  EXPECT_EQ(host_->messages, (std::vector<std::string>{chargeHint, peakHint}));
  ChargeHintShown = PeakHintShown = false;
  CheckPArentCharges(filters);
  EXPECT_EQ(host_->messages.back(), chargeHint);
}

TEST_F(RunPreparationTest, PoorFragmentationCountsScansOfEightPeaksOrFewer) {
  for (int peaks : {8, 9}) {
    log_.clear();
    ClearGlobalLists();
    for (int s = 0; s < 4; ++s) AddScan(ScanWithPeaks(2, peaks));
    // Four scans of 8 peaks each give the hint and four of 9 do not, so 8 is the most a poorly
    // fragmented scan can have.
    CheckPoorFragmentation();
    EXPECT_EQ(Logged("Hint: You have a large number of poorly fragmented scans. Consider pre-filtering your datasets"),
              peaks == 8)
        << peaks << " peaks";
  }
}

TEST_F(RunPreparationTest, SampleConditionsMergeEqualTextsAndNumberTheScans) {
  struct Case {
    const char* what;
    std::optional<std::vector<std::string>> texts;
    std::vector<std::string> logged;
    std::vector<int32_t> conditionNumbers;  // of the scans of files 0 and 1
  };
  // Equal texts share one number: "heat" twice gets 0 and "cold" gets 1. Scans of a file with no
  // row keep their old number of 7, as file 1 does in the one-row case.
  const std::vector<Case> cases = {
      {"no file row", std::vector<std::string>{}, {"None"}, {7, 7}},
      {"one empty row", std::vector<std::string>{""}, {"0 : "}, {0, 7}},
      {"equal texts", std::vector<std::string>{"heat", "cold", "heat"}, {"0 : heat", "1 : cold"}, {0, 1}},
      {"no column", std::nullopt, {"No conditions column"}, {7, 7}},
  };
  for (const Case& c : cases) {
    log_.clear();
    ClearGlobalLists();
    MGFFiles.resize(3);
    MGFFiles[0].ConditionDescription = "heat";
    MGFFiles[1].ConditionDescription = "cold";
    if (c.texts && c.texts->size() == 1) MGFFiles[0].ConditionDescription = "";
    for (int file : {0, 1}) {
      TScan& s = AddScan(ScanWithPeaks(2, 3));
      s.FileID = file;
      s.ConditionNumber = 7;
    }
    ReadSampleConditions(c.texts);
    // When there is a column, the first log line is left out of the comparison.
    std::vector<std::string> logged(log_.begin() + (c.texts ? 1 : 0), log_.end());
    EXPECT_EQ(logged, c.logged) << c.what;
    EXPECT_EQ((std::vector<int32_t>{Scans[1].ConditionNumber, Scans[2].ConditionNumber}), c.conditionNumbers)
        << c.what;
  }
}

TEST_F(RunPreparationTest, Level1CoverageOfWorkProtein) {
  auto peptide = [](int first, const std::string& sequence) {
    TPeptide p;
    p.FirstRes = first;
    p.sequence = sequence;
    return p;
  };
  WorkProtein.Sequence.clear();
  WorkProtein.Peptides = {TPeptide{}, peptide(1, "AK")};
  CalculateLevel1Coverage();
  // An empty sequence gives a coverage of -1 and an average peptide length of 0.
  EXPECT_EQ(WorkProtein.ResidueCoverage, -1.0f);
  EXPECT_EQ(WorkProtein.AvgPepLength, 0);

  // Digested: blank peptides at both ends, the last residue in the C-terminal peptide.
  WorkProtein.Sequence = "MAKGGRPEK";
  WorkProtein.Peptides = {TPeptide{}, peptide(1, "MAK"), peptide(4, "GGR"), peptide(7, "PEK"), TPeptide{}};
  CalculateLevel1Coverage();
  EXPECT_EQ(WorkProtein.ResidueCoverage, 100.0f);
  // MAK, GGR and PEK cover all 9 residues. The average counts four entries, the blank last one
  // included but not entry 0, so 9 div 4 = 2.
  EXPECT_EQ(WorkProtein.AvgPepLength, 9 / 4) << "the blank last entry counts as a peptide";

  WorkProtein.Peptides = {TPeptide{}, peptide(1, "MAK"), peptide(4, "GG")};
  CalculateLevel1Coverage();
  // MAK and GG cover 5 of 9 residues, about 55.6 %.
  EXPECT_FLOAT_EQ(WorkProtein.ResidueCoverage, 5.0f / 9.0f * 100.0f);
  EXPECT_EQ(WorkProtein.AvgPepLength, 2) << "5 div 2";
}

TEST_F(RunPreparationTest, AnnotatePrecursorLabelsAndFlags) {
  // 2+ precursor of M = 998: peaks at the m/z, at (M + 1) and at m/z 10.
  TScan& s = AddScan(ReadScan(2, {{10.0f, 50}, {499.8f, 100}, {500.0f, 201}, {999.0f, 150}}));
  s.precursor = 499.6f;
  s.precursormass = 998.0f;
  s.AverageIntensity = 100;
  AnnotatePrecursor(0.2f);
  // The peak at 499.8 lies within 0.2 of 499.6 and is labelled "Precursor". The peaks at 500 and
  // 999 get charged precursor labels. The peak at 10 stays blank. peakCharge has one more entry
  // than the list of labels.
  EXPECT_EQ(Labels(s), (std::vector<std::string>{"", "Precursor", "Prec (500)2+", "Prec (999)1+"}));
  EXPECT_EQ(s.peakCharge, (std::vector<int32_t>{0, 0, 2, 2, 1}));
  EXPECT_EQ(s.Iontype[2], "p");
  EXPECT_TRUE(s.FlagStrongPrecursor) << "201 is above twice the average";

  // intensity[3] is the peak at 500, which held 201; at 200 it equals twice the average of 100.
  s.intensity[3] = 200;
  AnnotatePrecursor(0.2f);
  EXPECT_FALSE(s.FlagStrongPrecursor) << "exactly twice the average is not strong";

  // A peak at m/z 10 or below never gets a step-3 label; step 2 still labels it.
  TScan& low = AddScan(ReadScan(1, {{9.0f, 10}}));
  low.precursor = 9.0f;
  low.precursormass = 8.0f;
  AnnotatePrecursor(0.25f);
  EXPECT_EQ(Labels(Scans.back()), (std::vector<std::string>{"Precursor"}));
}

TEST_F(RunPreparationTest, PrecursorStatistics) {
  // Of the masses 90, 500 and 2000, the smallest taken is 500, so 90 is left out. Intensities 1.5,
  // 2.5 and 3.0 become 2, 2 and 3 before the integer average.
  for (auto [mass, intensity] : {std::pair{90.0f, 1.5f}, {500.0f, 2.5f}, {2000.0f, 3.0f}}) {
    TScan& s = AddScan(ScanWithPeaks(2, 3));
    s.precursormass = mass;
    s.PrecursorIntensity = intensity;
  }
  findminmaxprecursors();
  EXPECT_EQ(MinParentMass, 500.0f);
  EXPECT_EQ(MaxParentMass, 2000.0f);
  EXPECT_EQ(MaxPrecursorIntensity, 3);
  EXPECT_EQ(AvgPrecursorIntensity, 2) << "(2 + 2 + 3) div 3";
  EXPECT_TRUE(LoggedEnding(" - Info: smallest observed parent mass: 500"));
  EXPECT_TRUE(LoggedEnding(" - Info: Most intense precursor at: 3"));

  // Intensities past 32 bits are clamped, and their sum does not wrap.
  for (TScan& s : Scans) s.PrecursorIntensity = 3.0e38f;
  // Entry 0 is set to 0 yet the average stays at the maximum, so entry 0 does not take part.
  Scans[0].PrecursorIntensity = 0;
  findminmaxprecursors();
  EXPECT_EQ(MaxPrecursorIntensity, 2147483647);
  EXPECT_EQ(AvgPrecursorIntensity, 2147483647);

  ClearGlobalLists();
  findminmaxprecursors();
  // With no scans, MinParentMass keeps 10000 and the average is 0, with no division by zero.
  EXPECT_EQ(MinParentMass, 10000.0f);
  EXPECT_EQ(AvgPrecursorIntensity, 0);
}

}  // namespace

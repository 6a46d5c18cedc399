/*
 * Tests the MS1 feature steps on scans built by the MS1Test fixture: grouping survey-scan peaks
 * into precursor features, relative quantities, retention ranges, the feature-count limit, parent
 * isotope correction, parent-scan matching, and linking fragment scans and search results to
 * features. Scans and MSPrecursors each keep an empty entry at index 0, so the first real scan or
 * feature has index 1. Feature-building tests run assignment and then derivation through Assign,
 * and they read fields such as mass, AvgRETN, Tbegin and RelativeQuant only after both steps. The
 * other tests call single steps on features that the fixture makes directly.
 */
#include "input/ms1_features.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ms1_fixture.h"

namespace {

using MS1FeaturesTest = MS1Test;

// Assignment must come first: the derivation step fills its fields from the features and member
// scans that assignment recorded.
void Assign(const MS1Settings& s) {
  AssignMSPrecursors(s);
  DeriveMSPrecursorFields(s);
}

TEST_F(MS1FeaturesTest, TwoScansWithinTheWindowMakeOneFeature) {
  AddScan(SurveyScan(0, 101, {{500.25f, 2000, 2}}));
  AddScan(SurveyScan(0, 202, {{500.25f, 3000, 2}}));
  // Retention 101 and 202 lie within the window, so the second peak joins: Quant is 2000 + 3000 =
  // 5000, AvgRETN is (101 + 202) / 2 = 151.5, truncated to 151, and mass is 500.25 × 2 minus two
  // hydrogens.
  Assign(settings_);
  ASSERT_EQ(MSPrecursors.size(), 2u);
  const TMSPrecursor& f = MSPrecursors[1];
  EXPECT_EQ(f.Quant, 5000);
  EXPECT_EQ(f.AvgRETN, 151);  // 151.5 truncated
  EXPECT_EQ(f.Tbegin, 101);
  EXPECT_EQ(f.Tend, 202);
  EXPECT_EQ(f.MostIntense, 3000);
  EXPECT_EQ(f.LeastIntense, 2000);
  EXPECT_EQ(f.msscan, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(f.RelativeQuant, 100);
  EXPECT_FLOAT_EQ(f.mass, 500.25f * 2 - 2 * HydrogenMass);
  EXPECT_EQ(Scans[1].MSprecursorPointer, 1);
  EXPECT_EQ(Scans[2].MSprecursorPointer, 1);
  // Log lines are matched exactly as the code writes them.
  EXPECT_TRUE(Logged("MS precursors: 1"));
  EXPECT_TRUE(Logged("Done: Calcultaing RETN ranges"));
}

TEST_F(MS1FeaturesTest, APeakOutsideTheWindowSeedsNothingAndJoinsNothing) {
  AddScan(SurveyScan(0, 100, {{500.25f, 2000, 2}}));
  AddScan(SurveyScan(0, 401, {{500.25f, 3000, 2}}));
  Assign(settings_);
  // The gap is 301 seconds, so the later peak neither joins feature 1 nor starts a feature of its
  // own, and Quant stays at 2000.
  ASSERT_EQ(MSPrecursors.size(), 2u);
  EXPECT_EQ(MSPrecursors[1].msscan.size(), 1u);
  EXPECT_EQ(MSPrecursors[1].Quant, 2000);
}

TEST_F(MS1FeaturesTest, WeakLowUnchargedOrEarlyPeaksSeedNothing) {
  struct Case {
    const char* name;
    int retention;
    MS1Peak peak;
    size_t features;
  };
  // A seed needs intensity above 1000, m/z above 200, a nonzero charge and retention above 1; the
  // last case, at 200.01, 1000.5, charge 1 and retention 2, is a peak that just passes.
  const Case cases[] = {
      {"intensity 1000", 100, {500.0f, 1000, 2}, 0},
      {"m/z 200", 100, {200.0f, 5000, 2}, 0},
      {"charge 0", 100, {500.0f, 5000, 0}, 0},
      {"retention 1", 1, {500.0f, 5000, 2}, 0},
      {"just above both limits", 2, {200.01f, 1000.5f, 1}, 1},
  };
  for (const Case& c : cases) {
    // Resets Scans to the index-0 entry so no case sees an earlier case's scans.
    Scans.assign(1, TScan());
    AddScan(SurveyScan(0, c.retention, {c.peak}));
    AddScan(SurveyScan(0, c.retention + 10, {}));
    Assign(settings_);
    // Subtracts the index-0 entry to count real features.
    EXPECT_EQ(MSPrecursors.size() - 1, c.features) << c.name;
  }
}

TEST_F(MS1FeaturesTest, GrowthTakesUnchargedPeaksAndTheFirstInStoredOrder) {
  AddScan(SurveyScan(0, 100, {{500.25f, 2000, 2}}));
  // Charge 3 is not the feature's; the uncharged peak joins; the later peak at the same
  // m/z waits for a feature of its own m/z and is seen as known.
  AddScan(SurveyScan(0, 110, {{500.25f, 9000, 3}, {500.26f, 4000, 0}, {500.25f, 7000, 2}}));
  Assign(settings_);
  ASSERT_EQ(MSPrecursors.size(), 2u);
  // mspeak holds, for each member scan, the peak index used: peak 1 of scan 1 and the uncharged
  // peak 2 of scan 2, giving Quant 2000 + 4000 = 6000.
  EXPECT_EQ(MSPrecursors[1].mspeak, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(MSPrecursors[1].Quant, 6000);
  // PeakUsed is indexed by peak: the charge-3 peak 1 stays unused and the joined peak 2 is marked.
  EXPECT_FALSE(Scans[2].Extra().PeakUsed[1]);
  EXPECT_TRUE(Scans[2].Extra().PeakUsed[2]);
}

// RelativeQuant is 100 × Quant / largest Quant: 3e9 of 6e9 gives 50 and 0 gives 0. These
// quantities exceed 32 bits.
TEST_F(MS1FeaturesTest, RelativeQuantHoldsPastThirtyTwoBits) {
  AddFeature(500, 2).Quant = 6000000000;
  AddFeature(600, 2).Quant = 3000000000;
  AddFeature(700, 2).Quant = 0;
  CalculateRelativeQuant();
  EXPECT_EQ(MSPrecursors[1].RelativeQuant, 100);
  EXPECT_EQ(MSPrecursors[2].RelativeQuant, 50);
  EXPECT_EQ(MSPrecursors[3].RelativeQuant, 0);
}

TEST_F(MS1FeaturesTest, RetentionRangesIgnoreTimesOutsideOneToTenThousand) {
  AddFeature(500, 2).MsRETN = {0, 12000};
  AddFeature(600, 2).MsRETN = {50, 20};
  // With times 0 and 12000, Tbegin stays at 10000 and Tend becomes 12000; the unordered pair 50
  // and 20 gives 20 to 50.
  CalculateRetnRanges();
  EXPECT_EQ(MSPrecursors[1].Tbegin, 10000);
  EXPECT_EQ(MSPrecursors[1].Tend, 12000);
  EXPECT_EQ(MSPrecursors[2].Tbegin, 20);
  EXPECT_EQ(MSPrecursors[2].Tend, 50);
}

TEST_F(MS1FeaturesTest, OverflowEndsTheFirstPassWithoutTouchingAbort) {
  // One feature per peak, 0.05 apart: the 49,999th does not fit.
  for (int scan = 0; scan < 50; ++scan) {
    std::vector<MS1Peak> peaks;
    // Each peak is 0.05 above the one before across all 50 scans, so 50,000 distinct m/z values
    // each need their own feature.
    for (int k = 0; k < 1000; ++k) peaks.push_back({201.0f + 0.05f * static_cast<float>(scan * 1000 + k), 5000, 1});
    AddScan(SurveyScan(0, 100 + scan, peaks));
  }
  AddScan(SurveyScan(0, 200, {{201.0f, 4000, 1}}));  // grows the first feature
  // The pass stops at 49,998 features whether or not AbortSearch was set beforehand, and it leaves
  // the flag unchanged.
  for (bool abortBefore : {false, true}) {
    AbortSearch = abortBefore;
    AssignMSPrecursors(settings_);
    EXPECT_EQ(AbortSearch, abortBefore);
    EXPECT_EQ(MSPrecursors.size() - 1, 49998u);
    EXPECT_TRUE(Logged("Too many MS precursors. Exiting"));
    EXPECT_TRUE(Logged("MS precursors: 49998"));
    // Feature 1 still takes the 4000 peak at retention 200: 5000 + 4000 = 9000.
    EXPECT_EQ(MSPrecursors[1].Quant, 9000);
  }
}

TEST_F(MS1FeaturesTest, IsotopeCorrectionMovesToTheLowerIsotopeOfAStrongParentPeak) {
  struct Case {
    const char* name;
    float parentIntensity;
    int charge;
    float precursor;
    std::string title;
  };
  // At charge 2, 599.796 lies about one isotope spacing (0.504) below 600.3. A parent peak of
  // intensity 800 moves the precursor down and extends the title, while intensity 400 or charge 0
  // leaves both unchanged.
  const Case cases[] = {
      {"strong parent peak", 800, 2, 599.796f, "scan; Parent mass corrected from 600.3"},
      {"weak parent peak", 400, 2, 600.3f, "scan"},
      {"no charge", 800, 0, 600.3f, "scan"},
  };
  for (const Case& c : cases) {
    // Each case starts from only the index-0 scan and an empty log, so the count message refers to
    // this case alone.
    Scans.assign(1, TScan());
    log_.clear();
    AddScan(SurveyScan(0, 100, {{599.796f, c.parentIntensity}, {601.0f, 5000}}));
    // The fragment scan names scan 1, the survey scan, as its parent.
    TScan& s = AddScan(FragmentScan(0, 600.3f, c.charge, 1));
    s.title = "scan";
    CorrectParentIsotopes(settings_);
    EXPECT_FLOAT_EQ(Scans[2].precursor, c.precursor) << c.name;
    EXPECT_EQ(Scans[2].title, c.title) << c.name;
    EXPECT_TRUE(Logged(std::string("Corrected ") + (c.title == "scan" ? "0" : "1") + " parent isotopes.")) << c.name;
  }
  EXPECT_TRUE(Logged("Now: Correcting isotopes"));
}

TEST_F(MS1FeaturesTest, ParentsAreFoundInTheScansOwnFile) {
  for (int file : {0, 1}) {
    TScan parent = SurveyScan(file, 100, {});
    parent.finnegan = "7";
    AddScan(parent);
    TScan child = FragmentScan(file, 500, 2, 0);
    child.finnegan = "8";
    child.MutableExtra().ParentFinnegan = "7";
    AddScan(child);
  }
  TScan repeated = SurveyScan(1, 120, {});
  repeated.finnegan = "7";
  AddScan(repeated);
  TScan late = FragmentScan(1, 500, 2, 0);
  late.MutableExtra().ParentFinnegan = "7";
  AddScan(late);
  // In file 1, finnegan 7 appears in scans 3 and 5. Child 6 is listed under both, while its
  // ParentScanno takes the later match, 5; the file-0 parent never matches file-1 children.
  MatchParentScans();
  EXPECT_EQ(Scans[2].ParentScanno, 1);
  EXPECT_EQ(Scans[4].ParentScanno, 3);
  EXPECT_EQ(Scans[6].ParentScanno, 5);  // the last match decides
  EXPECT_EQ(Scans[1].Extra().Childscan, (std::vector<int32_t>{2}));
  EXPECT_EQ(Scans[3].Extra().Childscan, (std::vector<int32_t>{4, 6}));
  EXPECT_EQ(Scans[5].Extra().Childscan, (std::vector<int32_t>{6}));
}

TEST_F(MS1FeaturesTest, FragmentScansMatchFeaturesOfTheirChargeOrOfNone) {
  AddScan(FragmentScan(0, 500.01f, 2, 0));
  AddScan(FragmentScan(0, 500.01f, 3, 0));
  AddScan(FragmentScan(0, 500.03f, 2, 0));
  AddScan(SurveyScan(0, 100, {}));
  Scans.back().precursor = 500.0f;
  AddFeature(500.0f, 2);
  AddFeature(500.0f, 0);
  MatchPrecursorsToMSMS(settings_);
  // MSMSscans begins with a 0 entry. The charge-2 feature takes only scan 1, the uncharged feature
  // takes scans 1 and 2 whatever their charge, and scan 3, 0.03 away, joins neither.
  EXPECT_EQ(MSPrecursors[1].MSMSscans, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(MSPrecursors[2].MSMSscans, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(MS1FeaturesTest, TheResultsFeatureHasAPeakInTheParentAtThePrecursor) {
  AddScan(SurveyScan(0, 100, {{500.25f, 5000, 2}, {700.0f, 9000, 2}}));
  AddScan(SurveyScan(0, 300, {{500.25f, 4000, 2}}));
  AddScan(FragmentScan(0, 500.25f, 2, 2));
  AddScan(FragmentScan(0, 500.25f, 3, 2));
  AddScan(FragmentScan(0, 500.25f, 0, 2));
  AddScan(FragmentScan(0, 500.25f, 2, 0));
  Assign(settings_);
  ASSERT_EQ(MSPrecursors.size(), 3u);
  // Scan 2's back-pointer names the last feature with a peak in it, not the precursor's.
  MSPrecursors[2].msscan.push_back(2);
  SetScanPrecursorPointers();
  ASSERT_EQ(Scans[2].MSprecursorPointer, 2);
  const int p = AddProtein({{1000, 2}});
  // The results point at scans 3 to 6: a charge-2 fragment with parent 2, then charge 3, charge 0,
  // and a fragment with no parent.
  const int charged = AddResult(3, p), otherCharge = AddResult(4, p), uncharged = AddResult(5, p), noParent = AddResult(6, p);
  // The precomputed lookup must give the same feature as the single-result call for every case.
  const ResultPrecursorFeatures many(settings_);
  const struct {
    int result;
    int32_t feature;
  } cases[] = {{charged, 1}, {otherCharge, 0}, {uncharged, 1}, {noParent, 0}, {0, 0}, {99, 0}};
  // Sets the global tolerance before the lookups; TearDown resets it to 0.
  ToleranceMS1 = settings_.toleranceMS1Mz;
  for (const auto& c : cases) {
    EXPECT_EQ(MS1FeatureOfResultPrecursor(c.result, settings_), c.feature) << c.result;
    EXPECT_EQ(many.Of(c.result), c.feature) << c.result;
    // Results 0 and 99 look up scan 0, and both must give feature 0.
    const int32_t scan = c.result > 0 && c.result < 99 ? ScanResults[static_cast<size_t>(c.result)].ScanID : 0;
    EXPECT_EQ(PrecursorFeatureOfScan(scan), c.feature) << c.result;
  }
}

}  // namespace

// Deisotoping: clusters, labels, charges and the checks of algorithms I and II.
#include "input/deisotope.h"

#include "model/peak_types.h"
#include "scan_prep_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class DeisotopeTest : public ScanPrepTest {
 protected:
  static TScan Deisotoped(TScan s, IsotopeAlgorithm algorithm) {
    std::vector<char> claimed;
    DeisotopeScan(s, algorithm, TDeisotopeSettings(), claimed);
    return s;
  }
};

const std::vector<Peak> kThreeMemberCluster = {
    {500.00f, 1000}, {500.50f, 800}, {501.00f, 400}, {700.00f, 50}, {900.00f, 50}};

TEST_F(DeisotopeTest, ThreeMemberClusterTakesTheFirstMatchingChargeBelowThePrecursors) {
  AddScan(ReadScan(3, kThreeMemberCluster));
  AnnotateIsotopes(1, TDeisotopeSettings());
  const TScan& s = Scans[1];
  EXPECT_EQ(Labels(s), (Strings{"mono", "isotope", "isotope", "", ""}));
  EXPECT_EQ(s.peakCharge, (std::vector<int32_t>{0, 2, 2, 2, 0, 0}));
  EXPECT_EQ(s.MonoPeak[2], 1);
  EXPECT_EQ(s.MonoPeak[3], 1);
  EXPECT_EQ(s.MonoisotopeCount, 1);
  EXPECT_EQ(s.peakKeep, (std::vector<bool>{false, true, false, false, true, true}));
  EXPECT_EQ(s.IsSingleton, (std::vector<bool>{true, false, false, false, true, true}));
}

TEST_F(DeisotopeTest, NoPrecursorChargeLabelsNothing) {
  for (IsotopeAlgorithm algorithm : {IsotopeAlgorithm::I, IsotopeAlgorithm::II}) {
    const TScan s = Deisotoped(ReadScan(0, kThreeMemberCluster), algorithm);
    EXPECT_EQ(Labels(s), Strings(5, ""));
    EXPECT_EQ(s.MonoisotopeCount, 0);
    EXPECT_EQ(s.IsSingleton, std::vector<bool>(6, true));
  }
}

struct AlgorithmCase {
  const char* name;
  int charge;
  std::vector<Peak> peaks;
  Strings labelsI, labelsII;
};

class AlgorithmTable : public DeisotopeTest, public testing::WithParamInterface<AlgorithmCase> {};

TEST_P(AlgorithmTable, LabelsOfBothAlgorithms) {
  const AlgorithmCase& c = GetParam();
  const TScan one = Deisotoped(ReadScan(c.charge, c.peaks), IsotopeAlgorithm::I);
  const TScan two = Deisotoped(ReadScan(c.charge, c.peaks), IsotopeAlgorithm::II);
  EXPECT_EQ(Labels(one), c.labelsI);
  EXPECT_EQ(Labels(two), c.labelsII);
  EXPECT_TRUE(one.peaktype[0].empty());
  EXPECT_TRUE(two.peaktype[0].empty());
}

INSTANTIATE_TEST_SUITE_P(
    Deisotoping, AlgorithmTable,
    testing::Values(
        AlgorithmCase{"SecondPeak15TimesTheFirstIsNoIsotopeForI", 2, {{500.0f, 100}, {500.5f, 1500}},
                      {"", ""}, {"mono", "isotope"}},
        AlgorithmCase{"SecondPeakBelow15TimesIsAnIsotope", 2, {{500.0f, 100}, {500.5f, 1400}},
                      {"mono", "isotope"}, {"mono", "isotope"}},
        // 150 x 5 x 1 is below 1000: I rejects it and goes on to the next candidate, which
        // matches at charge 1. The rejected peak then starts a cluster of its own and takes
        // the claimed peak again.
        AlgorithmCase{"WeakCandidateRejectedLookAheadGoesOn", 2, {{500.0f, 1000}, {500.5f, 150}, {501.0f, 900}},
                      {"mono", "mono", "isotope"}, {"mono", "isotope", "isotope"}},
        // II stops at the 9; its next start takes the cluster that follows.
        AlgorithmCase{"IIStopsBelowIntensity10", 2, {{500.0f, 1000}, {500.5f, 9}, {501.0f, 500}},
                      {"mono", "", "isotope"}, {"", "mono", "isotope"}},
        AlgorithmCase{"LastPeakIsAMember", 2, {{500.0f, 1000}, {500.5f, 600}}, {"mono", "isotope"},
                      {"mono", "isotope"}},
        // A start of intensity 0 has no ratio to its candidates; the next start does.
        AlgorithmCase{"ZeroIntensityStartOpensNoCluster", 2, {{499.5f, 0}, {500.0f, 1000}, {500.5f, 600}},
                      {"", "mono", "isotope"}, {"mono", "isotope", "isotope"}},
        // Element 0 (m/z 0) lies 1/2 below a peak at 0.5: it is no peak and starts nothing.
        AlgorithmCase{"ElementZeroStartsNoCluster", 2, {{0.5f, 100}, {300.0f, 100}}, {"", ""}, {"", ""}},
        // Unsorted peaks: 501 would match 500 at charge 1, but the gap to 506 ends the search.
        AlgorithmCase{"GapOver5Point1EndsTheLookAhead", 1, {{500.0f, 1000}, {506.0f, 1000}, {501.0f, 600}},
                      {"", "", ""}, {"", "", ""}}),
    [](const testing::TestParamInfo<AlgorithmCase>& info) { return std::string(info.param.name); });

TEST_F(DeisotopeTest, LabelsOfEarlierStepsSurvive) {
  TScan s = ReadScan(2, kThreeMemberCluster);
  Label(s, {"", "HDX"});
  std::vector<char> claimed;
  DeisotopeScan(s, IsotopeAlgorithm::I, TDeisotopeSettings(), claimed);
  EXPECT_EQ(Labels(s), (Strings{"mono", "HDX", "isotope", "", ""}));
  EXPECT_EQ(s.peakCharge[2], 2);
  EXPECT_EQ(s.MonoPeak[2], 0);
  EXPECT_EQ(s.MonoPeak[3], 1);
}

// Six peaks spaced 1/1 near mass 1000. Members 1 to 3 lie within a quarter to four times
// the isotope model; member 4's expectation is near 1, member 5's is negative.
struct RecheckCase {
  const char* name;
  std::vector<float> intensities;  // start and five members
  int newHead;                     // the member that heads a new cluster
};

class RecheckTable : public DeisotopeTest, public testing::WithParamInterface<RecheckCase> {};

TEST_P(RecheckTable, PeakOutsideTheModelHeadsANewClusterAndKeepsItsLabel) {
  const RecheckCase& c = GetParam();
  std::vector<Peak> peaks;
  for (size_t i = 0; i < c.intensities.size(); ++i) peaks.push_back({1000.0f + static_cast<float>(i), c.intensities[i]});
  peaks.push_back({1400, 5});  // two far peaks: the members are not the last peaks
  peaks.push_back({1600, 5});
  const TScan s = Deisotoped(ReadScan(1, peaks), IsotopeAlgorithm::I);
  EXPECT_EQ(Labels(s), (Strings{"mono", "isotope", "isotope", "isotope", "isotope", "isotope", "", ""}));
  EXPECT_EQ(s.MonoisotopeCount, 1);
  for (int member = 1; member <= 5; ++member)
    EXPECT_EQ(s.peakKeep[static_cast<size_t>(1 + member)], member == c.newHead) << "member " << member;
}

INSTANTIATE_TEST_SUITE_P(
    Deisotoping, RecheckTable,
    testing::Values(RecheckCase{"FourthMemberTooStrong", {1000, 1000, 500, 300, 200, 100}, 4},
                    RecheckCase{"FifthMemberIsRecheckedToo", {200, 100, 50, 8, 0.45f, 1}, 5}),
    [](const testing::TestParamInfo<RecheckCase>& info) { return std::string(info.param.name); });

TEST_F(DeisotopeTest, PassesChooseScansByFileTypeAndSkipIgnoredScans) {
  MGFFiles.assign(3, TMGFfile());
  MGFFiles[1].Filetype = "HDX";
  TScan plain = ReadScan(3, kThreeMemberCluster);
  TScan hdx = plain;
  hdx.FileID = 1;
  TScan ignored = plain;
  ignored.flagIgnoreScan = true;
  AddScan(plain);
  AddScan(hdx);
  AddScan(ignored);

  AnnotateIsotopes(1, TDeisotopeSettings());
  EXPECT_EQ(Scans[1].MonoisotopeCount, 1);
  EXPECT_TRUE(Scans[2].peaktype.empty());
  EXPECT_TRUE(Scans[3].peaktype.empty());

  AnnotateIsotopePatternHDX(TDeisotopeSettings());
  EXPECT_EQ(Labels(Scans[2]), (Strings{"mono", "isotope", "isotope", "", ""}));
  EXPECT_TRUE(Scans[3].peaktype.empty());
}

TEST_F(DeisotopeTest, PatternHDXClearsEarlierLabelsButTheLastPeak) {
  MGFFiles.assign(2, TMGFfile());
  MGFFiles[0].Filetype = "HDX";
  TScan s = ReadScan(2, {{500.0f, 1000}, {500.5f, 800}, {700.0f, 50}, {900.0f, 50}});
  Label(s, {"isotope", "HDX", "HDX", "HDX"});
  AddScan(s);
  AnnotateIsotopePatternHDX(TDeisotopeSettings());
  EXPECT_EQ(Labels(Scans[1]), (Strings{"mono", "isotope", "", "HDX"}));
  EXPECT_EQ(Scans[1].IsSingleton[3], true);
  EXPECT_EQ(Scans[1].IsSingleton[4], false);
}

TEST_F(DeisotopeTest, PatternSetsSingletonsOfScansOfEveryFileType) {
  MGFFiles.assign(2, TMGFfile());
  MGFFiles[0].Filetype = "HDX";
  TScan s = ReadScan(2, kThreeMemberCluster);
  Label(s, {"HDX"});
  s.IsSingleton.assign(s.IsSingleton.size(), true);
  AddScan(s);
  AnnotateIsotopePattern(1, TDeisotopeSettings());
  EXPECT_EQ(Labels(Scans[1]), (Strings{"HDX", "", "", "", ""}));
  EXPECT_FALSE(Scans[1].IsSingleton[1]);
  EXPECT_TRUE(Scans[1].IsSingleton[2]);
}

TEST_F(DeisotopeTest, TighterToleranceMissesTheSpacing) {
  TDeisotopeSettings settings;
  settings.isotopeToleranceMz = 0.01;
  TScan s = ReadScan(2, {{500.0f, 1000}, {500.52f, 800}, {501.04f, 400}});
  std::vector<char> claimed;
  DeisotopeScan(s, IsotopeAlgorithm::II, settings, claimed);
  EXPECT_EQ(Labels(s), (Strings{"", "", ""}));
}

}  // namespace

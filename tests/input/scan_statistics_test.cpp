// Scan statistics and peak filters over deisotoped scans.
#include "input/scan_statistics.h"

#include "model/peak_types.h"
#include "scan_prep_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class ScanStatisticsTest : public ScanPrepTest {};

// Peak charges 2, 2 and 3 average 7/3; the charge-0 peak is left out of both the sum and the
// count, and a scan whose peaks are all charge 0 gets 0.
TEST_F(ScanStatisticsTest, AveragePeakChargeCountsPositiveChargesOnly) {
  AddScan(ReadScan(2, {{100, 1, 0}, {200, 1, 2}, {300, 1, 2}, {400, 1, 3}}));
  AddScan(ReadScan(2, {{100, 1, 0}}));
  CalculateAveragePeakCharge();
  EXPECT_FLOAT_EQ(Scans[1].AveragePeakCharge, 7.0f / 3);
  EXPECT_EQ(Scans[2].AveragePeakCharge, 0);
}

// A peak at m/z 500 of intensity 100, its partner at partnerMz with the given intensity and label,
// and whether the 500 peak should be flagged as a loss.
struct LossCase {
  const char* name;
  int charge;
  float partnerMz, partnerIntensity;
  const char* partnerLabel;
  bool loss;
};

class LossTable : public ScanStatisticsTest, public testing::WithParamInterface<LossCase> {};

TEST_P(LossTable, WaterOrAmmoniaBelowAStrongerLaterPeak) {
  const LossCase& c = GetParam();
  // The 500 peak carries the case's charge; the partner has charge 0, and 900 is a filler peak
  // that must never be flagged.
  TScan& s = AddScan(ReadScan(2, {{500.0f, 100, c.charge}, {c.partnerMz, c.partnerIntensity}, {900, 1}}));
  Label(s, {"", c.partnerLabel});
  DelossScans();
  // IsLossPeak has element 0 plus three peaks; only entry 1, the peak below its partner, may
  // change. In BeyondTolerance the gap of 18.25 lies about 0.24 above water, and the equal
  // intensities in PartnerNotStronger do not count as stronger.
  EXPECT_EQ(Scans[1].IsLossPeak, (std::vector<bool>{false, c.loss, false, false}));
}

// Water / 2 is about 9.005; water 18.011 and ammonia 17.027 are far from 9.
INSTANTIATE_TEST_SUITE_P(
    Statistics, LossTable,
    testing::Values(LossCase{"HalfWaterAtCharge2", 2, 509.0f, 1000, "", true},
                    LossCase{"NoLossAtCharge1", 1, 509.0f, 1000, "", false},
                    LossCase{"ChargeZeroCountsAs1", 0, 518.0f, 1000, "", true},
                    LossCase{"AmmoniaAtCharge1", 1, 517.0f, 1000, "", true},
                    LossCase{"BeyondTolerance", 1, 518.25f, 1000, "", false},
                    LossCase{"PartnerNotStronger", 2, 509.0f, 100, "", false},
                    LossCase{"IsotopePartnerIgnored", 2, 509.0f, 1000, "isotope", false}),
    [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST_F(ScanStatisticsTest, RanksFollowRoundedIntensityAndTiesKeepIndexOrder) {
  AddScan(ReadScan(2, {{100, 5}, {200, 10}, {300, 4.6f}, {400, 0}, {500, 10.4f}}));
  AddScan(ReadScan(2, {{100, 1}, {200, 3}}));  // the last scan is ranked like the others
  // Run in this order because the ranks rest on intensities that the first two calls prepare.
  AnnotateMostIntensePeak();
  CalculateRelativeIntensities();
  RankIntensities();
  // 10 and 10.4 both round to 10, 5 and 4.6 to 5; element 0 follows the positive peaks.
  EXPECT_EQ(Scans[1].IntensityRank, (std::vector<int32_t>{5, 3, 1, 4, 6, 2}));
  EXPECT_EQ(Scans[2].IntensityRank, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_TRUE(LoggedEnding(" Status: Ranking intensities."));
}

TEST_F(ScanStatisticsTest, RelativeIntensitiesInPercentOfTheHighestPeakSkipIsotopes) {
  TScan& s = AddScan(ReadScan(2, {{100, 50}, {200, 200}, {300, 100}, {400, 1}}));
  // Peak 3, labelled isotope, gets relative intensity 0 and does not count toward the maximum.
  Label(s, {"", "", "isotope"});
  // A scan whose peaks are all 0 gets maximum 0 and all relative intensities 0.
  AddScan(ReadScan(2, {{100, 0}, {200, 0}}));
  AnnotateMostIntensePeak();
  CalculateRelativeIntensities();
  EXPECT_EQ(Scans[1].MaxIntensity, 200);
  EXPECT_EQ(Scans[1].RelativeIntensity, (std::vector<int32_t>{0, 25, 100, 0, 0}));  // 0.5 rounds to 0
  EXPECT_EQ(Scans[2].MaxIntensity, 0);
  EXPECT_EQ(Scans[2].RelativeIntensity, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_TRUE(Logged("Now: Calculating relative peak-intensities"));
  EXPECT_TRUE(Logged("Done: Calculating relative peak-intensities"));
}

TEST_F(ScanStatisticsTest, TotalIntensitiesAre64BitSumsOfRoundedIntensities) {
  // 300 peaks of 1e7 sum to 3e9, beyond the 32-bit signed maximum of 2147483647, so the sums must
  // be 64-bit.
  AddScan(ReadScan(2, std::vector<Peak>(300, Peak{500, 1e7f})));
  TScan& s = AddScan(ReadScan(2, {{100, 2.5f}, {200, 3.5f}, {300, 10}}));
  Label(s, {"", "", "isotope"});
  CalculateTotalIntensities();
  EXPECT_EQ(Scans[1].TotalSignalIntensity, 3000000000);
  EXPECT_EQ(Scans[1].TotalPeakIntensity, 3000000000);
  // 2.5 rounds to 2 and 3.5 to 4 (halves go to even). The isotope peak counts toward the signal
  // total but not the peak total.
  EXPECT_EQ(Scans[2].TotalSignalIntensity, 2 + 4 + 10);
  EXPECT_EQ(Scans[2].TotalPeakIntensity, 2 + 4);
}

TEST_F(ScanStatisticsTest, ChargeHistogramCountsCharges1To10) {
  for (int z : {0, 1, 2, 2, 10, 11, -1}) AddScan(ReadScan(z, {}));
  Scans[0].numcharge = 3;  // element 0 is never counted
  CountScansByCharge();
  // Slot k−1 counts charge k: one scan of charge 1, two of charge 2, one of charge 10; charges 0,
  // 11 and −1 are not counted.
  EXPECT_EQ(ChargeHistogram, (std::array<int32_t, 10>{1, 2, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(ScanStatisticsTest, MaxPeakCountOfMSMSScans) {
  AddScan(ReadScan(2, std::vector<Peak>(4, Peak{1, 1})));
  TScan& ms1 = AddScan(ReadScan(0, std::vector<Peak>(9, Peak{1, 1})));
  ms1.MSLevel = 1;
  FindMaxPeakCount();
  // The 9-peak MS1 scan is ignored; the MS/MS scan counts 5 because element 0 of the peak arrays
  // is included.
  EXPECT_EQ(MaxPeakCount, 5);
}

TEST_F(ScanStatisticsTest, MonoFiguresPerScanTheLastOneIncluded) {
  TScan& a = AddScan(ReadScan(2, {{100, 100}, {101, 50}, {300, 300}}));
  Label(a, {"mono", "isotope", "mono"});
  a.PrecursorIntensity = 800;
  TScan& b = AddScan(ReadScan(2, {{100, 40}}));
  Label(b, {"mono"});
  CalculateMonoToPrecursor();
  // The mono peaks 100 and 300 average 200, and the isotope peak is left out.
  EXPECT_EQ(Scans[1].AverageMonoIntensity, 200);
  // The mono intensities sum to 400, which is 50% of the precursor intensity of 800.
  EXPECT_EQ(Scans[1].MonoToPrecursor, 50);
  EXPECT_EQ(Scans[2].AverageMonoIntensity, 40);
  EXPECT_EQ(Scans[2].MonoToPrecursor, 0);  // no precursor intensity
}

TEST_F(ScanStatisticsTest, MonoFiguresOfASingleLoadedScan) {
  TScan& a = AddScan(ReadScan(2, {{100, 100}}));
  Label(a, {"mono"});
  a.PrecursorIntensity = 400;
  CalculateMonoToPrecursor();
  EXPECT_EQ(Scans[1].AverageMonoIntensity, 100);
  // 100 is 25% of the precursor intensity of 400.
  EXPECT_EQ(Scans[1].MonoToPrecursor, 25);
}

TEST_F(ScanStatisticsTest, AverageMZOfTopPeaksAbove100) {
  TScan& s = AddScan(ReadScan(2, {{50, 1}, {200, 1}, {400, 1}, {600, 1}}));
  SizePeakAnnotations(s);
  s.IsTopPeak = {false, true, true, false, true};
  AddScan(ReadScan(2, {{500, 1}}));  // no top peaks marked
  CalculateAverageMZ();
  // Of the top peaks, 50 is below 100 and left out; 200 and 600 average 400, and the untopped 400
  // peak is ignored.
  EXPECT_EQ(Scans[1].AverageMZ, 400);
  EXPECT_EQ(Scans[2].AverageMZ, 0);
}

TEST_F(ScanStatisticsTest, ClusterAverageWeighsTheHeadAndItsMembers) {
  TScan& s = AddScan(ReadScan(2, {{500, 300}, {500.5f, 100}, {700, 0}, {800, 10}}));
  Label(s, {"mono", "isotope"});
  s.MonoPeak[2] = 1;
  AverageScanMZ(1, 1);
  // The intensity-weighted mean of the head and its member is (500·300 + 500.5·100) / 400 =
  // 500.125.
  EXPECT_FLOAT_EQ(Scans[1].AvgMZ[1], 500.125f);
  EXPECT_EQ(Scans[1].AvgMZ[2], 0);    // a member has no average of its own
  EXPECT_EQ(Scans[1].AvgMZ[3], 700);  // intensity 0: its own m/z
  EXPECT_EQ(Scans[1].AvgMZ[4], 800);
  EXPECT_TRUE(Logged("Now: Averaging scan MZ"));
  EXPECT_TRUE(Logged("Done: Averaging scan MZ"));
}

TEST_F(ScanStatisticsTest, InterleavedIsotopeDrawsTheAverageAwayAndRelabelsTheHead) {
  // Peak 2 belongs to another cluster but lies between peak 1 and its member, so it is
  // weighed in: the average 200.5 lies more than 5 above 100.
  TScan& s = AddScan(ReadScan(2, {{100, 1}, {200, 1}, {101, 1}}));
  Label(s, {"mono", "isotope", "isotope"});
  s.MonoPeak[3] = 1;
  AverageScanMZ(1, 1);
  EXPECT_FLOAT_EQ(Scans[1].AvgMZ[1], 200.5f);
  EXPECT_EQ(Labels(Scans[1]), (Strings{"isotope", "isotope", "isotope"}));
  // A sentinel value that shows whether the second pass writes this entry.
  Scans[1].AvgMZ[1] = -1;
  AverageScanMZ(2, 1);  // the second pass skips the relabelled head
  EXPECT_EQ(Scans[1].AvgMZ[1], -1);
}

}  // namespace

/*
 * Tests the charge check, the low-intensity skip and the signal-to-noise passes, which all work on
 * the fixture's shared Scans and ScanResults tables. Each test fills those tables from index 1,
 * runs one pass and reads the fields and log lines it wrote. Index 0 is left to the fixture, so
 * every loop and expectation starts at 1. The SNR passes read only results 1 to ResultCount, so
 * that count has to be set before they run.
 */
#include "model/spectrum_utils.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model_fixture.h"

namespace {

using SpectrumUtilsTest = ModelTest;

// Gives every peak an intensity of 100 and sets precursormass from precursor and charge the same
// way the check at 269 does. For example, precursor 500 at 1+ gives 500 - 1.007825 = 498.99.
TScan ChargedScan(float precursor, int z, std::vector<float> peakMz) {
  std::vector<TestPeak> peaks;
  for (float mz : peakMz) peaks.push_back(Peak(mz, 100));
  TScan s = MakeScan(peaks);
  s.precursor = precursor;
  s.numcharge = z;
  s.charge = "CHARGE=" + std::to_string(z) + "+";
  s.precursormass = precursor * z - z * HydrogenMass;
  s.title = "scan";
  return s;
}

TEST_F(SpectrumUtilsTest, CheckChargesRaisesTheChargeAtMostThreeTimes) {
  Scans.push_back(ChargedScan(500, 1, {100, 900}));       // one raise: 900 fits under 2+
  Scans.push_back(ChargedScan(300, 1, {100, 1500}));      // three raises, still too high after
  Scans.push_back(ChargedScan(300, 1, {1500}));           // one peak: never tested
  Scans.push_back(ChargedScan(500, 2, {100, 900}));       // fits already
  Scans.push_back(ChargedScan(500, 1, {100, 900, 0, 0}));  // padded arrays: last present peak
  CheckCharges();

  struct Want {
    int z;
    const char* charge;
    const char* title;
  } want[] = {
      {2, "2", "scan"},
      {4, "4", "scan [Z: CHARGE=1+->3] [->4]"},
      {1, "CHARGE=1+", "scan"},
      {2, "CHARGE=2+", "scan"},
      {2, "2", "scan"},
  };
  // want[i - 1] lines up with Scans[i], because the scans pushed here begin at index 1.
  for (size_t i = 1; i < Scans.size(); ++i) {
    const TScan& s = Scans[i];
    const Want& w = want[i - 1];
    EXPECT_EQ(s.numcharge, w.z) << "scan " << i;
    EXPECT_EQ(s.charge, w.charge) << "scan " << i;
    EXPECT_EQ(s.title, w.title) << "scan " << i;
    // A raised charge must come with a precursor mass worked out again from the new charge, not
    // only a new numcharge.
    EXPECT_NEAR(s.precursormass, s.precursor * s.numcharge - s.numcharge * 1.007825, 0.001) << "scan " << i;
  }
  // The time of day, then the text, with nothing between them.
  const std::string text = "Status: Checking charges";
  // Takes the first log line that holds the text anywhere, so the check below catches anything
  // written between the time and the text.
  const auto line = std::find_if(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  ASSERT_NE(line, log_.end());
  EXPECT_EQ(*line, line->substr(0, ui::TimeText().size()) + text);
  EXPECT_EQ(line->find(" - "), std::string::npos) << *line;
}

// A 2+ scan whose highest peak, 1100, already fits keeps its charge, its charge text and its exact
// mass.
TEST_F(SpectrumUtilsTest, CheckChargesLeavesSoundScansAlone) {
  Scans.push_back(ChargedScan(800, 2, {150, 300, 1100}));
  const TScan before = Scans[1];
  CheckCharges();
  EXPECT_EQ(Scans[1].numcharge, before.numcharge);
  EXPECT_EQ(Scans[1].charge, before.charge);
  EXPECT_EQ(Scans[1].precursormass, before.precursormass);
}


TEST_F(SpectrumUtilsTest, SkipLowIntensityScansMarksScansBelowTheCutoff) {
  IntensityCutoff = 4000;
  // Mean over qualifying peaks only: RelativeIntensity > 10, not "isotope", m/z > 200.
  Scans.push_back(MakeScan({Peak(300, 2000, 50), Peak(400, 4000, 90), Peak(150, 90000, 100),
                                 Peak(500, 90000, 100, "isotope"), Peak(600, 90000, 10)}));  // mean 3000
  Scans.push_back(MakeScan({Peak(300, 5000, 50), Peak(400, 5000, 90)}));  // mean 5000
  Scans.push_back(MakeScan({Peak(300, 10, 50)}));  // ignored for its charge already
  // AverageIntensity is set to a value no peak would give, to show the pass leaves scans with
  // flagZIgnore untouched.
  Scans[3].flagZIgnore = true;
  Scans[3].AverageIntensity = 123;
  Scans.push_back(MakeScan({Peak(100, 9000, 50)}));  // no qualifying peak: mean 0
  Scans.push_back(MakeScan({}));                     // no peaks at all
  SkipLowIntensityScans();

  struct Want {
    bool ignored;
    float average;
  } want[] = {{true, 3000}, {false, 5000}, {false, 123}, {true, 0}, {true, 0}};
  for (size_t i = 1; i < Scans.size(); ++i) {
    EXPECT_EQ(Scans[i].flagIgnoreScan, want[i - 1].ignored) << "scan " << i;
    EXPECT_FLOAT_EQ(Scans[i].AverageIntensity, want[i - 1].average) << "scan " << i;
  }
  EXPECT_FALSE(Scans[3].flagIgnoreScan);
  // Scans 1, 4 and 5 fall below the cutoff and scan 3 is passed over, yet all five scans make up
  // the total.
  EXPECT_TRUE(Logged(" - Info: Low intensity scans skipped: 3 out of 5"));
}

TEST_F(SpectrumUtilsTest, SkipLowIntensityScansSkipsNothingBeforeTheFirstSearch) {
  Scans.push_back(MakeScan({Peak(300, 1, 50)}));
  Scans.push_back(MakeScan({}));
  // With a cutoff of 0, no mean can fall below it, even for a scan with no peaks.
  SkipLowIntensityScans();  // IntensityCutoff keeps its start value 0
  EXPECT_FALSE(Scans[1].flagIgnoreScan);
  EXPECT_FALSE(Scans[2].flagIgnoreScan);
  EXPECT_TRUE(Logged("Low intensity scans skipped: 0 out of 2"));
}

// SNR starts at 1.0, so a result that a pass skips still reads 1.0 afterwards.
TScanResult Result(int scan, bool crosslink, int hit) {
  TScanResult r;
  r.ScanID = scan;
  r.Crosslink = crosslink;
  r.AverageRelativeHitIntensity = hit;
  r.SNR = 1.0f;
  return r;
}

TEST_F(SpectrumUtilsTest, SignalToNoiseOfLinearAndCrosslinkResults) {
  // Noise peaks: no ion assigned, not "isotope", above m/z 250; RelativeIntensity above 5
  // for linear and above 10 for cross-link results.
  Scans.push_back(MakeScan({Peak(300, 1, 8), Peak(400, 1, 20), Peak(500, 1, 40), Peak(600, 1, 90, "isotope"),
                                 Peak(700, 1, 90, "", 3), Peak(250, 1, 90), Peak(800, 1, 5)}));
  Scans.push_back(MakeScan({Peak(300, 1, 4), Peak(200, 1, 50)}));  // no noise peak
  ScanResults.push_back(Result(1, false, 60));
  ScanResults.push_back(Result(1, true, 60));
  ScanResults.push_back(Result(2, false, 60));
  ScanResults.push_back(Result(7, false, 60));  // scan index outside Scans
  ResultCount = 4;

  CalculateSNR();
  // The mean 68 / 3 = 22.67 is kept as a whole number, 23, while SNR is computed from the
  // unrounded mean: 60 / 22.67 = 2.647.
  EXPECT_EQ(ScanResults[1].AverageRelativeMissIntensity, 23);  // mean of 8, 20, 40
  EXPECT_NEAR(ScanResults[1].SNR, 60 / (68.0 / 3), 1e-5);
  EXPECT_FLOAT_EQ(ScanResults[2].SNR, 1.0f);  // cross-links are the other pass's
  EXPECT_EQ(ScanResults[3].AverageRelativeMissIntensity, 0);
  EXPECT_FLOAT_EQ(ScanResults[3].SNR, 1.0f);  // no noise: neutral, never infinite
  EXPECT_TRUE(std::isfinite(ScanResults[3].SNR));
  EXPECT_FLOAT_EQ(ScanResults[4].SNR, 1.0f);
  EXPECT_TRUE(Logged(" : Calculating SNR"));

  CalculateCrosslinkSNR();
  EXPECT_EQ(ScanResults[2].AverageRelativeMissIntensity, 30);  // mean of 20, 40
  // The cross-link noise peaks are those above 10, that is 20 and 40, with a mean of 30, so 60 /
  // 30 = 2.
  EXPECT_FLOAT_EQ(ScanResults[2].SNR, 2.0f);
  EXPECT_EQ(ScanResults[1].AverageRelativeMissIntensity, 23);  // linear results untouched
}

TEST_F(SpectrumUtilsTest, SignalToNoiseReadsOnlyResultsUpToResultCount) {
  Scans.push_back(MakeScan({Peak(400, 1, 20)}));
  ScanResults.push_back(Result(1, false, 60));
  ScanResults.push_back(Result(1, false, 60));
  ResultCount = 1;
  CalculateSNR();
  // Result 1 has one noise peak of 20, so 60 / 20 = 3. Result 2 lies past ResultCount and keeps
  // its starting 1.0.
  EXPECT_FLOAT_EQ(ScanResults[1].SNR, 3.0f);
  EXPECT_FLOAT_EQ(ScanResults[2].SNR, 1.0f);
}

}  // namespace

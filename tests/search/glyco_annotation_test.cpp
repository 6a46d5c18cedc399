/*
 * Checks the steps that annotate glycopeptide results, each working on a result's own copy of its
 * scan. The steps cover isotope marks, oxonium labels, the glycan ladder between peaks one residue
 * step apart, radical losses, precursor and loss labels, anchors, the score and test score, the
 * peptide fragment count and plain observations of the peptide. ResultOn appends a protein-1
 * result holding that copy to GlycoResults, and the steps called without a result go through
 * GlycoResults. Labels are read back from peak 1 on. The ladder's indexed form is checked against
 * its plain loop on random scans.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "glyco_fixture.h"
#include "model/ladder_custom.h"
#include "model/settings.h"
#include "search/glyco_annotation.h"

namespace {

class GlycoAnnotationTest : public GlycoTest {
 protected:
  // A glyco result on a copy of a new scan, for peptide `peptide` of protein 1.
  static TGlyresult& ResultOn(int scan, int peptide = 0) {
    // The returned reference points into GlycoResults, so a later push_back may move the element;
    // callers use it before adding another result.
    TGlyresult r;
    r.Scan = scan;
    r.Protein = 1;
    r.Peptide = peptide;
    r.ResultScan = CopyScanForGlycanResult(Scans[static_cast<size_t>(scan)]);
    GlycoResults.push_back(std::move(r));
    return GlycoResults.back();
  }
  static std::vector<std::string> Labels(const TScan& scan) {
    std::vector<std::string> labels;
    for (size_t k = 1; k < scan.peaktype.size(); ++k) labels.push_back(scan.peaktype[k]);
    return labels;
  }
};

TEST_F(GlycoAnnotationTest, ScanCopyMarksIsotopesAndLeavesTheScanAlone) {
  const int s = AddScan(1000, 2, {{300, "mono"}, {300.5f, "isotope"}, {400}});
  Scans[s].peakCharge[2] = 2;
  TGlyresult& r = ResultOn(s);
  // Index 0 is unused in each per-peak vector; the copy gives the isotope peak category 1,
  // protects no peak and carries peak 2's charge over.
  EXPECT_EQ(r.ResultScan.Extra().peakcategory, (std::vector<int32_t>{0, 0, 1, 0}));
  EXPECT_EQ(r.ResultScan.Extra().DontOverwrite, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(r.ResultScan.peakCharge[2], 2);
  r.ResultScan.peaktype[3] = "changed";
  // Labels written on the copy do not reach the scan in Scans.
  EXPECT_EQ(Scans[s].peaktype[3], "");
}

// The oxonium ion's own m/z and the ion plus H, strictly inside the tolerance, and only
// below m/z 820.
TEST_F(GlycoAnnotationTest, OxoniumLabels) {
  AddOxonium("HexNAc", 200.0f);
  AddOxonium("Big", 900.0f);
  const float plusH = 200.0f + HydrogenMass;
  const int s = AddScan(1000, 2, {{200.0f}, {plusH}, {200.25f}, {199.75f}, {900.0f}});
  TGlyresult& r = ResultOn(s);
  EXPECT_EQ(LabelOxoniumPeaksOf(r.ResultScan, 0.25f), 2);
  // At tolerance 0.25, 200.25 and 199.75 lie exactly on the bound and stay unlabelled, and the 900
  // ion lies above 820. The bare ion takes the starred label and the ion plus H the plain one.
  EXPECT_EQ(Labels(r.ResultScan), (std::vector<std::string>{"Ox.*(HexNAc)", "Ox.(HexNAc)", "", "", ""}));
  EXPECT_EQ(r.ResultScan.Extra().peakcategory[1], 4);
  EXPECT_EQ(r.ResultScan.Extra().peakcategory[2], 4);
  EXPECT_TRUE(r.ResultScan.Extra().DontOverwrite[2]);
  EXPECT_FALSE(r.ResultScan.Extra().DontOverwrite[3]);
  // PeakError is the expected m/z minus the observed one, here 0.
  EXPECT_FLOAT_EQ(r.ResultScan.PeakError[2], (200.0f + HydrogenMass) - plusH);
}

struct LadderCase {
  const char* name;
  int charge;            // peak charge of both peaks
  float upperMz;         // lower peak at 500
  const char* upperType;
  int lowerCategory;     // 0: unlabelled
  const char* expected;  // label of the lower peak
};

class GlycanLadderTest : public GlycoAnnotationTest, public testing::WithParamInterface<LadderCase> {};

TEST_P(GlycanLadderTest, LabelsTheLowerPeak) {
  const LadderCase& c = GetParam();
  const int s = AddScan(3000, 3, {{500.0f}, {c.upperMz, c.upperType}});
  Scans[s].peakCharge = {0, c.charge, c.charge};
  TGlyresult& r = ResultOn(s);
  if (c.lowerCategory != 0) {
    r.ResultScan.MutableExtra().peakcategory[1] = c.lowerCategory;
    r.ResultScan.peaktype[1] = "Ox.(X)";
  }
  LabelGlycanLadder();
  // Where no label is expected, the lower peak keeps "Ox.(X)" if it was labelled beforehand and
  // stays empty otherwise.
  const std::string expected = c.expected[0] ? c.expected : (c.lowerCategory ? "Ox.(X)" : "");
  EXPECT_EQ(r.ResultScan.peaktype[1], expected);
  if (c.expected[0]) EXPECT_EQ(r.ResultScan.Extra().peakcategory[1], 5);
  // The ladder label leaves the peak unprotected.
  EXPECT_FALSE(r.ResultScan.Extra().DontOverwrite[1]);
}

// The Hex step is 162.05 at charge 1 (662.05 − 500) and 81.03 at charge 2 (581.03 − 500). An
// uncharged pair is tried at each charge and matches at 2. 662.5 lies about 0.45 past the charge-1
// step.
INSTANTIATE_TEST_SUITE_P(Cases, GlycanLadderTest,
                         testing::Values(LadderCase{"HexCharge1", 1, 662.05f, "", 0, "- Hex(+1) from 662.05"},
                                         LadderCase{"HexCharge2", 2, 581.03f, "", 0, "- Hex(+2) from 581.03"},
                                         LadderCase{"UnchargedTriesEveryCharge", 0, 581.03f, "", 0,
                                                    "- Hex(+2) from 581.03"},
                                         LadderCase{"IsotopeNeverUpper", 1, 662.05f, "isotope", 0, ""},
                                         LadderCase{"LabelledNeverLower", 1, 662.05f, "", 4, ""},
                                         LadderCase{"BeyondTolerance", 1, 662.5f, "", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Results of one scan share its ladder, except where an earlier label took an isotope
// peak's place.
TEST_F(GlycoAnnotationTest, LadderOfResultsOnOneScan) {
  const int s = AddScan(3000, 2, {{500.0f}, {662.05f, "isotope"}, {900.0f}, {1062.05f}});
  Scans[s].peakCharge = {0, 1, 1, 1, 1};
  ResultOn(s);
  ResultOn(s).ResultScan.peaktype[2] = "Ox.(X)";
  ResultOn(s).ResultScan.MutableExtra().peakcategory[3] = 4;
  LabelGlycanLadder();
  // All peaks are charge 1. In the first copy 662.05 is an isotope and cannot serve as an upper
  // peak, so only 900 is labelled. The second copy's relabelled peak can, so 500 is labelled too.
  // The third copy's peak 3 has category 4 and cannot be a lower peak.
  EXPECT_EQ(Labels(GlycoResults[1].ResultScan), (std::vector<std::string>{"", "isotope", "- Hex(+1) from 1062.05", ""}));
  EXPECT_EQ(Labels(GlycoResults[2].ResultScan),
            (std::vector<std::string>{"- Hex(+1) from 662.05", "Ox.(X)", "- Hex(+1) from 1062.05", ""}));
  EXPECT_EQ(Labels(GlycoResults[3].ResultScan), (std::vector<std::string>{"", "isotope", "", ""}));
}

// Random scans whose peaks often lie one residue step (at charges 1 to 3) apart.
TEST_F(GlycoAnnotationTest, IndexedLadderMatchesThePlainLoop) {
  std::mt19937 random(11);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const float steps[] = {146.0579f, 203.0794f, 162.0528f, 291.0954f, 453.15f, 656.23f};
  for (int round = 0; round < 200; ++round) {
    std::vector<TestPeak> peaks;
    for (int i = 0; i < 40; ++i) {
      float mz = static_cast<float>(uniform(5, 1500));
      // About half of the later peaks are placed one step at charge 1 to 3 above an earlier peak,
      // with up to 0.45 of jitter either way. Pairs both inside and beyond the tolerance therefore
      // arise. The peaks stay in the order drawn, not sorted by m/z.
      if (i > 0 && random() % 2) {
        const int z = 1 + static_cast<int>(random() % 3);
        mz = peaks[random() % peaks.size()].mz + steps[random() % 6] / z + static_cast<float>(uniform(-0.45, 0.45));
      }
      peaks.push_back({mz, random() % 8 == 0 ? "isotope" : ""});
    }
    // Now and then a charge beyond the usual ones.
    const int s = AddScan(3000, round % 10 == 0 ? 20 : 1 + static_cast<int>(random() % 4), peaks);
    // Most peaks get charge 0 to 3, and about one in twenty gets 18.
    for (size_t k = 1; k < Scans[s].mz.size(); ++k) Scans[s].peakCharge[k] = random() % 20 == 0 ? 18 : static_cast<int>(random() % 4);
    TScan plain = CopyScanForGlycanResult(Scans[s]);
    for (size_t k = 1; k < plain.mz.size(); ++k)
      if (random() % 10 == 0) plain.MutableExtra().peakcategory[k] = 4;
    // The indexed copy is taken after the category-4 marks, so both functions start from the same
    // scan.
    TScan indexed = plain;
    LabelGlycanLadderOfPlain(plain);
    LabelGlycanLadderOf(indexed);
    ASSERT_EQ(Labels(plain), Labels(indexed)) << "round " << round;
    ASSERT_EQ(plain.Extra().peakcategory, indexed.Extra().peakcategory) << "round " << round;
  }
}

struct RadicalCase {
  const char* name;
  float upperIntensity;
  const char* expected;
};

class GlycanRadicalTest : public GlycoAnnotationTest, public testing::WithParamInterface<RadicalCase> {};

// The upper peak is the scan's last peak, which takes part.
TEST_P(GlycanRadicalTest, IntensityRatioStrictlyBetweenLimits) {
  AddOxonium("Hex", 163.06f);  // the first entry takes no part
  AddOxonium("HexNAc", 203.0794f);
  const int s = AddScan(2000, 1, {{500.0f, "", 100}, {500.0f + 203.0794f, "", GetParam().upperIntensity}});
  TGlyresult& r = ResultOn(s);
  GlycoSettings settings = Defaults();
  LabelGlycanRadicals(settings);
  EXPECT_EQ(r.ResultScan.peaktype[1], std::string(GetParam().expected));
  EXPECT_EQ(r.GlycoFragments, GetParam().expected[0] ? 1 : 0);
  EXPECT_EQ(r.MaxDC, 1);
}

// With the lower peak at 100, upper intensities 700, 690 and 14 give ratios of 7, 6.9 and 0.14,
// and only 6.9 lies strictly inside. The step is HexNAc's 203.0794 with no H added, which puts the
// upper peak at 703.08.
INSTANTIATE_TEST_SUITE_P(Cases, GlycanRadicalTest,
                         testing::Values(RadicalCase{"RatioSeven", 700, ""},
                                         RadicalCase{"RatioBelowSeven", 690, "- HexNAc Rad (+1) from 703.08[+1]"},
                                         RadicalCase{"RatioAtLowLimit", 14, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlycoAnnotationTest, RadicalLabelsSpareProtectedPeaks) {
  AddOxonium("Hex", 163.06f);
  AddOxonium("HexNAc", 203.0794f);
  const int s = AddScan(2000, 1, {{500.0f, "", 100}, {703.0794f, "", 200}});
  TGlyresult& r = ResultOn(s);
  r.ResultScan.MutableExtra().DontOverwrite[1] = true;
  LabelGlycanRadicals(Defaults());
  // The ratio of 2 would otherwise give a radical label, but the protected peak keeps its empty
  // label and no fragment is counted.
  EXPECT_EQ(r.ResultScan.peaktype[1], "");
  EXPECT_EQ(r.GlycoFragments, 0);
}

// The precursor at one dalton per charge, the last peak included; the loss ion carries
// one H more than its charge needs.
TEST_F(GlycoAnnotationTest, PrecursorAndLossLabels) {
  AddOxonium("Hex", 163.06f);
  AddOxonium("HexNAc", 203.0794f);
  // That is 1000 − 203.0794 plus two H, about 798.9, at charge 1.
  const float loss = static_cast<float>((1000.0 - 203.0794f + HydrogenMass) / 1 + HydrogenMass);
  const int s = AddScan(1000, 2, {{501.0f}, {loss}, {1001.0f}});
  TGlyresult& r = ResultOn(s);
  LabelGlycoPrecursor(Defaults());
  EXPECT_EQ(Labels(r.ResultScan), (std::vector<std::string>{"Prec (501)[+2]", "-HexNAc from prec.", "Prec (1001)[+1]"}));
  // The precursor peak at charge 1 gets Iontype "p", and labelling peak 1 as +2 writes that charge
  // into the copy.
  EXPECT_EQ(r.ResultScan.Iontype[3], "p");
  EXPECT_EQ(r.ResultScan.peakCharge[1], 2);
  EXPECT_EQ(r.ResultScan.Extra().peakcategory[2], 5);
}

TEST_F(GlycoAnnotationTest, PrecursorStepsWithoutResultsSaySo) {
  LabelGlycoPrecursor(Defaults());
  // With only entry 0 in GlycoResults the step logs that nothing is to be annotated and skips the
  // precursor stage.
  EXPECT_TRUE(Logged("Status: No results to annotate in depth"));
  EXPECT_FALSE(Logged("Status: Annotating precursor"));
}

TEST_F(GlycoAnnotationTest, AnchorLabelsCountScoreAndIntensity) {
  const int k = AddGlycoPeptide("NGSK");
  AddAnchor("Y1", 203.0794f, 3);
  const float p = PeptideMass(k);
  const float z1 = static_cast<float>((static_cast<double>(p + 203.0794f) + HydrogenMass) / 1);
  const float z2 = static_cast<float>((static_cast<double>(p + 203.0794f) + 2 * static_cast<double>(HydrogenMass)) / 2);
  const int s = AddScan(2000, 2, {{z2, "", 40}, {z1, "", 60}, {z1 + 1.0f, "", 500}});
  TGlyresult& r = ResultOn(s, k);
  LabelAnchorPeaks();
  // The peak at z1 + 1 is no anchor ion. Each of the two anchor peaks adds the anchor's score of
  // 3, giving 6, and their intensities 40 and 60 sum to 100.
  EXPECT_EQ(Labels(r.ResultScan), (std::vector<std::string>{"Y1(2+)", "Y1(1+)", ""}));
  EXPECT_EQ(r.anchors, 2);
  EXPECT_EQ(r.anchorscore, 6);
  EXPECT_FLOAT_EQ(r.anchorintensity, 100);
  // The anchor label sets category 2 and protects the peak.
  EXPECT_EQ(r.ResultScan.Extra().peakcategory[1], 2);
  EXPECT_TRUE(r.ResultScan.Extra().DontOverwrite[2]);
}

struct ScoreCase {
  const char* name;
  float averageIntensity;
  int expected;
};

class GlycoScoreTest : public GlycoAnnotationTest, public testing::WithParamInterface<ScoreCase> {};

// 3 oxonia + 4 anchor score + (10x the average) / 5 + 45 div 20 + 6 peptide fragments.
TEST_P(GlycoScoreTest, ScoreBeforeTheTestScore) {
  const int s = AddScan(2000, 2, {{300}});
  Scans[s].AverageIntensity = GetParam().averageIntensity;
  TGlyresult& r = ResultOn(s);
  r.Oxonia = 3;
  r.anchorscore = 4;
  r.anchorintensity = 1000;
  r.GlycoFragments = 45;
  r.peptidefragments = 6;
  ComputeGlycoScore();
  EXPECT_EQ(r.score, GetParam().expected);
}

// 3 + 4 + 1000 / 100 / 5 + 45 / 20 + 6 = 3 + 4 + 2 + 2 + 6 = 17; with an average of 0 the
// intensity term drops out, leaving 15.
INSTANTIATE_TEST_SUITE_P(Cases, GlycoScoreTest,
                         testing::Values(ScoreCase{"Average100", 100, 17}, ScoreCase{"AverageZero", 0, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlycoAnnotationTest, NotesRatioWithoutAverageIntensity) {
  EXPECT_EQ(AnchorIntensityRatioText(1000, 100), "10");
  EXPECT_EQ(AnchorIntensityRatioText(250, 100), "2.5");
  // 250 / 100 shows that a fraction is kept, and an average of 0 gives "n/a".
  EXPECT_EQ(AnchorIntensityRatioText(1000, 0), "n/a");
}

TEST_F(GlycoAnnotationTest, TestScoreWeighsCategoriesAndNeverGoesNegative) {
  const int unlabelled = AddScan(2000, 2, {{300, "", 100, 50}, {400, "", 100, 20}});
  const int mixed = AddScan(2000, 2, {{300, "", 100, 10}, {400, "", 100, 5}, {500, "isotope", 100, 90}});
  ResultOn(unlabelled);
  ResultOn(mixed).ResultScan.MutableExtra().peakcategory[1] = 4;  // +5 x 10, then -4 x 5, the isotope 0 x 90
  ComputeGlycoTestScore();
  AddTestScores();
  // The expected values weigh each relative intensity by +5 for category 4, −4 when unlabelled and
  // 0 for an isotope. The unlabelled scan's −4 × 50 − 4 × 20 = −280 is raised to 0, and the mixed
  // scan's 50 − 20 = 30 is added to its score of 0.
  EXPECT_EQ(GlycoResults[1].TestScore, 0);
  EXPECT_EQ(GlycoResults[2].TestScore, 30);
  EXPECT_EQ(GlycoResults[2].score, 30);
  EXPECT_EQ(HighestGlycoScore(), 30);
}

struct FragmentCountCase {
  const char* name;
  CustomIonChoice ions;
  int expected;
};

class GlycoPeptideFragmentTest : public GlycoAnnotationTest, public testing::WithParamInterface<FragmentCountCase> {
 protected:
  // The m/z of one ion of peptide k's b and y ladder at charge 1.
  static float LadderMz(int k, const std::string& ion, int count) {
    // LadderMz ticks B and Y itself so that every lookup finds its ion, and it overwrites
    // CurrentPeptide and CidFragment. The test sets the case's own choice only after the scan is
    // built.
    Settings().ladder.customIons = {.B = true, .Y = true};
    Apply();
    CurrentPeptide = k;
    FragmentOther(0, true);
    for (size_t f = 0; f < CidFragment.mz.size(); ++f)
      if (CidFragment.ion[f] == ion && CidFragment.count[f] == count && CidFragment.Z[f] == 1) return CidFragment.mz[f];
    ADD_FAILURE() << ion << count << " not in the ladder";
    return 0;
  }
};

// Peptide fragments are counted on the scan itself (the copy's labels play no part) with
// the series ticked for the custom ladder: b2 on a labelled peak, y2 and y3 on unlabelled
// ones. With no series ticked nothing can be counted, and the log says so.
TEST_P(GlycoPeptideFragmentTest, CountsTheTickedSeriesOnTheScan) {
  const int k = AddGlycoPeptide("NGSAMPLER");
  const int s = AddScan(2000, 3,
                        {{LadderMz(k, "b", 2), "mono"}, {LadderMz(k, "y", 2)}, {LadderMz(k, "y", 3)}, {777.7f}});
  TGlyresult& r = ResultOn(s, k);
  r.ResultScan.peaktype[3] = "isotope";
  Settings().ladder.customIons = GetParam().ions;
  Apply();
  // The log is cleared so Logged sees only what the count writes.
  log_.clear();
  CountGlycoPeptideFragments();
  EXPECT_EQ(r.peptidefragments, GetParam().expected);
  const bool hint =
      Logged("Peptide fragments not counted: no ion series is ticked under \"Override fragmentation and ion types\"");
  EXPECT_EQ(hint, GetParam().expected == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlycoPeptideFragmentTest,
                         testing::Values(FragmentCountCase{"BAndY", {.B = true, .Y = true}, 3},
                                         FragmentCountCase{"YOnly", {.Y = true}, 2},
                                         FragmentCountCase{"BOnly", {.B = true}, 1},
                                         FragmentCountCase{"NoSeries", {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlycoAnnotationTest, PlainObservationsOfThePeptide) {
  const int k = AddGlycoPeptide("NGSK");
  const int s = AddScan(2000, 2, {{300}});
  ScanResults.resize(4);
  ScanResults[1] = {};
  ScanResults[1].ProteinAID = 1;
  ScanResults[1].PeptideAID = k;
  ScanResults[1].resultscore = 10.0f;  // not above 10
  ScanResults[2] = ScanResults[1];
  // A crosslinked result does not count even at score 50.
  ScanResults[2].Crosslink = true;
  ScanResults[2].resultscore = 50;
  ResultOn(s, k);
  MatchPlainPeptideObservations();
  EXPECT_FALSE(GlycoResults[1].obsWOglycan);
  // A plain result scoring 10.5, just above 10, is enough.
  ScanResults[3] = ScanResults[1];
  ScanResults[3].resultscore = 10.5f;
  MatchPlainPeptideObservations();
  EXPECT_TRUE(GlycoResults[1].obsWOglycan);
}

}  // namespace

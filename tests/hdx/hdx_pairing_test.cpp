// HDX pairing: the largest label per peptide, the pairing conditions at their boundaries,
// the results' fields and the private scan copies.
#include "hdx/hdx_pairing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"

namespace {

// One row of the table below: the settings and sequence handed to MaxHDXLevelOf and the float it
// must return; the name becomes the case's test name through the instantiation further down.
struct MaxLabelCase {
  const char* name;
  THDXLabelSettings settings;
  const char* sequence;
  float expected;
};

// n = 8; K at 1, 4 and 8, so only the inner K counts for a named letter.
const MaxLabelCase kMaxLabelCases[] = {
    {"AllResiduesCountFirstAndLast", {true, false, false, "X", 1, 1}, "KPEKTIDK", 8},
    {"NamedLetterSkipsTheEnds", {true, false, false, "K", 1, 1}, "KPEKTIDK", 1},
    {"LetterTypedTwiceCountsTwice", {true, false, false, "KK", 1, 1}, "KPEKTIDK", 2},
    {"LowerCaseLetterIsUpperCased", {true, false, false, "k", 1, 1}, "KPEKTIDK", 1},
    {"BothTerminiAddOneEach", {true, true, true, "X", 1, 1}, "KPEKTIDK", 10},
    {"TerminiOnlyWithoutIntra", {false, true, true, "X", 1, 1}, "KPEKTIDK", 2},
    {"NothingLabelled", {false, false, false, "X", 1, 1}, "KPEKTIDK", 0},
    {"MassTimesLabels", {true, false, false, "EI", 1.0063f, 2}, "KPEKTIDK", 4 * 1.0063f},
    {"BlankMatchesNothing", {true, false, false, " T", 1, 1}, "KPEKTIDK", 1},
};

class MaxLabelTest : public testing::TestWithParam<MaxLabelCase> {};

// EXPECT_FLOAT_EQ allows a few units in the last place, so a product such as 4 * 1.0063f need not
// match bit for bit.
TEST_P(MaxLabelTest, CountsSitesTimesMassTimesLabels) {
  const MaxLabelCase& c = GetParam();
  EXPECT_FLOAT_EQ(MaxHDXLevelOf(c.sequence, c.settings), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaxLabelTest, testing::ValuesIn(kMaxLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each test starts from cleared globals with two files, where only file 1 is typed "HDX", and
// protein 1 holding peptide 1 "PEPTIDEK" of mass 900. The globals are cleared again on teardown.
class HDXPairingTest : public testing::Test {
 protected:
  static constexpr int kRefFile = 0;
  static constexpr int kHDXFile = 1;

  void SetUp() override {
    ClearGlobalLists();
    MGFFiles.resize(2);
    MGFFiles[kRefFile].Filetype = "";
    MGFFiles[kHDXFile].Filetype = "HDX";
    ResetList(Proteins, 2);
    TPeptide peptide;
    peptide.sequence = "PEPTIDEK";
    peptide.mass = 900;
    // The blank peptide at index 0 makes the pushed one index 1, which AddReference's PeptideAID =
    // 1 names.
    Proteins[1].Peptides.assign(1, TPeptide());
    Proteins[1].Peptides.push_back(peptide);
    // Letter "X" with only the first flag set counts all 8 residues × mass 1 × 1 label = 8, as the
    // "AllResiduesCountFirstAndLast" case above shows.
    HDXallpeptides({true, false, false, "X", 1, 1});  // MaxHDXLevel 8
    ResetHDXResults();
  }
  void TearDown() override { ClearGlobalLists(); }

  // Appends a scan and returns its index. monoCount defaults to 8 because 7 already blocks a pair
  // (see "TooFewMonoisotopes").
  static int AddScan(int file, int charge, float mass, int retention, int monoCount = 8) {
    TScan s;
    s.FileID = file;
    s.numcharge = charge;
    s.precursormass = mass;
    s.Iretention = retention;
    s.MonoisotopeCount = monoCount;
    Scans.push_back(s);
    return static_cast<int>(Scans.size()) - 1;
  }
  static void AddReference(int scan, float score) {
    TScanResult r;
    r.ScanID = scan;
    r.ProteinAID = 1;
    r.PeptideAID = 1;
    r.resultscore = score;
    ScanResults.push_back(r);
  }
  // The DScanPointer of each result from entry 1 on, in stored order; entry 0 is skipped, so no
  // pairs give an empty vector.
  static std::vector<int> PairedDScans() {
    std::vector<int> d;
    for (size_t b = 1; b < HDXResults.size(); ++b) d.push_back(HDXResults[b].DScanPointer);
    return d;
  }
};

struct PartnerCase {
  const char* name;
  int file, charge;
  float mass;
  int retention, monoCount;
  float refScore;
  bool paired;
};

// Reference: charge 2, mass 900.5, retention 1000; window 45 s, minimum score 30,
// peptide mass 900, MaxHDXLevel 8.
const PartnerCase kPartnerCases[] = {
    {"InsideEverything", 1, 2, 904, 1010, 8, 30, true},
    {"RetentionAtWindowAfter", 1, 2, 904, 1045, 8, 30, true},
    {"RetentionAtWindowBefore", 1, 2, 904, 955, 8, 30, true},
    {"RetentionOneSecondPastWindow", 1, 2, 904, 1046, 8, 30, false},
    {"RetentionOneSecondBeforeWindow", 1, 2, 904, 954, 8, 30, false},
    {"ScoreBelowMinimum", 1, 2, 904, 1000, 8, 29.9f, false},
    {"TooFewMonoisotopes", 1, 2, 904, 1000, 7, 30, false},
    {"PrecursorEqualToPeptideMass", 1, 2, 900, 1000, 8, 30, false},
    {"NegativeDeltaAbovePeptideMass", 1, 2, 900.25f, 1000, 8, 30, true},
    {"DeltaAtMaximumLabel", 1, 2, 908.5f, 1000, 8, 30, true},
    {"DeltaAboveMaximumLabel", 1, 2, 908.75f, 1000, 8, 30, false},
    {"OtherCharge", 1, 3, 904, 1000, 8, 30, false},
    {"ReferenceFile", 0, 2, 904, 1000, 8, 30, false},
};

class PartnerTest : public HDXPairingTest, public testing::WithParamInterface<PartnerCase> {};

TEST_P(PartnerTest, PairsExactlyWhenEveryConditionHolds) {
  const PartnerCase& c = GetParam();
  // Every case runs through both the indexed and the plain pairing, so the two must agree on each
  // boundary. The streamed bool tells which one failed.
  for (bool indexed : {false, true}) {
    ResetHDXResults();
    // Shrinking Scans and ScanResults to one entry makes h = 1 and d = 2 on both passes, and drops
    // the first pass's scans.
    ResetList(Scans, 1);
    ResetList(ScanResults, 1);
    const int h = AddScan(kRefFile, 2, 900.5f, 1000);
    const int d = AddScan(c.file, c.charge, c.mass, c.retention, c.monoCount);
    AddReference(h, c.refScore);
    if (indexed) PairScans({45, 30});
    else PairScansPlain({45, 30});
    EXPECT_EQ(PairedDScans(), c.paired ? std::vector<int>{d} : std::vector<int>{}) << indexed;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PartnerTest, testing::ValuesIn(kPartnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Worked: d1 gives delta 903.5 − 900.5 = 3 at +30 s. The charge-3 scan is skipped. d2 gives 0.5 at
// −30 s, and d3 gives 5.5. The second reference scores 10, below 30, so it adds nothing: three
// results, in scan order.
TEST_F(HDXPairingTest, OneReferenceWithManyPairsKeepsScanOrderAndFields) {
  const int h = AddScan(kRefFile, 2, 900.5f, 1000);
  const int d1 = AddScan(kHDXFile, 2, 903.5f, 1030);
  AddScan(kHDXFile, 3, 903.5f, 1000);
  const int d2 = AddScan(kHDXFile, 2, 901.0f, 970);
  const int d3 = AddScan(kHDXFile, 2, 906.0f, 1000);
  AddReference(h, 55);
  AddReference(h, 10);
  PairScans({45, 30});
  ASSERT_EQ(PairedDScans(), (std::vector<int>{d1, d2, d3}));
  // Entry 2 is d2: DeltaMass 901.0 − 900.5 = 0.5 and DeltaTime 970 − 1000 = −30. No clusters are
  // made by pairing alone.
  const THDXresult& r = HDXResults[2];
  EXPECT_EQ(r.Index, 2);
  EXPECT_EQ(r.Protein, 1);
  EXPECT_EQ(r.Peptide, 1);
  EXPECT_EQ(r.HScanPointer, h);
  EXPECT_FLOAT_EQ(r.DeltaMass, 0.5f);
  EXPECT_EQ(r.HTime, 1000);
  EXPECT_EQ(r.Dtime, 970);
  EXPECT_EQ(r.DeltaTime, -30);
  EXPECT_EQ(r.MatchingClusters, 0);
  EXPECT_TRUE(r.HDXCluster.empty());
}

// A reference scan in the "HDX" file meets every condition against itself: 902 is above the
// peptide's 900, with delta 0 and time 0. So it is its own partner.
TEST_F(HDXPairingTest, ReferenceInADeuteratedFilePairsWithItself) {
  const int h = AddScan(kHDXFile, 2, 902, 1000);
  AddReference(h, 40);
  PairScans({45, 30});
  ASSERT_EQ(PairedDScans(), std::vector<int>{h});
  EXPECT_FLOAT_EQ(HDXResults[1].DeltaMass, 0);
}

// The fixed seed keeps the 400 scans and 60 references reproducible. References land on indices
// 1..400. Windows 0, 45 and 1000 cover a zero window, the usual one, and one wider than the whole
// 0..600 retention spread.
TEST_F(HDXPairingTest, IndexedPairingEqualsThePlainLoopOnRandomScans) {
  std::mt19937 rng(52);
  std::uniform_int_distribution<int> file(0, 1), charge(1, 3), retention(0, 600), mono(5, 12);
  std::uniform_real_distribution<float> mass(899, 910), score(0, 80);
  for (int i = 0; i < 400; ++i) AddScan(file(rng), charge(rng), mass(rng), retention(rng), mono(rng));
  for (int i = 0; i < 60; ++i) AddReference(1 + static_cast<int>(rng() % 400), score(rng));
  // Forces one reference onto exactly the minimum score, so both paths must treat 30 alike.
  ScanResults[7].resultscore = 30;  // the boundary score
  for (int window : {0, 45, 1000}) {
    PairScansPlain({window, 30});
    const std::vector<THDXresult> plain = HDXResults;
    ResetHDXResults();
    PairScans({window, 30});
    ASSERT_EQ(HDXResults.size(), plain.size()) << window;
    for (size_t b = 1; b < plain.size(); ++b) {
      EXPECT_EQ(HDXResults[b].Index, plain[b].Index);
      EXPECT_EQ(HDXResults[b].HScanPointer, plain[b].HScanPointer);
      EXPECT_EQ(HDXResults[b].DScanPointer, plain[b].DScanPointer);
      // Exact equality, not a float tolerance: both paths must compute the same values.
      EXPECT_EQ(HDXResults[b].DeltaMass, plain[b].DeltaMass);
      EXPECT_EQ(HDXResults[b].DeltaTime, plain[b].DeltaTime);
    }
    // Guards against a vacuous pass where neither path pairs anything.
    EXPECT_GT(plain.size(), 1u);
    ResetHDXResults();
  }
}

// The copies keep every peak with its annotation, and the listed header fields.
// PrecursorIntensity, MonoisotopeCount and MSLevel come back 0, and RelativeIntensity empty.
TEST_F(HDXPairingTest, CopiesKeepEveryPeakAndOnlyTheListedHeaderFields) {
  TScan s;
  s.precursor = 451.25f;
  s.precursormass = 900.5f;
  s.charge = "2+";
  s.numcharge = 2;
  s.title = "scan 7";
  s.finnegan = "7";
  s.AverageIntensity = 50;
  s.MaxIntensity = 300;
  s.matched = 4;
  s.Iretention = 1000;
  s.FileID = kHDXFile;
  s.PrecursorIntensity = 9999;
  s.MonoisotopeCount = 8;
  s.MSLevel = 2;
  s.mz = {0, 200, 300, 400};
  s.intensity = {0, 10, 300, 20};
  // Sizes the per-peak annotation vectors to the peak count, so index 3 can be written.
  SizePeakAnnotations(s);
  s.peaktype[3] = PeakLabel("mono");
  s.Iontype[3] = PeakLabel("y");
  s.Ioncount[3] = 3;
  s.peakCharge[3] = 1;
  s.AvgMZ[3] = 400.4f;
  Scans.push_back(s);
  AddHDXResult({1, 1, 1, 1, 0, 0});
  CopyHscans();
  CopyDscans();
  // Both copies face the same checks: Hscan is reached through *, while DScan is held directly.
  for (const TScan* c : {&*HDXResults[1].Hscan, &HDXResults[1].DScan}) {
    EXPECT_EQ(c->mz, s.mz);
    EXPECT_EQ(c->intensity, s.intensity);
    EXPECT_EQ(std::string(c->peaktype[3]), "mono");  // the highest peak stays
    EXPECT_EQ(std::string(c->Iontype[3]), "y");
    EXPECT_EQ(c->Ioncount[3], 3);
    EXPECT_EQ(c->peakCharge[3], 1);
    EXPECT_FLOAT_EQ(c->AvgMZ[3], 400.4f);
    EXPECT_FLOAT_EQ(c->precursor, 451.25f);
    EXPECT_EQ(c->charge, "2+");
    EXPECT_EQ(c->title, "scan 7");
    EXPECT_EQ(c->finnegan, "7");
    EXPECT_EQ(c->matched, 4);
    EXPECT_EQ(c->Iretention, 1000);
    EXPECT_EQ(c->FileID, kHDXFile);
    EXPECT_FLOAT_EQ(c->MaxIntensity, 300);
    EXPECT_EQ(c->PrecursorIntensity, 0);
    EXPECT_EQ(c->MonoisotopeCount, 0);
    EXPECT_EQ(c->MSLevel, 0);
    EXPECT_TRUE(c->RelativeIntensity.empty());
  }
}

// A scan never annotated still copies with one blank annotation per peak: zero charges and a
// peaktype of size 3.
TEST_F(HDXPairingTest, ScansWithoutAnnotationCopyAsBlankPeaks) {
  TScan s;
  s.mz = {0, 200, 300};
  s.intensity = {0, 10, 20};
  Scans.push_back(s);
  const TScan c = CopyHDXScan(Scans[1]);
  EXPECT_EQ(c.mz, s.mz);
  EXPECT_EQ(c.peakCharge, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(c.peaktype.size(), 3u);
}

}  // namespace

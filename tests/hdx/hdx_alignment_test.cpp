// HDX cluster alignment and scoring: fragment labels on the reference copies (the merged
// labelling against its plain oracle), the walk that finds each cluster's deuterated
// partner, the scores, the precursor labels and the release of low-scoring pairs.
#include "hdx/hdx_alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hdx/hdx_pairing.h"
#include "model/globals.h"
#include "model/ladder_cid.h"
#include "model/residues.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "support/default_residues.h"
#include "ui/log.h"

namespace {

// One peak of a hand-made copy; avg 0 means the peak's own m/z.
struct Peak {
  // M/z written into the copy; CopyOf also uses it for the average when avg is 0.
  float mz;
  // Charge written to peakCharge. In the label and walk cases below, charge 0 behaves as unknown:
  // such a peak can take the charge of a fitting ladder ion or H cluster.
  int z = 0;
  const char* type = "";
  const char* ion = "";
  // Ion count written to Ioncount beside the ion label; peaks with no label keep 0.
  int count = 0;
  float avg = 0;
  // Goes to MonoPeak. In the cluster tests it is the 1-based index of the mono peak an isotope
  // belongs to, e.g. 1 ties an isotope to the first peak.
  int mono = 0;
  bool singleton = false;
};

// Peaks are stored from index 1, because slot 0 holds an m/z and intensity of 0. This is why every
// pointer the tests check, such as HMonoPointer 1, counts from 1. Every intensity is 100, so only
// the m/z and the labels vary between peaks.
TScan CopyOf(int file, int charge, const std::vector<Peak>& peaks) {
  TScan s;
  s.FileID = file;
  s.numcharge = charge;
  s.title = "copy";
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (const Peak& p : peaks) {
    s.mz.push_back(p.mz);
    s.intensity.push_back(100);
  }
  // Sizing comes after all m/z are in, so that the loop below can write the labels of peaks 1 to
  // n.
  SizePeakAnnotations(s);
  for (size_t j = 1; j <= peaks.size(); ++j) {
    const Peak& p = peaks[j - 1];
    s.peakCharge[j] = p.z;
    s.peaktype[j] = PeakLabel(p.type);
    s.Iontype[j] = PeakLabel(p.ion);
    s.Ioncount[j] = p.count;
    // The label and walk cases give no average, so each peak's average m/z is its own m/z; a
    // non-zero avg such as 300.4 sets a cluster's average apart from its peak.
    s.AvgMZ[j] = p.avg != 0 ? p.avg : p.mz;
    s.MonoPeak[j] = p.mono;
    s.IsSingleton[j] = p.singleton;
  }
  return s;
}

// Every test starts from freshly cleared global lists, so results, scans, files and the ladder
// from one test never reach the next.
class HDXAlignmentTest : public testing::Test {
 protected:
  // File ids index MGFFiles as set up below: a CID reference file, an HDX file and a file whose
  // fragment mode is "other".
  static constexpr int kCidFile = 0;
  static constexpr int kHDXFile = 1;
  static constexpr int kOtherFile = 2;

  void SetUp() override {
    ClearGlobalLists();
    BuildDefaultResidueSets();
    MaxFragmentCharge = 2;
    // Three files so the three ids above are valid; one test appends two more, at indexes 3 and 4.
    MGFFiles.resize(3);
    MGFFiles[kCidFile] = {"ref.mgf", 0, "CID", "A"};
    MGFFiles[kHDXFile] = {"d.mgf", 0, "CID", "A"};
    // The HDX file is built as a CID entry and then only its Filetype is changed, so it differs
    // from the reference file in that one field.
    MGFFiles[kHDXFile].Filetype = "HDX";
    MGFFiles[kOtherFile] = {"other.mgf", 0, "other", "A"};
    // Peptides live in protein 1. A default peptide fills slot 0, so the first AddPeptide returns
    // 1.
    ResetList(Proteins, 2);
    Proteins[1].Peptides.assign(1, TPeptide());
    // HDXResults starts with one entry at index 0, so real results begin at 1, and every loop over
    // results starts at b = 1.
    ResetList(HDXResults, 1);
    // Each log line is kept so that Logged can look for status messages after a step.
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  // MaxFragmentCharge is reset together with the lists because SetUp changed it globally.
  void TearDown() override {
    ui::DetachLogSink();
    MaxFragmentCharge = 0;
    ClearGlobalLists();
  }

  // Builds a peptide in residue set "A", the set the fixture's files carry, and returns its index
  // in protein 1.
  static int AddPeptide(const std::string& sequence) {
    TPeptide p;
    p.sequence = sequence;
    p.SResidueSet = "A";
    // ResMass is 1-based like the peaks: entry i + 1 is the mass of residue i, and entry 0 stays
    // 0.
    p.ResMass.assign(sequence.size() + 1, 0.0f);
    for (size_t i = 0; i < sequence.size(); ++i) p.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(sequence[i]), 0));
    Proteins[1].Peptides.push_back(p);
    return static_cast<int>(Proteins[1].Peptides.size()) - 1;
  }
  // Appends a result whose Index equals its position. In the walk tests deltaMass is the shift
  // limit. The returned reference is used right away, before the next append can move the list.
  static THDXresult& AddResult(int peptide, float deltaMass, TScan h, TScan d) {
    THDXresult& r = HDXResults.emplace_back();
    r.Index = static_cast<int>(HDXResults.size()) - 1;
    r.Protein = 1;
    r.Peptide = peptide;
    r.DeltaMass = deltaMass;
    r.Hscan = std::move(h);
    r.DScan = std::move(d);
    return r;
  }
  // True if any captured line contains the text anywhere, so a message with a prefix or values
  // around it still matches.
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> log_;
};

// --- Labelling of the reference copies ---

struct LabelCase {
  const char* name;
  Peak peak;
  // Charge of the whole scan. The case with 1 shows that ladder ions above it are not tried.
  int numcharge;
  // Largest m/z difference, in Da, for a peak to fit a ladder ion. A difference equal to it still
  // fits.
  float tolDa;
  const char* ion;  // expected labels of the peak
  int count, z;
  const char* type;
};

// Ladder in list order: b3 1+ at 500.0, then y7 2+ at 500.125.
const LabelCase kLabelCases[] = {
    {"ChargeZeroTakesTheLastFitAndBecomesMono", {500.0f}, 2, 0.25f, "y", 7, 2, "mono"},
    {"ChargedPeakTakesOnlyItsCharge", {500.0f, 1, "mono"}, 2, 0.25f, "b", 3, 1, "mono"},
    {"FragmentAboveTheScansChargeIsSkipped", {500.0f}, 1, 0.25f, "b", 3, 1, "mono"},
    {"IsotopePeakIsLeftAlone", {500.0f, 0, "isotope"}, 2, 0.25f, "", 0, 0, "isotope"},
    {"DifferenceEqualToToleranceFits", {500.25f, 1}, 2, 0.25f, "b", 3, 1, ""},
    {"DifferenceAboveToleranceKeepsTheCopiedLabel", {500.5f, 1, "", "x", 9}, 2, 0.25f, "x", 9, 1, ""},
};

// Runs the fixture once for each LabelCase, named by the case's name.
class LabelTest : public HDXAlignmentTest, public testing::WithParamInterface<LabelCase> {};

// Both ladder ions lie within 0.25 of 500.0, so which one labels the peak depends on list order
// and charge. Example: for a charge-0 peak, b3 fits at 0.0 and then y7 at 0.125. The later y7 wins
// and sets charge 2.
TEST_P(LabelTest, LastFitInListOrderWinsInBothForms) {
  const LabelCase& c = GetParam();
  Tfragment ladder;
  AppendFragment(ladder, {500.0f, 1, "b", 3});
  AppendFragment(ladder, {500.125f, 2, "y", 7});
  for (bool merged : {false, true}) {
    // The case's peak is flanked at 100 and 900 by peaks that fit nothing. The last check confirms
    // that labelling touches only the peak under test.
    TScan s = CopyOf(kCidFile, c.numcharge, {{100.0f}, c.peak, {900.0f}});
    // Each form starts from a fresh copy, so the plain oracle and the merged labelling are checked
    // against the same expected labels.
    if (merged) LabelReferenceScan(s, ladder, c.tolDa);
    else LabelReferenceScanPlain(s, ladder, c.tolDa);
    EXPECT_EQ(s.Iontype[2].str(), c.ion) << merged;
    EXPECT_EQ(s.Ioncount[2], c.count) << merged;
    EXPECT_EQ(s.peakCharge[2], c.z) << merged;
    EXPECT_EQ(s.peaktype[2].str(), c.type) << merged;
    EXPECT_EQ(s.Ioncount[1] + s.Ioncount[3], 0) << merged;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelTest, testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two results of one peptide: a copy from the CID file, then one from the "other" file. Only the
// CID copy is labelled. The other copy's peaks keep what CopyOf gave them, and its labelled peak 2
// keeps "x".
TEST_F(HDXAlignmentTest, ReferenceOfAnotherFragmentModeAfterACidOneGetsNoLabels) {
  const int q = AddPeptide("PEPTIDEK");
  CurrentProtein = 1;
  CurrentPeptide = q;
  // FragmentOneCID fills the global CidFragment for CurrentProtein and CurrentPeptide. It is
  // scanned for the b3 1+ m/z so that the copy's first peak sits exactly on it.
  FragmentOneCID(0, true, true);
  float b3 = 0;
  for (size_t f = 0; f < CidFragment.mz.size(); ++f)
    if (CidFragment.ion[f] == "b" && CidFragment.count[f] == 3 && CidFragment.Z[f] == 1) b3 = CidFragment.mz[f];
  ASSERT_GT(b3, 0);
  for (bool merged : {false, true}) {
    ResetList(HDXResults, 1);
    // The second peak lies 50 above b3 and is already labelled "x" 4. It shows whether a reference
    // of the other mode has its copied labels overwritten.
    for (int file : {kCidFile, kOtherFile})
      AddResult(q, 3, CopyOf(file, 2, {{b3}, {b3 + 50, 1, "mono", "x", 4}}), TScan());
    if (merged) AnnotateRefScans(0.25f);
    else AnnotateRefScansPlain(0.25f);
    EXPECT_EQ(HDXResults[1].Hscan->Iontype[1].str(), "b") << merged;
    EXPECT_EQ(HDXResults[1].Hscan->Ioncount[1], 3) << merged;
    const TScan& other = *HDXResults[2].Hscan;
    EXPECT_EQ(other.Iontype[1].str(), "") << merged;
    EXPECT_EQ(other.Ioncount[1], 0) << merged;
    EXPECT_EQ(other.Iontype[2].str(), "x") << merged;  // the label it was copied with
    // The other-mode result comes last, and after it the global ladder is found empty.
    EXPECT_TRUE(CidFragment.mz.empty()) << merged;
  }
  EXPECT_TRUE(Logged("- annotating HDX reference scans"));
  EXPECT_TRUE(Logged("annotated HDX fragmentions"));
}

// Random reference copies of several peptides, files and residue sets, with peaks on and
// near the ladders, charges 0 to 3, isotopes, and scans out of m/z order.
TEST_F(HDXAlignmentTest, MergedLabellingEqualsThePlainLoopOnRandomCopies) {
  // A third and a fourth file: an ETD file in residue sets "AB", and a CID file in set "B" only.
  // Random results therefore mix fragment modes and residue sets.
  MGFFiles.push_back({"etd.mgf", 0, "ETD", "AB"});
  MGFFiles.push_back({"b.mgf", 0, "CID", "B"});
  const std::vector<int> files = {kCidFile, kOtherFile, 3, 4};
  std::vector<int> peptides;
  for (const char* s : {"PEPTIDEK", "SAMPLERK", "GGHKLLEEAR", "MTFQIQRIY"}) peptides.push_back(AddPeptide(s));
  std::mt19937 rng(8102);
  std::uniform_int_distribution<int> charge(0, 3), scanCharge(1, 3), pick(0, 99);
  std::uniform_real_distribution<float> noise(50, 1500), near(-0.3f, 0.3f);
  // 120 results over four peptides. Each draws its peptide and file at random, so consecutive
  // results often need different ladders.
  for (int result = 0; result < 120; ++result) {
    const int q = peptides[static_cast<size_t>(pick(rng)) % peptides.size()];
    const int file = files[static_cast<size_t>(pick(rng)) % files.size()];
    CurrentProtein = 1;
    CurrentPeptide = q;
    FragmentOneCID(0, true, true);
    std::vector<Peak> peaks;
    for (int p = 0; p < 60; ++p) {
      // About half the peaks sit within 0.3 of a random ladder ion, so they are near the tested
      // tolerances of 0, 0.25 and 1.5. The rest is noise from 50 to 1500.
      const bool onLadder = pick(rng) < 50 && !CidFragment.mz.empty();
      const float mz = onLadder ? CidFragment.mz[static_cast<size_t>(pick(rng)) % CidFragment.mz.size()] + near(rng) : noise(rng);
      // Charge, isotope type, a copied "x" label and count 2 are drawn independently, so labels,
      // counts and types appear in every combination.
      peaks.push_back({mz, charge(rng), pick(rng) < 15 ? "isotope" : "mono", pick(rng) < 10 ? "x" : "", pick(rng) < 10 ? 2 : 0});
    }
    if (pick(rng) < 70) std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
    // About one copy in ten gets two neighbouring peaks of equal m/z. Any sorted search must then
    // handle ties the way the plain loop does.
    if (pick(rng) < 10) peaks[5].mz = peaks[4].mz;  // equal m/z side by side
    AddResult(q, 3, CopyOf(file, scanCharge(rng), peaks), TScan());
  }
  // A NaN m/z fits no ion by any comparison, and both forms must treat it alike.
  HDXResults[7].Hscan->mz[3] = NAN;
  const std::vector<THDXresult> start = HDXResults;
  // Tolerance 0 allows exact hits only; 1.5 lets one peak fit several ions, so last-fit-wins is
  // exercised hard.
  for (float tol : {0.25f, 0.0f, 1.5f}) {
    HDXResults = start;
    AnnotateRefScansPlain(tol);
    const std::vector<THDXresult> plain = HDXResults;
    const Tfragment plainLadder = CidFragment;
    HDXResults = start;
    // The plain run left its ladder in CidFragment. Clearing it means the merged run must build
    // its own ladders.
    NilCidFragment();
    AnnotateRefScans(tol);
    size_t labelled = 0;
    for (size_t b = 1; b < plain.size(); ++b) {
      const TScan& want = *plain[b].Hscan;
      const TScan& got = *HDXResults[b].Hscan;
      ASSERT_EQ(got.Iontype, want.Iontype) << tol << " result " << b;
      ASSERT_EQ(got.Ioncount, want.Ioncount) << tol << " result " << b;
      ASSERT_EQ(got.peakCharge, want.peakCharge) << tol << " result " << b;
      ASSERT_EQ(got.peaktype, want.peaktype) << tol << " result " << b;
      // Counts peaks whose ion count the labelling changed, so the check below proves the
      // comparison is not between two untouched copies.
      for (size_t j = 1; j < want.Ioncount.size(); ++j) labelled += want.Ioncount[j] != start[b].Hscan->Ioncount[j];
    }
    EXPECT_EQ(CidFragment.mz, plainLadder.mz) << tol;
    EXPECT_EQ(CidFragment.ion, plainLadder.ion) << tol;
    EXPECT_EQ(CurrentPeptide, plain.back().Peptide) << tol;
    // At tolerance 0 few random m/z hit a ladder exactly, so the count is only required for
    // positive tolerances.
    if (tol > 0) EXPECT_GT(labelled, 100u) << tol;
  }
}

// The pairs of one reference result share its H copy. The whole chain on shared copies
// must give what it gives when every result owns its copy: one H scan identified as two
// peptides keeps two copies with their own labels, and releasing a low-scoring pair
// leaves the copy of the pairs of its reference that are kept.
TEST_F(HDXAlignmentTest, SharedReferenceCopiesGiveWhatOwnCopiesGive) {
  // The ladder of each peptide is saved now, because later steps overwrite the global CidFragment.
  std::vector<int> peptides;
  std::vector<Tfragment> ladders;
  for (const char* sequence : {"PEPTIDEK", "SAMPLERK", "GGHKLLEEAR"}) {
    peptides.push_back(AddPeptide(sequence));
    CurrentProtein = 1;
    CurrentPeptide = peptides.back();
    FragmentOneCID(0, true, true);
    ladders.push_back(CidFragment);
  }
  std::mt19937 rng(8101);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_real_distribution<float> noise(50, 1500);
  // Some of each ladder's ions, shifted by `shift` m/z, half of them of charge 0, among noise.
  auto scanOf = [&](int file, const std::vector<size_t>& of, float shift) {
    // Each call appends to the global Scans and returns that index. Every scan gets precursor 500
    // and mass 998, so the precursor step has the same input for all.
    std::vector<Peak> peaks;
    for (size_t q : of)
      for (size_t f = 0; f < ladders[q].mz.size(); ++f)
        if (pick(rng) < 60) peaks.push_back({ladders[q].mz[f] + shift, pick(rng) < 50 ? 0 : ladders[q].Z[f], "mono"});
    // Thirty noise peaks of charge 0 to 2 go into every scan, so even a scan with no ions of its
    // own can give a few chance clusters.
    for (int i = 0; i < 30; ++i) peaks.push_back({noise(rng), pick(rng) % 3, "mono"});
    std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
    TScan s = CopyOf(file, 2, peaks);
    s.precursor = 500;
    s.precursormass = 998;
    Scans.push_back(s);
    return static_cast<int>(Scans.size()) - 1;
  };
  // h1 carries the ions of peptides 0 and 1, and h2 those of peptides 0 and 2. Each H scan is thus
  // identified as two peptides.
  const int h1 = scanOf(kCidFile, {0, 1}, 0), h2 = scanOf(kCidFile, {0, 2}, 0);
  // Per peptide, deuterated scans carrying its shifted ions (kept) and scans of noise
  // alone (released).
  std::vector<std::vector<int>> deuterated(peptides.size());
  // Six deuterated scans per peptide. Even ones carry the peptide's ions shifted by 0.3, and odd
  // ones noise alone, so each group gets high and low scores.
  for (size_t q = 0; q < peptides.size(); ++q)
    for (int i = 0; i < 6; ++i) deuterated[q].push_back(scanOf(kHDXFile, i % 2 == 0 ? std::vector<size_t>{q} : std::vector<size_t>{}, 0.3f));
  // Pairs are added for h1 with peptide 0, then 1, h2 with 0, then 2, and h1 with peptide 0 once
  // more. The repeat gives a second run of results on the same reference and peptide.
  for (auto [h, q] : {std::pair{h1, 0}, {h1, 1}, {h2, 0}, {h2, 2}, {h1, 0}})
    for (int d : deuterated[static_cast<size_t>(q)]) AddHDXResult({1, peptides[static_cast<size_t>(q)], h, d, 3.0f, 0});
  // The paired list is restored before each run, so both runs start from identical results.
  const std::vector<THDXresult> paired = HDXResults;

  auto analyse = [&](bool ownCopies) {
    HDXResults = paired;
    // Results pointing at one H scan share a single copy, unless the owning loop below gives each
    // its own.
    CopyHscans();
    CopyDscans();
    if (ownCopies)
      for (size_t b = 1; b < HDXResults.size(); ++b) HDXResults[b].Hscan.Own();
    AnnotateRefScans(0.25f);
    AlignHDXClustersNEW();
    AnnotateHDXPrecursor(0.2f);
    // The released count is compared between the two runs. The first assertion below needs it
    // equal; the next two need it to be neither zero nor all.
    return NilHDXResults(30);
  };
  const int ownReleased = analyse(true);
  const std::vector<THDXresult> own = HDXResults;
  const int sharedReleased = analyse(false);
  ASSERT_EQ(sharedReleased, ownReleased);
  ASSERT_GT(ownReleased, 0);
  ASSERT_LT(ownReleased, static_cast<int>(own.size()) - 1);

  // These flags prove the fixture is meaningful. Copies must really be shared, and some released
  // result must sit next to a kept one of the same reference and peptide.
  bool keptShared = false, releasedBesideKept = false;
  auto sameScan = [](const TScan& got, const TScan& want) {
    return got.mz == want.mz && got.intensity == want.intensity && got.Iontype == want.Iontype &&
           got.Ioncount == want.Ioncount && got.peakCharge == want.peakCharge && got.peaktype == want.peaktype &&
           got.AvgMZ == want.AvgMZ && got.title == want.title && got.numcharge == want.numcharge &&
           got.precursormass == want.precursormass;
  };
  for (size_t b = 1; b < own.size(); ++b) {
    const THDXresult& got = HDXResults[b];
    const THDXresult& want = own[b];
    ASSERT_EQ(got.Clusterscore, want.Clusterscore) << b;
    ASSERT_EQ(got.MatchingClusters, want.MatchingClusters) << b;
    ASSERT_EQ(got.HDXCluster.size(), want.HDXCluster.size()) << b;
    for (size_t c = 0; c < want.HDXCluster.size(); ++c) {
      const THDXcluster &x = got.HDXCluster[c], &y = want.HDXCluster[c];
      ASSERT_EQ(std::tie(x.HMonoPointer, x.DmonoPointer, x.HIsoPointers, x.DisoPointers, x.ClusterCharge, x.IsSingleton),
                std::tie(y.HMonoPointer, y.DmonoPointer, y.HIsoPointers, y.DisoPointers, y.ClusterCharge, y.IsSingleton))
          << b << " cluster " << c;
      ASSERT_EQ(x.HDAverageMass, y.HDAverageMass) << b << " cluster " << c;
    }
    ASSERT_TRUE(sameScan(*got.Hscan, *want.Hscan)) << b;
    ASSERT_TRUE(sameScan(got.DScan, want.DScan)) << b;
    const bool kept = got.Clusterscore >= 30;
    // A kept result sharing its copy with the previous result shows sharing survived the chain.
    if (b > 1 && kept && got.Hscan.SharedWith(HDXResults[b - 1].Hscan)) keptShared = true;
    // A released neighbour of a kept result with the same H pointer and peptide is the case where
    // release must leave the kept pair's shared copy intact.
    for (size_t n : {b - 1, b + 1})
      if (!kept && n >= 1 && n < own.size() && own[n].Clusterscore >= 30 && own[n].HScanPointer == got.HScanPointer &&
          own[n].Peptide == got.Peptide)
        releasedBesideKept = true;
  }
  // The fixture shows what it is for: copies are shared, and a group holds pairs of both kinds.
  EXPECT_TRUE(keptShared);
  EXPECT_TRUE(releasedBesideKept);
  // The last pair is h1 with peptide 0 from the CID file, so the chain ends with that peptide's
  // ladder.
  EXPECT_EQ(CidFragment.mz, ladders[0].mz);
  EXPECT_EQ(CurrentPeptide, peptides[0]);
}

// --- Cluster alignment ---

struct WalkCase {
  const char* name;
  // Largest accepted m/z shift, passed to AddResult as the result's DeltaMass.
  float limit;
  std::vector<Peak> d;  // deuterated peaks in index order
  int partner;          // 0: none
};

// The H peak: y5, charge 2, average m/z 600.
const WalkCase kWalkCases[] = {
    {"FirstWithinTheShiftWins", 3, {{600.40f, 2}, {600.90f, 2}}, 1},
    {"LowerPeakIsPassedOver", 3, {{599.80f, 2}, {600.50f, 2}}, 2},
    {"ShiftEqualToTheLimitQualifies", 3, {{603.0f, 2}}, 1},
    {"ZeroShift", 3, {{600.0f, 2}}, 1},
    {"BetweenLimitAndLimitPlusOneGoesOn", 1, {{601.50f, 2}, {600.50f, 2}}, 2},
    {"BeyondLimitPlusOneStops", 1, {{602.50f, 2}, {600.50f, 2}}, 0},
    {"OtherChargeIsPassedOverEvenFarAbove", 3, {{600.20f, 3}, {605.0f, 3}, {600.50f, 2}}, 3},
    {"ChargeZeroIsTaken", 3, {{600.50f, 0}}, 1},
    {"IsotopePeaksAreCandidates", 3, {{600.50f, 2, "isotope"}}, 1},
    {"NegativeLimitFindsNothing", -1, {{600.0f, 2}, {599.5f, 2}}, 0},
};

// Runs the fixture once for each WalkCase, named by its name.
class WalkTest : public HDXAlignmentTest, public testing::WithParamInterface<WalkCase> {};

// D peaks are walked in index order, not m/z order. A lower peak, or one of another nonzero
// charge, is passed over. A same-charge peak more than limit + 1 above stops the walk. Example
// with limit 1: 601.5 is 1.5 above, so the walk goes on, while 602.5 is 2.5 above and ends it.
TEST_P(WalkTest, PartnerIsTheFirstDPeakOfTheChargeWithinTheShift) {
  const WalkCase& c = GetParam();
  const int q = AddPeptide("PEPTIDEKAA");
  THDXresult& r = AddResult(q, c.limit, CopyOf(kCidFile, 2, {{600.0f, 2, "mono", "y", 5}}), CopyOf(kHDXFile, 2, c.d));
  // The 10 is the residue count the score is computed from; the expected scores of 2/20 × 100 show
  // this.
  AlignHDXResult(r, 10);
  if (c.partner == 0) {
    EXPECT_EQ(r.MatchingClusters, 0);
    EXPECT_TRUE(r.HDXCluster.empty());
    EXPECT_EQ(r.Clusterscore, 0);
    return;
  }
  ASSERT_EQ(r.MatchingClusters, 1);
  // Clusters are stored from index 1 with an empty entry on each side: slots 0 and 2 hold charge
  // 0, so one match gives size 3.
  ASSERT_EQ(r.HDXCluster.size(), 3u);
  const THDXcluster& cl = r.HDXCluster[1];
  EXPECT_EQ(cl.HMonoPointer, 1);
  EXPECT_EQ(cl.DmonoPointer, c.partner);
  EXPECT_EQ(cl.ClusterCharge, 2);
  EXPECT_FLOAT_EQ(cl.HAverageMZ, 600.0f);
  EXPECT_FLOAT_EQ(cl.DAverageMZ, c.d[static_cast<size_t>(c.partner - 1)].mz);
  // The mass shift is the charge times the m/z shift. Example: a partner at 600.4 gives 2 × 0.4 =
  // 0.8.
  EXPECT_NEAR(cl.HDAverageMass, 2 * (c.d[static_cast<size_t>(c.partner - 1)].mz - 600.0f), 1e-4);
  EXPECT_EQ(r.HDXCluster[0].ClusterCharge, 0);
  EXPECT_EQ(r.HDXCluster[2].ClusterCharge, 0);
  // The partner takes the H peak's charge and ion label, even when it arrived with charge 0.
  EXPECT_EQ(r.DScan.peakCharge[static_cast<size_t>(c.partner)], 2);
  EXPECT_EQ(r.DScan.Iontype[static_cast<size_t>(c.partner)].str(), "y");
  EXPECT_EQ(r.DScan.Ioncount[static_cast<size_t>(c.partner)], 5);
  EXPECT_EQ(r.Clusterscore, 10);  // 2 / 20 x 100
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkTest, testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// H y5 2+ at 600.0; D peaks at 600.40 and 600.90, both within a limit of 3. The first in index
// order wins.
TEST_F(HDXAlignmentTest, Y5ClusterCarriesPointEightDa) {
  const int q = AddPeptide("PEPTIDEKAA");
  THDXresult& r = AddResult(q, 3, CopyOf(kCidFile, 2, {{600.0f, 2, "mono", "y", 5}}),
                            CopyOf(kHDXFile, 2, {{600.40f, 2}, {600.90f, 2}}));
  AlignHDXResult(r, 10);
  ASSERT_EQ(r.MatchingClusters, 1);
  // The m/z shift 0.40 times charge 2 gives the 0.80 Da in the name.
  EXPECT_NEAR(r.HDXCluster[1].HDAverageMZ, 0.40, 1e-4);
  EXPECT_NEAR(r.HDXCluster[1].HDAverageMass, 0.80, 1e-4);
}

// H label, the label the D partner should get, and the points the cluster earns.
struct IonCase {
  const char* hIon;
  const char* dIon;
  int points;  // score of one cluster in a 10-residue peptide is points x 5
};

// Each case pairs one labelled H peak with one D peak 0.5 above it that carries the stale label
// "old" 8. Scored types pass their first two characters and count to the D peak; "c''" becomes
// "c'". The others clear the D label and earn 1 point.
TEST_F(HDXAlignmentTest, ScoredIonTypesGiveTwoPointsAndPassTwoLettersOn) {
  const IonCase cases[] = {{"y", "y", 2},    {"b", "b", 2},   {"c''", "c'", 2}, {"z*", "z*", 2}, {"a", "a", 2},
                           {"ob", "ob", 2},  {"*y", "*y", 2}, {"oy", "oy", 2},  {"x", "", 1},    {"Imm", "", 1},
                           {"p", "", 1},     {"o", "", 1}};
  for (const IonCase& c : cases) {
    THDXresult r;
    r.DeltaMass = 3;
    r.Hscan = CopyOf(kCidFile, 2, {{600.0f, 2, "mono", c.hIon, 5}});
    // The "old" label and count 8 show whether alignment overwrites or clears a label the D copy
    // already had.
    r.DScan = CopyOf(kHDXFile, 2, {{600.5f, 2, "mono", "old", 8}});
    AlignHDXResult(r, 10);
    ASSERT_EQ(r.MatchingClusters, 1) << c.hIon;
    EXPECT_EQ(r.DScan.Iontype[1].str(), c.dIon) << c.hIon;
    EXPECT_EQ(r.DScan.Ioncount[1], c.points == 2 ? 5 : 0) << c.hIon;
    EXPECT_EQ(r.Clusterscore, c.points * 5) << c.hIon;
  }
}

// The limit of 2 covers b3's shift of 300.4 to 301.2 and y4's shift of 400.0 to 400.25. No D peak
// lies near b5 at 900.
TEST_F(HDXAlignmentTest, ClustersOfARichPairInOrderWithTheirIsotopes) {
  const int q = AddPeptide("PEPTIDEKAA");
  // H: b3 1+ with two isotopes, an unlabelled peak, y4 2+ singleton, an isotope of
  // another cluster, a labelled isotope (never a cluster), b5 1+ without partner.
  TScan h = CopyOf(kCidFile, 2,
                   {{300.0f, 1, "mono", "b", 3, 300.4f},
                    {301.0f, 1, "isotope", "", 0, 0, 1},
                    {302.0f, 1, "isotope", "", 0, 0, 1},
                    {350.0f, 1, "mono"},
                    {400.0f, 2, "mono", "y", 4, 0, 0, true},
                    {400.5f, 2, "isotope", "", 0, 0, 5},
                    {450.0f, 1, "isotope", "b", 4},
                    {900.0f, 1, "mono", "b", 5}});
  // D: a charge-0 peak that b3 takes, its isotope, a doubly charged partner of y4.
  TScan d = CopyOf(kHDXFile, 2,
                   {{301.0f, 0, "mono", "", 0, 301.2f},
                    {302.0f, 0, "isotope", "", 0, 0, 1},
                    {400.25f, 2, "mono"}});
  THDXresult& r = AddResult(q, 2, std::move(h), std::move(d));
  AlignHDXResult(r, 10);
  ASSERT_EQ(r.MatchingClusters, 2);
  ASSERT_EQ(r.HDXCluster.size(), 4u);
  const THDXcluster& b3 = r.HDXCluster[1];
  EXPECT_EQ(b3.HMonoPointer, 1);
  EXPECT_EQ(b3.DmonoPointer, 1);
  // Isotope pointers are zero-terminated lists. They hold the H peaks whose MonoPeak is the
  // cluster's mono peak: peaks 2 and 3 point to 1.
  EXPECT_EQ(b3.HIsoPointers, (std::vector<int32_t>{2, 3, 0}));
  // D peak 2 names D peak 1 as its mono, so it becomes b3's only D isotope.
  EXPECT_EQ(b3.DisoPointers, (std::vector<int32_t>{2, 0}));
  EXPECT_NEAR(b3.HDAverageMZ, 0.8, 1e-4);
  EXPECT_NEAR(b3.HDAverageMass, 0.8, 1e-4);
  EXPECT_EQ(r.DScan.peakCharge[1], 1);  // the charge-0 peak now carries the cluster's
  const THDXcluster& y4 = r.HDXCluster[2];
  // When y4 walks, D peak 1 already carries charge 1 and D peak 2 lies below 400, so the walk
  // reaches D peak 3.
  EXPECT_EQ(y4.HMonoPointer, 5);
  EXPECT_EQ(y4.DmonoPointer, 3);
  EXPECT_EQ(y4.HIsoPointers, (std::vector<int32_t>{6, 0}));
  EXPECT_TRUE(y4.DisoPointers.empty());
  EXPECT_TRUE(y4.IsSingleton);
  EXPECT_FALSE(b3.IsSingleton);
  EXPECT_EQ(r.Clusterscore, 20);  // 2 x 2 / 20 x 100
}

// b4 and y6, both 2+, lie within 3 below the single D peak. Each takes it in turn, so the second
// overwrites the first's labels. The 1+ b7 then finds a charge-2 peak and passes it over.
TEST_F(HDXAlignmentTest, DPeakSharedByTwoHPeaksKeepsTheLaterLabels) {
  const int q = AddPeptide("PEPTIDEKAA");
  TScan h = CopyOf(kCidFile, 2, {{500.0f, 2, "mono", "b", 4}, {500.2f, 2, "mono", "y", 6}, {500.3f, 1, "mono", "b", 7}});
  // Once the charge-0 peak is taken at charge 2, the singly charged b7 passes it over.
  TScan d = CopyOf(kHDXFile, 2, {{500.5f, 0}});
  THDXresult& r = AddResult(q, 3, std::move(h), std::move(d));
  AlignHDXResult(r, 10);
  ASSERT_EQ(r.MatchingClusters, 2);
  EXPECT_EQ(r.HDXCluster[1].DmonoPointer, 1);
  // Both clusters point at the same D peak, so a D peak is not reserved by the first cluster that
  // takes it.
  EXPECT_EQ(r.HDXCluster[2].DmonoPointer, 1);
  EXPECT_EQ(r.DScan.Iontype[1].str(), "y");
  EXPECT_EQ(r.DScan.Ioncount[1], 6);
  EXPECT_EQ(r.DScan.peakCharge[1], 2);
}

TEST_F(HDXAlignmentTest, ScoresArePercentOfTwoPointsPerResidueRoundedHalfToEven) {
  struct Case {
    // The score is points / (2 × residues) × 100, rounded half to even. Examples: 5/40 is 12.5 and
    // gives 12, while 7/40 is 17.5 and gives 18. With 30 points over 10 residues the score reaches
    // 150, and 0 residues give 0.
    int points, residues, score;
  } cases[] = {{6, 10, 30}, {1, 10, 5}, {5, 20, 12}, {27, 100, 14}, {7, 20, 18}, {30, 10, 150}, {4, 0, 0}, {0, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(HDXClusterScore(c.points, c.residues), c.score) << c.points << "/" << c.residues;
}

// Three b/y clusters give 6 points, and 6 / 20 × 100 = 30. One Imm cluster gives 1 point, and 1/20
// × 100 = 5.
TEST_F(HDXAlignmentTest, TenResiduesThreeByClustersScore30AndOneOtherIonScores5) {
  const int q = AddPeptide("PEPTIDEKAA");
  AddResult(q, 3, CopyOf(kCidFile, 1, {{200.0f, 1, "mono", "b", 2}, {400.0f, 1, "mono", "y", 3}, {600.0f, 1, "mono", "b", 5}}),
            CopyOf(kHDXFile, 1, {{200.5f, 1}, {400.5f, 1}, {600.5f, 1}}));
  AddResult(q, 3, CopyOf(kCidFile, 1, {{200.0f, 1, "mono", "Imm", 2}}), CopyOf(kHDXFile, 1, {{200.5f, 1}}));
  // A default peptide with no residues makes the third result score 0, while its one cluster is
  // still counted.
  Proteins[1].Peptides.push_back(TPeptide());  // a peptide of no residues
  AddResult(q + 1, 3, CopyOf(kCidFile, 1, {{200.0f, 1, "mono", "b", 2}}), CopyOf(kHDXFile, 1, {{200.5f, 1}}));
  AlignHDXClustersNEW();
  EXPECT_EQ(HDXResults[1].Clusterscore, 30);
  EXPECT_EQ(HDXResults[1].MatchingClusters, 3);
  EXPECT_EQ(HDXResults[2].Clusterscore, 5);
  EXPECT_EQ(HDXResults[3].Clusterscore, 0);
  EXPECT_EQ(HDXResults[3].MatchingClusters, 1);
  EXPECT_TRUE(Logged("Now: aligning HDX cluster pairs"));
}

// Random pairs: labelled and unlabelled H peaks of charges 0 to 3 with isotopes, D peaks
// of any charge, isotope averages of 0, scans in and out of m/z order, NaN averages and
// shift limits from below 0 to several Da.
TEST_F(HDXAlignmentTest, IndexedAlignmentEqualsThePlainWalkOnRandomPairs) {
  // The same ten-residue peptide serves all 150 random results, so only the scans and limits vary.
  const int q = AddPeptide("PEPTIDEKAA");
  std::mt19937 rng(8103);
  std::uniform_int_distribution<int> charge(0, 3), pick(0, 99);
  std::uniform_real_distribution<float> mz(200, 900), shift(-0.5f, 4.0f), limit(-1.5f, 5.0f);
  // Half the D peaks, or more, sit within −0.25 to 2 of some H average. Partners therefore fall
  // below, inside and beyond the drawn limits.
  auto randomCopy = [&](int file, const std::vector<float>& near, bool labelled) {
    std::vector<Peak> peaks;
    for (int p = 0; p < 50; ++p) {
      // The D peaks are placed with the H averages passed in as near. The H copy's own peaks are
      // drawn over 200 to 900.
      const float m = !near.empty() && pick(rng) < 60 ? near[static_cast<size_t>(pick(rng)) % near.size()] + shift(rng) / 2 : mz(rng);
      const bool isotope = pick(rng) < 30;
      const char* ions[] = {"y", "b", "c''", "Imm", "", "z*"};
      peaks.push_back({m, charge(rng), isotope ? "isotope" : "mono", labelled ? ions[pick(rng) % 6] : "",
                       labelled && pick(rng) < 70 ? 1 + pick(rng) % 9 : 0, isotope ? -1.0f : 0.0f, 0, pick(rng) < 20});
    }
    if (pick(rng) < 70) std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
    TScan s = CopyOf(file, 3, peaks);
    for (size_t j = 1; j < s.mz.size(); ++j) {
      // Isotopes get average 0, and MonoPeak gets any index, 0 included. Isotope pointer lists
      // must therefore come out the same when links are arbitrary.
      if (s.peaktype[j] == kIsotope) s.AvgMZ[j] = 0;
      s.MonoPeak[j] = static_cast<int32_t>(pick(rng) % s.mz.size());
    }
    return s;
  };
  for (int i = 0; i < 150; ++i) {
    TScan h = randomCopy(kCidFile, {}, true);
    std::vector<float> near;
    for (size_t j = 1; j < h.mz.size(); ++j) near.push_back(h.AvgMZ[j]);
    AddResult(q, limit(rng), std::move(h), randomCopy(kHDXFile, near, false));
  }
  // NaNs in a D average, an H average and one result's shift limit. Every comparison with them is
  // false, and both walks must react alike.
  HDXResults[3].DScan.AvgMZ[4] = NAN;
  HDXResults[5].Hscan->AvgMZ[2] = NAN;
  HDXResults[6].DeltaMass = NAN;
  const std::vector<THDXresult> start = HDXResults;
  AlignHDXClustersPlain();
  const std::vector<THDXresult> plain = HDXResults;
  HDXResults = start;
  // The indexed alignment runs on the same start as the plain walk, and every cluster and D label
  // is then compared.
  AlignHDXClustersNEW();
  size_t clusters = 0;
  for (size_t b = 1; b < plain.size(); ++b) {
    const THDXresult& want = plain[b];
    const THDXresult& got = HDXResults[b];
    ASSERT_EQ(got.MatchingClusters, want.MatchingClusters) << b;
    ASSERT_EQ(got.Clusterscore, want.Clusterscore) << b;
    ASSERT_EQ(got.HDXCluster.size(), want.HDXCluster.size()) << b;
    for (size_t c = 0; c < want.HDXCluster.size(); ++c) {
      const THDXcluster &x = got.HDXCluster[c], &y = want.HDXCluster[c];
      EXPECT_EQ(x.HMonoPointer, y.HMonoPointer) << b << "/" << c;
      EXPECT_EQ(x.DmonoPointer, y.DmonoPointer) << b << "/" << c;
      EXPECT_EQ(x.HIsoPointers, y.HIsoPointers) << b << "/" << c;
      EXPECT_EQ(x.DisoPointers, y.DisoPointers) << b << "/" << c;
      EXPECT_EQ(x.HDAverageMass, y.HDAverageMass) << b << "/" << c;
      EXPECT_EQ(x.ClusterCharge, y.ClusterCharge) << b << "/" << c;
      EXPECT_EQ(x.IsSingleton, y.IsSingleton) << b << "/" << c;
    }
    EXPECT_EQ(got.DScan.peakCharge, want.DScan.peakCharge) << b;
    EXPECT_EQ(got.DScan.Iontype, want.DScan.Iontype) << b;
    EXPECT_EQ(got.DScan.Ioncount, want.DScan.Ioncount) << b;
    clusters += static_cast<size_t>(want.MatchingClusters);
  }
  // More than 200 clusters overall shows that the random pairs exercise matching, not just empty
  // results.
  EXPECT_GT(clusters, 200u);
}

// --- Precursor labels ---

TEST_F(HDXAlignmentTest, PrecursorLabelsUseMassPlusOnePerCharge) {
  // Precursor mass 1000 at scan charge 2. A label at charge z fits m/z (1000 + z) / z within 0.2,
  // which gives 501 for 2+ and 1001 for 1+. Peak 4 at 520 matches the measured precursor instead.
  TScan s = CopyOf(kHDXFile, 2, {{10.0f}, {334.7f, 0, "mono", "y", 3}, {501.1f, 0, "mono", "b", 4}, {520.0f}, {1001.05f}, {1100.0f}});
  s.precursormass = 1000.0f;
  s.precursor = 520.0f;  // the measured m/z, away from (M + 2) / 2
  // The 0.2 is the m/z tolerance. 501.1 and 1001.05 fit within it, while 1100 fits no charge.
  AnnotateScanPrecursor(s, 0.2f);
  EXPECT_EQ(s.peaktype[1].str(), "");  // m/z 10 is never labelled
  EXPECT_EQ(s.peaktype[2].str(), "mono");  // (1000 + 3) / 3 needs charge 3
  EXPECT_EQ(s.peaktype[3].str(), "Prec (501.1)2+");
  EXPECT_EQ(s.Iontype[3].str(), "p");
  EXPECT_EQ(s.Ioncount[3], 4);  // not changed
  EXPECT_EQ(s.peakCharge[3], 2);
  // A peak at the measured precursor m/z gets the plain "Precursor" label and the scan's charge,
  // 2.
  EXPECT_EQ(s.peaktype[4].str(), "Precursor");
  EXPECT_EQ(s.peakCharge[4], 2);
  // The label quotes the peak's own m/z, 1001.05, rather than the computed 1001.
  EXPECT_EQ(s.peaktype[5].str(), "Prec (1001.05)1+");
  EXPECT_EQ(s.peakCharge[5], 1);
  EXPECT_EQ(s.peaktype[6].str(), "");
}

// The H copy is reached through the result's Hscan and the D copy directly. Each copy is labelled
// from its own precursor mass: 500 + 1 and 502 + 1 at charge 1.
TEST_F(HDXAlignmentTest, PrecursorStepLabelsBothCopiesOfEveryResult) {
  const int q = AddPeptide("PEPTIDEKAA");
  TScan h = CopyOf(kCidFile, 1, {{501.0f}});
  h.precursormass = 500.0f;
  h.precursor = 501.007825f;
  TScan d = CopyOf(kHDXFile, 1, {{503.0f}});
  d.precursormass = 502.0f;
  d.precursor = 503.007825f;
  AddResult(q, 2, h, d);
  AnnotateHDXPrecursor(0.2f);
  EXPECT_EQ(HDXResults[1].Hscan->peaktype[1].str(), "Prec (501)1+");
  EXPECT_EQ(HDXResults[1].DScan.peaktype[1].str(), "Prec (503)1+");
  EXPECT_TRUE(Logged(" - Status: Annotating precursor for HDX"));
}

// --- Release of low-scoring results ---

TEST_F(HDXAlignmentTest, CutOffReleasesScoresBelowItAndKeepsTheNumbers) {
  // Three results differ only in score: 29 lies just below the cutoff of 30, 30 sits on it, and
  // 120 lies above it.
  const int q = AddPeptide("PEPTIDEKAA");
  for (float score : {29.0f, 30.0f, 120.0f}) {
    THDXresult& r = AddResult(q, 2.5f, CopyOf(kCidFile, 2, {{300.0f, 1, "mono", "b", 3}}), CopyOf(kHDXFile, 2, {{300.5f}}));
    r.Clusterscore = score;
    r.MatchingClusters = 1;
    r.HDXCluster.resize(3);
    r.HScanPointer = 4;
    r.Hscan->precursormass = 900;
  }
  // Only 29 is released, so a score equal to the cutoff is kept, and the return value counts the
  // released results.
  EXPECT_EQ(NilHDXResults(30), 1);
  const THDXresult& low = HDXResults[1];
  EXPECT_TRUE(low.HDXCluster.empty());
  for (const TScan* s : {&*low.Hscan, &low.DScan}) {
    EXPECT_TRUE(s->mz.empty());
    EXPECT_TRUE(s->peaktype.empty());
    EXPECT_TRUE(s->IsSingleton.empty());
    EXPECT_TRUE(s->title.empty());
  }
  // Release empties the clusters and the peaks of both copies but keeps the bookkeeping. Index, H
  // pointer, shift, cluster count, score and even the H copy's precursor mass stay.
  EXPECT_EQ(low.Index, 1);
  EXPECT_EQ(low.HScanPointer, 4);
  EXPECT_FLOAT_EQ(low.DeltaMass, 2.5f);
  EXPECT_EQ(low.MatchingClusters, 1);
  EXPECT_EQ(low.Clusterscore, 29);
  EXPECT_FLOAT_EQ(low.Hscan->precursormass, 900);
  // The kept results keep their three cluster slots, the two entries of their H copy (placeholder
  // plus one peak) and their D copy's title.
  for (size_t b : {2u, 3u}) {
    EXPECT_EQ(HDXResults[b].HDXCluster.size(), 3u);
    EXPECT_EQ(HDXResults[b].Hscan->mz.size(), 2u);
    EXPECT_EQ(HDXResults[b].DScan.title, "copy");
  }
  EXPECT_TRUE(Logged(" - compacting HDX results"));
  EXPECT_TRUE(Logged(" - Removed 1 low scoring HDX results"));
}

}  // namespace

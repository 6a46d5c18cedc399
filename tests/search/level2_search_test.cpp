// The deep search's behaviour, run through the plain loop and the indexed search alike.
#include <set>

#include "model/ladder_choice.h"
#include "search/fragment_hits.h"
#include "search/level2_search.h"
#include "search_fixture.h"

namespace {

// Pairs a test-name suffix with one search entry point; the instantiation at the end of the file
// supplies the plain and the indexed loops, so every test below runs against both.
struct Search {
  const char* name;
  void (*run)();
};

// Run calls the parameter's search on the global lists that AddPeptide and AddScan fill, so each
// test builds its peptides and scans first and then calls Run.
class Level2Search : public SearchTest, public testing::WithParamInterface<Search> {
 protected:
  // The m/z of the first `n` charge-1 b and y ions of a peptide's CID ladder.
  static std::vector<float> LadderMz(int peptide, int n) {
    // Builds the ladder for the first file with 1 as the last argument, then keeps the charge-1 b
    // and y ions in ladder order until `n` are taken; a shorter ladder gives fewer than `n`.
    Tfragment ladder;
    WriteLadderForFile(ladder, MGFFiles[0], &Proteins[1].Peptides[static_cast<size_t>(peptide)], {}, 1);
    std::vector<float> mz;
    for (size_t i = 0; i < ladder.mz.size() && static_cast<int>(mz.size()) < n; ++i)
      if ((ladder.ion[i] == "b" || ladder.ion[i] == "y") && ladder.Z[i] == 1) mz.push_back(ladder.mz[i]);
    return mz;
  }
  // Gives every m/z the same peak type, such as "mono" or the empty label.
  static std::vector<TestPeak> Peaks(const std::vector<float>& mz, const std::string& type) {
    std::vector<TestPeak> peaks;
    for (float m : mz) peaks.push_back({m, type});
    return peaks;
  }
  // Every peptide these tests add lives in protein 1, so a peptide index alone finds its mass.
  static float MassOf(int peptide) { return Proteins[1].Peptides[static_cast<size_t>(peptide)].mass; }
  void Run() { GetParam().run(); }
};

// Each scan sits at its peptide's mass and carries that peptide's first 4, 3 or 2 b/y ions: four
// or three ions give groups 2 and 3 and a scan count of 1, while two ions give group 1 and a count
// of 2.
TEST_P(Level2Search, StrongMatchesArePeptidesOrModifiedPeptidesAndWeakOnesPrecursorMatches) {
  const int plain = AddPeptide("PEPTIDEK");
  // The second argument gives this peptide a modification of 15.995.
  const int modified = AddPeptide("NQWEHTYK", 15.995f);
  const int weak = AddPeptide("GLYCANK");
  const int s1 = AddScan(MassOf(plain), 2, Peaks(LadderMz(plain, 4), "mono"));
  const int s2 = AddScan(MassOf(modified), 2, Peaks(LadderMz(modified, 3), "mono"));
  const int s3 = AddScan(MassOf(weak), 2, Peaks(LadderMz(weak, 2), "mono"));
  Run();
  ASSERT_EQ(ResultCount, 3);
  struct Expect {
    int scan, peptide, group, monos, matched;
  } expected[] = {{s1, plain, 2, 4, 1}, {s2, modified, 3, 3, 1}, {s3, weak, 1, 2, 2}};
  for (int r = 1; r <= 3; ++r) {
    const Expect& e = expected[r - 1];
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    EXPECT_EQ(result.ScanID, e.scan);
    EXPECT_EQ(result.PeptideAID, e.peptide);
    EXPECT_EQ(result.ResultGroup, e.group);
    EXPECT_EQ(result.Frag_Monos, e.monos);
    // Every peak was labelled "mono", so no singletons are expected.
    EXPECT_EQ(result.Frag_singletons, 0);
    EXPECT_EQ(Scans[static_cast<size_t>(e.scan)].matched, e.matched);
    EXPECT_EQ(Proteins[1].Peptides[static_cast<size_t>(e.peptide)].mass_matches, 1);
  }
}

// With hi-scoring results turned off, the four-ion scan leaves no result and its `matched` stays
// 0, yet its peptide's mass match is still counted; the scan without peaks still gives a group-1
// result.
TEST_P(Level2Search, StrongMatchesLeaveNothingWhenHiScoringResultsAreNotReported) {
  Settings().level2.reportHiScoring = false;
  Apply();
  const int strong = AddPeptide("PEPTIDEK");
  const int weak = AddPeptide("GLYCANK");
  const int s1 = AddScan(MassOf(strong), 2, Peaks(LadderMz(strong, 4), "mono"));
  const int s2 = AddScan(MassOf(weak), 2, {});
  Run();
  ASSERT_EQ(ResultCount, 1);
  EXPECT_EQ(ScanResults[1].ScanID, s2);
  EXPECT_EQ(ScanResults[1].ResultGroup, 1);
  EXPECT_EQ(Scans[static_cast<size_t>(s1)].matched, 0);
  EXPECT_EQ(Proteins[1].Peptides[static_cast<size_t>(strong)].mass_matches, 1);
}

// At 10 ppm, offsets of plus and minus 9.9 ppm match and 10.2 ppm does not, giving 2; at 0.5 Da,
// +0.5 and -0.49 match and +0.52 does not, also giving 2.
TEST_P(Level2Search, BothPpmBoundsMatchAndTheDaToleranceWhenChosen) {
  const int k = AddPeptide("PEPTIDEK");
  const float m = MassOf(k);
  TolerancePPM = 10;
  AddScan(m * (1 + 9.9e-6f), 2, {});
  AddScan(m * (1 - 9.9e-6f), 2, {});
  AddScan(m * (1 + 10.2e-6f), 2, {});
  Run();
  EXPECT_EQ(ResultCount, 2);
  // The second half starts from empty lists and fresh settings, and reuses `m` for the re-added
  // sequence.
  ClearGlobalLists();
  SetUp();
  Settings().level2.ppm = false;
  Settings().level2.da = true;
  Apply();
  ToleranceDa = 0.5f;
  AddPeptide("PEPTIDEK");
  AddScan(m + 0.5f, 2, {});
  AddScan(m - 0.49f, 2, {});
  AddScan(m + 0.52f, 2, {});
  Run();
  EXPECT_EQ(ResultCount, 2);
}

// The MS1 scan and the three flagged scans sit at the peptide's own mass, so only the scan level
// and the flags can keep them from matching; the charge-0 scan carries a real ladder.
TEST_P(Level2Search, ChargeLessScansIgnoredScansAndBlankPeptidesGiveNoResult) {
  const int k = AddPeptide("PEPTIDEK");
  Proteins[1].Peptides.emplace_back();  // the blank entry that ends a digest
  AddPeptide("SAMPLER");
  const float m = MassOf(k);
  AddScan(0, 0, Peaks(LadderMz(k, 4), "mono"));  // a reader gives mass 0 to a scan without charge
  const int ms1 = AddScan(m, 2, {});
  Scans[static_cast<size_t>(ms1)].MSLevel = 1;
  // Flags 0, 1 and 2 each set a different one of the three ignore flags on a new scan.
  for (int flag = 0; flag < 3; ++flag) {
    TScan& s = Scans[static_cast<size_t>(AddScan(m, 2, {}))];
    (flag == 0 ? s.flagZIgnore : flag == 1 ? s.flagFragIgnore : s.flagIgnoreScan) = true;
  }
  // Under Da a blank peptide's mass 0 would match a scan of mass 0.4.
  Settings().level2.da = true;
  Apply();
  AddScan(0.4f, 1, {});
  Run();
  EXPECT_EQ(ResultCount, 0);
}

// The charge-3 scan comes from file 1, whose mode is "other", and the CID ladder left behind must
// hold b ions together with c* and z* ions.
TEST_P(Level2Search, AnOtherFileGetsCidAndEtdIonsAndNoMatchKeepsAnEarlierLadder) {
  MGFFiles.resize(3);
  // Fields that are not named keep their default values.
  MGFFiles[1] = {.FragmentMode = "other", .SResidueSet = "A"};
  MGFFiles[2] = {.FragmentMode = "Glycans", .SResidueSet = "A"};
  const int a = AddPeptide("PEPTIDEK");
  const int b = AddPeptide("PEPTIDEKK");
  // The last argument is the file index of the scan.
  AddScan(MassOf(a), 3, Peaks(LadderMz(a, 5), "mono"), 1);
  Run();
  std::set<std::string> labels(CidFragment.ion.begin(), CidFragment.ion.end());
  EXPECT_TRUE(labels.count("b") && labels.count("c*") && labels.count("z*"));
  EXPECT_EQ(ScanResults[1].Frag_Monos, 5);

  // A file without a ladder of its own counts nothing, not the previous peptide's ions.
  ClearGlobalLists();
  SetUp();
  MGFFiles.resize(3);
  MGFFiles[2] = {.FragmentMode = "Glycans", .SResidueSet = "A"};
  AddPeptide("PEPTIDEK");
  AddPeptide("PEPTIDEKK");
  const std::vector<float> ions = LadderMz(a, 5);
  AddScan(MassOf(a), 2, Peaks(ions, "mono"), 0);
  // This scan carries peptide a's ions but comes from the "Glycans" file, so it must count 0
  // rather than reuse the ladder built for the file-0 scan.
  AddScan(MassOf(b), 2, Peaks(ions, "mono"), 2);
  Run();
  ASSERT_EQ(ResultCount, 2);
  EXPECT_EQ(ScanResults[1].Frag_Monos, 5);
  EXPECT_EQ(ScanResults[2].Frag_Monos, 0);
  EXPECT_TRUE(CidFragment.mz.empty());
}

// The run ends on an ignored scan, so the ladder left behind belongs to peptide b's scan, the last
// one that matched, built at MaxFragmentCharge.
TEST_P(Level2Search, TheLastMatchLeavesItsLadderWithTheUnlabelledObservationsAndTheCurrentIndices) {
  const int a = AddPeptide("PEPTIDEK");
  const int b = AddPeptide("SAMPLER");
  AddPeptide("GLYCANK");
  const std::vector<float> ionsB = LadderMz(b, 4);
  AddScan(MassOf(a), 2, Peaks(LadderMz(a, 4), "mono"));
  // One peak is labelled "mono" and two are unlabelled.
  const int last = AddScan(MassOf(b), 2, {{ionsB[0], "mono"}, {ionsB[1], ""}, {ionsB[2], ""}});
  AddScan(MassOf(b), 2, {});
  Scans.back().flagIgnoreScan = true;
  Run();
  Tfragment expected;
  WriteLadderForFile(expected, MGFFiles[0], &Proteins[1].Peptides[static_cast<size_t>(b)], {}, MaxFragmentCharge);
  ASSERT_EQ(CidFragment.mz, expected.mz);
  int observed = 0;
  // Two ladder entries are marked observed, and the last result counts two singletons.
  for (size_t i = 0; i < CidFragment.observed.size(); ++i) observed += CidFragment.observed[i];
  EXPECT_EQ(observed, 2);
  EXPECT_EQ(ScanResults[static_cast<size_t>(ResultCount)].Frag_singletons, 2);
  EXPECT_EQ(CurrentScan, last);
  // CurrentPeptide ends on the third peptide added, GLYCANK, and CurrentScan ends on the last scan
  // that was not ignored.
  EXPECT_EQ(CurrentPeptide, 3);
}

// A count takes fragment charges up to one below the precursor's, yet the a1 test of a
// strong match reads the a1 ions of every charge: a count of charges 1 and 2 with only the
// triply charged a1 ion in its scan has it, and the scans of the same peptide each count
// the charges of their own.
TEST_P(Level2Search, TheA1TestReadsEveryChargeWhileACountReadsItsOwn) {
  MaxFragmentCharge = 3;
  // The triply charged a1 ion of this peptide is one the charge-2 count never reads.
  const int k = AddPeptide("PEPTIDEKR");
  Tfragment ladder;
  WriteLadderForFile(ladder, MGFFiles[0], &Proteins[1].Peptides[static_cast<size_t>(k)], {}, MaxFragmentCharge);
  std::vector<float> ones, twos;
  float a1Three = 0;
  // Collects the first four charge-1 and the first four charge-2 b/y ions, plus the triply charged
  // a1 ion, which is the entry with `count` 1.
  for (size_t i = 0; i < ladder.mz.size(); ++i) {
    const bool main = ladder.ion[i] == "b" || ladder.ion[i] == "y";
    if (main && ladder.Z[i] == 1 && ones.size() < 4) ones.push_back(ladder.mz[i]);
    if (main && ladder.Z[i] == 2 && twos.size() < 4) twos.push_back(ladder.mz[i]);
    if (ladder.ion[i] == "a" && ladder.count[i] == 1 && ladder.Z[i] == 3) a1Three = ladder.mz[i];
  }
  ASSERT_EQ(ones.size(), 4u);
  ASSERT_EQ(twos.size(), 4u);
  // A value still at 0 means the a1 ion was missing from the ladder.
  ASSERT_GT(a1Three, 10.0f);
  struct Case {
    const char* name;
    bool a1;  // the triply charged a1 ion among the first scan's peaks
  } const cases[] = {{"with the a1 ion", true}, {"without it", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty lists, sets the fragment charge limit again, and re-adds the
    // peptide, so `k` is again its index.
    ClearGlobalLists();
    SetUp();
    MaxFragmentCharge = 3;
    AddPeptide("PEPTIDEKR");
    std::vector<TestPeak> first = Peaks(ones, "mono");
    if (c.a1) first.push_back({a1Three, ""});
    AddScan(MassOf(k), 2, first);                 // counts charge 1 only
    AddScan(MassOf(k), 3, Peaks(twos, "mono"));  // counts charges 1 and 2
    AddScan(MassOf(k), 2, Peaks(twos, "mono"));  // the same ions, out of reach
    Run();
    ASSERT_EQ(ResultCount, 3);
    // Only the first scan carries the a1 peak, so only its hasA1ion follows the case, while its
    // count of 4 does not change.
    EXPECT_EQ(ScanResults[1].ResultGroup, 2);
    EXPECT_EQ(ScanResults[1].Frag_Monos, 4);
    EXPECT_EQ(ScanResults[1].hasA1ion, c.a1);
    EXPECT_EQ(ScanResults[2].Frag_Monos, 4);
    EXPECT_FALSE(ScanResults[2].hasA1ion);
    EXPECT_EQ(ScanResults[3].Frag_Monos, 0);
  }
}

// An abort set before Run gives no result; clearing it and running again finds the one match on
// the same lists.
TEST_P(Level2Search, AnAbortStopsTheSearchBeforeTheNextScan) {
  const int k = AddPeptide("PEPTIDEK");
  AddScan(MassOf(k), 2, {});
  AbortSearch = true;
  Run();
  EXPECT_EQ(ResultCount, 0);
  AbortSearch = false;
  Run();
  EXPECT_EQ(ResultCount, 1);
}

// The only protein is 1, so a current protein of 0, -1 or 5 leaves the search with nothing to do.
TEST_P(Level2Search, NothingHappensWithoutAProtein) {
  AddPeptide("PEPTIDEK");
  AddScan(MassOf(1), 2, {});
  for (int protein : {0, -1, 5}) {
    CurrentProtein = protein;
    Run();
    EXPECT_EQ(ResultCount, 0);
  }
}

// Each test's name takes the Search's name as its suffix, "Plain" or "Indexed".
INSTANTIATE_TEST_SUITE_P(BothLoops, Level2Search,
                         testing::Values(Search{"Plain", Level2FragmentSearchPlain}, Search{"Indexed", Level2FragmentSearch}),
                         [](const testing::TestParamInfo<Search>& info) { return std::string(info.param.name); });

}  // namespace

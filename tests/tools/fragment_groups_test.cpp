// Fragment-group, custom-spacing, phospho-loss and repeating-pattern annotation.
#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data_mining_fixture.h"
#include "shell/form_editor.h"
#include "shell/form_main.h"
#include "tools/form_dm_fragment_groups.h"
#include "tools/loss_annotation.h"
#include "ui/busy.h"
#include "ui/dispatch.h"

namespace {

class FragmentGroupsTest : public DataMiningTest {
 protected:
  TFormDMFragmentGroups& W() { return *FormDMFragmentGroups; }
  // Groups A (an 80.0 loss) and B, listed and chosen as a user would.
  void ListAndSelect(std::initializer_list<int> items) {
    W().PopulateListbox();
    for (int i : items) W().ListBoxGroups.SetSelected(i, true);
  }
  // Counts the results of a scan by ScanID, skipping the placeholder entry 0.
  static int ResultsOf(int scan) {
    int n = 0;
    for (size_t r = 1; r < ScanResults.size(); ++r) n += ScanResults[r].ScanID == scan;
    return n;
  }
};

// Peaks 500 and 540 at charge 2 are 40 apart, and 40 × 2 = 80 matches loss80. The lower peak gets
// "-loss80(2+)" and the upper one " >loss80(2+)". The single pair yields one result: note A,
// ResultGroup 6, Frag_Monos 1, and no protein or peptide.
TEST_F(FragmentGroupsTest, SpacingTimesTheLowerPeaksChargeMatchesALoss) {
  SetLossGroups({{"A", {{"loss80", 80.0f}}}, {"B", {{"other", 300.0f}}}});
  // Peak 1 stays below the average intensity and takes no part.
  const int s = AddScan({{100.0f, 10}, {500.0f, 1000, 2}, {540.0f, 1000, 2}});
  W().EminAnnoFrag.SetText("1");
  ListAndSelect({1});
  W().BAnnotateLosses.Click();
  EXPECT_EQ(Label(s, 2), "Canno");
  EXPECT_EQ(Label(s, 3), "Canno");
  EXPECT_EQ(Annotation(s, 3), " >loss80(2+)");
  EXPECT_EQ(Annotation(s, 2), "-loss80(2+)");
  EXPECT_EQ(Label(s, 1), "");
  ASSERT_EQ(ResultCount, 1);
  const TScanResult& r = ScanResults[1];
  EXPECT_EQ(r.note, "A");
  EXPECT_EQ(r.ResultGroup, 6);
  EXPECT_EQ(r.Frag_Monos, 1);
  EXPECT_EQ(r.ProteinAID, -1);
  EXPECT_EQ(r.PeptideAID, -1);
  EXPECT_EQ(Scans[static_cast<size_t>(s)].matched, 1);
  EXPECT_TRUE(FormPrecursors->Visible());
  EXPECT_TRUE(FormDebug->Minfo.Lines[FormDebug->Minfo.Lines.Count() - 1].ends_with(" - Done: Annotating fragments"));
}

// Group A gets hitsA spacings and group B hitsB. Each group's score counts its matching pairs. The
// scan is named after the higher score, and A wins a tie because it is listed first.
TEST_F(FragmentGroupsTest, TheBestSelectedGroupNamesTheScanAndTheFirstWinsATie) {
  struct Case {
    int hitsA, hitsB;
    const char* name;
  };
  for (const Case& c : {Case{1, 3, "B"}, Case{2, 2, "A"}, Case{3, 1, "A"}}) {
    SCOPED_TRACE(c.name + std::to_string(c.hitsA) + std::to_string(c.hitsB));
    ClearGlobalLists();
    // A peak at 100 and one above it for every hit, spaced 1000 k + 1 from it: the
    // spacings among the upper peaks (whole thousands) match nothing.
    Ions a, b;
    std::vector<Peak> peaks = {{100.0f}};
    for (int k = 1; k <= c.hitsA + c.hitsB; ++k) {
      // For k = 1 the spacing is 1001 and the upper peak sits at 1101.
      const float spacing = 1000.0f * static_cast<float>(k) + 1.0f;
      peaks.push_back({100.0f + spacing});
      (k <= c.hitsA ? a : b).push_back({"d" + std::to_string(k), spacing});
    }
    SetLossGroups({{"A", a}, {"B", b}});
    peaks.insert(peaks.begin(), Peak{50.0f, 1});  // below the average, so peak 2 may pair
    const int s = AddScan(peaks, 1000, 2, 600, 100);
    W().EminAnnoFrag.SetText("0");
    ListAndSelect({1, 2});
    W().AnnotateFragmentGroups();
    EXPECT_EQ(LossGroups[1].Groupscore, c.hitsA);
    EXPECT_EQ(LossGroups[2].Groupscore, c.hitsB);
    ASSERT_EQ(ResultCount, 1);
    EXPECT_EQ(ScanResults[1].note, c.name);
    EXPECT_EQ(ScanResults[1].ScanID, s);
  }
}

// A scan that already has results gets " + A" appended to each of its notes, not a new result, and
// keeps matched at 0. The two-peak scan forms no pair, yet passes a minimum of 0 with Frag_Monos
// 0. The current protein and peptide are left alone.
TEST_F(FragmentGroupsTest, ScansWithResultsGetTheNameAndFewPeaksStillPassAZeroMinimum) {
  SetLossGroups({{"A", {{"loss80", 80.0f}}}});
  const int withResult = AddScan({{100.0f, 10}, {500.0f, 1000, 2}, {540.0f, 1000, 2}});
  AddResult(withResult, "first");
  AddResult(withResult, "second");
  const int twoPeaks = AddScan({{500.0f}, {540.0f}});
  CurrentProtein = 3;
  CurrentPeptide = 4;
  W().EminAnnoFrag.SetText("0");
  // Unchecked, so scans that already have results are annotated as well.
  W().CbSKipAssigned1.SetChecked(false);
  ListAndSelect({1});
  W().AnnotateFragmentGroups();
  EXPECT_EQ(ScanResults[1].note, "first + A");
  EXPECT_EQ(ScanResults[2].note, "second + A");
  EXPECT_EQ(ResultsOf(withResult), 2);
  EXPECT_EQ(Scans[static_cast<size_t>(withResult)].matched, 0);
  // Two peaks form no pair, yet a minimum of 0 gives the scan a result.
  ASSERT_EQ(ResultsOf(twoPeaks), 1);
  EXPECT_EQ(ScanResults[3].Frag_Monos, 0);
  EXPECT_EQ(CurrentProtein, 3);
  EXPECT_EQ(CurrentPeptide, 4);
}

// With nothing selected the scan still gets a result when the minimum is 0, named "non-peptide".
// No peak is labelled.
TEST_F(FragmentGroupsTest, NoGroupSelectedNamesTheScanNonPeptide) {
  SetLossGroups({{"A", {{"loss80", 80.0f}}}});
  AddScan({{100.0f, 10}, {500.0f, 1000, 2}, {540.0f, 1000, 2}});
  W().EminAnnoFrag.SetText("0");
  ListAndSelect({});
  W().AnnotateFragmentGroups();
  ASSERT_EQ(ResultCount, 1);
  EXPECT_EQ(ScanResults[1].note, "non-peptide");
  EXPECT_EQ(Label(1, 3), "");
}

// Opening the window twice must not append the groups again. The list holds every group but the
// last, empty one.
TEST_F(FragmentGroupsTest, OpeningTheWindowTwiceListsEveryGroupOnce) {
  ASSERT_GE(LossGroups.size(), 3u);  // "Peptide", the shipped groups, the empty one
  FormMain->Annotatefragmentgroups1.Click();
  FormMain->Annotatefragmentgroups1.Click();
  ASSERT_EQ(W().ListBoxGroups.Items.Count(), static_cast<int>(LossGroups.size()) - 1);
  EXPECT_EQ(W().ListBoxGroups.Items[0], "Peptide");
  for (int i = 0; i < W().ListBoxGroups.Items.Count(); ++i)
    EXPECT_EQ(W().ListBoxGroups.Items[i], LossGroups[static_cast<size_t>(i)].groupname);
}

TEST_F(FragmentGroupsTest, TheEditButtonOpensFragmentsInTheEditor) {
  W().Button34.Click();
  EXPECT_TRUE(FormEditor->Visible());
  EXPECT_TRUE(FormEditor->CurrentEditorFile.ends_with("fragments.txt"));
  EXPECT_GT(FormEditor->Memo1.Lines.Count(), 5);
}

// 380.02 - 300 = 80.02, which lies within 0.05 of the custom 80. Both peaks' annotations are
// replaced, "mono" and "y3" included. The lower peak names the upper one's m/z and charge, and the
// upper peak names the lower one's m/z and type.
TEST_F(FragmentGroupsTest, CustomSpacingReplacesBothAnnotations) {
  const int s = AddScan({{100.0f, 10}, {300.0f}, {380.02f}});
  SizePeakAnnotations(Scans[static_cast<size_t>(s)]);
  Scans[static_cast<size_t>(s)].peaktype[3] = PeakLabel("mono");
  Scans[static_cast<size_t>(s)].Iontype[3] = PeakLabel("y3");
  W().RbSearchCustom.SetChecked(true);
  W().EcustomFragName.SetText("gap");
  W().EcustomFragment.SetText("80");
  W().EAnnotateTolerance.SetText("0.05");
  W().EminAnnoFrag.SetText("1");
  W().BAnnotateLosses.Click();
  EXPECT_EQ(Annotation(s, 2), "-gap:380.02,1+");
  EXPECT_EQ(Annotation(s, 3), ">gap:300, mono");
  EXPECT_EQ(Label(s, 2), "Canno");
  EXPECT_EQ(Label(s, 3), "Canno");
  ASSERT_EQ(ResultCount, 1);
  EXPECT_EQ(ScanResults[1].note, "annotated only");
  EXPECT_EQ(ScanResults[1].ResultGroup, 6);
  EXPECT_EQ(ScanResults[1].Frag_Monos, 0);
}

// Dispatch returns false when the command ends in the error box. One message is shown, no result
// is added and no peak is labelled.
TEST_F(FragmentGroupsTest, ACustomSpacingThatIsNoNumberEndsWithTheErrorBoxAndAnnotatesNothing) {
  AddScan({{100.0f, 10}, {300.0f}, {380.0f}});
  W().RbSearchCustom.SetChecked(true);
  W().EcustomFragment.SetText("eighty");
  EXPECT_FALSE(ui::Dispatch([&] { W().BAnnotateLosses.Click(); }));
  EXPECT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(ResultCount, 0);
  EXPECT_EQ(Label(1, 2), "");
}

// While a BusyScope is alive, each command shows a message and returns without annotating. That
// gives two messages and no results.
TEST_F(FragmentGroupsTest, EveryCommandRefusesWhileARunIsOn) {
  SetLossGroups({{"A", {{"loss80", 80.0f}}}});
  AddScan({{100.0f, 10}, {500.0f, 1000, 2}, {540.0f, 1000, 2}});
  W().EminAnnoFrag.SetText("0");
  W().EMinScanMatches.SetText("0");
  ui::BusyScope busy;
  W().BAnnotateLosses.Click();
  W().Button25.Click();
  EXPECT_EQ(ResultCount, 0);
  EXPECT_EQ(host_->messages.size(), 2u);
}

// --- Phospho losses ---

TEST_F(FragmentGroupsTest, PhosphoLossesAreLabelledForModificationsBetween79And81) {
  struct Case {
    float modification;
    bool examined;
  };
  // 79 and 81 themselves are not examined, so only masses strictly between them get the loss
  // check.
  for (const Case& c : {Case{79.966f, true}, Case{79.0f, false}, Case{81.0f, false}}) {
    SCOPED_TRACE(c.modification);
    ClearGlobalLists();
    // t1 = (1500 - 97.995 + 2 * 1.007825) / 2 = 702.01; the peak at 702.3 of three times the
    // average lies within 0.4, the one of 1.5 times does not count for H3PO4.
    const int s = AddScan({{200.0f}, {702.3f, 300}, {702.2f, 150}}, 1500.0f, 2, 600, 100);
    const int r = AddResult(s, "pep");
    ScanResults[static_cast<size_t>(r)].ModificationMass = c.modification;
    AnnotatePhosphoLosses();
    EXPECT_EQ(ScanResults[1].note, c.examined ? "pep -H3PO4 at 702.3" : "pep");
    EXPECT_EQ(Label(s, 2), c.examined ? "-H3PO4" : "");
    EXPECT_EQ(Label(s, 3), "");
  }
}

TEST_F(FragmentGroupsTest, TheHPO3LossNeedsOnlyTheAverageIntensity) {
  // t2 = (1500 - 79.972 + 2.01565) / 2 = 711.02
  const int s = AddScan({{200.0f}, {711.1f, 150}, {711.3f, 90}}, 1500.0f, 2, 600, 100);
  ScanResults[static_cast<size_t>(AddResult(s, "pep"))].ModificationMass = 80.0f;
  AnnotatePhosphoLosses();
  EXPECT_EQ(ScanResults[1].note, "pep -HPO3 at 711.1");
  EXPECT_EQ(Label(s, 2), "-HPO3");
  EXPECT_EQ(Label(s, 3), "");
}

// With Multithreading on, the results with a phospho mass are picked out in blocks over
// threads: each one is still annotated, those at the blocks' edges and the last included,
// and the notes and labels are those of one thread.
TEST_F(FragmentGroupsTest, PhosphoLossesOnAnyThreadCount) {
  std::vector<int> scans;
  for (int k = 0; k < 8; ++k)
    scans.push_back(AddScan({{200.0f}, {702.3f, 300}, {702.2f, 150}, {711.1f, 150}}, 1500.0f + 0.05f * k, 2, 600, 100));
  std::mt19937 random(7);
  constexpr int kResults = 20000;
  const std::set<int> edges = {1, 8191, 8192, 8193, 16384, 16385, kResults};
  for (int i = 1; i <= kResults; ++i) {
    const int r = AddResult(scans[random() % scans.size()], "r" + std::to_string(i));
    const bool phospho = edges.count(i) > 0 || random() % 97 == 0;
    ScanResults[static_cast<size_t>(r)].ModificationMass = phospho ? 79.966f : random() % 2 ? 15.995f : 81.0f;
  }
  const std::vector<TScanResult> results = ScanResults;
  const std::vector<TScan> scansBefore = Scans;
  auto annotate = [&](int threads) {
    ScanResults = results;
    Scans = scansBefore;
    // Both the Multithreading flag and the OpenMP thread count are set, so a single thread also
    // covers the serial path.
    Multithreading = threads > 1;
    omp_set_num_threads(threads);
    AnnotatePhosphoLosses();
    std::vector<std::string> out;
    for (const TScanResult& r : ScanResults) out.emplace_back(r.note);
    for (const int s : scans)
      for (int p = 1; p <= 4; ++p) out.push_back(Label(s, p));
    return out;
  };
  // The thread count and flag are restored afterwards, so later tests are not affected.
  const int saved = omp_get_max_threads();
  const std::vector<std::string> one = annotate(1);
  // Every edge result's scan has the 702.3 peak, so each edge note must carry the H3PO4 loss.
  for (const int i : edges) EXPECT_NE(one[static_cast<size_t>(i)].find("-H3PO4 at 702.3"), std::string::npos) << i;
  for (const int threads : {2, 4, 8}) EXPECT_TRUE(annotate(threads) == one) << threads << " threads";
  omp_set_num_threads(saved);
  Multithreading = false;
}

// --- Repeating patterns ---

// A ladder of 44.0 Da steps (peaks 300, 344, ...), with one step of the given spacing.
int LadderScan(float spacing, int rungs) {
  std::vector<DataMiningTest::Peak> peaks;
  for (int k = 0; k < rungs; ++k) peaks.push_back({300.0f + spacing * static_cast<float>(k)});
  peaks.push_back({100.0f});  // past the ladder in peak order: the last peak is never an upper peak
  return DataMiningTest::AddScan(peaks);
}

// Defaults search steps from 43.8 to 44.2 in increments of 0.1. Only the exact ladder gets a
// result, labelled "-44" from peak 3 up. The current protein and peptide are left alone, and the
// bounds and increment are written to the report.
TEST_F(FragmentGroupsTest, PatternsWithTheDefaultsFind44SpacingsWithinTolerance) {
  const int exact = LadderScan(44.0f, 14);
  const int tooFar = LadderScan(44.026f, 14);
  CurrentProtein = 2;
  CurrentPeptide = 5;
  W().Button25.Click();
  ASSERT_EQ(ResultCount, 1);
  const TScanResult& r = ScanResults[1];
  EXPECT_EQ(r.ScanID, exact);
  EXPECT_EQ(r.note, "Repetitive peak-pattern");
  EXPECT_EQ(r.ResultGroup, 7);
  // Peaks 3..14 each find the rung below (peak 2 is never a lower peak of peak 1's rung).
  EXPECT_EQ(r.Frag_Monos, 12);
  EXPECT_EQ(Label(exact, 3), "-44");
  EXPECT_EQ(Label(exact, 2), "");
  EXPECT_EQ(Scans[static_cast<size_t>(exact)].matched, 1);
  EXPECT_EQ(Label(tooFar, 3), "");
  EXPECT_EQ(CurrentProtein, 2);
  EXPECT_EQ(CurrentPeptide, 5);
  const ui::Strings& report = FormMain->MLabelReport.Lines;
  ASSERT_GE(report.Count(), 3);
  EXPECT_EQ(report[report.Count() - 3], "mylo: 43.8");
  EXPECT_EQ(report[report.Count() - 2], "myhi: 44.2");
  EXPECT_EQ(report[report.Count() - 1], "incs: .1");
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Repeating patterns: 1 scans");
}

// A zero, negative or negligible increment searches only the step at ELO, still finding 12
// spacings. With skip-assigned off, the scan is searched again each round and gains one more
// result.
TEST_F(FragmentGroupsTest, AnIncrementThatDoesNotMoveTheStepSearchesOneStep) {
  LadderScan(44.0f, 14);
  for (const char* increment : {"0", "-1", "0.0000001"}) {
    SCOPED_TRACE(increment);
    W().EINC.SetText(increment);
    W().ELO.SetText("44");
    W().EHI.SetText("45");
    W().CbSkipAssigned.SetChecked(false);
    const int before = ResultCount;
    W().Button25.Click();
    ASSERT_EQ(ResultCount, before + 1);
    EXPECT_EQ(ScanResults[static_cast<size_t>(ResultCount)].Frag_Monos, 12);
  }
}

// "44,2" uses a comma and is not read as a number. The command ends in the error box with no
// result.
TEST_F(FragmentGroupsTest, ABoundOfThePatternSearchThatIsNoNumberEndsWithTheErrorBox) {
  LadderScan(44.0f, 14);
  W().EHI.SetText("44,2");
  EXPECT_FALSE(ui::Dispatch([&] { W().Button25.Click(); }));
  EXPECT_EQ(ResultCount, 0);
}

// --- The indexed searches against the plain loops ---

// Random scans: peaks on a 0.01 grid in no particular order, some labelled "isotope",
// charges 0-3, some scans with results or flags; spacings that meet a tolerance exactly.
void RandomScans(std::mt19937& random, int scans) {
  // Draws a value in [0, n) from the shared generator, so a seed fixes the whole scan set.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int j = 0; j < scans; ++j) {
    std::vector<DataMiningTest::Peak> peaks;
    const int n = pick(40);
    for (int k = 0; k < n; ++k) {
      // Steps of 44 and of the loss masses below, so that pairs and patterns occur.
      float mz = 200.0f + 0.01f * static_cast<float>(pick(120000));
      // About half the peaks sit 44 or 18.01 above an earlier peak, shifted by -0.02 to +0.02.
      // Spacings therefore land on and just beyond the tolerances set by the callers.
      if (k > 0 && pick(2) == 0) mz = peaks[static_cast<size_t>(pick(k))].mz + (pick(2) ? 44.0f : 18.01f) + 0.01f * static_cast<float>(pick(5) - 2);
      peaks.push_back({mz, static_cast<float>(pick(300)), pick(4)});
    }
    const int s = DataMiningTest::AddScan(peaks, 1000, 2, 600, 100);
    TScan& scan = Scans[static_cast<size_t>(s)];
    SizePeakAnnotations(scan);
    for (size_t p = 1; p < scan.mz.size(); ++p)
      if (pick(8) == 0) scan.peaktype[p] = kIsotope;
    scan.matched = pick(6) == 0 ? 1 : 0;
    scan.flagZIgnore = pick(15) == 0;
    if (pick(4) == 0) DataMiningTest::AddResult(s, "r");
  }
}

// Runs the plain version, records labels, annotations, matched flags, results, CurrentScan and
// group scores, then rebuilds the same data and runs the indexed version. Both runs must leave
// identical effects.
void ExpectSameEffects(const std::function<void()>& setUp, const std::function<void()>& plain,
                       const std::function<void()>& indexed) {
  ClearGlobalLists();
  setUp();
  const size_t resultsBefore = ScanResults.size();
  plain();
  // The random scans give the tools something to do.
  EXPECT_GT(ScanResults.size(), resultsBefore + 3);
  const DataMiningTest::Observed expected = DataMiningTest::Observe();
  const int32_t scanAfterPlain = CurrentScan;
  std::vector<int32_t> scores;
  for (const TlossGroup& g : LossGroups) scores.push_back(g.Groupscore);
  ClearGlobalLists();
  setUp();
  indexed();
  const DataMiningTest::Observed observed = DataMiningTest::Observe();
  EXPECT_EQ(observed.labels, expected.labels);
  EXPECT_EQ(observed.annotations, expected.annotations);
  EXPECT_EQ(observed.matched, expected.matched);
  EXPECT_EQ(observed.results, expected.results);
  EXPECT_EQ(CurrentScan, scanAfterPlain);
  for (size_t g = 0; g < LossGroups.size(); ++g) EXPECT_EQ(LossGroups[g].Groupscore, scores[g]);
}

TEST_F(FragmentGroupsTest, IndexedGroupAnnotationDoesWhatThePlainLoopDoes) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    FragmentGroupSettings settings;
    // Tolerance, minimum fragment count and skip-assigned vary with the seed, so each combination
    // is compared on its own data.
    settings.toleranceMz = seed == 4 ? 0.02f : 0.05f;
    settings.minFragments = static_cast<int64_t>(seed);
    settings.skipAssigned = seed % 2 == 1;
    auto setUp = [seed] {
      std::mt19937 random(seed);
      SetLossGroups({{"water", {{"H2O", 18.01f}, {"H2O'", 18.03f}, {"two", 36.02f}}},
                     {"steps", {{"CO2", 44.0f}, {"dup", 44.0f}, {"big", 88.0f}}},
                     {"unselected", {{"x", 18.01f}}}});
      // "water" and "steps" are selected and "unselected" is not. The duplicate 44.0 entries and
      // the 88 = 2 × 44 entry test how repeated and multiple spacings are counted.
      LossGroups[1].Selected = true;
      LossGroups[2].Selected = true;
      LossGroups[0].Selected = seed == 3;  // "Peptide" is empty here: its entries are not compared
      RandomScans(random, 80);
    };
    ExpectSameEffects(setUp, [&] { AnnotateFragmentGroupsPlain(settings); },
                      [&] { AnnotateFragmentGroupsIndexed(settings); });
  }
}

TEST_F(FragmentGroupsTest, IndexedPatternSearchDoesWhatThePlainLoopDoes) {
  for (unsigned seed : {5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    PatternSettings settings;
    // A tolerance of 0.01 for seed 8 meets the ±0.02 offsets of RandomScans exactly at their edge.
    settings.toleranceDa = seed == 8 ? 0.01f : 0.02f;
    settings.minStepMatches = seed % 3;
    settings.minScanMatches = static_cast<int64_t>(seed % 4);  // 0: every searched scan passes
    settings.skipAssigned = seed % 2 == 0;
    auto setUp = [seed] {
      std::mt19937 random(seed);
      RandomScans(random, 80);
    };
    ExpectSameEffects(setUp, [&] { FindRepeatingPatternsPlain(settings); },
                      [&] { FindRepeatingPatternsIndexed(settings); });
  }
}

}  // namespace

// Combining scans: per unique precursor and per de novo block, the file each writes, the
// window's "Combine !", and the indexed loops against the plain ones.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "denovo/form_denovo.h"
#include "scan_sets_fixture.h"
#include "support/default_residues.h"
#include "tools/combine_scans.h"
#include "tools/form_collapse.h"
#include "ui/busy.h"
#include "ui/dispatch.h"

namespace {

// Helpers over ScanSetTest that build unique precursors by hand and run the collapse window's
// combine steps, with each output name queued on the test host.
class Combining : public ScanSetTest {
 protected:
  TFormCollapse& W() { return *FormCollapse; }
  // A unique precursor of the scans, as the load would make it.
  int AddPrecursor(const std::vector<int>& scans, float precursor = 500.0f, int charge = 2) {
    // Entry 0 of UniquePrecursors is a placeholder, so the first real precursor gets index 1.
    // Resizing only when the list is empty keeps precursors added earlier in the test.
    if (UniquePrecursors.empty()) UniquePrecursors.resize(1);
    TUniquePrecursor& u = UniquePrecursors.emplace_back();
    u.precursor = precursor;
    u.Charge = charge;
    u.Retention = 321;
    // Scans of a precursor also start with a placeholder 0. CumulatedIntensity sums the scans'
    // PrecursorIntensity, and observations counts the scans.
    u.Scans = {0};
    for (int s : scans) {
      u.Scans.push_back(s);
      u.CumulatedIntensity += Scans[static_cast<size_t>(s)].PrecursorIntensity;
      ++u.observations;
    }
    return static_cast<int>(UniquePrecursors.size()) - 1;
  }
  std::vector<std::vector<std::string>> CombineByMass() {
    // A count of 1 gets past the "select files first" check. The queued path answers the save
    // request, and the result is read from that name with "_comb.mgf" added.
    PeakListCount = 1;
    host_->files.push_back({PathOf("run")});
    W().CombineScansByMass();
    return Blocks(Slurp(PathOf("run_comb.mgf")));
  }
  // The lines between the key lines and "END IONS".
  static std::vector<std::string> PeakLines(const std::vector<std::string>& block, size_t keyLines) {
    // Skips "BEGIN IONS" plus keyLines key lines and drops "END IONS". A by-mass block has TITLE,
    // PEPMASS, CHARGE, RTINSECONDS and SCANS, so with keyLines 5 its peaks start at index 6.
    return {block.begin() + static_cast<std::ptrdiff_t>(keyLines + 1), block.end() - 1};
  }
  // A library of the given blocks as the de novo window's first step loads it (DNC3).
  void WriteLibrary(const std::vector<std::string>& blocks) {
    // Each block is written as one CRLF-ended line "block<TAB>300.1<TAB>1".
    std::ofstream out(root_ / "data" / "DNC3.txt", std::ios::binary);
    for (const std::string& b : blocks) out << b << "\t300.1\t1\r\n";
  }
};

TEST_F(Combining, PeaksOfOnePrecursorMergeWithinTheToleranceAndTheirPresence) {
  struct Case {
    const char* what;
    std::string tolerance, presence;
    bool presenceOn;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"0.2 merges", "0.2", "35", true, {"500.1 300", "600 60"}},
      {"0.1 keeps two of 50 %", "0.1", "35", true, {"500.1 100", "500.25 200", "600 60"}},
      {"50 % is below 60 %", "0.1", "60", true, {"600 60"}},
      {"presence off", "0.1", "60", false, {"500.1 100", "500.25 200", "600 60"}},
  };
  // 500.10 and 500.25 lie 0.15 apart. At 0.2 they merge into 300 at 500.1. At 0.1 each is in 1 of
  // 2 scans (50 %), which is kept at 35 % and dropped at 60 %. 600.0 and 600.05 merge in every
  // case (30 + 30 = 60) and are present in both scans.
  AddPrecursor({AddScan({{500.10f, 100, 1}, {600.0f, 30, 1}}), AddScan({{500.25f, 200, 1}, {600.05f, 30, 1}})});
  AddPrecursor({AddScan({{300.0f, 100}})}, 800.0f);  // two precursors: no reload
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    W().Emsmstolerance.SetText(c.tolerance);
    W().EpeakPresence.SetText(c.presence);
    W().CbPeakPresence.SetChecked(c.presenceOn);
    const auto blocks = CombineByMass();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(PeakLines(blocks[0], 5), c.lines);
  }
}

TEST_F(Combining, ChargesFloorsAndSingleScanPrecursors) {
  // Equal m/z of other charges never merge; m/z and intensity floors of 10.
  const int a = AddScan({{400.0f, 50, 1}, {400.0f, 50, 2}, {9.5f, 500, 1}, {300.0f, 10, 1}, {10.5f, 10.5f, 1}});
  const int b = AddScan({{400.0f, 50, 1}});
  AddPrecursor({a, b}, 612.345678f, 3);
  const int single = AddScan({{450.0f, 70, 1}}, 2, 700.0f);
  // A precursor intensity of 0 is written as PEPMASS "700 0" in the second block.
  Scans[static_cast<size_t>(single)].PrecursorIntensity = 0;
  AddPrecursor({single}, 700.0f);
  const auto blocks = CombineByMass();
  ASSERT_EQ(blocks.size(), 2u);
  // The block shows the rules: 400 of charge 1 sums to 100, 400 of charge 2 stays 50, 9.5 and the
  // intensity-10 peak are dropped, and 10.5 is kept. PEPMASS is written with four decimals.
  EXPECT_EQ(blocks[0], (std::vector<std::string>{"BEGIN IONS", "TITLE=Collapsed precursor of 2 scans",
                                                 "PEPMASS=612.3457 1000", "CHARGE=3+", "RTINSECONDS=321", "SCANS=1",
                                                 "10.5 10.5", "400 100", "400 50", "END IONS"}));
  EXPECT_EQ(blocks[1], (std::vector<std::string>{"BEGIN IONS", "TITLE=Collapsed precursor of 1 scans",
                                                 "PEPMASS=700 0", "CHARGE=2+", "RTINSECONDS=321", "SCANS=2", "450 70",
                                                 "END IONS"}));
  // With single-scan precursors ignored, the one-scan precursor's block is left out.
  W().CbIgnoresingle.SetChecked(true);
  EXPECT_EQ(CombineByMass().size(), 1u);
  // Combining by mass works on the scans in memory and logs no load.
  EXPECT_EQ(LogIndex("Loading selected files"), -1);
  EXPECT_EQ(W().SaveDialog1.Title, "Save to which file ?");
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Idle");
  EXPECT_EQ(FormMain->PgProgress.Position(), 0);
}

TEST_F(Combining, PepmassCarriesTheMeanPrecursorIntensity) {
  const int a = AddScan({{400.0f, 50}}), b = AddScan({{400.0f, 50}}), c = AddScan({{400.0f, 50}});
  Scans[static_cast<size_t>(a)].PrecursorIntensity = 1000;
  Scans[static_cast<size_t>(b)].PrecursorIntensity = 2000;
  Scans[static_cast<size_t>(c)].PrecursorIntensity = 2001;
  AddPrecursor({a, b, c});
  AddPrecursor({AddScan({{300.0f, 100}})}, 800.0f);
  // The mean is (1000 + 2000 + 2001) / 3 = 1667.
  EXPECT_EQ(CombineByMass()[0][2], "PEPMASS=500 1667");
}

TEST_F(Combining, NoFileNamedBadEditsAndCancel) {
  AddPrecursor({AddScan({{400.0f, 50}})});
  PeakListCount = 0;
  // With no peak list counted, combining only shows the message and writes nothing.
  W().CombineScansByMass();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Please select one or more files to collapse first"});

  PeakListCount = 1;
  for (ui::Edit* e : {&W().Emsmstolerance, &W().EpeakPresence}) {
    host_->messages.clear();
    const std::string good = e->Text();
    e->SetText("abc");
    // A text that is not a number makes the click fail through Dispatch, with one message naming
    // that edit's caption.
    EXPECT_FALSE(ui::Dispatch([this] { W().Button1.Click(); }));
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].find(e->Caption()), std::string::npos);
    e->SetText(good);
  }
  // The presence is not read while its box is cleared.
  W().EpeakPresence.SetText("abc");
  W().CbPeakPresence.SetChecked(false);
  // An empty file answer cancels: one file request, no file written, and the save dialog's title
  // is left unset.
  host_->files.push_back({});
  W().CombineScansByMass();
  EXPECT_TRUE(host_->fileRequests.size() == 1u);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(W().SaveDialog1.Title, "");
}

TEST_F(Combining, CombineReloadsTheFilesWritesAndCloses) {
  // Three scans in a.mgf, two with precursor 500.27, with the question answered Cancel. Before
  // "Combine !", Scans holds at most its placeholder.
  ChooseCID({Write("a.mgf", MgfText({{1, 2, 500.27, 2, 101, FragmentPeaks(12, 500.27)},
                                     {2, 2, 500.27, 2, 103, FragmentPeaks(12, 500.27)},
                                     {3, 2, 612.30, 2, 150, FragmentPeaks(8, 612.30, 500)}}))},
            ui::mbCancel);
  ASSERT_LE(Scans.size(), 1u);
  W().Show();
  host_->files.push_back({PathOf("combined")});
  W().Button1.Click();
  EXPECT_FALSE(W().Visible());
  EXPECT_EQ(FormMain->Eretention.Text(), "120");
  // The click reloads the file: the placeholder plus three scans.
  EXPECT_EQ(Scans.size(), 4u);
  const auto blocks = Blocks(Slurp(PathOf("combined_comb.mgf")));
  // One block per real unique precursor; the placeholder has none.
  ASSERT_EQ(blocks.size(), UniquePrecursors.size() - 1);
  EXPECT_EQ(blocks[0][1], "TITLE=Collapsed precursor of 2 scans");
  EXPECT_EQ(LogIndex("Done: Combining precursor scans") >= 0, true);

  // While the program is busy, the click only shows the wait message.
  ui::BusyScope run;
  host_->messages.clear();
  W().Button1.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Oops! Please wait until the running search or load has finished."});
}

TEST_F(Combining, PatternModePoolsTheScansHittingABlocksLadder) {
  WriteLibrary({"GAK", "WWR", "PPK"});
  FormDenovo->ReLoadBlocks(0, true);
  ASSERT_GE(DenovoBlocksY.size(), 3u);
  const float y1 = DenovoBlocksY.IonMz(0, 1), y2 = DenovoBlocksY.IonMz(0, 2), y3 = DenovoBlocksY.IonMz(0, 3);
  const float w1 = DenovoBlocksY.IonMz(1, 1), w2 = DenovoBlocksY.IonMz(1, 2);
  // GAK: three hits in scans 1 and 3, three in the triply charged scan 4; WWR: two hits only.
  AddScan({{y1 + 0.15f, 100}, {y2 - 0.1f, 200}, {y3, 300}, {40.0f, 999}}, 2, 500.0f);
  AddScan({{w1, 100}, {w2, 100}, {900.0f, 5}}, 2, 600.0f);
  AddScan({{y1, 50}, {y2, 50}, {y3 + 0.19f, 50}, {880.0f, 7}}, 2, 510.0f);
  AddScan({{y1, 1000}, {y2, 1000}, {y3, 1000}}, 3, 700.0f);
  Scans[3].PrecursorIntensity = 3000;
  host_->files.push_back({PathOf("pattern")});
  W().CombineScansByPattern();
  EXPECT_EQ(W().MyFilename, PathOf("pattern") + ".MGX");
  const auto blocks = Blocks(Slurp(PathOf("pattern.MGX")));
  ASSERT_EQ(blocks.size(), 1u);
  const std::vector<std::string> head(blocks[0].begin(), blocks[0].begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"BEGIN IONS", "TITLE=Collapsed precursor of 2 scans",
                                            "PEPMASS=505 2000", "CHARGE=2", "RTINSECONDS=0", "SCANS=0", "BLOCK=GAK"}));
  // Peaks above m/z 50 pooled within 0.2 of the first, by ascending m/z.
  const std::vector<std::string> peaks = PeakLines(blocks[0], 6);
  // The pooled peaks are GAK's three ladder peaks and 880. The peak at 40 is below m/z 50, and 900
  // belongs to the WWR scan, which is not picked.
  ASSERT_EQ(peaks.size(), 4u);
  EXPECT_EQ(peaks[3], "880 7");
  EXPECT_TRUE(LogIndex("combining scans into file: " + PathOf("pattern") + ".MGX") >= 0);
  EXPECT_TRUE(W().scanpicked.size() == Scans.size());
}

TEST_F(Combining, APoolKeepsEveryPeakPastTheOldLimit) {
  WriteLibrary({"GAK"});
  FormDenovo->ReLoadBlocks(0, true);
  std::vector<Peak> peaks;
  for (int k = 1; k <= 3; ++k) peaks.push_back({DenovoBlocksY.IonMz(0, k), 100});
  // The 2500 peaks lie 0.5 apart, beyond the 0.2 pooling window, so none merge: 3 + 2500 = 2503
  // lines.
  for (int k = 0; k < 2500; ++k) peaks.push_back({1000.0f + 0.5f * static_cast<float>(k), 20});
  AddScan(peaks);
  host_->files.push_back({PathOf("big")});
  W().CombineScansByPattern();
  const auto blocks = Blocks(Slurp(PathOf("big.MGX")));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(PeakLines(blocks[0], 6).size(), 2503u);
}

TEST_F(Combining, AnEmptyLibraryWritesAnEmptyFile) {
  WriteLibrary({});
  AddScan({{300.0f, 5}});
  host_->files.push_back({PathOf("none")});
  W().CombineScansByPattern();
  // An empty library still creates the file, with no bytes.
  EXPECT_TRUE(Exists(PathOf("none.MGX")));
  EXPECT_EQ(Slurp(PathOf("none.MGX")), "");
}

// --- The indexed loops against the plain ones ---

class CombiningOracle : public ::testing::Test {
 protected:
  // The ladders of the blocks need the residue masses, whatever ran before.
  void SetUp() override {
    ClearGlobalLists();
    BuildDefaultResidueSets();
  }
  void TearDown() override { ClearGlobalLists(); }
  // Scans of peaks on a coarse grid (so that ties and boundaries occur), some unsorted.
  static void RandomScans(std::mt19937& random, int count, int mostPeaks) {
    // The grid is coarse: m/z 100 to 900 in steps of 0.2 and precursors in steps of 0.25, so equal
    // values and exact tolerance distances occur. Charges of 0 to 3 include values the combine
    // steps treat apart.
    std::uniform_int_distribution<int> grid(0, 4000), peaks(0, mostPeaks), charge(0, 3), zpeak(0, 2);
    // Scans and each peak array start with a placeholder at index 0, as in a load.
    Scans.assign(1, TScan{});
    for (int s = 0; s < count; ++s) {
      TScan& scan = Scans.emplace_back();
      scan.numcharge = charge(random);
      scan.precursor = 300.0f + static_cast<float>(grid(random)) * 0.25f;
      scan.PrecursorIntensity = static_cast<float>(grid(random));
      const int n = peaks(random);
      scan.mz.assign(1, 0);
      scan.intensity.assign(1, 0);
      scan.peakCharge.assign(1, 0);
      for (int p = 0; p < n; ++p) {
        scan.mz.push_back(100.0f + static_cast<float>(grid(random)) * 0.2f);
        scan.intensity.push_back(static_cast<float>(grid(random)) * 0.75f);
        scan.peakCharge.push_back(zpeak(random));
      }
    }
  }
};

TEST_F(CombiningOracle, ThePrecursorIndexMatchesThePlainLoop) {
  std::mt19937 random(11);
  RandomScans(random, 300, 40);
  std::uniform_int_distribution<int> scan(1, 300), size(0, 8);
  EarliestPeakIndex index;
  // The tolerances include 0, a negative value, a huge value, and one just below the grid's 0.2
  // step, so boundary cases are compared. The index is reused across every call.
  for (double tolerance : {0.2, 0.05, 0.0, -1.0, 1e9, 0.1999999}) {
    std::string fast, plain;
    for (int k = 1; k <= 60; ++k) {
      TUniquePrecursor u;
      u.precursor = 500;
      u.Scans = {0};
      // Scan picks may repeat, and a precursor may get no scans at all.
      for (int n = size(random); n > 0; --n) u.Scans.push_back(scan(random));
      TScan a, b, sorted;
      std::vector<int32_t> pa, pb;
      CollapsePrecursor(u, tolerance, a, pa, index);
      CollapsePrecursorPlain(u, tolerance, b, pb);
      ASSERT_EQ(a.mz, b.mz) << tolerance << " " << k;
      ASSERT_EQ(a.intensity, b.intensity);
      ASSERT_EQ(a.peakCharge, b.peakCharge);
      ASSERT_EQ(pa, pb);
      // Both results pass through the same presence, sort and block writer, so the two texts must
      // match byte for byte.
      for (auto [peaks, presence, text] : {std::tuple{&a, &pa, &fast}, std::tuple{&b, &pb, &plain}}) {
        MarkPresentPeaks(*peaks, *presence, u.Scans.size() - 1, 35);
        SortCombinedPeaks(*peaks, sorted);
        AppendCombinedBlock(*text, static_cast<size_t>(k), u, sorted);
      }
    }
    EXPECT_EQ(fast, plain);
  }
}

TEST_F(CombiningOracle, PatternPicksAndPoolsMatchThePlainLoops) {
  std::mt19937 random(5);
  RandomScans(random, 400, 200);
  // Blocks of three to five letters; some ions fall on the grid of the peaks.
  auto library = std::make_shared<DenovoLibrary>();
  const std::string letters = "GASPVTLNDQKEMHFRYW";
  std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1), length(0, 5);
  for (int b = 0; b < 300; ++b) {
    std::string s;
    for (int n = length(random); n > 0; --n) s += letters[static_cast<size_t>(letter(random))];
    library->Add(s, 300, 1);
  }
  DenovoBlockList blocks;
  blocks.Assign(library);
  blocks.BuildAllLadders(LadderSeries::Y, 0);
  PatternPicker picker(Scans);
  std::vector<std::vector<int32_t>> picks;
  EarliestPeakIndex index;
  std::string fast, plain;
  int picked = 0;
  // Blocks are picked in batches of up to 128; the third batch holds the rest.
  for (size_t first : {size_t{0}, size_t{128}, size_t{256}}) {
    const size_t count = std::min<size_t>(128, blocks.size() - first);
    picker.Pick(blocks, first, count, picks);
    for (size_t b = 0; b < count; ++b) {
      std::vector<int32_t> expected;
      // The expected picks are charge-2 scans with at least three ladder hits, in ascending scan
      // order.
      for (size_t s = 1; s < Scans.size(); ++s)
        if (Scans[s].numcharge == 2 && PatternHitsPlain(blocks, first + b, Scans[s]) >= 3)
          expected.push_back(static_cast<int32_t>(s));
      ASSERT_EQ(picks[b], expected) << first + b;
      picked += !expected.empty();
      if (expected.empty()) continue;
      PooledScans a, p;
      PoolPickedScans(picks[b], a, index);
      PoolPickedScansPlain(expected, p);
      AppendPooledBlock(fast, a, blocks.sequence(first + b));
      AppendPooledBlock(plain, p, blocks.sequence(first + b));
    }
  }
  // Requires enough picked blocks that the pooled comparison is not empty.
  EXPECT_GT(picked, 10);
  EXPECT_EQ(fast, plain);
}

}  // namespace

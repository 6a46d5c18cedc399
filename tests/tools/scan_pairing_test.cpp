// Scan pairing (pairs of one charge a given mass apart, with their identifications and a
// mirror plot) and scan similarity (pairs of equal average fragment m/z).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/globals.h"
#include "shell/program_test.h"
#include "tools/form_cluster_fk.h"
#include "tools/form_pairing.h"
#include "tools/scan_pairing.h"

namespace {

// Tests for scan pairing and scan similarity on the global scan, file, protein and result lists,
// with slot 0 of each kept unused. AddScan gives each scan the same two peaks and AddResult keeps
// ResultCount in step. Pairs runs both FindScanPairsPlain and FindScanPairs with a limit of 500
// and requires equal lists. TFormPairing and TFormClusterFK are checked through the grid, chart
// and memo they fill.
class ScanPairs : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Scans.resize(1);
    MGFFiles.resize(1);
    MGFFiles[0].Filename = "/data/run.mgf";
    Proteins.resize(1);
    ScanResults.resize(1);
  }
  // A nonzero matched counts as identified for PairMode.
  int AddScan(float mass, int charge, int matched = 0, int msLevel = 2) {
    TScan& s = Scans.emplace_back();
    s.precursormass = mass;
    s.numcharge = charge;
    s.matched = matched;
    s.MSLevel = msLevel;
    s.mz = {0, 200.5f, 300.25f};
    s.intensity = {0, 10, 20};
    return static_cast<int>(Scans.size()) - 1;
  }
  void AddResult(int scan, int proteinA, int peptideA, int proteinB = 0, int peptideB = 0, float score = 12.5f) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = scan;
    r.ProteinAID = proteinA;
    r.PeptideAID = peptideA;
    r.ProteinBID = proteinB;
    r.PeptideBID = peptideB;
    r.resultscore = score;
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
  }
  static std::vector<ScanPair> Pairs(float delta, float tolerance, PairMode mode = PairMode::AllScans) {
    const PairingSettings settings{delta, tolerance, mode, 500};
    std::vector<ScanPair> plain = FindScanPairsPlain(settings), fast = FindScanPairs(settings);
    EXPECT_EQ(fast, plain);
    return fast;
  }
};

TEST_F(ScanPairs, PairsNeedOneChargeAndTheMassStep) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, int>> scans;  // mass, charge
    float delta;
    std::vector<ScanPair> pairs;
  };
  // The pair must be the later scan heavier by delta, within the tolerance: 1004.05 - 1000 = 4.05,
  // which is 0.05 from 4, while 4.15 is 0.15 off and beyond 0.1.
  const Case cases[] = {
      {"equal masses within the tolerance", {{1500.00f, 2}, {1500.08f, 2}}, 0, {{1, 2}}},
      {"different charges", {{1500.00f, 2}, {1500.08f, 3}}, 0, {}},
      {"a later heavier scan", {{1000.0f, 2}, {1004.05f, 2}}, 4.0f, {{1, 2}}},
      {"the heavier scan first", {{1004.05f, 2}, {1000.0f, 2}}, 4.0f, {}},
      {"just beyond the tolerance", {{1000.0f, 2}, {1004.15f, 2}}, 4.0f, {}},
  };
  for (const Case& c : cases) {
    Scans.resize(1);
    for (const auto& [mass, charge] : c.scans) AddScan(mass, charge);
    EXPECT_EQ(Pairs(c.delta, 0.1f), c.pairs) << c.what;
  }
}

TEST_F(ScanPairs, IdentifiedModesAndScansThatNeverPair) {
  AddScan(1500, 2);
  AddScan(1500, 2, 1);  // only the higher-numbered scan is identified
  // Mass 0 would put these within the tolerance of each other, yet MS1 scans never pair.
  AddScan(0, 0, 0, 1);  // MS1 scans, all of mass 0
  AddScan(0, 0, 0, 1);
  EXPECT_EQ(Pairs(0, 0.1f, PairMode::AllScans), (std::vector<ScanPair>{{1, 2}}));
  EXPECT_EQ(Pairs(0, 0.1f, PairMode::OneIdentified), (std::vector<ScanPair>{{1, 2}}));
  EXPECT_TRUE(Pairs(0, 0.1f, PairMode::BothIdentified).empty());
  Scans[1].matched = 3;
  EXPECT_EQ(Pairs(0, 0.1f, PairMode::BothIdentified), (std::vector<ScanPair>{{1, 2}}));
}

TEST_F(ScanPairs, TheListingEndsAfterTheScanThatPassesFiveHundredPairs) {
  for (int i = 0; i < 40; ++i) AddScan(1200, 2);
  // 39 + 38 + ... : the sixteenth first scan takes the count from 480 to 504.
  const std::vector<ScanPair> pairs = Pairs(0, 0.1f);
  // The limit is checked only after all pairs of a first scan are listed, so the 500 is overshot
  // to 504.
  ASSERT_EQ(pairs.size(), 504u);
  EXPECT_EQ(pairs.back(), (ScanPair{16, 40}));
}

TEST_F(ScanPairs, IndexedPairingAndSimilarityEqualThePlainLoops) {
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    Scans.resize(1);
    const int n = std::uniform_int_distribution<int>(2, 300)(random);
    for (int i = 0; i < n; ++i) {
      const int level = std::uniform_int_distribution<int>(0, 9)(random) == 0 ? 1 : 2;
      // Masses on a coarse grid, so that many fall together.
      const float mass = level == 1 ? 0.f : 800.f + 0.05f * static_cast<float>(std::uniform_int_distribution<int>(0, 400)(random));
      const int s = AddScan(mass, std::uniform_int_distribution<int>(1, 3)(random),
                            std::uniform_int_distribution<int>(0, 2)(random), level);
      Scans[static_cast<size_t>(s)].AverageMZ = 400.f + 0.03f * static_cast<float>(std::uniform_int_distribution<int>(0, 300)(random));
    }
    // The mode cycles through all three values as round % 3, the limit alternates between 500 and
    // 40, and delta steps from 0 to 0.95.
    const PairMode mode = static_cast<PairMode>(round % 3);
    const PairingSettings settings{0.05f * static_cast<float>(round), 0.05f, mode, round % 2 ? 500 : 40};
    EXPECT_EQ(FindScanPairs(settings), FindScanPairsPlain(settings)) << round;
    EXPECT_EQ(FindSimilarScans(), FindSimilarScansPlain()) << round;
  }
}

TEST_F(ScanPairs, TheGridListsBothIdentificationsAndWhetherTheyAgree) {
  Proteins.resize(3);
  Proteins[1].Name = "P1";
  Proteins[1].Peptides.resize(3);
  Proteins[1].Peptides[1].sequence = "PEPTIDEK";
  Proteins[1].Peptides[2].sequence = "QWERK";
  Proteins[2].Name = "P2";
  Proteins[2].Peptides.resize(2);
  Proteins[2].Peptides[1].sequence = "ASDFK";
  const int a = AddScan(2000, 3), b = AddScan(2000.05f, 3), c = AddScan(2000.02f, 3);
  AddScan(900, 2);  // unpaired
  AddResult(a, 1, 1, 2, 1);
  AddResult(b, 2, 1, 1, 1, 30);  // the same cross-link, its peptides swapped
  TFormPairing form;
  form.PairScans(0, 0.1f);
  const ui::StringGrid& g = form.SgPairing;
  auto cell = [&](const char* header, int row) { return g.Cells(g.ColumnByHeader(header), row); };
  // One header row and three pairs, so a, b and c all pair with each other.
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.ColCount(), 21);
  // The lookup needs the exact header text, including its trailing space.
  EXPECT_GE(g.ColumnByHeader("Precursor 2 "), 0);
  EXPECT_EQ(cell("Entry", 1), "1");
  EXPECT_EQ(cell("File 1", 1), "/data/run.mgf");
  EXPECT_EQ(cell("Scan 1", 1) + "-" + cell("Scan 2", 1), "1-2");
  EXPECT_EQ(cell("Score 1", 1), "12.5");
  EXPECT_EQ(cell("Prot 1A", 1), "P1");
  EXPECT_EQ(cell("Pep 1A", 1), "PEPTIDEK");
  EXPECT_EQ(cell("Pep 1B", 1), "ASDFK");
  EXPECT_EQ(cell("Prot 2A", 1), "P2");
  EXPECT_EQ(cell("Score 2", 1), "30");
  // 2000.05 - 2000 is printed without a leading zero.
  EXPECT_EQ(cell("Delta prec.", 1), ".05");
  // Scan b's cross-link has the same two peptides as scan a's, in the other order, and still
  // counts as agreement.
  EXPECT_EQ(cell("Agreement?", 1), "Y");
  // Scan c has no result: its cells stay empty and nothing agrees.
  EXPECT_EQ(cell("Scan 2", 2), std::to_string(c));
  EXPECT_EQ(cell("Prot 2A", 2), "");
  EXPECT_EQ(cell("Score 2", 2), "");
  EXPECT_EQ(cell("Agreement?", 2), "");
  EXPECT_EQ(host_->messages.size(), 0u);

  // Two scans without results as the first pair.
  ScanResults.resize(1);
  form.PairScans(0, 0.1f);
  EXPECT_EQ(cell("Prot 1A", 1), "");
  EXPECT_EQ(cell("Agreement?", 1), "");
}

TEST_F(ScanPairs, ARowDrawsItsTwoSpectraMirrored) {
  AddScan(1500, 2);
  AddScan(1500.01f, 2);
  TFormPairing form;
  form.PairScans(0, 0.1f);
  form.SgPairing.ClickCell(1, 1);
  const ui::ChartSeries& s = form.Series1;
  // Each scan adds its two peaks: the first scan is drawn upward in blue and the second mirrored
  // downward in red.
  ASSERT_EQ(s.Count(), 4);
  int up = 0, down = 0;
  for (int i = 0; i < s.Count(); ++i) {
    if (s.Y(i) > 0) {
      ++up;
      EXPECT_EQ(s.PointColor(i), ui::clBlue);
    } else {
      ++down;
      EXPECT_EQ(s.PointColor(i), ui::clRed);
    }
  }
  EXPECT_EQ(up, 2);
  EXPECT_EQ(down, 2);
  // After a reload with fewer scans the row names scans that are gone: nothing is drawn.
  Scans.resize(2);
  form.SgPairing.ClickCell(1, 1);
  EXPECT_EQ(s.Count(), 0);
}

TEST_F(ScanPairs, SimilarScansAreListedWithTheirMassDifference) {
  const int a = AddScan(1500.70f, 2), b = AddScan(1516.69f, 2);
  Scans[static_cast<size_t>(a)].AverageMZ = 612.40f;
  Scans[static_cast<size_t>(b)].AverageMZ = 612.48f;
  const int c = AddScan(1500.70f, 3), ms1 = AddScan(0, 2, 0, 1);
  Scans[static_cast<size_t>(c)].AverageMZ = 612.45f;
  Scans[static_cast<size_t>(ms1)].AverageMZ = 612.45f;
  TFormClusterFK form;
  // Only a and b are listed, with 1516.69 - 1500.70 = 15.99. Scan c, of charge 3, and the MS1 scan
  // are left out although their average m/z lies between a's and b's.
  form.Button1Click();
  const std::vector<std::string> once{"Minfo", "Now: ClusterFK by Mz", "scans 1 match 2 delta mass: 15.99",
                                      "Done: ClusterFK by Mz"};
  EXPECT_EQ(form.Minfo.Lines.Items(), once);
  form.Button1Click();
  // The second run adds three lines to the four already there, and leaves the progress bar at 0.
  EXPECT_EQ(form.Minfo.Lines.Count(), 7) << "a second listing is appended";
  EXPECT_EQ(form.PBSim.Position(), 0);
}

}  // namespace

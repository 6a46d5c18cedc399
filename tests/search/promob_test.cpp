// The proton-mobility table, its ladders and match counts, the result and protein sums and
// the level-1 count.
#include <sstream>

#include "model/settings.h"
#include "search/promob.h"
#include "scoring_fixture.h"

namespace {

class ProMob : public ScoringTest {
 protected:
  // A scan at charge z whose peaks all count (intensity 100 against an average of 50).
  static int ScanWithPeaks(int charge, const std::vector<float>& mz) {
    std::vector<TestPeak> peaks;
    for (float m : mz) peaks.push_back({m, "mono", 100});
    const int s = AddScan(1000, charge, peaks);
    Scans[static_cast<size_t>(s)].AverageIntensity = 50;
    return s;
  }
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string p; in >> p;) out.push_back(p.substr(0, 2));
  return out;
}

TEST_F(ProMob, TheTableHoldsItsNinetyFivePairsWithTheirFlagGroups) {
  const std::vector<std::string> order = Split(
      "VE, VS, IA, VA, VL, LG, LS, VN, IS, IG, VT, VV, IT, VD, LY, YG, IV, LT, II, VG, IL, VY, FF, IN, FG, LP, VP, "
      "IP, EP, TP, SP, DP, AP, NP, QP, YP, FP, DL, DA, DG, DF, DS, DY, NG, DH, KF, DW, IH, HG, HA, QG, LH, KG, KM, "
      "KA, VF, HP, KP, MP, DN, DR, DI, DE, EG, DV, DD, DK, EK, DQ, DT, EA, RH, RD, EI, EQ, EN, ED, KR, RP, ER, EY, "
      "LC, WP, NN, KH, KI, KL, KS, KV, KY, ND, NE, NT, VW, EL");
  struct Group {
    int m, pm, nm;
    const char* pairs;
  };
  const Group groups[] = {
      {1, 1, 1, "LP, EP, DP, FP"},
      {1, 1, 0, "VS, VN, IS, IG, VT, VG, IN, VP, IP, TP, AP, NP, QP, YP, HP, KP, MP"},
      {1, 0, 0, "VE, IA, VA, VL, LG, LS, VV, IT, VD, LY, YG, IV, LT, II, IL, VY, FF, FG, SP, LC, WP"},
      {0, 1, 1, "DL, DA, DG, DF, DS, DY, DH, LH, DN"},
      {0, 1, 0, "NG, KF, DW, IH, HG, HA, QG, KG, KM, KA, VF, NN, KH, KI, KL, KS, KV, KY, ND, NE, NT, VW"},
      {0, 0, 1, "DR, DI, DE, EG, DV, DD, DK, EK, DQ, DT, EA, RH, RD, EI, EQ, EN, ED, KR, RP, ER, EY, EL"},
  };
  ASSERT_EQ(ProMobTable.size(), 96u);
  EXPECT_TRUE(ProMobTable[0].fragpep.empty());
  for (size_t i = 1; i <= 95; ++i) EXPECT_EQ(ProMobTable[i].fragpep, order[i - 1]) << i;
  size_t grouped = 0;
  for (const Group& g : groups)
    for (const std::string& pair : Split(g.pairs)) {
      SCOPED_TRACE(pair);
      ++grouped;
      const auto it = std::find(order.begin(), order.end(), pair);
      ASSERT_NE(it, order.end());
      const TProMobFragment& f = ProMobTable[static_cast<size_t>(it - order.begin()) + 1];
      EXPECT_EQ(f.fragM, g.m);
      EXPECT_EQ(f.fragPM, g.pm);
      EXPECT_EQ(f.fragNM, g.nm);
      EXPECT_EQ(f.Nres, GetResidueIndex(pair.substr(0, 1)));
      EXPECT_EQ(f.Cres, GetResidueIndex(pair.substr(1, 1)));
      EXPECT_EQ(f.Obs, 0);
    }
  EXPECT_EQ(grouped, 95u);
  EXPECT_EQ(ProMobTable[1].Nres, 5);   // V
  EXPECT_EQ(ProMobTable[1].Cres, 13);  // E
}

struct Ion {
  std::string label;
  int count, z;
  double mz;
};
std::vector<Ion> Ladder() {
  std::vector<Ion> out;
  const Tfragment& f = CidFragment;
  for (size_t i = 0; i < f.mz.size(); ++i) out.push_back({f.ion[i].str(), f.count[i], f.Z[i], f.mz[i]});
  return out;
}
void ExpectLadder(const std::vector<Ion>& expected) {
  const std::vector<Ion> got = Ladder();
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].label, expected[i].label) << i;
    EXPECT_EQ(got[i].count, expected[i].count) << i;
    EXPECT_EQ(got[i].z, expected[i].z) << i;
    EXPECT_NEAR(got[i].mz, expected[i].mz, 1e-4) << i;  // single-precision sums of float masses
  }
  const Tfragment& f = CidFragment;
  for (size_t n : {f.Z.size(), f.ion.size(), f.count.size(), f.observed.size(), f.Labelling.size(), f.Ionoffset.size(),
                   f.ABC.size(), f.sequence.size(), f.IonMaxCharge.size(), f.ObservedIntensity.size(),
                   f.ObservedMZ.size(), f.byconflict.size(), f.CarriesXlink.size()})
    EXPECT_EQ(n, f.mz.size());
  for (size_t i = 0; i < f.mz.size(); ++i) {
    EXPECT_EQ(f.ABC[i], "A");
    EXPECT_FALSE(f.observed[i]);
  }
}

// VL and DK are table pairs of AVLDK: y LDK and K, b AV and AVLD, from set A's plain
// masses whatever the peptide's set and modification.
TEST_F(ProMob, LaddersStandAtTheTablePairsOfThePeptide) {
  const int k = AddPeptide("AVLDK", 16);
  Proteins[1].Peptides[static_cast<size_t>(k)].SResidueSet = "B";
  ProMobYIons(1, k, 2);
  ExpectLadder({{"y", 3, 1, 375.2244}, {"y", 3, 2, 188.1161}, {"y", 1, 1, 147.1134}, {"y", 1, 2, 74.0606}});
  ProMobBIons(1, k, 1);
  ExpectLadder({{"b", 2, 1, 171.1134}, {"b", 4, 1, 399.2244}});
  ProMobYIonsSingle(1, k);
  ExpectLadder({{"y", 3, 1, 375.2244}, {"y", 1, 1, 147.1134}});
  WorkProtein.Peptides = Proteins[1].Peptides;
  ProMobYIonsTemplate(k);
  EXPECT_EQ(Ladder().size(), 8u);
  EXPECT_NEAR(Ladder()[3].mz, (375.22436 + 3 * 1.007825) / 4, 5e-5);
}

// An index below 1 or past its list leaves an empty list, never the last peptide's ions.
TEST_F(ProMob, ABuilderWithoutAPeptideLeavesAnEmptyList) {
  const int k = AddPeptide("AVLDK");
  const std::vector<std::pair<int, int>> indices = {{1, 0}, {1, -1}, {0, k}, {-1, k}, {2, k}, {1, k + 1}};
  for (auto [protein, peptide] : indices) {
    ProMobYIons(1, k, 1);
    ASSERT_FALSE(CidFragment.mz.empty());
    ProMobBIons(protein, peptide, 2);
    EXPECT_TRUE(CidFragment.mz.empty()) << protein << "/" << peptide;
    EXPECT_TRUE(CidFragment.sequence.empty() && CidFragment.Labelling.empty());
  }
  WorkProtein.Peptides.resize(1);
  ProMobYIonsTemplate(1);
  EXPECT_TRUE(CidFragment.mz.empty());
}

TEST_F(ProMob, ACountTakesStrongNonIsotopePeaksAboveMz100AndDropsThirtyOrMore) {
  // Each ion in its own place, one peak on each.
  std::vector<FragmentEntry> ions;
  std::vector<float> mz;
  for (int i = 0; i < 30; ++i) {
    ions.push_back(Ion("y", 200.0f + 10 * i, 1));
    mz.push_back(200.05f + 10 * i);
  }
  UseLadder(ions);
  const int full = ScanWithPeaks(2, mz);
  EXPECT_EQ(CountProMobMatches(full), 0);
  mz.pop_back();
  const int one = ScanWithPeaks(2, mz);
  EXPECT_EQ(CountProMobMatches(one), 29);

  // One peak under two ions (the same ion at two charges) counts for each.
  UseLadder({Ion("y", 300.0f, 1), Ion("y", 300.1f, 2, 2), Ion("y", 100.0f, 1), Ion("y", 100.01f, 1)});
  const int s = AddScan(1000, 2,
                        {{300.05f, "", 100}, {300.05f, "isotope", 100}, {300.05f, "mono", 49}, {100.0f, "", 60},
                         {100.01f, "", 60}});
  Scans[static_cast<size_t>(s)].AverageIntensity = 50;
  // 300.05 for both ions at 300; the ion at 100.01 on both peaks near it, the one at 100 on none.
  EXPECT_EQ(CountProMobMatches(s), 4);
  ToleranceMS2 = 0.04f;
  EXPECT_EQ(CountProMobMatches(s), 2);
  EXPECT_EQ(CountProMobMatches(0), 0);
  EXPECT_EQ(CountProMobMatches(99), 0);
}

TEST_F(ProMob, AResultIsScoredAtItsPrecursorCharge) {
  const int onePair = AddPeptide("GGVLKK");  // VL only
  const int noPair = AddPeptide("GGGGG");
  // y LKK at 1+ .. 3+, b GGV at 1+
  const float yLKK = ResidueMass('L', 0) + 2 * ResidueMass('K', 0) + ResidueSets[0].water + HydrogenMass;
  const float bGGV = 2 * ResidueMass('G', 0) + ResidueMass('V', 0) + HydrogenMass;
  const int scan = ScanWithPeaks(3, {yLKK, (yLKK + 2 * HydrogenMass) / 3, bGGV});
  const int r = AddResult(scan, onePair);
  const int none = AddResult(scan, noPair);
  YiffScoreResult(r);
  YiffScoreResult(none);
  const TScanResult& a = ScanResults[static_cast<size_t>(r)];
  EXPECT_EQ(a.YIFFExpected, 2);
  EXPECT_EQ(a.YIFFYScore, 2);
  EXPECT_EQ(a.YIFFBScore, 1);
  const TScanResult& b = ScanResults[static_cast<size_t>(none)];
  EXPECT_EQ(b.YIFFExpected, 0);
  EXPECT_EQ(b.YIFFYScore, 0);
  EXPECT_EQ(b.YIFFBScore, 0);
}

// All results by Frag_Total (cross-links apart); the protein sums by Frag_Monos and MinScore.
TEST_F(ProMob, ResultsQualifyByFragTotalAndSumsByFragMonos) {
  const int k = AddPeptide("GGVLKK");
  const float yLKK = ResidueMass('L', 0) + 2 * ResidueMass('K', 0) + ResidueSets[0].water + HydrogenMass;
  const int scan = ScanWithPeaks(2, {yLKK});
  MinFragments = 3;
  MinScore = 10;
  const int counted = AddResult(scan, k, 3);
  const int few = AddResult(scan, k, 2);
  const int crosslink = AddResult(scan, k, 5, true);
  ScanResults[static_cast<size_t>(few)].YIFFYScore = 7;
  YiffScoreAllResults();
  EXPECT_EQ(ScanResults[static_cast<size_t>(counted)].YIFFYScore, 1);
  EXPECT_EQ(ScanResults[static_cast<size_t>(few)].YIFFYScore, 0);
  EXPECT_EQ(ScanResults[static_cast<size_t>(crosslink)].YIFFYScore, 0);
  // The last scored result's b ions stay in the list.
  EXPECT_EQ(Ladder().size(), 2u);
  EXPECT_EQ(Ladder()[0].label, "b");
  YiffScoreCrosslinks();
  EXPECT_EQ(ScanResults[static_cast<size_t>(crosslink)].YIFFYScore, 1);

  ScanResults.resize(1);
  struct Case {
    int monos, total;
    float score;
    bool crosslink;
    int protein;
  };
  // Only the first counts: Frag_Monos 2, a score below MinScore, a cross-link, no protein.
  for (const Case& c : {Case{3, 3, 10, false, 1}, Case{2, 5, 10, false, 1}, Case{3, 3, 9.99f, false, 1},
                        Case{3, 3, 10, true, 1}, Case{3, 3, 50, false, 0}}) {
    TScanResult& r = ScanResults[static_cast<size_t>(AddResult(scan, k, c.total, c.crosslink, c.protein))];
    r.Frag_Monos = c.monos;
    r.resultscore = c.score;
    r.YIFFYScore = 4;
  }
  Proteins[1].L2YIFFscore = 99;
  SumYiffScores();
  EXPECT_EQ(Proteins[1].L2YIFFscore, 4);
  EXPECT_EQ(Proteins[0].L2YIFFscore, 0);
}

class ProMobLevel1 : public ProMob {
 protected:
  // Protein p with a mass-matched AVLDK; a unique precursor of its mass seen in one scan
  // whose top peaks are y LDK (off by 0.3) and an unflagged y K.
  int AddForwardedProtein() {
    const size_t p = Proteins.size();
    Proteins.resize(p + 1);
    Proteins[p].Peptides.resize(1);
    Proteins[p].IncludeProtein = true;
    Proteins[p].L1ForwardToYiff = true;
    const int k = AddPeptide("AVLDK", 0, static_cast<int>(p));
    Proteins[p].Peptides[static_cast<size_t>(k)].MassMatched = true;
    return static_cast<int>(p);
  }
  void SetUp() override {
    ProMob::SetUp();
    ToleranceMS2 = 0.2f;
    const int scan = ScanWithPeaks(2, {375.2244f + 0.3f, 147.1134f});
    Scans[static_cast<size_t>(scan)].IsTopPeak = {false, true, false};
    UniquePrecursors.resize(2);
    UniquePrecursors[1].Scans = {0, scan};
    Proteins.resize(1);
  }
};

TEST_F(ProMobLevel1, ForwardedProteinsCountTopPeaksWithinPointFour) {
  const int p = AddForwardedProtein();
  UniquePrecursors[1].precursormass = Proteins[static_cast<size_t>(p)].Peptides[1].mass + 0.4f;
  const int off = AddForwardedProtein();
  Proteins[static_cast<size_t>(off)].L1ForwardToYiff = false;
  Proteins[static_cast<size_t>(off)].L1YiffyScore = 9;
  YiffLevel1();
  EXPECT_EQ(Proteins[static_cast<size_t>(p)].L1YiffyScore, 1);
  EXPECT_EQ(Proteins[static_cast<size_t>(off)].L1YiffyScore, 0);
  EXPECT_EQ(YiffMatchPeptide(p, 1), 1);
  ToleranceDa = 0.3f;
  YiffLevel1();
  EXPECT_EQ(Proteins[static_cast<size_t>(p)].L1YiffyScore, 0);
}

// ABORT ends the scoring after the protein in hand; proteins not reached lose the scores an
// earlier run gave them.
TEST_F(ProMobLevel1, AnAbortStopsAfterTheProteinInHand) {
  const int first = AddForwardedProtein();
  const int second = AddForwardedProtein();
  UniquePrecursors[1].precursormass = Proteins[static_cast<size_t>(first)].Peptides[1].mass;
  Proteins[static_cast<size_t>(second)].L1YiffyScore = 5;
  AbortSearch = true;
  YiffLevel1();
  EXPECT_EQ(Proteins[static_cast<size_t>(first)].L1YiffyScore, 1);
  EXPECT_EQ(Proteins[static_cast<size_t>(second)].L1YiffyScore, 0);
}

}  // namespace

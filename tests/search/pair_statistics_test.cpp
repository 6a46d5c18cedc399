// Internal fragments, top peaks, residue counts, the residue-pair table and the peptide
// observation statistics.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "search/fragment_hits.h"
#include "search/internal_fragments.h"
#include "search/peptide_observations.h"
#include "search/top_peaks.h"
#include "search/yiff_pairs.h"
#include "search_fixture.h"

namespace {

using PairStatistics = SearchTest;

std::vector<std::string> Sequences() {
  std::vector<std::string> s;
  for (size_t i = 1; i < InternalFragments.size(); ++i) s.push_back(InternalFragments[i].sequence);
  return s;
}

// AVLD yields only VLD, stored twice. The nine stale entries, asserted to leave a list of size 3,
// show that the call rebuilds the list from its blank entry 0 rather than appending.
TEST_F(PairStatistics, APeptideListsItsInternalFragmentsOfThreeResiduesOrMore) {
  const int k = AddPeptide("AVLD");
  InternalFragments.resize(9);
  InternalFragmentsOfPeptide(1, k);
  ASSERT_EQ(InternalFragments.size(), 3u);
  EXPECT_TRUE(InternalFragments[0].sequence.empty());
  const float m = ResidueMass('V', 0) + ResidueMass('L', 0) + ResidueMass('D', 0);
  EXPECT_EQ(Sequences(), (std::vector<std::string>{"VLD", "VLD"}));
  // Entry 1 holds the 1+ m/z (m + H) and entry 2 the 2+ m/z ((m + 2H) / 2), yet this
  // single-peptide entry keeps charge 0.
  EXPECT_FLOAT_EQ(InternalFragments[1].mass, m);
  EXPECT_FLOAT_EQ(InternalFragments[1].mz, m + HydrogenMass);
  EXPECT_FLOAT_EQ(InternalFragments[2].mz, (m + 2 * HydrogenMass) / 2);
  EXPECT_EQ(InternalFragments[1].charge, 0);

  // Set B's masses for a peptide of set B; no index below 1 changes the list.
  Proteins[1].Peptides[static_cast<size_t>(k)].SResidueSet = "B";
  // The residue set comes from the peptide's SResidueSet, so "B" switches the masses to
  // ResidueMass(..., 1).
  InternalFragmentsOfPeptide(1, k);
  EXPECT_FLOAT_EQ(InternalFragments[1].mass, ResidueMass('V', 1) + ResidueMass('L', 1) + ResidueMass('D', 1));
  InternalFragmentsOfPeptide(0, k);
  InternalFragmentsOfPeptide(1, 0);
  EXPECT_EQ(InternalFragments.size(), 3u);
}

// Link sites are 3 in GKLMNP (L) and 2 in AKR (K).
TEST_F(PairStatistics, APairMarksFragmentsThatStartOrEndAtTheLinkAndJoinsThem) {
  const int a = AddPeptide("GKLMNP");
  const int b = AddPeptide("AKR");
  InternalFragmentsOfPair(1, a, 1, b, 3, 2);
  std::vector<std::string> markedA, markedB, joined;
  for (size_t i = 1; i < InternalFragments.size(); ++i) {
    const TInternalFragment& f = InternalFragments[i];
    // Entries come in charge-1/charge-2 pairs, so odd list indices hold charge 1 and even ones
    // charge 2.
    EXPECT_EQ(f.charge, i % 2 == 1 ? 1 : 2);
    // " X " marks a joined A–B entry; such entries carry the link flag but never PeptideA.
    if (f.sequence.find(" X ") != std::string::npos) {
      EXPECT_TRUE(f.ContainsXsite);
      EXPECT_FALSE(f.PeptideA);
      if (f.charge == 1) joined.push_back(f.sequence);
    } else if (f.ContainsXsite && f.charge == 1) {
      (f.PeptideA ? markedA : markedB).push_back(f.sequence);
    }
  }
  // Starting at 3 (L..), and ending at 3 from 2 (KL); KLMN spans 3 without a mark.
  EXPECT_EQ(markedA, (std::vector<std::string>{"KL", "L", "LM", "LMN", "LMNP"}));
  EXPECT_EQ(markedB, (std::vector<std::string>{"K", "KR"}));
  // Each marked A piece with each marked B piece of the same charge: charge 1 with charge 1
  // and 2 with 2, each giving a charge-1 and a charge-2 entry.
  EXPECT_EQ(joined.size(), 2u * markedA.size() * markedB.size());
  // The A piece comes first in a joined name, and KL with K is the first combination built.
  EXPECT_EQ(joined.front(), "KL X K");
  const TInternalFragment& first = *std::find_if(InternalFragments.begin(), InternalFragments.end(),
                                                 [](const TInternalFragment& f) { return f.sequence == "KL X K"; });
  // The joined mass is just the residues of both pieces, with no extra mass for the link.
  EXPECT_FLOAT_EQ(first.mass, ResidueMass('K', 0) + ResidueMass('L', 0) + ResidueMass('K', 0));
}

TEST_F(PairStatistics, TopPeaksSkipIsotopesAndMayFlagTheBlankPeak) {
  std::vector<TestPeak> peaks;
  // Peaks 3, 6, 9 and 10 are isotopes, leaving 6 candidates at intensities 10, 20, 40, 50, 70 and
  // 80.
  for (int i = 1; i <= 10; ++i) peaks.push_back({100.0f * i, i % 3 == 0 || i == 10 ? "isotope" : "mono", 10.0f * i});
  const int s = AddScan(1000, 2, peaks);
  // Asking for 15 exceeds the 6 non-isotope peaks, so every mono peak is flagged, and flag 0 for
  // the blank peak ends up true as well.
  AnnotateTopPeaks(15);
  std::vector<bool> expected(11, true);
  for (int i : {3, 6, 9, 10}) expected[static_cast<size_t>(i)] = false;
  EXPECT_EQ(Scans[static_cast<size_t>(s)].IsTopPeak, expected);
}

TEST_F(PairStatistics, TopPeaksTakeTheMostIntenseInIndexOrderAndKeepEarlierFlags) {
  // Intensities are 5, 9, 5, 9, 1: the two 9s take two places, and the tie at 5 goes to the lower
  // index, peak 1, over peak 3.
  const int s = AddScan(1000, 2, {{100, "", 5}, {200, "", 9}, {300, "", 5}, {400, "", 9}, {500, "", 1}});
  Scans[static_cast<size_t>(s)].IsTopPeak.assign(6, false);
  // Peak 5 is the weakest, so its flag surviving the call shows that flags are only ever set,
  // never cleared.
  Scans[static_cast<size_t>(s)].IsTopPeak[5] = true;
  AnnotateTopPeaks(3);
  EXPECT_EQ(Scans[static_cast<size_t>(s)].IsTopPeak, (std::vector<bool>{false, true, true, false, true, true}));
}

TEST_F(PairStatistics, ResiduesAndPairsAreCountedFromTheSequence) {
  Proteins[1].Sequence = "MKKX";
  // Leaving one table entry makes KM the only pair marked high-scoring.
  ProMobTable.resize(2);
  ProMobTable[1].fragpep = "KM";
  PrepareYiffPairs();
  CountProteinResidues();
  // This maps 1-based residue indices N, C to 20 × (N − 1) + C − 1, which covers 0..399 for the 20
  // standard residues.
  const auto index = [](char n, char c) {
    return static_cast<size_t>(20 * (GetResidueIndex(std::string(1, n)) - 1) + GetResidueIndex(std::string(1, c)) - 1);
  };
  const auto& pairs = Proteins[1].PYIFFpairs;
  int total = 0;
  for (size_t e = 0; e < 400; ++e) total += pairs[e].ObsInSequence;
  // MKKX holds MK, KK and KX; KX is not counted because X is no standard residue, giving 2.
  EXPECT_EQ(total, 2);
  EXPECT_EQ(pairs[index('M', 'K')].ObsInSequence, 1);
  EXPECT_EQ(pairs[index('K', 'K')].ObsInSequence, 1);
  EXPECT_EQ(pairs[index('M', 'K')].SNres, "M");
  EXPECT_FALSE(pairs[index('M', 'K')].IsHiScoring);
  EXPECT_TRUE(pairs[index('K', 'M')].IsHiScoring);
  // The pair list has an entry 400 past the 400 pair slots, and it stays blank.
  EXPECT_TRUE(pairs[400].SNres.empty());
  // The blank protein 0 gets its pair list too.
  EXPECT_TRUE(Proteins[0].PYIFFpairs.Allocated());
  EXPECT_EQ(Proteins[1].ResidueCount[static_cast<size_t>(GetResidueIndex("K"))], 2);
  EXPECT_EQ(Proteins[1].ResidueCount[static_cast<size_t>(GetResidueIndex("M"))], 1);
}

// Each of the 20 standard entries counts the letters of its one-letter code; a code of
// two letters counts nothing and a letter two entries share counts at the first. Every
// byte value is in the sequence, the high ones included.
TEST_F(PairStatistics, ResidueCountsFollowTheResidueTableForEveryByte) {
  // Each case starts from the default table and overwrites only the listed entries.
  struct Case {
    const char* label;
    std::vector<std::pair<int, std::string>> codes;  // entries changed from the default table
  } const cases[] = {
      {"default table", {}},
      {"a two-letter code", {{3, "Kx"}}},
      {"a letter shared by entries", {{9, std::string(1, ResidueSets[0].Residue[4].SLN[0])}}},
      {"a lower-case and a high byte", {{2, "k"}, {6, "\xE9"}}},
  };
  std::string sequence;
  for (int round = 0; round < 3; ++round)
    for (int c = 0; c < 256; ++c) sequence.append(static_cast<size_t>(1 + (c * 7 + round) % 5), static_cast<char>(c));
  // Holding a copy lets each case start from the default table, and the restore after the loop
  // keeps later tests on it.
  const auto table = ResidueSets[0].Residue;
  for (const Case& c : cases) {
    ResidueSets[0].Residue = table;
    for (const auto& [entry, code] : c.codes) ResidueSets[0].Residue[static_cast<size_t>(entry)].SLN = code;
    Proteins[1].Sequence = sequence;
    CountProteinResidues();
    for (int r = 1; r <= StandardResidueCount; ++r) {
      const std::string& code = ResidueSets[0].Residue[static_cast<size_t>(r)].SLN;
      // An entry is expected to count only if its code has one letter and no earlier entry has the
      // same code; otherwise its expected count is 0.
      bool first = code.size() == 1;
      for (int e = 1; e < r && first; ++e) first = ResidueSets[0].Residue[static_cast<size_t>(e)].SLN != code;
      const auto expected = first ? std::count(sequence.begin(), sequence.end(), code[0]) : 0;
      EXPECT_EQ(Proteins[1].ResidueCount[static_cast<size_t>(r)], expected) << c.label << ", entry " << r;
    }
  }
  ResidueSets[0].Residue = table;
}

TEST_F(PairStatistics, AnObservedYIonCountsThePairAtItsCleavageSite) {
  Proteins[1].Sequence = "AVLDK";
  PrepareYiffPairs();
  CurrentPeptide = AddPeptide("AVLDK");
  // This is the same 20 × 20 layout as above; a y ion of DK cleaves between L and D.
  const size_t ld = static_cast<size_t>(20 * (GetResidueIndex("L") - 1) + GetResidueIndex("D") - 1);
  UseLadder({Ion("y", 250, 2), Ion("y", 100, 5), Ion("y", 90, 0), Ion("b", 300, 7, 1, 0, "B")});
  for (int i = 0; i < 4; ++i) CountObservedYiffPair(i);
  int total = 0;
  for (size_t e = 0; e < 400; ++e) total += Proteins[1].PYIFFpairs[e].ObsInResults;
  EXPECT_EQ(Proteins[1].PYIFFpairs[ld].ObsInResults, 1);
  EXPECT_EQ(total, 1);  // y5, y0 and a longer B ion count nothing

  // The counters count a y ion once per strong peak it matches.
  const int s = AddScan(1000, 2, {{250, "", 100}, {250.1f, "", 40}, {250.05f, "", 60}});
  Scans[static_cast<size_t>(s)].AverageIntensity = 100;
  CountUnlabelledFragmentHits(s);
  // The count rising from 1 to 3 shows the fragment-hit counter adds to the same ObsInResults
  // field that CountObservedYiffPair uses.
  EXPECT_EQ(Proteins[1].PYIFFpairs[ld].ObsInResults, 3);
}

TEST_F(PairStatistics, PeptideStatisticsCountResultsAboveTenAndRoundTheRetentionTime) {
  const int k = AddPeptide("PEPTIDEK");
  const int low = AddPeptide("SAMPLER");
  Proteins[1].Peptides[static_cast<size_t>(low)].Extra.Edit().AvgRETN = 77;
  Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Edit().observations = 1;
  const int s1 = AddScan(1000, 2, {});
  const int s2 = AddScan(1000, 2, {});
  Scans[static_cast<size_t>(s1)].Iretention = 100;
  Scans[static_cast<size_t>(s2)].Iretention = 105;
  struct R {
    int scan, peptide;
    float score;
    bool crosslink;
  } results[] = {{s1, k, 20, false}, {s2, k, 30, false}, {s1, k, 50, true}, {s2, low, 10, false}};
  for (const R& r : results) {
    ScanResults.push_back({});
    TScanResult& x = ScanResults.back();
    x.ScanID = r.scan;
    x.ProteinAID = 1;
    x.PeptideAID = r.peptide;
    x.resultscore = r.score;
    x.Crosslink = r.crosslink;
  }
  PeptideObservationStats();
  const TPeptide& p = Proteins[1].Peptides[static_cast<size_t>(k)];
  EXPECT_EQ(p.Extra.Get().observations, 3);  // one from before
  // Only the two plain results add their retention times, 100 + 105; the cross-link at score 50
  // adds neither time nor best score.
  EXPECT_EQ(p.Extra.Get().CumRetn, 205);
  EXPECT_EQ(p.Extra.Get().BestScore, 30);
  // Result 2, scoring 30, is the best plain result.
  EXPECT_EQ(p.Extra.Get().BestResult, 2);
  // The divisor includes the earlier observation; CumRetn itself holds only this run's times.
  EXPECT_EQ(p.Extra.Get().AvgRETN, 68);  // 205 / 3 = 68.3
  const TPeptide& q = Proteins[1].Peptides[static_cast<size_t>(low)];
  EXPECT_EQ(q.Extra.Get().BestScore, 0);
  // A score of exactly 10 is not above ten, so the peptide keeps its earlier AvgRETN.
  EXPECT_EQ(q.Extra.Get().AvgRETN, 77);

  // Halves go to the even neighbour: 205 / 2 = 102.5 gives 102.
  Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Edit().observations = 0;
  // Shrinking to 3 keeps the blank entry and the two plain results. The second run yielding 205 /
  // 2 shows that CumRetn is rebuilt rather than added to.
  ScanResults.resize(3);
  PeptideObservationStats();
  EXPECT_EQ(Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Get().AvgRETN, 102);
}

}  // namespace

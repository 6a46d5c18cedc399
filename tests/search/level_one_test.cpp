// Level 1: the match conditions and counts, the rankings, the proton-mobility selection,
// the forwarding rules, and the sorted and threaded searches against the plain loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "model/globals.h"
#include "model/settings.h"
#include "search/level_one.h"
#include "search/prefilter_fixture.h"
#include "ui/log.h"

namespace {

// Every protein added below uses this sequence; its first piece, GASPVTDEFK, is the peptide the
// precursors are built to match.
const std::string kSequence = "GASPVTDEFKLMNQWYHER";

// The straight ranking: round by round the unranked protein of the highest score of at
// least 0, the higher index on equal scores.
std::vector<int> PlainRanks(const std::vector<int>& scores) {
  // Index 0 is a placeholder that keeps rank 0.
  const int n = static_cast<int>(scores.size()) - 1;
  std::vector<int> rank(scores.size(), 0);
  // `d` outlives the loop and ends at n + 1, the rank every protein left unranked receives.
  // Example with scores {0, 5, 5, -1}: round 1 ranks index 2, round 2 ranks index 1, round 3 finds
  // nothing, so index 3 gets 4.
  int d = 1;
  for (; d <= n; ++d) {
    // `best` of 0 means no candidate yet; `>=` lets a later index with an equal score take its
    // place.
    int best = 0;
    for (int i = 1; i <= n; ++i)
      if (rank[static_cast<size_t>(i)] == 0 && scores[static_cast<size_t>(i)] >= 0 &&
          (best == 0 || scores[static_cast<size_t>(i)] >= scores[static_cast<size_t>(best)]))
        best = i;
    // A round without a candidate ranks nothing but still uses up its number.
    if (best != 0) rank[static_cast<size_t>(best)] = d;
  }
  for (int i = 1; i <= n; ++i)
    if (rank[static_cast<size_t>(i)] == 0) rank[static_cast<size_t>(i)] = d;
  return rank;
}

}  // namespace

// Lowers the minimum peptide count to 1 and the minimum scan count to 0 before each test, so a
// single matched peptide can score.
class LevelOneTest : public PrefilterTest {
 protected:
  void SetUp() override {
    PrefilterTest::SetUp();
    Settings().prefilter.minPeptides = StrictInt{1};
    Settings().prefilter.minScans = StrictInt{0};
    Apply();
  }
  // `n` proteins with L1 scores and ranks as given by `score(i)` (0 when absent).
  static void ScoredProteins(int n, int (*score)(int)) {
    Proteins.assign(1, TProtein{});
    for (int i = 1; i <= n; ++i) {
      AddProtein(kSequence);
      Proteins[static_cast<size_t>(i)].L1score = score(i);
    }
    RankProteinsByL1Score();
  }
};

// Precursors of charge 1, 2 and 3 all lie near the peptide's mass; each charge option must select
// exactly its own set, in both the sorted and the plain search.
TEST_F(LevelOneTest, ChargeChoiceSelectsThePrecursors) {
  struct Case {
    const char* name;
    bool only2, above1, any;
    std::vector<int> matching;  // of charges 1, 2, 3
  };
  const Case cases[] = {
      {"2+ only", true, false, false, {2}},
      {">1 +", false, true, false, {2, 3}},
      {"any", false, false, true, {1, 2, 3}},
  };
  const float mass = PeptideMass(kSequence, "GASPVTDEFK");
  for (const Case& c : cases) {
    for (bool plain : {false, true}) {
      // Resizing to 1 keeps entry 0 and drops the previous round's protein and precursors.
      Proteins.resize(1);
      UniquePrecursors.resize(1);
      AddProtein(kSequence);
      // Offsets of 0.001 to 0.003 Da are chosen so that the charge choice alone decides which
      // precursor matches.
      for (int z = 1; z <= 3; ++z) AddPrecursor(mass + 0.001f * z, z);
      SearchSettings s = Settings();
      s.prefilter.charge2Only = c.only2;
      s.prefilter.chargeAbove1 = c.above1;
      s.prefilter.chargeAny = c.any;
      plain ? Level1SearchPlain(s) : Level1Search(s);
      std::vector<int> matching;
      for (int z = 1; z <= 3; ++z)
        if (UniquePrecursors[static_cast<size_t>(z)].Matchcounter > 0) matching.push_back(z);
      EXPECT_EQ(matching, c.matching) << c.name << (plain ? ", plain" : "");
      // One peptide matched, however many precursors found it.
      EXPECT_EQ(Proteins[1].L1MassMatches, 1) << c.name;
    }
  }
}

// Two scans: three scan-list entries per match; ppm relative to the peptide mass.
TEST_F(LevelOneTest, CountsAndMatchListsOfOneProtein) {
  const float mass = PeptideMass(kSequence, "GASPVTDEFK");
  AddProtein(kSequence);
  // The precursors are at +5 ppm with 2 scans, -8 ppm with 1 scan, and +12 ppm with 4 scans; the
  // last one adds nothing.
  const int twice = AddPrecursor(mass * (1 + 5e-6f), 2, 2);
  AddPrecursor(mass * (1 - 8e-6f), 2, 1);
  AddPrecursor(mass * (1 + 12e-6f), 2, 4);  // outside 10 ppm
  Level1Search(Settings());
  const TProtein& p = Proteins[1];
  EXPECT_EQ(p.L1MassMatches, 1);
  EXPECT_EQ(p.L1MassMatchingScans, 3 + 2);
  // Entry 0 plus the one matched peptide.
  ASSERT_EQ(p.AcceptedPeptides.size(), 2u);
  EXPECT_EQ(p.Peptides.size(), 2u);
  EXPECT_EQ(p.Peptides[1].sequence, "GASPVTDEFK");
  EXPECT_TRUE(p.L1accept);
  const TUniquePrecursor& u = UniquePrecursors[static_cast<size_t>(twice)];
  ASSERT_EQ(u.Matchcounter, 1);
  EXPECT_EQ(u.MMP, std::vector<std::string>{p.Name});
  EXPECT_EQ(u.MME, std::vector<std::string>{"GASPVTDEFK"});
  // The mass difference is stored in ppm, about 5 here.
  EXPECT_NEAR(u.MMD[0], 5, 0.1);
  EXPECT_EQ(u.ResultGroup, 2);
  EXPECT_EQ(UniquePrecursors[3].Matchcounter, 0);
}

// One matched peptide scores under a minimum of 0 or 1 but not 2; once the precursor is removed, a
// minimum of 0 still gives 0, so 0 does not let a protein with no matches score.
TEST_F(LevelOneTest, MinimumPeptidesZeroActsAsOne) {
  const float mass = PeptideMass(kSequence, "GASPVTDEFK");
  AddProtein(kSequence);
  AddPrecursor(mass);
  for (int minimum : {0, 1, 2}) {
    SearchSettings s = Settings();
    s.prefilter.minPeptides = StrictInt{minimum};
    Level1Search(s);
    EXPECT_EQ(Proteins[1].L1score > 0, minimum < 2) << minimum;
  }
  UniquePrecursors.resize(1);
  SearchSettings s = Settings();
  s.prefilter.minPeptides = StrictInt{0};
  Level1Search(s);
  EXPECT_EQ(Proteins[1].L1score, 0);
}

// Forty proteins with seeded random scores from -3 to 12, over twenty rounds; both the L1 and the
// YIFF ranking must equal PlainRanks.
TEST_F(LevelOneTest, RanksFollowTheStraightRounds) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> score(-3, 12);
  for (int round = 0; round < 20; ++round) {
    std::vector<int> scores(1 + 40, 0);
    Proteins.assign(scores.size(), TProtein{});
    for (size_t i = 1; i < scores.size(); ++i) Proteins[i].L1score = Proteins[i].L1YiffyScore = scores[i] = score(random);
    RankProteinsByL1Score();
    RankProteinsByYIFFScore();
    const std::vector<int> expected = PlainRanks(scores);
    for (size_t i = 1; i < scores.size(); ++i) {
      EXPECT_EQ(Proteins[i].L1Rank, expected[i]) << i;
      EXPECT_EQ(Proteins[i].L1YiffRank, expected[i]) << i;
    }
  }
  // Equal scores: the higher index first; a negative score stays at N + 1.
  EXPECT_EQ(PlainRanks({0, 5, 5, -1}), (std::vector<int>{0, 2, 1, 4}));
}

// Each case picks one forwarding rule and lists which of proteins 1 to 5 end up with L1accept.
TEST_F(LevelOneTest, ForwardingRules) {
  struct Case {
    const char* name;
    int proteins;
    void (*choose)(PrefilterSettings&);
    std::vector<int> forwarded;  // among proteins 1 to 5
  };
  // Protein i scores 60 - i at level 1 (protein 60 scores 0); protein 2 is excluded,
  // protein 3 has a YIFF score of 30 and rank 1, protein 4 one of 10 and rank 2.
  const Case cases[] = {
      {"fewer than 50", 49, [](PrefilterSettings& s) { s.forwardBestCount = StrictInt{1}; }, {1, 2, 3, 4, 5}},
      {"top 3", 50, [](PrefilterSettings& s) { s.forwardBestCount = StrictInt{3}; }, {1, 2, 3}},
      {"all", 50, [](PrefilterSettings& s) { s.forwardAll = true; s.forwardBest = false; }, {1, 3, 4, 5}},
      {"min L1 score 57", 50,
       [](PrefilterSettings& s) {
         // Scores run 59, 58, 57, and so on, so a cutoff of 57 reaches protein 3, and it is
         // inclusive; excluded protein 2 is not forwarded.
         s.forwardBest = false;
         s.forwardByScore = true;
         s.forwardScoreCutoff = StrictInt{57};
       },
       {1, 3}},
      {"YIFF rank 1", 50,
       [](PrefilterSettings& s) {
         s.forwardBest = false;
         s.yiffRankCutoff = true;
         s.yiffRankCutoffValue = StrictInt{1};
       },
       {3}},
      {"YIFF score 10", 50,
       [](PrefilterSettings& s) {
         // A cutoff of 10 keeps protein 4's score of exactly 10.
         s.forwardBest = false;
         s.yiffScoreCutoff = true;
         s.yiffScoreCutoffValue = StrictInt{10};
       },
       {3, 4}},
  };
  for (const Case& c : cases) {
    Proteins.assign(1, TProtein{});
    for (int i = 1; i <= c.proteins; ++i) {
      // The second argument is false for protein 2 only, the excluded one.
      AddProtein(kSequence, i != 2);
      Proteins[static_cast<size_t>(i)].L1score = 60 - i;
    }
    Proteins[3].L1YiffyScore = 30;
    Proteins[4].L1YiffyScore = 10;
    RankProteinsByL1Score();
    RankProteinsByYIFFScore();
    // Default settings, the top-100 rule in the next test.
    PrefilterSettings s;
    c.choose(s);
    ForwardProteinsToDeepSearch(s);
    std::vector<int> forwarded;
    for (int i = 1; i <= 5; ++i)
      if (Proteins[static_cast<size_t>(i)].L1accept) forwarded.push_back(i);
    EXPECT_EQ(forwarded, c.forwarded) << c.name;
  }
}

TEST_F(LevelOneTest, TopHundredIncludesRankHundred) {
  // Scores of 199 down to 50 make each protein's rank equal its index, so the default top count of
  // 100 forwards protein 100 and stops at 101.
  ScoredProteins(150, [](int i) { return 200 - i; });
  PrefilterSettings s;
  ForwardProteinsToDeepSearch(s);
  EXPECT_EQ(Proteins[100].L1Rank, 100);
  EXPECT_TRUE(Proteins[100].L1accept);
  EXPECT_FALSE(Proteins[101].L1accept);
}

// A protein that scored in an earlier run and is left out of this one is not forwarded.
TEST_F(LevelOneTest, EarlierRunsScoresAreNotForwarded) {
  const float mass = PeptideMass(kSequence, "GASPVTDEFK");
  for (int i = 1; i <= 60; ++i) AddProtein("MKWVTFISLLLLFSSAYSR");
  AddProtein(kSequence);
  AddPrecursor(mass);
  PrefilterSettings forward;
  Level1Search(Settings());
  RankProteinsByL1Score();
  ForwardProteinsToDeepSearch(forward);
  ASSERT_TRUE(Proteins[61].L1accept);
  ASSERT_GT(Proteins[61].L1score, 0);
  // Failing level zero leaves the protein out of the second run, which must clear both its score
  // and its acceptance.
  Proteins[61].LZPASS = false;
  Level1Search(Settings());
  RankProteinsByL1Score();
  ForwardProteinsToDeepSearch(forward);
  EXPECT_FALSE(Proteins[61].L1accept);
  EXPECT_EQ(Proteins[61].L1score, 0);
}

// With 9 proteins the YIFF flags are left as they were, so protein 2 keeps its preset flag; with
// 10, rank 1 selects protein 1, clears protein 2, and the all option selects the last protein.
TEST_F(LevelOneTest, YiffSelectionNeedsTenProteins) {
  for (int n : {9, 10}) {
    Proteins.assign(1, TProtein{});
    for (int i = 1; i <= n; ++i) AddProtein(kSequence);
    // Every protein, the placeholder included, gets rank 5 before protein 1 is given rank 1.
    for (TProtein& p : Proteins) p.L1Rank = 5;
    Proteins[1].L1Rank = 1;
    Proteins[2].L1ForwardToYiff = true;
    PrefilterSettings s;
    s.yiffAtLevel1 = true;
    s.yiffBest = true;
    s.yiffBestCount = StrictInt{1};
    Level1YIFFScoring(s);
    EXPECT_EQ(Proteins[1].L1ForwardToYiff, n == 10) << n;
    EXPECT_EQ(Proteins[2].L1ForwardToYiff, n == 9) << n;
    s.yiffAll = true;
    Level1YIFFScoring(s);
    EXPECT_EQ(Proteins[n].L1ForwardToYiff, n == 10) << n;
  }
}

namespace {

// Everything a level-1 run leaves that a later step or a window reads.
struct Level1Outcome {
  using ProteinFields = std::tuple<int, int, int, float, float, std::vector<int32_t>, bool, float, int>;
  using PeptideFields = std::tuple<std::string, int, bool, float>;
  using PrecursorFields = std::tuple<int, std::vector<std::string>, std::vector<std::string>, std::vector<float>, int>;
  std::vector<ProteinFields> proteins;
  std::vector<std::vector<PeptideFields>> peptides;  // of every protein, then of WorkProtein
  std::vector<PrecursorFields> precursors;
  // The working protein's name, average mass error, residue coverage, average peptide length and
  // matching-scan count.
  std::tuple<std::string, float, float, int, int> work;
  int currentProtein = 0;
  std::vector<std::string> log;
  bool operator==(const Level1Outcome&) const = default;
};

std::vector<Level1Outcome::PeptideFields> PeptidesOf(const TProtein& p) {
  std::vector<Level1Outcome::PeptideFields> out;
  for (const TPeptide& e : p.Peptides) out.emplace_back(e.sequence, e.FirstRes, e.MassMatched, e.mass);
  return out;
}

// Copies each protein's level-1 fields and peptides, every precursor's match lists, and the
// working protein, then takes over the captured log.
Level1Outcome TakeLevel1(std::vector<std::string> log) {
  Level1Outcome o;
  for (const TProtein& p : Proteins) {
    o.proteins.emplace_back(p.L1score, p.L1MassMatches, p.L1MassMatchingScans, p.L1PeptideCoverage, p.intensityscore,
                            p.AcceptedPeptides, p.L1accept, p.L1AvgMassError, p.LZPossiblePeptides);
    o.peptides.push_back(PeptidesOf(p));
  }
  // Added after every protein's list, as the last entry.
  o.peptides.push_back(PeptidesOf(WorkProtein));
  for (const TUniquePrecursor& u : UniquePrecursors)
    o.precursors.emplace_back(u.Matchcounter, u.MMP, u.MME, u.MMD, u.ResultGroup);
  o.work = {WorkProtein.Name, WorkProtein.L1AvgMassError, WorkProtein.ResidueCoverage, WorkProtein.AvgPepLength,
            WorkProtein.L1MassMatchingScans};
  o.currentProtein = CurrentProtein;
  o.log = std::move(log);
  return o;
}

}  // namespace

// The sorted search and its spread over threads leave what the plain loop leaves, log
// lines included; an ABORT during the loop stops each after the same protein, though
// the workers digested further.
TEST_F(LevelOneTest, SortedAndThreadedSearchesMatchThePlainLoop) {
  struct Variant {
    const char* name;
    int threads;  // 0: the plain loop
  };
  // Zero threads selects the plain loop; the others call the sorted search with that many threads.
  const Variant variants[] = {{"plain", 0}, {"sorted", 1}, {"2 threads", 2}, {"4 threads", 4}, {"8 threads", 8}};
  std::vector<std::string> log;
  int abortAt = 0;
  // Records every log line, and when a line names protein `abortAt` it raises AbortSearch, so
  // every variant is stopped at the same point.
  ui::AttachLogSink([&](const std::string& line) {
    // Without the clock time that status lines begin with.
    const bool timed = line.size() > 8 && line[2] == ':' && line[5] == ':';
    log.push_back(timed ? line.substr(8) : line);
    if (abortAt > 0 && line.find("on protein " + std::to_string(abortAt) + " :") != std::string::npos) AbortSearch = true;
  });
  // Removes the sink and clears the abort flag even when an assertion ends the test early.
  struct Detach {
    ~Detach() {
      ui::DetachLogSink();
      AbortSearch = false;
    }
  } detach;
  // Covers no abort and an abort at protein 17, the ppm and Da tolerances, and two seeds, each
  // seed with a different charge choice.
  for (const int abort : {0, 17}) {
    for (bool ppm : {true, false}) {
      for (uint32_t seed : {1u, 2u}) {
        SearchSettings s = Settings();
        s.level2.ppm = ppm;
        s.level2.da = !ppm;
        s.prefilter.chargeAbove1 = seed == 2;
        s.prefilter.charge2Only = seed != 2;
        s.prefilter.minPeptides = StrictInt{2};
        s.prefilter.minScans = StrictInt{4};
        ToleranceDa = 0.03f;
        prefilter_data::MakeSpace(s, seed, 50, 500);
        // Protein 4 fails level zero and protein 9 is excluded, so the loop has to skip both.
        Proteins[4].LZPASS = false;
        Proteins[9].IncludeProtein = false;
        // No cleavage site: the digest logs a line, between the loop's own.
        Proteins[12].Sequence = "GASPVTDEFGLMNQWYHE";
        // Each variant starts again from these copies.
        const auto proteins = Proteins;
        const auto precursors = UniquePrecursors;
        std::vector<Level1Outcome> outcomes;
        for (const Variant& v : variants) {
          Proteins = proteins;
          UniquePrecursors = precursors;
          WorkProtein = TProtein{};
          CurrentProtein = 0;
          log.clear();
          AbortSearch = false;
          abortAt = abort;
          v.threads == 0 ? Level1SearchPlain(s) : Level1Search(s, v.threads);
          outcomes.push_back(TakeLevel1(log));
          // Without an abort the loop ends on protein 50, the count given to MakeSpace.
          EXPECT_EQ(CurrentProtein, abort > 0 ? abort : 50) << v.name;
          if (outcomes.size() > 1) EXPECT_TRUE(outcomes.back() == outcomes.front()) << v.name << ", seed " << seed;
        }
        int matched = 0;
        for (const auto& p : outcomes.front().proteins) matched += std::get<1>(p);
        // The minimum match counts keep the comparison from passing on empty outcomes.
        EXPECT_GT(matched, abort > 0 ? 5 : 20) << seed;
        const auto& lines = outcomes.front().log;
        // Protein 12's digest line must show up in the log.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
          return l.find("cannot be digested") != std::string::npos;
        })) << seed;
      }
    }
  }
}

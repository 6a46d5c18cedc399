#include "search/level_one.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/run_preparation.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/ordered_workers.h"
#include "model/peptide.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "search/precursor_mass_index.h"
#include "search/promob.h"
#include "ui/controls.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

int LastProtein() { return static_cast<int>(Proteins.size()) - 1; }

bool ChargePasses(const PrefilterSettings& s, const TUniquePrecursor& u) {
  const bool charge = s.chargeAny || (s.charge2Only && u.Charge == 2) || (s.chargeAbove1 && u.Charge > 1);
  return charge && !u.ignore;
}

// The mass test of one pair; `error` gets |precursor - peptide| in Da.
bool MassMatches(const Level2Settings& s, float precursorMass, float peptideMass, float& error, float& ppm) {
  error = std::fabs(precursorMass - peptideMass);
  ppm = peptideMass > 0 ? error / peptideMass * 1000000.0f : 0;
  return (s.da && error <= ToleranceDa) || (s.ppm && ppm <= TolerancePPM);
}

// The working sums of one protein's matching.
struct MatchSums {
  double error = 0;
  Level1Matches counts;
  int accepted = 0;
};

void StartMatching(MatchSums& sums) {
  WorkProtein.L1MassMatchingScans = 0;
  WorkProtein.AcceptedPeptides.clear();
  WorkProtein.intensityscore = 0;
  sums = MatchSums{};
}

void RecordMatch(TUniquePrecursor& u, const TPeptide& peptide, float error, float ppm, MatchSums& sums) {
  WorkProtein.L1MassMatchingScans += u.observations;
  u.ResultGroup = 2;
  sums.error += error;
  WorkProtein.intensityscore += u.IntensityScore;
  ++u.Matchcounter;
  u.MMP.resize(static_cast<size_t>(u.Matchcounter));
  u.MME.resize(static_cast<size_t>(u.Matchcounter));
  u.MMD.resize(static_cast<size_t>(u.Matchcounter));
  u.MMP.back() = WorkProtein.Name;
  u.MME.back() = peptide.sequence;
  u.MMD.back() = ppm;
  sums.counts.scanEntries += static_cast<int>(u.Scans.size());
}

void AcceptPeptide(size_t k, MatchSums& sums) {
  TPeptide& peptide = WorkProtein.Peptides[k];
  ++sums.accepted;
  WorkProtein.AcceptedPeptides.resize(static_cast<size_t>(sums.accepted) + 1);
  WorkProtein.AcceptedPeptides[static_cast<size_t>(sums.accepted)] = static_cast<int32_t>(k);
  peptide.MassMatched = true;
  ++sums.counts.peptides;
}

// The accepted peptides join the protein's list in digest order, the list sized once.
Level1Matches FinishMatching(const MatchSums& sums) {
  if (CurrentProtein >= 1 && CurrentProtein < static_cast<int>(Proteins.size())) {
    auto& list = Proteins[static_cast<size_t>(CurrentProtein)].Peptides;
    list.reserve(list.size() + WorkProtein.AcceptedPeptides.size());
  }
  for (size_t a = 1; a < WorkProtein.AcceptedPeptides.size(); ++a)
    AddPeptideToProtein(CurrentProtein, WorkProtein.Peptides[static_cast<size_t>(WorkProtein.AcceptedPeptides[a])].sequence);
  WorkProtein.L1AvgMassError =
      sums.counts.peptides > 0 ? static_cast<float>(sums.error / sums.counts.peptides) : 1000.0f;
  return sums.counts;
}

void BuildIndex(const PrefilterSettings& s, PrecursorMassIndex& index) {
  index.Build([&](const TUniquePrecursor& u) { return ChargePasses(s, u); });
}

// The tolerance a peptide's window must cover, in Da.
double HalfWidth(const Level2Settings& s, float peptideMass) {
  double w = -1;
  if (s.da) w = std::max<double>(w, ToleranceDa);
  if (s.ppm) w = std::max<double>(w, static_cast<double>(TolerancePPM) * peptideMass / 1000000.0);
  return w;
}

// One peptide's match to one precursor, found apart from where it is recorded.
struct PrecursorMatch {
  int32_t peptide;
  int32_t precursor;
  float error, ppm;
};

// The matches of a digest's peptides in peptide, then precursor order. Reads the
// precursors' masses only, so a worker thread can find them.
void FindMatches(const SearchSettings& settings, const PrecursorMassIndex& index, std::vector<TPeptide>& peptides,
                 std::vector<PrecursorMatch>& matches) {
  matches.clear();
  std::vector<int32_t> window;
  for (size_t k = 1; k < peptides.size(); ++k) {
    TPeptide& peptide = peptides[k];
    if (!(peptide.mass > 100.0f)) continue;
    peptide.MassMatched = false;
    const double half = HalfWidth(settings.level2, peptide.mass);
    if (!(half >= 0)) continue;
    window.clear();
    index.Window(peptide.mass, half, window);
    for (int32_t l : window) {
      float error, ppm;
      if (MassMatches(settings.level2, UniquePrecursors[static_cast<size_t>(l)].precursormass, peptide.mass, error, ppm))
        matches.push_back({static_cast<int32_t>(k), l, error, ppm});
    }
  }
}

// Records the matches of WorkProtein's peptides, as found by FindMatches on them.
Level1Matches RecordMatches(const std::vector<PrecursorMatch>& matches) {
  MatchSums sums;
  StartMatching(sums);
  for (size_t m = 0; m < matches.size(); ++m) {
    const PrecursorMatch& match = matches[m];
    const auto k = static_cast<size_t>(match.peptide);
    RecordMatch(UniquePrecursors[static_cast<size_t>(match.precursor)], WorkProtein.Peptides[k], match.error, match.ppm,
                sums);
    if (m + 1 == matches.size() || matches[m + 1].peptide != match.peptide) AcceptPeptide(k, sums);
  }
  return FinishMatching(sums);
}

Level1Matches MatchIndexed(const SearchSettings& settings, const PrecursorMassIndex& index) {
  std::vector<PrecursorMatch> matches;
  FindMatches(settings, index, WorkProtein.Peptides, matches);
  return RecordMatches(matches);
}

void ClearLevel1Fields(TProtein& p) {
  p.L1accept = false;
  p.L1score = 0;
  p.L1Rank = 0;
  p.L1YiffyScore = 0;
  p.L1YiffRank = 0;
  p.L1ForwardToYiff = false;
  p.L1MassMatches = 0;
  p.L1MassMatchingScans = 0;
  p.L1PeptideCoverage = 0;
  p.AcceptedPeptides.clear();
}

// The protein loop. begin(proteins) is told the proteins to be searched, in order, once
// the fields are cleared; await(pump) may wait for the next one's digest before anything
// of it is written; digestAndMatch(p) digests protein p into WorkProtein and matches its
// peptides.
template <typename Begin, typename Await, typename DigestAndMatch>
void RunLevel1(const SearchSettings& settings, Begin begin, Await await, DigestAndMatch digestAndMatch) {
  ui::LogStatus("Level 1 search.");
  if (ui::Label* label = MainWindow().activity) label->SetCaption("Level 1 search");
  const int n = LastProtein();
  SetProgressMax(n);
  SetProgressPosition(0);
  const int64_t minPeptides = std::max<int64_t>(settings.prefilter.minPeptides.Get(), 1);
  const int64_t minScans = settings.prefilter.minScans.Get();
  for (TProtein& p : Proteins) ClearLevel1Fields(p);
  // The match lists are cleared with the counter: they describe this run only.
  for (TUniquePrecursor& u : UniquePrecursors) {
    u.Matchcounter = 0;
    u.MMP.clear();
    u.MME.clear();
    u.MMD.clear();
  }
  std::vector<int> searched;
  for (int p = 1; p <= n; ++p)
    if (Proteins[static_cast<size_t>(p)].IncludeProtein && Proteins[static_cast<size_t>(p)].LZPASS) searched.push_back(p);
  begin(searched);
  LoopPump pump;
  for (const int p : searched) {
    await(pump);
    TProtein& protein = Proteins[static_cast<size_t>(p)];
    CurrentProtein = p;
    if (n < 100) ui::Log("Status: Level 1 search on protein " + std::to_string(p) + " : " + protein.Name);
    protein.L1accept = false;
    protein.L1score = 0;
    protein.L1AvgMassError = 0;
    protein.intensityscore = 0;
    protein.L1MassMatches = 0;
    protein.L1YiffyScore = 0;
    protein.AcceptedPeptides.clear();
    protein.Peptides.assign(1, TPeptide{});
    WorkProtein.Name = protein.Name;
    WorkProtein.Sequence = protein.Sequence;
    WorkProtein.L1PeptideCoverage = 0;
    const Level1Matches m = digestAndMatch(p);
    protein.L1MassMatches = m.peptides;
    protein.L1MassMatchingScans = m.scanEntries;
    double c = 0;
    const size_t digestPeptides = WorkProtein.Peptides.size() - 1;
    if (m.peptides >= minPeptides && m.scanEntries >= minScans && digestPeptides > 0) {
      CalculateLevel1Coverage();
      c = static_cast<double>(m.peptides) / static_cast<double>(digestPeptides) * 100;
      protein.AcceptedPeptides = WorkProtein.AcceptedPeptides;
    }
    protein.intensityscore = WorkProtein.intensityscore;
    protein.L1score = static_cast<int32_t>(ui::Round(c + protein.L1YiffyScore));
    protein.L1PeptideCoverage = static_cast<float>(c);
    SetProgressPosition(p);
    if (AbortSearch) break;
    pump.Step();
  }
  SetProgressPosition(0);
  ui::LogStatus("Level 1 search done");
}

// Ranks by the score field, falling, the higher index first on equal scores.
template <typename Score, typename Rank>
void RankBy(Score score, Rank rank) {
  const int n = LastProtein();
  std::vector<int32_t> order;
  for (int i = 1; i <= n; ++i) {
    TProtein& p = Proteins[static_cast<size_t>(i)];
    rank(p) = 0;
    if (score(p) >= 0) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const auto sa = score(Proteins[static_cast<size_t>(a)]), sb = score(Proteins[static_cast<size_t>(b)]);
    return sa != sb ? sa > sb : a > b;
  });
  for (size_t d = 0; d < order.size(); ++d) rank(Proteins[static_cast<size_t>(order[d])]) = static_cast<int32_t>(d + 1);
  for (int i = 1; i <= n; ++i)
    if (rank(Proteins[static_cast<size_t>(i)]) == 0) rank(Proteins[static_cast<size_t>(i)]) = n + 1;
}

}  // namespace

Level1Matches MatchLevel1Peptides(const SearchSettings& settings) {
  PrecursorMassIndex index;
  BuildIndex(settings.prefilter, index);
  return MatchIndexed(settings, index);
}

Level1Matches MatchLevel1PeptidesPlain(const SearchSettings& settings) {
  MatchSums sums;
  StartMatching(sums);
  for (size_t k = 1; k < WorkProtein.Peptides.size(); ++k) {
    TPeptide& peptide = WorkProtein.Peptides[k];
    if (!(peptide.mass > 100.0f)) continue;
    peptide.MassMatched = false;
    bool matched = false;
    for (size_t l = 1; l < UniquePrecursors.size(); ++l) {
      TUniquePrecursor& u = UniquePrecursors[l];
      if (!ChargePasses(settings.prefilter, u)) continue;
      float error, ppm;
      if (!MassMatches(settings.level2, u.precursormass, peptide.mass, error, ppm)) continue;
      RecordMatch(u, peptide, error, ppm, sums);
      matched = true;
    }
    if (matched) AcceptPeptide(k, sums);
  }
  return FinishMatching(sums);
}

void Level1Search() { Level1Search(CurrentSearchSettings()); }

void Level1Search(const SearchSettings& settings) {
  Level1Search(settings, settings.level2.multithreading ? MaxSearchThreads() : 1);
}

namespace {

// One protein digested and its matches found on a worker thread.
struct Level1Protein {
  DigestSideEffects digest;
  std::vector<TPeptide> peptides;  // the digest, as WorkProtein would hold it
  std::vector<PrecursorMatch> matches;
};

// How far the workers may be ahead of the thread that records their matches. Each held
// protein keeps its whole digest (with a semi-specific digest, thousands of peptides), all
// thrown away once matched: enough to keep the workers busy, no more.
constexpr size_t kLevel1ProteinsAhead = 128;

}  // namespace

void Level1Search(const SearchSettings& settings, int threads) {
  PrecursorMassIndex index;
  BuildIndex(settings.prefilter, index);
  // A missed-cleavage text that is no number raises its error from the digest in this thread.
  if (threads <= 1 || !settings.digest.missedCleavages.Ok()) {
    RunLevel1(settings, [](const std::vector<int>&) {}, [](LoopPump&) {}, [&](int p) {
      DigestProtein(settings, p, 0);
      return MatchIndexed(settings, index);
    });
    return;
  }
  // The digests and the search of the precursors run on the workers; this thread takes
  // them in protein order and records the matches, so lists, fields and log lines are
  // those of the loop above, and a pump while it waits sees what a pump after the
  // protein before sees. A protein's list takes the place of the working one, which is
  // freed on a worker.
  std::unique_ptr<OrderedWorkers<Level1Protein>> workers;
  std::unique_ptr<Level1Protein> next;
  RunLevel1(
      settings,
      [&](const std::vector<int>& proteins) {
        workers = std::make_unique<OrderedWorkers<Level1Protein>>(
            proteins.size(), threads, kLevel1ProteinsAhead, [&, proteins](size_t item, Level1Protein& out) {
              thread_local TProtein work;
              ScopedDigestTarget target(work);
              const int p = proteins[item];
              work.Name = Proteins[static_cast<size_t>(p)].Name;
              work.Sequence = Proteins[static_cast<size_t>(p)].Sequence;
              DigestAside(out.digest, [&] { DigestProtein(settings, p, 0); });
              FindMatches(settings, index, work.Peptides, out.matches);
              out.peptides.swap(work.Peptides);
            });
      },
      [&](LoopPump& pump) {
        next = workers->TakeNext([&] {
          pump.Poll();
          return false;
        });
      },
      [&](int p) {
        ApplyDigestSideEffects(next->digest, static_cast<size_t>(p));
        WorkProtein.Peptides.swap(next->peptides);
        const Level1Matches m = RecordMatches(next->matches);
        workers->Dispose(std::move(next));
        return m;
      });
}

void Level1SearchPlain(const SearchSettings& settings) {
  RunLevel1(settings, [](const std::vector<int>&) {}, [](LoopPump&) {}, [&](int p) {
    DigestProtein(settings, p, 0);
    return MatchLevel1PeptidesPlain(settings);
  });
}

void RankProteinsByL1Score() {
  ui::LogStatus("Ranking proteins by L1 score.");
  RankBy([](const TProtein& p) { return p.L1score; }, [](TProtein& p) -> int32_t& { return p.L1Rank; });
}

void RankProteinsByYIFFScore() {
  ui::LogStatus("Ranking proteins by mobile proton prediction.");
  RankBy([](const TProtein& p) { return p.L1YiffyScore; }, [](TProtein& p) -> int32_t& { return p.L1YiffRank; });
}

void Level1YIFFScoring(const PrefilterSettings& s) {
  const int n = LastProtein();
  if (!s.yiffAtLevel1 || n < 10) return;
  const int64_t best = s.yiffBestCount.Get();
  const int64_t minScore = s.yiffMinScoreValue.Get();
  for (int i = 1; i <= n; ++i) Proteins[static_cast<size_t>(i)].L1ForwardToYiff = false;
  for (int i = 1; i <= n; ++i) {
    TProtein& p = Proteins[static_cast<size_t>(i)];
    if (s.yiffAll)
      p.L1ForwardToYiff = true;
    else
      p.L1ForwardToYiff = (s.yiffBest && p.L1Rank <= best) || (s.yiffMinScore && p.L1YiffyScore >= minScore);
  }
  YiffLevel1();
}

void ForwardTopProteins(const PrefilterSettings& s) {
  const int64_t n = s.forwardBestCount.Get();
  ui::Log("Selected: Forwarding top " + std::to_string(n) + " proteins to deep search.");
  for (TProtein& p : Proteins)
    if (p.L1Rank <= n) p.L1accept = true;
}

void ForwardProteinsToDeepSearch(const PrefilterSettings& s) {
  ui::Log("Status: Between level 1 and 2");
  const int64_t minScore = s.forwardScoreCutoff.Get();
  const int64_t yiffRank = s.yiffRankCutoffValue.Get();
  const int64_t yiffScore = s.yiffScoreCutoffValue.Get();
  for (TProtein& p : Proteins) p.L1accept = false;
  const int n = LastProtein();
  if (n < 50) {
    for (int i = 1; i <= n; ++i) Proteins[static_cast<size_t>(i)].L1accept = true;
    return;
  }
  if (s.forwardAll) {
    ui::Log("Selected: Forwarding all proteins to deep search.");
    for (TProtein& p : Proteins)
      if (p.IncludeProtein) p.L1accept = true;
    return;
  }
  if (s.forwardBest) ForwardTopProteins(s);
  if (s.forwardByScore) {
    ui::Log("Selected: Forwarding high-scoring proteins to deep search.");
    for (TProtein& p : Proteins)
      if (p.IncludeProtein && p.L1score >= minScore) p.L1accept = true;
  }
  if (s.yiffRankCutoff)
    for (TProtein& p : Proteins)
      if (p.L1YiffyScore > 0 && p.L1YiffRank <= yiffRank) p.L1accept = true;
  if (s.yiffScoreCutoff)
    for (TProtein& p : Proteins)
      if (p.L1YiffyScore >= yiffScore) p.L1accept = true;
  for (int i = 1; i <= n; ++i) {
    TProtein& p = Proteins[static_cast<size_t>(i)];
    if (p.L1YiffyScore == 0 && p.L1score == 0) {
      p.L1accept = false;
      p.YIFFactivated = false;
    }
  }
}

#include "search/level_zero.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/digest.h"
#include "model/globals.h"
#include "model/large_pages.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/ordered_workers.h"
#include "model/peptide.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "search/precursor_mass_index.h"
#include "ui/controls.h"
#include "ui/log.h"
#include "ui/numbers.h"


namespace {

bool IsHit(float precursorMass, float peptideMass, float tolerance) {
  return std::fabs(precursorMass - peptideMass) <= tolerance;
}

float ToleranceOf(const SearchSettings& settings) {
  return static_cast<float>(settings.prefilter.ms1ToleranceDa.Get());
}

void SetActivity(const char* text) {
  if (ui::Label* label = MainWindow().activity) label->SetCaption(text);
}

TLzeroResult HitOf(int precursor, int protein, int peptideIndex, const TPeptide& peptide) {
  TLzeroResult r;
  r.PrecursorPointer = precursor;
  r.ProteinPointer = protein;
  r.PeptidePointer = peptideIndex;
  r.PeptideSeq = peptide.sequence;
  r.PeptideFirst = peptide.FirstRes;
  r.PeptideLast = peptide.FirstRes + static_cast<int32_t>(peptide.sequence.size()) - 1;
  return r;
}

void ResetPrecursorMatches() {
  for (TUniquePrecursor& u : UniquePrecursors) {
    u.LZProteinMatch = 0;
    u.LZUnique = true;
  }
}

void NotePrecursorMatch(TUniquePrecursor& u, int protein) {
  if (u.LZUnique && u.LZProteinMatch > 0 && u.LZProteinMatch != protein) u.LZUnique = false;
  u.LZProteinMatch = protein;
}

void DigestIntoWorkProtein(const SearchSettings& settings, int protein) {
  const TProtein& p = Proteins[static_cast<size_t>(protein)];
  WorkProtein.Name = p.Name;
  WorkProtein.Sequence = p.Sequence;
  WorkProtein.mass = p.mass;
  DigestProtein(settings, protein, 0);
}

int LastProtein() { return static_cast<int>(Proteins.size()) - 1; }

// What matching needs of one protein's taking-part digest peptides.
struct ProteinPeptides {
  int protein = 0;
  const std::vector<TPeptide>* digest = nullptr;
  std::vector<float> mass;
  std::vector<int32_t> index;  // in the digest
};

void TakeDigest(const std::vector<TPeptide>& digested, int protein, ProteinPeptides& out) {
  out.protein = protein;
  out.digest = &digested;
  out.mass.clear();
  out.index.clear();
  for (size_t l = 1; l < digested.size(); ++l) {
    const TPeptide& p = digested[l];
    if (!LevelZeroPeptideTakesPart(p)) continue;
    out.mass.push_back(p.mass);
    out.index.push_back(static_cast<int32_t>(l));
  }
}

// One protein's hits against the sorted precursors, in precursor then peptide order.
void MatchProtein(const ProteinPeptides& work, const PrecursorMassIndex& precursors, float tolerance,
                  std::vector<TLzeroResult>& hits) {
  struct Pair {
    int32_t precursor;
    int32_t peptide;  // position in `work`, whose order is the digest's
    bool operator<(const Pair& o) const { return precursor != o.precursor ? precursor < o.precursor : peptide < o.peptide; }
  };
  thread_local std::vector<Pair> pairs;
  pairs.clear();
  for (size_t k = 0; k < work.mass.size(); ++k) {
    const float mass = work.mass[k];
    precursors.ForEachInWindow(mass, tolerance, [&](int32_t i, float precursorMass) {
      if (IsHit(precursorMass, mass, tolerance)) pairs.push_back({i, static_cast<int32_t>(k)});
    });
  }
  std::sort(pairs.begin(), pairs.end());
  for (const Pair& p : pairs) {
    const int32_t l = work.index[static_cast<size_t>(p.peptide)];
    hits.push_back(HitOf(p.precursor, work.protein, l, (*work.digest)[static_cast<size_t>(l)]));
  }
}

// One protein digested and matched on a worker thread; its digest kept whole when asked.
struct ZeroProtein {
  DigestSideEffects digest;
  std::unique_ptr<KeptDigest> kept;
  std::vector<TLzeroResult> hits;
};

// How many proteins the workers may be ahead of the thread that applies them: far, since
// one large protein can take as long as thousands of others.
constexpr size_t kProteinsAhead = 4096;

// A list's room past its last entry, which the workers map between proteins a little
// ahead of the thread that fills it, so that moving entries in does not stop that thread
// for page faults. Mapping writes nothing, so a range the list has since left is harmless.
class RoomAhead {
 public:
  // The room [written, end) of the list as the filling thread now has it.
  void Set(const void* written, const void* end) {
    const auto from = reinterpret_cast<uintptr_t>(written), to = reinterpret_cast<uintptr_t>(end);
    std::lock_guard<std::mutex> lock(mutex_);
    at_ = to == end_ ? std::max(at_, from) : from;
    end_ = to;
    written_ = from;
  }
  // Maps the next piece of room within the lead, up to a large page's end: two workers
  // never clear the same page.
  void MapSome() {
    constexpr uintptr_t kLead = uintptr_t{4} << 20, kLargePage = uintptr_t{2} << 20;
    uintptr_t from = 0, to = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const uintptr_t limit = std::min(end_, written_ + kLead);
      if (at_ >= limit) return;
      from = at_;
      to = std::min(limit, (from + kLargePage) & ~(kLargePage - 1));
      at_ = to;
    }
    MapForWriting(reinterpret_cast<void*>(from), to - from);
  }

 private:
  std::mutex mutex_;
  uintptr_t at_ = 0, end_ = 0, written_ = 0;
};

// The threaded search: each protein digested and matched on a worker thread, the hits and
// what the digest writes applied here in protein order, so the lists, log lines and
// fields are those of the digest in this thread. Each protein's digest goes to `keep`
// when it serves. Returns the next free index of LevelZeroResults.
int SearchSpread(const SearchSettings& settings, int threads, int progressEvery, KeptDigests* keep) {
  const float tolerance = ToleranceOf(settings);
  LevelZeroResults.assign(1, TLzeroResult{});
  PrecursorMassIndex precursors;
  precursors.Build(LevelZeroPrecursorTakesPart);
  std::vector<int> included;
  for (int j = 1; j <= LastProtein(); ++j)
    if (Proteins[static_cast<size_t>(j)].IncludeProtein) included.push_back(j);
  const bool keeping = keep && keep->Serves(settings);
  ResetPrecursorMatches();
  RoomAhead room;
  OrderedWorkers<ZeroProtein> workers(included.size(), threads, kProteinsAhead, [&](size_t item, ZeroProtein& out) {
    thread_local TProtein work;
    thread_local ProteinPeptides taking;
    ScopedDigestTarget target(work);
    const int j = included[item];
    if (keeping) {
      out.kept = std::make_unique<KeptDigest>();
      DigestToKeep(settings, static_cast<size_t>(j), *out.kept);
      TakeDigest(out.kept->peptides, j, taking);
    } else {
      DigestAside(out.digest, [&] {
        const TProtein& p = Proteins[static_cast<size_t>(j)];
        work.Name = p.Name;
        work.Sequence = p.Sequence;
        work.mass = p.mass;
        DigestProtein(settings, j, 0);
      });
      TakeDigest(work.Peptides, j, taking);
    }
    MatchProtein(taking, precursors, tolerance, out.hits);
    room.MapSome();
  });
  // A protein's hits wait in its worker's list and join LevelZeroResults in runs, just
  // before each pump and at the end: a pump sees the hits of every protein before it, and
  // the list grows once a run instead of doubling as single hits come. The emptied lists
  // are freed on the workers.
  std::vector<std::unique_ptr<ZeroProtein>> pending;
  size_t pendingHits = 0, applied = 0;
  auto flush = [&] {
    // Room for as many hits as the proteins so far promise for the whole list (a quarter
    // more while some are to come, at most 16 times as many as now): the list is then
    // mostly written once, in the pumps while the workers run, instead of being moved
    // into twice its room again at the end.
    const size_t needed = LevelZeroResults.size() + pendingHits;
    if (needed > LevelZeroResults.capacity() && applied > 0) {
      size_t promised = needed * included.size() / applied;
      if (applied < included.size()) promised += promised / 4;
      ReserveInLargePages(LevelZeroResults, std::min(promised, 16 * needed));
    }
    MakeRoomInLargePages(LevelZeroResults, pendingHits);
    for (std::unique_ptr<ZeroProtein>& done : pending) {
      for (TLzeroResult& h : done->hits) LevelZeroResults.push_back(std::move(h));
      workers.Dispose(std::move(done));
    }
    pending.clear();
    pendingHits = 0;
    room.Set(LevelZeroResults.data() + LevelZeroResults.size(), LevelZeroResults.data() + LevelZeroResults.capacity());
  };
  LoopPump pump;
  int last = 0;
  try {
    for (const int j : included) {
      CurrentProtein = j;
      Proteins[static_cast<size_t>(j)].LZObs = 0;
      std::unique_ptr<ZeroProtein> done = workers.TakeNext([&] {
        pump.Poll(flush);
        return false;
      });
      if (done->kept) {
        ApplyDigestSideEffects(done->kept->effects, static_cast<size_t>(j));
        keep->Keep(static_cast<size_t>(j), std::move(done->kept));
      } else {
        ApplyDigestSideEffects(done->digest, static_cast<size_t>(j));
      }
      // What a tally of the whole list would count, counted here while the workers run.
      Proteins[static_cast<size_t>(j)].LZObs = static_cast<int32_t>(done->hits.size());
      for (const TLzeroResult& h : done->hits)
        NotePrecursorMatch(UniquePrecursors[static_cast<size_t>(h.PrecursorPointer)], j);
      ++applied;
      pendingHits += done->hits.size();
      pending.push_back(std::move(done));
      last = j;
      pump.Step([&] {
        flush();
        SetProgressPosition(j - j % progressEvery);
      });
      if (AbortSearch) break;
    }
  } catch (...) {
    flush();
    throw;
  }
  flush();
  // The working protein as the digest in this thread leaves it: the last one's digest,
  // worked out again with what it writes already written.
  if (last > 0) {
    DigestSideEffects written;
    DigestAside(written, [&] { DigestIntoWorkProtein(settings, last); });
  }
  return static_cast<int>(LevelZeroResults.size());
}

// The sorted search in this thread: each protein digested and matched against the
// precursors sorted by mass. The plain variant counts LZObs and LZPASS here, the
// threaded one (on one thread) in TallyLZResults. Returns the next free index of
// LevelZeroResults.
int SearchSorted(const SearchSettings& settings, int progressEvery, bool countHere) {
  const float tolerance = ToleranceOf(settings);
  LevelZeroResults.assign(1, TLzeroResult{});
  PrecursorMassIndex precursors;
  precursors.Build(LevelZeroPrecursorTakesPart);
  ProteinPeptides work;
  std::vector<TLzeroResult> hits;
  LoopPump pump;
  for (int j = 1; j <= LastProtein(); ++j) {
    TProtein& protein = Proteins[static_cast<size_t>(j)];
    if (!protein.IncludeProtein) continue;
    CurrentProtein = j;
    protein.LZObs = 0;
    DigestIntoWorkProtein(settings, j);
    TakeDigest(WorkProtein.Peptides, j, work);
    hits.clear();
    MatchProtein(work, precursors, tolerance, hits);
    if (countHere) {
      protein.LZObs = static_cast<int32_t>(hits.size());
      protein.LZPASS = protein.LZObs >= 3;
    }
    for (TLzeroResult& h : hits) LevelZeroResults.push_back(std::move(h));
    pump.Step([&] { SetProgressPosition(j - j % progressEvery); });
    if (AbortSearch) break;
  }
  return static_cast<int>(LevelZeroResults.size());
}

}  // namespace

bool LevelZeroPrecursorTakesPart(const TUniquePrecursor& precursor) {
  return precursor.Charge < 3 && precursor.precursormass > 600.0f && precursor.Scans.size() > 2;
}

bool LevelZeroPeptideTakesPart(const TPeptide& peptide) { return peptide.mass > 600.0f && peptide.Mods.Get().modmass == 0; }

void LevelZeroSearchPlain(const SearchSettings& settings) {
  ui::Log("Running level Zero search");
  SetActivity("Level zero search");
  SetProgressMax(LastProtein());
  SetProgressPosition(0);
  const float tolerance = ToleranceOf(settings);
  ResetPrecursorMatches();
  LevelZeroResults.assign(1, TLzeroResult{});
  LoopPump pump;
  for (int j = 1; j <= LastProtein(); ++j) {
    TProtein& protein = Proteins[static_cast<size_t>(j)];
    if (!protein.IncludeProtein) continue;
    CurrentProtein = j;
    protein.LZPASS = false;
    int k = 0;
    protein.LZObs = 0;
    DigestIntoWorkProtein(settings, j);
    for (size_t i = 1; i < UniquePrecursors.size(); ++i) {
      TUniquePrecursor& u = UniquePrecursors[i];
      if (!LevelZeroPrecursorTakesPart(u)) continue;
      for (size_t l = 1; l < WorkProtein.Peptides.size(); ++l) {
        const TPeptide& peptide = WorkProtein.Peptides[l];
        if (!LevelZeroPeptideTakesPart(peptide) || !IsHit(u.precursormass, peptide.mass, tolerance)) continue;
        ++k;
        LevelZeroResults.push_back(HitOf(static_cast<int>(i), j, static_cast<int>(l), peptide));
        NotePrecursorMatch(u, j);
        if (k == 3) protein.LZPASS = true;
      }
    }
    protein.LZObs = k;
    pump.Step([&] { SetProgressPosition(j - j % 100); });
    if (AbortSearch) break;
  }
  CalcLZPepCoverage();
  CalcLZSeqCoveragePlain();
  CountLZUniqueObs();
  CalcLZScore();
  ApplyLZCutoff(settings.prefilter);
  ui::Log("Level Zero search done");
  SetProgressPosition(0);
}

void LevelZeroSearch() { LevelZeroSearch(CurrentSearchSettings()); }

void LevelZeroSearch(const SearchSettings& settings) {
  ui::Log("Running level Zero search");
  SetActivity("Level zero search");
  SetProgressMax(LastProtein());
  SetProgressPosition(0);
  SearchSorted(settings, 100, true);
  // The hits come in protein order, so a precursor's last protein is its highest one.
  ResetPrecursorMatches();
  for (size_t h = 1; h < LevelZeroResults.size(); ++h) {
    const TLzeroResult& r = LevelZeroResults[h];
    NotePrecursorMatch(UniquePrecursors[static_cast<size_t>(r.PrecursorPointer)], r.ProteinPointer);
  }
  ScoreLevelZero(settings.prefilter);
  ui::Log("Level Zero search done");
  SetProgressPosition(0);
}

void ThreadedLevelZero(int threads) { ThreadedLevelZero(CurrentSearchSettings(), threads); }

void ThreadedLevelZero(const SearchSettings& settings, int threads, KeptDigests* keep) {
  ui::Log("Beginning threaded level zero search");
  SetProgressMax(LastProtein());
  SetProgressPosition(0);
  // A missed-cleavage text that is no number raises its error from the digest in this thread.
  const int spread = threads > 0 ? threads : MaxSearchThreads();
  // The threaded search counts each protein's hits as it applies them.
  const bool spreadHere = spread > 1 && settings.digest.missedCleavages.Ok();
  const int next = spreadHere ? SearchSpread(settings, spread, 10, keep) : SearchSorted(settings, 10, false);
  ui::Log("RP is now: " + std::to_string(next));
  ui::Log("Length of results is now: " + std::to_string(LevelZeroResults.size() - 1));
  if (!spreadHere) TallyLZResults();
  ScoreLevelZero(settings.prefilter, spread);
  ui::Log("Ended threaded level zero search");
}

void RunLevelZero(const SearchSettings& settings, KeptDigests* keep) {
  if (settings.level2.multithreading)
    ThreadedLevelZero(settings, 0, keep);
  else
    LevelZeroSearch(settings);
}

void TallyLZResults() {
  ResetPrecursorMatches();
  for (const TLzeroResult& r : LevelZeroResults) {
    const int c = r.ProteinPointer;
    if (c <= 0 || c > LastProtein()) continue;
    ++Proteins[static_cast<size_t>(c)].LZObs;
    if (r.PrecursorPointer < 0 || static_cast<size_t>(r.PrecursorPointer) >= UniquePrecursors.size()) continue;
    NotePrecursorMatch(UniquePrecursors[static_cast<size_t>(r.PrecursorPointer)], c);
  }
}

void CalcLZPepCoverage() {
  for (TProtein& p : Proteins)
    p.LZPepCoverage = p.LZPossiblePeptides > 0
                          ? static_cast<int32_t>(ui::Round(static_cast<double>(p.LZObs) / p.LZPossiblePeptides * 100))
                          : 0;
}

namespace {

void SetSeqCoverage(TProtein& p) {
  const size_t n = p.ResidueCovered.size();
  if (n == 0) {
    p.LZSeqCoverage = 0;
    return;
  }
  const auto end = static_cast<std::ptrdiff_t>(std::min(n, p.Sequence.size() + 1));
  const auto covered = std::count(p.ResidueCovered.begin() + 1, p.ResidueCovered.begin() + end, true);
  p.LZSeqCoverage = static_cast<int32_t>(ui::Round(static_cast<double>(covered) / static_cast<double>(n) * 100));
}

}  // namespace

void CalcLZSeqCoveragePlain() {
  for (const TLzeroResult& r : LevelZeroResults) {
    if (r.ProteinPointer <= 0 || r.ProteinPointer > LastProtein() || r.PeptideLast < r.PeptideFirst) continue;
    std::vector<bool>& covered = Proteins[static_cast<size_t>(r.ProteinPointer)].ResidueCovered;
    const int last = std::min<int>(r.PeptideLast, static_cast<int>(covered.size()) - 1);
    for (int i = std::max(r.PeptideFirst, 0); i <= last; ++i) covered[static_cast<size_t>(i)] = true;
  }
  for (TProtein& p : Proteins) SetSeqCoverage(p);
}

void CalcLZSeqCoverage(int threads) {
  // A hit's residues as one range: the flags are set a word at a time.
  for (const TLzeroResult& r : LevelZeroResults) {
    if (r.ProteinPointer <= 0 || r.ProteinPointer > LastProtein() || r.PeptideLast < r.PeptideFirst) continue;
    std::vector<bool>& covered = Proteins[static_cast<size_t>(r.ProteinPointer)].ResidueCovered;
    const int64_t first = std::max(r.PeptideFirst, 0);
    const int64_t end = std::min<int64_t>(int64_t{r.PeptideLast} + 1, static_cast<int64_t>(covered.size()));
    if (first < end) std::fill(covered.begin() + first, covered.begin() + end, true);
  }
  // Each protein counts its own flags.
  const int64_t n = static_cast<int64_t>(Proteins.size());
#pragma omp parallel for schedule(dynamic, 256) num_threads(std::max(threads, 1)) if (threads > 1 && n > 512)
  for (int64_t i = 0; i < n; ++i) SetSeqCoverage(Proteins[static_cast<size_t>(i)]);
}

void CountLZUniqueObs() {
  for (TProtein& p : Proteins) p.LZUniqueObs = 0;
  for (const TLzeroResult& r : LevelZeroResults) {
    if (r.PrecursorPointer <= 0 || static_cast<size_t>(r.PrecursorPointer) >= UniquePrecursors.size()) continue;
    if (r.ProteinPointer <= 0 || r.ProteinPointer > LastProtein()) continue;
    if (UniquePrecursors[static_cast<size_t>(r.PrecursorPointer)].LZUnique)
      ++Proteins[static_cast<size_t>(r.ProteinPointer)].LZUniqueObs;
  }
}

void CalcLZScore() {
  for (TProtein& p : Proteins) {
    if (p.LZObs == 0) {
      p.LZScore = 0;
      continue;
    }
    const double c = p.LZPossiblePeptides > 0 ? static_cast<double>(p.LZObs) * 100 / p.LZPossiblePeptides : 0;
    p.LZScore = static_cast<int32_t>(
        ui::Round(c + (static_cast<double>(p.LZUniqueObs) / p.LZObs + 1) + p.LZObs / 10));
  }
}

void ApplyLZCutoff(const PrefilterSettings& settings) {
  const double fixed = settings.fixedCutoff ? settings.fixedCutoffScore.Get() : 0;
  int64_t sum = 0, count = 0;
  for (const TProtein& p : Proteins)
    if (p.LZScore > 2) {
      sum += p.LZScore;
      ++count;
    }
  const int64_t mean = count > 0 ? sum / count : 0;
  const double threshold = settings.autoCutoff ? 1.5 * static_cast<double>(mean) : fixed;
  for (TProtein& p : Proteins) p.LZPASS = p.LZScore >= threshold;
}

void ScoreLevelZero(const PrefilterSettings& settings, int threads) {
  CalcLZPepCoverage();
  CalcLZSeqCoverage(threads);
  CountLZUniqueObs();
  CalcLZScore();
  ApplyLZCutoff(settings);
}

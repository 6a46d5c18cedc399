#include "search/level2_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <limits>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/large_pages.h"
#include "model/search_threads.h"
#include "model/ladder_choice.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/parallel_failure.h"
#include "model/settings.h"
#include "model/worker_thread.h"
#include "search/fragment_hits.h"
#include "search/level2_index.h"
#include "search/yiff_pairs.h"
#include "ui/controls.h"


namespace {

Level2RunIndex runIndex;

// The run index being built on threads of its own (BeginLevel2Run) while this thread
// goes on; PrepareLevel2Run waits for it.
struct PendingIndex {
  std::exception_ptr error;
  std::unique_ptr<WorkerThread> thread;
};
std::unique_ptr<PendingIndex> pendingIndex;

const TMGFfile& FileOf(const TScan& scan) {
  static const TMGFfile none;
  if (scan.FileID < 0 || scan.FileID >= static_cast<int>(MGFFiles.size())) return none;
  return MGFFiles[static_cast<size_t>(scan.FileID)];
}

// The precursor test in the run's single precision; massError gets |mass - P|.
bool PrecursorMatches(float peptideMass, float precursorMass, const Level2Settings& settings, float& massError) {
  if (!(precursorMass > 0)) return false;
  massError = std::fabs(peptideMass - precursorMass);
  const float errorPpm = massError / precursorMass * 1000000.0f;
  return (settings.ppm && TolerancePPM >= errorPpm) || (settings.da && ToleranceDa >= massError);
}

// The group of a match's result on its labelled count, 0 when it gets none.
int MatchGroup(int labelled, const TPeptide& peptide, const Level2Settings& settings) {
  if (labelled < MinFragments) return 1;
  if (!settings.reportHiScoring) return 0;
  return peptide.Mods.Get().modmass != 0 ? 3 : 2;
}

// The result of one match on its labelled count L and unlabelled count U.
template <typename A1Test>
void RecordMatch(int scanIndex, float massError, int labelled, int unlabelled, const TPeptide& peptide,
                 const Level2Settings& settings, A1Test hasA1) {
  const int group = MatchGroup(labelled, peptide, settings);
  if (group == 0) return;
  AddScanResult(scanIndex, massError, labelled, unlabelled, "", group);
  Scans[static_cast<size_t>(scanIndex)].matched = group > 1 ? 1 : 2;
  if (group > 1) ScanResults[static_cast<size_t>(ResultCount)].hasA1ion = hasA1();
}

void SetCurrentProteinBar(int position, int maximum = -1) {
  if (ui::ProgressBar* bar = MainWindow().currentProtein) {
    if (maximum >= 0) bar->SetMax(maximum);
    bar->SetPosition(position);
  }
}

TProtein* SearchedProtein() {
  if (CurrentProtein < 1 || CurrentProtein >= static_cast<int>(Proteins.size())) return nullptr;
  return &Proteins[static_cast<size_t>(CurrentProtein)];
}

void StartProgress() { SetCurrentProteinBar(0, static_cast<int>(Scans.size()) - 1); }

void EndProgress() {
  SetProgressPosition(0);
  SetCurrentProteinBar(0);
}

}  // namespace

void Level2FragmentSearchPlain() {
  TProtein* protein = SearchedProtein();
  if (protein == nullptr) return;
  StartProgress();
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  auto& peptides = protein->Peptides;
  const int peptideCount = static_cast<int>(peptides.size());
  int scanCounter = 0;
  bool aborted = false;
  for (int s = 1; s < static_cast<int>(Scans.size()) && !aborted; ++s) {
    if (!SearchableScan(Scans[static_cast<size_t>(s)])) continue;
    if (AbortSearch) break;
    CurrentScan = s;
    const float precursorMass = Scans[static_cast<size_t>(s)].precursormass;
    if (peptideCount - 1 > 10000) SetProgressPosition(s);
    for (int k = 1; k < peptideCount; ++k) {
      CurrentPeptide = k;
      TPeptide& peptide = peptides[static_cast<size_t>(k)];
      float massError = 0;
      if (!peptide.sequence.empty() && PrecursorMatches(peptide.mass, precursorMass, settings.level2, massError)) {
        ++peptide.mass_matches;
        FragmentForFile(FileOf(Scans[static_cast<size_t>(s)]));
        const int labelled = CountLabelledFragmentHits(s).A;
        const int unlabelled = CountUnlabelledFragmentHits(s).A;
        RecordMatch(s, massError, labelled, unlabelled, peptide, settings.level2, [&] { return HasA1Ion(s); });
      }
      if (pump.Step() && pump.Aborted()) {
        aborted = true;
        break;
      }
    }
    if (++scanCounter > 500) {
      scanCounter = 0;
      SetCurrentProteinBar(s);
    }
  }
  EndProgress();
}

void BeginLevel2Run() {
  pendingIndex.reset();
  AwaitLevel2Release();
  const int threads = CurrentSearchSettings().level2.multithreading ? MaxSearchThreads() : 1;
  if (threads < 2) return;
  auto pending = std::make_unique<PendingIndex>();
  PendingIndex* const p = pending.get();
  try {
    pending->thread = std::make_unique<WorkerThread>([p, threads] {
      try {
        runIndex.Build(threads);
      } catch (...) {
        p->error = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return;  // no thread to spare: PrepareLevel2Run builds the tables
  }
  pendingIndex = std::move(pending);
}

void PrepareLevel2Run() {
  if (pendingIndex) {
    const std::unique_ptr<PendingIndex> pending = std::move(pendingIndex);
    pending->thread.reset();
    if (pending->error) std::rethrow_exception(pending->error);
    return;
  }
  runIndex.Build(CurrentSearchSettings().level2.multithreading ? MaxSearchThreads() : 1);
}



namespace {

// One peptide-scan pair whose masses agreed under the settings it was gathered with.
struct Candidate {
  int32_t scan;
  int32_t peptide;
  auto operator<=>(const Candidate&) const = default;
};

// The scans whose precursor mass can pass the test against the peptide's mass, widened
// by far more than the rounding of the test, under the tolerances the settings choose.
std::pair<float, float> CandidateWindow(float mass, const Level2Settings& settings) {
  constexpr double kSlack = 1e-5;
  double low = mass, high = mass;
  if (settings.ppm && TolerancePPM >= 0) {
    const double t = static_cast<double>(TolerancePPM) * 1e-6;
    low = std::min(low, mass / (1 + t));
    high = t < 1 ? std::max(high, mass / (1 - t)) : std::numeric_limits<double>::infinity();
  }
  if (settings.da && ToleranceDa >= 0) {
    low = std::min(low, static_cast<double>(mass) - ToleranceDa);
    high = std::max(high, static_cast<double>(mass) + ToleranceDa);
  }
  low -= kSlack * std::fabs(low) + kSlack;
  high += kSlack * std::fabs(high) + kSlack;
  return {static_cast<float>(low), static_cast<float>(high)};
}

// The pairs after `from` whose masses agree, in the plain loop's order; of the peptides
// [firstPeptide, endPeptide) only when a range is given. The test is the one a candidate
// meets later: half the pairs of a window fail it, and each one kept is worked on.
void CollectCandidates(const Level2RunIndex& index, const std::vector<TPeptide>& peptides,
                       const Level2Settings& settings, Candidate from, std::vector<Candidate>& out,
                       size_t firstPeptide = 1, size_t endPeptide = SIZE_MAX) {
  out.clear();
  if (!settings.ppm && !settings.da) return;
  const auto& masses = index.ScanMasses();
  const auto& scans = index.ScanIndices();
  for (size_t k = std::max<size_t>(firstPeptide, 1); k < std::min(endPeptide, peptides.size()); ++k) {
    const TPeptide& peptide = peptides[k];
    if (peptide.sequence.empty() || std::isnan(peptide.mass)) continue;
    const auto [low, high] = CandidateWindow(peptide.mass, settings);
    auto at = masses.begin() + static_cast<ptrdiff_t>(index.FirstMassFrom(low));
    for (; at != masses.end() && *at <= high; ++at) {
      const Candidate c{scans[static_cast<size_t>(at - masses.begin())], static_cast<int32_t>(k)};
      float massError = 0;
      if (from < c && PrecursorMatches(peptide.mass, *at, settings, massError)) out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end());
}

// What one candidate pair gives, worked out apart from the lists it changes: the counts
// of a match, its pair observations and its a1 answer where its result needs one.
struct Outcome {
  bool matched = false;
  float massError = 0;
  int32_t ladder = -1;  // the cached ladder of the match
  LadderHitCount labelled, unlabelled;
  bool hasA1 = false;
  // Its result's description made ahead, in the texts of its work's part recordPart; -1: none.
  int32_t record = -1;
  int32_t recordPart = 0;
  bool pairEntries = false;  // its observations are pair-table entries in place of ion numbers
  // Its observations, yiffCount entries from yiffAt of the list its work keeps beside the
  // outcomes: (y ion number, times) in count order, or (the protein's pair-table entry,
  // times) for the pairs they count in. One list per work, not one per outcome: a list
  // each cost an allocation per match.
  uint32_t yiffAt = 0, yiffCount = 0;
};
using YiffList = std::vector<std::pair<int32_t, int32_t>>;

// Buffers one thread reuses from match to match.
struct MatchScratch {
  CompactLadder ladder;
  LadderOrder order;
  std::vector<uint8_t> observed, peakHit;
  std::vector<int32_t> yiffTimes;
  LadderCountScratch count;
  YiffList yiff;  // the observations of counts spread over threads, gathered after
};

// Files that get the same ladder for a peptide: the same fragmentation mode and residue
// sets. A scan without a file has a kind of its own.
class FileKinds {
 public:
  void Build() {
    kindOf_.clear();
    files_.clear();
    for (size_t f = 0; f <= MGFFiles.size(); ++f) {
      const TMGFfile& file = f < MGFFiles.size() ? MGFFiles[f] : NoFile();
      size_t k = 0;
      while (k < files_.size() &&
             !(files_[k]->FragmentMode == file.FragmentMode && files_[k]->SResidueSet == file.SResidueSet))
        ++k;
      if (k == files_.size()) files_.push_back(&file);
      kindOf_.push_back(static_cast<int32_t>(k));
    }
  }
  int32_t Count() const { return static_cast<int32_t>(files_.size()); }
  int32_t KindOf(int fileId) const {
    const bool known = fileId >= 0 && fileId < static_cast<int>(MGFFiles.size());
    return kindOf_[known ? static_cast<size_t>(fileId) : MGFFiles.size()];
  }
  const TMGFfile& File(int32_t kind) const { return *files_[static_cast<size_t>(kind)]; }

 private:
  static const TMGFfile& NoFile() {
    static const TMGFfile none;
    return none;
  }
  std::vector<int32_t> kindOf_;  // by FileID, the last for a scan without a file
  std::vector<const TMGFfile*> files_;
};

// The ladders of one protein's matches: one per peptide and file kind, built before the
// candidates of a block are counted and kept for the rest of the protein. A ladder holds
// the fragment charges its counts take, not always all of them: a count reads none above
// its scan's limit, and the charges above are most of a ladder. One asked for more
// charges than it holds is built again, with them.
struct LadderCache {
  struct Entry {
    LadderOrder order;  // all a count reads of the ladder, which is not kept
    int32_t charge = 0;   // the fragment charges it holds (or is queued to hold): 1 to this
    bool queued = false;  // in pending
    bool a1Whole = false;  // its a1 ions are those of every charge
  };
  std::vector<int32_t> slot;  // by peptide * kinds + kind: the entry, -1 while unbuilt
  std::vector<Entry> entries;
  size_t used = 0;
  struct Pending {
    int32_t peptide, kind, entry;
  };
  std::vector<Pending> pending;

  void Reset(size_t peptides, int32_t kinds) {
    slot.assign(peptides * static_cast<size_t>(kinds), -1);
    used = 0;
    pending.clear();
  }
  // The entry of a match that counts fragment charges up to `charge`, queued for building
  // the first time it is asked for, and again when asked for more charges than it holds.
  int32_t Claim(int32_t peptide, int32_t kind, int32_t kinds, int32_t charge) {
    int32_t& s = slot[static_cast<size_t>(peptide) * static_cast<size_t>(kinds) + static_cast<size_t>(kind)];
    if (s < 0) {
      if (used == entries.size()) entries.emplace_back();
      s = static_cast<int32_t>(used++);
      entries[static_cast<size_t>(s)].charge = charge;
      entries[static_cast<size_t>(s)].queued = true;
      pending.push_back({peptide, kind, s});
      return s;
    }
    Entry& e = entries[static_cast<size_t>(s)];
    if (charge > e.charge) {
      e.charge = charge;
      if (!e.queued) pending.push_back({peptide, kind, s});
      e.queued = true;
    }
    return s;
  }
};

void ClearOutcome(Outcome& out) {
  out.matched = out.hasA1 = out.pairEntries = false;
  out.record = -1;
  out.massError = 0;
  out.ladder = -1;
  out.labelled = out.unlabelled = LadderHitCount{};
  out.yiffAt = out.yiffCount = 0;
}

// The fragment tolerance of the counts, NaN while its text is no number (the count
// raises that error).
float CountTolerance(const SearchSettings& settings) {
  const auto& t = settings.level2.ms2ToleranceMz;
  return t.Ok() ? static_cast<float>(t.Get()) : std::numeric_limits<float>::quiet_NaN();
}

// Counts a matched pair on its ladder, its observations appended to yiff. Reads the
// records and the settings only, so candidates may be counted on any thread.
void CountMatch(const Level2RunIndex& index, const SearchSettings& settings, const LadderOrder& order,
                int scanIndex, MatchScratch& m, Outcome& out, YiffList& yiff) {
  const float tolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
  const int chargeLimit = index.ChargeLimitOf(scanIndex, settings.level2.deconvolutedScans);
  out.yiffAt = static_cast<uint32_t>(yiff.size());
  out.labelled = CountOrderedHits(order, index.PeaksOf(scanIndex, PeakFilter::Labelled), tolerance, chargeLimit,
                                  m.count, yiff);
  out.unlabelled = CountOrderedHits(order, index.PeaksOf(scanIndex, PeakFilter::Unlabelled), tolerance, chargeLimit,
                                    m.count, yiff);
  out.yiffCount = static_cast<uint32_t>(yiff.size()) - out.yiffAt;
}

// Whether a match's result asks for the a1 test: a strong match, reported.
bool NeedsA1(const Outcome& out, const SearchSettings& settings) {
  return out.labelled.counts.A >= MinFragments && settings.level2.reportHiScoring;
}

// One pair worked out with a ladder of its own: after the settings moved, when the
// cached ladders may no longer be those the settings ask for.
void WorkOut(const Level2RunIndex& index, const SearchSettings& settings, const TPeptide& peptide, int scanIndex,
             MatchScratch& m, Outcome& out, YiffList& yiff) {
  ClearOutcome(out);
  const TScan& scan = Scans[static_cast<size_t>(scanIndex)];
  out.matched = PrecursorMatches(peptide.mass, scan.precursormass, settings.level2, out.massError);
  if (!out.matched) return;
  WriteLadderForFile(m.ladder, FileOf(scan), &peptide, settings.ladder, MaxFragmentCharge, true);
  m.order.Build(m.ladder, CountTolerance(settings));
  CountMatch(index, settings, m.order, scanIndex, m, out, yiff);
  if (NeedsA1(out, settings)) out.hasA1 = LadderHasA1Ion(m.order, scan, ToleranceMS2);
}

// What the windows read after a match: the match's whole ladder, observed as the
// unlabelled count observes it.
void WriteObservedLadder(Tfragment& target, const Level2RunIndex& index, const TPeptide& peptide, int scanIndex,
                         const LadderSettings& ladder, float tolerance, int chargeLimit, MatchScratch& m) {
  const TMGFfile& file = FileOf(Scans[static_cast<size_t>(scanIndex)]);
  WriteLadderForFile(m.ladder, file, &peptide, ladder, MaxFragmentCharge);
  m.order.Build(m.ladder);
  CountLadderHits(m.ladder, m.order, index.PeaksOf(scanIndex, PeakFilter::Unlabelled), tolerance, chargeLimit,
                  m.observed, m.yiffTimes, m.peakHit);
  WriteLadderForFile(target, file, &peptide, ladder, MaxFragmentCharge);
  for (size_t i = 0; i < target.observed.size() && i < m.observed.size(); ++i) target.observed[i] = m.observed[i] != 0;
}

// Candidates are worked out a block at a time (on all cores when asked) and applied in
// order; windows get their messages between applies.
constexpr size_t kBlock = 512;
// Less work than this is done in this thread: waking the other cores costs more than it,
// and far more on a machine that other programs keep busy.
constexpr size_t kParallelWork = 256;

// Works out the candidates [first, end) of the protein into out[0 .. end - first), their
// observations appended to yiff in candidate order: precursor tests, then the ladders
// they need that are not cached yet, then the counts, each spread over `threads` (OpenMP)
// when there is enough of it.
void WorkOutBlock(const Level2RunIndex& index, const SearchSettings& settings, const FileKinds& kinds,
                  const std::vector<TPeptide>& peptides, const std::vector<Candidate>& candidates, size_t first,
                  size_t end, int threads, LadderCache& cache, std::vector<size_t>& matched,
                  std::vector<MatchScratch>& scratch, Outcome* outcomes, YiffList& yiff) {
  const int32_t kindCount = kinds.Count();
  cache.pending.clear();
  matched.clear();
  for (size_t k = first; k < end; ++k) {
    // The scans of a block are scattered over the run: what the test reads of them, early.
    constexpr size_t kInfoAhead = 8;
    if (k + kInfoAhead < end) index.PrefetchInfo(candidates[k + kInfoAhead].scan);
    Outcome& out = outcomes[k - first];
    ClearOutcome(out);
    const Candidate c = candidates[k];
    out.matched = PrecursorMatches(peptides[static_cast<size_t>(c.peptide)].mass, index.PrecursorMassOf(c.scan),
                                   settings.level2, out.massError);
    if (!out.matched) continue;
    // Charges above MaxFragmentCharge are in no ladder: asking for them changes nothing.
    const int charge = std::min(index.ChargeLimitOf(c.scan, settings.level2.deconvolutedScans), MaxFragmentCharge);
    out.ladder = cache.Claim(c.peptide, kinds.KindOf(index.FileIdOf(c.scan)), kindCount, charge);
    matched.push_back(k);
  }
  auto build = [&](const LadderCache::Pending& p, MatchScratch& m) {
    LadderCache::Entry& e = cache.entries[static_cast<size_t>(p.entry)];
    WriteLadderForFile(m.ladder, kinds.File(p.kind), &peptides[static_cast<size_t>(p.peptide)], settings.ladder,
                       e.charge, true);
    e.order.Build(m.ladder, CountTolerance(settings));
    e.queued = false;
    e.a1Whole = e.charge >= MaxFragmentCharge;
  };
  auto count = [&](size_t k, MatchScratch& m, YiffList& into) {
    Outcome& out = outcomes[k - first];
    const LadderCache::Entry& e = cache.entries[static_cast<size_t>(out.ladder)];
    CountMatch(index, settings, e.order, candidates[k].scan, m, out, into);
  };
  const int spread = matched.size() >= kParallelWork ? threads : 1;
  if (spread > 1) {
    if (static_cast<int>(scratch.size()) < spread) scratch.resize(static_cast<size_t>(spread));
    for (MatchScratch& m : scratch) m.yiff.clear();
    // Which thread counted each match: its observations are in that thread's list.
    thread_local std::vector<int32_t> countedByHere;
    std::vector<int32_t>& countedBy = countedByHere;  // this thread's, not each team member's
    countedBy.resize(matched.size());
    ParallelFailure failure;
#pragma omp parallel num_threads(spread)
    {
      const int t = ThreadNumber();
      MatchScratch& m = scratch[static_cast<size_t>(t)];
#pragma omp for schedule(dynamic, 4)
      for (size_t i = 0; i < cache.pending.size(); ++i) failure.Run([&] { build(cache.pending[i], m); });
#pragma omp for schedule(dynamic, 8)
      for (size_t i = 0; i < matched.size(); ++i) {
        failure.Run([&] { count(matched[i], m, m.yiff); });
        countedBy[i] = t;
      }
    }
    failure.Rethrow();
    for (size_t i = 0; i < matched.size(); ++i) {
      Outcome& out = outcomes[matched[i] - first];
      const auto from = scratch[static_cast<size_t>(countedBy[i])].yiff.begin() + out.yiffAt;
      out.yiffAt = static_cast<uint32_t>(yiff.size());
      yiff.insert(yiff.end(), from, from + out.yiffCount);
    }
  } else {
    if (scratch.empty()) scratch.resize(1);
    for (const LadderCache::Pending& p : cache.pending) build(p, scratch[0]);
    // A few counts ahead, so that a scan's peaks arrive while earlier ones are counted.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < matched.size(); ++i) {
      if (i + 2 * kAhead < matched.size()) index.PrefetchPlace(candidates[matched[i + 2 * kAhead]].scan);
      if (i + kAhead < matched.size()) index.Prefetch(candidates[matched[i + kAhead]].scan);
      count(matched[i], scratch[0], yiff);
    }
  }
  cache.pending.clear();
  // The a1 test reads the a1 ions of every charge: a ladder that holds fewer charges takes
  // them from a whole ladder, written for them alone.
  bool a1 = false;
  for (const size_t k : matched) {
    const Outcome& out = outcomes[k - first];
    if (!NeedsA1(out, settings)) continue;
    a1 = true;
    LadderCache::Entry& e = cache.entries[static_cast<size_t>(out.ladder)];
    if (e.a1Whole || e.queued) continue;
    e.queued = true;
    const Candidate c = candidates[k];
    cache.pending.push_back({c.peptide, kinds.KindOf(index.FileIdOf(c.scan)), out.ladder});
  }
  if (!a1) return;
  auto takeA1 = [&](const LadderCache::Pending& p, MatchScratch& m) {
    LadderCache::Entry& e = cache.entries[static_cast<size_t>(p.entry)];
    WriteLadderForFile(m.ladder, kinds.File(p.kind), &peptides[static_cast<size_t>(p.peptide)], settings.ladder,
                       MaxFragmentCharge, true);
    e.order.TakeA1(m.ladder);
    e.queued = false;
    e.a1Whole = true;
  };
  if (spread > 1 && cache.pending.size() > 1) {
    ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 4) num_threads(spread)
    for (size_t i = 0; i < cache.pending.size(); ++i)
      failure.Run([&] { takeA1(cache.pending[i], scratch[static_cast<size_t>(ThreadNumber())]); });
    failure.Rethrow();
  } else {
    for (const LadderCache::Pending& p : cache.pending) takeA1(p, scratch[0]);
  }
  cache.pending.clear();
  for (const size_t k : matched) {
    Outcome& out = outcomes[k - first];
    if (NeedsA1(out, settings))
      out.hasA1 = LadderHasA1Ion(cache.entries[static_cast<size_t>(out.ladder)].order,
                                 Scans[static_cast<size_t>(candidates[k].scan)], ToleranceMS2);
  }
}

// A protein's candidates and their outcomes, worked out ahead of the search that applies
// them, under the settings of one settings generation.
struct ProteinWork {
  uint64_t generation = 0;
  std::vector<Candidate> candidates;
  std::vector<Outcome> outcomes;     // parallel to candidates
  YiffList yiff;                     // the outcomes' observations
  std::vector<SharedText> texts;  // the descriptions of the outcomes' results
  // The parts a protein was worked out in, which keep the texts they made.
  std::vector<std::unique_ptr<ProteinWork>> parts;
  Candidate last{0, 0};              // the last match, {0, 0} when none
  Tfragment lastLadder;              // CidFragment as the last match leaves it
  int32_t owner = 0;                 // the worker whose arrays these are

  SharedText& Text(const Outcome& out) {
    ProteinWork& maker = parts.empty() ? *this : *parts[static_cast<size_t>(out.recordPart)];
    return maker.texts[static_cast<size_t>(out.record)];
  }
};

// The modification texts of the peptides whose results one thread makes, one per peptide
// and shared by its results: a text per result cost an allocation per modified result.
class PeptideTexts {
 public:
  // Texts made before this are not handed out again.
  void NextProtein() { ++protein_; }
  const SharedText& Of(int32_t peptide, const std::string& suffix) {
    Slot& s = slots_[static_cast<size_t>(peptide) % slots_.size()];
    if (s.protein != protein_ || s.peptide != peptide) s = {protein_, peptide, SharedText(suffix)};
    return s.text;
  }

 private:
  struct Slot {
    uint64_t protein = 0;
    int32_t peptide = -1;
    SharedText text;
  };
  uint64_t protein_ = 1;
  std::vector<Slot> slots_ = std::vector<Slot>(256);
};

// The descriptions of a protein's results and the pair-table entries their observations
// count in, looked up ahead of the search. The search writes each result once, in its
// place in the list: made here, every result was written twice and read across cores.
void MakeResults(ProteinWork& work, int proteinIndex, const Level2Settings& settings, PeptideTexts& texts) {
  texts.NextProtein();
  const TProtein& protein = Proteins[static_cast<size_t>(proteinIndex)];
  const auto& peptides = protein.Peptides;
  work.texts.clear();
  for (size_t i = 0; i < work.candidates.size(); ++i) {
    Outcome& out = work.outcomes[i];
    if (!out.matched) continue;
    const Candidate c = work.candidates[i];
    const TPeptide& peptide = peptides[static_cast<size_t>(c.peptide)];
    std::pair<int32_t, int32_t>* const observed = work.yiff.data() + out.yiffAt;
    uint32_t kept = 0;
    for (uint32_t j = 0; j < out.yiffCount; ++j) {
      const auto [count, times] = observed[j];
      const int entry = ObservedYiffPairEntry(protein, peptide.sequence, count);
      if (entry >= 0) observed[kept++] = {entry, times};
    }
    out.yiffCount = kept;
    out.pairEntries = true;
    const int group = MatchGroup(out.labelled.counts.A, peptide, settings);
    if (group == 0) continue;
    out.record = static_cast<int32_t>(work.texts.size());
    out.recordPart = 0;
    work.texts.push_back(texts.Of(c.peptide, peptide.Mods.Get().Suffix));
  }
}

// Worker threads that work out the deep search of the run's proteins in list order, a
// bounded distance ahead of the search in this thread, which takes each protein's work
// and applies it. A protein of many peptides is worked out in parts of consecutive
// peptides, on as many threads, and the parts' candidates merged back into the plain
// loop's order by the thread that finishes the last part. The workers read the records
// and a copy of the settings only; they sleep while they are that far ahead, so none
// spins while this thread pumps messages.
class Level2Ahead {
 public:
  // Peptides in one part: the parts of a large protein keep every thread busy, and a
  // ladder is built in one part only.
  static constexpr size_t kPartPeptides = 256;

  // fill: memory the search will write results to from the current end of ScanResults on,
  // which the workers map a little ahead of it, so that this thread does not stop for it
  // page by page.
  Level2Ahead(const Level2RunIndex& index, std::vector<int> proteins, const SearchSettings& settings,
              uint64_t generation, int threads, std::pair<char*, size_t> fill)
      : index_(index), proteins_(std::move(proteins)), settings_(settings), generation_(generation),
        fill_(fill), firstResult_(ScanResults.size()), slots_(proteins_.size()), parts_(proteins_.size()),
        spare_(static_cast<size_t>(threads)) {
    kinds_.Build();
    for (size_t at = 0; at < proteins_.size(); ++at) {
      const int w = proteins_[at];
      const size_t peptides =
          w >= 1 && w < static_cast<int>(Proteins.size()) ? Proteins[static_cast<size_t>(w)].Peptides.size() : 0;
      const size_t count = std::max<size_t>(1, (peptides + kPartPeptides - 1) / kPartPeptides);
      parts_[at].resize(count);
      for (size_t part = 0; part < count; ++part) items_.push_back({at, part});
    }
    // The workers start together once the last one is made: each one's first allocation
    // maps a heap of its own, which waits on the address space's lock while another
    // worker maps the results' memory; started one by one they stood in line for it.
    try {
      std::lock_guard<std::mutex> lock(mutex_);
      for (int t = 0; t < threads; ++t) threads_.push_back(std::make_unique<WorkerThread>([this, t] { Work(t); }));
    } catch (...) {
      // The workers started are stopped and joined before the search gives up.
      Stop();
      throw;
    }
  }
  ~Level2Ahead() { Stop(); }
  Level2Ahead(const Level2Ahead&) = delete;
  Level2Ahead& operator=(const Level2Ahead&) = delete;

  // The work of `protein`, waiting for it with messages pumped meanwhile; null when the
  // protein is not next on the list, or ABORT came while waiting.
  // Hands back a protein's work once applied: its arrays, kept at their size, carry the
  // work of a later protein, so that no thread allocates per protein or per candidate.
  void Recycle(std::unique_ptr<ProteinWork> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(mutex_);
    SpareLocked(std::move(work));
  }

  std::unique_ptr<ProteinWork> Take(int protein, LoopPump& pump) {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t at = taken_;
    while (at < proteins_.size() && proteins_[at] != protein) ++at;
    if (at == proteins_.size()) return nullptr;
    for (size_t skipped = taken_; skipped < at; ++skipped) {
      slots_[skipped].reset();
      parts_[skipped].clear();
    }
    if (at > taken_) {
      taken_ = at;
      MakeRoom();
    }
    awaited_ = at;
    while (!slots_[at]) {
      if (error_) std::rethrow_exception(error_);
      lock.unlock();
      if (pump.Poll() && pump.Aborted()) return nullptr;  // a later wake-up finds no one: harmless
      lock.lock();
      if (!slots_[at]) ready_.wait_for(lock, std::chrono::milliseconds(5));
    }
    awaited_ = kNone;
    std::unique_ptr<ProteinWork> work = std::move(slots_[at]);
    taken_ = at + 1;
    // Woken with the lock held, the workers would only wait for it again.
    const bool wake = sleepers_ > 0 && Room(kWakeAfter);
    lock.unlock();
    if (wake) room_.notify_all();
    const size_t results = ScanResults.size();
    written_.store(results > firstResult_ ? (results - firstResult_) * sizeof(TScanResult) : 0);
    return work;
  }

  // Stops the workers and waits for them; they read the run's index and the proteins.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    room_.notify_all();
    threads_.clear();
  }

 private:
  // How many proteins the workers may be ahead of the search: enough to keep every core
  // busy past a large protein, few enough to bound the outcomes held.
  static constexpr size_t kAhead = 192;
  // A worker that ran that far ahead sleeps until the search has taken this many more
  // proteins: waking the workers at every protein cost the search more than its own work.
  static constexpr size_t kWakeAfter = 16;

  // The next item may be taken, with `slack` more proteins of room. Under the lock.
  bool Room(size_t slack) const {
    return stop_ || next_ >= items_.size() || items_[next_].at + slack < taken_ + kAhead;
  }
  // Wakes the sleeping workers once there is room for them. Under the lock.
  void MakeRoom() {
    if (sleepers_ > 0 && Room(kWakeAfter)) room_.notify_all();
  }

  struct Item {
    size_t at;    // place in the list
    size_t part;  // of the protein's parts
  };

  // Maps the results' memory up to kMapLead past what the search has written, a chunk at a
  // time. Mapped all at once, it kept the first proteins waiting. The room reserved is an
  // upper bound, so what is mapped past the last result stays unused: a short lead, which
  // the workers renew between proteins.
  void MapAhead() {
    constexpr size_t kChunk = size_t{4} << 20, kMapLead = size_t{8} << 20, kLargePage = size_t{2} << 20;
    const auto base = reinterpret_cast<uintptr_t>(fill_.first);
    for (size_t at = fillAt_.load(); at < fill_.second && at < written_.load() + kMapLead && !stop_;
         at = fillAt_.load()) {
      // A chunk ends where a large page does: two workers never clear the same page.
      const size_t end = std::min(fill_.second, ((base + at + kChunk) & ~(kLargePage - 1)) - base);
      if (fillAt_.compare_exchange_weak(at, end)) MapForWriting(fill_.first + at, end - at);
    }
  }

  // A worker's exception (running out of memory above all) must not end the program: it
  // stops the work, and the search raises it where it waits for the next protein.
  void Work(int32_t self) {
    try {
      WorkItems(self);
    } catch (...) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
        stop_ = true;
      }
      ready_.notify_all();
      room_.notify_all();
    }
  }

  void WorkItems(int32_t self) {
    LadderCache cache;
    std::vector<size_t> matched;
    std::vector<MatchScratch> scratch(1);
    PeptideTexts texts;
    { std::lock_guard<std::mutex> started(mutex_); }
    // Mapping holds the address space's lock, which the other workers' first allocations
    // wait on: the first item comes first, and the search's first results are few.
    bool mapping = false;
    for (;;) {
      if (mapping) MapAhead();
      mapping = true;
      Item item;
      std::unique_ptr<ProteinWork> work;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!Room(0)) {
          ++sleepers_;
          room_.wait(lock, [&] { return Room(kWakeAfter); });
          --sleepers_;
        }
        if (stop_ || next_ >= items_.size()) return;
        item = items_[next_++];
        work = TakeSpareLocked(self);
      }
      if (!work) {
        work = std::make_unique<ProteinWork>();
        work->owner = self;
      }
      work->generation = generation_;
      // A place that names no protein gets no candidates; the search never asks for it.
      static const std::vector<TPeptide> kNone;
      const int w = proteins_[item.at];
      const auto& peptides = w >= 1 && w < static_cast<int>(Proteins.size()) ? Proteins[static_cast<size_t>(w)].Peptides : kNone;
      const size_t firstPeptide = item.part * kPartPeptides;
      CollectCandidates(index_, peptides, settings_.level2, Candidate{0, 0}, work->candidates, firstPeptide,
                        firstPeptide + kPartPeptides);
      work->outcomes.resize(work->candidates.size());
      work->yiff.clear();
      cache.Reset(peptides.size(), kinds_.Count());
      for (size_t first = 0; first < work->candidates.size() && !stop_; first += kBlock) {
        const size_t end = std::min(work->candidates.size(), first + kBlock);
        WorkOutBlock(index_, settings_, kinds_, peptides, work->candidates, first, end, 1, cache, matched, scratch,
                     work->outcomes.data() + first, work->yiff);
      }
      if (!work->candidates.empty()) MakeResults(*work, w, settings_.level2, texts);
      std::vector<std::unique_ptr<ProteinWork>> done;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        if (item.at < taken_) continue;
        auto& parts = parts_[item.at];
        parts[item.part] = std::move(work);
        if (!std::all_of(parts.begin(), parts.end(), [](const auto& p) { return p != nullptr; })) continue;
        done = std::move(parts);
      }
      std::unique_ptr<ProteinWork> whole = MergeParts(done, self);
      MakeLastLadder(*whole, peptides, scratch[0]);
      bool awaited = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        if (item.at >= taken_)
          slots_[item.at] = std::move(whole);
        else
          SpareLocked(std::move(whole));
        awaited = item.at == awaited_;
      }
      // Only the protein the search waits for wakes it: woken at every protein, it took
      // a core from a worker thousands of times a run for nothing.
      if (awaited) ready_.notify_all();
    }
  }

  // The parts' candidates in the plain loop's order, scan by scan and peptide by peptide
  // within a scan, with their outcomes. The parts hold peptides of ranges one after the
  // other, so no pair is in two parts.
  std::unique_ptr<ProteinWork> MergeParts(std::vector<std::unique_ptr<ProteinWork>>& parts, int32_t self) {
    if (parts.size() == 1) return std::move(parts[0]);
    struct From {
      Candidate candidate;
      uint32_t part, at;
      bool operator<(const From& o) const { return candidate < o.candidate; }
    };
    std::vector<From> order;
    for (uint32_t p = 0; p < parts.size(); ++p)
      for (uint32_t i = 0; i < parts[p]->candidates.size(); ++i) order.push_back({parts[p]->candidates[i], p, i});
    std::sort(order.begin(), order.end());
    std::unique_ptr<ProteinWork> whole;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      whole = TakeSpareLocked(self);
    }
    if (!whole) {
      whole = std::make_unique<ProteinWork>();
      whole->owner = self;
    }
    whole->generation = parts[0]->generation;
    whole->candidates.clear();
    whole->outcomes.resize(order.size());
    whole->texts.clear();
    // Each part's observations follow the earlier parts' in the whole's list.
    std::vector<uint32_t> yiffFrom(parts.size());
    whole->yiff.clear();
    for (size_t p = 0; p < parts.size(); ++p) {
      yiffFrom[p] = static_cast<uint32_t>(whole->yiff.size());
      whole->yiff.insert(whole->yiff.end(), parts[p]->yiff.begin(), parts[p]->yiff.end());
    }
    for (size_t i = 0; i < order.size(); ++i) {
      whole->candidates.push_back(order[i].candidate);
      ProteinWork& part = *parts[order[i].part];
      Outcome& out = whole->outcomes[i];
      out = part.outcomes[order[i].at];
      out.recordPart = static_cast<int32_t>(order[i].part);
      out.yiffAt += yiffFrom[order[i].part];
    }
    whole->parts = std::move(parts);
    return whole;
  }

  // The ladder the search leaves after the protein's last match, when it applies every
  // match as worked out here.
  void MakeLastLadder(ProteinWork& work, const std::vector<TPeptide>& peptides, MatchScratch& m) {
    work.last = Candidate{0, 0};
    for (size_t i = work.outcomes.size(); i-- > 0;)
      if (work.outcomes[i].matched) {
        work.last = work.candidates[i];
        break;
      }
    if (work.last.scan <= 0) return;
    WriteObservedLadder(work.lastLadder, index_, peptides[static_cast<size_t>(work.last.peptide)], work.last.scan,
                        settings_.ladder, static_cast<float>(settings_.level2.ms2ToleranceMz.Get()),
                        index_.ChargeLimitOf(work.last.scan, settings_.level2.deconvolutedScans), m);
  }

  // Works go back to the worker that made them, whose arrays they are: grown or freed on
  // another thread, they waited on the maker's heap lock. Under the lock.
  void SpareLocked(std::unique_ptr<ProteinWork> work) {
    for (auto& part : work->parts)
      if (part) SpareLocked(std::move(part));
    work->parts.clear();
    spare_[static_cast<size_t>(work->owner)].push_back(std::move(work));
  }
  std::unique_ptr<ProteinWork> TakeSpareLocked(int32_t owner) {
    auto& mine = spare_[static_cast<size_t>(owner)];
    if (mine.empty()) return nullptr;
    std::unique_ptr<ProteinWork> work = std::move(mine.back());
    mine.pop_back();
    return work;
  }

  const Level2RunIndex& index_;
  const std::vector<int> proteins_;
  const SearchSettings settings_;
  const uint64_t generation_;
  const std::pair<char*, size_t> fill_;
  std::atomic<size_t> fillAt_{0};
  const size_t firstResult_;
  std::atomic<size_t> written_{0};  // bytes of fill the search has written, as of its last take
  FileKinds kinds_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::atomic<bool> stop_{false};
  std::exception_ptr error_;  // a worker's, under the lock
  std::vector<Item> items_;  // the parts of every protein, in list order
  size_t next_ = 0;   // the next item a worker takes
  size_t taken_ = 0;  // list places before it are the search's
  static constexpr size_t kNone = SIZE_MAX;
  size_t awaited_ = kNone;  // the list place the search waits for
  int sleepers_ = 0;  // workers waiting for room
  std::vector<std::unique_ptr<ProteinWork>> slots_;
  std::vector<std::vector<std::unique_ptr<ProteinWork>>> parts_;  // by list place, while parts are out
  std::vector<std::vector<std::unique_ptr<ProteinWork>>> spare_;  // by owner
  std::vector<std::unique_ptr<WorkerThread>> threads_;
};

std::unique_ptr<Level2Ahead> ahead;

// What the search of one protein works in, kept from protein to protein of a run.
struct SearchBuffers {
  std::vector<Candidate> candidates;
  std::vector<Outcome> outcomes;
  YiffList yiff;
  LadderCache cache;
  std::vector<size_t> matched;
  MatchScratch mine;
  std::vector<MatchScratch> scratch;  // one per thread
};
std::unique_ptr<SearchBuffers> buffers;

void SearchIndexed(const Level2RunIndex& index, TProtein& protein, int proteinIndex) {
  std::unique_ptr<ProteinWork> work;
  if (ahead) {
    // Messages run while the work is awaited do not stand for the loop's own: it still
    // lets them run at its first step, however long the wait was. Without the work (ABORT
    // came meanwhile) the protein is searched here, and stops where one thread stops.
    LoopPump waiting;
    work = ahead->Take(proteinIndex, waiting);
  }
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  auto& peptides = protein.Peptides;
  if (!buffers) buffers = std::make_unique<SearchBuffers>();
  // The candidates, their outcomes and observations; work handed over is read where it
  // lies, so that its arrays stay with the worker that made them.
  std::vector<Candidate>* cands = &buffers->candidates;
  std::vector<Outcome>* outs = &buffers->outcomes;
  YiffList* yiff = &buffers->yiff;
  // Work done ahead counts when it was done under the settings in force now.
  bool precomputed = work && work->generation == ui::SettingsGeneration();
  if (precomputed) {
    cands = &work->candidates;
    outs = &work->outcomes;
    yiff = &work->yiff;
  } else {
    CollectCandidates(index, peptides, settings.level2, Candidate{0, 0}, *cands);
    if (ahead) ahead->Recycle(std::move(work));
  }
  bool windowPpm = settings.level2.ppm, windowDa = settings.level2.da;
  FileKinds kinds;
  kinds.Build();
  LadderCache& cache = buffers->cache;
  cache.Reset(peptides.size(), kinds.Count());
  std::vector<size_t>& matched = buffers->matched;
  MatchScratch& mine = buffers->mine;
  std::vector<MatchScratch>& scratch = buffers->scratch;
  Candidate last{0, 0};
  // What the last match's ladder and count were made with.
  LadderSettings lastLadder;
  float lastTolerance = 0;
  bool lastDeconvoluted = false;
  // The last match was applied as worked out ahead, its result and ladder included.
  bool lastAhead = false;
  int scan = 0, peptideAt = 0;
  auto publish = [&] {
    if (scan > 0) CurrentScan = scan;
    if (peptideAt > 0) CurrentPeptide = peptideAt;
    SetCurrentProteinBar(scan);
  };
  bool aborted = false;
  size_t blockEnd = 0;
  bool fresh = false;  // the block's outcomes were worked out under the settings in force
  bool handedOver = false;  // the block's outcomes are the work handed over, results made
  for (size_t c = 0; c < cands->size(); ++c) {
    if (c == blockEnd && precomputed) {
      blockEnd = cands->size();  // one block, worked out already
      fresh = handedOver = true;
    } else if (c == blockEnd) {
      handedOver = false;
      blockEnd = std::min(cands->size(), c + kBlock);
      outs->resize(blockEnd - c);
      yiff->clear();
      // A tolerance text that is no number raises its error here, in this thread.
      const int threads =
          settings.level2.multithreading && settings.level2.ms2ToleranceMz.Ok() ? MaxSearchThreads() : 1;
      WorkOutBlock(index, settings, kinds, peptides, *cands, c, blockEnd, threads, cache, matched, scratch,
                   outs->data(), *yiff);
      fresh = true;
    }
    // What a match a few candidates on writes, fetched meanwhile: its scan's and
    // peptide's records are far apart in memory, its pair counts are another thread's.
    constexpr size_t kFetchAhead = 8;
    if (c + kFetchAhead < blockEnd) {
      const Candidate next = (*cands)[c + kFetchAhead];
      const TScan& nextScan = Scans[static_cast<size_t>(next.scan)];
      const TPeptide& nextPeptide = peptides[static_cast<size_t>(next.peptide)];
      __builtin_prefetch(&nextScan.Scanresults, 1);
      __builtin_prefetch(&nextScan.matched, 1);
      __builtin_prefetch(&nextPeptide.mass_matches, 1);
      // Its result reads the peptide's sequence length, a block of its own: the line
      // that points at it first, the block when that line is near.
      __builtin_prefetch(&nextPeptide.sequence);
      __builtin_prefetch(&nextPeptide.mass);
      index.PrefetchInfo(next.scan);
    }
    constexpr size_t kTextAhead = 4;
    if (c + kTextAhead < blockEnd)
      peptides[static_cast<size_t>((*cands)[c + kTextAhead].peptide)].sequence.Prefetch();
    const Candidate cand = (*cands)[c];
    if (cand.scan != scan) {
      if (AbortSearch) {
        aborted = true;
        break;
      }
      scan = cand.scan;
    }
    peptideAt = cand.peptide;
    Outcome& out = (*outs)[c - (blockEnd - outs->size())];
    TPeptide& peptide = peptides[static_cast<size_t>(cand.peptide)];
    if (!fresh) WorkOut(index, settings, peptide, scan, mine, out, *yiff);
    if (out.matched) {
      CurrentScan = scan;
      CurrentPeptide = cand.peptide;
      ++peptide.mass_matches;
      const std::pair<int32_t, int32_t>* const observed = yiff->data() + out.yiffAt;
      for (uint32_t j = 0; j < out.yiffCount; ++j) {
        const auto [at, times] = observed[j];
        if (out.pairEntries)
          protein.PYIFFpairs.Edit(static_cast<size_t>(at)).ObsInResults += times;
        else
          CountObservedYiffPairOf(protein, peptide.sequence, at, times);
      }
      LabelledHitRI = out.labelled.meanHitRI;
      UnlabelledHitRI = out.unlabelled.meanHitRI;
      HighBCIon = out.unlabelled.highBC;
      HighYZIon = out.unlabelled.highYZ;
      last = cand;
      lastLadder = settings.ladder;
      lastTolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
      lastDeconvoluted = settings.level2.deconvolutedScans;
      lastAhead = fresh && handedOver;
      const int group = MatchGroup(out.labelled.counts.A, peptide, settings.level2);
      if (group != 0 && lastAhead && out.record >= 0) {
        AddDescribedScanResult(scan, index.ConditionOf(scan), out.massError, out.labelled.counts.A,
                               out.unlabelled.counts.A, group, std::move(work->Text(out)));
        Scans[static_cast<size_t>(scan)].matched = group > 1 ? 1 : 2;
        if (group > 1) ScanResults[static_cast<size_t>(ResultCount)].hasA1ion = out.hasA1;
      } else {
        RecordMatch(scan, out.massError, out.labelled.counts.A, out.unlabelled.counts.A, peptide, settings.level2,
                    [&] { return out.hasA1; });
      }
    }
    if (pump.Step(publish)) {
      if (pump.Aborted()) {
        aborted = true;
        break;
      }
      // The cached ladders and the rest of the block are the old settings' work.
      if (pump.SettingsMoved()) {
        fresh = false;
        cache.Reset(peptides.size(), kinds.Count());
      }
      // A changed choice of ppm or Da changes which pairs can match: gather the rest anew.
      if (settings.level2.ppm != windowPpm || settings.level2.da != windowDa) {
        windowPpm = settings.level2.ppm;
        windowDa = settings.level2.da;
        cands = &buffers->candidates;
        outs = &buffers->outcomes;
        yiff = &buffers->yiff;
        CollectCandidates(index, peptides, settings.level2, cand, *cands);
        c = static_cast<size_t>(-1);
        blockEnd = 0;
        precomputed = false;
      }
    }
  }
  if (!aborted && index.LastSearchableScan() > 0) {
    CurrentScan = index.LastSearchableScan();
    if (peptides.size() > 1) CurrentPeptide = static_cast<int>(peptides.size()) - 1;
  } else {
    publish();
  }
  // The windows read the last match's whole ladder and what its last count observed.
  if (last.scan > 0 && lastAhead && work->last == last) {
    std::swap(CidFragment, work->lastLadder);
  } else if (last.scan > 0) {
    WriteObservedLadder(CidFragment, index, peptides[static_cast<size_t>(last.peptide)], last.scan, lastLadder,
                        lastTolerance, index.ChargeLimitOf(last.scan, lastDeconvoluted), mine);
  }
  if (ahead) ahead->Recycle(std::move(work));
}

}  // namespace

namespace {

// What a threaded run leaves behind, freed on a thread of its own while the search goes
// on: freeing the workers' arrays and the index took the search thread several ms.
std::unique_ptr<WorkerThread> release;

}  // namespace

void ReleaseLevel2Run() {
  pendingIndex.reset();
  AwaitLevel2Release();
  if (ahead) {
    ahead->Stop();
    struct Left {
      std::unique_ptr<Level2Ahead> ahead;
      std::unique_ptr<SearchBuffers> buffers;
      Level2RunIndex index;
    };
    auto left = std::make_shared<Left>(Left{std::move(ahead), std::move(buffers), std::move(runIndex)});
    runIndex = Level2RunIndex{};
    try {
      // The thread's copy is the only one, so the freeing happens there.
      release = std::make_unique<WorkerThread>([left = std::move(left)]() mutable { left.reset(); });
    } catch (const std::system_error&) {
      // No thread to spare: freed here, when `left` goes.
    }
    return;
  }
  buffers.reset();
  runIndex = Level2RunIndex{};
}

void AwaitLevel2Release() { release.reset(); }

namespace {

// At least as many as the pairs of these proteins that pass the precursor test, each of
// which makes at most one result. The scans' masses are counted in cells, and a peptide
// takes every scan of the cells its window touches: no search of the masses per peptide,
// and the few extra only reserve room that is never touched.
size_t PrecursorMatchBound(const Level2RunIndex& index, const std::vector<int>& proteins,
                           const Level2Settings& settings, int threads) {
  const auto& masses = index.ScanMasses();
  if ((!settings.ppm && !settings.da) || masses.empty()) return 0;
  const double lowest = masses.front(), highest = masses.back();
  const size_t cells = std::min<size_t>(8 * masses.size(), size_t{1} << 20);
  const double perDa = highest > lowest ? static_cast<double>(cells) / (highest - lowest) : 0;
  auto cellOf = [&](double mass) {
    const double c = (mass - lowest) * perDa;
    return c >= static_cast<double>(cells - 1) ? cells - 1 : c > 0 ? static_cast<size_t>(c) : 0;
  };
  std::vector<uint32_t> before(cells + 1, 0);  // masses in the cells before each
  for (const float m : masses) ++before[cellOf(m) + 1];
  for (size_t c = 1; c <= cells; ++c) before[c] += before[c - 1];
  size_t total = 0;
#pragma omp parallel for schedule(dynamic, 16) reduction(+ : total) num_threads(threads) if (threads > 1)
  for (size_t i = 0; i < proteins.size(); ++i) {
    const int w = proteins[i];
    if (w < 1 || w >= static_cast<int>(Proteins.size())) continue;
    const auto& peptides = Proteins[static_cast<size_t>(w)].Peptides;
    for (size_t k = 1; k < peptides.size(); ++k) {
      const TPeptide& peptide = peptides[k];
      if (peptide.sequence.empty() || std::isnan(peptide.mass)) continue;
      const auto [low, high] = CandidateWindow(peptide.mass, settings);
      // As the window's search: a NaN low end takes the masses from the lowest on (cell 0),
      // a NaN high end none.
      if (std::isnan(high) || high < lowest || low > highest) continue;
      total += before[cellOf(high) + 1] - before[cellOf(low)];
    }
  }
  return total;
}

}  // namespace

void StartLevel2Ahead(const std::vector<int>& proteins) {
  ahead.reset();
  const SearchSettings settings = CurrentSearchSettings();
  const int threads = settings.level2.multithreading ? MaxSearchThreads() : 1;
  // The results list takes its final size once: grown result by result it would move
  // every result it holds at each doubling and hold the old copy meanwhile.
  if (runIndex.Built()) {
    const size_t matches = PrecursorMatchBound(runIndex, proteins, settings.level2, threads);
    // The bound can be far above what a search finds: where the address space cannot
    // hold it, the list grows as it fills instead.
    try {
      ScanResults.reserve(std::max(ScanResults.size(), static_cast<size_t>(std::max(ResultCount, 0)) + 1 + matches));
    } catch (const std::bad_alloc&) {
    }
    AskForLargePages(ScanResults.data() + ScanResults.size(), ScanResults.capacity() - ScanResults.size());
  }
  // A tolerance that is no number raises its error in this thread, where the search
  // meets it; the threads are kept for work that is spread.
  if (!runIndex.Built() || threads < 2 || !settings.level2.ms2ToleranceMz.Ok()) return;
  char* const fresh = reinterpret_cast<char*>(ScanResults.data() + ScanResults.size());
  const size_t freshBytes = (ScanResults.capacity() - ScanResults.size()) * sizeof(TScanResult);
  ahead = std::make_unique<Level2Ahead>(runIndex, proteins, settings, ui::SettingsGeneration(), threads,
                                        std::make_pair(fresh, freshBytes));
}

void Level2FragmentSearch() {
  TProtein* protein = SearchedProtein();
  if (protein == nullptr) return;
  StartProgress();
  if (runIndex.Built()) {
    SearchIndexed(runIndex, *protein, CurrentProtein);
  } else {
    Level2RunIndex index;
    index.Build();
    SearchIndexed(index, *protein, CurrentProtein);
    buffers.reset();
  }
  EndProgress();
}

// Guarded lookups of the records a result's index fields name, and the conversions the
// scoring steps share.
//
// Index bases: Scans 1-based, but the blank scan 0 is a valid lookup (a result may name
// it); Proteins and Peptides 1-based, element 0 is never returned; ScanResults 1-based.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/search_threads.h"
#include "model/spread_blocks.h"
#include "model/settings.h"
#include "ui/log.h"
#include "ui/numbers.h"

inline TScan* ScanRecord(int index) {
  return index >= 0 && static_cast<size_t>(index) < Scans.size() ? &Scans[static_cast<size_t>(index)] : nullptr;
}
inline TProtein* ProteinRecord(int index) {
  return index >= 1 && static_cast<size_t>(index) < Proteins.size() ? &Proteins[static_cast<size_t>(index)] : nullptr;
}
inline TPeptide* PeptideRecord(int protein, int peptide) {
  TProtein* p = ProteinRecord(protein);
  if (p == nullptr || peptide < 1 || static_cast<size_t>(peptide) >= p->Peptides.size()) return nullptr;
  return &p->Peptides[static_cast<size_t>(peptide)];
}
// The index of the last result, 0 when there is none.
inline int LastResultIndex() { return ScanResults.empty() ? 0 : static_cast<int>(ScanResults.size()) - 1; }

// The threads the scoring steps spread their per-scan and per-protein work over: each
// writes only the records of its scan or protein, so the outcome is the same for any count.
inline int ScoringThreads() { return Multithreading ? MaxSearchThreads() : 1; }

// The indices of the results that keep accepts, grouped by the scan (or the protein)
// they name, each group in index order. Results naming none are left out. The keys are
// read and the lists filled in runs of results spread over threads; each group still
// lists its results in index order, so the lists are the same for any count.
class ResultGroups {
 public:
  template <typename Keep, typename KeyOf>
  ResultGroups(size_t groupCount, Keep keep, KeyOf keyOf) {
    // Every key from result 1 on is written just before it is read: none is set up front.
    const size_t n = static_cast<size_t>(LastResultIndex()) + 1;
    const std::unique_ptr<int32_t[]> keys(new int32_t[n]);
    keys[0] = -1;
    Build(groupCount, keys.get(), n, [&](size_t r) {
      const TScanResult& result = ScanResults[r];
      int32_t key = -1;
      if (keep(result)) {
        const int64_t k = keyOf(result);
        if (k >= 0 && static_cast<size_t>(k) < groupCount) key = static_cast<int32_t>(k);
      }
      keys[r] = key;
    });
  }
  // keys[r]: the group of result r (1..), -1 for none.
  ResultGroups(size_t groupCount, const std::vector<int32_t>& keys) : ResultGroups(groupCount, keys.data(), keys.size()) {}
  ResultGroups(size_t groupCount, const int32_t* keys, size_t n) { Build(groupCount, keys, n, [](size_t) {}); }

  size_t size() const { return start_.size() - 2; }
  const int* begin(size_t g) const { return indices_.get() + start_[g]; }
  const int* end(size_t g) const { return indices_.get() + start_[g + 1]; }

 private:
  // Counts the results of each group, run by run (fill(r) sets keys[r] just before it is
  // read), then lists them. A run needs a count per group, so few results over many
  // groups stay one run.
  template <typename Fill>
  void Build(size_t groupCount, const int32_t* keys, size_t n, Fill fill) {
    start_.assign(groupCount + 2, 0);
    const int threads = ScoringThreads();
    size_t runs = 1;
    if (threads > 1 && n >= kRunLength) runs = std::min<size_t>(static_cast<size_t>(threads), 1 + n / (groupCount + 1));
    auto runStart = [&](size_t c) { return n * c / runs; };
    std::vector<uint32_t> next(runs * groupCount, 0);  // run-major
    SpreadBlocks(runs, 1, threads, nullptr, [&](size_t c, size_t) {
      uint32_t* count = next.data() + c * groupCount;
      for (size_t r = std::max<size_t>(runStart(c), 1); r < runStart(c + 1); ++r) {
        fill(r);
        if (keys[r] >= 0) ++count[static_cast<size_t>(keys[r])];
      }
    });
    uint32_t total = 0;
    for (size_t g = 0; g < groupCount; ++g) {
      start_[g] = total;
      for (size_t c = 0; c < runs; ++c) {
        const uint32_t count = next[c * groupCount + g];
        next[c * groupCount + g] = total;
        total += count;
      }
    }
    start_[groupCount] = start_[groupCount + 1] = total;
    // Each place is written once below.
    indices_.reset(new int[total]);
    SpreadBlocks(runs, 1, threads, nullptr, [&](size_t c, size_t) {
      uint32_t* at = next.data() + c * groupCount;
      for (size_t r = std::max<size_t>(runStart(c), 1); r < runStart(c + 1); ++r)
        if (keys[r] >= 0) indices_[at[static_cast<size_t>(keys[r])]++] = static_cast<int>(r);
    });
  }

  static constexpr size_t kRunLength = 32768;

  std::vector<uint32_t> start_;
  std::unique_ptr<int[]> indices_;
};

// The results of every scan 0..last that keep accepts (scan 0 is a valid lookup).
template <typename Keep>
ResultGroups GroupResultsByScan(Keep keep) {
  return ResultGroups(Scans.size(), keep, [](const TScanResult& r) { return int64_t{r.ScanID}; });
}
// The results of every protein 1..last that keep accepts.
template <typename Keep>
ResultGroups GroupResultsByProtein(Keep keep) {
  return ResultGroups(Proteins.size(), keep,
                      [](const TScanResult& r) { return r.ProteinAID >= 1 ? int64_t{r.ProteinAID} : int64_t{-1}; });
}

// Calls visit(s, first, end) for every scan s from 0 to the last, [first, end) holding the
// indices of the results of s that keep accepts, in index order. Results naming no scan
// are left out.
template <typename Keep, typename Visit>
void ForEachScansResults(Keep keep, Visit visit) {
  const ResultGroups groups = GroupResultsByScan(keep);
  for (size_t s = 0; s < groups.size(); ++s) visit(s, groups.begin(s), groups.end(s));
}

// Calls visit(g, first, end) for every group g of groups from firstGroup on, blocks of
// groups spread over threads: visit may write only the records of its own group.
template <typename Visit>
void SpreadGroups(const ResultGroups& groups, size_t firstGroup, size_t block, Visit visit) {
  SpreadBlocks(groups.size(), block, ScoringThreads(), nullptr, [&](size_t first, size_t end) {
    for (size_t g = std::max(first, firstGroup); g < end; ++g) visit(g, groups.begin(g), groups.end(g));
  });
}

// Every result, by the protein and by the scan it names: a step given these groups (its
// driver builds them once for the steps that neither add results nor change the protein
// or scan one names) picks the results it counts from them.
inline ResultGroups AllResultsByProtein() {
  return GroupResultsByProtein([](const TScanResult&) { return true; });
}
inline ResultGroups AllResultsByScan() {
  return GroupResultsByScan([](const TScanResult&) { return true; });
}

// Both of the above, each result read once for the two keys.
inline std::pair<ResultGroups, ResultGroups> AllResultsByProteinAndScan() {
  const size_t n = static_cast<size_t>(LastResultIndex()) + 1;
  // Each key is first written by the thread that works out its result: zeroed up front,
  // the lists took their page faults on this thread alone.
  const std::unique_ptr<int32_t[]> byProtein(new int32_t[n]), byScan(new int32_t[n]);
  byProtein[0] = byScan[0] = -1;
  const size_t proteins = Proteins.size(), scans = Scans.size();
  SpreadBlocks(n, 16384, ScoringThreads(), nullptr, [&](size_t first, size_t end) {
    for (size_t r = std::max<size_t>(first, 1); r < end; ++r) {
      const TScanResult& result = ScanResults[r];
      const int64_t protein = result.ProteinAID, scan = result.ScanID;
      byProtein[r] = protein >= 1 && static_cast<size_t>(protein) < proteins ? static_cast<int32_t>(protein) : -1;
      byScan[r] = scan >= 0 && static_cast<size_t>(scan) < scans ? static_cast<int32_t>(scan) : -1;
    }
  });
  const int32_t* const proteinKeys = byProtein.get();
  const int32_t* const scanKeys = byScan.get();
  return {ResultGroups(proteins, proteinKeys, n), ResultGroups(scans, scanKeys, n)};
}

// Round (halves to even) into an Integer field, saturated at its limits.
inline int32_t RoundToInt32(double x) {
  return static_cast<int32_t>(std::clamp<int64_t>(ui::Round(x), std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
inline int32_t SaturateToInt32(int64_t x) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Sets every protein's field to the saturated sum of value(r) over the results keep
// accepts, added in index order.
template <typename Keep, typename Value>
void SumPerProteinPlain(int32_t TProtein::*field, Keep keep, Value value) {
  for (TProtein& p : Proteins) p.*field = 0;
  for (int r = 1; r <= LastResultIndex(); ++r) {
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    if (!keep(result)) continue;
    if (TProtein* p = ProteinRecord(result.ProteinAID)) p->*field = SaturateToInt32(int64_t{p->*field} + value(result));
  }
}

// A protein's sum is its own results' in index order: the proteins are spread over threads.
// One thread walks the results in index order instead: the groups' records lie scattered.
template <typename Keep, typename Value>
void SumPerProtein(int32_t TProtein::*field, const ResultGroups& byProtein, Keep keep, Value value) {
  if (ScoringThreads() == 1) return SumPerProteinPlain(field, keep, value);
  if (!Proteins.empty()) Proteins[0].*field = 0;
  SpreadGroups(byProtein, 1, 16, [&](size_t p, const int* first, const int* end) {
    int32_t sum = 0;
    for (const int* r = first; r != end; ++r)
      if (const TScanResult& result = ScanResults[static_cast<size_t>(*r)]; keep(result))
        sum = SaturateToInt32(int64_t{sum} + value(result));
    Proteins[p].*field = sum;
  });
}

// Time of day + " - Done: " + text.
inline void LogDone(const std::string& text) { ui::Log(ui::TimeText() + " - Done: " + text); }

// Guarded lookups of the records a result's index fields name, and the conversions the
// scoring steps share.
//
// Index bases: Scans 1-based, but the blank scan 0 is a valid lookup (a result may name
// it); Proteins and Peptides 1-based, element 0 is never returned; ScanResults 1-based.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/search_threads.h"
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

// The indices of the results that keep accepts, grouped by the scan (or the protein)
// they name, each group in index order. Results naming none are left out.
class ResultGroups {
 public:
  template <typename Keep, typename KeyOf>
  ResultGroups(size_t groupCount, Keep keep, KeyOf keyOf) : start_(groupCount + 2, 0) {
    const int last = LastResultIndex();
    auto key = [&](const TScanResult& result) -> int64_t {
      if (!keep(result)) return -1;
      const int64_t k = keyOf(result);
      return k >= 0 && static_cast<size_t>(k) < groupCount ? k : -1;
    };
    for (int r = 1; r <= last; ++r)
      if (const int64_t k = key(ScanResults[static_cast<size_t>(r)]); k >= 0) ++start_[static_cast<size_t>(k) + 1];
    for (size_t g = 1; g < start_.size(); ++g) start_[g] += start_[g - 1];
    indices_.resize(start_[groupCount]);
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    for (int r = 1; r <= last; ++r)
      if (const int64_t k = key(ScanResults[static_cast<size_t>(r)]); k >= 0) indices_[next[static_cast<size_t>(k)]++] = r;
  }
  size_t size() const { return start_.size() - 2; }
  const int* begin(size_t g) const { return indices_.data() + start_[g]; }
  const int* end(size_t g) const { return indices_.data() + start_[g + 1]; }

 private:
  std::vector<uint32_t> start_;
  std::vector<int> indices_;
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

// The threads the scoring steps spread their per-scan and per-protein work over: each
// writes only the records of its scan or protein, so the outcome is the same for any count.
inline int ScoringThreads() { return Multithreading ? MaxSearchThreads() : 1; }

// Calls work(first, end) for consecutive blocks of [0, n), spread over `threads`, each
// block on one thread. With a pump, this thread lets window messages run between slices
// of blocks, while no block is being worked on.
template <typename Work>
void SpreadBlocks(size_t n, size_t block, int threads, LoopPump* pump, Work work) {
  if (n == 0) return;
  block = std::max<size_t>(block, 1);
  const size_t blocks = (n + block - 1) / block;
  const size_t perSlice = pump != nullptr ? 16 * static_cast<size_t>(std::max(threads, 1)) : blocks;
  for (size_t slice = 0; slice < blocks; slice += perSlice) {
    const long first = static_cast<long>(slice), end = static_cast<long>(std::min(blocks, slice + perSlice));
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::max(threads, 1)) if (threads > 1 && end - first > 1)
    for (long b = first; b < end; ++b)
      work(static_cast<size_t>(b) * block, std::min(n, (static_cast<size_t>(b) + 1) * block));
    if (pump != nullptr) pump->Poll();
  }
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

// Time of day + " - Done: " + text.
inline void LogDone(const std::string& text) { ui::Log(ui::TimeText() + " - Done: " + text); }

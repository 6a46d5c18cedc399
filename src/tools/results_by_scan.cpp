/*
 * Groups result indices by scan with a counting sort: counts per scan, a prefix sum into start
 * offsets, then a second pass that places each result, so each scan's results stay in list order.
 */
#include "tools/results_by_scan.h"

#include "model/globals.h"

ResultsByScan::ResultsByScan() : begin_(Scans.size() + 1, 0) {
  const auto scanOf = [](const TScanResult& r) -> int64_t {
    return r.ScanID >= 1 && static_cast<size_t>(r.ScanID) < Scans.size() ? r.ScanID : -1;
  };
  for (size_t j = 1; j < ScanResults.size(); ++j)
    if (const int64_t s = scanOf(ScanResults[j]); s > 0) ++begin_[static_cast<size_t>(s) + 1];
  for (size_t s = 1; s < begin_.size(); ++s) begin_[s] += begin_[s - 1];
  results_.resize(begin_.back());
  std::vector<uint32_t> next(begin_.begin(), begin_.end() - 1);
  for (size_t j = 1; j < ScanResults.size(); ++j)
    if (const int64_t s = scanOf(ScanResults[j]); s > 0) results_[next[static_cast<size_t>(s)]++] = static_cast<int32_t>(j);
}

std::span<const int32_t> ResultsByScan::Of(int64_t s) const {
  if (s < 1 || static_cast<size_t>(s) + 1 >= begin_.size()) return {};
  const size_t b = begin_[static_cast<size_t>(s)], e = begin_[static_cast<size_t>(s) + 1];
  return {results_.data() + b, e - b};
}

// The results of each scan: ScanResults (1-based) grouped by ScanID, in list order, for
// the windows that list a scan's results. Built from the lists as they are; a result
// whose scan lies outside Scans belongs to no scan.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

class ResultsByScan {
 public:
  ResultsByScan();
  // Indices into ScanResults of the results of scan s, ascending; empty outside Scans.
  std::span<const int32_t> Of(int64_t s) const;

 private:
  std::vector<uint32_t> begin_;  // by scan; begin_[s + 1] - begin_[s] results
  std::vector<int32_t> results_;
};

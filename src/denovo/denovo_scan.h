// What the de novo window's parts share: the current scan (null when CurrentScan names
// no loaded scan), the per-peak label arrays read safely, and the index checks.
#pragma once
#include <cstddef>
#include <string>

#include "model/denovo_blocks.h"
#include "model/globals.h"
#include "model/scan.h"

inline TScan* DenovoScan(int S) {
  if (S < 1 || static_cast<size_t>(S) >= Scans.size()) return nullptr;
  return &Scans[static_cast<size_t>(S)];
}
inline TScan* DenovoScan() { return DenovoScan(CurrentScan); }

inline const std::string& PeakText(const std::vector<PeakLabel>& labels, size_t j) {
  static const std::string none;
  return j < labels.size() ? labels[j].str() : none;
}
template <typename T>
T PeakValue(const std::vector<T>& values, size_t j) {
  return j < values.size() ? values[j] : T{};
}
inline size_t PeakCount(const TScan& scan) { return scan.mz.empty() ? 0 : scan.mz.size() - 1; }

inline bool ValidBlock(const DenovoBlockList& list, int B) { return B >= 0 && static_cast<size_t>(B) < list.size(); }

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

// Calls visit(s, first, end) for every scan s from 0 to the last, [first, end) holding the
// indices of the results of s that keep accepts, in index order. Results naming no scan
// are left out.
template <typename Keep, typename Visit>
void ForEachScansResults(Keep keep, Visit visit) {
  const int last = LastResultIndex();
  const size_t scanCount = Scans.size();
  std::vector<uint32_t> start(scanCount + 2, 0);
  for (int r = 1; r <= last; ++r) {
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    if (keep(result) && ScanRecord(result.ScanID) != nullptr) ++start[static_cast<size_t>(result.ScanID) + 1];
  }
  for (size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];
  std::vector<int> byScan(start[scanCount]);
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (int r = 1; r <= last; ++r) {
    const TScanResult& result = ScanResults[static_cast<size_t>(r)];
    if (keep(result) && ScanRecord(result.ScanID) != nullptr) byScan[next[static_cast<size_t>(result.ScanID)]++] = r;
  }
  for (size_t s = 0; s < scanCount; ++s) visit(s, byScan.data() + start[s], byScan.data() + start[s + 1]);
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

// The per-peak annotation arrays of a scan (labels, keep flags, ranks, ion assignments):
// sized together by the first step that writes any of them, so they stay parallel to mz.
//
// Index base: 1, like every per-peak array (element 0 unused). A scan without peaks keeps
// them empty.
#pragma once
#include <vector>

#include "model/scan.h"

// Sizes every annotation array of the scan to mz.size() with its reading state (peakKeep
// and IsSingleton on for real peaks, everything else 0, off or unlabelled), and an empty
// peakCharge too (every charge 0). Arrays already of that size keep their contents, so any
// step may call it before it writes.
void SizePeakAnnotations(TScan& scan);

// True once SizePeakAnnotations (or a step that sized them itself) ran on this scan.
bool HasPeakAnnotations(const TScan& scan);

// The header of a working copy of a scan: precursor, charge, title, scan number, ignore
// flag, intensity figures, matched count, retention and file. Other fields are untouched.
void CopyScanHeader(const TScan& from, TScan& to);

// to = from's entries 1 to the last of from.mz, in an array of mz's length; entries from
// lacks, and entry 0, are blank.
template <typename T>
void CopyPeakArray(std::vector<T>& to, const std::vector<T>& from, size_t length) {
  to.assign(length, T{});
  for (size_t j = 1; j < length && j < from.size(); ++j) to[j] = from[j];
}

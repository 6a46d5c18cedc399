// The peak types that deisotoping writes into a scan's peaktype array, and how a pass asks
// for them. A scan whose annotation arrays are not sized yet has only unlabelled peaks.
#pragma once
#include <cstddef>

#include "model/peak_label.h"
#include "model/scan.h"

// kMono marks the first peak of an isotope cluster, kIsotope a later member: no matcher or
// statistic counts an isotope.
inline bool IsIsotope(const TScan& s, size_t k) { return k < s.peaktype.size() && s.peaktype[k] == kIsotope; }
inline bool IsMono(const TScan& s, size_t k) { return k < s.peaktype.size() && s.peaktype[k] == kMono; }

#include "input/scan_peaks.h"

#include <sys/mman.h>

#include <cstdint>

#include "input/number_text.h"
#include "model/globals.h"
#include "model/settings.h"

TScan NewScan() {
  TScan s;
  s.MSLevel = 2;
  return s;
}

TScan& AppendNewScan() {
  TScan& s = Scans.emplace_back();
  s.MSLevel = 2;
  return s;
}

void ReserveScanRecords(size_t more) {
  if (Scans.capacity() - Scans.size() >= more) return;
  Scans.reserve(Scans.size() + more);
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(Scans.data() + Scans.size());
  const auto end = reinterpret_cast<uintptr_t>(Scans.data() + Scans.capacity());
  const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1), last = end & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void StorePeaks(TScan& s, const float* mz, const float* intensity, const int* charge, size_t count) {
  if (count == 0) return;
  const size_t n = count + 1;
  // Exactly n elements each: a loaded file holds these arrays and nothing more. Most files
  // state no peak charge; their scans keep peakCharge empty (every charge 0).
  s.mz.reserve(n);
  s.mz.push_back(0.0f);
  s.mz.insert(s.mz.end(), mz, mz + count);
  s.intensity.reserve(n);
  s.intensity.push_back(0.0f);
  s.intensity.insert(s.intensity.end(), intensity, intensity + count);
  if (!charge) return;
  s.peakCharge.reserve(n);
  s.peakCharge.push_back(0);
  s.peakCharge.insert(s.peakCharge.end(), charge, charge + count);
}

float PrecursorMass(float mz, int z) {
  const float zh = static_cast<float>(z) * HydrogenMass;
  return peaktext::ToSingle(static_cast<double>(mz) * z - static_cast<double>(zh));
}

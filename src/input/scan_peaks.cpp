#include "input/scan_peaks.h"

#include "input/number_text.h"
#include "model/settings.h"

TScan NewScan() {
  TScan s;
  s.MSLevel = 2;
  return s;
}

void StorePeaks(TScan& s, const float* mz, const float* intensity, const int* charge, size_t count) {
  if (count == 0) return;
  const size_t n = count + 1;
  // Exactly n elements each: a loaded file holds these three arrays and nothing more.
  s.mz.reserve(n);
  s.mz.push_back(0.0f);
  s.mz.insert(s.mz.end(), mz, mz + count);
  s.intensity.reserve(n);
  s.intensity.push_back(0.0f);
  s.intensity.insert(s.intensity.end(), intensity, intensity + count);
  s.peakCharge.reserve(n);
  s.peakCharge.push_back(0);
  if (charge)
    s.peakCharge.insert(s.peakCharge.end(), charge, charge + count);
  else
    s.peakCharge.resize(n, 0);
}

float PrecursorMass(float mz, int z) {
  const float zh = static_cast<float>(z) * HydrogenMass;
  return peaktext::ToSingle(static_cast<double>(mz) * z - static_cast<double>(zh));
}

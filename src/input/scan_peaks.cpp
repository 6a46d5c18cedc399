#include "input/scan_peaks.h"

#include "input/number_text.h"
#include "model/scan_annotations.h"
#include "model/settings.h"

TScan NewScan() {
  TScan s;
  s.MSLevel = 2;
  return s;
}

void StorePeaks(TScan& s, const float* mz, const float* intensity, const int* charge, size_t count) {
  if (count == 0) return;
  const size_t n = count + 1;
  s.mz.assign(n, 0.0f);
  s.intensity.assign(n, 0.0f);
  s.peakCharge.assign(n, 0);
  for (size_t k = 1; k < n; ++k) {
    s.mz[k] = mz[k - 1];
    s.intensity[k] = intensity[k - 1];
    if (charge) s.peakCharge[k] = charge[k - 1];
  }
  SizePeakAnnotations(s);
}

float PrecursorMass(float mz, int z) {
  const float zh = static_cast<float>(z) * HydrogenMass;
  return peaktext::ToSingle(static_cast<double>(mz) * z - static_cast<double>(zh));
}

#include "tools/itraq_tagging.h"

#include <algorithm>
#include <cmath>

#include "model/globals.h"
#include "ui/numbers.h"

namespace {

constexpr float kNoiseIntensity = 2.0f;
// Reporter ions lie below this; an intense peak above it means the look went past them.
constexpr float kReporterRegionEndMz = 200.0f;

// The peak index of the reporter at reporterMz, 0 when the scan has none.
size_t FindReporter(const TScan& scan, float reporterMz, float toleranceDa) {
  const size_t peaks = std::min(scan.mz.size(), scan.intensity.size());
  for (size_t k = 1; k < peaks; ++k) {
    if (!(scan.intensity[k] > kNoiseIntensity)) continue;
    if (scan.mz[k] > kReporterRegionEndMz) return 0;
    if (std::fabs(scan.mz[k] - reporterMz) <= toleranceDa) return k;
  }
  return 0;
}

}  // namespace

void TagScansWithLabel(const TItraQ& label, float toleranceDa, bool ignoreIncomplete) {
  const size_t n = label.RI.size();
  if (n == 0) return;
  for (TScan& scan : Scans) {
    scan.MutableExtra().ItraQMZ.assign(n, 0.0f);
    scan.MutableExtra().ItraQint.assign(n, 0.0f);
    scan.MutableExtra().ItraqObserved.assign(n, false);
    int found = 0;
    for (size_t r = 0; r < n; ++r) {
      const size_t k = FindReporter(scan, label.RI[r], toleranceDa);
      if (k == 0) continue;
      scan.MutableExtra().ItraQMZ[r] = scan.mz[k];
      scan.MutableExtra().ItraQint[r] = scan.intensity[k];
      scan.MutableExtra().ItraqObserved[r] = true;
      ++found;
    }
    scan.MutableExtra().ItraqScore = static_cast<int32_t>(ui::Round(static_cast<double>(found) / static_cast<double>(n) * 100.0));
    if (ignoreIncomplete && scan.Extra().ItraqScore < 100) scan.flagIgnoreScan = true;
  }
}

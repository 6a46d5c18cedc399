/*
 * Sets IsTopPeak on the most intense non-isotope peaks of every scan, one scan per worker call,
 * each worker thread reusing its own index buffer from scan to scan.
 */
#include "search/top_peaks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/scan_threads.h"
#include "model/search_settings.h"
#include "ui/log.h"

namespace {

void FlagTopPeaks(TScan& scan, int topPeaks, std::vector<int>& order) {
  const int n = static_cast<int>(scan.mz.size()) - 1;
  if (n < 0) return;
  SizePeakAnnotations(scan);
  // A peak without an intensity entry counts as 0 and a NaN intensity as -INFINITY, so NaN peaks
  // sort last and the comparison stays a consistent ordering.
  auto intensity = [&](int j) {
    const float v = static_cast<size_t>(j) < scan.intensity.size() ? scan.intensity[static_cast<size_t>(j)] : 0.0f;
    return std::isnan(v) ? -INFINITY : v;
  };
  order.resize(static_cast<size_t>(n) + 1);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return intensity(a) > intensity(b); });
  int flagged = 0;
  for (int j : order) {
    // n is the last peak index, so a scan of 5 peaks (0..4) gets at most 4 flags even when
    // topPeaks is larger.
    if (flagged >= topPeaks || flagged >= n) break;
    if (scan.peaktype[static_cast<size_t>(j)] == kIsotope) continue;
    scan.IsTopPeak[static_cast<size_t>(j)] = true;
    ++flagged;
  }
}

}  // namespace

void AnnotateTopPeaks(int topPeaks) {
  ui::Log("Now: Annotating " + std::to_string(topPeaks) + " top peaks for each scan");
  ForEachScanOnThreads(0, Scans.size(), [topPeaks](size_t i) {
    thread_local std::vector<int> order;
    FlagTopPeaks(Scans[i], topPeaks, order);
  });
  ui::Log("Done: annotating top peaks");
}

void AnnotateTopPeaks() { AnnotateTopPeaks(CurrentSearchSettings().level2.topPeaks); }

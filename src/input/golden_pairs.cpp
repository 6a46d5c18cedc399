/*
 * Finds golden pairs in scans of MS level 2 and up: pairs of peaks whose m/z values fit a fragment
 * and its complement to the precursor mass. FindScanGoldenPairsPlain compares each peak with every
 * later one. FindScanGoldenPairs instead asks a PeakMzIndex for peaks near the complement
 * positions and passes its candidates to Pair in index order. Pair stores results in the scan's
 * extra record, and SetHighestGoldenPairs reads those counts per unique precursor.
 */
#include "input/golden_pairs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/peak_mz_index.h"
#include "model/globals.h"
#include "model/peak_types.h"
#include "model/settings.h"
#include "ui/log.h"

namespace {

constexpr float PairToleranceMz = 0.4f;

// Where the complement of peak j lies, singly and doubly charged; every step in single
// precision.
struct Complement {
  float w1, w2;
  Complement(const TScan& s, size_t j) {
    const int charge = j < s.peakCharge.size() ? s.peakCharge[j] : 0;
    // An unknown charge of 0 is treated as 1. Example with z = 1, precursormass 1000 and mz 400,
    // where H is HydrogenMass: fragmentMass = 400 - H, complementMass = 600 + H, w1 = 600 + 2H and
    // w2 = 300 + 1.5H.
    const float z = static_cast<float>(charge == 0 ? 1 : charge);
    const float fragmentMass = s.mz[j] * z - z * HydrogenMass;
    const float complementMass = s.precursormass - fragmentMass;
    w1 = complementMass + HydrogenMass;
    w2 = (complementMass + 2 * HydrogenMass) / 2;
  }
};

void Pair(TScan& s, size_t j, size_t k, const Complement& c) {
  // A peak near both w1 and w2 adds 2 to GoldenPairsCount but is stored as one pair.
  const int matches = (std::fabs(s.mz[k] - c.w1) <= PairToleranceMz) + (std::fabs(s.mz[k] - c.w2) <= PairToleranceMz);
  if (matches == 0) return;
  TScanExtra& x = s.MutableExtra();
  x.GoldenPairsCount += matches;
  if (x.GPMZA.empty()) {
    // A 0 is stored first, once, so GPMZA and GPMZB hold their pairs from index 1.
    x.GPMZA.push_back(0);
    x.GPMZB.push_back(0);
  }
  x.GPMZA.push_back(s.mz[j]);
  x.GPMZB.push_back(s.mz[k]);
}

void ClearPairs(TScan& s) {
  if (!s.extra.Has()) return;  // nothing to clear, and no side record made for it
  TScanExtra& x = s.MutableExtra();
  x.GoldenPairsCount = 0;
  x.GPMZA.clear();
  x.GPMZB.clear();
}

// thread_local gives each thread its own index and partner buffer, so calls on different threads
// do not share them.
thread_local PeakMzIndex pairIndex;
thread_local std::vector<int32_t> partners;

}  // namespace

void FindScanGoldenPairsPlain(TScan& s) {
  ClearPairs(s);
  const size_t n = s.mz.size();
  // j skips peak 0 and the last peak. k starts at j itself, so a peak can pair with itself.
  for (size_t j = 1; j + 1 < n; ++j) {
    if (IsIsotope(s, j)) continue;
    const Complement c(s, j);
    for (size_t k = j; k < n; ++k)
      if (!IsIsotope(s, k)) Pair(s, j, k, c);
  }
}

void FindScanGoldenPairs(TScan& s) {
  ClearPairs(s);
  const size_t n = s.mz.size();
  if (n < 3) return;
  pairIndex.Build(s);
  for (size_t j = 1; j + 1 < n; ++j) {
    if (IsIsotope(s, j)) continue;
    const Complement c(s, j);
    partners.clear();
    auto collect = [&](int32_t k) {
      // Only partners at or after j are kept, matching the plain loop's range for k.
      if (static_cast<size_t>(k) >= j) partners.push_back(k);
      return false;
    };
    pairIndex.AnyNear(c.w1, PairToleranceMz, collect);
    pairIndex.AnyNear(c.w2, PairToleranceMz, collect);
    // Pairs are listed in index order, as the full comparison meets them.
    std::sort(partners.begin(), partners.end());
    // A peak near both w1 and w2 is found by both searches. unique keeps it once, because Pair
    // itself counts both matches.
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    for (int32_t k : partners) Pair(s, j, static_cast<size_t>(k), c);
  }
}

void FindGoldenPairs() {
  ui::Log("Status: Finding golden pairs");
  int withPairs = 0;
  for (size_t i = 1; i < Scans.size(); ++i) {
    TScan& s = Scans[i];
    if (s.flagIgnoreScan || s.MSLevel <= 1) continue;
    FindScanGoldenPairs(s);
    withPairs += s.Extra().GoldenPairsCount > 0;
  }
  ui::Log("");
  ui::Log("Done: Golden pairing");
  ui::Log("Total number of scans with GPs: " + std::to_string(withPairs));
}

void SetHighestGoldenPairs() {
  for (TUniquePrecursor& u : UniquePrecursors) {
    int32_t highest = 0;
    for (size_t m = 1; m < u.Scans.size(); ++m) {
      const int32_t scan = u.Scans[m];
      // Scan numbers outside 1..Scans.size() - 1 are skipped, and a precursor with no valid scan
      // gets 0.
      if (scan > 0 && static_cast<size_t>(scan) < Scans.size()) highest = std::max(highest, Scans[scan].Extra().GoldenPairsCount);
    }
    u.HighestGoldenPair = highest;
  }
}

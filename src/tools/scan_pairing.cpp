/*
 * Finds pairs of MS/MS scans in two ways. By mass, the later scan's precursor mass must exceed the
 * earlier's by delta within tolerance at equal charge, as the identification mode allows. By
 * similarity, the charges must be equal and the average m/z within 0.1. Each way has a plain loop
 * over every later scan and an indexed version that narrows the candidates through ByChargeAndKey
 * and then applies the same exact test, so both give pairs (lower index, higher index) in the same
 * order.
 */
#include "tools/scan_pairing.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/globals.h"

namespace {

constexpr float kSimilarMz = 0.1f;

bool Identified(const TScan& s) { return s.matched > 0; }

// A NaN or non-positive precursor mass never pairs.
bool Pairable(const TScan& s) { return s.MSLevel >= 2 && s.precursormass > 0; }

// The pairing test in single precision, as the listing has always made it.
bool MassesPair(float first, float second, const PairingSettings& p) {
  const float difference = second - first;
  // With delta 16 and tolerance 0.02, masses 1000 and 1016.01 pair but 1016.03 does not. Order
  // matters: 1016.01 before 1000 gives -32.01 and no pair.
  return std::fabs(difference - p.delta) <= p.tolerance;
}

bool TakesPart(const TScan& first, const TScan& second, PairMode mode) {
  switch (mode) {
    case PairMode::AllScans:
      return true;
    case PairMode::OneIdentified:
      return Identified(first) || Identified(second);
    case PairMode::BothIdentified:
      return Identified(first) && Identified(second);
  }
  return false;
}

bool Similar(const TScan& a, const TScan& b) {
  return a.MSLevel > 1 && b.MSLevel > 1 && a.numcharge == b.numcharge &&
         std::fabs(a.AverageMZ - b.AverageMZ) <= kSimilarMz;
}

// Scans of each charge sorted by a key, for window look-ups that are then checked by the
// exact test. The window is widened by a few float steps of the key's size.
class ByChargeAndKey {
 public:
  template <typename Take, typename Key>
  ByChargeAndKey(Take take, Key key) {
    for (size_t i = 1; i < Scans.size(); ++i)
      if (take(Scans[i])) groups_[Scans[i].numcharge].push_back({key(Scans[i]), static_cast<int>(i)});
    for (auto& [charge, entries] : groups_) std::sort(entries.begin(), entries.end());
  }
  // Scans of `charge` after `after` whose key lies in [low, high] widened, ascending by index.
  void Within(int charge, float low, float high, int after, std::vector<int>& out) const {
    out.clear();
    const auto g = groups_.find(charge);
    if (g == groups_.end()) return;
    // The absolute part covers small keys and the relative part the float spacing of large ones;
    // keys near 1016 get about 0.011 extra on each side, which only widens the set of candidates.
    const float slack = 1e-5f * std::max(std::fabs(low), std::fabs(high)) + 1e-3f;
    const auto& entries = g->second;
    // Scan 0 sorts before every real scan with an equal key, so this finds the first entry at or
    // above the widened low end.
    auto it = std::lower_bound(entries.begin(), entries.end(), Entry{low - slack, 0});
    for (; it != entries.end() && it->key <= high + slack; ++it)
      if (it->scan > after) out.push_back(it->scan);
    // Entries come out in key order, and sorting by scan index gives the partners in the order the
    // plain loop visits them.
    std::sort(out.begin(), out.end());
  }

 private:
  struct Entry {
    float key;
    int scan;
    bool operator<(const Entry& o) const { return key < o.key || (key == o.key && scan < o.scan); }
  };
  std::map<int, std::vector<Entry>> groups_;
};

}  // namespace

std::vector<ScanPair> FindScanPairsPlain(const PairingSettings& p, const AfterFirstScan& after) {
  std::vector<ScanPair> pairs;
  const int last = static_cast<int>(Scans.size()) - 1;
  for (int j = 1; j < last; ++j) {
    const TScan& a = Scans[static_cast<size_t>(j)];
    if (Pairable(a)) {
      for (int k = j + 1; k <= last; ++k) {
        const TScan& b = Scans[static_cast<size_t>(k)];
        if (Pairable(b) && a.numcharge == b.numcharge && TakesPart(a, b, p.mode) &&
            MassesPair(a.precursormass, b.precursormass, p))
          pairs.push_back({j, k});
      }
    }
    if (after && !after()) break;
    // The limit is checked only after a first scan's whole row, so the list can end with more than
    // limit pairs; an after that returns false stops before this check.
    if (static_cast<int>(pairs.size()) > p.limit) break;
  }
  return pairs;
}

std::vector<ScanPair> FindScanPairs(const PairingSettings& p, const AfterFirstScan& after) {
  std::vector<ScanPair> pairs;
  const ByChargeAndKey index(Pairable, [](const TScan& s) { return s.precursormass; });
  const int last = static_cast<int>(Scans.size()) - 1;
  std::vector<int> partners;
  for (int j = 1; j < last; ++j) {
    const TScan& a = Scans[static_cast<size_t>(j)];
    // Without an identified first scan, only identified partners can pair in "one" mode.
    if (Pairable(a) && (p.mode != PairMode::BothIdentified || Identified(a))) {
      // The window is centred on the mass a partner would need, and each candidate is still
      // checked with MassesPair, since float rounding of the centre can differ from the test's
      // difference.
      const float centre = a.precursormass + p.delta;
      index.Within(a.numcharge, centre - p.tolerance, centre + p.tolerance, j, partners);
      for (int k : partners) {
        const TScan& b = Scans[static_cast<size_t>(k)];
        if (TakesPart(a, b, p.mode) && MassesPair(a.precursormass, b.precursormass, p)) pairs.push_back({j, k});
      }
    }
    if (after && !after()) break;
    if (static_cast<int>(pairs.size()) > p.limit) break;
  }
  return pairs;
}

std::vector<ScanPair> FindSimilarScansPlain(const AfterScan& after) {
  std::vector<ScanPair> pairs;
  const int last = static_cast<int>(Scans.size()) - 1;
  for (int i = 1; i <= last; ++i) {
    if (Scans[static_cast<size_t>(i)].MSLevel > 1)
      for (int j = i + 1; j <= last; ++j)
        if (Similar(Scans[static_cast<size_t>(i)], Scans[static_cast<size_t>(j)])) pairs.push_back({i, j});
    // Here after cannot stop the search; it only receives each scan index.
    if (after) after(i);
  }
  return pairs;
}

std::vector<ScanPair> FindSimilarScans(const AfterScan& after) {
  std::vector<ScanPair> pairs;
  const ByChargeAndKey index([](const TScan& s) { return s.MSLevel > 1; }, [](const TScan& s) { return s.AverageMZ; });
  const int last = static_cast<int>(Scans.size()) - 1;
  std::vector<int> partners;
  for (int i = 1; i <= last; ++i) {
    const TScan& a = Scans[static_cast<size_t>(i)];
    if (a.MSLevel > 1) {
      index.Within(a.numcharge, a.AverageMZ - kSimilarMz, a.AverageMZ + kSimilarMz, i, partners);
      for (int j : partners)
        if (Similar(a, Scans[static_cast<size_t>(j)])) pairs.push_back({i, j});
    }
    if (after) after(i);
  }
  return pairs;
}

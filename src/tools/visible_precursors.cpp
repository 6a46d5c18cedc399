/*
 * Turns the visible points of the precursor map into selections over the global UniquePrecursors,
 * Scans and ScanResults lists, each read from index 1. Each indexed function builds a KeyIndex of
 * eligible entries sorted by mass or retention. It widens every look-up window by a tiny relative
 * slack so the sorted range holds at least every true match, then reruns the exact test on those
 * candidates, so flags and order agree with the plain loops. The mark functions clear FlagExport
 * before setting it, and the removal tools set ignore flags that SpreadIgnoreFlags later copies to
 * scans and results.
 */
#include "tools/visible_precursors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "model/globals.h"
#include "tools/results_by_scan.h"
#include "ui/numbers.h"

namespace {

// An index returns a superset: its window is this much (relative) wider than the test.
constexpr double kSlack = 1e-9;

double Rounded(double x) { return static_cast<double>(ui::Round(x)); }

// Inclusive, in double: a precursor exactly tolDa away passes.
bool WithinDa(float mass, double at, float tolDa) { return std::fabs(static_cast<double>(mass) - at) <= tolDa; }

bool WithinPpm(float mass, double at, float tolPpm) {
  // The error is relative to the precursor's own mass, not to the point: mass 1000 against
  // 1000.005 gives 5 ppm. A mass of zero or below counts as 0 ppm, so it passes every non-negative
  // tolerance.
  const double ppm = mass > 0 ? std::fabs(static_cast<double>(mass) - at) / mass * 1000000.0 : 0.0;
  return ppm <= tolPpm;
}

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

// The test of one precursor against one point; x is already rounded where the rule says.
bool UnderPoint(const TUniquePrecursor& u, double x, double y, MapOrientation o, const MapWindow& w, float tolDa) {
  // Retention must be strictly closer than 15 s, while the mass test includes its bound; callers
  // pass x already rounded for RMI and RIM.
  switch (o) {
    case MapOrientation::RMI: return WithinDa(u.precursormass, y, tolDa) && std::fabs(u.Retention - x) < 15;
    case MapOrientation::RIM: return std::fabs(u.Retention - x) < 15 && Within(u.AverageIntensity, w.yMin, w.yMax);
    case MapOrientation::MIR:
      return WithinDa(u.precursormass, x, tolDa) && Within(u.AverageIntensity, w.yMin, w.yMax);
  }
  // Reached only for a value outside the three listed orientations.
  return false;
}

bool Exportable(const TScan& s) {
  return s.MSLevel >= 2 && !s.flagIgnoreScan && !s.flagZIgnore && !s.flagFragIgnore;
}

// Entries sorted by a key, ties by entry, for window look-ups.
struct KeyIndex {
  // Parallel to entry and ascending; Range searches it.
  std::vector<double> key;
  std::vector<int32_t> entry;

  template <class KeyOf>
  void Build(const std::vector<int32_t>& entries, KeyOf keyOf) {
    std::vector<std::pair<double, int32_t>> pairs;
    pairs.reserve(entries.size());
    for (int32_t e : entries) pairs.emplace_back(keyOf(e), e);
    // Pairs sort by key, then by entry, so equal keys keep their entries ascending.
    std::sort(pairs.begin(), pairs.end());
    key.resize(pairs.size());
    entry.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) std::tie(key[i], entry[i]) = pairs[i];
  }
  // Positions of the keys within [lo, hi].
  std::pair<size_t, size_t> Range(double lo, double hi) const {
    const size_t b = static_cast<size_t>(std::lower_bound(key.begin(), key.end(), lo) - key.begin());
    const size_t e = static_cast<size_t>(std::upper_bound(key.begin(), key.end(), hi) - key.begin());
    // When lo > hi the upper bound can land before the lower one; max(b, e) turns that into an
    // empty range rather than a reversed one.
    return {b, std::max(b, e)};
  }
};

// The relative part keeps rounding at large values inside the window: at v = 1000 it adds about
// 1e-6 on top of `by`.
double Widen(double v, double by) { return by + kSlack * (std::fabs(v) + 1.0); }

}  // namespace

MapWindow CurrentWindow(const ui::Chart& chart) {
  // Bottom axis gives X and left axis gives Y, as resolved ranges, so automatic axes report their
  // data extent.
  return {chart.BottomAxis().Minimum(), chart.BottomAxis().Maximum(), chart.LeftAxis().Minimum(),
          chart.LeftAxis().Maximum()};
}

std::vector<VisiblePoint> VisiblePoints(const ui::Chart& chart, bool roundX) {
  const MapWindow w = CurrentWindow(chart);
  // Rounding the bounds as well as the points keeps a point at 12.4 inside a range that starts at
  // 12.3.
  const double xMin = roundX ? Rounded(w.xMin) : w.xMin, xMax = roundX ? Rounded(w.xMax) : w.xMax;
  std::vector<VisiblePoint> points;
  for (int si = 0; si < chart.SeriesCount(); ++si) {
    const ui::ChartSeries& s = chart.Series(si);
    if (!s.Active()) continue;
    for (const ui::ChartPoint& p : s.Points()) {
      const double x = roundX ? Rounded(p.x) : p.x;
      // Y is narrowed to float, so the comparison runs at single precision.
      const double y = static_cast<float>(p.y);
      // The stored point keeps its unrounded coordinates; only the test uses rounded X.
      if (Within(x, xMin, xMax) && Within(y, w.yMin, w.yMax)) points.push_back({p.x, p.y});
    }
  }
  return points;
}

std::vector<double> PointMasses(const std::vector<VisiblePoint>& points, MapOrientation o) {
  std::vector<double> masses;
  if (o == MapOrientation::RIM) return masses;
  masses.reserve(points.size());
  for (const VisiblePoint& p : points) masses.push_back(o == MapOrientation::RMI ? p.y : p.x);
  return masses;
}

// ---- removal ----

void IgnorePrecursorsNearMassesPlain(const std::vector<double>& masses, float tolPpm) {
  // Every mass is tried against every precursor; a precursor near several masses is simply flagged
  // again.
  for (double m : masses)
    for (size_t k = 1; k < UniquePrecursors.size(); ++k)
      if (WithinPpm(UniquePrecursors[k].precursormass, m, tolPpm)) UniquePrecursors[k].ignore = true;
}

void IgnorePrecursorsNearMasses(const std::vector<double>& masses, float tolPpm) {
  // A negative or NaN tolerance can never pass WithinPpm, so returning here changes nothing the
  // plain loop would set.
  if (masses.empty() || !(tolPpm >= 0)) return;
  std::vector<int32_t> massed;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    TUniquePrecursor& u = UniquePrecursors[k];
    if (u.precursormass > 0)
      massed.push_back(static_cast<int32_t>(k));
    else if (WithinPpm(u.precursormass, masses.front(), tolPpm))
      u.ignore = true;  // 0 ppm from any mass
  }
  KeyIndex index;
  index.Build(massed, [](int32_t k) { return static_cast<double>(UniquePrecursors[static_cast<size_t>(k)].precursormass); });
  // Relative tolerance: 10 ppm gives t = 1e-5.
  const double t = static_cast<double>(tolPpm) / 1000000.0;
  for (double m : masses) {
    // |pm - m| <= pm * t holds for pm in [m / (1 + t), m / (1 - t)].
    const bool bounded = m > 0 && t < 0.5;
    const double lo = bounded ? m / (1 + t) : -std::numeric_limits<double>::infinity();
    const double hi = bounded ? m / (1 - t) : std::numeric_limits<double>::infinity();
    // Widen with 0 adds only the slack, so float masses on the boundary stay candidates.
    const auto [b, e] = index.Range(bounded ? lo - Widen(lo, 0) : lo, bounded ? hi + Widen(hi, 0) : hi);
    for (size_t i = b; i < e; ++i) {
      TUniquePrecursor& u = UniquePrecursors[static_cast<size_t>(index.entry[i])];
      // The exact test again, so the window may be as generous as it likes.
      if (WithinPpm(u.precursormass, m, tolPpm)) u.ignore = true;
    }
  }
}

// ---- "Show Selected group" ----

std::vector<int32_t> PrecursorsUnderPointsPlain(const std::vector<VisiblePoint>& points, MapOrientation o,
                                                const MapWindow& window, int32_t layer, float tolDa) {
  // Output order: point by point, and within a point ascending precursor index; a precursor
  // matching several points appears once per point.
  std::vector<int32_t> found;
  for (const VisiblePoint& p : points) {
    const double x = o == MapOrientation::MIR ? p.x : Rounded(p.x);
    for (size_t j = 1; j < UniquePrecursors.size(); ++j) {
      const TUniquePrecursor& u = UniquePrecursors[j];
      if (u.Layer == layer && UnderPoint(u, x, p.y, o, window, tolDa)) found.push_back(static_cast<int32_t>(j));
    }
  }
  return found;
}

std::vector<int32_t> PrecursorsUnderPoints(const std::vector<VisiblePoint>& points, MapOrientation o,
                                           const MapWindow& window, int32_t layer, float tolDa) {
  std::vector<int32_t> inLayer;
  for (size_t j = 1; j < UniquePrecursors.size(); ++j)
    if (UniquePrecursors[j].Layer == layer) inLayer.push_back(static_cast<int32_t>(j));
  // RIM looks up by retention, the others by mass.
  KeyIndex index;
  // Only one key per index, so the other condition of each orientation (retention for RMI,
  // intensity for RIM and MIR) is left to UnderPoint.
  index.Build(inLayer, [o](int32_t j) {
    const TUniquePrecursor& u = UniquePrecursors[static_cast<size_t>(j)];
    return o == MapOrientation::RIM ? static_cast<double>(u.Retention) : static_cast<double>(u.precursormass);
  });
  std::vector<int32_t> found, candidates;
  for (const VisiblePoint& p : points) {
    // MIR carries a mass on X, which is not rounded; RMI and RIM carry retention on X, which is
    // rounded as the plain loop does.
    const double x = o == MapOrientation::MIR ? p.x : Rounded(p.x);
    // The keyed value under the point: the mass on Y for RMI, the mass on X for MIR, the retention
    // on X for RIM.
    const double at = o == MapOrientation::RMI ? p.y : x;
    // Retention reaches 15 s either way; masses reach tolDa.
    const double reach = o == MapOrientation::RIM ? 15.0 : static_cast<double>(tolDa);
    const auto [b, e] = index.Range(at - Widen(at, reach), at + Widen(at, reach));
    candidates.assign(index.entry.begin() + static_cast<std::ptrdiff_t>(b),
                      index.entry.begin() + static_cast<std::ptrdiff_t>(e));
    // The index orders candidates by key; sorting by precursor index restores the plain loop's
    // ascending order.
    std::sort(candidates.begin(), candidates.end());
    for (int32_t j : candidates)
      if (UnderPoint(UniquePrecursors[static_cast<size_t>(j)], x, p.y, o, window, tolDa)) found.push_back(j);
  }
  return found;
}

// ---- the visible scans ----

namespace {

std::vector<int32_t> ClearExportMarks() {
  // Every scan, index 0 included, is cleared before new marks are set.
  for (TScan& s : Scans) s.FlagExport = false;
  return {};
}

std::vector<int32_t> Marked() {
  std::vector<int32_t> marked;
  // Collected from index 1 up, so the result is ascending whatever order the masses came in.
  for (size_t i = 1; i < Scans.size(); ++i)
    if (Scans[i].FlagExport) marked.push_back(static_cast<int32_t>(i));
  return marked;
}

}  // namespace

std::vector<int32_t> MarkScansNearMassesPlain(const std::vector<double>& masses, float tolDa) {
  ClearExportMarks();
  for (double m : masses) {
    // Zero, negative and NaN masses mark nothing.
    if (!(m > 0)) continue;
    for (size_t i = 1; i < Scans.size(); ++i)
      if (Exportable(Scans[i]) && WithinDa(Scans[i].precursormass, m, tolDa)) Scans[i].FlagExport = true;
  }
  return Marked();
}

std::vector<int32_t> MarkScansNearMasses(const std::vector<double>& masses, float tolDa) {
  ClearExportMarks();
  std::vector<int32_t> eligible;
  // Filtering before indexing keeps ignored and MS1 scans out of every window.
  for (size_t i = 1; i < Scans.size(); ++i)
    if (Exportable(Scans[i])) eligible.push_back(static_cast<int32_t>(i));
  KeyIndex index;
  index.Build(eligible, [](int32_t i) { return static_cast<double>(Scans[static_cast<size_t>(i)].precursormass); });
  for (double m : masses) {
    if (!(m > 0)) continue;
    // The same inclusive Da test as the plain loop, over candidates within tolDa plus slack.
    const auto [b, e] = index.Range(m - Widen(m, tolDa), m + Widen(m, tolDa));
    for (size_t k = b; k < e; ++k) {
      TScan& s = Scans[static_cast<size_t>(index.entry[k])];
      if (WithinDa(s.precursormass, m, tolDa)) s.FlagExport = true;
    }
  }
  return Marked();
}

// ---- the spread of ignore flags ----

namespace {

// Scan numbers of a precursor outside 1..Scans.size()-1 are skipped instead of indexing out of
// range.
bool ValidScanIndex(int32_t s) { return s >= 1 && static_cast<size_t>(s) < Scans.size(); }

}  // namespace

namespace {

// Each scan of an ignored precursor gets its flag; `ignoreResults` flags that scan's results.
template <class IgnoreResults>
void Spread(IgnoreResults&& ignoreResults) {
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    const TUniquePrecursor& u = UniquePrecursors[k];
    if (!u.ignore) continue;
    // The scan list of a precursor is read from index 1.
    for (size_t i = 1; i < u.Scans.size(); ++i) {
      const int32_t s = u.Scans[i];
      if (!ValidScanIndex(s)) continue;
      Scans[static_cast<size_t>(s)].flagIgnoreScan = true;
      // The results of a scan are flagged only after its own flag is set, once per occurrence of
      // the scan.
      ignoreResults(s);
    }
  }
}

}  // namespace

void SpreadIgnoreFlagsPlain() {
  Spread([](int32_t s) {
    // Scans every result for every scan of an ignored precursor.
    for (size_t r = 1; r < ScanResults.size(); ++r)
      if (ScanResults[r].ScanID == s) ScanResults[r].ignore = true;
  });
}

void SpreadIgnoreFlags() {
  // Built before the spread; Spread sets only ignore flags, never ScanID, so which scan each
  // result belongs to does not change meanwhile.
  const ResultsByScan results;
  Spread([&results](int32_t s) {
    for (int32_t r : results.Of(s)) ScanResults[static_cast<size_t>(r)].ignore = true;
  });
}

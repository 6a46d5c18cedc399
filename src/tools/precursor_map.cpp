#include "tools/precursor_map.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/parallel_failure.h"
#include "search/precursor_mass_index.h"

namespace {

bool ValidScan(int32_t s) { return s >= 1 && static_cast<size_t>(s) < Scans.size(); }

// The map's mass test: the difference taken in double precision and kept as a Single.
bool WithinDa(float precursorMass, double scanMass, float toleranceDa) {
  const float d = static_cast<float>(std::fabs(static_cast<double>(precursorMass) - scanMass));
  return d <= toleranceDa;
}

void StartClassification() {
  for (TUniquePrecursor& u : UniquePrecursors) {
    u.ResultGroup = kGroupNoID;
    u.Bestscore = -1;
  }
}

void ApplyResult(TUniquePrecursor& u, const TScanResult& r) {
  u.ResultGroup = r.ResultGroup;
  u.ResultPA = r.ProteinAID;
  u.ResultEA = r.PeptideAID;
  if (r.Crosslink) {
    u.ResultPB = r.ProteinBID;
    u.ResultEB = r.PeptideBID;
    u.ResultGroup = kGroupCrosslink;
  }
  u.Bestscore = r.resultscore;
}

// Glycopeptide results override the linear groups whatever their scores, so among
// themselves they keep their own best score.
struct GlycoClaims {
  std::vector<int32_t> best;
  explicit GlycoClaims(size_t n) : best(n, -1) {}
  void Apply(size_t k, const TGlyresult& g) {
    if (g.score <= best[k]) return;
    best[k] = g.score;
    TUniquePrecursor& u = UniquePrecursors[k];
    u.ResultGroup = kGroupGlyco;
    u.ResultPA = g.Protein;
    u.ResultEA = g.Peptide;
    u.Bestscore = static_cast<float>(g.score);
  }
};

bool CountsAsGlyco(const TGlyresult& g) { return g.score > 1 && ValidScan(g.Scan); }

// Unique precursors in ascending mass, ties by index; non-finite masses never match and
// stay out.
class MassIndex {
 public:
  MassIndex() {
    SortPrecursorsByMass([](const auto& p) { return std::isfinite(p.precursormass); }, mass_, order_);
  }

  // Calls use(k) for every precursor whose mass passes the map's test against scanMass,
  // in ascending mass. The window is widened by a few ulps so that rounding the
  // difference to a Single can never exclude one the test accepts.
  template <typename F>
  void ForEachWithin(double scanMass, float toleranceDa, F&& use) const {
    if (!std::isfinite(scanMass)) return;
    const double widen = static_cast<double>(toleranceDa) * 4 * FLT_EPSILON + std::fabs(scanMass) * 4 * DBL_EPSILON;
    const double lo = scanMass - toleranceDa - widen, hi = scanMass + toleranceDa + widen;
    auto it = std::lower_bound(mass_.begin(), mass_.end(), lo, [](float m, double v) { return m < v; });
    for (; it != mass_.end() && *it <= hi; ++it) {
      const size_t at = static_cast<size_t>(it - mass_.begin());
      if (WithinDa(*it, scanMass, toleranceDa)) use(static_cast<size_t>(order_[at]));
    }
  }

 private:
  std::vector<int32_t> order_;
  std::vector<float> mass_;
};

}  // namespace

void ClassifyPrecursorsPlain(float toleranceDa) {
  StartClassification();
  for (size_t j = 1; j < ScanResults.size(); ++j) {
    const TScanResult& r = ScanResults[j];
    if (r.ignore || !ValidScan(r.ScanID)) continue;
    const double scanMass = Scans[static_cast<size_t>(r.ScanID)].precursormass;
    for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
      TUniquePrecursor& u = UniquePrecursors[k];
      if (WithinDa(u.precursormass, scanMass, toleranceDa) && r.resultscore > u.Bestscore) ApplyResult(u, r);
    }
  }
  GlycoClaims claims(UniquePrecursors.size());
  for (size_t j = 1; j < GlycoResults.size(); ++j) {
    const TGlyresult& g = GlycoResults[j];
    if (!CountsAsGlyco(g)) continue;
    const double scanMass = Scans[static_cast<size_t>(g.Scan)].precursormass;
    for (size_t k = 1; k < UniquePrecursors.size(); ++k)
      if (WithinDa(UniquePrecursors[k].precursormass, scanMass, toleranceDa)) claims.Apply(k, g);
  }
}

void ClassifyPrecursors(float toleranceDa, int threads) {
  StartClassification();
  if (!(toleranceDa >= 0)) return;  // no difference passes a negative or NaN tolerance
  if (std::isinf(toleranceDa)) return ClassifyPrecursorsPlain(toleranceDa);  // every mass is a candidate
  const MassIndex index;
  // Stretches of results in order, each on a thread that keeps per precursor the first of
  // its best results and the last cross-link among the results that raised its best; taken
  // in order with the same strict test they give what the plain loop's chain of results
  // leaves: the best result's fields, and protein and peptide B of the last cross-link
  // applied (a linear result does not clear them).
  // Two stretches a thread, taken as threads come free: one slow stretch holds up less.
  constexpr long kResultsPerStretch = 256;
  const long last = static_cast<long>(ScanResults.size()) - 1;
  const long stretches = std::clamp<long>(last / kResultsPerStretch, 1, threads > 1 ? 2 * threads : 1);
  struct Best {
    float score = -1;  // as StartClassification leaves Bestscore
    int32_t result = 0;
    float crosslinkScore = -1;
    int32_t crosslink = 0;
  };
  // The results that count may crowd in a part of the list (the abundant proteins' come
  // first, most later ones are ignored): each stretch gets about as many of them, placed
  // by the counts of small equal chunks.
  const long chunks = stretches > 1 ? std::min(last, stretches * 16) : 1;
  auto chunkStart = [&](long c) { return 1 + last * c / chunks; };
  std::vector<long> counted(static_cast<size_t>(chunks) + 1, 0);  // of the chunks before
#pragma omp parallel for schedule(static) num_threads(std::max(threads, 1)) if (stretches > 1)
  for (long c = 0; c < chunks; ++c) {
    long n = 0;
    for (long j = chunkStart(c); j < chunkStart(c + 1); ++j) {
      const TScanResult& r = ScanResults[static_cast<size_t>(j)];
      if (!r.ignore && ValidScan(r.ScanID)) ++n;
    }
    counted[static_cast<size_t>(c) + 1] = n;
  }
  std::partial_sum(counted.begin(), counted.end(), counted.begin());
  std::vector<long> edge(static_cast<size_t>(stretches) + 1, chunks);  // first chunk of each stretch
  edge[0] = 0;
  for (long s = 1; s < stretches; ++s)
    edge[static_cast<size_t>(s)] = std::lower_bound(counted.begin(), counted.end(), counted.back() * s / stretches) - counted.begin();
  std::vector<std::vector<Best>> bests(static_cast<size_t>(stretches));
  ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::max(threads, 1)) if (stretches > 1)
  for (long s = 0; s < stretches; ++s)
    failure.Run([&] {
      std::vector<Best>& best = bests[static_cast<size_t>(s)];
      best.resize(UniquePrecursors.size());
      const long from = chunkStart(edge[static_cast<size_t>(s)]), to = chunkStart(edge[static_cast<size_t>(s) + 1]) - 1;
      for (long j = from; j <= to; ++j) {
        const TScanResult& r = ScanResults[static_cast<size_t>(j)];
        if (r.ignore || !ValidScan(r.ScanID)) continue;
        index.ForEachWithin(Scans[static_cast<size_t>(r.ScanID)].precursormass, toleranceDa, [&](size_t k) {
          Best& b = best[k];
          if (!(r.resultscore > b.score)) return;
          b.score = r.resultscore;
          b.result = static_cast<int32_t>(j);
          if (r.Crosslink) {
            b.crosslinkScore = r.resultscore;
            b.crosslink = b.result;
          }
        });
      }
    });
  failure.Rethrow();
  // Each precursor from its own entries of the stretches, in stretch order.
  const long precursors = static_cast<long>(UniquePrecursors.size());
#pragma omp parallel for schedule(static, 1024) num_threads(std::max(threads, 1)) if (stretches > 1)
  for (long i = 1; i < precursors; ++i) {
    const size_t k = static_cast<size_t>(i);
    float score = -1;
    int32_t chosen = 0, crosslink = 0;
    for (const std::vector<Best>& best : bests) {
      const Best& b = best[k];
      if (b.result == 0 || !(b.score > score)) continue;
      if (b.crosslink > 0 && b.crosslinkScore > score) crosslink = b.crosslink;
      score = b.score;
      chosen = b.result;
    }
    if (chosen == 0) continue;
    TUniquePrecursor& u = UniquePrecursors[k];
    if (crosslink > 0) ApplyResult(u, ScanResults[static_cast<size_t>(crosslink)]);
    ApplyResult(u, ScanResults[static_cast<size_t>(chosen)]);
  }
  GlycoClaims claims(UniquePrecursors.size());
  for (size_t j = 1; j < GlycoResults.size(); ++j) {
    const TGlyresult& g = GlycoResults[j];
    if (!CountsAsGlyco(g)) continue;
    index.ForEachWithin(Scans[static_cast<size_t>(g.Scan)].precursormass, toleranceDa,
                        [&](size_t k) { claims.Apply(k, g); });
  }
}

ui::Color GroupColor(int group) {
  static constexpr ui::Color kColors[kDrawnGroups] = {ui::clRed,   ui::clYellow, ui::clLime,  ui::clGreen,
                                                      ui::clAqua,  ui::clBlue,   ui::clOlive, ui::clMaroon};
  return group >= 0 && group < kDrawnGroups ? kColors[group] : ui::clRed;
}

ui::Color NoIdColor(const TUniquePrecursor& u, bool byCharge, bool byPeakCount) {
  if (byCharge) {
    switch (u.Charge) {
      case 1: return ui::clRed;
      case 2: return ui::clYellow;
      case 3: return ui::clLime;
      default: return ui::clGreen;
    }
  }
  if (byPeakCount) {
    const int32_t n = u.AvgPeakCount;
    if (n >= 0 && n <= 10) return ui::clRed;
    if (n >= 11 && n <= 50) return ui::clYellow;
    if (n >= 51 && n <= 100) return ui::clLime;
    return ui::clGreen;
  }
  return ui::clRed;
}

ui::Color PeaksPerChargeColor(int32_t ratio) {
  if (ratio <= 20) return ui::clRed;
  if (ratio <= 40) return ui::clYellow;
  if (ratio <= 60) return ui::clLime;
  return ui::clGreen;
}

MapPoint MapCoordinates(const TUniquePrecursor& u, MapOrientation orientation) {
  const double retention = u.Retention, mass = u.precursormass, intensity = u.AverageIntensity;
  switch (orientation) {
    case MapOrientation::RMI: return {retention, mass, intensity};
    case MapOrientation::RIM: return {retention, intensity, mass};
    case MapOrientation::MIR: return {mass, intensity, retention};
  }
  return {};
}

// The single-precision m/z test of the MS1 steps and the lookup window of their indexes:
// an index hands out every value the test could accept (a superset), the test decides.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

// |a - b| <= tol, in single precision as the steps compare.
inline bool WithinMz(float a, float b, float tol) { return std::fabs(a - b) <= tol; }

// Half-width around center that holds every value WithinMz accepts: negative when nothing
// can match (a negative or undefined tolerance, an infinite or undefined center), infinite
// when everything may (an infinite tolerance).
inline double MzLookupHalfWidth(double center, float tol) {
  if (!(tol >= 0) || std::isnan(center)) return -1;
  if (std::isinf(tol)) return std::numeric_limits<double>::infinity();
  if (std::isinf(center)) return -1;
  return tol * (1 + 1e-5) + 1e-5 * std::max(1.0, std::fabs(center));
}

// The part [lo, hi) of the ascending values [first, last) that may lie within tol of center.
inline std::pair<const float*, const float*> MzLookupRange(const float* first, const float* last, double center,
                                                           float tol) {
  const double w = MzLookupHalfWidth(center, tol);
  if (w < 0) return {first, first};
  if (std::isinf(w)) return {first, last};
  const float* lo = std::lower_bound(first, last, center - w, [](float v, double x) { return v < x; });
  const float* hi = std::upper_bound(lo, last, center + w, [](double x, float v) { return x < v; });
  return {lo, hi};
}

// The bound on the rows of a result table: past it only the highest-scoring entries get a
// row, since far more rows than anyone reads would only exhaust memory.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// Of `scores` (in list order), which stay when at most `keep` may: the highest, at an equal
// score the earlier. Depends on the scores alone, so it is the same at any thread count.
inline std::vector<bool> KeepHighestScores(const std::vector<float>& scores, size_t keep) {
  std::vector<bool> kept(scores.size(), true);
  if (scores.size() <= keep) return kept;
  float lowest = 0;     // the lowest score kept
  size_t atLowest = 0;  // how many of exactly that score stay
  if (keep > 0) {
    std::vector<float> sorted = scores;
    const auto last = sorted.begin() + static_cast<std::ptrdiff_t>(keep - 1);
    std::nth_element(sorted.begin(), last, sorted.end(), std::greater<float>());
    lowest = *last;
    atLowest = keep - static_cast<size_t>(std::count_if(sorted.begin(), last + 1, [lowest](float v) { return v > lowest; }));
  }
  for (size_t k = 0; k < scores.size(); ++k) {
    if (keep > 0 && scores[k] > lowest) continue;
    if (keep > 0 && scores[k] == lowest && atLowest > 0) {
      --atLowest;
      continue;
    }
    kept[k] = false;
  }
  return kept;
}

#include "model/mass_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// Keys sort as the (mass, index) pairs they hold, on 1 to 8 threads, with negative masses,
// both zeros (equal, so the index decides), infinities, denormals and repeated pairs; each
// key gives back its mass and index.
TEST(MassKeysTest, SortLikeTheirPairs) {
  std::mt19937 rng(11);
  const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1.0f, -1.0f};
  for (size_t n : {size_t{0}, size_t{1}, size_t{100}, size_t{8191}, size_t{8192}, size_t{30011}}) {
    SCOPED_TRACE(n);
    std::vector<std::pair<float, uint32_t>> pairs;
    for (size_t i = 0; i < n; ++i) {
      float m;
      switch (rng() % 4) {
        case 0: m = specials[rng() % std::size(specials)]; break;
        case 1: m = static_cast<float>(static_cast<int>(rng() % 200) - 100); break;  // many equal masses
        default: m = std::uniform_real_distribution<float>(-500.0f, 4000.0f)(rng);
      }
      pairs.emplace_back(m, rng() % 64);
    }
    std::vector<uint64_t> unsorted;
    for (const auto& [m, i] : pairs) unsorted.push_back(MassKey(m, i));
    std::sort(pairs.begin(), pairs.end());
    for (int threads : {1, 2, 4, 8}) {
      SCOPED_TRACE(threads);
      std::vector<uint64_t> keys = unsorted;
      SortMassKeys(keys, threads);
      ASSERT_EQ(keys.size(), pairs.size());
      for (size_t k = 0; k < keys.size(); ++k) {
        // Zeros of either sign are equal: the pair sort may keep them in either order.
        const float expected = pairs[k].first == 0 ? 0.0f : pairs[k].first;
        ASSERT_EQ(std::bit_cast<uint32_t>(MassOfKey(keys[k])), std::bit_cast<uint32_t>(expected)) << k;
        ASSERT_EQ(IndexOfKey(keys[k]), pairs[k].second) << k;
      }
    }
  }
}

}  // namespace

/*
 * Fills the table on the first call through a function-local static; every later call returns a
 * pointer into that same array.
 */
#include "model/charge_divisor.h"

#include <vector>

#include "model/ladder_input.h"

const ChargeDivisor* LadderDivisors() {
  static const std::vector<ChargeDivisor> kDivisors = [] {
    std::vector<ChargeDivisor> d;
    for (int c = 0; c <= kMaxLadderCharge; ++c) d.emplace_back(c == 0 ? 1 : c);
    return d;
  }();
  return kDivisors.data();
}

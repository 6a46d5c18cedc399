// The m/z of an ion from its mass and charge as the ladders store it: mass / z in double,
// rounded to a float. A ladder divides a thousand times per peptide, so the division is
// a multiplication by 1/z wherever that gives the same float.
//
// Why that is the same: mass * (1/z) is within 2 units in the last place (double) of the
// rounded quotient, so both round to the same float unless a float rounding boundary
// (half-way between two floats) lies that close. Then, and outside the range of normal
// floats, the division is done. Charges that are powers of two divide exactly.
#pragma once
#include <bit>
#include <cstdint>

class ChargeDivisor {
 public:
  explicit ChargeDivisor(int z) : z_(z), inverse_(1.0 / z), exact_((z & (z - 1)) == 0) {}

  double Z() const { return z_; }
  double Inverse() const { return inverse_; }
  bool Exact() const { return exact_; }

  float Mz(double mass) const {
    const double q = mass * inverse_;
    if (exact_ || !NearFloatRounding(q)) return static_cast<float>(q);
    return static_cast<float>(mass / z_);
  }

  // True where q might round to another float than a quotient 2 units away: q is near a
  // half-way point between floats, or out of the normal float range (zero, tiny, huge,
  // not a number).
  static bool NearFloatRounding(double q) {
    const auto bits = std::bit_cast<uint64_t>(q);
    constexpr uint32_t kBelowFloat = (uint32_t{1} << 29) - 1;  // mantissa bits a float drops
    constexpr uint32_t kHalfWay = uint32_t{1} << 28;
    constexpr uint32_t kMargin = 4;
    constexpr uint32_t kMinExponent = 1023 - 126, kMaxExponent = 1023 + 127;
    const uint32_t dropped = static_cast<uint32_t>(bits) & kBelowFloat;
    const uint32_t exponent = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    // One | rather than ||: no branch, so a run of them vectorises.
    return (dropped - (kHalfWay - kMargin) <= 2 * kMargin) | (exponent - kMinExponent > kMaxExponent - kMinExponent);
  }

 private:
  double z_;
  double inverse_;
  bool exact_;
};

// Divisors for charges 0 to kMaxLadderCharge (entry 0 divides by 1), made once.
const ChargeDivisor* LadderDivisors();

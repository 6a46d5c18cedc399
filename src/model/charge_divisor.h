// The m/z of an ion from its mass and charge as the ladders store it: mass / z in double,
// rounded to a float. A ladder divides a thousand times per peptide, so the division is
// a multiplication by 1/z wherever that gives the same float.
//
// Why that is the same: mass * (1/z) is within 2 units in the last place (double) of the
// rounded quotient, so both round to the same float unless a float rounding boundary
// (half-way between two floats) lies that close. Then the division is done. Charges that
// are powers of two divide exactly.
#pragma once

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

  // True where q might round to another float than a quotient 2 units away: the floats
  // of q minus and plus 4 units (2^-50 of q) differ, so a float rounding
  // boundary lies that close. Rounding is monotonic, so otherwise every value between
  // rounds alike. Not a number and the infinities count as near, and fall back.
  static bool NearFloatRounding(double q) {
    const double margin = q * 0x1p-50;
    return static_cast<float>(q - margin) != static_cast<float>(q + margin);
  }

 private:
  double z_;
  double inverse_;
  bool exact_;
};

// Divisors for charges 0 to kMaxLadderCharge (entry 0 divides by 1), made once.
const ChargeDivisor* LadderDivisors();

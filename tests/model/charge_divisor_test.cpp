// The ladders divide by the charge with a multiplication where that gives the same float.
// Against the plain division, bit for bit: random masses of every size and sign, values
// placed right at the half-way points between floats where the shortcut must step back,
// and the values outside the float range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/charge_divisor.h"
#include "model/ion_run.h"
#include "model/ladder_input.h"

namespace {

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float Divided(double mass, int z) { return static_cast<float>(mass / static_cast<double>(z)); }

const int kCharges[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 100, 999, kMaxLadderCharge};

TEST(ChargeDivisor, EqualsTheDivisionOnRandomMasses) {
  std::mt19937_64 rng(8128);
  std::uniform_real_distribution<double> exponent(-40.0, 40.0);
  for (int z : kCharges) {
    const ChargeDivisor& d = LadderDivisors()[z];
    for (int i = 0; i < 200000; ++i) {
      const double mass = (rng() % 2 ? -1.0 : 1.0) * std::exp2(exponent(rng));
      ASSERT_TRUE(SameFloat(d.Mz(mass), Divided(mass, z))) << mass << " / " << z;
    }
  }
}

TEST(ChargeDivisor, StepsBackAtTheHalfWayPointsBetweenFloats) {
  // mass / z lands within a few units (double) of the point half-way between two floats:
  // the product may fall on the other side of it, so only the division decides.
  std::mt19937 rng(496);
  std::uniform_real_distribution<float> mz(10.0f, 5000.0f);
  int nearTies = 0;
  for (int z : kCharges) {
    const ChargeDivisor& d = LadderDivisors()[z];
    for (int i = 0; i < 20000; ++i) {
      const float f = mz(rng);
      const double halfWay = (static_cast<double>(f) + std::nextafter(f, 1e9f)) / 2;
      double mass = halfWay * z;
      for (int step = 0; step < 6; ++step) mass = std::nextafter(mass, 0.0);
      for (int step = 0; step < 12; ++step, mass = std::nextafter(mass, 1e300)) {
        nearTies += ChargeDivisor::NearFloatRounding(mass * d.Inverse());
        ASSERT_TRUE(SameFloat(d.Mz(mass), Divided(mass, z))) << mass << " / " << z;
      }
    }
  }
  EXPECT_GT(nearTies, 0);  // the check did fire
}

TEST(ChargeDivisor, ValuesOutsideTheFloatRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {0.0,     -0.0,     1e-300,  -1e-300, 1e-45,   3e-39,   1.1754942e-38, 3.4028235e38,
                          3.5e38,  1e39,     1e300,   -1e300,  inf,     -inf,    1.0,           -27.99491};
  for (int z : kCharges) {
    const ChargeDivisor& d = LadderDivisors()[z];
    for (double mass : cases) EXPECT_TRUE(SameFloat(d.Mz(mass), Divided(mass, z))) << mass << " / " << z;
    EXPECT_TRUE(std::isnan(d.Mz(std::numeric_limits<double>::quiet_NaN())));
  }
}

TEST(ChargeDivisor, ARunStepsBackForAllOfItsIonsWhenOneIsNearAHalfWayPoint) {
  // The first series of the run is placed on a half-way point at charge 3; the run must
  // still give every ion the division's float.
  const float f = 512.3456f;
  const double halfWay = (static_cast<double>(f) + std::nextafter(f, 1e9f)) / 2;
  const double proton = 1.007825;
  const double mass = halfWay * 3 - 3 * proton;
  IonRun run;
  const double offsets[] = {0.0, -27.99491, -18.010565, -17.026549, 44.05, 58.0657};
  for (double o : offsets) run.Append(IonSeries::B, o);
  for (double o : offsets) run.AppendSatellite(IonSeries::D, o);
  CompactLadder ladder;
  {
    LadderWriter out(ladder, true);
    out.BeginPeptide("PEPTIDE");
    out.NTerminalStep(1, 1);
    IonBlock block = out.Block(run.size() * 3);
    for (int z = 1; z <= 3; ++z) run.Write(block, mass + z * proton, mass - 100 + z * proton, LadderDivisors()[z], z);
    out.Commit(block);
  }
  ASSERT_EQ(ladder.size(), 36u);
  for (size_t i = 0; i < ladder.size(); ++i) {
    const int z = ladder.Z(i);
    const size_t slot = i % 12;
    const double base = (slot < 6 ? mass : mass - 100) + z * proton;
    EXPECT_TRUE(SameFloat(ladder.mz[i], Divided(base + offsets[slot % 6], z))) << i;
  }
}

}  // namespace

// The CID ladder writes in place over the previous ladder's storage. This plain builder
// appends ion by ion to an emptied list, straight from the table of series; on random
// peptides, settings and clear/append sequences both must give the same list.
#include <random>

#include "ladder_fixture.h"
#include "model/ladder_cid.h"
#include "model/sequence_utils.h"

namespace {

// One row of the series table. The label is copied to the ion, and the offset is added to the mass
// before dividing by the charge. The satellite flag picks the mass before the step's residue, and
// the gate decides, through Open, whether the row is emitted.
struct SeriesRow {
  const char* label;
  double offset;
  bool satellite;  // from the mass before the step's residue, counted by residue position
  int gate;        // 0 always, 1 full ladder, 2 DEST, 3 KNQR, 4 CMO, 5 ITV, 6 the "X" box
};

// Gate 0 is always open. Every other gate needs the full ladder, gates 2 to 5 also need the
// matching composition flag, and any gate above 5 falls to the default and follows xIons alone.
bool Open(int gate, bool full, bool xIons, const LadderComposition& c) {
  switch (gate) {
    case 0: return true;
    case 1: return full;
    case 2: return full && c.DEST;
    case 3: return full && c.KNQR;
    case 4: return full && c.CMO;
    case 5: return full && c.ITV;
    default: return full && xIons;
  }
}

// Emits N-terminal steps i = 1..n-1, then C-terminal steps j = n..2. Within a step, charge is the
// outer loop and table row the inner one. ExpectSameList compares entry by entry, so this order is
// part of what AppendCidLadder must match.
void PlainCidLadder(Tfragment& list, const TPeptide& p, const TresidueSet& set, int maxCharge, bool restricted,
                    bool xIons) {
  const int n = static_cast<int>(p.sequence.size());
  const LadderComposition comp = ComposeLadder(p.sequence);
  const double water = set.water, ammonia = set.ammonia, co = set.CO;
  // The a ion is b less CO, and the loss rows subtract water or ammonia from the b mass.
  const SeriesRow nRows[] = {{"b", 0, false, 0},        {"a", -co, false, 0},      {"ob", -water, false, 2},
                             {"*b", -ammonia, false, 3}, {"SO2", -63.96189, false, 4}, {"EX: loss of O from b", -15.993, false, 1},
                             {"d", 44.05, true, 1},     {"Imm", 58.0657, true, 5},  {"Imm I/T", 72.0813, true, 5},
                             {"v", 74.0242, true, 1},   {"w", 73.029, true, 1},     {"x", 44.9977, true, 1}};
  // The C-terminal x at 45.0 opens only with the "X" box (gate 6), while the satellite x at
  // 44.9977 needs only the full ladder.
  const SeriesRow cRows[] = {{"y", water, false, 0},          {"x", 45.0, false, 6},
                             {"oy", 0, false, 2},             {"*y", water - ammonia, false, 3},
                             {"SO2", water - 63.96189, false, 4}, {"EX: loss of O from y", water - 15.993, false, 1},
                             {"d", 44.05, true, 1},           {"Imm", 58.0657, true, 5},
                             {"Imm I/T", 72.0813, true, 5},   {"v", 74.0242, true, 1},
                             {"w", 73.029, true, 1},          {"x", 44.9977, true, 1}};
  // m/z = (mass + z·H + offset) / z, worked in double and stored as float. For example, mass 100
  // at z = 2 with offset 0 gives (100 + 2H) / 2.
  auto add = [&](const SeriesRow& row, double mass, int z, int count, const std::string& fragment) {
    FragmentEntry e;
    e.mz = static_cast<float>((mass + z * static_cast<double>(HydrogenMass) + row.offset) / z);
    e.Z = z;
    e.ion = row.label;
    e.count = count;
    e.sequence = fragment;
    e.IonMaxCharge = CountBasicResidues(fragment, 1);
    AppendFragment(list, e);
  };
  // Runs over prefix masses from the N-terminal mass. `before` keeps the mass without residue i,
  // which the satellite rows use.
  float m = set.MNterm;
  for (int i = 1; i < n; ++i) {
    const float before = m;
    // The running mass is rounded to float after each residue, so every step starts from a float
    // value.
    m = static_cast<float>(static_cast<double>(m) + p.ResMass[static_cast<size_t>(i)]);
    for (int z = 1; z <= maxCharge; ++z)
      for (const SeriesRow& row : nRows)
        if (Open(row.gate, !restricted, xIons, comp)) add(row, row.satellite ? before : m, z, i, p.sequence.substr(0, static_cast<size_t>(i)));
  }
  float q = set.MCterm;
  // Suffixes start at residue j. Ordinary ions count the suffix length n-j+1, and satellites count
  // the position j. With n = 8 and j = 6, y is numbered 3 and a satellite 6.
  for (int j = n; j >= 2; --j) {
    const float before = q;
    q = static_cast<float>(static_cast<double>(q) + p.ResMass[static_cast<size_t>(j)]);
    for (int z = 1; z <= maxCharge; ++z)
      for (const SeriesRow& row : cRows)
        if (Open(row.gate, !restricted, xIons, comp))
          add(row, row.satellite ? before : q, z, row.satellite ? j : n - j + 1, p.sequence.substr(static_cast<size_t>(j - 1)));
  }
}

void ExpectSameList(const Tfragment& a, const Tfragment& b, int round) {
  ASSERT_EQ(a.mz.size(), b.mz.size()) << round;
  EXPECT_EQ(a.mz, b.mz) << round;
  EXPECT_EQ(a.Z, b.Z) << round;
  EXPECT_EQ(a.ion, b.ion) << round;
  EXPECT_EQ(a.count, b.count) << round;
  EXPECT_EQ(a.observed, b.observed) << round;
  EXPECT_EQ(a.Labelling, b.Labelling) << round;
  EXPECT_EQ(a.Ionoffset, b.Ionoffset) << round;
  EXPECT_EQ(a.ABC, b.ABC) << round;
  EXPECT_EQ(a.sequence, b.sequence) << round;
  EXPECT_EQ(a.IonMaxCharge, b.IonMaxCharge) << round;
  EXPECT_EQ(a.ObservedIntensity, b.ObservedIntensity) << round;
  EXPECT_EQ(a.ObservedMZ, b.ObservedMZ) << round;
  EXPECT_EQ(a.byconflict, b.byconflict) << round;
  EXPECT_EQ(a.CarriesXlink, b.CarriesXlink) << round;
}

using CidLadderOracle = LadderTest;

TEST_F(CidLadderOracle, InPlaceLadderEqualsThePlainLoop) {
  // A fixed seed makes a failing round repeat.
  std::mt19937 rng(20240611);
  const std::string letters = "GASPVTCINDQKEMHFRYWLJUXO";
  Tfragment expected;
  Tfragment fast;
  for (int round = 0; round < 400; ++round) {
    // For n below 2 the oracle adds nothing, so such rounds test only clearing and the empty
    // ladder.
    const int n = std::uniform_int_distribution<int>(0, 30)(rng);
    TPeptide p;
    // ResMass is 1-based, and slot 0 stays zero.
    p.ResMass.assign(static_cast<size_t>(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) {
      p.sequence = p.sequence + letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(rng)];
      // About one residue in five gets an extra 15.994915.
      p.ResMass.Set(static_cast<size_t>(i), ResidueMass(static_cast<char16_t>(p.sequence.back()), 0) +
                                                (rng() % 5 == 0 ? 15.994915f : 0.0f));
    }
    const int set = static_cast<int>(rng() % 2);
    // maxCharge 0 makes both builders add no ions.
    const int maxCharge = std::uniform_int_distribution<int>(0, 4)(rng);
    // In about a third of rounds neither list is cleared, so the new ladder must append after the
    // entries left by earlier rounds.
    const bool clear = rng() % 3 != 0, restricted = rng() % 4 == 0, xIons = rng() % 2 == 0;
    // The chosen set's N-terminal mass changes between rounds, so the builders must read it on
    // each call.
    ResidueSets[static_cast<size_t>(set)].MNterm = rng() % 4 == 0 ? 42.010565f : 0.0f;

    if (clear) ClearFragments(expected);
    if (n >= 2) PlainCidLadder(expected, p, ResidueSets[static_cast<size_t>(set)], maxCharge, restricted, xIons);
    {
      // The writer lives only in this block, so it is out of scope before the lists are compared.
      LadderWriter out(fast, clear);
      AppendCidLadder(out, MakeLadderPeptide(p), ResidueSets[static_cast<size_t>(set)], maxCharge,
                      {.restricted = restricted, .xIons = xIons});
    }
    ExpectSameList(fast, expected, round);
    // Stops at the first bad round, whose number the messages carry.
    if (HasFailure()) return;
    // The matcher marks ions between ladders; the next ladder must not inherit the marks.
    for (size_t i = 0; i < fast.observed.size(); i += 3) fast.observed[i] = expected.observed[i] = true;
  }
}

}  // namespace

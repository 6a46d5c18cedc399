// The block lists and the fast ion walk against the plain loops, on random libraries and
// scans with peaks on the tolerance and walk boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "denovo/block_scoring.h"
#include "denovo/denovo_oracle.h"
#include "denovo_fixture.h"

namespace {

using DenovoOracleTest = DenovoTest;

// Every field of the block and of its fragment ladder must match exactly, floats included, so the
// fast path has to repeat the plain arithmetic bit for bit. The trace names the index and the
// plain sequence of a failing block.
void ExpectSameBlock(const Tdenovo& fast, const Tdenovo& plain, size_t i) {
  SCOPED_TRACE("block " + std::to_string(i) + " " + plain.sequence);
  EXPECT_EQ(fast.sequence, plain.sequence);
  EXPECT_EQ(fast.residues, plain.residues);
  EXPECT_EQ(fast.Mass, plain.Mass);
  EXPECT_EQ(fast.Z, plain.Z);
  EXPECT_EQ(fast.Frequency, plain.Frequency);
  EXPECT_EQ(fast.fragmentstoto, plain.fragmentstoto);
  EXPECT_EQ(fast.CumIntensity, plain.CumIntensity);
  EXPECT_EQ(fast.Score, plain.Score);
  EXPECT_EQ(fast.ConflictingBY, plain.ConflictingBY);
  const Tfragment &a = fast.DenovoFragment, &b = plain.DenovoFragment;
  EXPECT_EQ(a.mz, b.mz);
  EXPECT_EQ(a.Z, b.Z);
  EXPECT_EQ(a.ion, b.ion);
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.sequence, b.sequence);
  EXPECT_EQ(a.observed, b.observed);
  EXPECT_EQ(a.ObservedIntensity, b.ObservedIntensity);
  EXPECT_EQ(a.ObservedMZ, b.ObservedMZ);
  EXPECT_EQ(a.byconflict, b.byconflict);
  EXPECT_EQ(a.Labelling, b.Labelling);
}

// Builds 0 to 300 lines from sequences of 0 to 7 letters, including J and X. One line in twenty is
// empty, one lacks its third field, one has a non-numeric mass, and one has a leading tab, an
// empty field, a padded third field, an extra column and a bare LF ending. Every other line is
// well formed.
std::string RandomLibrary(std::mt19937& random) {
  const std::string letters = "GASPVTCINDQKEMHFRYWLJX";
  std::uniform_int_distribution<int> length(0, 7), letter(0, static_cast<int>(letters.size()) - 1), kind(0, 19);
  std::uniform_real_distribution<double> mass(50, 1200);
  std::string text;
  const int lines = std::uniform_int_distribution<int>(0, 300)(random);
  for (int l = 0; l < lines; ++l) {
    std::string s;
    for (int n = length(random); n > 0; --n) s += letters[static_cast<size_t>(letter(random))];
    switch (kind(random)) {
      case 0: text += "\r\n"; continue;
      case 1: text += s + "\t" + std::to_string(mass(random)) + "\r\n"; continue;
      case 2: text += s + "\tabc\t0\r\n"; continue;
      case 3: text += "\t" + s + "\t\t" + std::to_string(mass(random)) + "\t 3 \textra\n"; continue;
      default: text += s + "\t" + std::to_string(mass(random)) + "\t0\r\n";
    }
  }
  // With a chance of 5 in 20 the last character is dropped. A CRLF line then ends in a lone "\r",
  // and a kind-3 line ends with no line break at all.
  if (!text.empty() && kind(random) < 5) text.pop_back();
  return text;
}

// Peaks at random, and on ladder ions of random blocks at the edges of the tolerance
// and of the walk; some labelled isotope, loss or "y"; mostly in ascending order.
TScan& RandomScan(std::mt19937& random, const std::vector<Tdenovo>& blocks) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<DenovoPeak> peaks;
  // Offsets from a ladder ion. They put peaks on the ion, exactly at ±0.2, just inside (0.1999),
  // just outside (-0.2001), and at 10 and 10.001, the pair straddling the walk edge.
  const float edges[] = {-0.2f, 0.2f, 0.1999f, -0.2001f, 0.f, 10.f, 10.001f, 0.05f};
  for (int p = 0; p < 60; ++p) {
    DenovoPeak peak;
    const Tdenovo& b = blocks[static_cast<size_t>(unit(random) * static_cast<double>(blocks.size()))];
    // About 60% of the peaks sit near a ladder ion. The ladder needs at least two entries because
    // k starts at 1, so mz[0] is never picked.
    if (unit(random) < 0.6 && b.DenovoFragment.mz.size() > 1) {
      const size_t k = 1 + static_cast<size_t>(unit(random) * static_cast<double>(b.DenovoFragment.mz.size() - 1));
      // unit is below 1, so the index runs from 0 to 7 and stays inside edges.
      peak.mz = b.DenovoFragment.mz[k] + edges[static_cast<size_t>(unit(random) * 8)];
    } else {
      peak.mz = static_cast<float>(60 + unit(random) * 1500);
    }
    peak.relative = static_cast<int>(unit(random) * 101);
    peak.intensity = static_cast<float>(unit(random) * 1e6);
    peak.rank = static_cast<int>(unit(random) * 40);
    const double label = unit(random);
    // About 10% of the peaks are labelled "isotope", 10% "mono" and the rest carry no label.
    peak.type = label < 0.1 ? "isotope" : label < 0.2 ? "mono" : "";
    peak.loss = unit(random) < 0.05;
    peak.ion = unit(random) < 0.2 ? "y" : "";
    peaks.push_back(peak);
  }
  // Four scans in five are sorted by mz, and stable_sort keeps equal masses in their drawn order.
  // The rest stay unsorted, so neither path may assume ascending peaks.
  if (unit(random) < 0.8)
    std::stable_sort(peaks.begin(), peaks.end(), [](const DenovoPeak& a, const DenovoPeak& b) { return a.mz < b.mz; });
  // The precursor mass falls between 800 and 2800. UseScan makes this scan 1 and the current scan.
  return UseScan(static_cast<float>(800 + unit(random) * 2000), peaks);
}

// The fixed seed makes all 12 rounds repeat run after run.
TEST_F(DenovoOracleTest, FastListsLoadFragmentAndScoreAsThePlainLoops) {
  std::mt19937 random(53);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Write("DNI4.txt", RandomLibrary(random));
    ForgetBlockFiles();
    F().LoadBlocks("DNI4");
    std::vector<Tdenovo> y, b;
    // The plain loader parses the same file, and both lists must have the same blocks in the same
    // order.
    ASSERT_TRUE(plain::LoadBlocks((dir_ / "DNI4.txt").string(), y));
    ASSERT_EQ(DenovoBlocksY.size(), y.size());
    for (size_t i = 0; i < y.size(); ++i) ExpectSameBlock(DenovoBlocksY.Block(i), y[i], i);

    F().CalculateBlockFrequency();
    plain::CalculateBlockFrequency(y);
    // b is copied after the frequencies are calculated, so both ladders start from the same
    // frequencies before each is fragmented as its own series.
    b = y;
    // Every third round uses offset 0 and the others draw an offset between 0 and 900.
    const float offset = round % 3 == 0 ? 0.f : static_cast<float>(std::uniform_real_distribution<double>(0, 900)(random));
    F().FragmentAllBlocks(offset);
    for (auto& block : y) plain::FragDenovoBlockY(block, offset);
    for (auto& block : b) plain::FragDenovoBlockB(block, offset);

    for (int scan = 0; scan < 4; ++scan) {
      const TScan& s = RandomScan(random, y);
      // The first scan starts the walk at 100. Later scans start it at the third peak's mz, where
      // index 0 is the placeholder, so the start may not be the third-lowest peak.
      const float start = scan == 0 ? 100.f : s.mz.size() > 3 ? s.mz[3] : 100.f;
      for (size_t i = 0; i < y.size(); ++i) {
        const int fastY = F().CountblockhitsY(static_cast<int>(i), start);
        EXPECT_EQ(fastY, plain::CountblockhitsY(y[i], s, start));
        const int fastB = F().CountblockhitsB(static_cast<int>(i), start);
        EXPECT_EQ(fastB, plain::CountblockhitsB(b[i], s, start));
        EXPECT_EQ(BlockRowScore(DenovoBlocksY, i, 10, 0), plain::RowScore(y[i], 10, 0));
        EXPECT_EQ(BlockRowScore(DenovoBlocksB, i, 10, 10), plain::RowScore(b[i], 10, 10));
        // k runs from 0 to residues+1, one position past each end of the ladder.
        for (int k = 0; k <= y[i].residues + 1; ++k)
          EXPECT_EQ(F().CheckCompPeak(static_cast<int>(i), k, "Y"), plain::CheckCompPeak(y[i], k, s));
      }
    }
    // All the counting has run before this second comparison, so any match state the counts leave
    // in the blocks must also agree.
    for (size_t i = 0; i < y.size(); ++i) {
      ExpectSameBlock(DenovoBlocksY.Block(i), y[i], i);
      ExpectSameBlock(DenovoBlocksB.Block(i), b[i], i);
    }
    // Rebuilding one ladder forgets its matches, as the plain build does.
    if (!y.empty()) {
      F().FragDenovoBlockY(0, offset);
      plain::FragDenovoBlockY(y[0], offset);
      ExpectSameBlock(DenovoBlocksY.Block(0), y[0], 0);
    }
    // Stops after the first failing round, so one fault does not repeat in every later round.
    if (HasFailure()) break;
  }
}

}  // namespace

// The compact ladder is the search's copy of what the windows read from CidFragment: on
// random peptides, every builder writes both forms through the same writer, clearing and
// appending at random, and the two must hold the same ions in the same order.
#include <cstring>
#include <random>

#include "ladder_fixture.h"
#include "model/compact_ladder.h"
#include "model/ladder_any_sequence.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"

namespace {

using CompactLadderOracle = LadderTest;

// Compares the list and compact forms ion by ion on m/z, charge, label, count, IonMaxCharge,
// peptide letter and fragment text. The round string names the builder and round in every failure
// message.
void ExpectSameIons(const Tfragment& list, const CompactLadder& compact, const std::string& round) {
  // ASSERT stops here on a length mismatch, so the loop below never indexes past either form.
  ASSERT_EQ(compact.size(), list.mz.size()) << round;
  ASSERT_EQ(compact.ions.size(), compact.mz.size()) << round;
  for (size_t i = 0; i < compact.size(); ++i) {
    // Bit for bit: the search must see the m/z the windows show.
    EXPECT_EQ(std::memcmp(&compact.mz[i], &list.mz[i], sizeof(float)), 0) << round << " ion " << i;
    EXPECT_EQ(compact.Z(i), list.Z[i]) << round << " ion " << i;
    EXPECT_EQ(compact.Label(i), list.ion[i]) << round << " ion " << i;
    EXPECT_EQ(compact.Count(i), list.count[i]) << round << " ion " << i;
    EXPECT_EQ(compact.IonMaxCharge(i), list.IonMaxCharge[i]) << round << " ion " << i;
    // Peptide(i) returns one character while ABC holds a string, so the character is widened to a
    // one-letter string before comparing.
    EXPECT_EQ(std::string(1, compact.Peptide(i)), list.ABC[i].str()) << round << " ion " << i;
    EXPECT_EQ(compact.Sequence(i), list.sequence[i]) << round << " ion " << i;
    // Returning at the first failing ion keeps one bad round from flooding the output.
    if (::testing::Test::HasFailure()) return;
  }
}

// Draws 0 to 30 residues, so empty and one-residue peptides occur. ResMass is 1-based with slot 0
// left at zero, and about one residue in five gets 15.994915 added to its mass.
TPeptide RandomPeptide(std::mt19937& rng) {
  const std::string letters = "GASPVTCINDQKEMHFRYWLJUXO";
  const int n = std::uniform_int_distribution<int>(0, 30)(rng);
  TPeptide p;
  p.ResMass.assign(static_cast<size_t>(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) {
    p.sequence = p.sequence + letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(rng)];
    p.ResMass.Set(static_cast<size_t>(i),
                  ResidueMass(static_cast<char16_t>(p.sequence.back()), 0) + (rng() % 5 == 0 ? 15.994915f : 0.0f));
  }
  return p;
}

// Thirteen independent coin flips fill the aggregate's flags in declaration order, so any mix of
// series may be chosen, including none.
CustomIonChoice RandomChoice(std::mt19937& rng) {
  auto coin = [&] { return rng() % 2 == 0; };
  return {coin(), coin(), coin(), coin(), coin(), coin(), coin(), coin(), coin(), coin(), coin(), coin(), coin()};
}

TEST_F(CompactLadderOracle, EveryBuilderWritesTheSameIonsIntoBothForms) {
  enum Mode { kCid, kEtd, kCustom, kAnySequence, kModes };
  const char* const kNames[] = {"CID", "ETD", "custom", "any sequence"};
  // A fixed seed makes the 600 rounds the same on every run.
  std::mt19937 rng(20261212);
  CompactLadder compact;
  for (int round = 0; round < 600; ++round) {
    const TPeptide p = RandomPeptide(rng);
    // round % kModes cycles through the four builders in turn.
    const auto mode = static_cast<Mode>(round % kModes);
    const int set = static_cast<int>(rng() % 2);
    // Charge 0 is included, and both forms must stay equal under it too.
    const int maxCharge = std::uniform_int_distribution<int>(0, 4)(rng);
    // Two rounds in three clear; the rest append to what both forms already hold, which stays
    // equal as long as every earlier round matched.
    const bool clear = rng() % 3 != 0;
    const CidLadderOptions cid{.restricted = rng() % 4 == 0, .xIons = rng() % 2 == 0, .satellites = rng() % 4 != 0};
    const CustomIonChoice custom = RandomChoice(rng);
    const TresidueSet& residues = ResidueSets[static_cast<size_t>(set)];
    // One lambda feeds both writers, so both receive the same calls with the same arguments.
    auto build = [&](LadderWriter& out) {
      switch (mode) {
        case kCid: AppendCidLadder(out, MakeLadderPeptide(p), residues, maxCharge, cid); break;
        case kEtd: AppendEtdLadder(out, MakeLadderPeptide(p), residues, maxCharge); break;
        case kCustom: AppendCustomLadder(out, MakeLadderPeptide(p), residues, maxCharge, custom); break;
        // The any-sequence builder takes only the text, the charge and the x flag; the residue set
        // and the other CID options play no part.
        default: AppendAnySequenceLadder(out, p.sequence, maxCharge, cid.xIons); break;
      }
    };
    {
      LadderWriter out(CidFragment, clear);
      build(out);
    }
    {
      LadderWriter out(compact, clear);
      build(out);
    }
    ExpectSameIons(CidFragment, compact, std::string(kNames[mode]) + ", round " + std::to_string(round));
    // Stops after the first failing round, since later rounds may append to its contents.
    if (HasFailure()) return;
  }
}

TEST_F(CompactLadderOracle, PeptidesOfALinkedPairKeepTheirOwnLetterAndText) {
  // Ladders of several peptides in one list: each ion derives its text from its own peptide.
  CompactLadder compact;
  // Each peptide gives one ion from its N-terminal block and two from its C-terminal block, nine
  // per build.
  auto build = [](LadderWriter& out) {
    const struct {
      const char* sequence;
      char letter;
    } peptides[] = {{"PEPTIDEK", 'A'}, {"GAK", 'B'}, {"MCR", 'C'}};
    for (const auto& p : peptides) {
      // BeginPeptide sets the text and letter from which the following steps derive each ion's
      // fragment text and peptide letter.
      out.BeginPeptide(p.sequence, p.letter);
      out.NTerminalStep(2, 1);
      IonBlock n = out.Block(1);
      n.Add(100.5f, 1, IonSeries::B);
      out.Commit(n);
      out.CTerminalStep(2, 3);
      IonBlock c = out.Block(3);
      c.Add(200.25f, 2, IonSeries::Y);
      c.Add(50.125f, 2, IonSeries::XSatellite);
      out.Commit(c);
    }
  };
  // The first pass clears and the second appends, so both forms end with two copies of the nine
  // ions.
  for (bool clear : {true, false}) {
    {
      LadderWriter out(CidFragment, clear);
      build(out);
    }
    {
      LadderWriter out(compact, clear);
      build(out);
    }
    ExpectSameIons(CidFragment, compact, clear ? "cleared" : "appended");
  }
  // 2 builds × 3 peptides × 3 ions = 18, and index 9 starts the appended copy.
  ASSERT_EQ(compact.size(), 18u);
  EXPECT_EQ(compact.Sequence(1), "EPTIDEK");
  EXPECT_EQ(compact.Count(1), 7);  // y7
  EXPECT_EQ(compact.Count(2), 2);  // the satellite is numbered by residue 2
  EXPECT_EQ(compact.Sequence(4), "AK");
  EXPECT_EQ(compact.Peptide(4), 'B');
  EXPECT_EQ(compact.Sequence(9), "PE");  // the appended copy of the first peptide
  EXPECT_EQ(compact.Peptide(17), 'C');
}

}  // namespace

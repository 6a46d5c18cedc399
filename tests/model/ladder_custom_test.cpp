/*
 * Tests AppendCustomLadder, which writes only the series a CustomIonChoice ticks. Labels are
 * compared in the order the builder writes them, and masses against the CID and ETD builders' ions
 * of the same label, count and charge. The tests also check IonMaxCharge from the fragment's basic
 * residues and a second residue set appended after the first.
 */
#include "ladder_fixture.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"

namespace {

using CustomLadder = LadderTest;

// Builds into a local list from the peptide UsePeptide made current and flattens each ion to
// "label count + charge", for example "b1+2".
std::vector<std::string> BuildLabels(const std::string& sequence, const CustomIonChoice& ions, int maxCharge) {
  Tfragment list;
  {
    LadderWriter out(list, true);
    AppendCustomLadder(out, MakeLadderPeptide(Proteins[static_cast<size_t>(CurrentProtein)].Peptides[static_cast<size_t>(CurrentPeptide)]),
                       ResidueSets[0], maxCharge, ions);
  }
  std::vector<std::string> labels;
  for (size_t i = 0; i < list.ion.size(); ++i)
    labels.push_back(list.ion[i] + std::to_string(list.count[i]) + "+" + std::to_string(list.Z[i]));
  return labels;
}

TEST_F(CustomLadder, BuildsExactlyTheChosenSeriesInPassOrder) {
  struct Case {
    const char* name;
    const char* sequence;
    CustomIonChoice ions;
    int charge;
    std::vector<std::string> labels;
  } cases[] = {
      {"nothing", "GAK", {}, 2, {}},
      {"a only", "GAK", {.A = true}, 1, {"a1+1", "a2+1"}},
      // Residue, then series, then charge.
      {"b and y", "GAK", {.B = true, .Y = true}, 2,
       {"b1+1", "b1+2", "b2+1", "b2+2", "y1+1", "y1+2", "y2+1", "y2+2"}},
      {"water loss without D, E, S, T", "GAK", {.LossH2O = true}, 1, {}},
      {"water loss", "GSK", {.B = true, .LossH2O = true}, 1, {"b1+1", "ob1+1", "b2+1", "ob2+1", "oy1+1", "oy2+1"}},
      {"ammonia and SO2", "MAK", {.LossNH3 = true, .LossSO2 = true}, 1,
       {"*b1+1", "SO21+1", "*b2+1", "SO22+1", "*y1+1", "SO21+1", "*y2+1", "SO22+1"}},
      {"x", "GAK", {.X = true}, 1, {"x1+1", "x2+1"}},
      {"c and z passes follow b and y", "GAK", {.A = true, .CStar = true, .ZDoublePrime = true}, 1,
       {"a1+1", "a2+1", "c*1+1", "c*2+1", "z''1+1", "z''2+1"}},
      {"primed without the unprimed", "GAK", {.CPrime = true, .ZPrime = true}, 1, {"c'1+1", "c'2+1", "z'1+1", "z'2+1"}},
  };
  // Passes run series by series in the order the expected lists show, and losses such as ob follow
  // b within the same step. An empty choice writes nothing, and so does a water loss on GAK, which
  // has none of D, E, S or T.
  for (const Case& c : cases) {
    UsePeptide(c.sequence);
    EXPECT_EQ(BuildLabels(c.sequence, c.ions, c.charge), c.labels) << c.name;
  }
}

TEST_F(CustomLadder, MassesMatchTheCidAndEtdSeriesOfTheSameName) {
  UsePeptide("GAKR");
  MaxFragmentCharge = 2;
  // ETD is built first, then restricted CID, copying CidFragment after each because each build
  // replaces it.
  FragmentOneETD(0, true, false);
  const Tfragment etd = CidFragment;
  FragmentOneCID(0, true, true);
  const Tfragment cid = CidFragment;
  Tfragment custom;
  {
    LadderWriter out(custom, true);
    // Proteins[1].Peptides[1] is GAKR, the first peptide UsePeptide appended after SetUp's empty
    // slot 0.
    AppendCustomLadder(out, MakeLadderPeptide(Proteins[1].Peptides[1]), ResidueSets[0], 2,
                       {.B = true, .A = true, .Y = true, .CStar = true, .CPrime = true, .CDoublePrime = true,
                        .ZStar = true, .ZPrime = true, .ZDoublePrime = true});
  }
  int compared = 0;
  for (size_t i = 0; i < custom.mz.size(); ++i) {
    // Labels starting with c or z are checked against the ETD ladder, and all others against the
    // restricted CID ladder.
    const Tfragment& reference = custom.ion[i][0] == 'c' || custom.ion[i][0] == 'z' ? etd : cid;
    for (size_t r = 0; r < reference.mz.size(); ++r) {
      if (reference.ion[r] != custom.ion[i] || reference.count[r] != custom.count[i] || reference.Z[r] != custom.Z[i])
        continue;
      // Exact float equality: both builders must give the same value for the same ion.
      EXPECT_EQ(reference.mz[r], custom.mz[i]) << custom.ion[i] << custom.count[i] << "+" << custom.Z[i];
      ++compared;
    }
  }
  // A custom ion counts only when a reference ion matches its label, count and charge, so the
  // total must reach the list size.
  EXPECT_EQ(compared, static_cast<int>(custom.mz.size()));
  // Unlike the CID ladder, C-terminal ions count the suffix's basic residues without the 1:
  // y1 ("R") may carry 1 charge, y3 ("AKR") 2, b1 ("G") 1.
  auto maxCharge = [&custom](const std::string& label, int count) {
    for (size_t i = 0; i < custom.mz.size(); ++i)
      if (custom.ion[i] == label && custom.count[i] == count) return custom.IonMaxCharge[i];
    // -1 marks a label and count the list lacks.
    return -1;
  };
  EXPECT_EQ(maxCharge("y", 1), 1);
  EXPECT_EQ(maxCharge("y", 3), 2);
  // z*3 covers the same suffix "AKR" as y3 and so shares its limit of 2. c*3 "GAK" has one basic
  // residue plus one.
  EXPECT_EQ(maxCharge("z*", 3), 2);
  EXPECT_EQ(maxCharge("b", 1), 1);
  EXPECT_EQ(maxCharge("c*", 3), 2);
}

TEST_F(CustomLadder, SetBAppendsAfterSetA) {
  // Without a main window no box is ticked: the builder adds nothing, but still clears.
  UsePeptide("GAK");
  FragmentOneCID(0, true, false);
  FragmentOther(0, true);
  EXPECT_TRUE(CidFragment.mz.empty());
  ExpectParallel(CidFragment);

  Tfragment list;
  const LadderPeptide p = MakeLadderPeptide(Proteins[1].Peptides[1]);
  {
    LadderWriter out(list, true);
    AppendCustomLadder(out, p, ResidueSets[0], 1, {.Y = true});
  }
  // Copies set A's masses before the second writer appends set B with clear set to false.
  const std::vector<float> setA = list.mz;
  {
    LadderWriter out(list, false);
    AppendCustomLadder(out, p, ResidueSets[1], 1, {.Y = true});
  }
  ASSERT_EQ(list.mz.size(), 2 * setA.size());
  EXPECT_TRUE(std::equal(setA.begin(), setA.end(), list.mz.begin()));
  // Set B's part starts again at y1, directly after set A's last ion.
  EXPECT_EQ(list.ion[setA.size()], "y");
  ExpectParallel(list);
}

}  // namespace

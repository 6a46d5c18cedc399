// How the builders leave the shared fragment list: cleared when asked even without a
// peptide, never holding an earlier peptide's ladder, every array the same length.
#include <algorithm>
#include <functional>
#include <limits>

#include "ladder_fixture.h"
#include "model/ladder_any_sequence.h"
#include "model/ladder_choice.h"
#include "model/ladder_cid.h"
#include "model/ladder_custom.h"
#include "model/ladder_etd.h"

namespace {

using LadderList = LadderTest;

struct Builder {
  const char* name;
  std::function<void(int set, bool clear)> build;
};

const Builder kBuilders[] = {
    {"CID", [](int set, bool clear) { FragmentOneCID(set, clear, false); }},
    {"CID restricted", [](int set, bool clear) { FragmentOneCID(set, clear, true); }},
    {"ETD", [](int set, bool clear) { FragmentOneETD(set, clear, false); }},
    {"custom", [](int set, bool clear) { FragmentOther(set, clear); }},
};

TEST_F(LadderList, ClearingWithoutACurrentPeptideEmptiesTheList) {
  struct NoPeptide {
    const char* name;
    int protein;
    int peptide;
  } cases[] = {{"peptide 0", 1, 0}, {"negative peptide", 1, -3}, {"peptide past the end", 1, 99},
               {"protein 0", 0, 1}, {"protein past the end", 7, 1}};
  for (const Builder& b : kBuilders) {
    for (const NoPeptide& c : cases) {
      UsePeptide("PEPTIDE");
      FragmentOneCID(0, true, false);
      ASSERT_FALSE(CidFragment.mz.empty());
      CurrentProtein = c.protein;
      CurrentPeptide = c.peptide;
      b.build(0, false);  // appending nothing keeps the list
      EXPECT_EQ(CidFragment.mz.size(), 114u) << b.name << ", " << c.name;
      b.build(0, true);
      EXPECT_TRUE(CidFragment.mz.empty()) << b.name << ", " << c.name;
      ExpectParallel(CidFragment);
    }
  }
}

TEST_F(LadderList, AResidueSetThatDoesNotExistBuildsNothing) {
  UsePeptide("PEPTIDE");
  for (const Builder& b : kBuilders) {
    for (int set : {-1, 2}) {
      FragmentOneCID(0, true, false);
      b.build(set, true);
      EXPECT_TRUE(CidFragment.mz.empty()) << b.name << " set " << set;
    }
  }
  ResidueSets.clear();
  FragmentOneCID(0, true, false);
  EXPECT_TRUE(CidFragment.mz.empty());
}

TEST_F(LadderList, FilesWithoutABuilderGetAnEmptyList) {
  UsePeptide("PEPTIDE");
  struct Case {
    const char* mode;
    const char* sets;
    size_t entries;
    const char* first;
  } cases[] = {
      {"CID", "A", 114, "b"},      {"CID", "B", 114, "b"},     {"CID", "AB", 228, "b"}, {"CID", "BA", 228, "b"},
      {"ETD", "A", 48, "c*"},      {"ETD", "AB", 96, "c*"},    {"other", "A", 162, "b"}, {"other", "AB", 324, "b"},
      {"Glycans", "AB", 0, ""},
      {"", "A", 0, ""},            {"CID", "", 0, ""},         {"CID", "C", 0, ""},
  };
  for (const Case& c : cases) {
    FragmentOneCID(0, true, false);  // the previous peptide's ladder
    TMGFfile file;
    file.FragmentMode = c.mode;
    file.SResidueSet = c.sets;
    FragmentForFile(file);
    EXPECT_EQ(CidFragment.mz.size(), c.entries) << c.mode << " " << c.sets;
    ExpectParallel(CidFragment);
    if (c.entries > 0) {
      EXPECT_EQ(CidFragment.ion[0], c.first);
    }
  }
}

TEST_F(LadderList, BothResidueSetsStandInOneListSetAFirst) {
  // Set B's heavier ammonia moves the "*b" ions: the second half of the list is set B's.
  UsePeptide("PEPTIDEK");
  FragmentOneCID(0, true, false);
  const Tfragment setA = CidFragment;
  FragmentOneCID(1, true, false);
  const Tfragment setB = CidFragment;
  TMGFfile file;
  file.FragmentMode = "CID";
  for (const char* sets : {"AB", "BA"}) {
    file.SResidueSet = sets;
    FragmentForFile(file);
    ASSERT_EQ(CidFragment.mz.size(), setA.mz.size() + setB.mz.size());
    EXPECT_TRUE(std::equal(setA.mz.begin(), setA.mz.end(), CidFragment.mz.begin())) << sets;
    EXPECT_TRUE(std::equal(setB.mz.begin(), setB.mz.end(), CidFragment.mz.begin() + static_cast<long>(setA.mz.size())))
        << sets;
  }
  EXPECT_NE(setA.mz[static_cast<size_t>(Find("*b", 1))], setB.mz[static_cast<size_t>(Find("*b", 1))]);
}

TEST_F(LadderList, AnySequenceIsBuiltFromItsArgumentWhateverPeptideIsCurrent) {
  MaxFragmentCharge = 1;
  UsePeptide("GAGAG");
  FragmentOneCID(0, true, false);
  for (int current : {0, CurrentPeptide}) {
    CurrentPeptide = current;
    FragmentAnySequence("PEPTIDE");
    ExpectParallel(CidFragment);
    // b, a, ob per N-terminal step; y, oy per C-terminal step: no oxygen losses, no satellites.
    EXPECT_EQ(CidFragment.mz.size(), 6u * 3 + 6u * 2) << current;
    EXPECT_NEAR(Mz("b", 2), 227.103183, 5e-5);
    EXPECT_NEAR(Mz("y", 3), 376.171992, 5e-5);
    EXPECT_EQ(CidFragment.sequence[static_cast<size_t>(Find("y", 3))], "IDE");
  }
  // Residue masses come from set A's table: a peptide's modifications play no part.
  UsePeptide("PEPTIDE", {{2, 100.0f}});
  FragmentAnySequence("PEPTIDE");
  EXPECT_NEAR(Mz("b", 2), 227.103183, 5e-5);
  // Letters without a mass weigh nothing; one residue leaves the list empty.
  FragmentAnySequence("PXE");
  EXPECT_NEAR(Mz("b", 2), Mz("b", 1), 1e-4);
  FragmentAnySequence("K");
  EXPECT_TRUE(CidFragment.mz.empty());
  FragmentAnySequence("");
  EXPECT_TRUE(CidFragment.mz.empty());
  ExpectParallel(CidFragment);
}

TEST_F(LadderList, BuildingOverAnEarlierLadderLeavesOnlyFreshEntries) {
  UsePeptide("PEPTIDEKPEPTIDEKPEPTIDEK");  // sequences beyond the short-string buffer
  MaxFragmentCharge = 2;
  FragmentOneCID(0, true, false);
  for (size_t i = 0; i < CidFragment.mz.size(); ++i) {
    CidFragment.observed[i] = true;
    CidFragment.ABC[i] = "B";
    CidFragment.Labelling[i] = 5;
    CidFragment.ObservedMZ[i] = 7;
    CidFragment.byconflict[i] = true;
  }
  // A list whose arrays went out of step is put back in step.
  CidFragment.mz.push_back(1);
  CidFragment.ion.emplace_back("junk");
  UsePeptide("GAK");
  FragmentOneETD(0, true, false);
  Tfragment fresh;
  {
    LadderWriter out(fresh, true);
    AppendEtdLadder(out, MakeLadderPeptide(Proteins[1].Peptides[static_cast<size_t>(CurrentPeptide)]), ResidueSets[0], 2);
  }
  ASSERT_EQ(CidFragment.mz.size(), 32u);
  ExpectParallel(CidFragment);
  EXPECT_EQ(CidFragment.mz, fresh.mz);
  EXPECT_EQ(CidFragment.ion, fresh.ion);
  EXPECT_EQ(CidFragment.sequence, fresh.sequence);
  EXPECT_EQ(CidFragment.count, fresh.count);
  EXPECT_EQ(CidFragment.IonMaxCharge, fresh.IonMaxCharge);
  for (size_t i = 0; i < CidFragment.mz.size(); ++i) {
    EXPECT_FALSE(CidFragment.observed[i]);
    EXPECT_EQ(CidFragment.ABC[i], "A");
    EXPECT_EQ(CidFragment.Labelling[i], 0);
    EXPECT_EQ(CidFragment.ObservedMZ[i], 0);
    EXPECT_FALSE(CidFragment.byconflict[i]);
  }
  // Appending to an out-of-step list starts after its shortest array.
  CidFragment.Z.pop_back();
  FragmentOneETD(0, false, false);
  EXPECT_EQ(CidFragment.mz.size(), 31u + 32u);
  ExpectParallel(CidFragment);
}

TEST_F(LadderList, AWildFragmentChargeIsCappedInsteadOfBuildingBillionsOfIons) {
  // The highest fragment charge follows the charges of the peak files; a file that claims
  // charge 2147483647 must not make a ladder that exhausts memory or never ends.
  UsePeptide("PEPTIDEK");
  const std::vector<std::function<void()>> builders = {
      [] { FragmentOneCID(0, true, false); }, [] { FragmentOneETD(0, true, false); },
      [] { FragmentAnySequence("PEPTIDEK"); },
      [] {
        LadderWriter out(CidFragment, true);
        AppendCustomLadder(out, MakeLadderPeptide(Proteins[1].Peptides[static_cast<size_t>(CurrentPeptide)]),
                           ResidueSets[0], MaxFragmentCharge, {.B = true, .ZPrime = true});
      }};
  for (int charge : {std::numeric_limits<int>::max(), kMaxLadderCharge + 1}) {
    MaxFragmentCharge = charge;
    for (const auto& build : builders) {
      build();
      ASSERT_FALSE(CidFragment.mz.empty()) << charge;
      ExpectParallel(CidFragment);
      EXPECT_EQ(*std::max_element(CidFragment.Z.begin(), CidFragment.Z.end()), kMaxLadderCharge) << charge;
    }
  }
  MaxFragmentCharge = kMaxLadderCharge;
  FragmentOneCID(0, true, true);
  EXPECT_EQ(CidFragment.mz.size(), 7u * 3 * kMaxLadderCharge);
}

TEST_F(LadderList, NilCidFragmentEmptiesEveryArray) {
  UsePeptide("PEPTIDE");
  FragmentOneCID(0, true, false);
  NilCidFragment();
  for (size_t length : ArrayLengths(CidFragment)) EXPECT_EQ(length, 0u);
}

}  // namespace

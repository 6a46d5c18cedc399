#include <cmath>

#include "digest_fixture.h"
#include "model/peptide.h"

namespace {

class PeptideTest : public DigestFixture {
 protected:
  void SetUp() override {
    DigestFixture::SetUp();
    ResetWorkingPeptides();
  }
  static size_t Added() { return WorkProtein.Peptides.size() - 1; }

  // Modifications: 1 Oxidation (side chain), 2 Phospho (side chain, dead end, priority 2),
  // 3 Amidated (C-terminal), 4 Carbamidomethyl (side chain, fixed), 5 Other (no slot).
  void DefineModifications() {
    auto mod = [](const char* name, float mass, const char* chemistry, bool fixed = false) {
      Tmodification m;
      m.Name = name;
      m.mass = mass;
      m.chemistry = chemistry;
      m.Fixed = fixed;
      return m;
    };
    Modifications = {Tmodification{}, mod("Oxidation", 15.9949f, "X"), mod("Phospho", 79.96633f, "S"),
                     mod("Amidated", -0.98402f, "C"), mod("Carbamidomethyl", 57.02146f, "X", true),
                     mod("Other", 1.0f, "Q")};
    Modifications[2].Xlinker = true;
    Modifications[2].Priority = 2;
    Proteins.resize(2);
    Proteins[1].Name = "P";
    Proteins[1].Peptides.resize(1);
    WorkProtein.Peptides.assign(1, TPeptide{});
    AddPeptide("MSPEPTIDEK", 3, false, "A", 0, true);
    Proteins[1].Peptides.push_back(WorkProtein.Peptides[1]);
  }
};

TEST_F(PeptideTest, LengthMassAndChargeTests) {
  FormMain->EminPepLength.SetText("5");
  AddPeptide("GGGG", 1, false, "A", 0, false);
  EXPECT_EQ(Added(), 0u);
  AddPeptide("GGGGK", 0, false, "A", 1, false);
  ASSERT_EQ(Added(), 1u);
  const TPeptide& p = WorkProtein.Peptides[1];
  EXPECT_EQ(p.FirstRes, 1);  // 0 becomes 1
  EXPECT_EQ(p.MissedCleavages, 1);
  EXPECT_EQ(p.ResMass.size(), 6u);
  EXPECT_FALSE(p.Mods.Allocated()) << "a piece without modifications has no record of them";
  EXPECT_FLOAT_EQ(p.ResMass[5], ResidueMass('K', 0));
  EXPECT_NEAR(p.mass, 4 * 57.02147 + 128.09496 + 18.01056, 0.0005);

  // The limit is MaxParentMass + 50 on the residue sum; water comes after the test.
  float sum = 0;
  for (int i = 0; i < 5; ++i) sum += ResidueMass('G', 0);
  MaxParentMass = sum - 50.0f;
  ResetWorkingPeptides();
  AddPeptide("GGGGG", 1, false, "A", 0, false);
  ASSERT_EQ(Added(), 1u);
  EXPECT_GT(WorkProtein.Peptides[1].mass, MaxParentMass + 50);
  MaxParentMass = std::nextafter(MaxParentMass, 0.0f);
  AddPeptide("GGGGG", 1, false, "A", 0, false);
  EXPECT_EQ(Added(), 1u);
  AddPeptide("GGGGG", 1, false, "A", 0, true);  // forced
  EXPECT_EQ(Added(), 2u);
  FormMain->CbExceedMass.SetChecked(true);
  AddPeptide("GGGGG", 1, false, "A", 0, false);
  EXPECT_EQ(Added(), 3u);

  EXPECT_EQ(PeptideMaxCharge("AKARAHA"), 4);
  EXPECT_EQ(PeptideMaxCharge("GGGGG"), 1);
  EXPECT_EQ(WorkProtein.Peptides[1].maxcharge, 1);
}

TEST_F(PeptideTest, DuplicatesDroppedOnlyInSemiSpecificModePerResidueSet) {
  AddPeptide("PEPTIDEK", 1, false, "A", 0, false);
  AddPeptide("PEPTIDEK", 1, false, "A", 0, false);
  EXPECT_EQ(Added(), 2u);
  FormMain->CbSemiDigest.SetChecked(true);
  AddPeptide("PEPTIDEK", 1, false, "A", 0, false);
  AddPeptide("PEPTIDEK", 1, true, "B", 0, false);
  AddPeptide("PEPTIDEK", 1, true, "B", 0, false);
  AddPeptide("PEPTIDER", 1, true, "B", 0, false);
  ASSERT_EQ(Added(), 4u);
  EXPECT_EQ(WorkProtein.Peptides[3].SResidueSet, "B");
  EXPECT_TRUE(WorkProtein.Peptides[3].SemiTryptic);
  // After a reset the same sequence is new again.
  ResetWorkingPeptides();
  AddPeptide("PEPTIDEK", 1, false, "A", 0, false);
  EXPECT_EQ(Added(), 1u);
}

TEST_F(PeptideTest, AddPeptideToProteinMakesAMassMatchedPeptide) {
  Proteins.resize(2);
  Proteins[1].Peptides.resize(3);
  AddPeptideToProtein(1, "GGGG");
  EXPECT_EQ(Proteins[1].Peptides.size(), 3u);
  AddPeptideToProtein(1, "GGGGK");
  ASSERT_EQ(Proteins[1].Peptides.size(), 4u);
  EXPECT_EQ(CurrentPeptide, 3);
  const TPeptide& p = Proteins[1].Peptides[3];
  EXPECT_TRUE(p.MassMatched);
  EXPECT_TRUE(Proteins[1].L1accept);
  EXPECT_EQ(p.maxcharge, 0);
  EXPECT_TRUE(p.SResidueSet.empty());
  EXPECT_NEAR(p.mass, 4 * 57.02147 + 128.09496 + 18.01056, 0.0005);
  AddPeptideToProtein(7, "GGGGK");  // no such protein
  AddPeptideToProtein(0, "GGGGK");
  EXPECT_EQ(Proteins[0].Peptides.size(), 0u);
}

TEST_F(PeptideTest, ModificationsThroughTheWorkingPeptide) {
  DefineModifications();
  // Residues: M1 S2 P3 E4 P5 T6 I7 D8 E9 K10.
  EXPECT_TRUE(IsModificationSiteFree(1, 1, 1, 1));
  LoadWorkingPeptide(1, 1);
  const float plain = WorkPeptide.mass;
  AddModificationToPeptide(1, 1);
  AddModificationToPeptide(3, 5);
  EXPECT_EQ(WorkPeptide.Mods.Get().Suffix, " Oxidation(1) Amidated(5)");
  EXPECT_EQ(WorkPeptide.Mods.Get().Modifications, 2);
  EXPECT_EQ(WorkPeptide.Mods.Get().FirstModRes, 1);
  EXPECT_NEAR(WorkPeptide.mass, plain + 15.9949 - 0.98402, 0.0005);
  EXPECT_NEAR(WorkPeptide.Mods.Get().modmass, 15.9949 - 0.98402, 0.0005);
  EXPECT_FALSE(WorkingPeptideExists(1));
  StoreWorkingPeptide(1);
  ASSERT_EQ(Proteins[1].Peptides.size(), 3u);
  const TPeptide& stored = Proteins[1].Peptides[2];
  EXPECT_EQ(stored.Mods.Get().ResidueSmod[1], 1);
  EXPECT_EQ(stored.Mods.Get().ResidueCmod[5], 3);
  EXPECT_EQ(stored.Mods.Get().ResidueSmod[5], 0);
  EXPECT_TRUE(WorkingPeptideExists(1));

  // The slot is taken now; another kind's slot on the same residue is not.
  EXPECT_FALSE(IsModificationSiteFree(1, 2, 1, 1));
  EXPECT_TRUE(IsModificationSiteFree(1, 2, 1, 3));
  EXPECT_TRUE(IsModificationSiteFree(1, 2, 1, 5));  // a kind without a slot
  EXPECT_FALSE(IsModificationSiteFree(1, 2, 11, 1));  // past the peptide
  EXPECT_FALSE(IsModificationSiteFree(1, 9, 1, 1));

  // A dead-end modification marks the peptide and raises its priority.
  LoadWorkingPeptide(1, 1);
  AddModificationToPeptide(2, 2);
  EXPECT_TRUE(WorkPeptide.Mods.Get().DeadEndModified);
  EXPECT_EQ(WorkPeptide.Mods.Get().HighestModPriority, 2);

  // Fixed: counted in modmass and mass, not in Modifications.
  AddFixedModificationToPeptide(1, 1, 2, 4);
  const TPeptide& fixed = Proteins[1].Peptides[1];
  EXPECT_EQ(fixed.Mods.Get().Suffix, " fix:Carbamidomethyl(2)");
  EXPECT_EQ(fixed.Mods.Get().Modifications, 0);
  EXPECT_NEAR(fixed.Mods.Get().modmass, 57.02146, 0.0005);
  EXPECT_NEAR(fixed.mass, plain + 57.02146, 0.0005);

  // Bad indices change nothing.
  const TPeptide before = WorkPeptide;
  AddModificationToPeptide(99, 1);
  AddModificationToPeptide(1, 0);
  AddModificationToPeptide(1, 11);
  EXPECT_EQ(WorkPeptide.Mods.Get().Suffix, before.Mods.Get().Suffix);
  EXPECT_EQ(WorkPeptide.mass, before.mass);
}

TEST_F(PeptideTest, StoredCopiesStartUnobservedAndIndependent) {
  DefineModifications();
  TPeptide& source = Proteins[1].Peptides[1];
  source.Extra.Edit().FixedMod = true;
  source.Extra.Edit().BestScore = 12;
  source.Extra.Edit().observations = 3;
  source.Extra.Edit().ResultPointers = std::vector<int32_t>{5, 6};
  LoadWorkingPeptide(1, 1);
  StoreWorkingPeptide(1);
  const TPeptide& copy = Proteins[1].Peptides[2];
  EXPECT_FALSE(copy.Extra.Get().FixedMod);
  EXPECT_EQ(copy.Extra.Get().BestScore, 0);
  EXPECT_EQ(copy.Extra.Get().observations, 3);
  EXPECT_EQ(copy.Extra.Get().ResultPointers, (std::vector<int32_t>{5, 6}));
  WorkPeptide.ResMass.Set(1, 0);
  EXPECT_NE(Proteins[1].Peptides[2].ResMass[1], 0);
}

// A peptide's rare fields sit in a side record made on the first write. A copy of a
// peptide without one has none either; a copy of one with it gets its own, which a write
// to either side leaves apart from the other.
TEST_F(PeptideTest, SideRecordIsMadeOnWriteAndEachCopyHasItsOwn) {
  DefineModifications();
  TPeptide plain = Proteins[1].Peptides[1];
  EXPECT_FALSE(plain.Extra.Allocated());
  EXPECT_EQ(plain.Extra.Get().observations, 0);  // read blank, nothing made
  EXPECT_EQ(plain.Extra.EditIfMade(), nullptr);
  EXPECT_FALSE(plain.Extra.Allocated());
  const TPeptide plainCopy = plain;
  EXPECT_FALSE(plainCopy.Extra.Allocated());

  TPeptide source = plain;
  source.Extra.Edit().observations = 2;
  source.Extra.Edit().Domain = "core";
  source.Extra.Edit().ResultPointers = std::vector<int32_t>{4};
  TPeptide copy = source;
  ASSERT_TRUE(copy.Extra.Allocated());
  EXPECT_NE(&copy.Extra.Get(), &source.Extra.Get());
  copy.Extra.Edit().observations = 9;
  copy.Extra.Edit().Domain = "tail";
  copy.Extra.Edit().ResultPointers.push_back(5);
  EXPECT_EQ(source.Extra.Get().observations, 2);
  EXPECT_EQ(source.Extra.Get().Domain, "core");
  EXPECT_EQ(source.Extra.Get().ResultPointers, std::vector<int32_t>{4});
  source.Extra.Edit().BestScore = 30;
  EXPECT_EQ(copy.Extra.Get().BestScore, 0);
  EXPECT_EQ(copy.Extra.Get().ResultPointers, (std::vector<int32_t>{4, 5}));

  // Assigned over, a record takes the other's side record or lack of one.
  copy = plain;
  EXPECT_FALSE(copy.Extra.Allocated());
  copy = source;
  EXPECT_EQ(copy.Extra.Get().BestScore, 30);
}

// Peptides with the same variable modifications are equal whatever the order they were
// put on; one with a further modification weighs more and is a different peptide.
TEST_F(PeptideTest, WorkingPeptideExistsTellsModifiedPeptidesApart) {
  DefineModifications();
  LoadWorkingPeptide(1, 1);
  AddModificationToPeptide(1, 1);
  AddModificationToPeptide(2, 2);
  StoreWorkingPeptide(1);  // Oxidation(1) Phospho(2)

  LoadWorkingPeptide(1, 1);
  AddModificationToPeptide(2, 2);
  AddModificationToPeptide(1, 1);
  EXPECT_TRUE(WorkingPeptideExists(1));  // the same two, other order

  LoadWorkingPeptide(1, 1);
  AddModificationToPeptide(1, 1);
  EXPECT_FALSE(WorkingPeptideExists(1));  // one of the two only: lighter

  // Same mass but another residue set is another peptide.
  LoadWorkingPeptide(1, 2);
  WorkPeptide.SResidueSet = "B";
  EXPECT_FALSE(WorkingPeptideExists(1));
}

}  // namespace

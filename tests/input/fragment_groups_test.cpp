/*
 * Tests reading the fragment-group file into LossGroups, where entry 0 is the "Peptide" group and
 * each group the file names is appended after it. Inside a group the ion list starts and ends with
 * an empty entry, and an empty group follows the last named one. Bad ion lines are logged with
 * file and line and left out. LoadFragmentGroups, when no file is found, keeps only the Peptide
 * group built from residue set 0, and RefreshPeptideLossGroup puts the ions from PeptideGroupIons
 * into it.
 */
#include "input/fragment_groups.h"

#include "definition_test.h"
#include "model/residues.h"
#include "model/settings.h"
#include "ui/host.h"

namespace {

class FragmentGroups : public DefinitionTest {
 protected:
  void SetUp() override {
    // The base SetUp clears the global lists first; only then is the Peptide group put in place,
    // since the reader keeps entry 0 and adds after it.
    DefinitionTest::SetUp();
    LossGroups.assign(1, TlossGroup{});
    LossGroups[0].groupname = "Peptide";
  }
};

TEST_F(FragmentGroups, AnEmptyFileGivesPeptideAndOneEmptyGroup) {
  // Even empty text appends one group with no name and no ions.
  ReadFragmentGroupFile(File("fragments.txt", ""));
  ASSERT_EQ(LossGroups.size(), 2u);
  EXPECT_EQ(LossGroups[0].groupname, "Peptide");
  EXPECT_TRUE(LossGroups[1].groupname.empty() && LossGroups[1].LossIon.empty());
}

TEST_F(FragmentGroups, HeadersNamesAndIons) {
  ReadFragmentGroupFile(File("fragments.txt",
                             "# groups\n"
                             "Group A\n"
                             "Neutral losses\n"
                             "H2O\t18.010565\t2\n"
                             "NH3\t17.026549\t1\n"
                             "\n"
                             "GROUP 2\n"
                             "# taken as the name\n"
                             "Hex\t162.052823\t3\n"));
  // Worked count: Peptide, "Neutral losses", the group named "# taken as the name" and the
  // trailing empty group give 4; a header line is matched without regard to case ("Group A",
  // "GROUP 2").
  ASSERT_EQ(LossGroups.size(), 4u);
  const TlossGroup& losses = LossGroups[1];
  EXPECT_EQ(losses.groupname, "Neutral losses");
  // Four ions: an empty first entry, H2O, NH3 and an empty last entry; the blank line adds none.
  ASSERT_EQ(losses.LossIon.size(), 4u);
  EXPECT_TRUE(losses.LossIon[0].description.empty());
  EXPECT_EQ(losses.LossIon[1].description, "H2O");
  EXPECT_FLOAT_EQ(losses.LossIon[1].mass, 18.010565f);
  EXPECT_EQ(losses.LossIon[1].maxCharge, 2);
  EXPECT_EQ(losses.LossIon[2].description, "NH3");
  EXPECT_TRUE(losses.LossIon[3].description.empty());
  // The line after a header is always read as the name, even when it starts with "#".
  EXPECT_EQ(LossGroups[2].groupname, "# taken as the name");
  EXPECT_EQ(LossGroups[2].LossIon.size(), 3u);
  EXPECT_TRUE(LossGroups[3].LossIon.empty());
  EXPECT_TRUE(log_.empty());
}

TEST_F(FragmentGroups, ANameThatBeginsWithGroupAddsAnEmptyGroupAtTheEnd) {
  ReadFragmentGroupFile(File("fragments.txt", "group\ngroups of losses\nH2O\t18.010565\t1\n"));
  ASSERT_EQ(LossGroups.size(), 4u);
  EXPECT_EQ(LossGroups[1].groupname, "groups of losses");
  EXPECT_EQ(LossGroups[1].LossIon.size(), 3u);
  EXPECT_TRUE(LossGroups[2].groupname.empty() && LossGroups[3].groupname.empty());
}

TEST_F(FragmentGroups, IonsWithoutAGroupOrWithBadFieldsAreReported) {
  ReadFragmentGroupFile(File("fragments.txt",
                             "H2O\t18.010565\t1\n"
                             "Group\nLosses\n"
                             "NH3\t\t17.026549\n"
                             "CO\t27.994915\tz\n"
                             "CO2\t43.989829\t1\n"));
  // The stray first line makes no group of its own: Peptide, Losses and the trailing empty group
  // give 3.
  ASSERT_EQ(LossGroups.size(), 3u);
  EXPECT_EQ(LossGroups[0].groupname, "Peptide");
  EXPECT_TRUE(LossGroups[0].LossIon.empty());  // the stray ion did not land in "Peptide"
  // Losses keeps only CO2 between its empty first and last entries; the NH3 and CO lines are
  // skipped.
  ASSERT_EQ(LossGroups[1].LossIon.size(), 3u);
  EXPECT_EQ(LossGroups[1].LossIon[1].description, "CO2");
  EXPECT_EQ(Logged({"fragments.txt, line 1", "belongs to no group"}), 1);
  // The empty column shifted the mass into the charge's place.
  EXPECT_EQ(Logged({"fragments.txt, line 4", "needs 3 fields, the line has 2"}), 1);
  EXPECT_EQ(Logged({"fragments.txt, line 5", "charge \"z\""}), 1);
}

TEST_F(FragmentGroups, PeptideGroupFollowsResidueSetA) {
  InitResidueSets();
  ComputeResidueMasses(ResidueSets[0]);
  const std::string dataDir = DataDir;
  // A folder that does not exist makes the loader miss the fragment file, so only the Peptide
  // group is built; DataDir is restored before the checks so a failing ASSERT leaves it set back.
  DataDir = "/nonexistent-voskel-data";
  ui::ScopedTestHost host;
  LoadFragmentGroups();
  DataDir = dataDir;
  ASSERT_EQ(LossGroups.size(), 1u);
  const auto& ions = LossGroups[0].LossIon;
  // 21 ions: an empty entry 0, then one per residue from glycine at 1, the merged "L/I" at 8, to
  // "O" at 20, whose mass is the methionine mass plus 15.99.
  ASSERT_EQ(ions.size(), 21u);
  EXPECT_EQ(ions[1].description, "G");
  EXPECT_EQ(ions[1].mass, ResidueSets[0].Mgly);
  EXPECT_EQ(ions[8].description, "L/I");
  EXPECT_EQ(ions[20].description, "O");
  EXPECT_NEAR(ions[20].mass, ResidueSets[0].MMet + 15.99f, 1e-3);
  EXPECT_TRUE(host->Shown("Error: fragment-file not found in " + WorkingFolder()));

  // The "*" given to PeptideGroupIons is put before every description.
  RefreshPeptideLossGroup(PeptideGroupIons(ResidueSets[0], "*"));
  EXPECT_EQ(LossGroups[0].LossIon[1].description, "*G");
  EXPECT_EQ(LossGroups[0].LossIon[20].description, "*O");
}

}  // namespace

/*
 * Tests the residue-mass page of the main window, where residue sets A and B are shown in
 * per-residue edits and rebuilt from atom-mass edits by each set's Recalc button. A recalc reads
 * its set's atom, custom-residue and terminal boxes. It then writes the residue edits, the
 * ResidueSets entry, the ResidueMass lookup and the log, and for set A only the "Peptide" loss
 * group. The other set is left untouched. Typing into a box does nothing until Recalc runs, and a
 * bad mass stops the recalc with one message, keeping the values read before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "model/residues.h"
#include "program_test.h"
#include "ui/dispatch.h"

namespace {

using ResiduePage = ProgramTest;

// Snapshots the edit texts so that lists taken before and after a recalc can be compared entry by
// entry.
std::vector<std::string> ResidueTexts(const std::vector<ui::Edit*>& edits) {
  std::vector<std::string> texts;
  for (const ui::Edit* e : edits) texts.push_back(e->Text());
  return texts;
}

// The twenty set-A edits in the order the recalc log numbers residues, so the eighth is Ile,
// matching the log line "8 : I".
std::vector<ui::Edit*> ResidueEditsA() {
  TFormMain& f = *FormMain;
  return {&f.EglyA, &f.EAlaA, &f.EserA, &f.EproA, &f.EValA, &f.EThrA, &f.ECysA, &f.EileA, &f.EAsnA, &f.EAspA,
          &f.EGlnA, &f.ELysA, &f.EGluA, &f.EMetA, &f.EHisA, &f.EPheA, &f.EArgA, &f.EtyrA, &f.ETrpA, &f.ELeuA};
}

// The same twenty residues for set B, in the same order, with the member names as they stand.
std::vector<ui::Edit*> ResidueEditsB() {
  TFormMain& f = *FormMain;
  return {&f.EGlyB, &f.EAlaB, &f.ESerB, &f.EProB, &f.EValB, &f.EThrB, &f.ECysB, &f.EIleB, &f.EAsnB, &f.EAspB,
          &f.EGlnB, &f.ElysB, &f.EgluB, &f.EMetB, &f.EhisB, &f.EPheB, &f.EArgB, &f.ETyrB, &f.ETrpB, &f.ELeuB};
}

// At start-up Gly differs between the sets (57.0215 in A, 58.0185 in B). The custom J and U boxes
// read "0", so the lookup gives 0 for J. The second argument of ResidueMass picks the set: 0 for
// A, 1 for B.
TEST_F(ResiduePage, StartUpShowsBothSetsAndFillsTheLookup) {
  EXPECT_EQ(FormMain->EglyA.Text(), "57.0215");
  EXPECT_EQ(FormMain->EGlyB.Text(), "58.0185");
  EXPECT_EQ(FormMain->EtyrA.Text(), "163.0633");
  EXPECT_EQ(FormMain->ETrpB.Text(), "188.0734");
  for (ui::Edit* e : {&FormMain->EJJJA, &FormMain->EUUUA, &FormMain->EJJJB, &FormMain->EuuuB}) EXPECT_EQ(e->Text(), "0");
  EXPECT_NEAR(ResidueMass(u'G', 0), 57.021464, 5e-5);
  EXPECT_NEAR(ResidueMass(u'G', 1), 58.018499, 5e-5);
  EXPECT_EQ(ResidueMass(u'J', 0), 0.0f);
  EXPECT_EQ(ResidueSets[0].water, ResidueSets[1].water);
  EXPECT_FALSE(SettingsTabVisited);
  EXPECT_TRUE(UseResidueSetB);
}

TEST_F(ResiduePage, RecalcOfSetAFollowsTheAtomMassesIntoEditsLookupAndLog) {
  const auto before = ResidueTexts(ResidueEditsA());
  const auto beforeB = ResidueTexts(ResidueEditsB());
  // Saved so the test can show that set A's recalc moves A's water and ammonia but leaves set B's
  // water as it was.
  const float waterB = ResidueSets[1].water, water = ResidueSets[0].water, ammonia = ResidueSets[0].ammonia;
  const float glyB = ResidueMass(u'G', 1);
  FormMain->EHmassA.SetText("1.008");
  // Editing alone changes nothing.
  EXPECT_EQ(FormMain->EglyA.Text(), "57.0215");
  const int logStart = LogCount();

  FormMain->BRecalcSetA.Click();

  const auto after = ResidueTexts(ResidueEditsA());
  // Every one of the twenty set-A edits changes because each residue holds hydrogen; the failure
  // message names the residue 1-based.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << "residue " << i + 1;
  EXPECT_EQ(ResidueTexts(ResidueEditsB()), beforeB);
  // Five hydrogens of the free amino acid, each 0.000175 heavier; the water taken off is fixed.
  EXPECT_EQ(FormMain->EglyA.Text(), "57.0223");
  EXPECT_NE(ResidueSets[0].water, water);
  EXPECT_NE(ResidueSets[0].ammonia, ammonia);
  EXPECT_EQ(ResidueSets[1].water, waterB);

  // Peptide and fragment masses come from the lookup: it must follow the shown masses.
  EXPECT_EQ(ResidueMass(u'G', 0), ResidueSets[0].Mgly);
  // 57.021464 + 5 × 0.000175 = 57.022339, which the edit shows rounded to four places as 57.0223
  // and the log to three as 57.022.
  EXPECT_NEAR(ResidueMass(u'G', 0), 57.022339, 5e-5);
  EXPECT_EQ(ResidueMass(u'G', 1), glyB);

  const auto& log = FormDebug->Minfo.Lines;
  // Twenty-three lines: the header, then entries 1 to 20 for the residues, 21 for the custom J and
  // 22 for the custom U.
  ASSERT_EQ(LogCount() - logStart, 23);
  EXPECT_EQ(log[logStart], "Info: Residue masses changed:");
  EXPECT_EQ(log[logStart + 1], "1 : G 57.022");
  EXPECT_EQ(log[logStart + 8], "8 : I 113.086");
  EXPECT_EQ(log[logStart + 22], "22 : U ");
}

TEST_F(ResiduePage, RecalcOfSetBLeavesSetAAlone) {
  const auto beforeA = ResidueTexts(ResidueEditsA());
  const float glyA = ResidueMass(u'G', 0);
  // With set B's N mass at 14.003074, B's Gly and Trp come out equal to set A's in both the edits
  // and the lookup, and B logs the same 23-line layout.
  FormMain->ENmassB.SetText("14.003074");
  const int logStart = LogCount();
  FormMain->BRecalcSetB.Click();
  EXPECT_EQ(FormMain->EGlyB.Text(), "57.0215");
  EXPECT_EQ(FormMain->ETrpB.Text(), FormMain->ETrpA.Text());
  EXPECT_EQ(ResidueMass(u'W', 1), ResidueMass(u'W', 0));
  EXPECT_EQ(ResidueTexts(ResidueEditsA()), beforeA);
  EXPECT_EQ(ResidueMass(u'G', 0), glyA);
  ASSERT_EQ(LogCount() - logStart, 23);
  EXPECT_EQ(FormDebug->Minfo.Lines[logStart + 1], "1 : G 57.021");
}

TEST_F(ResiduePage, PeptideFragmentGroupFollowsSetAOnly) {
  // Group 0 is named "Peptide", with slots 1 to 20 taken from set A's residue masses and slot 0
  // left blank. Group 1 is unnamed and has three entries, to show that only the group named
  // "Peptide" is rewritten.
  LossGroups.assign(2, TlossGroup{});
  LossGroups[0].groupname = "Peptide";
  LossGroups[0].LossIon.assign(21, TlossIon{});
  for (size_t i = 1; i <= 20; ++i) LossGroups[0].LossIon[i] = {ResidueSets[0].Residue[i].mass, "plain", 0};
  LossGroups[1].LossIon.assign(3, TlossIon{1.5f, "other", 2});

  FormMain->EHmassA.SetText("1.008");
  FormMain->BRecalcSetA.Click();
  const auto& ions = LossGroups[0].LossIon;
  ASSERT_EQ(ions.size(), 21u);
  // The recalc relabels by position: slot 1 becomes "*G" with Mgly, slot 8 "*L/I" with MLeu, and
  // slot 20 "*O" as Met plus 15.99, while slot 0 keeps its empty description.
  EXPECT_EQ(ions[0].description, "");
  EXPECT_EQ(ions[1].description, "*G");
  EXPECT_EQ(ions[1].mass, ResidueSets[0].Mgly);
  EXPECT_EQ(ions[8].description, "*L/I");
  EXPECT_EQ(ions[8].mass, ResidueSets[0].MLeu);
  EXPECT_EQ(ions[20].description, "*O");
  EXPECT_NEAR(ions[20].mass, ResidueSets[0].MMet + 15.99, 1e-4);
  EXPECT_EQ(LossGroups[1].LossIon[1].description, "other");

  // Copied so the set-B recalc can be shown to leave each slot's mass and description as set A
  // left them.
  const auto afterA = LossGroups[0].LossIon;
  FormMain->ENmassB.SetText("15.1");
  FormMain->BRecalcSetB.Click();
  for (size_t i = 0; i < afterA.size(); ++i) {
    EXPECT_EQ(LossGroups[0].LossIon[i].mass, afterA[i].mass);
    EXPECT_EQ(LossGroups[0].LossIon[i].description, afterA[i].description);
  }
}

TEST_F(ResiduePage, CustomResiduesAndTerminalMasses) {
  FormMain->EJJJA.SetText("100.5");
  FormMain->EUUUA.SetText("0.25");
  FormMain->ENTermA.SetText("42.010565");
  FormMain->ECtermA.SetText("not a mass");  // read leniently: no message, 0
  FormMain->ENtermB.SetText("nan");         // no mass either
  FormMain->ECtermB.SetText("1e39");
  FormMain->BRecalcSetA.Click();
  FormMain->BRecalcSetB.Click();
  // Neither recalc shows a message: text, "nan" and 1e39 in the terminal boxes all come out as 0.
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(ResidueSets[0].MJJJ, 100.5f);
  // The custom J of set A goes into residue slot 21 and into the lookup, while set B's J stays 0
  // because only A's box was set.
  EXPECT_EQ(ResidueSets[0].Residue[21].mass, 100.5f);
  EXPECT_EQ(ResidueSets[0].MUUU, 0.25f);
  EXPECT_EQ(ResidueMass(u'J', 0), 100.5f);
  EXPECT_EQ(ResidueMass(u'U', 0), 0.25f);
  EXPECT_EQ(ResidueMass(u'J', 1), 0.0f);
  EXPECT_EQ(ResidueSets[0].MNterm, 42.010565f);
  EXPECT_EQ(ResidueSets[0].MCterm, 0.0f);
  EXPECT_EQ(ResidueSets[1].MNterm, 0.0f);
  EXPECT_EQ(ResidueSets[1].MCterm, 0.0f);
}

TEST_F(ResiduePage, ABadMassIsReportedAndStopsTheRecalc) {
  // Texts that are no number, and numbers no mass can be: not finite, or beyond a single.
  struct Case {
    ui::Edit TFormMain::*edit;
    const char* label;
    const char* text;
    const char* good;
  } cases[] = {
      {&TFormMain::EHmassA, "H atom", "1,008", "1.007825"}, {&TFormMain::EJJJA, "Custom J", "1,008", "0"},
      {&TFormMain::EHmassA, "H atom", "nan", "1.007825"},   {&TFormMain::EHmassA, "H atom", "inf", "1.007825"},
      {&TFormMain::EOmassA, "O atom", "1e39", "15.994915"}, {&TFormMain::EUUUA, "Custom U", "-inf", "0"},
      {&TFormMain::EJJJA, "Custom J", "1e300", "0"},
  };
  // Each case first sets the C mass to 12.1 and then the bad text. C is read before the failing
  // box, so CAtom becomes 12.1 while MJJJ and the lookup keep their earlier values.
  for (const Case& c : cases) {
    const float lookupG = ResidueMass(u'G', 0);
    const float jBefore = ResidueSets[0].MJJJ;
    FormMain->ECmassA.SetText("12.1");
    (FormMain->*c.edit).SetText(c.text);
    const int logStart = LogCount();
    host_->messages.clear();
    // The click runs through ui::Dispatch, which the test expects to return false for every bad
    // text. The single message must name the box's label in quotes.
    EXPECT_FALSE(ui::Dispatch([] { FormMain->BRecalcSetA.Click(); })) << c.text;
    ASSERT_EQ(host_->messages.size(), 1u) << c.label << " " << c.text;
    EXPECT_NE(host_->messages[0].find(std::string("\"") + c.label + "\""), std::string::npos) << host_->messages[0];
    // Values read before the bad one stay; nothing after it happens.
    EXPECT_EQ(ResidueSets[0].CAtom, 12.1f);
    EXPECT_EQ(ResidueSets[0].MJJJ, jBefore);
    EXPECT_EQ(ResidueMass(u'G', 0), lookupG);
    EXPECT_EQ(LogCount() - logStart, 1);  // the error line only
    (FormMain->*c.edit).SetText(c.good);
  }
  // The boxes left the shown masses at their start-up values.
  FormMain->ECmassA.SetText("12.0000");
  FormMain->BRecalcSetA.Click();
  EXPECT_EQ(FormMain->EglyA.Text(), "57.0215");
  EXPECT_EQ(ResidueMass(u'G', 0), ResidueSets[0].Mgly);
}

}  // namespace

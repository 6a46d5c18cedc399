// The protein-selection window of the cross-link search and the cross-link settings as
// the search reads them from the windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/search_settings.h"
#include "shell/form_main.h"
#include "shell/form_xlimit.h"
#include "shell/program_test.h"
#include "shell/startup.h"

namespace {

// Three accepted proteins after element 0; start-up messages are cleared so a test can require
// that nothing was shown.
class FormXlimitTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    std::filesystem::create_directories(root_ / "data");
    StartProgram();
    host_->messages.clear();
    Proteins.resize(1);
    for (const char* name : {"Albumin", "Actin", "Myosin"}) {
      TProtein& p = Proteins.emplace_back();
      p.Name = name;
      p.L1accept = true;
    }
    ProteinCount = 3;
  }
  // Skips element 0, so flag k−1 belongs to protein k.
  static std::vector<bool> Flags() {
    std::vector<bool> out;
    for (size_t i = 1; i < Proteins.size(); ++i) out.push_back(Proteins[i].SelectedForCrosslink);
    return out;
  }
};

// Showing the window selects the list items of the proteins already flagged; Actin, protein 2, is
// item 1.
TEST_F(FormXlimitTest, ShowsTheSelectionAndWritesTheUsersChoiceBack) {
  Proteins[2].SelectedForCrosslink = true;
  FormXlimit->Show();
  ui::ListBox& list = FormXlimit->ListBoxLimit;
  ASSERT_EQ(list.Items.Items(), (std::vector<std::string>{"Albumin", "Actin", "Myosin"}));
  EXPECT_FALSE(list.Selected(0));
  EXPECT_TRUE(list.Selected(1));

  ASSERT_TRUE(FormMain->RbXallProteins.Checked());
  // Changing the list by hand switches the main window to manual selection and writes the list
  // back to the flags.
  list.SetSelected(2, true);
  list.Click();
  EXPECT_TRUE(FormMain->RbXManual.Checked());
  EXPECT_EQ(Flags(), (std::vector<bool>{false, true, true}));

  // Checking "All proteins" rewrites the flags at once, without reopening the window.
  FormMain->RbXallProteins.SetChecked(true);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true})) << "\"All proteins\" selects every accepted protein";
  // Include none is a manual choice too, so the radio moves to manual.
  FormXlimit->BIncludeNone.Click();
  EXPECT_TRUE(FormMain->RbXManual.Checked());
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false}));
  FormXlimit->BIncludeAll.Click();
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true}));
}

TEST_F(FormXlimitTest, SearchTypeAndSelectionsForTheSearch) {
  EXPECT_TRUE(CurrentSearchSettings().crosslink.including);
  // Limiting mode forces manual selection and turns the crosslink setting to not including.
  FormXlimit->RbLimiting.Click();
  EXPECT_TRUE(FormMain->RbXManual.Checked());
  EXPECT_FALSE(CurrentSearchSettings().crosslink.including);

  Proteins[1].Ranking = 2;
  Proteins[2].Ranking = 1;
  // With a ranking limit of 1, TopOnly flags only Actin, the protein ranked 1.
  FormMain->EXranking.SetText("1");
  FormXlimit->TopOnly();
  EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false}));
  FormXlimit->SelectAll();
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true}));
  // Neither selection call shows a message.
  EXPECT_TRUE(host_->messages.empty());
}

// Each setting must follow its control as the window holds it at read time; the unreadable length
// marks its setting as not Ok instead of giving a number.
TEST_F(FormXlimitTest, CrosslinkSettingsFollowTheirControls) {
  TFormMain& f = *FormMain;
  f.CbXodys.SetChecked(false);
  f.CbRequiresIntraXlinks.SetChecked(true);
  f.CbNonIdentical.SetChecked(true);
  f.CbNeighbours.SetChecked(true);
  f.CbXlinkMS1.SetChecked(true);
  f.EminZ.SetText("4");
  f.EminXlength.SetText("six");
  f.RbXTopProteins.SetChecked(true);
  const CrosslinkSettings& s = CurrentSearchSettings().crosslink;
  EXPECT_FALSE(s.xodys);
  EXPECT_TRUE(s.requiresIntraXlinks);
  EXPECT_TRUE(s.nonIdentical);
  EXPECT_TRUE(s.noNeighbours);
  EXPECT_TRUE(s.includeMS1Scans);
  EXPECT_EQ(s.minCharge.Get(), 4);
  EXPECT_FALSE(s.minLength.Ok());
  EXPECT_TRUE(s.topProteins);
  EXPECT_FALSE(s.allProteins);
}

}  // namespace

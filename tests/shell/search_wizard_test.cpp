// The search wizard's choice of optional tabs, the web page window and the scan-quality
// hint window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/program_test.h"

namespace {

using SearchWizard = ProgramTest;

TEST_F(SearchWizard, EachKindOfSearchShowsItsTabsAndTheSettingsBoxesAddTheirs) {
  TFormMain& m = *FormMain;
  TFormOverscan& r = *FormOverscan;
  const std::vector<std::pair<std::string, ui::TabSheet*>> tabs = {
      {"advanced", &m.TabAdvanced1}, {"expert", &m.TabExpert},      {"xlinking", &m.TabXlinking},
      {"glyco", &m.TabGlyco},        {"xlinked", &r.TabXlinked},     {"result glyco", &r.TabGlyco},
      {"released", &r.TabReleased}};
  // Every optional tab is visible before the wizard is first used.
  for (const auto& [name, tab] : tabs) EXPECT_TRUE(tab->TabVisible()) << name << " before the first use";

  using Set = std::set<std::string>;
  // Expert settings bring the advanced tab as well.
  const Set none, advanced = {"advanced"}, expert = {"advanced", "expert"};
  struct Case {
    ui::RadioButton* kind;
    Set shown;  // by the kind alone
  } kinds[] = {
      {&FormRunWizard->RbStandard, {}},
      {&FormRunWizard->RbXlink, {"xlinking", "xlinked"}},
      {&FormRunWizard->RbGlyco, {"glyco", "result glyco", "released"}},
      {&FormRunWizard->RbHDX, {"glyco"}},
      {&FormRunWizard->RbOther, {"xlinking", "glyco"}},
  };
  struct Boxes {
    bool advanced, expert;
    const Set* adds;
  } boxes[] = {{false, false, &none}, {true, false, &advanced}, {false, true, &expert}, {true, true, &expert}};
  const bool glycanSearch = m.CbAutoGlycanthrope.Checked();
  for (const Case& k : kinds) {
    for (const Boxes& b : boxes) {
      SCOPED_TRACE(k.kind->Caption() + (b.advanced ? " +advanced" : "") + (b.expert ? " +expert" : ""));
      // Shown again for each combination, since selecting hides the wizard.
      FormRunWizard->Show();
      k.kind->SetChecked(true);
      FormRunWizard->CbAdvancedSettings.SetChecked(b.advanced);
      FormRunWizard->CbExpertSettings.SetChecked(b.expert);
      FormRunWizard->BWizardSelect.Click();
      EXPECT_FALSE(FormRunWizard->Visible());
      // Expected tabs are the kind's own plus those the boxes add; the tab list spans both
      // windows.
      Set expected = k.shown;
      expected.insert(b.adds->begin(), b.adds->end());
      Set visible;
      for (const auto& [name, tab] : tabs)
        if (tab->TabVisible()) visible.insert(name);
      EXPECT_EQ(visible, expected);
    }
  }
  // The wizard sets no search setting.
  EXPECT_EQ(m.CbAutoGlycanthrope.Checked(), glycanSearch);
}

using BrowserAndHint = ProgramTest;

TEST_F(BrowserAndHint, GoOpensTheAddressAsTypedAndALookupShowsTheWindow) {
  EXPECT_TRUE(host_->openedUrls.empty());  // creation opens nothing
  EXPECT_FALSE(FormBrowser->Visible());
  // Empty address: opens nothing, which the one-entry list below confirms.
  FormBrowser->Button1.Click();  // nothing typed: nothing to open
  const std::string typed = "https://example.org/a page?q=1&x";
  FormBrowser->Eaddress.SetText(typed);
  // The address is opened exactly as typed, spaces and query included.
  FormBrowser->Button1.Click();
  EXPECT_EQ(host_->openedUrls, std::vector<std::string>{typed});

  host_->openedUrls.clear();
  const std::string url = "https://www.uniprot.org/uniprot/?query=P02769";
  // Fills the address box, opens the address, shows the window and puts the address into the page
  // caption.
  FormBrowser->ShowPage(url);
  EXPECT_EQ(FormBrowser->Eaddress.Text(), url);
  EXPECT_EQ(host_->openedUrls, std::vector<std::string>{url});
  EXPECT_TRUE(FormBrowser->Visible());
  EXPECT_NE(FormBrowser->LPage.Caption().find(url), std::string::npos);
}

TEST_F(BrowserAndHint, OkHidesTheHintAndItsTextStays) {
  FormHint->Mhint.Lines.Assign({"Hint one", "Hint two"});
  FormHint->Show();
  // OK hides the window but leaves its lines and caption as they were.
  FormHint->Button1.Click();
  EXPECT_FALSE(FormHint->Visible());
  EXPECT_EQ(FormHint->Mhint.Lines.Items(), (std::vector<std::string>{"Hint one", "Hint two"}));
  EXPECT_EQ(FormHint->Caption(), "Scan Quality Wizard");
}

}  // namespace

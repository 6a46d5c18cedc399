// Events of the control layer fire as the windows rely on: a state set from code fires
// only when it changes, handlers that set other controls cascade, radio buttons are
// exclusive within their parent only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/host.h"

namespace {

class TFormEvents : public ui::Form {
 public:
  TFormEvents() : ui::Form("FormEvents", "Events", 400, 300) {
    CbAll.OnClick = [this] {
      trace.push_back("CbAll");
      CbFirst.SetChecked(CbAll.Checked());
      CbSecond.SetChecked(CbAll.Checked());
    };
    CbFirst.OnClick = [this] { trace.push_back("CbFirst"); };
    CbSecond.OnClick = [this] {
      trace.push_back("CbSecond");
      if (CbSecond.Checked()) RbETD.SetChecked(true);
    };
    RbCID.OnClick = [this] { trace.push_back("RbCID"); };
    RbETD.OnClick = [this] { trace.push_back("RbETD"); };
    RbHCD.OnClick = [this] { trace.push_back("RbHCD"); };
    RbSetA.OnClick = [this] { trace.push_back("RbSetA"); };
    RbSetB.OnClick = [this] { trace.push_back("RbSetB"); };
    ETolerance.OnChange = [this] { trace.push_back("ETolerance"); };
    PageControl1.OnChange = [this] { trace.push_back("PageControl1"); };
    TsSecond.OnShow = [this] { trace.push_back("TsSecond.OnShow"); };
  }

  ui::CheckBox CbAll{this, "CbAll", "All"};
  ui::CheckBox CbFirst{this, "CbFirst", "First"};
  ui::CheckBox CbSecond{this, "CbSecond", "Second"};
  ui::GroupBox GbMode{this, "GbMode", "Fragmentation"};
  ui::RadioButton RbCID{&GbMode, "RbCID", "CID", true};
  ui::RadioButton RbETD{&GbMode, "RbETD", "ETD"};
  ui::RadioButton RbHCD{&GbMode, "RbHCD", "HCD"};
  ui::GroupBox GbSet{this, "GbSet", "Residue set"};
  ui::RadioButton RbSetA{&GbSet, "RbSetA", "A", true};
  ui::RadioButton RbSetB{&GbSet, "RbSetB", "B"};
  ui::Edit ETolerance{this, "ETolerance", "Tolerance", "10"};
  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TsFirst{&PageControl1, "TsFirst", "First"};
  ui::TabSheet TsSecond{&PageControl1, "TsSecond", "Second"};

  std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST(ControlEvents, CheckBoxesSetFromCodeFireOnlyOnChangeAndCascade) {
  TFormEvents form;
  form.CbAll.SetChecked(true);
  EXPECT_EQ(form.trace, (Trace{"CbAll", "CbFirst", "CbSecond", "RbETD"}));
  EXPECT_TRUE(form.CbFirst.Checked());
  EXPECT_TRUE(form.RbETD.Checked());
  EXPECT_FALSE(form.RbCID.Checked());

  // The same state again: nothing fires, nothing cascades.
  form.trace.clear();
  form.CbAll.SetChecked(true);
  EXPECT_TRUE(form.trace.empty());

  // Part of the cascade already in the target state: only the changed boxes fire.
  form.CbFirst.SetChecked(false);
  form.trace.clear();
  form.CbAll.SetChecked(false);
  EXPECT_EQ(form.trace, (Trace{"CbAll", "CbSecond"}));

  // A user's click is a change like any other.
  form.trace.clear();
  form.CbFirst.Click();
  EXPECT_EQ(form.trace, (Trace{"CbFirst"}));
  EXPECT_TRUE(form.CbFirst.Checked());
}

TEST(ControlEvents, RadioButtonsAreExclusiveWithinTheirParentOnly) {
  TFormEvents form;
  struct Step {
    ui::RadioButton* press;
    Trace fired;
    std::vector<bool> mode;  // CID, ETD, HCD
    std::vector<bool> set;   // A, B
  } steps[] = {
      {&form.RbHCD, {"RbHCD"}, {false, false, true}, {true, false}},
      {&form.RbSetB, {"RbSetB"}, {false, false, true}, {false, true}},
      {&form.RbHCD, {}, {false, false, true}, {false, true}},  // already checked: no event
      {&form.RbCID, {"RbCID"}, {true, false, false}, {false, true}},
  };
  for (const Step& s : steps) {
    form.trace.clear();
    s.press->Click();
    EXPECT_EQ(form.trace, s.fired) << s.press->Name();
    EXPECT_EQ((std::vector<bool>{form.RbCID.Checked(), form.RbETD.Checked(), form.RbHCD.Checked()}), s.mode)
        << s.press->Name();
    EXPECT_EQ((std::vector<bool>{form.RbSetA.Checked(), form.RbSetB.Checked()}), s.set) << s.press->Name();
  }

  // Unchecking from code leaves the group with none checked and fires nothing.
  form.trace.clear();
  form.RbCID.SetChecked(false);
  EXPECT_TRUE(form.trace.empty());
  EXPECT_FALSE(form.RbCID.Checked() || form.RbETD.Checked() || form.RbHCD.Checked());
}

TEST(ControlEvents, EditAndPageChangesFireOnlyOnChange) {
  TFormEvents form;
  form.ETolerance.SetText("10");
  form.PageControl1.SetActivePage(&form.TsSecond);
  form.PageControl1.SetActivePage(&form.TsSecond);
  form.ETolerance.SetText("20");
  EXPECT_EQ(form.trace, (Trace{"PageControl1", "TsSecond.OnShow", "ETolerance"}));
  EXPECT_EQ(form.PageControl1.ActivePageIndex(), 1);
  // A page of another page control is refused, the active page stays.
  ui::PageControl other(&form, "PageControl2");
  ui::TabSheet foreign(&other, "TsForeign", "Foreign");
  EXPECT_THROW(form.PageControl1.SetActivePage(&foreign), std::invalid_argument);
  EXPECT_EQ(form.PageControl1.ActivePage(), &form.TsSecond);
}

TEST(ModalForms, ShowModalReturnsOnceTheDialogIsHidden) {
  ui::ScopedTestHost host;
  ui::Form dialog("Dialog", "A dialog", 200, 100);
  int shows = 0;
  dialog.OnShow = [&] { ++shows; };
  std::vector<bool> seen;
  host->modalActions.push_back([&] { seen.push_back(dialog.Visible() && dialog.Modal()); });
  host->modalActions.push_back([&] { dialog.Close(); });
  dialog.ShowModal();
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());
  EXPECT_EQ(host->modalWindows, std::vector<std::string>{"A dialog"});
  EXPECT_TRUE(host->modalActions.empty());

  // A dialog nobody closes fails the test instead of hanging it, and is not left modal.
  EXPECT_THROW(dialog.ShowModal(), ui::UnansweredDialog);
  EXPECT_FALSE(dialog.Modal());
  // Already shown: only brought to the front, no second loop.
  dialog.ShowModal();
  EXPECT_EQ(host->modalWindows.size(), 2u);
  EXPECT_EQ(shows, 2);
}

}  // namespace

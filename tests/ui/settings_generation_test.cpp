// The settings generation moves with every change of what a user can set, and stays put
// for what only the program shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/grid.h"

namespace {

// Window holds one control of each kind the cases change, all on one form. The list, check list
// and grid get items and a cell check box at (1,1) in the constructor body, after every member is
// built, so later cases have something to select, click and toggle.
struct Window : ui::Form {
  Window() : ui::Form("W", "W", 100, 100) {
    list.Items.Assign({"a", "b"});
    checks.Items.Assign({"a", "b"});
    grid.AddCheckBox(1, 1, false);
  }
  ui::Edit edit{this, "edit", "Edit"};
  ui::Memo memo{this, "memo"};
  ui::Memo log{this, "log"};
  ui::CheckBox box{this, "box", "Box"};
  ui::RadioButton radioA{this, "radioA", "A", true};
  ui::RadioButton radioB{this, "radioB", "B"};
  ui::ListBox list{this, "list", {}, true};
  ui::CheckListBox checks{this, "checks"};
  ui::ComboBox combo{this, "combo", "Combo", {"x", "y"}, 0};
  ui::RadioGroup group{this, "group", "Group", {"x", "y"}, 0};
  ui::TrackBar track{this, "track", "Track", 0, 10, 0};
  ui::StringGrid grid{this, "grid", 3, 3};
  ui::MainMenu menu{this, "menu"};
  ui::MenuItem item{&menu, "item", "Item"};
  ui::Label label{this, "label", "Label"};
  ui::ProgressBar progress{this, "progress"};
};

TEST(SettingsGeneration, MovesWithInputAndNotWithOutput) {
  Window w;
  // The log is made read-only before any case runs, so the "read-only memo line" case checks that
  // adding lines to a read-only memo leaves the generation alone while an editable memo moves it.
  w.log.ReadOnly = true;
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  // The cases run in order on the one shared window, so some depend on earlier ones. "same edit
  // text" expects no move because the case before it already set "5". "list cleared selection" has
  // something to clear only because "list selection" selected item 1.
  const std::vector<Case> cases = {
      {"edit text", [&] { w.edit.SetText("5"); }, true},
      {"same edit text", [&] { w.edit.SetText("5"); }, false},
      {"memo line", [&] { w.memo.Lines.Add("file.mgf"); }, true},
      {"check box", [&] { w.box.Click(); }, true},
      {"radio button", [&] { w.radioB.Click(); }, true},
      {"list selection", [&] { w.list.SetSelected(1, true); }, true},
      {"list items", [&] { w.list.Items.Add("c"); }, true},
      {"list cleared selection", [&] { w.list.ClearSelection(); }, true},
      {"check list box", [&] { w.checks.ClickCheck(0); }, true},
      {"combo choice", [&] { w.combo.SetItemIndex(1); }, true},
      {"radio group", [&] { w.group.SetItemIndex(1); }, true},
      {"track bar", [&] { w.track.SetPosition(3); }, true},
      {"grid cell", [&] { w.grid.SetCell(1, 2, "x"); }, true},
      {"grid cell colour", [&] { w.grid.SetCellColor(1, 2, ui::clRed); }, true},
      {"grid check box", [&] { w.grid.ToggleCheckBox(1, 1); }, true},
      {"grid selection", [&] { w.grid.SelectCell(2, 2); }, true},
      {"grid rows", [&] { w.grid.SetRowCount(5); }, true},
      {"menu check", [&] { w.item.SetChecked(true); }, true},
      {"grid column width", [&] { w.grid.SetColWidth(1, 99); }, false},
      {"caption", [&] { w.label.SetCaption("busy"); }, false},
      {"progress", [&] { w.progress.SetPosition(50); }, false},
      {"read-only memo line", [&] { w.log.Lines.Add("log line"); }, false},
      {"colour", [&] { w.label.SetColor(ui::clRed); }, false},
  };
  // The generation is read right before and after each change, so only a move caused by that one
  // change counts. The message names the case that failed.
  for (const Case& c : cases) {
    const uint64_t before = ui::SettingsGeneration();
    c.change();
    EXPECT_EQ(ui::SettingsGeneration() != before, c.moves) << c.what;
  }
  const uint64_t before = ui::SettingsGeneration();
  { ui::Form other("Other", "Other", 10, 10); }
  // Making and destroying a form inside the block must move the generation at least twice. The
  // check uses GE rather than EQ, so extra moves still pass.
  EXPECT_GE(ui::SettingsGeneration(), before + 2) << "a window made and destroyed";
}

}  // namespace

// The buttons that move through and edit a database table: first, prior, next, last,
// delete (after a confirmation), edit, post, cancel and refresh. What the engine refuses
// is shown as a message.
#pragma once
#include "db/database.h"
#include "ui/controls.h"

namespace ui {

class DBNavigator : public Panel {
 public:
  DBNavigator(Control* parent, std::string name);
  // The table the buttons act on (nullptr: they do nothing); it must outlive the binding.
  void SetTable(db::Table* table) { table_ = table; }
  db::Table* Table() const { return table_; }

  Button BFirst{this, "First", "|<"};
  Button BPrior{this, "Prior", "<"};
  Button BNext{this, "Next", ">"};
  Button BLast{this, "Last", ">|"};
  Button BDelete{this, "Delete", "-"};
  Button BEdit{this, "Edit", "^"};
  Button BPost{this, "Post", "Post"};
  Button BCancel{this, "Cancel", "x"};
  Button BRefresh{this, "Refresh", "Refresh"};

 private:
  void Move(int delta);
  void Remove();

  db::Table* table_ = nullptr;
};

}  // namespace ui

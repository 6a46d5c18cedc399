// A grid bound to a database table: a column per field, titled by the field's name, one
// row per record below the title row, refilled when the table changes (while the grid is
// hidden, once it is shown again). Selecting a row moves the table's current record; the
// up and down arrows move it too. A user's edit of a cell is written into the record, and
// Ctrl+Delete deletes the current record after a confirmation; what the engine refuses is
// shown as a message and the row shows the stored values again.
#pragma once
#include <map>
#include <string>

#include "db/database.h"
#include "ui/grid.h"

namespace ui {

class DBGrid : public StringGrid {
 public:
  DBGrid(Control* parent, std::string name);
  ~DBGrid() override;

  // Binds the grid to a table (nullptr unbinds); the table must outlive the binding.
  void SetTable(db::Table* table);
  db::Table* Table() const { return table_; }

  // Display format of a field, matched by its exact name ("#.###"): numbers of that field
  // are shown formatted. Set by OnDrawDataCell, which runs for every field at each fill.
  void SetDisplayFormat(const std::string& field, const std::string& pattern);
  std::function<void(const std::string& field)> OnDrawDataCell;

  // The field shown in a column, "" outside the grid.
  std::string FieldOf(int col) const;
  // Every column's width.
  void SetColumnWidths(int widthPx);
  // The widest a front end makes a column to show its texts whole; 0 leaves it its own
  // limit. A grid whose long texts would push later columns out of sight sets it lower.
  int FitWidthLimitPx = 0;

  void SetVisible(bool v) override;
  void EditCell(int col, int row, const std::string& text) override;
  void PressKey(KeyEvent& key) override;

  // Fired after the grid's own reactions.
  std::function<void(int col)> OnTitleClick;
  // The user moved the current row (a click or an arrow key) to `row`; moves that follow
  // the table's own cursor do not fire it.
  std::function<void(int row)> OnUserRowChange;
  Event OnCellClick;

 private:
  void Follow(const db::Change& change);
  void Refill();
  void FillRow(int record);
  std::string Shown(int record, int field) const;
  void MoveTo(int record);

  db::Table* table_ = nullptr;
  std::map<std::string, std::string> formats_;
  bool stale_ = false;
  bool following_ = false;
};

}  // namespace ui

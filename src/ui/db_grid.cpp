/*
 * Mirrors a db::Table in a StringGrid. Grid row r shows record r, and row 0 holds the field names.
 * SetTable registers Follow as the table's watcher. Follow turns each change into a one-row fill,
 * a cursor move or a full Refill; while the grid is hidden it only sets stale_, and
 * SetVisible(true) refills. following_ breaks the loop between the two cursors: the grid moving
 * the table, or the table moving the grid, does not bounce back.
 */
#include "ui/db_grid.h"

#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace ui {

DBGrid::DBGrid(Control* parent, std::string name) : StringGrid(parent, std::move(name), 1, 1, 0, 1) {
  SortOnHeaderClick = false;
  Editing = true;
  RowSelect = false;
  OnHeaderClick = [this](int col) {
    if (OnTitleClick) OnTitleClick(col);
  };
  // moved is computed before the selection changes. Only rows 1..RecordCount move the table's
  // record, so the title row never does. Selections made by MoveTo return early, so
  // OnUserRowChange fires only for the user's moves.
  OnSelectCell = [this](int, int row, bool&) {
    if (following_) return;
    const bool moved = row != Row();
    if (table_ && row >= 1 && row <= table_->RecordCount()) {
      following_ = true;
      table_->SetRecNo(row);
      following_ = false;
    }
    if (moved && OnUserRowChange) OnUserRowChange(row);
  };
  OnClickCell = [this](int, int) { Fire(OnCellClick); };
}

DBGrid::~DBGrid() {
  // Drops the watcher so the table no longer calls Follow on this grid.
  if (table_) table_->Watch(nullptr);
}

void DBGrid::SetTable(db::Table* table) {
  // The old table's watcher is cleared before the new table is bound.
  if (table_) table_->Watch(nullptr);
  table_ = table;
  if (table_) table_->Watch([this](const db::Change& c) { Follow(c); });
  Refill();
}

void DBGrid::SetDisplayFormat(const std::string& field, const std::string& pattern) { formats_[field] = pattern; }

std::string DBGrid::FieldOf(int col) const {
  if (!table_ || col < 0 || col >= static_cast<int>(table_->FieldNames().size())) return {};
  return table_->FieldNames()[static_cast<size_t>(col)];
}

void DBGrid::SetColumnWidths(int widthPx) {
  for (int c = 0; c < ColCount(); ++c) SetColWidth(c, widthPx);
}

std::string DBGrid::Shown(int record, int field) const {
  const std::string& text = table_->FieldText(record, field);
  const auto format = formats_.find(table_->FieldNames()[static_cast<size_t>(field)]);
  double value = 0;
  // The raw text is shown when the field has no format or its text does not parse as a number.
  if (format == formats_.end() || !TryStrToFloat(text, value)) return text;
  return FormatFloat(format->second, value);
}

void DBGrid::Refill() {
  if (!Visible()) {
    stale_ = true;
    return;
  }
  stale_ = false;
  BeginUpdate();
  const bool open = table_ && table_->Active();
  const int fields = open ? static_cast<int>(table_->FieldNames().size()) : 0;
  const int records = open ? table_->RecordCount() : 0;
  // At least one column is kept even with no fields, plus a title row: 3 records give 4 rows.
  SetColCount(std::max(1, fields));
  SetRowCount(records + 1);
  ClearRows(0, RowCount());
  for (int f = 0; f < fields; ++f) {
    const std::string& name = table_->FieldNames()[static_cast<size_t>(f)];
    // Runs before any data cell is filled, so formats it sets apply to this fill.
    if (OnDrawDataCell) OnDrawDataCell(name);
    SetCell(f, 0, name);
  }
  for (int r = 1; r <= records; ++r)
    for (int f = 0; f < fields; ++f) SetCell(f, r, Shown(r, f));
  EndUpdate();
  // Puts the selection back on the table's current record after the rebuild.
  if (open && table_->RecNo() >= 1) MoveTo(table_->RecNo());
}

void DBGrid::FillRow(int record) {
  const int fields = static_cast<int>(table_->FieldNames().size());
  // A record past the last row grows the grid to reach it.
  if (record >= RowCount()) SetRowCount(record + 1);
  for (int f = 0; f < fields; ++f) SetCell(f, record, Shown(record, f));
}

void DBGrid::MoveTo(int record) {
  // Row 0 and rows past the grid are ignored. following_ stops OnSelectCell from moving the table
  // back.
  if (following_ || record < 1 || record >= RowCount()) return;
  following_ = true;
  // The table's cursor moves the current row; the user's range of rows stays chosen.
  const int top = SelectionTop(), bottom = SelectionBottom();
  SelectCell(std::max(0, Col()), record);
  if (RangeSelect && bottom > top) SelectRows(top, bottom);
  following_ = false;
}

void DBGrid::Follow(const db::Change& change) {
  if (!Visible()) {
    stale_ = true;
    return;
  }
  // After the grid was hidden, the first change triggers a full refill, whatever its kind.
  if (stale_) return Refill();
  switch (change.kind) {
    case db::Change::Record:
      if (change.record < RowCount()) return FillRow(change.record);
      return Refill();
    case db::Change::Appended:
      // Only a one-record extension is filled in place: with 3 records RowCount is 4, so appended
      // record 4 qualifies.
      if (change.record != RowCount()) return Refill();
      FillRow(change.record);
      return MoveTo(change.record);
    case db::Change::Cursor:
      return MoveTo(change.record);
    default:
      return Refill();
  }
}

void DBGrid::SetVisible(bool v) {
  StringGrid::SetVisible(v);
  if (v && stale_) Refill();
}

void DBGrid::EditCell(int col, int row, const std::string& text) {
  if (!table_ || !table_->Active() || row < 1 || row > table_->RecordCount() || col < 0 ||
      col >= static_cast<int>(table_->FieldNames().size()))
    return;
  // Moves the table to the edited row without the grid reselecting itself.
  following_ = true;
  table_->SetRecNo(row);
  following_ = false;
  try {
    table_->Edit();
    table_->SetText(table_->FieldNames()[static_cast<size_t>(col)], text);
    table_->Post();
  } catch (const db::Error& e) {
    // Cancels the refused edit, restores the stored values and skips the base update.
    table_->Cancel();
    FillRow(row);
    host().ShowMessage(e.what());
    return;
  }
  StringGrid::EditCell(col, row, Shown(row, col));
}

void DBGrid::PressKey(KeyEvent& key) {
  if (table_ && table_->Active() && table_->RecordCount() > 0) {
    if ((key.key == KeyUp || key.key == KeyDown) && !key.ctrl) {
      // The title row counts as row 1, so Down from row 0 goes to row 2. An arrow that would leave
      // the records is consumed without moving.
      const int at = std::max(1, Row()) + (key.key == KeyUp ? -1 : 1);
      if (at >= 1 && at <= table_->RecordCount()) SelectCell(std::max(0, Col()), at);
      key.handled = true;
    } else if (key.key == KeyDelete && key.ctrl) {
      // The key is consumed even when the user cancels the deletion.
      key.handled = true;
      if (host().MessageDlg("Delete record?", MsgType::Confirmation, mbOK | mbCancel) == mbOK) {
        try {
          table_->Delete();
        } catch (const db::Error& e) {
          host().ShowMessage(e.what());
        }
      }
    }
  }
  StringGrid::PressKey(key);
}

}  // namespace ui

// A grid of text cells with fixed header rows and columns, cell and row colours, check
// boxes in cells, user column moves and multi-key sorting, and export as a spreadsheet or
// as tab-separated text. Code that reads a grid finds its columns by header text
// (ColumnByHeader), never by a position the user can move.
//
// Indices are 0-based columns and rows; row 0 is the header row. Reading a cell outside
// the grid gives an empty text; writing one is ignored, as are colour and check-box
// calls outside it. Nothing here throws on bad indices.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace ui {

// One key of a multi-key sort: numeric keys compare the cells as numbers ('.' decimal
// separator); a cell that is not a number sorts below every number.
struct SortKey {
  int col = 0;
  bool numeric = false;
  bool ascending = true;
};

// What changed, for a view that follows the grid. Cell: the text, colour or check box of
// one cell (col, row), or of a whole row when col is -1. Layout: column widths (col, or
// -1 for all), fixed counts, the current cell. Reset: anything may have changed (row or
// column counts, column moves, sorts, cleared rows, the end of an update).
struct GridChange {
  enum Kind { Cell, Layout, Reset };
  Kind kind = Reset;
  int col = -1, row = -1;
};

class StringGrid : public Control {
 public:
  StringGrid(Control* parent, std::string name, int colCount = 5, int rowCount = 5, int fixedCols = 1,
             int fixedRows = 1);
  // Writes the texts into row 0, growing the column count to hold them.
  void SetHeaders(const std::vector<std::string>& headers);

  int ColCount() const { return colCount_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void SetColCount(int n);  // below 1 becomes 1
  void SetRowCount(int n);  // below 1 becomes 1; new rows are empty
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int n);
  void SetFixedRows(int n);

  const std::string& Cells(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  // The column whose header cell (row 0) equals text exactly, case-sensitive: the first
  // from the left, hidden columns included; -1 when none.
  int ColumnByHeader(const std::string& text) const;

  // Column widths in pixels; width 0 hides a column (its cells stay readable).
  int ColWidth(int col) const;
  void SetColWidth(int col, int widthPx);
  int DefaultColWidth = 64;
  int DefaultRowHeight = 20;
  // Fits the width of every column (hidden ones too) to its longest text plus extraPx;
  // the fixed columns are kept as they are unless includeFixed. The rows of a long grid
  // are read on up to `threads` threads; any count gives the same widths. Rows that wait
  // for their source are measured on this thread and keep waiting.
  void AutoSizeColumns(bool includeFixed, int extraPx, int threads = 1);
  // Pixel width the grid's text measure gives a text (the front end draws in a font of
  // about this size).
  static int TextWidthPx(const std::string& text);

  // Colours. A cell's own colour wins over its row's colour, which wins over the grid's.
  Color CellColor(int col, int row) const;  // clDefault when none was set
  void SetCellColor(int col, int row, Color c);
  Color CellFontColor(int col, int row) const;
  void SetCellFontColor(int col, int row, Color c);
  Color RowColor(int row) const;
  void SetRowColor(int row, Color c);
  Color RowFontColor(int row) const;
  void SetRowFontColor(int row, Color c);
  Color EffectiveBackColor(int col, int row) const;  // clDefault: the view's own default
  Color EffectiveFontColor(int col, int row) const;

  // Check boxes in cells; a cell keeps its text beside the box.
  void AddCheckBox(int col, int row, bool state);
  void RemoveCheckBox(int col, int row);
  bool HasCheckBox(int col, int row) const;
  bool CheckBoxState(int col, int row) const;  // false when the cell has no box
  void SetCheckBoxState(int col, int row, bool state);  // from code: no event
  // A user's click on the box: toggles it and fires OnCheckBoxClick with the new state.
  void ToggleCheckBox(int col, int row);
  // Set where the form's own cell-click handler flips the boxes: the view then leaves the
  // boxes to that handler, so one click is one flip.
  bool BoxesFlippedByCellClick = false;

  // Rows. Inserted rows are empty; rows carry their colours and check boxes with them.
  void InsertRows(int at, int count);  // at may equal RowCount (append)
  // Rows filled apart from the grid, on a worker thread say, then appended in one step.
  class RowBlock;
  // Appends rows first..first+count-1 of the block (clamped to it) below the last row,
  // moving their texts and colours out of the block. A row narrower than the grid gets
  // empty cells, the cells of a wider one past the last column are dropped. One Reset for
  // all of them; none when no row is appended.
  void AppendRows(RowBlock& block, int first, int count);
  void AppendRows(RowBlock&& block);
  // Rows whose texts are written when something first reads them (a view showing them, a
  // cell read, a sort or an export): a list of millions of rows keeps its records aside
  // instead of a text per cell. texts(item, out) fills `out`, sized to the column count
  // the grid had at the append and empty, in the column order it had then; the grid
  // places each text under its column wherever the user has moved it since. Appends
  // `count` such rows below the last, made from items 0..count-1, with one Reset.
  // colors(item, back, font), when given, fills the cells' own colours the same way, both
  // sized and set to clDefault beforehand.
  using RowTexts = std::function<void(int64_t item, std::vector<std::string>& out)>;
  using RowColors = std::function<void(int64_t item, std::vector<Color>& back, std::vector<Color>& font)>;
  void AppendSourcedRows(RowTexts texts, int64_t count, RowColors colors = nullptr);
  void DeleteRows(int at, int count);
  // Empties the texts, colours and check boxes of count rows from `from`.
  void ClearRows(int from, int count);
  void Clear();  // every cell of the grid, header row included

  // User column moves: the column's cells, width, colours and boxes move with it.
  void MoveColumn(int from, int to);
  // The column order and widths as one line of text, to be stored and given back to
  // SetColumnState; false (grid unchanged) when the text does not fit this grid.
  std::string ColumnState() const;
  bool SetColumnState(const std::string& state);

  // Stable sort of the rows below the fixed rows by the keys in order.
  void SortByKeys(const std::vector<SortKey>& keys);
  // True when every non-empty cell of the column below the fixed rows reads as a number.
  bool ColumnIsNumeric(int col) const;
  // A user's click on a header: sorts by that column (the same column again reverses
  // the order; with addKey the column is added as a further key), then fires OnSorted.
  void ClickHeader(int col, bool addKey);
  // False: a header click only fires OnHeaderClick (a grid whose rows follow a table).
  bool SortOnHeaderClick = true;
  const std::vector<SortKey>& SortKeys() const { return sortKeys_; }

  // Selection: the current cell. With RowSelect the whole row shows selected.
  int Col() const { return col_; }
  int Row() const { return row_; }
  // Asks OnSelectCell; when allowed makes (col, row) current. True when selected.
  bool SelectCell(int col, int row);
  bool RowSelect = false;
  bool Editing = false;  // the user may type into the non-fixed cells

  // Several whole rows selectable as one range (with RowSelect). Selecting a cell makes
  // the range its row alone; a user's shift-click or drag, or SelectRows from code, widens
  // it. The range holds rows below the fixed rows only and is empty before any selection.
  bool RangeSelect = false;
  void SelectRows(int fromRow, int toRow);  // either order; clamped to the data rows
  void SelectAllRows();
  bool RowSelected(int row) const { return row >= selTop_ && row <= selBottom_ && row >= fixedRows_; }
  int SelectionTop() const { return selTop_; }
  int SelectionBottom() const { return selBottom_; }

  // A user's click on a cell: selects it (non-fixed cells), then fires OnClickCell
  // and OnClick.
  void ClickCell(int col, int row);
  void DblClickCell(int col, int row);
  // A user's edit of a non-fixed cell: sets the text, then fires OnCellEdited.
  virtual void EditCell(int col, int row, const std::string& text);
  // Keys pressed and released in the grid; a pressed key a handler marks handled is not
  // used by the view to move the current cell.
  virtual void PressKey(KeyEvent& key);
  virtual void ReleaseKey(KeyEvent& key);

  // Update mode: changes inside BeginUpdate/EndUpdate send one Reset at the outer end.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateDepth_ > 0; }

  // Export of the whole grid from row 0 and column 0, hidden columns included.
  // Cells that read as numbers become numbers in the sheet, the others text. Written
  // through a temporary file, checked and renamed over the old file; false, with the old
  // file as it was, when it fails (the second form gives the reason).
  bool SaveToXLSX(const std::string& path) const;
  bool SaveToXLSX(const std::string& path, std::string& reason) const;
  // Rows separated by CR LF, cells by tab, as the clipboard takes it.
  std::string ToTabText() const;
  void CopyToClipboard() const;  // ToTabText to the host's clipboard
  // The whole grid as an HTML table (cell texts escaped, cell colours as backgrounds);
  // CopyToClipboardHtml puts it on the clipboard beside the tab-separated text.
  std::string ToHtmlTable() const;
  void CopyToClipboardHtml() const;

  std::function<void(int col, int row)> OnClickCell;
  std::function<void(int col, int row)> OnDblClickCell;
  std::function<void(int col, int row, bool state)> OnCheckBoxClick;
  std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
  Event OnClick;
  Event OnSorted;
  std::function<void(int col)> OnHeaderClick;
  std::function<void(int col, int row, const std::string& text)> OnCellEdited;
  std::function<void(KeyEvent&)> OnKeyDown;
  std::function<void(KeyEvent&)> OnKeyUp;

  // The view follows the grid through a watcher and a counter that grows with every
  // notified change; Changed() runs after each notification as for every control.
  using Watcher = std::function<void(const GridChange&)>;
  void Watch(Watcher w) { watcher_ = std::move(w); }
  uint64_t Generation() const { return generation_; }

 private:
  struct CellData {
    std::string text;
    Color back = clDefault;
    Color font = clDefault;
    bool hasCheck = false;
    bool checked = false;
  };
  struct RowData {
    std::vector<CellData> cells;  // empty while the row waits for its source
    Color back = clDefault;
    Color font = clDefault;
    int32_t source = -1;  // into sources_ while the texts are not written yet
    int32_t item = 0;  // a grid holds fewer rows than an int counts
  };
  struct Source {
    RowTexts texts;
    std::vector<int> ids;
    RowColors colors;  // the column ids by position at the append
  };
  struct ColumnData {
    int id = 0;  // the column's place when the grid was built, kept through moves
    int widthPx = 64;
  };

  bool InGrid(int col, int row) const { return col >= 0 && col < colCount_ && row >= 0 && row < RowCount(); }
  // Writes the texts of a row that waits for its source; reads of a const grid do it too,
  // so only the thread that owns the grid may read it (AutoSizeColumns writes them all
  // before it spreads).
  void Realise(size_t row) const;
  void RealiseAll() const;
  // The rows in [from, to) that wait for their source no longer do, without texts.
  void DropSources(size_t from, size_t to);
  CellData* At(int col, int row);
  const CellData* At(int col, int row) const;
  void Notify(GridChange::Kind kind, int col = -1, int row = -1);
  void ClampSelection();

  int colCount_;
  int fixedCols_;
  int fixedRows_;
  mutable std::vector<RowData> rows_;
  std::vector<ColumnData> columns_;
  mutable std::vector<Source> sources_;
  mutable int64_t waiting_ = 0;  // rows whose source has not written them
  std::vector<SortKey> sortKeys_;
  int col_ = 0, row_ = 0;
  int selTop_ = 0, selBottom_ = -1;
  int updateDepth_ = 0;
  bool changedWhileUpdating_ = false;
  uint64_t generation_ = 0;
  Watcher watcher_;
};

// Rows of colCount cells, each empty until written; writes outside the block are ignored,
// as on the grid. The block is no control: it sends nothing and may be filled on any one
// thread at a time.
class StringGrid::RowBlock {
 public:
  explicit RowBlock(int colCount) : colCount_(std::max(0, colCount)) {}
  int ColCount() const { return colCount_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int AddRow();  // a new empty row at the end; its index in the block
  void SetCell(int col, int row, std::string text);
  void SetCellColor(int col, int row, Color c);
  void SetCellFontColor(int col, int row, Color c);

 private:
  friend class StringGrid;
  CellData* At(int col, int row);
  int colCount_;
  std::vector<RowData> rows_;
};

// A list with nothing in it: the rows below the fixed rows removed, one blank row left.
void EmptyRows(StringGrid& grid);

}  // namespace ui

/*
 * Holds a grid of text cells, each with optional colours and a checkbox, plus each column's id and
 * width. Rows added with AppendSourcedRows hold only a source index and an item number. Realise
 * fills their cells when they are first read, placing each text by its column id, so columns moved
 * in the meantime still get the right texts. waiting_ counts the rows not yet filled, and sources_
 * is released when it reaches zero. Every change goes through Notify, which bumps generation_ and
 * then either calls the watcher and Changed, or just marks the grid changed while inside
 * BeginUpdate/EndUpdate. The grid also sorts rows, saves and restores column layout, and exports
 * to tab text, HTML and XLSX.
 */
#include "ui/grid.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

#include "ui/dispatch.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"
#include "ui/workbook_check.h"
#include "ui/xml_text.h"

namespace ui {

namespace {

// Returned by reference for any cell outside the grid.
const std::string kEmpty;

// A cell counts as a number only when the whole text reads as a finite number.
bool CellNumber(const std::string& text, double& out) {
  double v = 0;
  // TryStrToFloat decides what counts as a number. Infinities and NaN are rejected here so that
  // numeric sorting can use -infinity for texts that are not numbers.
  if (!TryStrToFloat(text, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "é" is two
// bytes and counts as 1.
int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Sheet cells take well-formed XML text of at most 32,767 bytes; texts read from data
// files may be anything, so what XML cannot carry becomes '?'.
std::string SheetText(const std::string& s) {
  constexpr size_t kMaxCellBytes = 32767;
  std::string out = XmlCharacters(s, "?");
  if (out.size() > kMaxCellBytes) {
    size_t cut = kMaxCellBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

}  // namespace

StringGrid::StringGrid(Control* parent, std::string name, int colCount, int rowCount, int fixedCols,
                       int fixedRows)
    : Control(parent, std::move(name)),
      colCount_(std::max(1, colCount)),
      fixedCols_(std::clamp(fixedCols, 0, colCount_)),
      fixedRows_(0) {
  // There is at least one row and one column, and fixedRows_ is clamped only after the rows exist
  // because it depends on RowCount.
  rows_.resize(static_cast<size_t>(std::max(1, rowCount)));
  for (auto& r : rows_) r.cells.resize(static_cast<size_t>(colCount_));
  fixedRows_ = std::clamp(fixedRows, 0, RowCount());
  for (int c = 0; c < colCount_; ++c) columns_.push_back({c, DefaultColWidth});
  // The current cell starts at the first non-fixed cell, or at the last cell if everything is
  // fixed.
  col_ = std::min(fixedCols_, colCount_ - 1);
  row_ = std::min(fixedRows_, RowCount() - 1);
}

void StringGrid::SetHeaders(const std::vector<std::string>& headers) {
  // BeginUpdate/EndUpdate turn the many SetCell calls into one Reset notification.
  BeginUpdate();
  if (static_cast<int>(headers.size()) > colCount_) SetColCount(static_cast<int>(headers.size()));
  for (size_t c = 0; c < headers.size(); ++c) SetCell(static_cast<int>(c), 0, headers[c]);
  EndUpdate();
}

void StringGrid::SetColCount(int n) {
  n = std::max(1, n);
  if (n == colCount_) return;
  RealiseAll();  // the column ids are numbered anew below
  for (auto& r : rows_) r.cells.resize(static_cast<size_t>(n));
  // Shrinking keeps the columns at positions 0..n-1, whatever ids they carry.
  if (n < colCount_) {
    columns_.resize(static_cast<size_t>(n));
    // Keep the ids a permutation of 0..n-1 in their old order, so states stay valid.
    std::vector<int> order(columns_.size());
    // For example, if the kept positions hold ids [2,0,3], ranking them by id gives [1,0,2].
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return columns_[a].id < columns_[b].id; });
    for (size_t rank = 0; rank < order.size(); ++rank) columns_[order[rank]].id = static_cast<int>(rank);
  } else {
    for (int c = colCount_; c < n; ++c) columns_.push_back({c, DefaultColWidth});
  }
  colCount_ = n;
  fixedCols_ = std::min(fixedCols_, colCount_);
  ClampSelection();
  Notify(GridChange::Reset);
}

void StringGrid::SetRowCount(int n) {
  n = std::max(1, n);
  if (n == RowCount()) return;
  const size_t old = rows_.size();
  // Waiting rows that will be cut are dropped first so that waiting_ still counts only rows that
  // remain.
  if (static_cast<size_t>(n) < old) DropSources(static_cast<size_t>(n), old);
  rows_.resize(static_cast<size_t>(n));
  // Each new row gets its cells in place: reports append rows one at a time.
  for (size_t r = old; r < rows_.size(); ++r) rows_[r].cells.resize(static_cast<size_t>(colCount_));
  fixedRows_ = std::min(fixedRows_, RowCount());
  ClampSelection();
  Notify(GridChange::Reset);
}

void StringGrid::SetFixedCols(int n) {
  n = std::clamp(n, 0, colCount_);
  if (n == fixedCols_) return;
  fixedCols_ = n;
  Notify(GridChange::Layout);
}

void StringGrid::SetFixedRows(int n) {
  n = std::clamp(n, 0, RowCount());
  if (n == fixedRows_) return;
  fixedRows_ = n;
  Notify(GridChange::Layout);
}

// Reading a cell through At fills a waiting row first. Both overloads go through the const
// Realise, which changes the row data.
StringGrid::CellData* StringGrid::At(int col, int row) {
  if (!InGrid(col, row)) return nullptr;
  Realise(static_cast<size_t>(row));
  return &rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
}

const StringGrid::CellData* StringGrid::At(int col, int row) const {
  if (!InGrid(col, row)) return nullptr;
  Realise(static_cast<size_t>(row));
  return &rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
}

namespace {

// Where each column id stands now.
template <typename Columns>
std::vector<int> PositionsOfIds(const Columns& columns) {
  // Maps each column id to the position where it stands now. An id with no column is -1.
  std::vector<int> at(columns.size(), -1);
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].id >= 0 && static_cast<size_t>(columns[c].id) < at.size()) at[static_cast<size_t>(columns[c].id)] = static_cast<int>(c);
  return at;
}

}  // namespace

void StringGrid::Realise(size_t row) const {
  RowData& r = rows_[row];
  if (r.source < 0) {
    // A blank row (a dropped source, or a row made without cells) gets its empty cells here.
    if (r.cells.empty()) r.cells.resize(static_cast<size_t>(colCount_));  // a blank row
    return;
  }
  const Source& source = sources_[static_cast<size_t>(r.source)];
  std::vector<std::string> texts(source.ids.size());
  // The source gives texts in the column order it recorded when its rows were appended, and each
  // text is placed at the current position of its id.
  source.texts(r.item, texts);
  r.cells.assign(static_cast<size_t>(colCount_), CellData{});
  const std::vector<int> at = PositionsOfIds(columns_);
  for (size_t c = 0; c < texts.size() && c < source.ids.size(); ++c) {
    const auto id = static_cast<size_t>(source.ids[c]);
    if (id < at.size() && at[id] >= 0) r.cells[static_cast<size_t>(at[id])].text = std::move(texts[c]);
  }
  if (source.colors) {
    std::vector<Color> back(source.ids.size(), clDefault), font(source.ids.size(), clDefault);
    source.colors(r.item, back, font);
    for (size_t c = 0; c < source.ids.size() && c < back.size() && c < font.size(); ++c) {
      const auto id = static_cast<size_t>(source.ids[c]);
      if (id >= at.size() || at[id] < 0) continue;
      CellData& cell = r.cells[static_cast<size_t>(at[id])];
      cell.back = back[c];
      cell.font = font[c];
    }
  }
  r.source = -1;
  // When the last waiting row is filled, the source callbacks and whatever they captured are
  // released.
  if (--waiting_ == 0) sources_.clear();
}

void StringGrid::RealiseAll() const {
  // Any row that is waiting or has no cells is filled, so every row has colCount_ cells
  // afterwards.
  for (size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].source >= 0 || rows_[r].cells.empty()) Realise(r);
}

// Dropped rows keep empty cells and are filled as blank rows when next read.
void StringGrid::DropSources(size_t from, size_t to) {
  for (size_t r = from; r < to && r < rows_.size() && waiting_ > 0; ++r)
    if (rows_[r].source >= 0) {
      rows_[r].source = -1;
      --waiting_;
    }
  if (waiting_ == 0) sources_.clear();
}

void StringGrid::AppendSourcedRows(RowTexts texts, int64_t count, RowColors colors) {
  // The count is capped so that RowCount still fits in an int. For example, with 10 rows a count
  // of 2^40 becomes INT_MAX - 10.
  count = std::min<int64_t>(count, std::numeric_limits<int>::max() - static_cast<int64_t>(rows_.size()));
  if (count <= 0 || !texts) return;
  if (waiting_ == 0) sources_.clear();
  Source source{std::move(texts), {}, std::move(colors)};
  // Records the column ids in their current order, which is the order the texts callback fills its
  // vector.
  for (const ColumnData& c : columns_) source.ids.push_back(c.id);
  const auto index = static_cast<int32_t>(sources_.size());
  sources_.push_back(std::move(source));
  rows_.reserve(rows_.size() + static_cast<size_t>(count));
  for (int64_t item = 0; item < count; ++item) {
    RowData& r = rows_.emplace_back();
    r.source = index;
    // The item number runs from 0 to count-1 within this append and is passed back to the
    // callbacks.
    r.item = static_cast<int32_t>(item);
  }
  waiting_ += count;
  ClampSelection();
  Notify(GridChange::Reset);
}

const std::string& StringGrid::Cells(int col, int row) const {
  const CellData* c = At(col, row);
  return c ? c->text : kEmpty;
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
  CellData* c = At(col, row);
  // An unchanged text sends no notification.
  if (!c || c->text == text) return;
  c->text = text;
  Notify(GridChange::Cell, col, row);
}

int StringGrid::ColumnByHeader(const std::string& text) const {
  // Headers are read from row 0, which is filled first if it is waiting. The first column that
  // matches is returned, or -1 if none does.
  Realise(0);
  for (int c = 0; c < colCount_; ++c)
    if (rows_[0].cells[static_cast<size_t>(c)].text == text) return c;
  return -1;
}

int StringGrid::ColWidth(int col) const {
  return col >= 0 && col < colCount_ ? columns_[static_cast<size_t>(col)].widthPx : 0;
}

void StringGrid::SetColWidth(int col, int widthPx) {
  if (col < 0 || col >= colCount_) return;
  widthPx = std::max(0, widthPx);
  if (columns_[static_cast<size_t>(col)].widthPx == widthPx) return;
  columns_[static_cast<size_t>(col)].widthPx = widthPx;
  Notify(GridChange::Layout, col, -1);
}

// An estimate of 7 px per code point: "abc" gives 21.
int StringGrid::TextWidthPx(const std::string& text) { return CodePoints(text) * 7; }

void StringGrid::AutoSizeColumns(bool includeFixed, int extraPx, int threads) {
  constexpr int kCheckBoxPx = 16;
  // A part is at least this many cells: a wide grid of few rows still spreads over threads.
  constexpr size_t kCellsPerPart = 16384;
  const size_t first = static_cast<size_t>(includeFixed ? 0 : fixedCols_);
  std::vector<int> widest(static_cast<size_t>(colCount_), 0);
  // Rows waiting for their source are measured from texts written aside and dropped: a
  // list of many such rows would otherwise hold every text of every row from here on.
  if (waiting_ > 0) {
    const std::vector<int> at = PositionsOfIds(columns_);
    std::vector<std::string> texts;
    for (const RowData& r : rows_) {
      if (r.source < 0) continue;
      const Source& source = sources_[static_cast<size_t>(r.source)];
      texts.assign(source.ids.size(), std::string());
      source.texts(r.item, texts);
      for (size_t c = 0; c < texts.size() && c < source.ids.size(); ++c) {
        const auto id = static_cast<size_t>(source.ids[c]);
        // Fixed columns (when excluded), ids no longer shown and empty texts add nothing.
        if (id >= at.size() || at[id] < 0 || static_cast<size_t>(at[id]) < first || texts[c].empty()) continue;
        int& w = widest[static_cast<size_t>(at[id])];
        w = std::max(w, TextWidthPx(texts[c]));
      }
    }
  }
  // Row by row, so a grid of many rows is read in memory order; waiting and blank rows
  // have no cells.
  auto fit = [&](size_t from, size_t to, std::vector<int>& widest) {
    for (size_t r = from; r < to; ++r)
      for (size_t c = first; c < widest.size() && c < rows_[r].cells.size(); ++c) {
        const CellData& cell = rows_[r].cells[c];
        // Cells with neither text nor a checkbox are skipped, so a column with no contents gets
        // only extraPx.
        if (cell.text.empty() && !cell.hasCheck) continue;
        widest[c] = std::max(widest[c], TextWidthPx(cell.text) + (cell.hasCheck ? kCheckBoxPx : 0));
      }
  };
  const size_t cells = rows_.size() * (static_cast<size_t>(colCount_) - std::min(first, static_cast<size_t>(colCount_)));
  // For example, 8 threads over 100,000 rows × 3 columns (300,000 cells, about 18 parts' worth)
  // use 8 parts. At 1,000 rows there are 3,000 cells, which gives 0 parts and so a single pass.
  const size_t parts = std::min({static_cast<size_t>(std::max(1, threads)), cells / kCellsPerPart, rows_.size()});
  if (parts <= 1) {
    fit(0, rows_.size(), widest);
  } else {
    // The widest of each part, then of all: a maximum does not depend on the split.
    std::vector<std::vector<int>> partWidest(parts, widest);
    const int64_t count = static_cast<int64_t>(parts);
#pragma omp parallel for schedule(static, 1) num_threads(static_cast<int>(parts))
    for (int64_t p = 0; p < count; ++p)
      fit(rows_.size() * static_cast<size_t>(p) / parts, rows_.size() * static_cast<size_t>(p + 1) / parts,
          partWidest[static_cast<size_t>(p)]);
    for (const std::vector<int>& part : partWidest)
      for (size_t c = 0; c < widest.size(); ++c) widest[c] = std::max(widest[c], part[c]);
  }
  bool any = false;
  for (size_t c = first; c < widest.size(); ++c) {
    // A negative extraPx can shrink a width, but never below 0.
    int w = std::max(0, widest[c] + extraPx);
    if (columns_[c].widthPx != w) {
      columns_[c].widthPx = w;
      any = true;
    }
  }
  if (any) Notify(GridChange::Layout);
}

Color StringGrid::CellColor(int col, int row) const {
  const CellData* c = At(col, row);
  return c ? c->back : clDefault;
}

void StringGrid::SetCellColor(int col, int row, Color color) {
  CellData* c = At(col, row);
  if (!c || c->back == color) return;
  c->back = color;
  Notify(GridChange::Cell, col, row);
}

Color StringGrid::CellFontColor(int col, int row) const {
  const CellData* c = At(col, row);
  return c ? c->font : clDefault;
}

void StringGrid::SetCellFontColor(int col, int row, Color color) {
  CellData* c = At(col, row);
  if (!c || c->font == color) return;
  c->font = color;
  Notify(GridChange::Cell, col, row);
}

Color StringGrid::RowColor(int row) const {
  return row >= 0 && row < RowCount() ? rows_[static_cast<size_t>(row)].back : clDefault;
}

void StringGrid::SetRowColor(int row, Color color) {
  if (row < 0 || row >= RowCount() || rows_[static_cast<size_t>(row)].back == color) return;
  rows_[static_cast<size_t>(row)].back = color;
  Notify(GridChange::Cell, -1, row);
}

Color StringGrid::RowFontColor(int row) const {
  return row >= 0 && row < RowCount() ? rows_[static_cast<size_t>(row)].font : clDefault;
}

void StringGrid::SetRowFontColor(int row, Color color) {
  if (row < 0 || row >= RowCount() || rows_[static_cast<size_t>(row)].font == color) return;
  rows_[static_cast<size_t>(row)].font = color;
  Notify(GridChange::Cell, -1, row);
}

// The cell's own colour wins, then the row's colour, then the control's colour.
Color StringGrid::EffectiveBackColor(int col, int row) const {
  const CellData* c = At(col, row);
  if (!c) return clDefault;
  if (c->back != clDefault) return c->back;
  if (rows_[static_cast<size_t>(row)].back != clDefault) return rows_[static_cast<size_t>(row)].back;
  return BackColor();
}

Color StringGrid::EffectiveFontColor(int col, int row) const {
  const CellData* c = At(col, row);
  if (!c) return clDefault;
  if (c->font != clDefault) return c->font;
  if (rows_[static_cast<size_t>(row)].font != clDefault) return rows_[static_cast<size_t>(row)].font;
  return FontColor();
}

void StringGrid::AddCheckBox(int col, int row, bool state) {
  CellData* c = At(col, row);
  if (!c) return;
  // Notifies even when the box was already there in the same state.
  c->hasCheck = true;
  c->checked = state;
  Notify(GridChange::Cell, col, row);
}

void StringGrid::RemoveCheckBox(int col, int row) {
  CellData* c = At(col, row);
  if (!c || !c->hasCheck) return;
  c->hasCheck = false;
  c->checked = false;
  Notify(GridChange::Cell, col, row);
}

bool StringGrid::HasCheckBox(int col, int row) const {
  const CellData* c = At(col, row);
  return c && c->hasCheck;
}

bool StringGrid::CheckBoxState(int col, int row) const {
  const CellData* c = At(col, row);
  return c && c->hasCheck && c->checked;
}

void StringGrid::SetCheckBoxState(int col, int row, bool state) {
  CellData* c = At(col, row);
  if (!c || !c->hasCheck || c->checked == state) return;
  c->checked = state;
  Notify(GridChange::Cell, col, row);
}

void StringGrid::ToggleCheckBox(int col, int row) {
  CellData* c = At(col, row);
  // The handler gets the new state, after the watchers have been notified.
  if (!c || !c->hasCheck || !Enabled()) return;
  c->checked = !c->checked;
  bool state = c->checked;
  Notify(GridChange::Cell, col, row);
  if (OnCheckBoxClick) OnCheckBoxClick(col, row, state);
}

void StringGrid::InsertRows(int at, int count) {
  // An `at` equal to RowCount appends the rows, and a current row at or below `at` moves down with
  // its contents.
  if (count <= 0 || at < 0 || at > RowCount()) return;
  RowData empty;
  empty.cells.resize(static_cast<size_t>(colCount_));
  rows_.insert(rows_.begin() + at, static_cast<size_t>(count), empty);
  if (row_ >= at) row_ += count;
  Notify(GridChange::Reset);
}

void StringGrid::AppendRows(RowBlock& block, int first, int count) {
  // The block's rows are moved out, not copied, and are left empty in the block. Each row is
  // padded or cut to the grid's column count.
  first = std::clamp(first, 0, block.RowCount());
  count = std::clamp(count, 0, block.RowCount() - first);
  if (count == 0) return;
  const auto from = block.rows_.begin() + first;
  for (auto it = from; it != from + count; ++it) {
    rows_.push_back(std::move(*it));
    rows_.back().cells.resize(static_cast<size_t>(colCount_));
  }
  ClampSelection();
  Notify(GridChange::Reset);
}

void StringGrid::AppendRows(RowBlock&& block) { AppendRows(block, 0, block.RowCount()); }

int StringGrid::RowBlock::AddRow() {
  // Returns the new row's index.
  rows_.emplace_back().cells.resize(static_cast<size_t>(colCount_));
  return RowCount() - 1;
}

StringGrid::CellData* StringGrid::RowBlock::At(int col, int row) {
  return col >= 0 && col < colCount_ && row >= 0 && row < RowCount()
             ? &rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(col)]
             : nullptr;
}

void StringGrid::RowBlock::SetCell(int col, int row, std::string text) {
  if (CellData* c = At(col, row)) c->text = std::move(text);
}

void StringGrid::RowBlock::SetCellColor(int col, int row, Color color) {
  if (CellData* c = At(col, row)) c->back = color;
}

void StringGrid::RowBlock::SetCellFontColor(int col, int row, Color color) {
  if (CellData* c = At(col, row)) c->font = color;
}

void StringGrid::DeleteRows(int at, int count) {
  if (count <= 0 || at < 0 || at >= RowCount()) return;
  count = std::min(count, RowCount() - at);
  DropSources(static_cast<size_t>(at), static_cast<size_t>(at + count));
  rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
  if (rows_.empty()) {  // a grid keeps at least one row
    rows_.emplace_back();
    rows_[0].cells.resize(static_cast<size_t>(colCount_));
  }
  fixedRows_ = std::min(fixedRows_, RowCount());
  // For example, deleting 4 rows at 3 moves a current row of 10 to 6, and a current row of 5 (one
  // that was deleted) to 3.
  if (row_ >= at + count)
    row_ -= count;
  else if (row_ >= at)
    row_ = at;
  ClampSelection();
  Notify(GridChange::Reset);
}

void StringGrid::ClearRows(int from, int count) {
  if (count <= 0 || from >= RowCount()) return;
  // A negative start shortens the range: from -2 with count 5 clears rows 0 to 2.
  if (from < 0) {
    count += from;
    from = 0;
  }
  int end = std::min(RowCount(), from + std::max(0, count));
  // The rows themselves stay, but their texts, colours and checkboxes are reset.
  DropSources(static_cast<size_t>(from), static_cast<size_t>(end));  // they stay blank
  for (int r = from; r < end; ++r) {
    RowData& row = rows_[static_cast<size_t>(r)];
    row.back = row.font = clDefault;
    for (auto& c : row.cells) c = CellData{};
  }
  Notify(GridChange::Reset);
}

void StringGrid::Clear() { ClearRows(0, RowCount()); }

void StringGrid::MoveColumn(int from, int to) {
  if (from < 0 || from >= colCount_ || to < 0 || to >= colCount_ || from == to) return;
  auto move = [&](auto& v) {
    auto item = std::move(v[static_cast<size_t>(from)]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, std::move(item));
  };
  // The column keeps its id, so texts from a waiting row's source still reach the moved column.
  move(columns_);
  // A blank row or one that waits for its source has no cells to move: the source's
  // texts follow the column ids.
  for (auto& r : rows_)
    if (!r.cells.empty()) move(r.cells);
  Notify(GridChange::Reset);
}

// "<count>:<id>,<width>;<id>,<width>;..." in the current column order.
std::string StringGrid::ColumnState() const {
  std::string s = std::to_string(colCount_) + ":";
  for (int c = 0; c < colCount_; ++c) {
    if (c > 0) s += ';';
    s += std::to_string(columns_[static_cast<size_t>(c)].id) + "," +
         std::to_string(columns_[static_cast<size_t>(c)].widthPx);
  }
  return s;
}

bool StringGrid::SetColumnState(const std::string& state) {
  constexpr int64_t kMaxWidthPx = 100000;
  size_t colon = state.find(':');
  int64_t count = 0;
  // Every check happens before anything changes, so state that is malformed or meant for another
  // column count returns false and leaves the grid as it was.
  if (colon == std::string::npos || !TryStrToInt(state.substr(0, colon), count) || count != colCount_)
    return false;
  std::vector<int> ids;
  std::vector<int> widths;
  std::vector<char> seen(static_cast<size_t>(colCount_), 0);
  std::stringstream entries(state.substr(colon + 1));
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    size_t comma = entry.find(',');
    int64_t id = 0, width = 0;
    if (comma == std::string::npos || !TryStrToInt(entry.substr(0, comma), id) ||
        !TryStrToInt(entry.substr(comma + 1), width))
      return false;
    // Each id must be in range and appear only once, and each width must be between 0 and 100,000.
    if (id < 0 || id >= colCount_ || seen[static_cast<size_t>(id)] || width < 0 || width > kMaxWidthPx)
      return false;
    seen[static_cast<size_t>(id)] = 1;
    ids.push_back(static_cast<int>(id));
    widths.push_back(static_cast<int>(width));
  }
  if (static_cast<int>(ids.size()) != colCount_) return false;

  std::vector<int> positionOfId(static_cast<size_t>(colCount_));
  // Maps each id to its current position.
  for (int c = 0; c < colCount_; ++c) positionOfId[static_cast<size_t>(columns_[static_cast<size_t>(c)].id)] = c;
  std::vector<int> source(static_cast<size_t>(colCount_));  // new position -> current position
  // For example, current ids [0,1,2] and saved ids [2,0,1] give source [2,0,1], so position 0
  // takes the column now at 2.
  for (int p = 0; p < colCount_; ++p) source[static_cast<size_t>(p)] = positionOfId[static_cast<size_t>(ids[static_cast<size_t>(p)])];
  auto permute = [&](auto& v) {
    auto old = std::move(v);
    v.clear();
    for (int p = 0; p < colCount_; ++p) v.push_back(std::move(old[static_cast<size_t>(source[static_cast<size_t>(p)])]));
  };
  permute(columns_);
  for (auto& r : rows_)
    if (!r.cells.empty()) permute(r.cells);
  // Widths are applied by new position, after the columns have been put in order.
  for (int p = 0; p < colCount_; ++p) columns_[static_cast<size_t>(p)].widthPx = widths[static_cast<size_t>(p)];
  Notify(GridChange::Reset);
  return true;
}

// Each key cell is read once: the rows' order is sorted by the read keys, then the rows
// are put in that order. The same order as comparing the texts at every step.
void StringGrid::SortByKeys(const std::vector<SortKey>& keys) {
  std::vector<SortKey> valid;
  for (const auto& k : keys)
    if (k.col >= 0 && k.col < colCount_) valid.push_back(k);
  // Keys outside the grid are ignored, and fixed rows always stay at the top.
  if (valid.empty() || fixedRows_ >= RowCount()) return;
  // Every row is filled first because the keys are read straight from the cells.
  RealiseAll();
  const size_t first = static_cast<size_t>(fixedRows_);
  const size_t n = rows_.size() - first;
  // A numeric key's cells as numbers, a text that is none as -infinity: below every
  // number (a cell's number is finite) and equal to another such text.
  std::vector<std::vector<double>> numbers(valid.size());
  std::vector<std::vector<const std::string*>> texts(valid.size());
  for (size_t k = 0; k < valid.size(); ++k) {
    const size_t col = static_cast<size_t>(valid[k].col);
    if (valid[k].numeric) {
      numbers[k].resize(n);
      for (size_t r = 0; r < n; ++r) {
        double v = -std::numeric_limits<double>::infinity();
        CellNumber(rows_[first + r].cells[col].text, v);
        numbers[k][r] = v;
      }
    } else {
      texts[k].resize(n);
      // These pointers stay valid because no row moves until the order has been worked out.
      for (size_t r = 0; r < n; ++r) texts[k][r] = &rows_[first + r].cells[col].text;
    }
  }
  std::vector<uint32_t> order(n);
  for (size_t r = 0; r < n; ++r) order[r] = static_cast<uint32_t>(r);
  // A stable sort keeps rows with equal keys in their previous order. Texts compare byte by byte.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    for (size_t k = 0; k < valid.size(); ++k) {
      int result;
      if (valid[k].numeric) {
        const double x = numbers[k][a], y = numbers[k][b];
        result = x < y ? -1 : x > y ? 1 : 0;
      } else {
        const int c = texts[k][a]->compare(*texts[k][b]);
        result = c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      if (result != 0) return valid[k].ascending ? result < 0 : result > 0;
    }
    return false;
  });
  std::vector<RowData> sorted;
  sorted.reserve(n);
  for (uint32_t r : order) sorted.push_back(std::move(rows_[first + r]));
  // The sorted rows are moved back into place, starting after the fixed rows.
  std::move(sorted.begin(), sorted.end(), rows_.begin() + static_cast<std::ptrdiff_t>(first));
  Notify(GridChange::Reset);
}

bool StringGrid::ColumnIsNumeric(int col) const {
  if (col < 0 || col >= colCount_) return false;
  bool anyNumber = false;
  for (int r = fixedRows_; r < RowCount(); ++r) {
    Realise(static_cast<size_t>(r));
    const std::string& t = rows_[static_cast<size_t>(r)].cells[static_cast<size_t>(col)].text;
    double v;
    // Blank and whitespace-only cells are skipped. One text that is not a number makes the column
    // non-numeric, and so does a column with no numbers at all.
    if (t.find_first_not_of(" \t") == std::string::npos) continue;
    if (!CellNumber(t, v)) return false;
    anyNumber = true;
  }
  return anyNumber;
}

void StringGrid::ClickHeader(int col, bool addKey) {
  if (col < 0 || col >= colCount_) return;
  // OnHeaderClick runs even when sorting on a header click is off.
  if (OnHeaderClick) OnHeaderClick(col);
  if (!SortOnHeaderClick) return;
  auto same = std::find_if(sortKeys_.begin(), sortKeys_.end(), [&](const SortKey& k) { return k.col == col; });
  // For example, with keys [2 asc], a click on 2 gives [2 desc] and a click on 3 gives [3 asc].
  // With addKey, a click on 3 gives [2 asc, 3 asc].
  if (addKey) {
    if (same != sortKeys_.end())
      same->ascending = !same->ascending;
    else
      sortKeys_.push_back({col, ColumnIsNumeric(col), true});
  } else if (sortKeys_.size() == 1 && same != sortKeys_.end()) {
    same->ascending = !same->ascending;
  } else {
    sortKeys_ = {{col, ColumnIsNumeric(col), true}};
  }
  SortByKeys(sortKeys_);
  Fire(OnSorted);
}

void StringGrid::ClampSelection() {
  col_ = std::clamp(col_, 0, colCount_ - 1);
  row_ = std::clamp(row_, 0, RowCount() - 1);
  selBottom_ = std::min(selBottom_, RowCount() - 1);
  // An empty selection is held as top 0 and bottom -1.
  if (selTop_ > selBottom_) selTop_ = 0, selBottom_ = -1;
}

void StringGrid::SelectRows(int fromRow, int toRow) {
  if (fromRow > toRow) std::swap(fromRow, toRow);
  fromRow = std::max(fromRow, fixedRows_);
  toRow = std::min(toRow, RowCount() - 1);
  if (fromRow > toRow) fromRow = 0, toRow = -1;
  // Without RangeSelect only the first row of the range is kept. For example, rows 7 to 3 with 1
  // fixed row become 3 to 7, or 3 to 3 without RangeSelect.
  if (!RangeSelect && toRow > fromRow) toRow = fromRow;
  if (fromRow == selTop_ && toRow == selBottom_) return;
  selTop_ = fromRow;
  selBottom_ = toRow;
  BumpSettingsGeneration();
  Notify(GridChange::Layout);
}

void StringGrid::SelectAllRows() { SelectRows(fixedRows_, RowCount() - 1); }

bool StringGrid::SelectCell(int col, int row) {
  if (!InGrid(col, row) || col < fixedCols_ || row < fixedRows_) return false;
  bool canSelect = true;
  // OnSelectCell can veto the selection. A cell that is already selected still returns true but
  // sends no notification.
  if (OnSelectCell) OnSelectCell(col, row, canSelect);
  if (!canSelect) return false;
  if (col_ != col || row_ != row || selTop_ != row || selBottom_ != row) {
    col_ = col;
    row_ = row;
    selTop_ = selBottom_ = row;
    BumpSettingsGeneration();
    Notify(GridChange::Layout, col, row);
  }
  return true;
}

void StringGrid::ClickCell(int col, int row) {
  if (!InGrid(col, row) || !Enabled()) return;
  bool selected = SelectCell(col, row);
  // OnClickCell runs even when the selection was vetoed, but OnClick runs only after a successful
  // selection.
  if (OnClickCell) OnClickCell(col, row);
  if (selected) Fire(OnClick);
}

void StringGrid::EditCell(int col, int row, const std::string& text) {
  if (!InGrid(col, row) || col < fixedCols_ || row < fixedRows_) return;
  SetCell(col, row, text);
  // OnCellEdited runs even when the text was unchanged.
  if (OnCellEdited) OnCellEdited(col, row, text);
}

void StringGrid::PressKey(KeyEvent& key) {
  if (OnKeyDown) OnKeyDown(key);
}

void StringGrid::ReleaseKey(KeyEvent& key) {
  if (OnKeyUp) OnKeyUp(key);
}

void StringGrid::DblClickCell(int col, int row) {
  if (!InGrid(col, row) || !Enabled()) return;
  if (OnDblClickCell) OnDblClickCell(col, row);
}

void StringGrid::BeginUpdate() { ++updateDepth_; }

void StringGrid::EndUpdate() {
  // An unmatched EndUpdate is ignored, and leaving the outermost update sends at most one Reset.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0 || !changedWhileUpdating_) return;
  changedWhileUpdating_ = false;
  Notify(GridChange::Reset);
}

void StringGrid::Notify(GridChange::Kind kind, int col, int row) {
  // generation_ counts every change, including those made during an update.
  ++generation_;
  // Widths and fixed counts are no one's settings; cells, colours, boxes and rows are.
  if (kind != GridChange::Layout) BumpSettingsGeneration();
  if (updateDepth_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  if (watcher_) watcher_(GridChange{kind, col, row});
  Changed();
}

std::string StringGrid::ToTabText() const {
  std::string out;
  for (size_t row = 0; row < rows_.size(); ++row) {
    Realise(row);
    const RowData& r = rows_[row];
    for (int c = 0; c < colCount_; ++c) {
      if (c > 0) out += '\t';
      out += r.cells[static_cast<size_t>(c)].text;
    }
    // Every row ends in CRLF, including the last one. Tabs or line breaks inside cells are not
    // escaped.
    out += "\r\n";
  }
  return out;
}

void StringGrid::CopyToClipboard() const { host().SetClipboardText(ToTabText()); }

namespace {

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // Escaping the double quote also makes a text usable inside an attribute value.
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// 0x00BBGGRR as the #RRGGBB of HTML.
std::string HtmlColor(Color c) {
  // For example, 0x000000FF (red in BBGGRR order) gives "#FF0000".
  static const char* const digits = "0123456789ABCDEF";
  std::string out = "#";
  for (int shift : {0, 8, 16}) {
    const unsigned byte = (c >> shift) & 0xFF;
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return out;
}

}  // namespace

std::string StringGrid::ToHtmlTable() const {
  std::string out = "<table border=\"1\">\r\n";
  for (int r = 0; r < RowCount(); ++r) {
    out += "<tr>";
    for (int c = 0; c < colCount_; ++c) {
      const Color back = EffectiveBackColor(c, r);
      // Cells with no colour of their own and none inherited get no bgcolor attribute.
      out += back == clDefault || back == clNone ? "<td>" : "<td bgcolor=\"" + HtmlColor(back) + "\">";
      out += HtmlEscaped(Cells(c, r)) + "</td>";
    }
    out += "</tr>\r\n";
  }
  return out + "</table>\r\n";
}

void StringGrid::CopyToClipboardHtml() const { host().SetClipboardHtml(ToHtmlTable(), ToTabText()); }

bool StringGrid::SaveToXLSX(const std::string& path) const {
  std::string reason;
  if (SaveToXLSX(path, reason)) return true;
  // Records the reason so that ReportUnwritableFile(path) can show it.
  NoteWriteFault(reason);
  return false;
}

bool StringGrid::SaveToXLSX(const std::string& path, std::string& reason) const {
  // The grid must fit within the sheet limits of the xlsxwriter library.
  if (RowCount() > LXW_ROW_MAX || colCount_ > LXW_COL_MAX) {
    reason = "the grid is larger than a sheet";
    return false;
  }
  OutputFile file;
  if (!file.Open(path, reason)) return false;
  // The library's own temporary files go beside the target, not to a temporary folder
  // that may be smaller.
  std::string tmpdir = std::filesystem::path(file.TempPath()).parent_path().string();
  if (tmpdir.empty()) tmpdir = ".";
  lxw_workbook_options options{};
  // options.tmpdir points into tmpdir, which stays alive until the workbook is closed below.
  options.tmpdir = tmpdir.data();
  lxw_workbook* book = workbook_new_opt(file.TempPath().c_str(), &options);
  if (!book) {
    reason = "the spreadsheet could not be started";
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_error err = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (int r = 0; err == LXW_NO_ERROR && r < RowCount(); ++r) {
    Realise(static_cast<size_t>(r));
    for (int c = 0; err == LXW_NO_ERROR && c < colCount_; ++c) {
      const std::string& text = rows_[static_cast<size_t>(r)].cells[static_cast<size_t>(c)].text;
      // Empty cells are left out of the sheet, and texts that read as numbers are written as
      // numbers.
      if (text.empty()) continue;
      double v = 0;
      err = CellNumber(text, v)
                ? worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), v, nullptr)
                : worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                         SheetText(text).c_str(), nullptr);
    }
  }
  // The workbook is written only when it is closed; close it even after a failed cell.
  const lxw_error closed = workbook_close(book);
  if (err == LXW_NO_ERROR) err = closed;
  if (err != LXW_NO_ERROR) {
    // Returning here lets the OutputFile's destructor remove the temporary file, so the old file
    // stays as it was.
    reason = lxw_strerror(err);
    return false;
  }
  // The written workbook is checked to be complete before it replaces the target.
  return WorkbookIsWhole(file.TempPath(), reason) && file.CommitWrittenByName(reason);
}

void EmptyRows(StringGrid& grid) {
  // Keeps the fixed rows and leaves exactly one empty row after them.
  const int fixed = grid.FixedRows();
  grid.ClearRows(fixed, grid.RowCount() - fixed);
  grid.SetRowCount(fixed + 1);
}

}  // namespace ui

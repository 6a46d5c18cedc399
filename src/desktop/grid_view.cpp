/*
 * Presents a ui::StringGrid in a QTableView through GridModel, which reads cells, check boxes and
 * colours straight from the grid. The model caches the row, column and header counts it last
 * announced and changes them only inside a reset, so the view never sees counts that moved without
 * notice. The grid's Watch callback feeds each change to GridModel::Follow and then to either
 * SyncLayout or a deferred FitColumns. User input goes the other way as RunUserAction calls on the
 * grid. The syncing_ flag marks the view's own changes, so that handlers do not send them back to
 * the grid.
 */
#include "desktop/grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "desktop/qt_convert.h"
#include "desktop/user_action.h"
#include "ui/db_grid.h"

namespace desktop {

namespace {
// How many rows a column's starting width looks at, and the widest it starts: a long
// protein name is read by widening its column by hand.
constexpr int kFitRows = 50;
// Example: a cell whose size hint is 420 px starts at 300 px unless a DBGrid sets its own
// FitWidthLimitPx.
constexpr int kMaxFitWidth = 300;
}  // namespace

// ---- model ----

GridModel::GridModel(ui::StringGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(&grid) {
  // Example: FixedRows 1 and RowCount 10 give one header row and nine model rows, with model row 0
  // being grid row 1.
  TakeCounts();
}

void GridModel::Detach() {
  // The reset tells the view that every index is gone before the counts drop to zero.
  beginResetModel();
  grid_ = nullptr;
  TakeCounts();
  endResetModel();
}

void GridModel::TakeCounts() {
  // Only one fixed row can be shown, as the horizontal header; further fixed rows stay ordinary
  // model rows.
  shownHeaderRows_ = grid_ && grid_->FixedRows() > 0 ? 1 : 0;
  shownRows_ = grid_ ? grid_->RowCount() - shownHeaderRows_ : 0;
  shownCols_ = grid_ ? grid_->ColCount() : 0;
}

int GridModel::HeaderRows() const { return shownHeaderRows_; }

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCols_; }

// Takes a grid row, not a model row; it reads grid_ without a null check, so callers check first.
bool GridModel::Fixed(int col, int gridRow) const { return col < grid_->FixedCols() || gridRow < grid_->FixedRows(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!grid_ || !index.isValid()) return {};
  int col = index.column(), row = GridRow(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Q(grid_->Cells(col, row));
    case Qt::CheckStateRole:
      if (!grid_->HasCheckBox(col, row)) return {};
      return grid_->CheckBoxState(col, row) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: {
      ui::Color c = grid_->EffectiveBackColor(col, row);
      if (IsRealColor(c)) return ToQColor(c);
      // Fixed cells without a colour of their own take the palette's button brush and look like
      // headers.
      if (Fixed(col, row)) return QApplication::palette().button();
      return {};
    }
    case Qt::ForegroundRole: {
      ui::Color c = grid_->EffectiveFontColor(col, row);
      return IsRealColor(c) ? QVariant(ToQColor(c)) : QVariant();
    }
    default:
      return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!grid_ || !index.isValid()) return false;
  ui::StringGrid* grid = grid_;
  int col = index.column(), row = GridRow(index.row());
  if (role == Qt::CheckStateRole && grid->HasCheckBox(col, row)) {
    bool wanted = value.toInt() == Qt::Checked;
    // A check state equal to the grid's is still reported as accepted, with no toggle.
    if (wanted != grid->CheckBoxState(col, row)) RunUserAction([grid, col, row] { grid->ToggleCheckBox(col, row); });
    return true;
  }
  if (role == Qt::EditRole) {
    std::string text = S(value.toString());
    // The text is copied into the lambda because value belongs to the caller.
    RunUserAction([grid, col, row, text] { grid->EditCell(col, row, text); });
    return true;
  }
  return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!grid_ || !index.isValid()) return Qt::NoItemFlags;
  int col = index.column(), row = GridRow(index.row());
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // When a cell click flips the box, Qt is not allowed to toggle it as well.
  if (grid_->HasCheckBox(col, row) && !grid_->BoxesFlippedByCellClick) f |= Qt::ItemIsUserCheckable;
  if (grid_->Editing && !Fixed(col, row)) f |= Qt::ItemIsEditable;
  return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the horizontal header has content, and only when grid row 0 is shown as the header.
  if (!grid_ || orientation != Qt::Horizontal || !HeaderRows()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return Q(grid_->Cells(section, 0));
    case Qt::ForegroundRole: {
      ui::Color c = grid_->EffectiveFontColor(section, 0);
      return IsRealColor(c) ? QVariant(ToQColor(c)) : QVariant();
    }
    default:
      return {};
  }
}

void GridModel::Follow(const ui::GridChange& change) {
  if (!grid_) return;
  // A change to FixedRows turns grid row 0 into the header or back, which shifts every model row,
  // so only a reset can follow it.
  bool headerMoved = (grid_->FixedRows() > 0 ? 1 : 0) != shownHeaderRows_;
  if (change.kind == ui::GridChange::Reset || headerMoved) {
    beginResetModel();
    TakeCounts();
    endResetModel();
    return;
  }
  if (change.kind != ui::GridChange::Cell) return;
  // A column of -1 means the whole row: first 0 and last shownCols_ - 1. Otherwise first and last
  // are that one column.
  int last = shownCols_ - 1;
  int first = change.col < 0 ? 0 : change.col;
  if (change.col >= 0) last = change.col;
  if (change.row < HeaderRows()) {
    emit headerDataChanged(Qt::Horizontal, first, last);
    return;
  }
  int row = change.row - HeaderRows();
  // Cells beyond the announced counts are dropped; the view learns of them at the next reset.
  if (row >= shownRows_ || last >= shownCols_) return;
  emit dataChanged(index(row, first), index(row, last));
}

// ---- view ----

GridView::GridView(ui::StringGrid& grid, QWidget* parent) : QTableView(parent), model_(new GridModel(grid, this)) {
  setModel(model_);
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Cell edits only widen columns, deferred; any other change may move widths, the header or the
  // current cell, so the whole layout is read again.
  grid.Watch([this](const ui::GridChange& change) {
    model_->Follow(change);
    if (change.kind != ui::GridChange::Cell)
      SyncLayout();
    else
      FitColumnsSoon();
  });

  connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
    ui::StringGrid* g = model_->Grid();
    if (!g) return;
    int col = index.column(), row = model_->GridRow(index.row());
    // The grid's click comes first, and its new current cell is then shown.
    RunUserAction([g, col, row] { g->ClickCell(col, row); });
    // A shift-click widened the range after the click made its row the selection.
    TakeRange();
    SyncCurrent();
  });
  connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    ui::StringGrid* g = model_->Grid();
    if (!g) return;
    int col = index.column(), row = model_->GridRow(index.row());
    RunUserAction([g, col, row] { g->DblClickCell(col, row); });
  });
  // Keys move the current cell; a mouse press leaves that to the click.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    ui::StringGrid* g = model_->Grid();
    // pressing_ makes the clicked handler the only one to report a mouse selection, and syncing_
    // drops the view's own moves.
    if (!g || syncing_ || pressing_ || !current.isValid()) return;
    int col = current.column(), row = model_->GridRow(current.row());
    RunUserAction([g, col, row] { g->SelectCell(col, row); });
    SyncCurrent();
  });
  // A range of rows picked by the user becomes the grid's row selection.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { TakeRange(); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    ui::StringGrid* g = model_->Grid();
    if (!g) return;
    bool addKey = QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    RunUserAction([g, col, addKey] { g->ClickHeader(col, addKey); });
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
    ui::StringGrid* g = model_->Grid();
    // A size of 0 is the column being hidden. syncing_ drops widths this view set itself. Any
    // other size marks the column as sized by the user, so automatic fitting leaves it alone.
    if (!g || syncing_ || size <= 0) return;
    if (col >= 0 && static_cast<size_t>(col) < userSized_.size()) userSized_[static_cast<size_t>(col)] = 1;
    RunUserAction([g, col, size] { g->SetColWidth(col, size); });
  });
  // The grid moves the column's data itself; the header's own move is taken back so
  // that what is shown stays in the grid's order.
  connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    {
      // The blocker keeps the undoing move from firing sectionMoved again.
      QSignalBlocker block(horizontalHeader());
      horizontalHeader()->moveSection(to, from);
    }
    ui::StringGrid* g = model_->Grid();
    // Fixed columns stay in place: a move from or to one reaches no grid.
    if (!g || from < g->FixedCols() || to < g->FixedCols()) return;
    RunUserAction([g, from, to] { g->MoveColumn(from, to); });
  });
  SyncLayout();
}

void GridView::Detach(bool controlAlive) {
  // Only a grid that still exists can have its watcher removed.
  if (controlAlive && model_->Grid()) model_->Grid()->Watch(nullptr);
  model_->Detach();
}

void GridView::SyncLayout() {
  ui::StringGrid* g = model_->Grid();
  if (!g) return;
  syncing_ = true;
  horizontalHeader()->setVisible(model_->HeaderRows() > 0);
  // Example: DefaultRowHeight 18 and a font 17 px high give rows of 21 px.
  verticalHeader()->setDefaultSectionSize(std::max(g->DefaultRowHeight, fontMetrics().height() + 4));
  SyncModes();
  // Growing keeps earlier user marks; new columns start unmarked.
  userSized_.resize(static_cast<size_t>(std::max(0, g->ColCount())), 0);
  for (int c = 0; c < g->ColCount(); ++c) {
    int w = g->ColWidth(c);
    if (isColumnHidden(c) != (w <= 0)) setColumnHidden(c, w <= 0);
    // Columns no user has sized start at least as wide as their content; a width from the grid is
    // never narrowed.
    if (w > 0 && !userSized_[static_cast<size_t>(c)]) w = std::max(w, ContentWidth(c));
    if (w > 0 && columnWidth(c) != w) setColumnWidth(c, w);
  }
  syncing_ = false;
  SyncCurrent();
}

int GridView::ContentWidth(int col) const {
  int width = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sectionSizeHint(col);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Only the first kFitRows model rows are measured, so large grids cost the same.
  int rows = std::min(model_->rowCount(), kFitRows);
  for (int r = 0; r < rows; ++r) {
    QModelIndex i = model_->index(r, col);
    width = std::max(width, itemDelegateForIndex(i)->sizeHint(option, i).width() + 1);  // + the grid line
  }
  const auto* bound = dynamic_cast<const ui::DBGrid*>(model_->Grid());
  return std::min(width, bound && bound->FitWidthLimitPx > 0 ? bound->FitWidthLimitPx : kMaxFitWidth);
}

void GridView::FitColumns() {
  fitPending_ = false;
  ui::StringGrid* g = model_->Grid();
  if (!g) return;
  syncing_ = true;
  for (int c = 0; c < model_->columnCount() && static_cast<size_t>(c) < userSized_.size(); ++c) {
    if (isColumnHidden(c) || userSized_[static_cast<size_t>(c)]) continue;
    int w = std::max(g->ColWidth(c), ContentWidth(c));
    // Columns are only ever widened here, and syncing_ keeps the new widths from being written
    // back to the grid.
    if (columnWidth(c) < w) setColumnWidth(c, w);
  }
  syncing_ = false;
}

// Cells arrive one by one; the columns are measured once the filling is done.
void GridView::FitColumnsSoon() {
  if (fitPending_) return;
  fitPending_ = true;
  // A zero timer runs once the current event is done, so a burst of cell changes leads to a single
  // measurement.
  QTimer::singleShot(0, this, [this] { FitColumns(); });
}

void GridView::SyncModes() {
  ui::StringGrid* g = model_->Grid();
  if (!g) return;
  auto behavior = g->RowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems;
  // Each setting is written only when it differs, because this runs on every layout change.
  if (selectionBehavior() != behavior) setSelectionBehavior(behavior);
  auto mode = g->RangeSelect ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection;
  if (selectionMode() != mode) setSelectionMode(mode);
  auto triggers = g->Editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers;
  if (editTriggers() != triggers) setEditTriggers(triggers);
}

void GridView::SyncCurrent() {
  ui::StringGrid* g = model_->Grid();
  if (!g) return;
  SyncRange();
  // The grid's row is turned into a model row by taking away the header; fixed cells are never
  // made current.
  QModelIndex want = model_->index(g->Row() - model_->HeaderRows(), g->Col());
  if (!want.isValid() || g->Row() < g->FixedRows() || g->Col() < g->FixedCols()) return;
  if (selectionModel()->currentIndex() == want) return;
  syncing_ = true;
  // The cell a window starts on is no choice of the user's: it is current, not selected.
  auto flags = !userSelected_ ? QItemSelectionModel::NoUpdate
                              : QItemSelectionModel::ClearAndSelect |
                                    (g->RowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
  selectionModel()->setCurrentIndex(want, flags);
  syncing_ = false;
}

void GridView::TakeRange() {
  ui::StringGrid* g = model_->Grid();
  if (!g || syncing_ || !g->RangeSelect) return;
  int top = -1, bottom = -1;
  // Top and bottom are the smallest and largest grid rows over every selected cell. Example: model
  // rows 2 to 5 under a header become grid rows 3 to 6.
  for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
    const int row = model_->GridRow(i.row());
    top = top < 0 ? row : std::min(top, row);
    bottom = std::max(bottom, row);
  }
  // An empty selection or an unchanged range does not reach the grid.
  if (top < 0 || (top == g->SelectionTop() && bottom == g->SelectionBottom())) return;
  RunUserAction([g, top, bottom] { g->SelectRows(top, bottom); });
}

// A range chosen by code (every row, say) is shown selected.
void GridView::SyncRange() {
  ui::StringGrid* g = model_->Grid();
  // Called only from SyncCurrent after its grid check; a range of one row is left to the current
  // cell.
  if (!g->RangeSelect || g->SelectionBottom() <= g->SelectionTop()) return;
  const QModelIndex top = model_->index(g->SelectionTop() - model_->HeaderRows(), 0);
  const QModelIndex bottom = model_->index(g->SelectionBottom() - model_->HeaderRows(), model_->columnCount() - 1);
  if (!top.isValid() || !bottom.isValid()) return;
  const QItemSelection want(top, bottom);
  bool shown = true;
  for (const QModelIndex& i : want.indexes())
    if (!selectionModel()->isSelected(i)) {
      shown = false;
      break;
    }
  // Selecting again is skipped when exactly the wanted cells are already selected.
  if (shown && selectionModel()->selectedIndexes().size() == want.indexes().size()) return;
  syncing_ = true;
  selectionModel()->select(want, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

void GridView::mousePressEvent(QMouseEvent* e) {
  userSelected_ = true;
  pressing_ = true;
  QTableView::mousePressEvent(e);
  // The flag covers only Qt's handling, during which currentChanged must not report to the grid.
  pressing_ = false;
  // The pop-up menus act on the current row: a right-click makes its cell current first,
  // unless it lands inside a range of rows already chosen, which the menu then acts on.
  ui::StringGrid* g = model_->Grid();
  const QModelIndex index = indexAt(e->position().toPoint());
  if (e->button() != Qt::RightButton || !g || !index.isValid()) return;
  const int col = index.column(), row = model_->GridRow(index.row());
  // A right-click on a row inside a range of several rows keeps that range for the menu.
  if (g->RangeSelect && g->SelectionBottom() > g->SelectionTop() && g->RowSelected(row)) return;
  RunUserAction([g, col, row] { g->SelectCell(col, row); });
  SyncCurrent();
}

namespace {
ui::KeyEvent GridKey(const QKeyEvent* e) {
  ui::KeyEvent k;
  k.key = ToKeyCode(e->key());
  k.ctrl = e->modifiers() & Qt::ControlModifier;
  k.shift = e->modifiers() & Qt::ShiftModifier;
  k.alt = e->modifiers() & Qt::AltModifier;
  return k;
}
}  // namespace

void GridView::keyPressEvent(QKeyEvent* e) {
  userSelected_ = true;
  ui::StringGrid* g = model_->Grid();
  // During in-cell editing every key goes to the editor; otherwise the grid sees the key first,
  // and keys that map to code 0 never reach it.
  if (g && state() != QAbstractItemView::EditingState) {
    ui::KeyEvent k = GridKey(e);
    bool handled = false;
    if (k.key != 0) RunUserAction([g, &k, &handled] {
      g->PressKey(k);
      handled = k.handled;
    });
    // A key the grid handled skips Qt's own navigation, and the grid's current cell is shown
    // instead.
    if (handled) {
      SyncCurrent();
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

void GridView::keyReleaseEvent(QKeyEvent* e) {
  ui::StringGrid* g = model_->Grid();
  // Auto-repeat releases are left out, so the grid gets one release for each held key.
  if (g && state() != QAbstractItemView::EditingState && !e->isAutoRepeat()) {
    ui::KeyEvent k = GridKey(e);
    if (k.key != 0) RunUserAction([g, &k] { g->ReleaseKey(k); });
  }
  QTableView::keyReleaseEvent(e);
}

}  // namespace desktop

// A ui::StringGrid on screen: a QTableView over a model that reads the grid. Row 0 is the
// header when the grid has fixed rows; columns of width 0 are hidden; check boxes, cell
// and row colours show as the grid holds them. A column starts wide enough for its header
// and the first rows' cells; once a user resizes it, the grid's width holds. Nothing is
// drawn selected until the user selects it. Clicks, check-box clicks, header clicks,
// column moves and typed cells go to the grid through RunUserAction, so its events fire.
#pragma once
#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "ui/grid.h"

namespace desktop {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  GridModel(ui::StringGrid& grid, QObject* parent);
  void Detach();  // the grid is gone: an empty model from now on
  ui::StringGrid* Grid() const { return grid_; }
  // Row 0 is shown as the header when the grid has fixed rows.
  int HeaderRows() const;
  int GridRow(int modelRow) const { return modelRow + HeaderRows(); }
  void Follow(const ui::GridChange& change);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  bool Fixed(int col, int gridRow) const;
  void TakeCounts();
  ui::StringGrid* grid_;
  // What the view was last told; the grid may differ in update mode until its Reset.
  int shownHeaderRows_ = 0, shownRows_ = 0, shownCols_ = 0;
};

class GridView : public QTableView {
  Q_OBJECT

 public:
  GridView(ui::StringGrid& grid, QWidget* parent);
  // controlAlive: the grid still exists and its watcher is taken back.
  void Detach(bool controlAlive);
  GridModel* Model() const { return model_; }
  // What the grid announces as layout: widths, hidden columns, header, current cell.
  void SyncLayout();
  // What the grid holds as plain fields (RowSelect, Editing); cheap, runs on every change.
  void SyncModes();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  void SyncCurrent();
  void SyncRange();
  void TakeRange();
  // Widens the columns no user has sized to their header and first rows' cells.
  void FitColumns();
  void FitColumnsSoon();
  int ContentWidth(int col) const;
  GridModel* model_;
  bool syncing_ = false;
  bool pressing_ = false;
  bool fitPending_ = false;
  bool userSelected_ = false;  // the user has picked a cell: the current one shows selected
  std::vector<char> userSized_;
};

}  // namespace desktop

// Lays a container's rows out top to bottom and, when they do not fit the height, flows
// them into further columns, so a long settings page stays readable without scrolling.
// A row is a field with an optional caption beside it; captions line up per column.
#pragma once
#include <QLayout>
#include <vector>

namespace desktop {

class ColumnFlowLayout : public QLayout {
 public:
  enum class RowKind {
    Field,    // as wide as the column, its own height
    Natural,  // its own width and height (buttons)
    Stretch,  // as wide as the column and shares the column's spare height (memos, lists)
  };

  explicit ColumnFlowLayout(QWidget* parent = nullptr);
  ~ColumnFlowLayout() override;

  // The layout takes the widgets as its parent's children; caption may be nullptr.
  void AddRow(QWidget* caption, QWidget* field, RowKind kind);
  // The number of columns the last layout pass used.
  int ColumnCount() const { return columnsUsed_; }

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override;
  // The least height the rows need at this width, packed into as many columns as fit.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Row {
    QLayoutItem* caption = nullptr;
    QLayoutItem* field = nullptr;
    RowKind kind = RowKind::Field;
  };
  struct Metrics {
    int captionWidth = 0, fieldWidth = 0;  // preferred
    int height = 0, minHeight = 0;
  };

  std::vector<const Row*> VisibleRows() const;
  Metrics Measure(const Row& row, int columnWidth) const;
  int ColumnUnit() const;  // the preferred width of one column
  int ColumnsThatFit(int width) const;
  // Splits rows (by their fitting heights) into columns no taller than limit; returns
  // the index of the first row of each column.
  static std::vector<size_t> Split(const std::vector<int>& heights, int limit, int spacing);
  static int LeastHeight(const std::vector<int>& heights, size_t columns, int spacing);

  std::vector<Row> rows_;
  int columnsUsed_ = 1;
};

}  // namespace desktop

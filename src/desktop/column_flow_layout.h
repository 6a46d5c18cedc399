// Lays a container's rows out top to bottom and, when they do not fit the height, flows
// them into further columns, so a long settings page stays readable without scrolling.
// A row is a field with an optional caption beside it; captions line up per column.
#pragma once
#include <QLayout>
#include <functional>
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
    int tightHeight = 0;  // a group flowing its own rows into columns at this width
  };

  // A column starts at row `first` and is `span` column widths wide: a tall group whose
  // rows flow into columns of their own takes a wider column when that lets it fit.
  struct Column {
    size_t first = 0;
    int span = 1;
    bool tight = false;  // its first row flows its own rows into columns
  };
  // The height of a row in a column of the given span.
  using HeightAt = std::function<int(size_t row, int span, bool tight)>;

  std::vector<const Row*> VisibleRows() const;
  Metrics Measure(const Row& row, int columnWidth) const;
  int ColumnUnit() const;  // the preferred width of one column
  int ColumnsThatFit(int width) const;
  // Splits rows into columns no taller than limit where a span of at most maxSpan allows.
  static std::vector<Column> Split(size_t rows, const HeightAt& height, int limit, int maxSpan, int spacing);
  static int Span(const std::vector<Column>& columns);
  // The least limit at which the rows fit into column widths adding up to `span`.
  static int LeastHeight(size_t rows, const HeightAt& height, int span, int spacing);
  // The width of each of `columns` columns side by side in width.
  static int ShareOf(int width, int columns);
  class Sizer;

  std::vector<Row> rows_;
  int columnsUsed_ = 1;
};

}  // namespace desktop

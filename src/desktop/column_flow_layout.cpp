#include "desktop/column_flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>

namespace desktop {

namespace {
constexpr int kSpacing = 6;
constexpr int kCaptionGap = 8;
constexpr int kColumnGap = 24;
// A column of plain fields grows up to this share beyond its preferred width; wider
// edits would only be harder to read.
constexpr int kFieldGrowthPercent = 40;
constexpr int kMinFieldWidth = 80;
// Rows flow into a further column beyond this height even where the window is taller: a
// column of forty edits is hard to read, and a maximised window keeps the columns it had.
constexpr int kTallestColumn = 420;

bool Shown(const QLayoutItem* item) { return item && !item->isEmpty(); }

bool FlowsRows(const QLayoutItem* item) {
  const QWidget* w = item->widget();
  return w && dynamic_cast<const ColumnFlowLayout*>(w->layout());
}
}  // namespace

ColumnFlowLayout::ColumnFlowLayout(QWidget* parent) : QLayout(parent) {
  setSpacing(kSpacing);
  setContentsMargins(9, 9, 9, 9);
}

ColumnFlowLayout::~ColumnFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ColumnFlowLayout::AddRow(QWidget* caption, QWidget* field, RowKind kind) {
  Row row;
  row.kind = kind;
  if (caption) {
    addChildWidget(caption);
    row.caption = new QWidgetItem(caption);
  }
  addChildWidget(field);
  row.field = new QWidgetItem(field);
  rows_.push_back(row);
  invalidate();
}

void ColumnFlowLayout::addItem(QLayoutItem* item) {
  rows_.push_back(Row{nullptr, item, RowKind::Field});
  invalidate();
}

int ColumnFlowLayout::count() const {
  int n = 0;
  for (const Row& r : rows_) n += (r.caption != nullptr) + (r.field != nullptr);
  return n;
}

QLayoutItem* ColumnFlowLayout::itemAt(int index) const {
  for (const Row& r : rows_) {
    for (QLayoutItem* item : {r.caption, r.field}) {
      if (!item) continue;
      if (index-- == 0) return item;
    }
  }
  return nullptr;
}

QLayoutItem* ColumnFlowLayout::takeAt(int index) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    for (QLayoutItem** slot : {&r.caption, &r.field}) {
      if (!*slot) continue;
      if (index-- == 0) {
        QLayoutItem* item = *slot;
        *slot = nullptr;
        if (!r.caption && !r.field) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        invalidate();
        return item;
      }
    }
  }
  return nullptr;
}

std::vector<const ColumnFlowLayout::Row*> ColumnFlowLayout::VisibleRows() const {
  std::vector<const Row*> out;
  for (const Row& r : rows_)
    if (Shown(r.field)) out.push_back(&r);
  return out;
}

ColumnFlowLayout::Metrics ColumnFlowLayout::Measure(const Row& row, int columnWidth) const {
  Metrics m;
  int captionHeight = 0;
  if (Shown(row.caption)) {
    QSize hint = row.caption->sizeHint();
    m.captionWidth = hint.width();
    captionHeight = hint.height();
  }
  QSize hint = row.field->sizeHint();
  m.fieldWidth = hint.width();
  int fieldHeight = hint.height();
  int fieldMinHeight = row.field->minimumSize().height();
  int fieldTightHeight = fieldMinHeight;
  bool flows = FlowsRows(row.field);
  if (columnWidth > 0 && row.field->hasHeightForWidth()) {
    int fieldWidth = std::max(1, columnWidth - (m.captionWidth ? m.captionWidth + kCaptionGap : 0));
    if (flows) {
      // A group keeps its rows in one column while that fits; when it does not, its rows
      // may flow into as many columns as this width holds.
      fieldHeight = std::max(fieldMinHeight, row.field->heightForWidth(std::min(fieldWidth, hint.width())));
      fieldMinHeight = fieldHeight;
      fieldTightHeight = std::max(row.field->minimumSize().height(), row.field->heightForWidth(fieldWidth));
    } else {
      // Word-wrapped text needs more lines in a narrow column; never less than its hint.
      fieldHeight = std::max(fieldHeight, row.field->heightForWidth(fieldWidth));
    }
  }
  if (row.kind == RowKind::Stretch) {
    // A caption sits above a stretching field.
    m.height = captionHeight + fieldHeight;
    m.minHeight = captionHeight + fieldMinHeight;
    m.tightHeight = captionHeight + fieldTightHeight;
  } else {
    m.height = std::max(captionHeight, fieldHeight);
    m.minHeight = m.height;
    m.tightHeight = flows ? std::max(captionHeight, fieldTightHeight) : m.height;
  }
  return m;
}

int ColumnFlowLayout::ColumnUnit() const {
  int captions = 0, captioned = 0, plain = 0;
  for (const Row* r : VisibleRows()) {
    Metrics m = Measure(*r, 0);
    if (m.captionWidth && r->kind != RowKind::Stretch) {
      captions = std::max(captions, m.captionWidth);
      captioned = std::max(captioned, m.fieldWidth);
    } else {
      plain = std::max({plain, m.fieldWidth, m.captionWidth});
    }
  }
  int unit = captioned ? captions + kCaptionGap + captioned : 0;
  return std::max(unit, plain);
}

int ColumnFlowLayout::ColumnsThatFit(int width) const {
  int unit = std::max(1, ColumnUnit());
  return std::max(1, (width + kColumnGap) / (unit + kColumnGap));
}

std::vector<ColumnFlowLayout::Column> ColumnFlowLayout::Split(size_t rows, const HeightAt& height, int limit,
                                                              int maxSpan, int spacing) {
  std::vector<Column> columns;
  int used = 0;
  for (size_t i = 0; i < rows; ++i) {
    if (!columns.empty()) {
      int h = height(i, columns.back().span, false);
      if (used + spacing + h <= limit) {
        used += spacing + h;
        continue;
      }
    }
    // A row too tall for a column of its own may flow its rows into a wider one.
    Column column{i, 1, false};
    used = height(i, 1, false);
    for (int s = 1; used > limit && s <= maxSpan; ++s) {
      int h = height(i, s, true);
      if (h <= limit) {
        column = Column{i, s, true};
        used = h;
      }
    }
    columns.push_back(column);
  }
  return columns;
}

int ColumnFlowLayout::Span(const std::vector<Column>& columns) {
  int span = 0;
  for (const Column& c : columns) span += c.span;
  return span;
}

int ColumnFlowLayout::LeastHeight(size_t rows, const HeightAt& height, int span, int spacing) {
  if (rows == 0) return 0;
  int lo = 1, hi = spacing * static_cast<int>(rows - 1);
  for (size_t i = 0; i < rows; ++i) hi += height(i, 1, false);
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (Span(Split(rows, height, mid, span, spacing)) <= span)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

QSize ColumnFlowLayout::sizeHint() const {
  int height = 0, n = 0;
  for (const Row* r : VisibleRows()) {
    height += Measure(*r, 0).height;
    ++n;
  }
  height += spacing() * std::max(0, n - 1);
  QMargins m = contentsMargins();
  return QSize(ColumnUnit() + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize ColumnFlowLayout::minimumSize() const {
  int height = 0;
  for (const Row* r : VisibleRows()) height = std::max(height, Measure(*r, 0).tightHeight);
  QMargins m = contentsMargins();
  return QSize(ColumnUnit() + m.left() + m.right(), height + m.top() + m.bottom());
}

Qt::Orientations ColumnFlowLayout::expandingDirections() const {
  for (const Row& r : rows_)
    if (r.kind == RowKind::Stretch) return Qt::Horizontal | Qt::Vertical;
  return Qt::Horizontal;
}

// Measures rows at the width a column of each span gives them, once each.
class ColumnFlowLayout::Sizer {
 public:
  // roomy: stretching rows are packed at their preferred height instead of their least.
  Sizer(const ColumnFlowLayout& layout, const std::vector<const Row*>& rows, int share, bool roomy = false)
      : layout_(layout), rows_(rows), share_(share), capped_(Capped(layout.ColumnUnit())), roomy_(roomy) {}

  // A column of plain fields stays near its preferred width; stretching rows take it all.
  int ColumnWidth(int span, bool stretches) const {
    int full = span * share_ + (span - 1) * kColumnGap;
    return stretches ? full : std::min(full, span * capped_ + (span - 1) * kColumnGap);
  }
  const Metrics& At(size_t row, int span) {
    auto key = std::make_pair(row, span);
    auto it = measured_.find(key);
    if (it == measured_.end())
      it = measured_.emplace(key, layout_.Measure(*rows_[row], ColumnWidth(span, Stretching(row)))).first;
    return it->second;
  }
  // Stretching rows are packed at their least (or preferred) height; they share the
  // spare height later.
  int Height(size_t row, int span, bool tight) {
    const Metrics& m = At(row, span);
    if (tight) return m.tightHeight;
    return Stretching(row) && !roomy_ ? m.minHeight : m.height;
  }
  HeightAt Heights() {
    return [this](size_t row, int span, bool tight) { return Height(row, span, tight); };
  }
  bool Stretching(size_t row) const { return rows_[row]->kind == RowKind::Stretch; }

 private:
  static int Capped(int unit) { return unit + unit * kFieldGrowthPercent / 100; }

  const ColumnFlowLayout& layout_;
  const std::vector<const Row*>& rows_;
  int share_;
  int capped_;
  bool roomy_;
  std::map<std::pair<size_t, int>, Metrics> measured_;
};

int ColumnFlowLayout::ShareOf(int width, int columns) {
  return std::max(1, (width - (columns - 1) * kColumnGap) / columns);
}

int ColumnFlowLayout::heightForWidth(int width) const {
  QMargins m = contentsMargins();
  int inner = width - m.left() - m.right();
  int columns = ColumnsThatFit(inner);
  std::vector<const Row*> rows = VisibleRows();
  Sizer sizer(*this, rows, ShareOf(inner, columns));
  return LeastHeight(rows.size(), sizer.Heights(), columns, spacing()) + m.top() + m.bottom();
}

void ColumnFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QRect area = rect.marginsRemoved(contentsMargins());
  std::vector<const Row*> rows = VisibleRows();
  if (rows.empty()) return;

  // The fewest column widths whose rows fit the height, with lists and grids at their
  // preferred height where that fits and at their least where it does not; when even the
  // widest choice does not fit, the columns grow taller than the area (a scroll area
  // around us takes over).
  int fit = ColumnsThatFit(area.width());
  int limit = std::min(area.height(), kTallestColumn);
  std::unique_ptr<Sizer> sizer;
  std::vector<Column> columns;
  bool placed = false;
  for (bool roomy : {true, false}) {
    for (int span = 1; span <= fit && !placed; ++span) {
      sizer = std::make_unique<Sizer>(*this, rows, ShareOf(area.width(), span), roomy);
      columns = Split(rows.size(), sizer->Heights(), limit, span, spacing());
      placed = Span(columns) <= span;
      // Columns of even height read better than a full one beside a short one.
      if (placed && span > 1)
        columns = Split(rows.size(), sizer->Heights(), LeastHeight(rows.size(), sizer->Heights(), span, spacing()),
                        span, spacing());
    }
    if (placed) break;
  }
  if (!placed) {
    int least = LeastHeight(rows.size(), sizer->Heights(), fit, spacing());
    columns = Split(rows.size(), sizer->Heights(), least, fit, spacing());
  }
  columnsUsed_ = static_cast<int>(columns.size());
  columns.push_back(Column{rows.size(), 0});

  // Columns of plain fields keep their width; those with lists and grids share the rest.
  std::vector<int> widths;
  int fixedWidth = 0, stretchSpan = 0;
  for (size_t c = 0; c + 1 < columns.size(); ++c) {
    bool stretches = false;
    for (size_t i = columns[c].first; i < columns[c + 1].first; ++i) stretches |= sizer->Stretching(i);
    widths.push_back(stretches ? -1 : sizer->ColumnWidth(columns[c].span, false));
    if (stretches)
      stretchSpan += columns[c].span;
    else
      fixedWidth += widths.back();
  }
  int gaps = kColumnGap * (static_cast<int>(widths.size()) - 1);
  int stretchRoom = std::max(0, area.width() - fixedWidth - gaps);
  for (size_t c = 0; c < widths.size(); ++c) {
    if (widths[c] >= 0) continue;
    int span = columns[c].span;
    widths[c] = std::max(sizer->ColumnWidth(span, true), stretchRoom * span / std::max(1, stretchSpan));
    stretchRoom -= widths[c];
    stretchSpan -= span;
  }

  int x = area.left();
  for (size_t c = 0; c + 1 < columns.size(); ++c) {
    size_t first = columns[c].first, last = columns[c + 1].first;
    int span = columns[c].span;
    auto heightOf = [&](size_t i) { return sizer->Height(i, span, columns[c].tight && i == first); };
    int captionWidth = 0, used = 0, stretchCount = 0;
    for (size_t i = first; i < last; ++i) {
      if (sizer->Stretching(i))
        ++stretchCount;
      else
        captionWidth = std::max(captionWidth, sizer->At(i, span).captionWidth);
      used += heightOf(i) + (i > first ? spacing() : 0);
    }
    int width = widths[c];
    // Captions are read in full; the fields give way, down to a width still usable.
    captionWidth = std::min(captionWidth, std::max(0, width - kCaptionGap - kMinFieldWidth));
    int spare = std::max(0, area.height() - used);

    int y = area.top();
    for (size_t i = first; i < last; ++i) {
      const Row& r = *rows[i];
      int h = heightOf(i);
      if (r.kind == RowKind::Stretch) {
        int extra = spare / stretchCount--;
        spare -= extra;
        h += extra;
        int top = y;
        if (Shown(r.caption)) {
          int ch = r.caption->sizeHint().height();
          r.caption->setGeometry(QRect(x, y, width, ch));
          top += ch;
        }
        r.field->setGeometry(QRect(x, top, width, y + h - top));
      } else {
        int fieldX = x;
        if (Shown(r.caption)) {
          r.caption->setGeometry(QRect(x, y, captionWidth, h));
          fieldX = x + captionWidth + kCaptionGap;
        }
        int fieldWidth = x + width - fieldX;
        if (r.kind == RowKind::Natural) fieldWidth = std::min(fieldWidth, sizer->At(i, span).fieldWidth);
        r.field->setGeometry(QRect(fieldX, y, fieldWidth, h));
      }
      y += h + spacing();
    }
    x += width + kColumnGap;
  }
}

}  // namespace desktop

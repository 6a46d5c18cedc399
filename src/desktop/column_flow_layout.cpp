#include "desktop/column_flow_layout.h"

#include <QWidget>
#include <algorithm>
#include <numeric>

namespace desktop {

namespace {
constexpr int kSpacing = 6;
constexpr int kCaptionGap = 8;
constexpr int kColumnGap = 24;
// A column of plain fields grows up to this share beyond its preferred width; wider
// edits would only be harder to read.
constexpr int kFieldGrowthPercent = 40;
constexpr int kMinFieldWidth = 80;

bool Shown(const QLayoutItem* item) { return item && !item->isEmpty(); }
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
  // Word-wrapped text needs more lines in a narrow column; never less than its hint.
  if (columnWidth > 0 && row.field->hasHeightForWidth()) {
    int fieldWidth = columnWidth - (m.captionWidth ? m.captionWidth + kCaptionGap : 0);
    fieldHeight = std::max(fieldHeight, row.field->heightForWidth(std::max(1, fieldWidth)));
  }
  if (row.kind == RowKind::Stretch) {
    // A caption sits above a stretching field.
    m.height = captionHeight + fieldHeight;
    m.minHeight = captionHeight + row.field->minimumSize().height();
  } else {
    m.height = std::max(captionHeight, fieldHeight);
    m.minHeight = m.height;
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

std::vector<size_t> ColumnFlowLayout::Split(const std::vector<int>& heights, int limit, int spacing) {
  std::vector<size_t> starts;
  int used = 0;
  for (size_t i = 0; i < heights.size(); ++i) {
    if (starts.empty() || used + spacing + heights[i] > limit) {
      starts.push_back(i);
      used = heights[i];
    } else {
      used += spacing + heights[i];
    }
  }
  return starts;
}

int ColumnFlowLayout::LeastHeight(const std::vector<int>& heights, size_t columns, int spacing) {
  if (heights.empty()) return 0;
  int lo = *std::max_element(heights.begin(), heights.end());
  int hi = std::accumulate(heights.begin(), heights.end(), 0) + spacing * static_cast<int>(heights.size() - 1);
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (Split(heights, mid, spacing).size() <= columns)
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
  for (const Row* r : VisibleRows()) height = std::max(height, Measure(*r, 0).minHeight);
  QMargins m = contentsMargins();
  return QSize(ColumnUnit() + m.left() + m.right(), height + m.top() + m.bottom());
}

Qt::Orientations ColumnFlowLayout::expandingDirections() const {
  for (const Row& r : rows_)
    if (r.kind == RowKind::Stretch) return Qt::Horizontal | Qt::Vertical;
  return Qt::Horizontal;
}

int ColumnFlowLayout::heightForWidth(int width) const {
  QMargins m = contentsMargins();
  int inner = width - m.left() - m.right();
  int columns = ColumnsThatFit(inner);
  int share = (inner - (columns - 1) * kColumnGap) / columns;
  std::vector<int> heights;
  for (const Row* r : VisibleRows()) heights.push_back(Measure(*r, share).minHeight);
  return LeastHeight(heights, static_cast<size_t>(columns), spacing()) + m.top() + m.bottom();
}

void ColumnFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QRect area = rect.marginsRemoved(contentsMargins());
  std::vector<const Row*> rows = VisibleRows();
  if (rows.empty()) return;

  // The fewest columns whose rows fit the height; when even the widest choice does not
  // fit, the columns grow taller than the area (a scroll area around us takes over).
  int fit = ColumnsThatFit(area.width());
  auto shareOf = [&](int columns) { return std::max(1, (area.width() - (columns - 1) * kColumnGap) / columns); };
  std::vector<Metrics> metrics;
  std::vector<int> heights;
  std::vector<size_t> starts;
  for (int columns = 1; columns <= fit; ++columns) {
    metrics.clear();
    heights.clear();
    for (const Row* r : rows) {
      metrics.push_back(Measure(*r, shareOf(columns)));
      heights.push_back(r->kind == RowKind::Stretch ? metrics.back().minHeight : metrics.back().height);
    }
    starts = Split(heights, area.height(), spacing());
    if (static_cast<int>(starts.size()) <= columns) break;
    if (columns == fit) starts = Split(heights, LeastHeight(heights, static_cast<size_t>(fit), spacing()), spacing());
  }
  columnsUsed_ = static_cast<int>(starts.size());
  starts.push_back(rows.size());

  int share = shareOf(columnsUsed_);
  int unit = ColumnUnit();
  int x = area.left();
  for (size_t c = 0; c + 1 < starts.size(); ++c) {
    size_t first = starts[c], last = starts[c + 1];
    bool stretches = false;
    int captionWidth = 0, used = 0, stretchCount = 0;
    for (size_t i = first; i < last; ++i) {
      if (rows[i]->kind == RowKind::Stretch) {
        stretches = true;
        ++stretchCount;
      } else {
        captionWidth = std::max(captionWidth, metrics[i].captionWidth);
      }
      used += heights[i] + (i > first ? spacing() : 0);
    }
    int width = stretches ? share : std::min(share, unit + unit * kFieldGrowthPercent / 100);
    // Captions are read in full; the fields give way, down to a width still usable.
    captionWidth = std::min(captionWidth, std::max(0, width - kCaptionGap - kMinFieldWidth));
    int spare = std::max(0, area.height() - used);

    int y = area.top();
    for (size_t i = first; i < last; ++i) {
      const Row& r = *rows[i];
      int h = heights[i];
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
        if (r.kind == RowKind::Natural) fieldWidth = std::min(fieldWidth, metrics[i].fieldWidth);
        r.field->setGeometry(QRect(fieldX, y, fieldWidth, h));
      }
      y += h + spacing();
    }
    x += width + kColumnGap;
  }
}

}  // namespace desktop

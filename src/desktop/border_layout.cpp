/*
 * Qt layout that places children by ui::Align: top and bottom bands span the width, left and right
 * bands take the height between them, and client items fill the rest. Add records a widget with
 * its alignment and an optional order, which is read again at each layout. sizeHint and
 * minimumSize both come from Size, and setGeometry carves the free rectangle band by band. The
 * layout owns its items and deletes them.
 */
#include "desktop/border_layout.h"

#include <QWidget>
#include <algorithm>

namespace desktop {

namespace {
// A band that can trade height for width (rows flowing into columns) takes the least
// height at the band's width, leaving the rest to the client area.
int BandHeight(QLayoutItem* item, int width) {
  int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
  return std::max(h, item->minimumSize().height());
}
}  // namespace

BorderLayout::BorderLayout(QWidget* parent) : QLayout(parent) {
  // No margins and no spacing, so neighbouring bands touch.
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// takeAt(0) removes the first item each time until none remain, and each one is deleted.
BorderLayout::~BorderLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void BorderLayout::Add(QWidget* widget, ui::Align align, std::function<int()> order) {
  // addChildWidget makes the widget a child of the layout's widget; invalidate asks Qt for a new
  // layout.
  addChildWidget(widget);
  items_.push_back({new QWidgetItem(widget), align, std::move(order)});
  invalidate();
}

void BorderLayout::addItem(QLayoutItem* item) {
  items_.push_back({item, ui::Align::Client, {}});
  invalidate();
}

QLayoutItem* BorderLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem* BorderLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<size_t>(index)].item;
  items_.erase(items_.begin() + index);
  invalidate();
  return item;
}

QSize BorderLayout::Size(bool preferred) const {
  int bandsHeight = 0, bandsWidth = 0;  // top and bottom
  int sidesWidth = 0, middleHeight = 0, clientWidth = 0;
  for (const Item& it : items_) {
    if (it.item->isEmpty()) continue;
    QSize s = preferred ? it.item->sizeHint() : it.item->minimumSize();
    switch (it.align) {
      case ui::Align::Top:
      case ui::Align::Bottom:
        // Bands stack, so their heights add and the widest one sets the width. Sides sit beside
        // the client, so their widths add, and the tallest of them and the client sets the middle
        // height.
        bandsHeight += std::max(s.height(), it.item->minimumSize().height());
        bandsWidth = std::max(bandsWidth, s.width());
        break;
      case ui::Align::Left:
      case ui::Align::Right:
        sidesWidth += std::max(s.width(), it.item->minimumSize().width());
        middleHeight = std::max(middleHeight, s.height());
        break;
      default:
        clientWidth = std::max(clientWidth, s.width());
        middleHeight = std::max(middleHeight, s.height());
    }
  }
  QMargins m = contentsMargins();
  return QSize(std::max(bandsWidth, sidesWidth + clientWidth) + m.left() + m.right(),
               bandsHeight + middleHeight + m.top() + m.bottom());
}

void BorderLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QRect free = rect.marginsRemoved(contentsMargins());
  std::vector<QLayoutItem*> bottoms, rights;
  std::vector<const Item*> tops;
  for (const Item& it : items_) {
    if (it.item->isEmpty()) continue;
    if (it.align == ui::Align::Top)
      tops.push_back(&it);
    else if (it.align == ui::Align::Bottom)
      bottoms.push_back(it.item);
  }
  // order is called at each layout, so a changed value moves the band next time. A missing order
  // counts as 0, and stable_sort keeps declaration order among equals.
  std::stable_sort(tops.begin(), tops.end(), [](const Item* a, const Item* b) {
    return (a->order ? a->order() : 0) < (b->order ? b->order() : 0);
  });
  for (const Item* it : tops) {
    // Clipped to the remaining height, so once the bands fill the rect, later ones get zero height
    // instead of spilling out.
    int h = std::min(BandHeight(it->item, free.width()), free.height());
    it->item->setGeometry(QRect(free.left(), free.top(), free.width(), h));
    free.setTop(free.top() + h);
  }
  // The last-declared bottom band goes first, against the edge. Example: free rows 0..499 and h
  // 140 place it at rows 360..499 and leave rows 0..359 free.
  for (auto b = bottoms.rbegin(); b != bottoms.rend(); ++b) {
    int h = std::min(BandHeight(*b, free.width()), free.height());
    (*b)->setGeometry(QRect(free.left(), free.bottom() + 1 - h, free.width(), h));
    free.setBottom(free.bottom() - h);
  }
  for (const Item& it : items_) {
    if (it.item->isEmpty()) continue;
    if (it.align == ui::Align::Left) {
      int w = std::min(std::max(it.item->sizeHint().width(), it.item->minimumSize().width()), free.width());
      it.item->setGeometry(QRect(free.left(), free.top(), w, free.height()));
      free.setLeft(free.left() + w);
    } else if (it.align == ui::Align::Right) {
      rights.push_back(it.item);
    }
  }
  // Right bands read left to right in declaration order, against the right edge.
  for (auto r = rights.rbegin(); r != rights.rend(); ++r) {
    int w = std::min(std::max((*r)->sizeHint().width(), (*r)->minimumSize().width()), free.width());
    (*r)->setGeometry(QRect(free.right() + 1 - w, free.top(), w, free.height()));
    free.setRight(free.right() - w);
  }
  // Every remaining item gets the whole free rect, so several client items overlap.
  for (const Item& it : items_)
    if (!it.item->isEmpty() && it.align != ui::Align::Top && it.align != ui::Align::Bottom &&
        it.align != ui::Align::Left && it.align != ui::Align::Right)
      it.item->setGeometry(free);
}

}  // namespace desktop

// Places aligned children as the windows expect: top and bottom bands across the whole
// width (top ones downwards in the order of their Top, bottom ones upwards from the
// bottom edge, each group otherwise in declaration order reading top to bottom), then
// left and right bands in the height that remains, and the client area in the middle.
#pragma once
#include <QLayout>
#include <functional>
#include <vector>

#include "ui/controls.h"

namespace desktop {

class BorderLayout : public QLayout {
 public:
  explicit BorderLayout(QWidget* parent = nullptr);
  ~BorderLayout() override;

  // A top or bottom band keeps its height, a left or right band its width. Top bands
  // with an order stand by it, lowest first (declaration order among equals), as a
  // window's top-aligned panels stand by their Top.
  void Add(QWidget* widget, ui::Align align, std::function<int()> order = {});

  void addItem(QLayoutItem* item) override;  // as client
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override { return Size(true); }
  QSize minimumSize() const override { return Size(false); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
  void setGeometry(const QRect& rect) override;

 private:
  struct Item {
    QLayoutItem* item;
    ui::Align align;
    std::function<int()> order;
  };
  QSize Size(bool preferred) const;
  std::vector<Item> items_;
};

}  // namespace desktop

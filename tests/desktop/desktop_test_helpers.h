// Helpers of the desktop tests: the widget of a control, keys, waiting, artifacts, and
// the check that a window's controls are laid out readably.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/column_flow_layout.h"
#include "desktop/front_end.h"
#include "ui/chart.h"
#include "ui/controls.h"
#include "ui/grid.h"

namespace {

template <class W>
W* Widget(const ui::Control& c) {
  W* w = qobject_cast<W*>(desktop::WidgetOf(c));
  EXPECT_NE(w, nullptr) << "no widget of the expected kind for " << c.Name();
  return w;
}

inline void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Processes events until done() or two seconds passed.
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

inline QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Widgets of sibling controls (and the captions beside them) never overlap, and none is
// squeezed below the size it needs to be read.
inline void ExpectReadableLayout(const ui::Control& container) {
  std::vector<QWidget*> shown;
  for (const ui::Control* c : container.Children()) {
    QWidget* w = desktop::WidgetOf(*c);
    if (!w || !w->isVisibleTo(w->window())) continue;
    if (!dynamic_cast<const ui::TabSheet*>(c)) shown.push_back(w);
    QSize need = w->minimumSizeHint();
    EXPECT_GE(w->height(), need.height()) << c->Name() << " is squeezed";
    EXPECT_GE(w->width(), std::min(need.width(), 80)) << c->Name() << " is squeezed";
    for (QLabel* l : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (l->buddy() != w || !l->isVisibleTo(w->window())) continue;
      shown.push_back(l);
      // A caption beside its field is read in full, or wrapped onto lines that fit.
      if (!l->wordWrap()) {
        EXPECT_GE(l->width(), l->sizeHint().width()) << c->Name() << "'s caption is cut";
      } else {
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << c->Name() << "'s caption is cut";
      }
    }
    ExpectReadableLayout(*c);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(InWindow(shown[i]).intersects(InWindow(shown[j])))
          << shown[i]->objectName().toStdString() << " overlaps " << shown[j]->objectName().toStdString();
}

// No shown control sticks out of the widget that holds it, where its frame would cut it off.
inline void ExpectNothingClipped(const ui::Control& container) {
  for (const ui::Control* c : container.Children()) {
    QWidget* w = desktop::WidgetOf(*c);
    if (!w || !w->isVisibleTo(w->window())) continue;
    const QWidget* holder = w->parentWidget();
    if (holder && !dynamic_cast<const ui::TabSheet*>(c)) {
      EXPECT_TRUE(holder->rect().contains(w->geometry())) << c->Name() << " is cut off by " << container.Name();
    }
    ExpectNothingClipped(*c);
  }
}

inline bool ShownOnScreen(const QWidget* w) { return w && w->isVisibleTo(w->window()); }

// Every shown column of every grid below container is wide enough for its header.
inline void ExpectColumnHeadersShown(const ui::Control& container) {
  for (const ui::Control* c : container.Children()) {
    ExpectColumnHeadersShown(*c);
    auto* view = qobject_cast<QTableView*>(desktop::WidgetOf(*c));
    if (!ShownOnScreen(view) || view->horizontalHeader()->isHidden()) continue;
    for (int col = 0; col < view->model()->columnCount(); ++col) {
      if (view->isColumnHidden(col)) continue;
      EXPECT_GE(view->columnWidth(col), view->horizontalHeader()->sectionSizeHint(col))
          << c->Name() << " cuts the header of column " << col << " \""
          << view->model()->headerData(col, Qt::Horizontal).toString().toStdString() << "\"";
    }
  }
}

// A list, grid, memo, rich edit or chart takes the room its container leaves: nothing
// but empty space lies between it and the container's right or bottom edge, beyond a
// layout's margin.
inline void ExpectContentUsesItsRoom(const ui::Control& container) {
  constexpr int kSlack = 16;
  for (const ui::Control* c : container.Children()) {
    ExpectContentUsesItsRoom(*c);
    bool content = dynamic_cast<const ui::ListBox*>(c) || dynamic_cast<const ui::StringGrid*>(c) ||
                   dynamic_cast<const ui::Memo*>(c) || dynamic_cast<const ui::RichEdit*>(c) ||
                   dynamic_cast<const ui::Chart*>(c);
    QWidget* w = desktop::WidgetOf(*c);
    if (!content || !ShownOnScreen(w)) continue;
    QWidget* holder = w->parentWidget();
    QRect room = holder->contentsRect();
    if (holder->layout()) room = room.marginsRemoved(holder->layout()->contentsMargins());
    QRect at = w->geometry();
    const QRect right(at.right() + 1, at.top(), room.right() - at.right(), at.height());
    const QRect below(at.left(), at.bottom() + 1, at.width(), room.bottom() - at.bottom());
    for (const auto& [strip, side] : {std::pair{right, "right of"}, std::pair{below, "below"}}) {
      if ((side[0] == 'r' ? strip.width() : strip.height()) <= kSlack) continue;
      bool used = false;
      for (QWidget* other : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        used |= other != w && ShownOnScreen(other) && other->geometry().intersects(strip);
      EXPECT_TRUE(used) << c->Name() << " leaves " << (side[0] == 'r' ? strip.width() : strip.height())
                        << " px empty " << side << " it in " << container.Name();
    }
  }
}

// A band along the top or bottom edge is as high as its controls need.
inline void ExpectBandsHoldTheirControls(const ui::Control& container) {
  for (const ui::Control* c : container.Children()) {
    ExpectBandsHoldTheirControls(*c);
    QWidget* w = desktop::WidgetOf(*c);
    bool band = c->Alignment == ui::Align::Top || c->Alignment == ui::Align::Bottom;
    if (!band || !ShownOnScreen(w) || !w->layout()) continue;
    int need = w->layout()->totalMinimumSize().height();
    if (w->layout()->hasHeightForWidth()) need = std::max(need, w->layout()->totalHeightForWidth(w->width()));
    EXPECT_GE(w->height(), need) << c->Name() << " is lower than its controls";
  }
}

// How many columns each shown column-flowing container of a window uses, and its width,
// by name.
struct FlowShape {
  int columns = 0, width = 0;
};
inline std::map<std::string, FlowShape> FlowColumns(QWidget* window) {
  std::map<std::string, FlowShape> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    auto* flow = dynamic_cast<desktop::ColumnFlowLayout*>(w->layout());
    if (!flow || !ShownOnScreen(w)) continue;
    std::string path;
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
      if (!p->objectName().isEmpty()) path = p->objectName().toStdString() + "/" + path;
    while (out.count(path)) path += "+";  // unnamed holders below the same control
    out[path] = {flow->ColumnCount(), w->width()};
  }
  return out;
}

inline std::string ArtifactPath(const std::string& name) { return std::string(VOSKEL_BINARY_DIR) + "/artifacts/" + name; }

// Answers the next message box from inside its own event loop.
inline void AnswerNextMessageBox(const std::function<void(QMessageBox&)>& answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box && box->isVisible()) {
        poll->stop();
        poll->deleteLater();
        answer(*box);
        return;
      }
    }
  });
  poll->start(10);
}

// Picks `names` (in the dialog's folder) in the next file dialog, from inside its own loop.
inline void AnswerNextFileDialog(const QString& folder, const QStringList& names) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, folder, names] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      poll->stop();
      poll->deleteLater();
      dialog->setDirectory(folder);
      QStringList quoted;
      for (const QString& n : names) quoted << '"' + n + '"';
      dialog->selectFile(names.size() == 1 ? names.front() : quoted.join(' '));
      QMetaObject::invokeMethod(dialog, "accept");
      return;
    }
  });
  poll->start(10);
}

}  // namespace

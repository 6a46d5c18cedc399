// Helpers of the desktop tests: the widget of a control, keys, waiting, artifacts, and
// the check that a window's controls are laid out readably.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "desktop/front_end.h"
#include "ui/controls.h"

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

}  // namespace

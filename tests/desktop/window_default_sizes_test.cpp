// Every window opened at its own default size on a 1280 x 800 screen, offscreen: it fits
// the screen with its title bar, every shown control lies whole inside the window (none
// hidden past an edge or behind a scroll bar), no captions overlap, and a screenshot of
// each is saved as an artifact.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"

namespace fs = std::filesystem;

namespace {

using WindowDefaultSizes = MainWindowShownTest<>;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kTitleBar = 30;  // what a window manager adds above the client area

// The part of w the window shows: w's rectangle cut by every widget that holds it,
// scroll areas' viewports included.
QRect ShownPart(const QWidget* w) {
  const QWidget* window = w->window();
  QRect shown = InWindow(w);
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) shown &= InWindow(p);
  return shown & window->rect();
}

void ExpectEveryControlWhole(const ui::Control& container) {
  for (const ui::Control* c : container.Children()) {
    QWidget* w = desktop::WidgetOf(*c);
    if (!ShownOnScreen(w)) continue;
    const QRect whole = InWindow(w);
    const QRect shown = ShownPart(w);
    EXPECT_EQ(shown, whole) << c->Name() << " is cut off: " << whole.width() << "x" << whole.height() << " at "
                            << whole.x() << "," << whole.y() << ", only " << shown.width() << "x" << shown.height()
                            << " shown";
    // A list or grid shows its own rows by scrolling; only its frame must be whole.
    if (!qobject_cast<QAbstractScrollArea*>(w) || !c->Children().empty()) ExpectEveryControlWhole(*c);
  }
}

TEST_F(WindowDefaultSizes, EveryWindowFitsASmallScreenAndShowsAllItsControls) {
  fs::create_directories(ArtifactPath("windows"));
  // The sizes the windows are made with, before showing places or shrinks any.
  std::map<ui::Form*, std::pair<int, int>> made;
  for (ui::Form* form : ui::Form::All()) made[form] = {form->Width, form->Height};
  for (ui::Form* form : ui::Form::All()) {
    SCOPED_TRACE(form->Name());
    auto [width, height] = made[form];
    EXPECT_LE(width, kScreenWidth) << "wider than the screen";
    EXPECT_LE(height + kTitleBar, kScreenHeight) << "with its title bar, taller than the screen";
    // Some windows say on opening that nothing is loaded yet: the box is answered.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->accept();
    });
    answer.start(10);
    desktop::ShowForm(*form);
    QWidget* window = desktop::WindowOf(*form);
    ASSERT_NE(window, nullptr);
    // A window made without a size takes the one its controls ask for.
    if (width <= 0 || height <= 0) {
      window->adjustSize();
      width = window->width();
      height = window->height();
    }
    window->resize(width, height);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(width, height)) << "the controls need more than the window's size";
    ExpectEveryControlWhole(*form);
    ExpectReadableLayout(*form);
    EXPECT_TRUE(desktop::GrabWindow(*form, ArtifactPath("windows/" + form->Name() + ".png")));
    if (form != FormMain) form->Hide();
    QApplication::processEvents();
  }
}

}  // namespace

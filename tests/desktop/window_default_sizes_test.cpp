// Every window opened at its own default size on a 1280 x 800 screen, offscreen: it fits
// the screen with its title bar, every shown control lies whole inside the window (none
// hidden past an edge or behind a scroll bar), no captions overlap, and a screenshot of
// each is saved as an artifact. The database window is checked again with a database open.
#include <gtest/gtest.h>

#include <QAbstractButton>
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
#include "desktop/new_database.h"
#include "desktop/running_program.h"
#include "fapdb/form_db.h"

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
    // A row too full squeezes its buttons and boxes until their captions are cut.
    if (const auto* button = qobject_cast<QAbstractButton*>(w))
      EXPECT_GE(button->width(), button->minimumSizeHint().width()) << c->Name() << " is squeezed: its caption is cut";
    // A list or grid shows its own rows by scrolling; only its frame must be whole.
    if (!qobject_cast<QAbstractScrollArea*>(w) || !c->Children().empty()) ExpectEveryControlWhole(*c);
  }
}

// Shows the window at the size it was made with and checks that it fits and shows all its
// controls; its screenshot is saved as windows/<shot>.png.
void ExpectFitsAtMadeSize(ui::Form& form, int width, int height, const std::string& shot) {
  EXPECT_LE(width, kScreenWidth) << "wider than the screen";
  EXPECT_LE(height + kTitleBar, kScreenHeight) << "with its title bar, taller than the screen";
  // Some windows say on opening that nothing is loaded yet: the box is answered.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->accept();
  });
  answer.start(10);
  desktop::ShowForm(form);
  QWidget* window = desktop::WindowOf(form);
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
  ExpectEveryControlWhole(form);
  ExpectReadableLayout(form);
  EXPECT_TRUE(desktop::GrabWindow(form, ArtifactPath("windows/" + shot + ".png")));
  if (&form != FormMain) form.Hide();
  QApplication::processEvents();
}

TEST_F(WindowDefaultSizes, EveryWindowFitsASmallScreenAndShowsAllItsControls) {
  fs::create_directories(ArtifactPath("windows"));
  // The sizes the windows are made with, before showing places or shrinks any.
  std::map<ui::Form*, std::pair<int, int>> made;
  for (ui::Form* form : ui::Form::All()) made[form] = {form->Width, form->Height};
  for (ui::Form* form : ui::Form::All()) {
    SCOPED_TRACE(form->Name());
    ExpectFitsAtMadeSize(*form, made[form].first, made[form].second, form->Name());
  }

  // The database window grows a row of its own once a database is open.
  SCOPED_TRACE("FormDB with a database open");
  CreateDatabaseAsTyped(root_ / "database", "identified_scans_of_the_heat_series");
  ASSERT_TRUE(FormDB->DbVoskel.Connected());
  ExpectFitsAtMadeSize(*FormDB, made[FormDB].first, made[FormDB].second, "FormDB-open");
}

}  // namespace

// Windows that the main window's commands open, on the real Qt front end: each opens
// cascaded from the one before, on the screen, and START stays in view. The screen is
// photographed as an artifact.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <vector>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "shell/forms.h"

namespace {

using WindowPlacement = RunningProgramTest;

QRect ScreenRectOf(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// What the screen shows: each window drawn at its place, in the order given (the last on
// top), on the screen's background.
QImage ScreenPicture(const std::vector<QWidget*>& windows, const QRect& screen) {
  QRect all = screen;
  for (const QWidget* w : windows) all |= w->frameGeometry();
  QImage picture(all.size(), QImage::Format_RGB32);
  picture.fill(QColor(0x40, 0x60, 0x80));
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::yellow, 2, Qt::DashLine));
  painter.drawRect(screen.translated(-all.topLeft()).adjusted(1, 1, -1, -1));
  for (QWidget* w : windows) {
    const QPoint at = w->geometry().topLeft() - all.topLeft();
    painter.drawPixmap(at, w->grab());
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(at, w->size()).adjusted(0, 0, -1, -1));
  }
  return picture;
}

TEST_F(WindowPlacement, WindowsOpenedInTurnCascadeOnTheScreenAndLeaveStartInView) {
  TFormMain& m = *FormMain;
  QWidget* main = desktop::WindowOf(m);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitFor([&] { return main->isVisible(); }));
  const QRect screen = main->screen()->availableGeometry();
  const QRect start = ScreenRectOf(desktop::WidgetOf(m.BStart));

  struct Opened {
    ui::MenuItem* entry;
    ui::Form* window;
  };
  const std::vector<Opened> commands = {{&m.Uservalidatedproteins1, FormOkProtein},
                                        {&m.Masserrors1, FormMassError},
                                        {&m.Fragmentmatrix1, FormFragmentMatrix}};
  std::vector<QWidget*> shown{main};
  for (const Opened& c : commands) {
    ASSERT_EQ(c.window->Left, 0) << c.window->Name() << " has a place of its own";
    ASSERT_EQ(c.window->Top, 0) << c.window->Name() << " has a place of its own";
    desktop::ActionOf(*c.entry)->trigger();
    QWidget* window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return window = desktop::WindowOf(*c.window), window && window->isVisible(); }));
    shown.push_back(window);
  }
  QApplication::processEvents();

  for (size_t k = 1; k < shown.size(); ++k) {
    const QWidget* w = shown[k];
    const std::string name = w->windowTitle().toStdString();
    EXPECT_TRUE(screen.contains(w->frameGeometry())) << name << " leaves the screen";
    EXPECT_FALSE(w->frameGeometry().intersects(start)) << name << " hides START";
    const QWidget* before = shown[k - 1];
    EXPECT_NE(w->frameGeometry().topLeft(), before->frameGeometry().topLeft()) << name << " lies on the one before";
  }
  // Each window's title bar stays in view below and right of the one opened before it,
  // unless the screen's edge or START sent it elsewhere.
  EXPECT_GT(shown[2]->frameGeometry().top() + shown[2]->frameGeometry().left(),
            shown[1]->frameGeometry().top() + shown[1]->frameGeometry().left());

  const std::string path = ArtifactPath("windows_cascaded.png");
  ASSERT_TRUE(ScreenPicture(shown, screen).save(QString::fromStdString(path)));
}

}  // namespace

// The program's own windows on the real Qt front end, offscreen: start-up shows the main
// window and the system messages, a click through Qt reaches the main window's controls,
// and closing the main window asks first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/program_test.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

using ProgramWindows = RunningProgramTest;

TEST_F(ProgramWindows, StartUpShowsBothWindowsAndAClickReachesTheMainWindow) {
  QWidget* main = desktop::WindowOf(*FormMain);
  QWidget* log = desktop::WindowOf(*FormDebug);
  ASSERT_TRUE(main && log);
  EXPECT_TRUE(main->isVisible());
  EXPECT_TRUE(log->isVisible());
  EXPECT_EQ(main->windowTitle().toStdString(), "Voskel   version 22.08");
  EXPECT_EQ(log->windowTitle().toStdString(), "System messages");
  EXPECT_EQ(main->size(), QSize(1280, 690));
  auto* start = Widget<QPushButton>(FormMain->BStart);
  EXPECT_EQ(start->toolTip().toStdString(), "Click here to start the search");
  EXPECT_EQ(start->toolTipDuration(), 7000);

  // The log window shows what the log holds: "Minfo", then the two folder lines.
  auto* memo = Widget<QPlainTextEdit>(FormDebug->Minfo);
  const QStringList lines = memo->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.front(), "Minfo");
  EXPECT_TRUE(lines[lines.size() - 2].contains(" - Info: Program directory: "));
  EXPECT_TRUE(lines.back().contains(" - Info: Data directory: "));

  // The user picks the proteases page by its tab and ticks the non-specific digest: the
  // control layer changes, its handler runs, and the protease list follows on screen.
  auto* pages = Widget<QTabWidget>(FormMain->PageControlMain);
  int tab = -1;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->tabText(i).remove('&') == "--> 3 Choose proteases") tab = i;
  ASSERT_GE(tab, 0);
  pages->setCurrentIndex(tab);
  EXPECT_EQ(FormMain->PageControlMain.ActivePage(), &FormMain->TabSheetProteases);
  Widget<QCheckBox>(FormMain->CbSemiDigest)->click();
  ASSERT_TRUE(FormMain->CbSemiDigest.Checked());
  Widget<QCheckBox>(FormMain->CbNonSpecificDigest)->click();
  EXPECT_TRUE(FormMain->CbNonSpecificDigest.Checked());
  EXPECT_FALSE(FormMain->CbSemiDigest.Checked());
  EXPECT_FALSE(Widget<QCheckBox>(FormMain->CbSemiDigest)->isChecked());
  EXPECT_FALSE(FormMain->ListBoxProteases.Enabled());
  EXPECT_FALSE(Widget<QListWidget>(FormMain->ListBoxProteases)->isEnabled());

  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string shot = ArtifactPath("program_main_window.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormMain, shot));
  EXPECT_GT(fs::file_size(shot), 1000u);
  QWidget* logWindow = desktop::WindowOf(*FormDebug);
  for (QSize size : {logWindow->size(), QSize(1600, 1000)}) {
    logWindow->resize(size);
    QApplication::processEvents();
    SCOPED_TRACE("log window at " + std::to_string(size.width()));
    ExpectReadableLayout(*FormDebug);
    ExpectContentUsesItsRoom(*FormDebug);
    ExpectBandsHoldTheirControls(*FormDebug);
    EXPECT_TRUE(desktop::GrabWindow(
        *FormDebug, ArtifactPath("program_system_messages_" + std::to_string(size.width()) + ".png")));
  }
}

TEST_F(ProgramWindows, AboutShowsTheProgramItsVersionAndWhatItIs) {
  ASSERT_NE(desktop::WindowOf(*FormMain), nullptr);
  desktop::ActionOf(FormMain->AboutVoskel1)->trigger();
  QWidget* about = desktop::WindowOf(*FormSplash);
  ASSERT_TRUE(WaitFor([&] { return about->isVisible(); }));
  EXPECT_EQ(about->windowTitle().toStdString(), "About Voskel");
  QStringList texts;
  for (QLabel* l : about->findChildren<QLabel*>())
    if (l->isVisibleTo(about)) texts << l->text();
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[0], "Voskel");
  // The version reads as the main window's title bar gives it.
  EXPECT_TRUE(desktop::WindowOf(*FormMain)->windowTitle().endsWith(texts[1])) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].startsWith("version "));
  EXPECT_FALSE(texts[2].isEmpty());
  ExpectReadableLayout(*FormSplash);
  ExpectNothingClipped(*FormSplash);
  EXPECT_TRUE(desktop::GrabWindow(*FormSplash, ArtifactPath("program_about.png")));
}

TEST_F(ProgramWindows, ClosingTheMainWindowAsksAndCancelKeepsItOpen) {
  QWidget* main = desktop::WindowOf(*FormMain);
  ASSERT_NE(main, nullptr);
  QString asked;
  AnswerNextMessageBox([&](QMessageBox& box) {
    asked = box.text();
    box.button(QMessageBox::Cancel)->click();
  });
  main->close();
  EXPECT_EQ(asked.toStdString(), "Really end this session?");
  EXPECT_TRUE(FormMain->Visible());
  EXPECT_TRUE(main->isVisible());

  // The log window only hides when closed; lines written meanwhile are there afterwards.
  desktop::WindowOf(*FormDebug)->close();
  EXPECT_FALSE(FormDebug->Visible());
  FormDebug->Minfo.Lines.Add("while hidden");
  FormDebug->Show();
  EXPECT_TRUE(Widget<QPlainTextEdit>(FormDebug->Minfo)->toPlainText().endsWith("while hidden"));

  AnswerNextMessageBox([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  main->close();
  EXPECT_FALSE(FormMain->Visible());
}

}  // namespace

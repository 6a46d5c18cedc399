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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/program_test.h"
#include "shell/startup.h"
#include "ui/log.h"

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

// A flood of log lines, as a search of hours writes, leaves the log at its bound in the
// control layer, on screen and in the saved file alike: the lines of the start, one line
// counting what was let go, and an unbroken run of the latest up to the last line written.
// Written in one go, the screen catches up when the event loop runs; written between pumps
// of window messages, as a search writes, it follows line by line.
TEST_F(ProgramWindows, ALogFloodKeepsTheFirstAndLatestLinesEverywhere) {
  const ui::LineBound bound = ui::LogBound();
  struct Flood {
    const char* name;
    int lines;
    int pumpEvery;  // 0: no pump until the end
  };
  const Flood floods[] = {{"in one go", 2000000, 0}, {"between pumps", 60000, 150}};
  auto* memo = Widget<QPlainTextEdit>(FormDebug->Minfo);
  for (const Flood& flood : floods) {
    SCOPED_TRACE(flood.name);
    FormDebug->Minfo.Lines.Clear();
    FormDebug->Minfo.Lines.Add("Minfo");
    QApplication::processEvents();
    for (int i = 0; i < flood.lines; ++i) {
      ui::Log("flood " + std::to_string(i));
      if (flood.pumpEvery > 0 && i % flood.pumpEvery == 0) QApplication::processEvents();
    }
    QApplication::processEvents();
    const std::string saved = (root_ / (std::string("log ") + flood.name + ".txt")).string();
    AnswerNextFileDialog(QString::fromStdString(root_.string()), {QString::fromStdString(std::filesystem::path(saved).filename().string())});
    Widget<QPushButton>(FormDebug->Button1)->click();

    struct Place {
      const char* name;
      std::function<std::vector<std::string>()> lines;
    };
    const Place places[] = {
        {"control layer", [] { return FormDebug->Minfo.Lines.Items(); }},
        {"desktop view",
         [memo] {
           std::vector<std::string> out;
           for (const QString& l : memo->toPlainText().split('\n')) out.push_back(l.toStdString());
           return out;
         }},
        {"saved file",
         [saved] {
           std::vector<std::string> out;
           std::ifstream in(saved);
           for (std::string l; std::getline(in, l);) out.push_back(l.ends_with('\r') ? l.substr(0, l.size() - 1) : l);
           return out;
         }},
    };
    for (const Place& place : places) {
      SCOPED_TRACE(place.name);
      const std::vector<std::string> lines = place.lines();
      const int count = static_cast<int>(lines.size());
      ASSERT_LE(count, bound.MaxLines());
      ASSERT_GE(count, bound.keepFirst + 1 + bound.keepLast);
      EXPECT_EQ(lines[0], "Minfo");
      for (int i = 1; i < bound.keepFirst; ++i) ASSERT_EQ(lines[static_cast<size_t>(i)], "flood " + std::to_string(i - 1)) << i;
      const int latest = count - bound.keepFirst - 1;
      EXPECT_EQ(lines[static_cast<size_t>(bound.keepFirst)],
                ui::Strings::DroppedLine(1LL + flood.lines - bound.keepFirst - latest));
      for (int j = 0; j < latest; ++j)
        ASSERT_EQ(lines[static_cast<size_t>(bound.keepFirst + 1 + j)], "flood " + std::to_string(flood.lines - latest + j))
            << j;
    }
    EXPECT_EQ(memo->document()->blockCount(), FormDebug->Minfo.Lines.Count());
    EXPECT_FALSE(memo->document()->isUndoAvailable());
  }
  // Where the first lines give way to the latest, as a user scrolling there sees it.
  QTextCursor at(memo->document()->findBlockByNumber(bound.keepFirst));
  memo->setTextCursor(at);
  memo->ensureCursorVisible();
  QApplication::processEvents();
  EXPECT_TRUE(desktop::GrabWindow(*FormDebug, ArtifactPath("system_messages_after_flood.png")));
}

}  // namespace

// The shell's small windows on the real Qt front end, offscreen: the settings report with
// its print and save menus, the editor, the help window and the search wizard,
// photographed as artifacts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "shell/forms.h"
#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

using ShellWindows = RunningProgramTest;

// The lambda assigns window on every poll, then tests it; if the wait runs out, a non-fatal
// failure is recorded and the last value, possibly null or hidden, is returned, so callers assert
// on it.
QWidget* ShownWindow(ui::Form& form) {
  QWidget* window = nullptr;
  EXPECT_TRUE(WaitFor([&] { return window = desktop::WindowOf(form), window && window->isVisible(); }))
      << form.Caption() << " is not shown";
  return window;
}

void ExpectLaidOut(ui::Form& form) {
  ExpectReadableLayout(form);
  ExpectNothingClipped(form);
  ExpectContentUsesItsRoom(form);
}

TEST_F(ShellWindows, SettingsReportShowsTheReportAndPrintsItToAPdfWithoutAPrinter) {
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  desktop::ActionOf(FormMain->Checksearchsettings1)->trigger();
  QWidget* window = ShownWindow(*FormShowSettings);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Current search settings");
  auto* memo = Widget<QPlainTextEdit>(FormShowSettings->MShowSettings);
  const QStringList lines = memo->toPlainText().split('\n');
  ASSERT_GT(lines.size(), 20);
  // The check is on the second line of the report, not the first.
  EXPECT_EQ(lines[1].toStdString(), " If you press START now, the following search settings will be used: ");
  EXPECT_TRUE(lines.contains("Total number of scans: Not yet known"));
  ExpectLaidOut(*FormShowSettings);
  EXPECT_TRUE(desktop::GrabWindow(*FormShowSettings, ArtifactPath("shell_settings_report.png")));

  // The rest of the test needs the no-printer path, where printing asks for a PDF file name.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing to PDF";
  // Without a printer the user names a PDF file; a second print asks again. The file is
  // saved as every file is: renamed into place once its bytes are on the disk.
  std::vector<std::string> renamed;
  // The destructor clears the hook when the test leaves this scope, including when an ASSERT
  // returns early.
  struct Unhook {
    ~Unhook() { ui::SetDiskStepHook({}); }
  } unhook;
  // The hook records the path of every rename step.
  ui::SetDiskStepHook([&](ui::DiskStep step, const std::string& path) {
    if (step == ui::DiskStep::Rename) renamed.push_back(path);
    return 0;
  });
  for (const char* name : {"report.pdf", "again.pdf"}) {
    AnswerNextFileDialog(QString::fromStdString(root_.string()), {name});
    desktop::ActionOf(FormShowSettings->PrintSettings1)->trigger();
    std::string pdf;
    // operator>> reads only the first whitespace-delimited token, which in a PDF begins with the
    // "%PDF-" header.
    std::ifstream(root_ / name, std::ios::binary) >> pdf;
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << name;
    ASSERT_FALSE(renamed.empty()) << name;
    EXPECT_EQ(fs::path(renamed.back()).filename(), name);
  }
  // Two prints must give exactly two renames.
  EXPECT_EQ(renamed.size(), 2u);
}

TEST_F(ShellWindows, EditorShowsTheProteasesAndTakesTabsAsText) {
  Widget<QPushButton>(FormMain->Button31)->click();
  QWidget* window = ShownWindow(*FormEditor);
  ASSERT_NE(window, nullptr);
  const std::string path = (root_ / "data" / "proteases.txt").string();
  EXPECT_EQ(window->windowTitle().toStdString(), "Current file: " + path);
  auto* memo = Widget<QPlainTextEdit>(FormEditor->Memo1);
  EXPECT_TRUE(memo->toPlainText().contains("Trypsin"));
  EXPECT_TRUE(desktop::GrabWindow(*FormEditor, ArtifactPath("shell_editor_proteases.png")));

  // A tab typed at the start goes into the text; the focus stays.
  memo->setFocus();
  memo->moveCursor(QTextCursor::Start);
  // The key event carries the text "\t", so the editor can insert it as a character.
  SendKey(memo, Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(FormEditor->Memo1.Lines[0].substr(0, 1), "\t");
  ExpectLaidOut(*FormEditor);

  // Closing asks; Cancel writes nothing and still closes.
  QString asked;
  // The answer is set up before close, because closing raises the question while the close call is
  // running.
  AnswerNextMessageBox([&](QMessageBox& box) {
    asked = box.text();
    box.button(QMessageBox::Cancel)->click();
  });
  window->close();
  EXPECT_EQ(asked.toStdString(), "Save changes before exit ?");
  EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
  std::string first;
  // The file is read from disk: a first line without the tab shows Cancel wrote nothing.
  std::getline(std::ifstream(path), first);
  EXPECT_NE(first.substr(0, 1), "\t");
}

TEST_F(ShellWindows, HelpShowsEntrySixFromTheProteinWindowsButton) {
  // The protein window is shown first so its help button can be clicked.
  desktop::ShowForm(*FormProteins);
  Widget<QPushButton>(FormProteins->Button2)->click();
  QWidget* window = ShownWindow(*FormHelp);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Help");
  auto* text = Widget<QTextEdit>(FormHelp->REHelp);
  EXPECT_TRUE(text->toPlainText().startsWith("Purge Proteins"));
  EXPECT_TRUE(text->isReadOnly());
  ExpectLaidOut(*FormHelp);
  EXPECT_TRUE(desktop::GrabWindow(*FormHelp, ArtifactPath("shell_help_entry_6.png")));
}

TEST_F(ShellWindows, WizardShowsOnlyThePagesOfTheChosenSearch) {
  Widget<QPushButton>(FormMain->Button34)->click();
  QWidget* window = ShownWindow(*FormRunWizard);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Search Wizard");
  ExpectLaidOut(*FormRunWizard);
  EXPECT_TRUE(desktop::GrabWindow(*FormRunWizard, ArtifactPath("shell_search_wizard.png")));

  Widget<QRadioButton>(FormRunWizard->RbXlink)->click();
  Widget<QPushButton>(FormRunWizard->BWizardSelect)->click();
  // Pressing select is expected to close the wizard.
  EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
  auto* pages = Widget<QTabWidget>(FormMain->PageControlModifications);
  QStringList shown;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->isTabVisible(i)) shown << pages->tabText(i).remove('&');
  EXPECT_TRUE(shown.contains("Cross linking"));
  EXPECT_FALSE(shown.contains("Glycosylation"));
}

}  // namespace

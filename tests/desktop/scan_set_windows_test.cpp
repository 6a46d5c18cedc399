// The scan-set windows on the real Qt front end, offscreen: "Save scans" opens as a modal
// dialog (its entry returns once it is closed), and the three windows as the user sees them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <string>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "shell/forms.h"

namespace {

using ScanSetWindows = RunningProgramTest;

TEST_F(ScanSetWindows, SaveScansIsADialogTheOtherWindowsWaitFor) {
  QWidget* main = desktop::WindowOf(*FormMain);
  ASSERT_NE(main, nullptr);
  bool modal = false, blocked = false, shot = false;
  // Runs inside the dialog's own event loop, as a user's actions would.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = desktop::WindowOf(*FSaveScans);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
    modal = dialog->isModal() && dialog->windowModality() == Qt::ApplicationModal;
    blocked = QApplication::activeModalWidget() == dialog;
    shot = desktop::GrabWindow(*FSaveScans, ArtifactPath("save_scans.png"));
    dialog->close();
  });
  desktop::ActionOf(FormMain->SacescanstonewMGF1)->trigger();
  // The entry returned: the dialog is closed.
  EXPECT_TRUE(modal);
  EXPECT_TRUE(blocked);
  EXPECT_TRUE(shot);
  EXPECT_FALSE(FSaveScans->Visible());
  EXPECT_FALSE(desktop::WindowOf(*FSaveScans)->isVisible());

  // Shown again, not modally, it is an ordinary window.
  FSaveScans->Show();
  QApplication::processEvents();
  EXPECT_FALSE(desktop::WindowOf(*FSaveScans)->isModal());
  FSaveScans->Hide();
}

TEST_F(ScanSetWindows, DeconvolutionAndCombiningWindowsShowTheirOptions) {
  for (auto [entry, form, file] :
       {std::tuple<ui::MenuItem*, ui::Form*, const char*>{&FormMain->Deconvolute1, FormDeconvolute, "deconvolute_scans.png"},
        std::tuple<ui::MenuItem*, ui::Form*, const char*>{&FormMain->Combinescans1, FormCollapse, "combine_scans.png"}}) {
    desktop::ActionOf(*entry)->trigger();
    QWidget* window = nullptr;
    ui::Form* shown = form;
    ASSERT_TRUE(WaitFor([&] { return window = desktop::WindowOf(*shown), window && window->isVisible(); })) << file;
    EXPECT_FALSE(window->isModal());
    ExpectReadableLayout(*form);
    const std::string path = ArtifactPath(file);
    ASSERT_TRUE(desktop::GrabWindow(*form, path)) << file;
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << file;
    form->Close();
  }
  // The main window's check item for peak lists written by the deconvolution.
  QAction* item = desktop::ActionOf(FormMain->Deconvolutedscans1);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(WaitFor([&] { return FormMain->Deconvolutedscans1.Checked(); }));
}

}  // namespace

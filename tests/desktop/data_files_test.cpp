// Peak lists chosen through the real file dialog of the desktop front end, loaded, and the
// data page photographed with its files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QFileDialog>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/front_end.h"
#include "desktop_test_helpers.h"
#include "desktop/running_program.h"
#include "shell/run_preparation_fixture.h"

namespace fs = std::filesystem;

namespace {

// The fixture shows the main window on its files page, so the CID / HCD button and the file grid
// can be used from the start.
class DataFilesOnTheDesktop : public MainWindowShownTest<RunPreparationProgramTest> {
 protected:
  void SetUp() override {
    MainWindowShownTest::SetUp();
    FormMain->PageControlMain.SetActivePage(&FormMain->TabSheetFiles);
  }
  // Presses "CID / HCD", picks the files and answers the load question.
  void ChooseThroughTheDialog(const QStringList& names, QMessageBox::StandardButton loadNow) {
    // Both answers are queued before the button is pressed. The press then opens the file dialog
    // and afterwards the question whether to load now.
    AnswerNextFileDialog(QString::fromStdString(root_.string()), names);
    AnswerNextMessageBox([loadNow](QMessageBox& box) { box.button(loadNow)->click(); });
    Widget<QPushButton>(FormMain->Button3)->click();
  }
};

// Answering Yes loads the file at once. The grid shows its name, extension and fragment mode, and
// the peak-list memo holds its full path. Scans ends up one entry longer than the file's five
// scans, and the run folder becomes the file's folder.
TEST_F(DataFilesOnTheDesktop, AnMgfChosenInTheDialogIsListedAndLoaded) {
  WriteTwoFiles();
  ChooseThroughTheDialog({"a.mgf"}, QMessageBox::Yes);
  auto* view = Widget<QTableView>(FormMain->Stringgridreffile);
  // The header row is the view's header: the file is the model's first row.
  ASSERT_TRUE(WaitFor([&] { return view->model()->rowCount() == 1; }));
  EXPECT_EQ(view->model()->index(0, 1).data().toString(), "a.mgf");
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), ".mgf");
  EXPECT_EQ(view->model()->index(0, 3).data().toString(), "CID");
  EXPECT_EQ(FormMain->MPeakLists.Lines.Items(), (std::vector<std::string>{(root_ / "a.mgf").string()}));
  EXPECT_EQ(Scans.size(), 6u) << "two survey and three MS/MS scans";
  EXPECT_EQ(MGFFiles[0].FileScancount, 5);
  EXPECT_EQ(RunDir, root_.string());
}

// The file-type menu acts on the current row: a right-click on a row makes it current
// first, whichever row a left-click chose before.
TEST_F(DataFilesOnTheDesktop, ARightClickChoosesTheRowTheFileTypeMenuMarks) {
  WriteTwoFiles();
  // Answering No only lists the files, and the grid's three rows are the header plus the two
  // files.
  ChooseThroughTheDialog({"a.mgf", "b.mgf"}, QMessageBox::No);
  ASSERT_TRUE(WaitFor([] { return FormMain->Stringgridreffile.RowCount() == 3; }));
  auto* view = Widget<QTableView>(FormMain->Stringgridreffile);
  QApplication::processEvents();
  // The press lands at the centre of the column-1 cell of a model row. It is sent to the viewport
  // as a press and a release of the same button, with the global position mapped from the
  // viewport.
  auto press = [&](int modelRow, Qt::MouseButton button) {
    const QPoint at = view->visualRect(view->model()->index(modelRow, 1)).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), button, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &up);
  };
  const ui::StringGrid& grid = FormMain->Stringgridreffile;
  const int type = grid.ColumnByHeader("File-type");
  const struct {
    const char* name;
    int leftRow;   // model row clicked first, -1: none
    int rightRow;  // model row right-clicked
  } cases[] = {{"no row chosen before", -1, 1}, {"the other row chosen before", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every file type is set back to "Default" so each case starts from the same grid.
    for (int row = 1; row < grid.RowCount(); ++row) FormMain->Stringgridreffile.SetCell(type, row, "Default");
    if (c.leftRow >= 0) press(c.leftRow, Qt::LeftButton);
    press(c.rightRow, Qt::RightButton);
    EXPECT_EQ(grid.Row(), c.rightRow + 1);
    QAction* deuterated = nullptr;
    // The menu action is found by its text with '&' accelerators removed, among all actions of the
    // main window.
    for (QAction* a : desktop::WidgetOf(*FormMain)->window()->findChildren<QAction*>())
      if (a->text().remove('&') == "Deuterated sample") deuterated = a;
    ASSERT_NE(deuterated, nullptr);
    // The trigger marks only the current row, the one right-clicked, as "HDX", and leaves every
    // other row at "Default".
    deuterated->trigger();
    for (int row = 1; row < grid.RowCount(); ++row)
      EXPECT_EQ(grid.Cells(type, row), row == c.rightRow + 1 ? "HDX" : "Default") << row;
  }
}

TEST_F(DataFilesOnTheDesktop, DataPageWithThreeFilesIsSavedAsScreenshot) {
  WriteTwoFiles();
  // A third file with one scan is written and all three are listed without loading.
  Write("c.mgf", MgfText({{21, 2, 700.35, 2, 200, FragmentPeaks(20, 700.35)}}));
  ChooseThroughTheDialog({"a.mgf", "b.mgf", "c.mgf"}, QMessageBox::No);
  ASSERT_TRUE(WaitFor([] { return FormMain->Stringgridreffile.RowCount() == 4; }));
  // A text typed into column 6 of row 2 and a lime colour on column 8 of row 3 put edited cells
  // into the screenshot.
  FormMain->Stringgridreffile.SetCell(6, 2, "heat shock");
  FormMain->Stringgridreffile.SetCellColor(8, 3, ui::clLime);
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  const std::string path = ArtifactPath("data_page_three_files.png");
  QApplication::processEvents();
  ASSERT_TRUE(desktop::GrabWindow(*FormMain, path));
  EXPECT_GT(fs::file_size(path), 1000u);
  // After the shot the page is also checked for a readable layout with nothing clipped.
  ExpectReadableLayout(*FormMain);
  ExpectNothingClipped(*FormMain);
}

}  // namespace

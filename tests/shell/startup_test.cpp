/*
 * Starts the program from a temporary program folder, with or without a copy of the shipped data
 * folder, and checks the folder globals, the start-up log in the debug window, the main window's
 * first state and what closing writes. Each test arranges its files under root_ before
 * StartProgram, which loads them. Answers to the close confirmation are queued on host_ before
 * Close is called. The test then reads layout.usr and RunDir.usr back line by line to check what
 * closing saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/program_test.h"
#include "shell/startup.h"
#include "ui/files.h"
#include "ui/host.h"

namespace fs = std::filesystem;

namespace {

// Start-up from a program folder that may lack its data folder.
class StartupTest : public ProgramFolderTest {
 protected:
  void MakeDataDir() { CopyShippedDataFolder(root_ / "data"); }
  std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      // Drops a trailing carriage return, so a file written with CRLF line ends compares equal to
      // the expected lines.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
};

TEST_F(StartupTest, FoldersLogLinesAndFirstPages) {
  MakeDataDir();
  StartProgram();
  // canonical resolves links in the temporary path, so root matches the directory form the program
  // stores in ProgramDir.
  const std::string root = fs::canonical(root_).string();
  EXPECT_EQ(ProgramDir, root);
  EXPECT_EQ(DataDir, root + "/data");
  EXPECT_EQ(DatabaseDir, root + "/database");
  EXPECT_EQ(SettingsDir, root + "/settings");
  // Start-up also makes the data folder the working directory.
  EXPECT_EQ(fs::current_path().string(), DataDir);
  EXPECT_TRUE(host_->messages.empty());

  const auto& log = FormDebug->Minfo.Lines;
  ASSERT_GE(log.Count(), 3);
  // The memo's first line is its own name; the last two lines are the two folder notes.
  EXPECT_EQ(log[0], "Minfo");
  EXPECT_NE(log[log.Count() - 2].find(" - Info: Program directory: " + root), std::string::npos);
  EXPECT_NE(log[log.Count() - 1].find(" - Info: Data directory: " + root + "/data"), std::string::npos);

  // A later showing writes nothing more.
  int lines = log.Count();
  // Hiding and showing again must not repeat the start-up notes, so the line count is unchanged.
  FormMain->Hide();
  FormMain->Show();
  EXPECT_EQ(log.Count(), lines);

  EXPECT_EQ(FormMain->Width, 1280);
  EXPECT_EQ(FormMain->Height, 690);
  EXPECT_EQ(FormMain->PageControlMain.ActivePage()->Caption(), "1: Select MGF files");
  EXPECT_EQ(FormMain->PCSearchParameters.ActivePage()->Caption(), "Mass tolerance");
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Idle");
  EXPECT_FALSE(FormMain->TabSheet5.TabVisible());
  EXPECT_EQ(HiScore, 10);
  EXPECT_EQ(MinXlinkIons, 5);
  EXPECT_EQ(FormMain->Stringgridreffile.RowCount(), 1);
  EXPECT_EQ(FormMain->Stringgridreffile.ColumnByHeader("Fragment mode"), 3);
  EXPECT_TRUE(FormMain->SgProteinSelect.Editing);
  // All 52 forms exist after start-up, with the main window first in the list.
  EXPECT_EQ(ui::Form::All().size(), 52u);
  EXPECT_EQ(ui::Form::All().front(), FormMain);
}

TEST_F(StartupTest, MissingDataFolderIsReportedAndStartUpGoesOn) {
  StartProgram();
  // The missing folder is only reported; start-up still ends with the main window shown.
  EXPECT_TRUE(host_->Shown("Error! Data-directory could not be located"));
  EXPECT_TRUE(FormMain->Visible());
}

TEST_F(StartupTest, ADefinitionFileThatIsAFolderIsReportedAndTheRestLoads) {
  MakeDataDir();
  fs::remove(root_ / "data" / "organisms.txt");
  // organisms.txt is replaced by a non-empty folder, so reading it as a file fails. Only the
  // default organism is lost, while the proteases still load and the progress label returns to
  // Idle.
  fs::create_directories(root_ / "data" / "organisms.txt" / "inside");
  StartProgram();
  EXPECT_TRUE(host_->Shown("default organism not found - please select manually"));
  EXPECT_GT(FormMain->ListBoxProteases.Items.Count(), 0);
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Idle");
  EXPECT_TRUE(FormMain->Visible());
}

TEST_F(StartupTest, EngineRoomFollowsTheDeveloperFile) {
  MakeDataDir();
  fs::create_directories(root_ / "plugins");
  // A one-byte developer.dll under plugins is enough to show the fifth tab, which the first test
  // finds hidden.
  std::ofstream(root_ / "plugins" / "developer.dll").put('\0');
  StartProgram();
  EXPECT_TRUE(FormMain->TabSheet5.TabVisible());
}

TEST_F(StartupTest, CloseWritesLayoutOnlyWhenTheFileExists) {
  MakeDataDir();
  StartProgram();
  // Closing asks for confirmation; the queued OK answers it.
  host_->answers.push_back(ui::mbOK);
  EXPECT_TRUE(FormMain->Close());
  // Layout is saved only into an existing layout.usr, so none is created here.
  EXPECT_FALSE(fs::exists(root_ / "data" / "layout.usr"));
  EXPECT_FALSE(fs::exists(root_ / "data" / "RunDir.usr")) << "no data files were chosen";
}

TEST_F(StartupTest, CloseKeepsTheDataFolderWithoutALayoutFile) {
  MakeDataDir();
  StartProgram();
  RunDir = "/home/user/peaks";
  host_->answers.push_back(ui::mbOK);
  EXPECT_TRUE(FormMain->Close());
  EXPECT_FALSE(fs::exists(root_ / "data" / "layout.usr"));
  // RunDir.usr holds only the chosen folder, on one line.
  EXPECT_EQ(ReadLines(root_ / "data" / "RunDir.usr"), std::vector<std::string>{"/home/user/peaks"});
}

TEST_F(StartupTest, LayoutFileHas88LinesWithTheComparisonWindowTwice) {
  MakeDataDir();
  // An empty layout.usr is enough to ask for the layout to be saved.
  std::ofstream(root_ / "data" / "layout.usr").close();
  StartProgram();
  FormCompare->Left = 17;
  FormCompare->Top = 23;
  FormCompare->Width = 640;
  FormCompare->Height = 480;
  RunDir = "/home/user/peaks";
  host_->answers.push_back(ui::mbOK);
  ASSERT_TRUE(FormMain->Close());

  auto lines = ReadLines(root_ / "data" / "layout.usr");
  ASSERT_EQ(lines.size(), 88u);
  for (auto [a, b] : {std::pair{5, 10}, {27, 32}, {49, 54}, {71, 76}}) EXPECT_EQ(lines[a - 1], lines[b - 1]);
  EXPECT_EQ(lines[4], "23");
  EXPECT_EQ(lines[26], "17");
  EXPECT_EQ(lines[48], "640");
  EXPECT_EQ(lines[70], "480");
  EXPECT_EQ(lines[44], "1280");  // the main window's width
  // Every one of the 88 lines has a value.
  for (const auto& l : lines) EXPECT_FALSE(l.empty());
  EXPECT_EQ(ReadLines(root_ / "data" / "RunDir.usr"), std::vector<std::string>{"/home/user/peaks"});
}

TEST_F(StartupTest, CancelKeepsTheSessionAndWritesNothing) {
  MakeDataDir();
  // A malformed layout.usr still counts as existing, so it is rewritten rather than read at close.
  std::ofstream(root_ / "data" / "layout.usr") << "garbage\nnot a number\n";
  StartProgram();
  host_->answers.push_back(ui::mbCancel);
  // Cancel makes Close return false; the window stays and the file keeps its two lines.
  EXPECT_FALSE(FormMain->Close());
  EXPECT_TRUE(FormMain->Visible());
  EXPECT_EQ(ReadLines(root_ / "data" / "layout.usr").size(), 2u);
  // A malformed file is simply replaced at the next confirmed close.
  host_->answers.push_back(ui::mbOK);
  EXPECT_TRUE(FormMain->Close());
  EXPECT_EQ(ReadLines(root_ / "data" / "layout.usr").size(), 88u);
}

TEST_F(StartupTest, AFileThatCannotBeWrittenNeverStopsTheClose) {
  MakeDataDir();
  std::ofstream(root_ / "data" / "layout.usr").close();
  // RunDir.usr is made a non-empty folder, so writing it as a file fails.
  fs::create_directories(root_ / "data" / "RunDir.usr" / "blocked");  // cannot be replaced by a file
  StartProgram();
  host_->answers.push_back(ui::mbOK);
  // The failed write neither stops the close nor keeps layout.usr from being written.
  EXPECT_TRUE(FormMain->Close());
  EXPECT_EQ(ReadLines(root_ / "data" / "layout.usr").size(), 88u);
  EXPECT_TRUE(fs::is_directory(root_ / "data" / "RunDir.usr"));
  // No partly written file containing ".tmp" may remain in the data folder.
  for (const auto& e : fs::directory_iterator(root_ / "data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(StartupTest, RestoreLayoutCentresWindowsAndTellsTheUser) {
  MakeDataDir();
  StartProgram();
  FormDebug->Left = FormDebug->Top = 0;
  FormMain->Restorelayout1.Click();
  // Centred on a 1920 by 1080 screen: a 560 by 291 window gets left 680 and top 394.
  EXPECT_EQ(FormDebug->Left, (1920 - 560) / 2);
  EXPECT_EQ(FormDebug->Top, (1080 - 291) / 2);
  EXPECT_TRUE(host_->Shown("Window layout reset to default. Your own positions will be saved upon exit"));
}

TEST_F(StartupTest, SystemMessagesSaveCopyAndSelectAll) {
  MakeDataDir();
  StartProgram();
  host_->files.push_back({(root_ / "log.txt").string()});
  // Button1 saves the whole memo to the file the queued dialog answer names, one line per memo
  // line.
  FormDebug->Button1.Click();
  auto saved = ReadLines(root_ / "log.txt");
  EXPECT_EQ(static_cast<int>(saved.size()), FormDebug->Minfo.Lines.Count());
  EXPECT_EQ(saved.front(), "Minfo");

  // An empty choice stands for a cancelled dialog.
  host_->files.push_back({});  // cancelled: nothing written, no message
  size_t shown = host_->messages.size();
  FormDebug->Button1.Click();
  EXPECT_EQ(host_->messages.size(), shown);

  FormDebug->Button2.Click();
  EXPECT_EQ(host_->clipboard, FormDebug->Minfo.Lines.Text());
  EXPECT_TRUE(host_->Shown("Lines copied to clipboard"));

  // 'A' with its flag set selects all of the memo text and marks the key handled, without changing
  // the lines.
  ui::KeyEvent ctrlA{'A', true};
  int before = FormDebug->Minfo.Lines.Count();
  FormDebug->Minfo.OnKeyDown(ctrlA);
  EXPECT_TRUE(ctrlA.handled);
  EXPECT_TRUE(FormDebug->Minfo.AllSelected());
  EXPECT_EQ(FormDebug->Minfo.Lines.Count(), before);
}

}  // namespace

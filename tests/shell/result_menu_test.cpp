// The main window's result-file menu entries: the names they write, and what they say.
#include <filesystem>

#include "program_test.h"
#include "shell/form_main.h"
#include "ui/files.h"

namespace {

using ResultMenu = ProgramTest;

// The last of the four dialog results is empty. "run" gains ".VSR", "run.VSR" gets no second one,
// and "other.vsr" gets none added, so the extension is matched regardless of case.
TEST_F(ResultMenu, SaveResultsGivesTheNameTheExtensionOnce) {
  const std::string run = (root_ / "run").string(), other = (root_ / "other.vsr").string();
  host_->files = {{run}, {run + ".VSR"}, {other}, {}};
  for (int i = 0; i < 4; ++i) FormMain->Saveresults1.Click();  // the last one cancelled: nothing
  EXPECT_TRUE(ui::FileExists(run + ".VSR"));
  EXPECT_FALSE(ui::FileExists(run + ".VSR.VSR"));
  EXPECT_TRUE(ui::FileExists(other));
  EXPECT_FALSE(ui::FileExists(other + ".VSR"));
  EXPECT_EQ(host_->messages, std::vector<std::string>(3, "Results saved OK!"));
  EXPECT_EQ(FormMain->Saveresults1.Shortcut, "Ctrl+S");
}

// The folder "no folder" does not exist under root_, so the write fails and the message gives the
// full ".VSR" path and the system's reason.
TEST_F(ResultMenu, FailedSaveIsNotReportedAsSuccess) {
  const std::string path = (root_ / "no folder" / "run").string();
  host_->files = {{path}};
  FormMain->Saveresults1.Click();
  EXPECT_FALSE(host_->Shown("Results saved OK!"));
  EXPECT_TRUE(host_->Shown("Could not write the file " + path + ".VSR: No such file or directory"));
}

// The second click's dialog is cancelled and writes nothing, yet both clicks asked for a file
// name.
TEST_F(ResultMenu, PepXMLGoesToTheChosenNamePlusItsExtension) {
  const std::string run = (root_ / "run").string();
  host_->files = {{run}, {}};
  FormMain->Saveresultstopepxml1.Click();
  FormMain->Saveresultstopepxml1.Click();
  EXPECT_TRUE(ui::FileExists(run + ".pep.xml"));
  EXPECT_EQ(host_->fileRequests.size(), 2u);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultMenu, LoadResultsIsThereButHiddenAndDisabled) {
  EXPECT_EQ(FormMain->Loadresults1.Caption(), "Load results");
  EXPECT_EQ(FormMain->Loadresults1.Shortcut, "Ctrl+L");
  EXPECT_FALSE(FormMain->Loadresults1.Visible());
  EXPECT_FALSE(FormMain->Loadresults1.Enabled());
}

}  // namespace

// Fixtures for tests that start the program headless in a program folder of their own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "model/globals.h"
#include "model/settings.h"
#include "shell/forms.h"
#include "shell/startup.h"
#include "ui/host.h"

// Copies the definition files that ship with the program into `dataDir`, so a started
// program finds every file it reads at start-up. The large made files (the protein
// databank, the de novo block libraries) stay behind.
inline void CopyShippedDataFolder(const std::filesystem::path& dataDir) {
  std::filesystem::create_directories(dataDir);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VOSKEL_SOURCE_DIR) / "data"))
    if (entry.is_regular_file() && entry.path().filename() != "uniprot_sprot.fasta" &&
        entry.path().filename().string().rfind("DN", 0) != 0)
      std::filesystem::copy_file(entry.path(), dataDir / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

// A program folder of its own (nothing in it yet), made current while the test runs, with
// the run state and global lists at their start and a test host answering dialogs. A
// program started by the test is ended at the end.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    previous_ = std::filesystem::current_path();
    root_ = std::filesystem::temp_directory_path() / ("voskel-" + std::to_string(::getpid()) + "-" +
                                                      test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    std::filesystem::current_path(root_);
    ResetRunState();
    ClearGlobalLists();
  }
  void TearDown() override {
    // A fixture that skipped before calling this SetUp (its data absent) has nothing to undo.
    if (root_.empty()) return;
    EndProgram();
    ClearGlobalLists();
    ResetRunState();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path previous_, root_;
  ui::ScopedTestHost host_;
};

// A started program whose data folder is a copy of the shipped definition files; the
// start-up's messages are cleared.
class ProgramTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    CopyShippedDataFolder(root_ / "data");
    StartProgram();
    host_->messages.clear();
  }
  // Log lines written since the mark.
  int LogCount() const { return FormDebug->Minfo.Lines.Count(); }
};

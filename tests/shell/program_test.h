// A started program in a program folder of its own, with a copy of the shipped definition
// files as its data folder, made current while the test runs, with a test host answering
// its dialogs (the start-up's messages are cleared).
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
// program finds every file it reads at start-up.
inline void CopyShippedDataFolder(const std::filesystem::path& dataDir) {
  std::filesystem::create_directories(dataDir);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VOSKEL_SOURCE_DIR) / "data"))
    if (entry.is_regular_file() && entry.path().filename() != "uniprot_sprot.fasta")
      std::filesystem::copy_file(entry.path(), dataDir / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    root_ = std::filesystem::temp_directory_path() /
            ("voskel-program-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    CopyShippedDataFolder(root_ / "data");
    std::filesystem::current_path(root_);
    ResetRunState();
    ClearGlobalLists();
    StartProgram();
    host_->messages.clear();
  }
  void TearDown() override {
    EndProgram();
    ClearGlobalLists();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  // Log lines written since the mark.
  int LogCount() const { return FormDebug->Minfo.Lines.Count(); }

  std::filesystem::path previous_, root_;
  ui::ScopedTestHost host_;
};

// A test that runs the whole program on the real Qt front end, offscreen, in a fresh
// program folder holding the shipped data folder.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "desktop/front_end.h"
#include "shell/program_test.h"
#include "shell/startup.h"

class RunningProgramTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    CopyShippedDataFolder(root_ / "data");
    frontEnd_ = std::make_unique<desktop::FrontEnd>();
    StartProgram();
    desktop::AttachForms();  // as the program's Run does: the shown forms get their windows
    QApplication::processEvents();
  }
  void TearDown() override {
    desktop::Shutdown();
    EndProgram();
    frontEnd_.reset();
    ProgramFolderTest::TearDown();
  }

  std::unique_ptr<desktop::FrontEnd> frontEnd_;
};

// Tests on the real Qt front end, offscreen, in a fresh program folder holding the shipped
// data folder: the whole program started, or only its windows created with the main one shown.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "desktop/front_end.h"
#include "shell/forms.h"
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

// The windows created and the main window shown, without start-up. Base is the fixture whose
// helpers a test needs; its folder set-up is ProgramFolderTest's.
template <class Base = ProgramFolderTest>
class MainWindowShownTest : public Base {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The front end's own tests may have made the application already.
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "test_desktop";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QApplication>(argc, argv);
    }
    ProgramFolderTest::SetUp();
    // With every definition file present, start-up asks nothing (a modal box would fail the test).
    CopyShippedDataFolder(this->root_ / "data");
    frontEnd_ = std::make_unique<desktop::FrontEnd>();
    CreateForms();
    desktop::AttachForms();
    desktop::ShowForm(*FormMain);
  }
  void TearDown() override {
    desktop::Shutdown();
    DestroyForms();
    frontEnd_.reset();
    ProgramFolderTest::TearDown();
  }

  std::unique_ptr<QApplication> app_;
  std::unique_ptr<desktop::FrontEnd> frontEnd_;
};

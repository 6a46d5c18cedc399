// Shared set-up of the protein reader tests: clean global lists and run state, a data
// folder of the test's own, a test host, and small file helpers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/settings.h"
#include "ui/host.h"
#include "ui/log.h"

namespace fs = std::filesystem;

// SetUp points DataDir at a "data" folder under the test's own root_, so readers that look there
// for their input and output files work only on files the test wrote. TearDown first restores the
// current folder that SetUp saved, then removes root_ and resets the global lists and run state.
// The removal comes after the restore because code under test may have changed the current folder.
class ProteinFilesTest : public ::testing::Test {
 public:
  void SetUp() override {
    ClearGlobalLists();
    ResetRunState();
    previous_ = fs::current_path();
    root_ = fs::temp_directory_path() /
            ("voskel-proteins-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    DataDir = (root_ / "data").string();
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    ui::DetachLogSink();
    fs::current_path(previous_);
    fs::remove_all(root_);
    ClearGlobalLists();
    ResetRunState();
  }
  static std::string Fixture(const std::string& name) {
    return std::string(VOSKEL_SOURCE_DIR) + "/tests/data/" + name;
  }
  static std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The name may hold a subfolder such as "data/organisms.txt", whose folder must already exist.
  fs::path WriteFile(const std::string& name, const std::string& text) {
    fs::path p = root_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Returns true if any log line contains the part. It gives no count.
  bool Logged(const std::string& part) const {
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path previous_, root_;
  ui::ScopedTestHost host_;
  std::vector<std::string> log_;
};

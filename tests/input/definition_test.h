// Shared pieces of the definition-reader tests: a clean set of global lists, the log
// lines a reader writes, and fixture files given as text.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/definition_file.h"
#include "model/globals.h"
#include "ui/log.h"

class DefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override { ui::DetachLogSink(); }

  static DefinitionFile File(const std::string& name, const std::string& text) {
    return DefinitionFileFromText(name, text);
  }
  // Log lines that hold every one of the texts.
  int Logged(std::initializer_list<std::string> texts) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const std::string& line) {
      return std::all_of(texts.begin(), texts.end(),
                         [&](const std::string& t) { return line.find(t) != std::string::npos; });
    }));
  }

  std::vector<std::string> log_;
};

// Shared set-up of the data-model tests: empty global lists, start-value settings, and a
// log whose lines the test can read.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "model/settings.h"
#include "ui/log.h"

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    IntensityCutoff = 0;
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
    log_.clear();
  }
  void TearDown() override {
    ui::DetachLogSink();
    ClearGlobalLists();
  }
  bool Logged(const std::string& part) const {
    for (const auto& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> log_;
};

// One peak as a test describes it; MakeScan lays peaks out in the 1-based arrays.
struct TestPeak {
  float mz = 0;
  float intensity = 0;
  int relative = 0;
  std::string type;
  int ioncount = 0;
};

inline TestPeak Peak(float mz, float intensity, int relative = 0, std::string type = "", int ioncount = 0) {
  return TestPeak{mz, intensity, relative, std::move(type), ioncount};
}

inline TScan MakeScan(const std::vector<TestPeak>& peaks) {
  TScan s;
  const size_t n = peaks.size() + 1;
  s.mz.assign(n, 0);
  s.intensity.assign(n, 0);
  s.RelativeIntensity.assign(n, 0);
  s.peaktype.assign(n, "");
  s.Ioncount.assign(n, 0);
  for (size_t k = 1; k < n; ++k) {
    const TestPeak& p = peaks[k - 1];
    s.mz[k] = p.mz;
    s.intensity[k] = p.intensity;
    s.RelativeIntensity[k] = p.relative;
    s.peaktype[k] = p.type;
    s.Ioncount[k] = p.ioncount;
  }
  return s;
}

// Shared set-up of the scan-preparation tests: empty global lists, residue set A for the
// loss masses, one non-HDX file, the log lines, and scans built the way the readers leave
// them (m/z, intensity and peak charge only; element 0 blank).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "support/default_residues.h"
#include "ui/host.h"
#include "ui/log.h"

struct Peak {
  float mz;
  float intensity;
  int charge = 0;
};

inline TScan ReadScan(int precursorCharge, const std::vector<Peak>& peaks) {
  TScan s;
  s.numcharge = precursorCharge;
  s.MSLevel = 2;
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  s.peakCharge.assign(1, 0);
  for (const Peak& p : peaks) {
    s.mz.push_back(p.mz);
    s.intensity.push_back(p.intensity);
    s.peakCharge.push_back(p.charge);
  }
  return s;
}

// Labels of peaks 1 to the last, "" for an unlabelled peak.
inline std::vector<std::string> Labels(const TScan& s) {
  std::vector<std::string> labels;
  for (size_t i = 1; i < s.peaktype.size(); ++i) labels.push_back(s.peaktype[i]);
  return labels;
}

// Labels set by hand, as an earlier pass would leave them; "" leaves a peak unlabelled.
inline void Label(TScan& s, const std::vector<std::string>& labels) {
  SizePeakAnnotations(s);
  for (size_t i = 0; i < labels.size(); ++i) s.peaktype[i + 1] = PeakLabel(labels[i]);
}

class ScanPrepTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    BuildDefaultResidueSets();
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    ui::DetachLogSink();
    ClearGlobalLists();
  }

  static TScan& AddScan(TScan s) {
    Scans.push_back(std::move(s));
    return Scans.back();
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : log_)
      if (l == line) return true;
    return false;
  }
  bool LoggedEnding(const std::string& tail) const {
    for (const auto& l : log_)
      if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
  }

  std::vector<std::string> log_;
  ui::ScopedTestHost host_;
};

// Set-up of the scoring tests: the search fixture with the proton-mobility table, results
// added directly, and the log lines captured.
#pragma once
#include <string>
#include <vector>

#include "search/promob.h"
#include "search_fixture.h"
#include "ui/log.h"

class ScoringTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    InitProMobTable();
    MinScore = 10;
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
    // Attaching replays what earlier tests logged without a sink: not this test's lines.
    log_.clear();
  }
  void TearDown() override {
    ui::DetachLogSink();
    SearchTest::TearDown();
  }

 public:
  // Appends a result of the scan for a peptide of a protein and returns its index.
  static int AddResult(int scan, int peptide, int fragTotal = 5, bool crosslink = false, int protein = 1) {
    if (ScanResults.empty()) ScanResults.resize(1);
    TScanResult r;
    r.ScanID = scan;
    r.ProteinAID = protein;
    r.PeptideAID = peptide;
    r.Frag_Total = fragTotal;
    r.Frag_Monos = fragTotal;
    r.Crosslink = crosslink;
    ScanResults.push_back(r);
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
    return ResultCount;
  }
  static TScanResult& Result(int r) { return ScanResults[static_cast<size_t>(r)]; }
  static TScan& Scan(int s) { return Scans[static_cast<size_t>(s)]; }

  // The captured lines with the leading time of day ("HH:MM:SS") cut off where there is one.
  std::vector<std::string> LogWithoutTimes() const {
    std::vector<std::string> out;
    for (const std::string& line : log_) {
      const bool timed = line.size() > 8 && line[2] == ':' && line[5] == ':';
      out.push_back(timed ? line.substr(8) : line);
    }
    return out;
  }

  std::vector<std::string> log_;
};

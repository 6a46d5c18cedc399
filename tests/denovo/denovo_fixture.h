// Shared set-up of the de novo tests: default residue sets, a data folder of the test's
// own, a de novo window over it, the log's lines, and scans described peak by peak.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "denovo/block_library.h"
#include "denovo/form_denovo.h"
#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "ui/numbers.h"
#include "support/default_residues.h"
#include "ui/host.h"
#include "ui/log.h"

struct DenovoPeak {
  float mz = 0;
  int relative = 50;  // RelativeIntensity
  float intensity = 1000;
  int rank = 5;  // IntensityRank
  const char* type = "";
  bool loss = false;
  const char* ion = "";  // Iontype
  int charge = 0;
  bool conflict = false;  // PeakConflict
};

// Makes scan 1 the current scan with these peaks (in the order given).
inline TScan& UseScan(float precursorMass, const std::vector<DenovoPeak>& peaks) {
  Scans.resize(2);
  TScan& s = Scans[1];
  s = TScan();
  s.precursormass = precursorMass;
  s.mz.assign(1, 0.f);
  s.intensity.assign(1, 0.f);
  for (const auto& p : peaks) {
    s.mz.push_back(p.mz);
    s.intensity.push_back(p.intensity);
  }
  SizePeakAnnotations(s);
  s.RelativeIntensity.assign(s.mz.size(), 0);
  s.MutableExtra().PeakConflict.assign(s.mz.size(), false);
  for (size_t j = 1; j <= peaks.size(); ++j) {
    const DenovoPeak& p = peaks[j - 1];
    s.RelativeIntensity[j] = p.relative;
    s.IntensityRank[j] = p.rank;
    s.peaktype[j] = p.type;
    s.IsLossPeak[j] = p.loss;
    s.Iontype[j] = p.ion;
    s.peakCharge[j] = p.charge;
    s.MutableExtra().PeakConflict[j] = p.conflict;
  }
  CurrentScan = 1;
  return s;
}

class DenovoTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    BuildDefaultResidueSets();
    ForgetBlockFiles();
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("voskel-denovo-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    savedDataDir_ = DataDir;
    DataDir = dir_.string();
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
    chart_ = std::make_unique<TFormChart>();
    FormChart = chart_.get();
    chart_->OnShow = nullptr;  // its showing reads the main window, absent here
    form_ = std::make_unique<TFormDenovo>();
  }
  void TearDown() override {
    form_.reset();
    FormChart = nullptr;
    chart_.reset();
    ui::DetachLogSink();
    ForgetBlockFiles();
    ClearGlobalLists();
    DataDir = savedDataDir_;
    std::filesystem::remove_all(dir_);
  }

  TFormDenovo& F() { return *form_; }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Loads a library of these lines (sequence, mass from the residues, 0) at offset 0.
  void UseBlocks(const std::vector<std::string>& blocks, const std::string& file = "DNI4") {
    std::string text;
    for (const auto& b : blocks) text += b + "\t" + std::to_string(BlockMass(b)) + "\t0\r\n";
    Write(file + ".txt", text);
    F().LoadBlocks(file);
    F().CalculateBlockFrequency();
    F().FragmentAllBlocks(0);
  }
  static double BlockMass(const std::string& b) {
    double m = 0;
    for (char c : b) m += ResidueMass(static_cast<char16_t>(c), 0);
    return m;
  }
  // The data rows of a step grid (below the header), each cell by its header.
  std::vector<std::vector<std::string>> Rows(const ui::StringGrid& g) const {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < g.RowCount(); ++r) {
      std::vector<std::string> cells;
      for (int c = 0; c < g.ColCount(); ++c) cells.push_back(g.Cells(c, r));
      rows.push_back(cells);
    }
    return rows;
  }
  static std::string Cell(const ui::StringGrid& g, const std::string& header, int row) {
    return g.Cells(g.ColumnByHeader(header), row);
  }
  // The grid row whose "Block" is this sequence; -1 when none.
  static int RowOf(const ui::StringGrid& g, const std::string& block) {
    for (int r = 1; r < g.RowCount(); ++r)
      if (Cell(g, "Block", r) == block) return r;
    return -1;
  }
  bool Logged(const std::string& part) const {
    for (const auto& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Whether a line of the window's memo starts with this text.
  bool MemoHas(const std::string& start) {
    for (int i = 0; i < F().MDeNovo.Lines.Count(); ++i)
      if (F().MDeNovo.Lines[i].rfind(start, 0) == 0) return true;
    return false;
  }
  static ui::ChartSeries& Series(int i) { return FormChart->Series(i); }
  static std::vector<std::string> Labels(int series) {
    std::vector<std::string> labels;
    for (const ui::ChartPoint& p : Series(series).Points()) labels.push_back(p.label);
    return labels;
  }
  std::string LastMemoLine() { return F().MDeNovo.Lines[F().MDeNovo.Lines.Count() - 1]; }

  std::filesystem::path dir_;
  std::string savedDataDir_;
  std::vector<std::string> log_;
  ui::ScopedTestHost host_;
  std::unique_ptr<TFormChart> chart_;
  std::unique_ptr<TFormDenovo> form_;
};

// A started program with the sample search of result_fixture.h, a scan with peaks, and
// helpers that read what the spectrum window shows.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/fragment.h"
#include "model/globals.h"
#include "model/scan_annotations.h"
#include "review/form_chart.h"
#include "review/form_peptide.h"
#include "review/result_fixture.h"
#include "shell/form_main.h"

// Peaks of a scan from (m/z, intensity, peak type), at 1..n.
inline void SetPeaks(TScan& scan, std::initializer_list<std::tuple<float, float, const char*>> peaks) {
  scan.mz.assign(1, 0);
  scan.intensity.assign(1, 0);
  for (const auto& [mz, intensity, type] : peaks) {
    scan.mz.push_back(mz);
    scan.intensity.push_back(intensity);
  }
  SizePeakAnnotations(scan);
  size_t j = 1;
  for (const auto& peak : peaks) scan.peaktype[j++] = std::get<2>(peak);
}

// One fragment of CidFragment as the tests write it.
inline void AddFragment(float mz, int z, const std::string& ion, int count, const std::string& abc = "A",
                        int ionMaxCharge = 0, const std::string& sequence = {}) {
  FragmentEntry e;
  e.mz = mz;
  e.Z = z;
  e.ion = ion;
  e.count = count;
  e.ABC = abc;
  e.IonMaxCharge = ionMaxCharge;
  e.sequence = sequence;
  AppendFragment(CidFragment, e);
}

class SpectrumTest : public ResultListTest {
 protected:
  void SetUp() override {
    ResultListTest::SetUp();
    MGFFiles[0].SResidueSet = "A";
    FormMain->MainEms2tolerance.SetText("0.2");
  }

  static ui::ChartSeries& Series(int i) { return FormChart->Series(i); }

  // The labels of a series' points, in order.
  static std::vector<std::string> Labels(int series) {
    std::vector<std::string> labels;
    for (const ui::ChartPoint& p : Series(series).Points()) labels.push_back(p.label);
    return labels;
  }
  static std::vector<double> Xs(int series) {
    std::vector<double> xs;
    for (const ui::ChartPoint& p : Series(series).Points()) xs.push_back(p.x);
    return xs;
  }

  // Annotates scan s against the fragments of CidFragment as the display does.
  static void Annotate(int scan, int result) {
    FormChart->ClearChart();
    FormMain->MakeRefWorkscan(scan);
    FormMain->DrawCIDfragments(scan, result);
  }
};

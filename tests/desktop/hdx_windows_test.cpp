// The HDX Lab and the label charts on the real Qt front end, offscreen: a result selected
// in the grid, its mirrored drawing in the spectrum window and its label charts,
// photographed as artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "hdx/form_hdx.h"
#include "hdx/form_hdx_residue_level.h"
#include "hdx/hdx_results_fixture.h"
#include "review/form_chart.h"
#include "shell/forms.h"

namespace fs = std::filesystem;

namespace {

using HDXOnTheDesktop = RunningProgramTest;

// PEPTIDEK's b and y ions with two isotope peaks each; the D copy carries `label` Da per
// residue on every fragment.
void AddPeptideResult(float score, float label) {
  // The sequence string is not read below; the ion masses come only from the residue table.
  const std::string seq = "PEPTIDEK";
  // The b series starts from one proton and the y series from water plus a proton, so each ion is
  // the singly charged fragment.
  const double water = 18.0105647, proton = 1.007825;
  // The residue masses run in sequence order. b ions take `residue[k-1]` from the N-terminus and y
  // ions take `residue[8-k]` from the C-terminus. For k = 1, y = 19.0184 + 128.09496 = 147.113,
  // which is y1 from the final K.
  const std::vector<double> residue = {97.05276, 129.04259, 97.05276, 101.04768, 113.08406, 115.02694, 129.04259, 128.09496};
  struct Ion {
    double mz;
    const char* type;
    int count;
  };
  std::vector<Ion> ions;
  double b = proton, y = water + proton;
  for (int k = 1; k < 8; ++k) {
    b += residue[k - 1];
    y += residue[8 - k];
    // b1 is skipped, so there are 13 ions: b2 to b7 and y1 to y7.
    if (k >= 2) ions.push_back({b, "b", k});
    ions.push_back({y, "y", k});
  }
  // Sorting by m/z makes the H peaks, and the D peaks built alongside them, come out in ascending
  // m/z order.
  std::sort(ions.begin(), ions.end(), [](const Ion& a, const Ion& c) { return a.mz < c.mz; });
  std::vector<HDXPeak> h, d;
  std::vector<THDXcluster> clusters;
  for (const Ion& ion : ions) {
    // The deuterium shift grows with the residue count. With a label of 0.45 Da, y3 moves 1.35 Da.
    const float shift = label * static_cast<float>(ion.count);
    // Intensity varies with the ion's residue count. For count 2: 346 % 600 = 346, so the
    // intensity is 746.
    const float intensity = 400.f + static_cast<float>((ion.count * 173) % 600);
    // This is the 1-based position of this ion's first peak in `h`. The first ion gets 1, the
    // second 4, because each ion adds three peaks.
    const int mono = static_cast<int>(h.size()) + 1;
    for (int iso = 0; iso < 3; ++iso) {
      // The isotopes are spaced 1.00335 apart, and their heights fall to a half and then a third
      // of the first peak.
      const float mz = static_cast<float>(ion.mz) + 1.00335f * static_cast<float>(iso);
      const float part = intensity / static_cast<float>(1 + iso);
      h.push_back({mz, part, iso == 0 ? "mono" : "isotope", iso == 0 ? ion.type : "", iso == 0 ? ion.count : 0, 1,
                   static_cast<float>(ion.mz) + 0.3f});
      // The D copy is the H peak moved by `shift` at 80 % of its height. The last field moves by
      // the same amount.
      d.push_back({mz + shift, part * 0.8f, iso == 0 ? "mono" : "isotope", iso == 0 ? ion.type : "",
                   iso == 0 ? ion.count : 0, 1, static_cast<float>(ion.mz) + 0.3f + shift});
    }
    // Each cluster ties the ion's first peak to its two isotope peaks, at the same positions in
    // both copies, and carries the shift.
    clusters.push_back(HDXClusterOf(mono, mono, 1, shift, {mono + 1, mono + 2}, {mono + 1, mono + 2}));
  }
  AddHDXFixtureResult(score, HDXCopy(h), HDXCopy(d, 901.9f), clusters);
}

TEST_F(HDXOnTheDesktop, ASelectedResultItsSpectrumAndItsLabelChartsAreShownAndSaved) {
  // The artifacts folder must exist before any grab writes into it.
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  ArrangeHDXScans();
  // Two results with different scores and labels give the grid two rows to choose between.
  AddPeptideResult(70, 0.45f);
  AddPeptideResult(55, 0.3f);
  TFormHDX& lab = *FormHDX;
  desktop::ActionOf(FormMain->HDXlab1)->trigger();
  // The lab window is looked up inside the wait, because it may only appear once the triggered
  // action has run.
  ASSERT_TRUE(WaitFor([&] { return desktop::WindowOf(lab) && desktop::WindowOf(lab)->isVisible(); }));
  lab.OutputHDXresults();
  // Clicking row 1 selects the first result, which sets `FResultPointer` to 1.
  lab.StringGridCompare.ClickCell(0, 1);
  ASSERT_EQ(lab.FResultPointer, 1);
  // `Button2` draws the selected result into the spectrum window. Processing events afterwards
  // lets that window and the label charts paint.
  lab.Button2.Click();
  QApplication::processEvents();
  ASSERT_TRUE(FormChart->Visible());
  EXPECT_GT(FormChart->Series(kSeriesComparativeIsotopes).Count(), 0);
  EXPECT_GT(FormHDXResidueLevel->ChartHDX.Series(0).Count(), 0);
  ExpectColumnHeadersShown(lab);

  const std::string labShot = ArtifactPath("hdx_lab_row_selected.png");
  const std::string spectrum = ArtifactPath("hdx_spectrum_mirrored.png");
  const std::string charts = ArtifactPath("hdx_label_charts.png");
  ASSERT_TRUE(desktop::GrabWindow(lab, labShot));
  ASSERT_TRUE(desktop::GrabWindow(*FormChart, spectrum));
  ASSERT_TRUE(desktop::GrabWindow(*FormHDXResidueLevel, charts));
  // A screenshot file over 1000 bytes shows something was actually drawn.
  for (const std::string& shot : {labShot, spectrum, charts}) EXPECT_GT(fs::file_size(shot), 1000u) << shot;
  // The cumulated tab is made active before row 2 is clicked, so the second result is drawn on
  // that tab.
  FormHDXResidueLevel->PageControl1.SetActivePage(&FormHDXResidueLevel->TabCumulated);
  lab.StringGridCompare.ClickCell(0, 2);
  QApplication::processEvents();
  const std::string cumulated = ArtifactPath("hdx_label_charts_cumulated.png");
  ASSERT_TRUE(desktop::GrabWindow(*FormHDXResidueLevel, cumulated));
  EXPECT_GT(fs::file_size(cumulated), 1000u);
}

}  // namespace

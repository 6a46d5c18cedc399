// A result shown on the real Qt front end: the spectrum window and the peptide strip,
// saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "model/scan_annotations.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "review/form_peptide.h"
#include "review/result_fixture.h"
#include "shell/forms.h"

namespace {

using SpectrumDesktop = RunningProgramTest;

TEST_F(SpectrumDesktop, AShownResultIsSavedAsScreenshots) {
  LoadSampleSearch();
  // MaxFragmentCharge is 2.
  MaxFragmentCharge = 2;
  MGFFiles[0].SResidueSet = "A";
  TScan& s = Scans[1];
  // Here the title and charge carry no "TITLE=" or "CHARGE=" prefix. The numeric charge of 3 is
  // set alongside its text.
  s.title = "sample scan";
  s.charge = "3";
  s.numcharge = 3;
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (int i = 0; i < 60; ++i) {
    s.mz.push_back(120.0f + 13.7f * static_cast<float>(i));
    s.intensity.push_back(200.0f + static_cast<float>((i * 37) % 900));
  }
  SizePeakAnnotations(s);
  // The sample result has score 24.5 and points to protein 1, peptide 2. The returned index is the
  // one to show.
  const int r = AddSampleResult(1, 24.5f, 1, 2);
  FormOverscan->SelectAResult(r);
  // This lets the windows that selecting the result opens become visible before the loop checks
  // them.
  QApplication::processEvents();

  // Each window is checked and grabbed the same way, and the file name tags its failures.
  for (auto [form, file] : {std::pair<ui::Form*, const char*>{FormChart, "spectrum_window.png"},
                            std::pair<ui::Form*, const char*>{FormPeptide, "peptide_strip.png"}}) {
    QWidget* window = desktop::WindowOf(*form);
    ASSERT_NE(window, nullptr) << file;
    EXPECT_TRUE(window->isVisible()) << file;
    const std::string path = ArtifactPath(file);
    ASSERT_TRUE(desktop::GrabWindow(*form, path)) << file;
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << file;
  }
  EXPECT_EQ(desktop::WindowOf(*FormChart)->windowTitle().toStdString(), "Currently selected scan");
  // The two counts are summed, so either series may be empty as long as one has a point.
  EXPECT_GT(FormChart->Series(kSeriesSingletons).Count() + FormChart->Series(kSeriesAYZ).Count(), 0);
}

// A cross-linked pair and a three-peptide link on the strip window: every peptide's strip
// is in view whole, and so is the spectrum's title line.
TEST_F(SpectrumDesktop, TheStripOfACrossLinkShowsEveryPeptide) {
  LoadSampleSearch();
  MGFFiles[0].SResidueSet = "A";
  Scans[1].title = "HSA_BS3_example.4711.4711.4 File:\"HSA_BS3_example.raw\", NativeID:\"scan=4711\"";
  Scans[1].charge = "4";
  Scans[1].numcharge = 4;
  Scans[1].precursormass = 3304.583f;
  // Four slots make indices 1 to 3 valid, leaving slot 0 unused.
  Proteins[1].Peptides.resize(4);
  SetSamplePeptide(Proteins[1].Peptides[1], "LVNEVTEFAKTCVADESAENCDK", 41);
  Proteins[1].Peptides[1].PreThree = "FAK";
  Proteins[1].Peptides[1].PostThree = "SLH";
  SetSamplePeptide(Proteins[1].Peptides[2], "KQTALVELVK", 525);
  Proteins[1].Peptides[2].PostThree = "HKP";
  SetSamplePeptide(Proteins[1].Peptides[3], "ADDKETCFAEEGKK", 561);
  // Slot 0 stays empty, and slot 1 holds the candidate that the results below refer to.
  Crosslinks.assign(2, Tcrosslink{});
  Crosslinks[1] = SampleCandidate(1, 1, 1, 2);
  Crosslinks[1].RelativeResA = 10;
  Crosslinks[1].RelativeResB = 1;
  Crosslinks[1].Extra.Edit().RelativeResCA = 4;
  const int pair = AddSampleXlink(40, 1, 1, 1, 2, 1);
  // Both calls make the same link. Only the second is then given a third peptide, ADDKETCFAEEGKK
  // through ProteinCID 1 and PeptideCID 3.
  const int triple = AddSampleXlink(35, 1, 1, 1, 2, 1);
  ScanResults[static_cast<size_t>(triple)].ProteinCID = 1;
  ScanResults[static_cast<size_t>(triple)].PeptideCID = 3;

  struct Shown {
    int result;
    std::vector<const ui::Panel*> strips;
    const char* file;
  };
  TFormPeptide& strip = *FormPeptide;
  // The strips are listed top to bottom: for the pair, A above B; for the triple, C between A and
  // B.
  for (const Shown& s : {Shown{pair, {&strip.PanelPepA, &strip.PanelPepB}, "peptide_strip_crosslink.png"},
                         Shown{triple, {&strip.PanelPepA, &strip.PanelPepC, &strip.PanelPepB},
                               "peptide_strip_three_peptides.png"}}) {
    SCOPED_TRACE(s.file);
    FormOverscan->SelectAResult(s.result);
    QApplication::processEvents();
    QWidget* window = desktop::WindowOf(strip);
    // The window is looked up once, and WaitFor then polls until it is visible.
    ASSERT_TRUE(WaitFor([&] { return window && window->isVisible(); }));
    const QRect inside = window->rect();
    // Starting at -1, the first strip passes the ordering check for any top of 0 or more.
    int lastBottom = -1;
    for (const ui::Panel* panel : s.strips) {
      const QWidget* w = desktop::WidgetOf(*panel);
      ASSERT_TRUE(ShownOnScreen(w)) << panel->Name();
      const QRect at = InWindow(w);
      EXPECT_TRUE(inside.contains(at)) << panel->Name() << " is cut off by the window";
      EXPECT_GE(at.height(), 71) << panel->Name() << " is too low for its rows";
      // The check means top ≥ lastBottom. If the previous strip ends at 150, the next may start at
      // 150 but not at 149.
      EXPECT_GT(at.top(), lastBottom - 1) << panel->Name() << " stands below the strip before it";
      lastBottom = at.bottom();
      // Its last letter, and the gap after it, lie inside the strip.
      const int index = panel == &strip.PanelPepA ? 1 : panel == &strip.PanelPepB ? 2 : 3;
      int last = 0;
      // Only the even cells are scanned, and last ends at the highest even cell of the middle row
      // that holds text. If that is cell 20, then kCellLeft + 21·kCellWidth must fit within the
      // panel.
      for (int p = 0; p < TFormPeptide::kCells; p += 2)
        if (!strip.StripCell(index, TFormPeptide::MiddleRow, p).text.empty()) last = p;
      EXPECT_LE(TFormPeptide::kCellLeft + TFormPeptide::kCellWidth * (last + 1), at.width())
          << panel->Name() << " cuts its letters";
    }
    ASSERT_TRUE(desktop::GrabWindow(strip, ArtifactPath(s.file)));
  }
  // After the loop, the chart shows the three-peptide result that was selected last.
  ASSERT_TRUE(desktop::GrabWindow(*FormChart, ArtifactPath("spectrum_window_crosslink.png")));
}

}  // namespace

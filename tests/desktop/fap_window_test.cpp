// The FAP matrix window on the real Qt front end: the template page after templates were
// saved, opened and searched (a matrix drawn, the score chart), and the result-based page
// after a protein click; all saved as screenshot artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTableView>
#include <random>

#include "desktop/desktop_test_helpers.h"
#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "fapdb/fap_model.h"
#include "fapdb/fap_window_fixture.h"
#include "review/form_proteins.h"
#include "shell/forms.h"
#include "support/random_protein.h"
#include "support/simulated_run.h"
#include "ui/host.h"

namespace {

class FapDesktop : public RunningProgramTest {
 protected:
  void SetUp() override {
    DropFapMemoryTables();
    RunningProgramTest::SetUp();
    MakeFapFile(root_ / "database" / "YiffMaster.abs");
  }
  void TearDown() override {
    RunningProgramTest::TearDown();
    DropFapMemoryTables();
  }
  // Runs `action` with dialogs answered by a test host giving `file`.
  static void WithFile(const std::string& file, const std::function<void()>& action) {
    ui::Host& qtHost = ui::host();
    ui::TestHost dialogs;
    dialogs.files.push_back({file});
    ui::SetHost(&dialogs);
    action();
    ui::SetHost(&qtHost);
  }
  static void Grab(ui::Form& form, const char* file) {
    QApplication::processEvents();
    const std::string path = ArtifactPath(file);
    ASSERT_TRUE(desktop::GrabWindow(form, path)) << file;
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << file;
  }
};

// Scans of the tryptic peptides of a sequence, as the loaders leave them.
void AddScansOf(const std::string& sequence, std::mt19937& random) {
  if (Scans.empty()) Scans.assign(1, TScan{});
  for (const std::string& peptide : sim::TrypticPeptides(sequence, 6)) {
    const sim::Spectrum s = sim::Simulate(peptide, 2, random);
    TScan scan;
    scan.numcharge = 2;
    scan.precursor = static_cast<float>(s.precursorMz);
    scan.precursormass = static_cast<float>(sim::PeptideMass(peptide));
    scan.mz.assign(1, 0);
    scan.intensity.assign(1, 0);
    double sum = 0;
    for (const auto& [mz, intensity] : s.peaks) {
      scan.mz.push_back(static_cast<float>(mz));
      scan.intensity.push_back(static_cast<float>(intensity));
      sum += intensity;
      scan.MaxIntensity = std::max(scan.MaxIntensity, static_cast<float>(intensity));
    }
    scan.AverageIntensity = static_cast<float>(sum / static_cast<double>(s.peaks.size()));
    Scans.push_back(scan);
  }
}

TEST_F(FapDesktop, TheTemplatePageAfterASearchAndTheResultPageAfterAProteinClick) {
  std::mt19937 random(17);
  std::vector<std::pair<std::string, std::string>> proteins;
  for (const char* name : {"ALPHA", "BETA", "GAMMA", "DELTA"}) proteins.emplace_back(name, RandomProtein(random));
  Proteins.assign(proteins.size() + 1, TProtein{});
  for (size_t i = 0; i < proteins.size(); ++i) {
    Proteins[i + 1].Name = proteins[i].first;
    Proteins[i + 1].Sequence = proteins[i].second;
  }
  ProteinCount = static_cast<int>(proteins.size());
  AddScansOf(proteins[0].second, random);
  AddScansOf(proteins[2].second, random);
  PeakListCount = 1;

  TFormVisualYIFF& w = *FormVisualYIFF;
  w.Show();
  w.BTheoreticalFAPTemplatesClick();
  const std::string saved = (root_ / "database" / "screens").string();
  WithFile(saved, [&] { w.SaveMemTablesToFile(false); });
  WithFile(saved + "(result).abs", [&] { w.CreatenewDatabase1.Click(); });
  ASSERT_EQ(w.MemTemplates.RecordCount(), 4);
  w.Button4Click();
  w.BFapSearch.Click();
  w.DBAdvGrid1.ClickCell(1, 1);
  ASSERT_TRUE(w.MemYIFFMatrix.Active());
  ASSERT_EQ(w.DBChart1.Series(0).Count(), 4);
  EXPECT_GT(w.DBChart1.Series(0).Y(0), w.DBChart1.Series(0).Y(1));
  Grab(w, "fap_template_matrix.png");
  // The column the score chart plots stands in sight beside the long sequences.
  auto* list = qobject_cast<QTableView*>(desktop::WidgetOf(w.DBAdvGrid1));
  ASSERT_NE(list, nullptr);
  const int score = w.DBAdvGrid1.ColumnByHeader(w.DBChart1.Axis(ui::AxisId::Left).Title());
  ASSERT_GE(score, 0);
  EXPECT_FALSE(list->isColumnHidden(score));
  EXPECT_LE(list->columnViewportPosition(score) + list->columnWidth(score), list->viewport()->width());
  w.PageControl2.SetActivePage(&w.TabSheet6);
  Grab(w, "fap_score_chart.png");

  // The result-based page as the protein window's click leaves it.
  // The pair tables as "Prepare yiff pairs" makes them, with observations at every
  // seventh pair of the first protein.
  w.Button1.Click();
  TProtein& alpha = Proteins[1];
  for (size_t e = 0; e < 400; e += 7)
    if (alpha.PYIFFpairs[e].ObsInSequence > 0) alpha.PYIFFpairs.Edit(e).ObsInResults = 2 + static_cast<int>(e % 3);
  ui::StringGrid& grid = FormProteins->ResultgridProteins;
  grid.SetRowCount(std::max(2, grid.RowCount()));
  grid.SetCell(grid.ColumnByHeader("ProteinID"), 1, "1");
  grid.SelectCell(grid.FixedCols(), 1);
  FormProteins->ResultGridProteinsClick();
  w.PageControl1.SetActivePage(&w.TabSheet1);
  EXPECT_NE(w.LFPSeq.Caption(), "0");
  Grab(w, "fap_result_based.png");
}

}  // namespace

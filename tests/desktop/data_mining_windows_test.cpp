// The three data-mining windows on the desktop after their runs, saved as screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>

#include "desktop/front_end.h"
#include "desktop/running_program.h"
#include "desktop_test_helpers.h"
#include "model/custom_protein.h"
#include "model/ladder_cid.h"
#include "model/peptide.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "tools/data_mining_fixture.h"
#include "tools/form_dm_fragment_groups.h"
#include "tools/form_dm_ion_fist.h"
#include "tools/form_dm_reporter_ions.h"

namespace fs = std::filesystem;

namespace {

using DataMiningOnTheDesktop = MainWindowShownTest<DataMiningTest>;

// Scans of each peptide plus an offset, with two thirds of its b and y ions, a reporter
// ion and a ladder of 44 Da steps in some.
void LayOutRun() {
  // Both the precursor and the fragment charge limit are set to 3.
  MaxPrecursorCharge = MaxFragmentCharge = 3;
  MGFFiles.assign(2, TMGFfile{});
  MGFFiles[0].FragmentMode = "CID";
  MGFFiles[0].SResidueSet = "A";
  const std::vector<std::string> peptides = {"PEPTIDESAK", "GASYLLEPK", "MLSTEVNMK", "AVDELLTK", "YLGSPNQK",
                                             "TMSDEFK",    "LVNELTEFAK", "QTALVELLK", "HPYFYAPELLYYANK", "SLHTLFGDK"};
  std::string sequence;
  for (const std::string& p : peptides) sequence += p;
  // One custom protein is the ten peptides joined end to end, and each peptide is also registered
  // as a peptide of protein 1.
  AddCustomProtein("Generated", sequence);
  for (const std::string& p : peptides) AddPeptideToProtein(1, p);
  const float offsets[] = {15.995f, 15.995f, 79.966f, 42.011f, 0.984f, 15.995f};
  std::mt19937 random(3);
  // The 60 scans cycle through the ten peptides with k % 10 and through the six mass offsets with
  // k % 6, so 15.995 is added to half of them.
  for (int k = 0; k < 60; ++k) {
    CurrentProtein = 1;
    CurrentPeptide = 1 + k % 10;
    FragmentOneCID(0, true, true);
    std::vector<DataMiningTest::Peak> peaks;
    // Only singly charged fragments are kept, and each is dropped when random() % 3 is 0. The
    // fixed seed 3 keeps the same peaks on every run.
    for (size_t f = 0; f < CidFragment.mz.size(); ++f)
      if (CidFragment.Z[f] == 1 && random() % 3 != 0) peaks.push_back({CidFragment.mz[f], 2000});
    // Every fourth scan (k = 0, 4, ..., 56) gets the 204.087 peak, 15 scans in all. This is the
    // count the reporter check expects later.
    if (k % 4 == 0) peaks.push_back({204.087f, 3000});
    // Every tenth scan gets twelve peaks spaced 44 apart, from 500 up to 984.
    if (k % 10 == 0)
      for (int r = 0; r < 12; ++r) peaks.push_back({500.0f + 44.0f * static_cast<float>(r), 1500});
    // The peaks are sorted by m/z because the extra peaks were appended after the fragments.
    std::sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.mz < b.mz; });
    const float mass = Proteins[1].Peptides[static_cast<size_t>(CurrentPeptide)].mass + offsets[k % 6];
    const int s = DataMiningTest::AddScan(peaks, mass, 2, 60 * k, 1000);
    SizePeakAnnotations(Scans[static_cast<size_t>(s)]);
    // Every peak of the new scan is labelled kMono.
    for (PeakLabel& label : Scans[static_cast<size_t>(s)].peaktype) label = kMono;
  }
  // Entry 0 of the reporter list is empty. HexNAc at 204.087 and TMT 126 follow it.
  ReporterIons = {{}, {"HexNAc", 204.087f}, {"TMT 126", 126.1277f}};
}

TEST_F(DataMiningOnTheDesktop, TheThreeWindowsAfterTheirRunsAreSavedAsScreenshots) {
  LayOutRun();
  fs::create_directories(fs::path(VOSKEL_BINARY_DIR) / "artifacts");
  TFormMain& m = *FormMain;

  TFormDMIonFist& fist = *FormDMIonFist;
  m.Ionfist1.Click();
  ui::StringGrid& ranges = fist.SgIFRanges;
  // Each row is a low bound, a high bound and the residues, written into columns 0 to 2 of rows 1
  // to 3 below the header.
  const std::vector<std::array<const char*, 3>> rows = {{"15.9", "16.1", "M"}, {"79.9", "80.0", "STY"}, {"-1", "50", "*"}};
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 3; ++c) ranges.SetCell(c, static_cast<int>(r) + 1, rows[r][static_cast<size_t>(c)]);
  Widget<QPushButton>(fist.BIonfist)->click();
  EXPECT_GE(fist.Series1.Count(), 3);
  fist.Show();
  QApplication::processEvents();
  const std::string probe = ArtifactPath("data_mining_ion_fist.png");
  ASSERT_TRUE(desktop::GrabWindow(fist, probe));
  EXPECT_GT(fs::file_size(probe), 1000u);

  TFormDMFragmentGroups& groups = *FormDMFragmentGroups;
  m.Annotatefragmentgroups1.Click();
  // The first two groups are selected. Both skip-assigned boxes are cleared before their buttons
  // are pressed, so already assigned peaks are annotated as well.
  groups.ListBoxGroups.SetSelected(0, true);
  groups.ListBoxGroups.SetSelected(1, true);
  groups.CbSKipAssigned1.SetChecked(false);
  Widget<QPushButton>(groups.BAnnotateLosses)->click();
  groups.CbSkipAssigned.SetChecked(false);
  Widget<QPushButton>(groups.Button25)->click();
  groups.Show();
  QApplication::processEvents();
  const std::string annotation = ArtifactPath("data_mining_fragment_groups.png");
  ASSERT_TRUE(desktop::GrabWindow(groups, annotation));
  EXPECT_GT(fs::file_size(annotation), 1000u);

  TFormDMReporterIons& reporters = *FormDMReporterIons;
  m.Annotatereporterions1.Click();
  reporters.CheckListReporterIons.SetSelected(0, true);
  Widget<QPushButton>(reporters.BKeyPeaks)->click();
  int flagged = 0;
  for (const TScan& s : Scans) flagged += s.FlagReporterIon;
  // The 15 flagged scans are exactly the scans given the 204.087 peak, so the first checklist item
  // is the one found in those scans.
  EXPECT_EQ(flagged, 15);
  QApplication::processEvents();
  const std::string reporter = ArtifactPath("data_mining_reporter_ions.png");
  ASSERT_TRUE(desktop::GrabWindow(reporters, reporter));
  EXPECT_GT(fs::file_size(reporter), 1000u);
}

}  // namespace

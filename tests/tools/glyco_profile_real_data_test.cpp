// The glyco profiling window after a glyco search of real N-glycopeptide spectra of
// alpha-1-acid glycoprotein (ORM1 and ORM2).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/digest.h"
#include "model/globals.h"
#include "model/settings.h"
#include "search/glyco_search.h"
#include "shell/agp_glyco_search.h"
#include "shell/form_main.h"
#include "shell/glyco_searches.h"
#include "shell/program_test.h"
#include "support/real_data.h"
#include "tools/form_profile.h"

namespace {

using GlycoProfileRealData = ProgramTest;

TEST_F(GlycoProfileRealData, ResiduesOfBothProteinsAreSequons) {
  const std::filesystem::path folder = RealDataFolder("glyco_agp_qtof");
  const std::string mgf = (folder / "20150710_3um_AGP_001_29_30.preprocessed.mgf").string();
  // Skips the test when the real-data folder is not configured or the preprocessed MGF file is
  // missing, so runs without the data pass.
  if (folder.empty() || !std::filesystem::exists(mgf)) GTEST_SKIP() << "real data not present: " << mgf;
  host_->files.push_back({mgf});
  // The file name and the yes answer are queued before the click, for the dialogs the CIDHCD1
  // click opens.
  host_->answers.push_back(ui::mbYes);
  FormMain->CIDHCD1.Click();
  host_->files.push_back({(folder / "agp.fasta").string()});
  FormMain->BLoadFASTA.Click();
  ASSERT_EQ(ProteinCount, 2);
  const GlycoSettings settings = PrepareAgpGlycoSearch();
  ASSERT_TRUE(GlycoSearch(settings));
  // Messages from loading and searching are cleared, so the final check sees only what the
  // profiling window raises.
  host_->messages.clear();
  ProfilePopulateListboxes();
  // Called a second time on purpose: the protein grid must still hold one row per protein, not
  // two.
  ProfilePopulateListboxes();

  TFormProfile& w = *FormProfile;
  int highest = 0;
  // Scores are truncated to int before taking the maximum, and the "Min. Score" slider's maximum
  // is expected to match that value.
  for (const TGlyresult& r : GlycoResults) highest = std::max(highest, static_cast<int>(r.score));
  EXPECT_EQ(w.TbMinScoreA.Max(), highest);
  // One title row plus one row per protein, ORM1 and ORM2.
  ASSERT_EQ(w.SgProtein.RowCount(), 3);
  std::map<std::string, std::vector<int>> residues;
  for (int row = 1; row <= 2; ++row) {
    w.SgProtein.ClickCell(1, row);
    const std::string protein = w.SgProtein.Cells(1, row);
    const ui::StringGrid& g = w.StringGridProfileResidues;
    // Data rows start at 1. Column 2 holds the residue number, which is parsed with stoi.
    for (int r = 1; r < g.RowCount(); ++r) residues[protein].push_back(std::stoi(g.Cells(2, r)));
  }
  // Every residue listed is a sequon (33, 56, 72, 93, 103); the search finds these.
  const std::set<int> sequons{33, 56, 72, 93, 103};
  std::map<std::string, std::vector<int>> byGene;
  for (const auto& [protein, list] : residues) {
    for (int r : list) EXPECT_TRUE(sequons.count(r)) << protein << " residue " << r;
    // A name containing "GN=ORM1" goes to ORM1 and every other name to ORM2, so with two proteins
    // each key is written once.
    byGene[protein.find("GN=ORM1") != std::string::npos ? "ORM1" : "ORM2"] = list;
  }
  // Order counts: ORM2 lists 72 before 103.
  EXPECT_EQ(byGene, (std::map<std::string, std::vector<int>>{{"ORM1", {72}}, {"ORM2", {72, 103}}}));

  // ORM2 residue 72 from every file at any score: both pies and the scan list hold it.
  w.SgProtein.ClickCell(1, 2);
  // With both minimums at 0, every score counts. Selecting B's only file lets B count what A
  // counts with no selection.
  w.TbMinScoreA.SetPosition(0);
  w.TbMinScoreB.SetPosition(0);
  w.FileListB.SetItemIndex(0);
  // Column 0 of the first data row chooses ORM2's first listed residue, 72.
  w.StringGridProfileResidues.ClickCell(0, 1);
  EXPECT_EQ(ProfileResidue, 72);
  EXPECT_GT(w.ChartProfileA.Series(0).Count(), 0);
  EXPECT_EQ(w.ChartProfileB.Series(0).Points().size(), w.ChartProfileA.Series(0).Points().size())
      << "one file: both sides count the same";
  EXPECT_GT(w.SgProfileScans.RowCount(), 2);
  EXPECT_TRUE(host_->messages.empty());
}

}  // namespace

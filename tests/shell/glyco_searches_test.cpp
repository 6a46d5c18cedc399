/*
 * Tests the glycopeptide and released-glycan searches as set up in the main window.
 * ReadGlycoSettings turns the window's boxes into a GlycoSettings value, InitGlycoSearch builds
 * the glycan templates from it, and GlycoSearch or FreeGlycanSearch fill the global result lists.
 * Early tests type values and check the settings, refusals and template counts. The last two run
 * on real spectra, skipped when the data file is missing, and count a result as listed when its
 * anchors and oxonium ions reach the settings' minimums; the review grid must show that many rows
 * plus two.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "agp_glyco_search.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/settings.h"
#include "program_test.h"
#include "review/form_overscan.h"
#include "search/glyco_search.h"
#include "shell/form_main.h"
#include "shell/glyco_searches.h"
#include "support/real_data.h"
#include "ui/host.h"

namespace {

using GlycoSearches = ProgramTest;

// "3 ions" is read by its leading number and "none" as 0, while the protein cutoff and precursor
// flag keep values this test does not set.
TEST_F(GlycoSearches, SettingsFromTheMainWindow) {
  FormMain->EReqOx.SetText("3 ions");
  FormMain->EreqAnchors.SetText("none");
  FormMain->EoxoniumTolerance.SetText("0.05");
  FormMain->CbNxC.SetChecked(true);
  const GlycoSettings s = ReadGlycoSettings(*FormMain);
  EXPECT_EQ(s.reqOxonium, 3);
  EXPECT_EQ(s.reqAnchors, 0);
  EXPECT_EQ(s.proteinCutoff, 100);
  EXPECT_DOUBLE_EQ(s.oxoniumToleranceMz.Get(), 0.05);
  EXPECT_TRUE(s.nxc);
  EXPECT_TRUE(s.precursor);
  // One selection flag per item of the glycan-modification list.
  EXPECT_EQ(s.glycanModificationSelected.size(), static_cast<size_t>(FormMain->LbGlycanModifications.Items.Count()));
}

// A tolerance box that holds no number is named in a message, and that search leaves the
// earlier results alone.
TEST_F(GlycoSearches, ToleranceThatIsNoNumberStopsTheSearch) {
  GlycoResults.resize(2);
  FreeGlycanResults.resize(1);
  // A decimal comma does not parse as a number.
  FormMain->EoxoniumTolerance.SetText("0,2");
  EXPECT_FALSE(GlycoSearch(ReadGlycoSettings(*FormMain)));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find(FormMain->EoxoniumTolerance.Label()), std::string::npos) << host_->messages[0];
  // The refused search leaves the earlier two results in place.
  EXPECT_EQ(GlycoResults.size(), 2u);
  EXPECT_TRUE(FreeGlycanSearch(ReadGlycoSettings(*FormMain))) << "the released-glycan search does not use that box";

  FormMain->EReleaseTolerance.SetText("abc");
  host_->messages.clear();
  FreeGlycanResults.resize(1);
  // The release tolerance is the box this search does use, so now it refuses too and keeps its
  // single earlier result.
  EXPECT_FALSE(FreeGlycanSearch(ReadGlycoSettings(*FormMain)));
  EXPECT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(FreeGlycanResults.size(), 1u);
}

// Templates are rebuilt on every InitGlycoSearch rather than added to: with 5 templates, selecting
// list item 0 (modification 1) gives 9, and deselecting it gives 5 again.
TEST_F(GlycoSearches, EachSearchTakesTheSelectionsAgain) {
  ASSERT_GE(FormMain->LbGlycanModifications.Items.Count(), 1);
  const size_t templates = GlycanTemplates.size();
  ASSERT_GT(templates, 1u);
  FormMain->LbGlycanModifications.SetSelected(0, true);
  InitGlycoSearch(ReadGlycoSettings(*FormMain));
  EXPECT_EQ(GlycanTemplates.size(), 2 * templates - 1);
  EXPECT_TRUE(GlycanModifications[1].Selected);
  FormMain->LbGlycanModifications.SetSelected(0, false);
  InitGlycoSearch(ReadGlycoSettings(*FormMain));
  EXPECT_EQ(GlycanTemplates.size(), templates);
  EXPECT_FALSE(GlycanModifications[1].Selected);
}

// Real N-glycopeptide spectra of alpha-1-acid glycoprotein: its tryptic glycopeptides are
// found at its sequons.
TEST_F(GlycoSearches, RealGlycopeptidesAtTheSequons) {
  const std::filesystem::path folder = RealDataFolder("glyco_agp_qtof");
  const std::string mgf = (folder / "20150710_3um_AGP_001_29_30.preprocessed.mgf").string();
  if (!std::filesystem::exists(mgf)) GTEST_SKIP() << "real data not present: " << mgf;
  host_->files.push_back({mgf});
  // Answering Yes loads the peak list at once, so more than 200 scans are present before the
  // search.
  host_->answers.push_back(ui::mbYes);
  FormMain->CIDHCD1.Click();
  ASSERT_GT(Scans.size(), 200u);
  host_->files.push_back({(folder / "agp.fasta").string()});
  FormMain->BLoadFASTA.Click();
  ASSERT_EQ(ProteinCount, 2);
  const GlycoSettings settings = PrepareAgpGlycoSearch();
  ASSERT_TRUE(GlycoSearch(settings));

  std::set<int> scans, sites;
  int listed = 0;
  for (size_t r = 1; r < GlycoResults.size(); ++r) {
    const TGlyresult& g = GlycoResults[r];
    if (g.anchors < settings.reqAnchors || g.Oxonia < settings.reqOxonium) continue;
    ++listed;
    scans.insert(g.Scan);
    sites.insert(g.Residue);
    EXPECT_FALSE(GlycanTemplates[static_cast<size_t>(g.Glycan)].name.empty());
  }
  // Every site found must be one of these residue numbers.
  const std::set<int> sequons{33, 56, 72, 93, 103};
  for (int site : sites) EXPECT_TRUE(sequons.count(site)) << "site " << site;
  EXPECT_FALSE(sites.empty());
  EXPECT_GE(scans.size(), 10u);
  // One grid row per listed result, plus two rows.
  EXPECT_EQ(FormOverscan->ResultGridGlyco.RowCount(), listed + 2);
}

// The same run through START, as a user sets it up: the glycosylation page's options and
// tolerances typed into the main window. Both proteins reach the deep search, and the
// glycopeptides are listed.
TEST_F(GlycoSearches, RealGlycopeptidesAfterAStart) {
  const std::filesystem::path folder = RealDataFolder("glyco_agp_qtof");
  const std::string mgf = (folder / "20150710_3um_AGP_001_29_30.preprocessed.mgf").string();
  if (!std::filesystem::exists(mgf)) GTEST_SKIP() << "real data not present: " << mgf;
  host_->files.push_back({(folder / "agp.fasta").string()});
  FormMain->BLoadFASTA.Click();
  host_->files.push_back({mgf});
  // Cancel leaves the peak list to START to read.
  host_->answers.push_back(ui::mbCancel);
  FormMain->CIDHCD1.Click();
  FormMain->Eskip.SetText("2");
  FormMain->RbDa.SetChecked(true);
  FormMain->EmsToleranceDa.SetText("0.05");
  FormMain->MainEms2tolerance.SetText("0.05");
  FormMain->EglycanthropeCutoff.SetText("0");
  FormMain->EoxoniumTolerance.SetText("0.02");
  FormMain->ListBoxGlycanGroups.Click();
  ASSERT_TRUE(FormMain->CbAutoGlycanthrope.Checked() && FormMain->CbIncludeFragGlycans.Checked());
  FormMain->BStart.Click();
  ASSERT_TRUE(host_->Shown("Search Done!"));

  int candidates = 0;
  // rfind at position 0 tests for the prefix; the debug log must name both proteins as candidates.
  for (const std::string& line : FormDebug->Minfo.Lines.Items()) candidates += line.rfind("Candidate: ", 0) == 0;
  EXPECT_EQ(candidates, 2);
  const GlycoSettings settings = ReadGlycoSettings(*FormMain);
  std::set<int> scans, sites;
  int listed = 0;
  for (size_t r = 1; r < GlycoResults.size(); ++r) {
    const TGlyresult& g = GlycoResults[r];
    if (g.anchors < settings.reqAnchors || g.Oxonia < settings.reqOxonium) continue;
    ++listed;
    scans.insert(g.Scan);
    sites.insert(g.Residue);
  }
  // Printed so a run shows how many results there were against how many pass the minimums.
  std::cout << GlycoResults.size() - 1 << " glyco results, " << listed << " listed, in " << scans.size() << " scans\n";
  const std::set<int> sequons{33, 56, 72, 93, 103};
  for (int site : sites) EXPECT_TRUE(sequons.count(site)) << "site " << site;
  EXPECT_GE(scans.size(), 10u);
  EXPECT_EQ(FormOverscan->ResultGridGlyco.RowCount(), listed + 2);
}

}  // namespace

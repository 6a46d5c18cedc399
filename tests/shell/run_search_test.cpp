// START, ABORT and the search run, driven through the main window of a started program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "db/database.h"
#include "fapdb/form_db.h"
#include "review/form_overscan.h"
#include "review/result_report.h"
#include "search_run_fixture.h"
#include "shell/run_search.h"
#include "support/random_protein.h"
#include "ui/busy.h"
#include "ui/dispatch.h"

namespace {

int LinesEndingWith(const std::string& tail) {
  int n = 0;
  for (const std::string& line : FormDebug->Minfo.Lines.Items())
    if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) ++n;
  return n;
}

}  // namespace

TEST_F(SearchRunTest, StartFindsEachScansPeptideAndASecondStartFindsTheSame) {
  const std::vector<sim::Spectrum> run = SmallRun();
  ChoosePeakList(sim::Mgf(run));
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  ExpectIdle();
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Finished");

  const Found first = TopResults();
  ASSERT_EQ(first.size(), run.size());
  for (const auto& [scan, found] : first) {
    EXPECT_EQ(std::get<1>(found), run[static_cast<size_t>(scan - 1)].peptide) << "scan " << scan;
    EXPECT_GE(std::get<2>(found), 10.0f) << "scan " << scan;
  }
  // Every protein has its three peptides: all three are ranked, in order of their scores.
  std::vector<std::pair<int, float>> ranks;
  for (size_t p = 1; p < Proteins.size(); ++p) ranks.emplace_back(Proteins[p].Ranking, Proteins[p].Voskelscore);
  std::sort(ranks.begin(), ranks.end());
  ASSERT_EQ(ranks.size(), 3u);
  for (size_t i = 0; i < ranks.size(); ++i) EXPECT_EQ(ranks[i].first, static_cast<int>(i) + 1);
  EXPECT_GE(ranks[0].second, ranks[1].second);
  EXPECT_GE(ranks[1].second, ranks[2].second);
  EXPECT_GT(ranks[2].second, 0);
  // The result list shows them.
  EXPECT_TRUE(FormOverscan->Visible());
  // Rows from 2 on, row 1 stays empty.
  EXPECT_EQ(ResultGrids[1]->RowCount(), static_cast<int>(run.size()) + 2);

  const size_t results = ScanResults.size();
  std::vector<float> scores;
  for (size_t p = 1; p < Proteins.size(); ++p) scores.push_back(Proteins[p].Voskelscore);
  host_->messages.clear();
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  EXPECT_EQ(TopResults(), first);
  EXPECT_EQ(ScanResults.size(), results);
  for (size_t p = 1; p < Proteins.size(); ++p) EXPECT_EQ(Proteins[p].Voskelscore, scores[p - 1]) << p;
}

TEST_F(SearchRunTest, StartChecksItsInputsInOrderAndStaysIdle) {
  struct Case {
    const char* name;
    bool protease, nonSpecific, proteins, files;
    const char* missedCleavages;
    const char* message;
  };
  const Case cases[] = {
      {"nothing at all", false, false, false, false, "1", "Oops! You have not yet selected a protease"},
      {"non-specific digest passes", false, true, false, false, "1", "Oops! You have not yet defined a protein search space"},
      {"no proteins", true, false, false, true, "1", "Oops! You have not yet defined a protein search space"},
      {"bad missed cleavages", true, false, true, true, "one",
       "Oops! The number of missed digest cleavages must be a whole number of 0 or more"},
      {"no peak lists", true, false, true, false, "1", "Oops! You have not yet selected any peaklists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearGlobalLists();
    FormMain->ClearProteins();
    FormMain->Clearfileselection1.Click();
    host_->messages.clear();
    FormMain->CbNonSpecificDigest.SetChecked(c.nonSpecific);
    FormMain->ListBoxProteases.ClearSelection();
    if (c.protease) FormMain->ListBoxProteases.SetSelected(1, true);
    FormMain->Eskip.SetText(c.missedCleavages);
    if (c.proteins) LoadFasta(std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n");
    if (c.files) ChoosePeakList(sim::Mgf({sim::Spectrum{"X", 2, 500.0, {{300, 50000}, {400, 60000}}}}));
    host_->messages.clear();
    Start();
    ASSERT_FALSE(host_->messages.empty());
    EXPECT_TRUE(host_->Shown(c.message)) << host_->messages.back();
    EXPECT_FALSE(host_->Shown("Search Done!"));
    if (std::string(c.name) == "nothing at all") EXPECT_EQ(host_->messages.size(), 1u);
    ExpectIdle();
    EXPECT_TRUE(ScanResults.size() <= 1);
  }
}

TEST_F(SearchRunTest, AbortAnsweredCancelWritesNothingAndOkAsksTheSearchToStop) {
  const int lines = FormDebug->Minfo.Lines.Count();
  host_->answers.push_back(ui::mbCancel);
  FormMain->BAbortClick();
  EXPECT_FALSE(AbortSearch);
  EXPECT_EQ(FormDebug->Minfo.Lines.Count(), lines);
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Idle");

  host_->answers.push_back(ui::mbOK);
  FormMain->BAbortClick();
  EXPECT_TRUE(AbortSearch);
  EXPECT_EQ(LinesEndingWith(" - Status: Aborting search"), 1);
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Aborting Search");
}

TEST_F(SearchRunTest, AbortDuringTheDeepSearchStillScoresAndReportsWhatWasFound) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  // The user presses ABORT once the first protein's results are in; START stays disabled
  // until the search has returned.
  bool startDisabledMeanwhile = false;
  StartAndAbortWhen([&] {
    startDisabledMeanwhile = !FormMain->BStart.Enabled();
    return FormMain->Lprogress.Caption() == "Deep search" && ScanResults.size() > 1;
  });
  EXPECT_TRUE(startDisabledMeanwhile);
  EXPECT_EQ(LinesEndingWith(" - Status: Aborting search"), 1);
  EXPECT_EQ(LinesEndingWith("Candidate: 2; protein 2 / 3 : SP|MYG|MYOGLOBIN"), 0);
  ASSERT_GT(ScanResults.size(), 1u);
  for (size_t r = 1; r < ScanResults.size(); ++r) EXPECT_EQ(ScanResults[r].ProteinAID, 1);
  EXPECT_GT(Proteins[1].Voskelscore, 0);
  EXPECT_EQ(Proteins[1].Ranking, 1);
  EXPECT_TRUE(host_->Shown("Search Done!"));
  EXPECT_GT(ResultGrids[1]->RowCount(), 2);
  ExpectIdle();
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Finished");
}

TEST_F(SearchRunTest, AbortDuringLevelOneEndsTheSearchStagesAndStillFinishesTheRun) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  StartAndAbortWhen([] { return FormMain->Lprogress.Caption() == "Level 1 search"; });
  EXPECT_EQ(LinesEndingWith(" - Status: Aborting search"), 1);
  EXPECT_EQ(ScanResults.size(), 1u);
  EXPECT_EQ(LinesEndingWith("Hint! The main search did not return any results... Try adjusting your search settings"), 1);
  EXPECT_TRUE(host_->Shown("Search Done!"));
  ExpectIdle();
}

TEST_F(SearchRunTest, TheDatabasePreSearchRunsWhenAskedFor) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  const std::string path = (root_ / "identified.abs").string();
  db::Database file(path);
  ASSERT_TRUE(file.Exec(
      "CREATE TABLE headers (scan, protein_A, peptide_A, protein_B, peptide_B, modification, mod_mass, score, "
      "mass_error, charge, precursor_mass, observations)"));
  const sim::Spectrum first = SmallRunSpectra().front();
  ASSERT_TRUE(file.Exec("INSERT INTO headers VALUES (7, 'UBIQ', '" + first.peptide + "', '', '', '', 0, 30, 0.001, 2, " +
                        std::to_string(sim::PeptideMass(first.peptide)) + ", 4)"));
  FormDB->TableHeaders.SetDatabase(&file);
  ASSERT_TRUE(FormDB->TableHeaders.Open());
  Start();
  EXPECT_EQ(DbMatches.size(), 1u) << "not asked for";
  FormDB->CbIncludeDB.SetChecked(true);
  Start();
  ASSERT_EQ(DbMatches.size(), 2u);
  EXPECT_EQ(DbMatches[1].Peptide_A, first.peptide);
  EXPECT_EQ(Scans[1].DbResult, 1);
  EXPECT_TRUE(host_->Shown("Search Done!"));
  FormDB->TableHeaders.SetDatabase(nullptr);
}

TEST_F(SearchRunTest, LevelZeroRunsAboveOneHundredProteinsOrWhenAskedAndQuickScanEndsThere) {
  struct Case {
    int proteins;
    bool quickScan;
    bool levelZero;
  };
  for (const Case c : {Case{100, false, false}, Case{101, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(std::to_string(c.proteins) + (c.quickScan ? " quick scan" : ""));
    ClearGlobalLists();
    FormMain->ClearProteins();
    FormMain->Clearfileselection1.Click();
    FormDebug->Minfo.Lines.Clear();
    host_->messages.clear();
    std::string fasta = std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n>sp|MYG|Myoglobin\n" + kMyoglobin +
                        "\n>sp|CYC|Cytochrome c\n" + kCytochromeC + "\n";
    std::mt19937 random(3);
    for (int i = 4; i <= c.proteins; ++i) fasta += ">sp|R" + std::to_string(i) + "|random\n" + RandomProtein(random) + "\n";
    LoadFasta(fasta);
    ASSERT_EQ(static_cast<int>(Proteins.size()) - 1, c.proteins);
    std::mt19937 scans(5);
    ChoosePeakList(sim::Mgf({sim::Simulate("TLSDYNIQK", 2, scans), sim::Simulate("TGPNLHGLFGR", 2, scans)}));
    (c.quickScan ? FormMain->RbL0 : FormMain->RbL2).SetChecked(true);
    Start();
    EXPECT_EQ(LinesEndingWith("Running level Zero search") + LinesEndingWith("Beginning threaded level zero search"),
              c.levelZero ? 1 : 0);
    EXPECT_EQ(LinesEndingWith("Exiting after Level zero search"), c.quickScan ? 1 : 0);
    EXPECT_EQ(host_->Shown("Search Done!"), !c.quickScan);
    ExpectIdle();
  }
}

TEST_F(SearchRunTest, ProteinIdentificationEndsAfterLevelOneWithoutSearchDone) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  FormMain->RbL1.SetChecked(true);
  Start();
  EXPECT_EQ(LinesEndingWith("Info: Finsishing search after level 1."), 1);
  EXPECT_FALSE(host_->Shown("Search Done!"));
  EXPECT_EQ(ScanResults.size(), 1u);
  ExpectIdle();
}

TEST_F(SearchRunTest, FragmentChargeLimitFollowsThePrecursorChargeAndTheOverhead) {
  struct Case {
    bool overhead;
    const char* overheadText;
    bool manual;
    const char* manualText;
    int precursorCharge, fragmentCharge;
  };
  ChoosePeakList(sim::Mgf(SmallRun()));
  for (const Case c : {Case{false, "3", false, "6", 2, 2}, Case{true, "3", false, "6", 2, 5},
                       Case{true, "x", false, "6", 2, 2}, Case{true, "1", true, "4", 4, 5}}) {
    SCOPED_TRACE(std::string(c.overheadText) + " " + c.manualText);
    FormMain->CbAllowOverhead.SetChecked(c.overhead);
    FormMain->EZoverhead.SetText(c.overheadText);
    FormMain->CbManualMaxCharge.SetChecked(c.manual);
    FormMain->EmanualMaxZ.SetText(c.manualText);
    MaxPrecursorCharge = 2;  // as the load of these doubly charged scans leaves it
    Start();
    EXPECT_EQ(MaxPrecursorCharge, c.precursorCharge);
    EXPECT_EQ(MaxFragmentCharge, c.fragmentCharge);
  }
}

TEST_F(SearchRunTest, InterProteinLinksAreOffForOneProtein) {
  for (const bool two : {false, true}) {
    FormMain->ClearProteins();
    FormMain->CbInterProtein.SetChecked(true);
    LoadFasta(std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n" +
              (two ? std::string(">sp|CYC|Cytochrome c\n") + kCytochromeC + "\n" : ""));
    if (Scans.size() < 2) ChoosePeakList(sim::Mgf(SmallRunSpectra()));
    Start();
    EXPECT_EQ(FormMain->CbInterProtein.Checked(), two);
  }
}

TEST_F(SearchRunTest, CandidatesAreNumberedAmongTheSearchedProteinsOnly) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  FormMain->SgProteinSelect.SetCell(1, 1, "2");  // the organism grid lists protein 2, unticked
  FormMain->SgProteinSelect.AddCheckBox(0, 1, false);
  Start();
  EXPECT_EQ(LinesEndingWith("Candidate: 1; protein 1 / 3 : SP|UBIQ|UBIQUITIN"), 1);
  EXPECT_EQ(LinesEndingWith("Candidate: 2; protein 3 / 3 : SP|CYC|CYTOCHROME C"), 1);
  EXPECT_EQ(LinesEndingWith(" : SP|MYG|MYOGLOBIN"), 0);
}

TEST_F(SearchRunTest, ContaminantsAndDecoysAreAddedOncePerSearchSpace) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  FormMain->CbContaminants.SetChecked(true);
  FormMain->RbRevDecoys.SetChecked(true);
  Start();
  const size_t proteins = Proteins.size();
  int decoys = 0;
  for (const TProtein& p : Proteins) decoys += p.isdecoy ? 1 : 0;
  EXPECT_GT(proteins, 4u);
  EXPECT_GT(decoys, 0);
  Start();
  EXPECT_EQ(Proteins.size(), proteins);
  for (const TProtein& p : Proteins) EXPECT_EQ(p.Name.rfind("decoy_decoy_", 0), std::string::npos) << p.Name;
  // Proteins loaded after a search bring back neither the contaminants nor decoys of decoys.
  LoadFasta(std::string(">sp|LATE|Loaded later\n") + kMyoglobin + "\n");
  const std::string firstContaminant = Proteins[4].Name;
  Start();
  EXPECT_TRUE(host_->Shown("Search Done!"));
  int copies = 0;
  for (const TProtein& p : Proteins) {
    copies += p.Name == firstContaminant ? 1 : 0;
    EXPECT_EQ(p.Name.rfind("decoy_decoy_", 0), std::string::npos) << p.Name;
  }
  EXPECT_EQ(copies, 1);
}

TEST_F(SearchRunTest, EveryRunStartsFromCleanResults) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  Start();
  ASSERT_GT(ScanResults.size(), 1u);
  // Leftovers of another run that this one must not build on.
  Scans[1].DbResult = 7;
  Scans[2].Topresult = 999;
  UniquePrecursors[1].Matchcounter = 40;
  UniquePrecursors[1].MMP.assign(40, "stale");
  Crosslinks.resize(5);
  LevelZeroResults.resize(9);
  MS1Results.resize(3);
  ClearSearchResults();
  EXPECT_EQ(ScanResults.size(), 1u);
  EXPECT_EQ(Crosslinks.size(), 1u);
  EXPECT_EQ(LevelZeroResults.size(), 1u);
  EXPECT_EQ(MS1Results.size(), 1u);
  EXPECT_EQ(Scans[1].DbResult, 0);
  EXPECT_EQ(Scans[2].Topresult, 0);
  EXPECT_EQ(Scans[2].matched, 0);
  EXPECT_EQ(UniquePrecursors[1].Bestscore, -1.0f);
  EXPECT_EQ(UniquePrecursors[1].Matchcounter, 0);
  EXPECT_TRUE(UniquePrecursors[1].MMP.empty());
}

TEST_F(SearchRunTest, ProteinSelectionAndTimepointsAreFoundByHeader) {
  LoadFasta(std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n>sp|CYC|Cytochrome c\n" + kCytochromeC + "\n");
  ChoosePeakList(sim::Mgf(SmallRunSpectra()));
  FormMain->LOADselectedfiles1Click();
  ui::StringGrid& select = FormMain->SgProteinSelect;
  select.SetHeaders({"Name", "#", "Selected"});  // columns the user moved
  select.SetRowCount(3);
  select.SetCell(1, 1, "1");
  select.AddCheckBox(2, 1, false);
  select.SetCell(1, 2, "2");
  select.AddCheckBox(2, 2, true);
  ApplyProteinSelection();
  EXPECT_FALSE(Proteins[1].IncludeProtein);
  EXPECT_TRUE(Proteins[2].IncludeProtein);

  ui::StringGrid& files = FormMain->Stringgridreffile;
  files.SetCell(files.ColumnByHeader("Timepoint"), 1, "30");
  ApplyFileTimepoints();
  EXPECT_EQ(MGFFiles[0].Timepoint, 30);
}

TEST_F(SearchRunTest, TickedStepsNotBuiltYetSaySoOnce) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  FormMain->CbCheckAdducts.SetChecked(true);
  FormMain->CbAutoUndercharge.SetChecked(true);
  Start();
  EXPECT_EQ(LinesEndingWith(" - Info: Adduct annotation is not available yet"), 1);
  EXPECT_EQ(LinesEndingWith(" - Info: Precursor correction is not available yet"), 1);
  EXPECT_TRUE(host_->Shown("Search Done!"));
}

TEST_F(SearchRunTest, AnErrorInTheRunStillLeavesStartIdleAndTheMachineFreeToSleep) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  bool keptAwake = false;
  host_->pumpActions.push_back([&] { keptAwake = host_->keepAwake; });
  // A score limit that is no whole number stops the run where the results are assigned.
  FormMain->EMinScanScore.SetText("ten");
  EXPECT_FALSE(ui::Dispatch([] { FormMain->BStart.Click(); }));
  EXPECT_TRUE(keptAwake);
  EXPECT_FALSE(host_->Shown("Search Done!"));
  ASSERT_FALSE(host_->messages.empty());
  ExpectIdle();
  EXPECT_FALSE(ui::Busy());

  FormMain->EMinScanScore.SetText("10");
  host_->messages.clear();
  Start();
  EXPECT_TRUE(host_->Shown("Search Done!"));
}

TEST_F(SearchRunTest, AProteinThePurgeLeftOutIsSearchedAgainByTheNextStart) {
  LoadFasta(std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n>sp|NONE|Not in the sample\n" +
            "MSTNPKPQRKTKRNTNRRPQDVKFPGGGQIVGGVYLLPRRGPRLGVRATRKTSERSQPRGRRQPIPKARRPEGRTWAQPGYPWPLYGNEGCGWAGWLLSPRGSRPSWGPTDPRRRSRNLGKVIDTLTCGFADLMGYIPLVGAPLGGAARALAHGVRVLEDGVNYATGNLPGCSFSIFLLALLSCLTVPASA\n");
  std::mt19937 random(9);
  ChoosePeakList(sim::Mgf({sim::Simulate("TITLEVEPSDTIENVK", 2, random), sim::Simulate("TLSDYNIQK", 2, random)}));
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  ASSERT_FALSE(Proteins[2].IncludeProtein) << "the protein without results is purged";
  Start();
  EXPECT_EQ(LinesEndingWith("Candidate: 2; protein 2 / 2 : SP|NONE|NOT IN THE SAMPLE"), 2);
}

TEST_F(SearchRunTest, TheGlycoSearchesRunWhenAskedFor) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    FormMain->CbAutoGlycanthrope.SetChecked(asked);
    FormMain->CbIncludeFragGlycans.SetChecked(asked);
    FormDebug->Minfo.Lines.Clear();
    host_->messages.clear();
    Start();
    EXPECT_EQ(LinesEndingWith("Status: Checking for released glycans"), asked ? 1 : 0);
    EXPECT_EQ(LinesEndingWith("Status: Annotating oxoniae") > 0, asked);
    EXPECT_TRUE(host_->Shown("Search Done!"));
  }
}

TEST_F(SearchRunTest, TheCrosslinkPartRunsWhenALinkerIsSelected) {
  ChoosePeakList(sim::Mgf(SmallRun()));
  ASSERT_GT(Crosslinkers.size(), 1u);
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    Crosslinkers[1].Selected = selected;
    FormDebug->Minfo.Lines.Clear();
    host_->messages.clear();
    Start();
    EXPECT_EQ(AnyCrosslinkerSelected, selected);
    EXPECT_EQ(LinesEndingWith(" - Status: Starting the crosslinking part"), selected ? 1 : 0);
    EXPECT_EQ(LinesEndingWith(" - Status: Reporting unique crosslinks"), selected ? 1 : 0);
    EXPECT_TRUE(host_->Shown("Search Done!"));
    ExpectIdle();
  }
}

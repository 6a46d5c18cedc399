// START, ABORT and the search run, driven through the main window of a started program.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <optional>

#include "db/database.h"
#include "model/decoys.h"
#include "fapdb/form_db.h"
#include "model/search_memory.h"
#include "model/search_threads.h"
#include "model/spectrum_utils.h"
#include "review/form_overscan.h"
#include "tools/form_collapse.h"
#include "tools/form_compare.h"
#include "review/form_proteins.h"
#include "review/protein_results.h"
#include "review/result_report.h"
#include "search/promob.h"
#include "search/protein_scoring.h"
#include "search_run_fixture.h"
#include "shell/run_search.h"
#include "support/random_protein.h"
#include "support/log_lines.h"
#include "support/real_data.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/log.h"

namespace {

int LinesEndingWith(const std::string& tail) {
  int n = 0;
  for (const std::string& line : FormDebug->Minfo.Lines.Items())
    if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) ++n;
  return n;
}

int LinesContaining(const std::string& part) {
  int n = 0;
  for (const std::string& line : FormDebug->Minfo.Lines.Items()) n += line.find(part) != std::string::npos;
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

// A search makes a peptide's side record only for the peptides its results name (and the
// copies of their sequence seen with them): the many pieces and modified copies no scan
// matched stay a plain record.
TEST_F(SearchRunTest, OnlyPeptidesTheResultsNameGetASideRecord) {
  const std::vector<sim::Spectrum> run = SmallRun();
  // A wide precursor window gives many peptides a candidate scan that does not match.
  FormMain->RbDa.SetChecked(true);
  FormMain->EmsToleranceDa.SetText("40");
  ChoosePeakList(sim::Mgf(run));
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  size_t made = 0, plain = 0;
  for (size_t p = 1; p < Proteins.size(); ++p)
    for (const TPeptide& peptide : Proteins[p].Peptides) {
      const TPeptideExtra& extra = peptide.Extra.Get();
      const bool named = extra.observations > 0 || extra.LenientObservedAbove;
      EXPECT_EQ(peptide.Extra.Allocated(), named) << Proteins[p].Name << " " << peptide.sequence << peptide.Mods.Get().Suffix;
      ++(peptide.Extra.Allocated() ? made : plain);
    }
  EXPECT_GE(made, run.size());
  EXPECT_GT(plain, made);
}

// "Min. average peak-intensity" belongs to the searches: START copies it after its own
// load, so a first search skips no scan whatever units the intensities are in, and a
// load after a START filters by the value that START copied.
TEST_F(SearchRunTest, TheIntensityCutoffTakesEffectAtLoadsAfterTheStartThatCopiedIt) {
  std::vector<sim::Spectrum> run = SmallRun();
  for (sim::Spectrum& s : run)
    for (auto& peak : s.peaks) peak.second *= 1e-3;  // peaks averaging about 60
  ChoosePeakList(sim::Mgf(run));
  const std::string all = std::to_string(run.size());
  struct Step {
    const char* name;
    const char* cutoffText;
    bool reloadFirst;
    int cutoffAfterStart;
    const char* skipped;  // the load's count of low-intensity scans
    bool found;
  };
  const Step steps[] = {
      {"first START loads and skips nothing", "4000", false, 4000, "0", true},
      {"a load after it filters by 4000, as the user agrees", "4000", true, 4000, all.c_str(), false},
      {"a new value counts from the START that copies it", "1", true, 1, all.c_str(), false},
      {"and the next load uses it", "1", true, 1, "0", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    FormMain->EintensityCutoff.SetText(step.cutoffText);
    FormDebug->Minfo.Lines.Clear();
    host_->messages.clear();
    // A load that would skip most of the file asks first.
    if (step.reloadFirst && IntensityCutoff > 100) host_->answers.push_back(ui::mbYes);
    if (step.reloadFirst) FormMain->LOADselectedfiles1Click();
    Start();
    ASSERT_TRUE(host_->Shown("Search Done!"));
    EXPECT_EQ(IntensityCutoff, step.cutoffAfterStart);
    EXPECT_EQ(LinesEndingWith(std::string(" - Info: Low intensity scans skipped: ") + step.skipped + " out of " + all), 1);
    EXPECT_EQ(TopResults().empty(), !step.found);
  }
}

// A cut-off copied by one START must not silently thin a later load of a file in other
// units: every load after it (a reload after a reset, the combining and comparing tools'
// own reloads) that would skip a tenth of a file's scans or more asks first, naming the
// file, the count and the range those scans average below the cut-off, and does what the
// user answers; Enter keeps them.
TEST_F(SearchRunTest, ALoadThatWouldSkipATenthOfAFileAsksFirst) {
  enum class Load { FirstStart, ResetAndReload, Combine, Compare };
  const ui::MsgButton enter = ui::mbNone;  // as TestHost takes it: the default button
  struct Case {
    const char* name;
    Load load;
    std::optional<ui::MsgButton> answer;  // none: no question may come
    int scans;                            // of the run, the small run repeated; 0: the small run once
    int lowScans;  // the first ones, at a thousandth of the simulated 20000-110000; -1: all
  };
  const Case cases[] = {
      {"first START: nothing copied yet", Load::FirstStart, std::nullopt, 0, -1},
      {"reload after a reset, skip", Load::ResetAndReload, ui::mbYes, 0, -1},
      {"reload after a reset, keep", Load::ResetAndReload, ui::mbNo, 0, -1},
      {"reload after a reset, Enter", Load::ResetAndReload, enter, 0, -1},
      {"combine scans, keep", Load::Combine, ui::mbNo, 0, -1},
      {"combine scans, skip", Load::Combine, ui::mbYes, 0, -1},
      {"combine scans, Enter", Load::Combine, enter, 0, -1},
      {"compare files, keep", Load::Compare, ui::mbNo, 0, -1},
      {"a file in the cut-off's units", Load::ResetAndReload, std::nullopt, 0, 0},
      {"just below a tenth: 9 of 91", Load::ResetAndReload, std::nullopt, 91, 9},
      {"a tenth: 9 of 90", Load::ResetAndReload, ui::mbYes, 90, 9},
      {"45 of 255, as a QTOF run under the default, Enter", Load::ResetAndReload, enter, 255, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_->answers.push_back(ui::mbOK);  // "Reset search": clear everything
    FormMain->Button2Click();
    IntensityCutoff = 0;  // as in a program no START has run in yet
    std::vector<sim::Spectrum> run = SmallRun();
    const size_t once = run.size();
    for (size_t i = once; i < static_cast<size_t>(c.scans); ++i) run.push_back(run[i % once]);
    const size_t low = c.lowScans < 0 ? run.size() : static_cast<size_t>(c.lowScans);
    for (size_t i = 0; i < low; ++i)
      for (auto& peak : run[i].peaks) peak.second *= 1e-3;
    const std::string mgf = sim::Mgf(run);
    ChoosePeakList(mgf);
    host_->messages.clear();
    Start();
    ASSERT_TRUE(host_->Shown("Search Done!"));
    ASSERT_EQ(IntensityCutoff, 4000);
    FormDebug->Minfo.Lines.Clear();
    host_->messages.clear();
    switch (c.load) {
      case Load::FirstStart:
        break;
      case Load::ResetAndReload:
        host_->answers.push_back(ui::mbOK);  // clear everything
        FormMain->Button2Click();
        host_->files.push_back({Write("run.mgf", mgf)});
        host_->answers.push_back(ui::mbYes);  // load right away
        if (c.answer) host_->answers.push_back(*c.answer);
        FormMain->CIDHCD1.Click();
        break;
      case Load::Combine:
        host_->answers.push_back(*c.answer);
        host_->files.push_back({});  // no file to combine into
        FormCollapse->Button1Click();
        break;
      case Load::Compare:
        host_->answers.push_back(ui::mbOK);
        FormMain->Button2Click();
        ChooseCID({Write("run.mgf", mgf)}, ui::mbNo);
        host_->answers.push_back(*c.answer);
        FormCompare->ListBoxAClick();
        break;
    }
    EXPECT_TRUE(host_->answers.empty()) << "a question was not asked";
    int ignored = 0, scans = 0;
    for (size_t i = 1; i < Scans.size(); ++i, ++scans) ignored += Scans[i].flagIgnoreScan;
    ASSERT_EQ(scans, static_cast<int>(run.size()));
    const int questions = static_cast<int>(std::count_if(host_->messages.begin(), host_->messages.end(), [](const std::string& m) {
      return m.find("would skip") != std::string::npos;
    }));
    if (!c.answer) {
      EXPECT_EQ(questions, 0);
      // Below a tenth the cut-off does its work unasked; the first START copies it only
      // after its own load.
      EXPECT_EQ(ignored, c.load == Load::FirstStart ? 0 : static_cast<int>(low));
      continue;
    }
    ASSERT_EQ(questions, 1) << "once per load";
    const std::string& question = *std::find_if(host_->messages.begin(), host_->messages.end(), [](const std::string& m) {
      return m.find("would skip") != std::string::npos;
    });
    // The range quoted is that of the scans it would skip, all below the cut-off.
    int lowest = 4000, highest = 0;
    for (size_t i = 1; i < Scans.size(); ++i) {
      const int average = static_cast<int>(ScanAverageIntensity(Scans[i]));
      if (average < 4000) lowest = std::min(lowest, average), highest = std::max(highest, average);
    }
    ASSERT_LT(lowest, highest);
    EXPECT_NE(question.find("would skip " + std::to_string(low) + " of " + std::to_string(scans) +
                            " scans of run.mgf, those whose average peak intensity (" + std::to_string(lowest) +
                            "\u2013" + std::to_string(highest) + ") is below 4000.\nSkip them?"),
              std::string::npos)
        << question;
    EXPECT_EQ(ignored, c.answer == ui::mbYes ? static_cast<int>(low) : 0);
    const std::string answered = c.answer == ui::mbYes ? "skipped" : "kept";
    EXPECT_EQ(LinesEndingWith("Low intensity scans " + answered + " in run.mgf, as answered"), 1);
  }
}

// The QTOF run whose reload after a reset lost 45 of its 255 scans to the edit's default
// cut-off, and with them every glycopeptide: it asks, quoting those scans below the
// cut-off, and Enter keeps them.
TEST_F(SearchRunTest, AReloadOfTheAgpRunAsksBeforeTheDefaultCutOffSkipsItsScans) {
  const std::string dir = RealDataFolder("glyco_agp_qtof");
  if (dir.empty()) GTEST_SKIP() << "no real data here";
  IntensityCutoff = 4000;  // as a START copies the edit's default
  host_->answers.push_back(ui::mbOK);  // "Reset search": clear everything
  FormMain->Button2Click();
  host_->messages.clear();
  host_->files.push_back({dir + "/20150710_3um_AGP_001_29_30.preprocessed.mgf"});
  host_->answers.push_back(ui::mbYes);   // load right away
  host_->answers.push_back(ui::mbNone);  // Enter
  FormMain->CIDHCD1.Click();
  EXPECT_TRUE(host_->answers.empty()) << "a question was not asked";
  const auto question = std::find_if(host_->messages.begin(), host_->messages.end(), [](const std::string& m) {
    return m.find("would skip 45 of 255 scans of 20150710_3um_AGP_001_29_30.preprocessed.mgf, those whose average peak intensity (") != std::string::npos;
  });
  ASSERT_NE(question, host_->messages.end());
  EXPECT_NE(question->find(") is below 4000.\nSkip them?"), std::string::npos) << *question;
  ASSERT_EQ(Scans.size(), 256u);
  for (size_t i = 1; i < Scans.size(); ++i) EXPECT_FALSE(Scans[i].flagIgnoreScan) << i;
}

// The units of a peak list's intensities must not decide its scores: spectra whose peaks
// are written near 0.5 (as some instruments write them), and the same at 1e-4 and 1e4
// times, rank every scan's candidates alike, with finite scores.
// A score weighs the scan's intensity in percent of its base peak, so the same run in
// any intensity unit ranks every scan's candidates in the same order, and no score grows
// without bound however small the unit.
TEST_F(SearchRunTest, ScoresKeepTheirOrderWhenIntensitiesAreScaled) {
  std::vector<sim::Spectrum> base = SmallRun();
  for (sim::Spectrum& s : base)
    for (auto& peak : s.peaks) peak.second *= 1e-5;
  FormMain->EintensityCutoff.SetText("0");  // the loads after the first START keep every scan
  // A wide precursor window gives each scan several candidates to rank.
  FormMain->RbDa.SetChecked(true);
  FormMain->EmsToleranceDa.SetText("40");
  using Ranking = std::map<int, std::vector<std::string>>;
  auto search = [&](double factor) {
    std::vector<sim::Spectrum> run = base;
    for (sim::Spectrum& s : run)
      for (auto& peak : s.peaks) peak.second *= factor;
    FormMain->Clearfileselection1Click();
    ChoosePeakList(sim::Mgf(run));
    FormMain->LOADselectedfiles1Click();
    host_->messages.clear();
    Start();
    EXPECT_TRUE(host_->Shown("Search Done!"));
    std::map<int, std::vector<std::pair<float, std::string>>> scored;
    for (size_t r = 1; r < ScanResults.size(); ++r) {
      const TScanResult& x = ScanResults[r];
      EXPECT_TRUE(std::isfinite(x.resultscore)) << r;
      EXPECT_LT(x.resultscore, 1000) << r;
      const std::string peptide(Proteins[static_cast<size_t>(x.ProteinAID)].Peptides[static_cast<size_t>(x.PeptideAID)].sequence);
      scored[x.ScanID].emplace_back(x.resultscore, peptide);
    }
    Ranking ranking;
    for (auto& [scan, list] : scored) {
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      for (const auto& entry : list) ranking[scan].push_back(entry.second);
    }
    return ranking;
  };
  const Ranking plain = search(1);
  ASSERT_EQ(plain.size(), base.size());
  size_t candidates = 0;
  for (const auto& [scan, peptides] : plain) candidates += peptides.size();
  ASSERT_GE(candidates, 3 * base.size());
  EXPECT_EQ(search(1e-4), plain);
  EXPECT_EQ(search(1e4), plain);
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
                       Case{true, "x", false, "6", 2, 2}, Case{true, "1", true, "4", 4, 5},
                       // START holds the overhead to +-1000, as the settings page does.
                       Case{true, "2147483647", false, "6", 2, 1002}, Case{true, "-99999999999", false, "6", 2, -998}}) {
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

// One target protein: without decoys there is no pair to search between proteins; with
// decoys each target-decoy pair is searched, so decoy hits exist to count errors by. The
// user's "Inter protein" box stays as set either way.
TEST_F(SearchRunTest, OneProteinWithDecoysSearchesTargetDecoyPairs) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  std::ifstream fasta(dir + "/P02768_HSAActive.fasta");
  std::stringstream text;
  text << fasta.rdbuf();
  LoadFasta(text.str());
  host_->files.push_back({dir + "/HSA_BS3_example.mgf"});
  host_->answers.push_back(ui::mbCancel);
  FormMain->CIDHCD1.Click();
  for (TTypecrosslinker& linker : Crosslinkers) linker.Selected = linker.name == "DSS/BS3";
  FormMain->CbInterProtein.SetChecked(true);
  for (const bool decoys : {false, true}) {
    SCOPED_TRACE(decoys);
    (decoys ? FormMain->RbRevDecoys : FormMain->RbNoDecoys).SetChecked(true);
    FormDebug->Minfo.Lines.Clear();
    host_->messages.clear();
    Start();
    ASSERT_TRUE(host_->Shown("Search Done!"));
    EXPECT_TRUE(FormMain->CbInterProtein.Checked());
    EXPECT_EQ(LinesContaining("-protein cross-links with DSS/BS3"), decoys ? 2 : 1);
    int targetDecoy = 0;
    for (size_t c = 1; c < Crosslinks.size(); ++c) {
      const Tcrosslink& x = Crosslinks[c];
      if (Proteins[static_cast<size_t>(x.ProteinA)].isdecoy != Proteins[static_cast<size_t>(x.ProteinB)].isdecoy)
        ++targetDecoy;
    }
    std::cout << (decoys ? "with" : "without") << " decoys: " << Crosslinks.size() - 1 << " candidates, "
              << targetDecoy << " between target and decoy\n";
    if (decoys)
      EXPECT_GT(targetDecoy, 0);
    else
      EXPECT_EQ(targetDecoy, 0);
  }
}

// A decoy is searched with every modification its target is searched with: one target
// holding C and M, its reversed decoy, carbamidomethyl fixed and oxidation variable. The
// scans are of the decoy's own peptides, plain and oxidised; they are found only when the
// decoy carries both, and then show so in the result list and in the pepXML export.
TEST_F(SearchRunTest, DecoysCarryTheModificationsTheirTargetsCarry) {
  // The decoy's pieces; the target is the sequence whose reversed decoy this is.
  const std::string decoyPieces[] = {"GLCDAPEMTLHR", "SNWEFCAGTVMYK", "VLDPTSNEGAYR"};
  std::string decoy;
  for (const std::string& piece : decoyPieces) decoy += piece;
  std::string target = SwapLysineArginine(decoy);
  std::reverse(target.begin(), target.end());
  LoadFasta(">sp|TGT|Target\n" + target + "\n");
  ui::StringGrid& mods = FormMain->SgModifications;
  for (int row = 1; row < mods.RowCount(); ++row) {
    const std::string name = mods.Cells(mods.ColumnByHeader("Name"), row);
    const bool cam = name == "Carbamidomethyl (C)", oxidation = name == "Oxidation (M)";
    mods.SetCheckBoxState(mods.ColumnByHeader("Include"), row, cam || oxidation);
    mods.SetCheckBoxState(mods.ColumnByHeader("Fixed mod"), row, cam);
  }
  FormMain->RbRevDecoys.SetChecked(true);
  // The simulated spectra hold carbamidomethylated C; m is an oxidised M.
  const std::vector<std::string> scanned = {"GLCDAPEMTLHR", "GLCDAPEmTLHR", "SNWEFCAGTVMYK", "SNWEFCAGTVmYK"};
  std::mt19937 random(5);
  std::vector<sim::Spectrum> run;
  for (const std::string& peptide : scanned) run.push_back(sim::Simulate(peptide, 2, random));
  ChoosePeakList(sim::Mgf(run));
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));

  auto plain = [](std::string p) {
    std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return p;
  };
  // Each scan's top result is its decoy peptide, carbamidomethylated, oxidised where the
  // scan is.
  for (size_t s = 1; s <= scanned.size(); ++s) {
    SCOPED_TRACE(scanned[s - 1]);
    const int top = Scans[s].Topresult;
    ASSERT_GT(top, 0);
    const TScanResult& r = ScanResults[static_cast<size_t>(top)];
    const TProtein& p = Proteins[static_cast<size_t>(r.ProteinAID)];
    EXPECT_TRUE(p.isdecoy);
    const TPeptide& peptide = p.Peptides[static_cast<size_t>(r.PeptideAID)];
    EXPECT_EQ(std::string(peptide.sequence), plain(scanned[s - 1]));
    const std::string suffix = peptide.Mods.Get().Suffix;
    EXPECT_NE(suffix.find("Carbamidomethyl"), std::string::npos) << suffix;
    EXPECT_EQ(suffix.find("Oxidation") != std::string::npos, scanned[s - 1] != plain(scanned[s - 1])) << suffix;
  }

  // The result list: the decoy's rows name both modifications.
  int camRows = 0, oxidisedRows = 0;
  for (ui::StringGrid* grid : {ResultGrids[1], ResultGrids[4]})
    for (int row = 1; row < grid->RowCount(); ++row) {
      if (!grid->Cells(grid->ColumnByHeader("Protein"), row).starts_with("decoy_")) continue;
      std::string text;
      for (int col = 0; col < grid->ColCount(); ++col) text += grid->Cells(col, row) + "\t";
      camRows += text.find("Carbamidomethyl") != std::string::npos;
      oxidisedRows += text.find("Oxidation") != std::string::npos;
    }
  EXPECT_GE(camRows, 4);
  EXPECT_GE(oxidisedRows, 2);

  // The pepXML export: each decoy hit carries the carbamidomethylated C, the oxidised ones
  // their M as well, and the mass of the peptide so modified.
  const std::string file = (root_ / "run").string();
  host_->files.push_back({file});
  FormMain->Saveresultstopepxml1.Click();
  std::ifstream in(file + ".pep.xml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  int hits = 0, oxidisedHits = 0;
  for (size_t at = xml.find("<search_hit"); at != std::string::npos; at = xml.find("<search_hit", at + 1)) {
    const std::string hit = xml.substr(at, xml.find("</search_hit>", at) - at);
    if (hit.find("protein=\"decoy_") == std::string::npos) continue;
    SCOPED_TRACE(hit);
    ++hits;
    const bool first = hit.find("peptide=\"GLCDAPEMTLHR\"") != std::string::npos;
    EXPECT_NE(hit.find("position=\"" + std::string(first ? "3" : "6") + "\" mass=\"160.03"), std::string::npos);
    const bool oxidised = hit.find("position=\"" + std::string(first ? "8" : "11") + "\" mass=\"147.03") != std::string::npos;
    oxidisedHits += oxidised;
    const size_t mass = hit.find("calc_neutral_pep_mass=\"");
    ASSERT_NE(mass, std::string::npos);
    EXPECT_NEAR(std::stod(hit.substr(mass + 23)), sim::PeptideMass(scanned[(first ? 0 : 2) + (oxidised ? 1 : 0)]), 0.01);
  }
  EXPECT_GE(hits, 4);
  EXPECT_GE(oxidisedHits, 2);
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
  Start();
  EXPECT_EQ(LinesEndingWith(" - Info: Adduct annotation is not available yet"), 0);
  EXPECT_EQ(LinesEndingWith("Now: annotating adducts."), 1);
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

// The purge of a run judges that run's results: its proteins come back at the next START,
// unless the user has removed them by hand since.
TEST_F(SearchRunTest, AProteinThePurgeLeftOutIsSearchedAgainByTheNextStartUnlessRemovedByHand) {
  struct Case {
    const char* name;
    std::function<void()> byHand;
  };
  const Case cases[] = {
      {"nothing by hand", [] {}},
      {"Purge protein",
       [this] {
         CurrentProtein = 2;
         host_->answers.push_back(ui::mbOK);
         FormMain->PurgeProtein();
       }},
      {"organism purge",
       [] {
         Proteins[2].organism = "Hepatitis C virus";
         DropOrganism("Hepatitis C virus", false);
       }},
      {"crop",
       [this] {
         FormProteins->EExportCutoff.SetText("1");
         host_->answers.push_back(ui::mbOK);
         FormMain->CropProteins();
       }},
  };
  std::mt19937 random(9);
  ChoosePeakList(sim::Mgf({sim::Simulate("TITLEVEPSDTIENVK", 2, random), sim::Simulate("TLSDYNIQK", 2, random)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormMain->ClearProteins();
    LoadFasta(std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n>sp|NONE|Not in the sample\n" +
              "MSTNPKPQRKTKRNTNRRPQDVKFPGGGQIVGGVYLLPRRGPRLGVRATRKTSERSQPRGRRQPIPKARRPEGRTWAQPGYPWPLYGNEGCGWAGWLLSPRGSRPSWGPTDPRRRSRNLGKVIDTLTCGFADLMGYIPLVGAPLGGAARALAHGVRVLEDGVNYATGNLPGCSFSIFLLALLSCLTVPASA\n");
    FormDebug->Minfo.Lines.Clear();
    host_->messages.clear();
    Start();
    ASSERT_TRUE(host_->Shown("Search Done!"));
    ASSERT_FALSE(Proteins[2].IncludeProtein) << "the protein without results is purged";
    c.byHand();
    ASSERT_FALSE(Proteins[2].IncludeProtein);
    ASSERT_TRUE(Proteins[1].IncludeProtein);
    Start();
    const bool removedByHand = std::string(c.name) != "nothing by hand";
    EXPECT_EQ(LinesEndingWith("Candidate: 2; protein 2 / 2 : SP|NONE|NOT IN THE SAMPLE"), removedByHand ? 1 : 2);
  }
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

// The scoring steps of a search share one grouping of the results by protein and by scan:
// each protein's sums are those of its own results, and a search with Multithreading
// leaves every score, sum, rank and flag a search without it leaves.
TEST_F(SearchRunTest, ProteinSumsAreTheirResultsSumsWithAndWithoutMultithreading) {
  const bool multithreading = Multithreading;
  // Threads even for this small run.
  SmallSearchOnOneThread = false;
  const std::vector<sim::Spectrum> run = SmallRun();
  // A wide precursor window gives each scan several candidates.
  FormMain->RbDa.SetChecked(true);
  FormMain->EmsToleranceDa.SetText("40");
  ChoosePeakList(sim::Mgf(run));
  auto search = [&](bool threads) {
    (threads ? FormMain->ON1 : FormMain->OFF1).Click();
    host_->messages.clear();
    Start();
    EXPECT_TRUE(host_->Shown("Search Done!"));
    std::vector<std::string> state;
    for (size_t r = 1; r < ScanResults.size(); ++r) {
      const TScanResult& x = ScanResults[r];
      state.push_back("result " + std::to_string(r) + ": " + std::to_string(x.ScanID) + " " +
                      std::to_string(x.ProteinAID) + " " + std::to_string(x.PeptideAID) + " " +
                      std::to_string(x.resultscore) + " " + std::to_string(x.ignore) + " " +
                      std::to_string(x.BestForScan) + " " + std::to_string(x.NormalizedScore));
    }
    for (size_t s = 1; s < Scans.size(); ++s)
      state.push_back("scan " + std::to_string(s) + ": " + std::to_string(Scans[s].Topresult) + " " +
                      std::to_string(Scans[s].HighestScore));
    for (size_t p = 1; p < Proteins.size(); ++p) {
      const TProtein& x = Proteins[p];
      state.push_back("protein " + std::to_string(p) + ": " + std::to_string(x.intensityscore) + " " +
                      std::to_string(x.FragmentScore) + " " + std::to_string(x.L2YIFFscore) + " " +
                      std::to_string(x.CumulatedScanScoreHI) + " " + std::to_string(x.peptidescore) + " " +
                      std::to_string(x.PeptidesObserved) + " " + std::to_string(x.Voskelscore) + " " +
                      std::to_string(x.Ranking));
    }
    return state;
  };
  const std::vector<std::string> plain = search(false);
  ASSERT_GE(ScanResults.size(), 2 * run.size());
  const std::vector<std::string> threaded = search(true);
  EXPECT_EQ(threaded, plain);

  std::vector<std::tuple<int32_t, int32_t, int32_t>> sums;
  for (const TProtein& p : Proteins) sums.emplace_back(p.FragmentScore, p.L2YIFFscore, p.CumulatedScanScoreHI);
  CalculateFragmentScorePlain();
  SumYiffScoresPlain();
  SumHighScoresPlain();
  for (size_t p = 1; p < Proteins.size(); ++p) {
    EXPECT_EQ(std::get<0>(sums[p]), Proteins[p].FragmentScore) << p;
    EXPECT_EQ(std::get<1>(sums[p]), Proteins[p].L2YIFFscore) << p;
    EXPECT_EQ(std::get<2>(sums[p]), Proteins[p].CumulatedScanScoreHI) << p;
  }
  EXPECT_GT(Proteins[1].FragmentScore, 0);
  Multithreading = multithreading;
  SmallSearchOnOneThread = true;
}

// Only a search small in every way stays on one thread: many scans, many residues or,
// with a cross-linker, many residue pairs times scans keep the threads.
TEST(SmallSearch, OnlyFewScansResiduesAndPairsStayOnOneThread) {
  struct Case {
    int64_t residues, scans;
    bool crosslinks, small;
  } const cases[] = {
      {0, 0, false, true},          {5000, 400, true, true},      {5000, 400, false, true},
      {30000, 500, false, true},    {30000, 500, true, false},    {500, 50000, false, false},
      {2600000, 10, false, false},  {32768, 2048, false, true},   {32769, 2048, false, false},
      {32768, 2049, false, false},  {2896, 2048, true, true},     {2897, 2048, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSmallSearch(c.residues, c.scans, c.crosslinks), c.small)
        << c.residues << " residues, " << c.scans << " scans" << (c.crosslinks ? ", cross-links" : "");
  SmallSearchOnOneThread = false;
  EXPECT_FALSE(IsSmallSearch(0, 0, false));
  SmallSearchOnOneThread = true;
}

// A search too small to gain from threads runs on the calling thread alone, linear or
// with a cross-linker: no step of it is given more than one thread, it finds what the
// same search spread over threads finds and logs the same, and the threads are back after it.
TEST_F(SearchRunTest, ASmallSearchRunsOnTheCallingThreadAndFindsWhatThreadsFind) {
  const bool multithreading = Multithreading;
  const int savedThreads = omp_get_max_threads();
  omp_set_num_threads(4);
  FormMain->ON1.Click();
  const std::vector<sim::Spectrum> run = SmallRun();
  ChoosePeakList(sim::Mgf(run));
  FormMain->LoadSelectedFiles(false);
  struct Outcome {
    int mostThreads = 0;
    Found found;
    std::vector<std::string> log;
  };
  auto search = [&](bool small) {
    SmallSearchOnOneThread = small;
    Outcome o;
    FormDebug->Minfo.Lines.Clear();
    ui::AttachLogSink([&o](const std::string& line) {
      o.mostThreads = std::max(o.mostThreads, MaxSearchThreads());
      // Lines that hold the clock differ by the time they were written.
      if (line.empty() || (!std::isdigit(static_cast<unsigned char>(line[0])) && !line.starts_with("Search ")))
        o.log.push_back(line);
    });
    host_->messages.clear();
    Start();
    ui::AttachLogSink([](const std::string& line) { FormDebug->Minfo.Lines.Add(line); });
    EXPECT_TRUE(host_->Shown("Search Done!"));
    o.found = TopResults();
    return o;
  };
  for (bool crosslinks : {false, true}) {
    if (crosslinks) ASSERT_TRUE(ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl());
    const Outcome spread = search(false), small = search(true);
    const std::string at = crosslinks ? "cross-link search" : "linear search";
    EXPECT_EQ(spread.mostThreads, 4) << at;
    EXPECT_EQ(small.mostThreads, 1) << at;
    EXPECT_EQ(small.found, spread.found) << at;
    EXPECT_EQ(small.log, spread.log) << at;
    EXPECT_GE(small.found.size(), run.size() / 2) << at;
    EXPECT_EQ(MaxSearchThreads(), 4) << at;
  }
  omp_set_num_threads(savedThreads);
  Multithreading = multithreading;
}

// The digest's room is refused before it cuts (on threads, by a worker of the count); the
// modified copies' room as they are made; the cross-link candidates' before they are
// evaluated. Each time the user is told which step ran out and what to narrow, nothing the
// search built stays, and the next search that fits runs and finds every scan's peptide.
TEST_F(SearchRunTest, ASearchPastItsMemoryStopsWithAMessageAndTheNextOneThatFitsRuns) {
  // Put back however the test ends, so that no later test runs under a budget.
  struct Restore {
    int threads = omp_get_max_threads();
    ~Restore() {
      SearchMemoryLimitBytes = 0;
      SmallSearchOnOneThread = true;
      omp_set_num_threads(threads);
      ui::AttachLogSink([](const std::string& line) { FormDebug->Minfo.Lines.Add(line); });
    }
  } restore;
  SmallSearchOnOneThread = false;
  const std::vector<sim::Spectrum> run = SmallRun();
  ChoosePeakList(sim::Mgf(run));
  FormMain->RbForwardAll.SetChecked(true);
  FormMain->EMaxMod.SetText("3");
  // The cross-link rows add a scan of two ubiquitin peptides joined by DSS/BS3 (the first
  // one's fragments, the pair's precursor), so that the search has candidates.
  std::vector<sim::Spectrum> linked = run;
  {
    std::mt19937 random(11);
    const std::string a = "TLTGKTITLEVEPSDTIENVK", b = "LIFAGKQLEDGR";
    sim::Spectrum& s = linked.emplace_back(sim::Simulate(a, 3, random));
    s.precursorMz = (sim::PeptideMass(a) + sim::PeptideMass(b) + 138.06808 + 3 * sim::kHydrogen) / 3;
  }
  struct Case {
    int threads;
    bool semi;
    uint64_t budget;  // 0: a byte more than the search takes before its cross-link part
    const char* step;
    bool crosslink;
  } const cases[] = {
      {1, true, 64 << 10, "digest of the forwarded proteins", false},
      {4, true, 64 << 10, "digest of the forwarded proteins", false},
      {1, false, 1, "modifications of the forwarded proteins", false},
      {4, false, 1, "modifications of the forwarded proteins", false},
      {1, false, 0, "cross-link search", true},
      {4, false, 0, "cross-link search", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + ", " + std::to_string(c.threads) + " threads");
    omp_set_num_threads(c.threads);
    (c.threads > 1 ? FormMain->ON1 : FormMain->OFF1).Click();
    FormMain->CbSemiDigest.SetChecked(c.semi);
    if (c.crosslink && !AnyCrosslinkerSelected) {
      FormMain->EMaxMod.SetText("0");
      ui::StringGrid& linkers = FormMain->SgXlinkers;
      for (int row = 1; row < linkers.RowCount(); ++row)
        if (linkers.Cells(linkers.ColumnByHeader("Name"), row) == "DSS/BS3")
          linkers.ToggleCheckBox(linkers.ColumnByHeader("Selected"), row);
      FormMain->Clearfileselection1Click();
      ChoosePeakList(sim::Mgf(linked));
      FormMain->LOADselectedfiles1Click();
    }
    const size_t scans = c.crosslink ? linked.size() : run.size();
    uint64_t budget = c.budget;
    if (c.crosslink) {
      // What the search takes before its cross-link part, after a search that fits as
      // the one refused comes after one: a byte more is the budget.
      ui::AttachLogSink([&budget](const std::string& line) {
        if (line.find("Starting the crosslinking part") != std::string::npos) budget = SearchMemoryCharged() + 1;
        FormDebug->Minfo.Lines.Add(line);
      });
      for (int search = 0; search < 2; ++search) {
        host_->messages.clear();
        Start();
        ASSERT_TRUE(host_->Shown("Search Done!"));
      }
      ui::AttachLogSink([](const std::string& line) { FormDebug->Minfo.Lines.Add(line); });
      ASSERT_GT(Crosslinks.size(), 1u);
    }
    SearchMemoryLimitBytes = budget;
    host_->messages.clear();
    FormDebug->Minfo.Lines.Clear();
    Start();
    EXPECT_FALSE(host_->Shown("Search Done!"));
    ASSERT_EQ(host_->messages.size(), 1u);
    const std::string& message = host_->messages[0];
    EXPECT_TRUE(message.starts_with(std::string("Oops! There is not enough memory for the ") + c.step)) << message;
    EXPECT_NE(message.find("forward fewer proteins"), std::string::npos) << message;
    EXPECT_NE(message.find("fewer missed cleavages or variable modifications"), std::string::npos) << message;
    EXPECT_EQ(message.find("\r\n "), std::string::npos) << message;
    EXPECT_EQ(TimedLogLines(std::string("Error: not enough memory for the ") + c.step + ";"), 1);
    // Refused before a candidate is evaluated.
    EXPECT_EQ(LinesContaining("in-depth evaluation"), 0);
    ExpectIdle();
    EXPECT_FALSE(ui::Busy());
    // The loaded data stays; what the step built is gone.
    EXPECT_EQ(Scans.size(), scans + 1);
    ASSERT_EQ(Proteins.size(), 4u);
    for (const TProtein& p : Proteins) EXPECT_LE(p.Peptides.size(), 1u) << p.Name;
    EXPECT_EQ(ScanResults.size(), 1u);
    EXPECT_EQ(Crosslinks.size(), 1u);
    EXPECT_EQ(ResultGrids[1]->RowCount(), 2);
    if (c.crosslink) {
      SearchMemoryLimitBytes = 0;
      host_->messages.clear();
      Start();
      ASSERT_TRUE(host_->Shown("Search Done!"));
      EXPECT_GT(Crosslinks.size(), 1u);
      continue;
    }

    // The semi-specific digest left out, the same budget holds the tryptic one.
    if (!c.semi) SearchMemoryLimitBytes = 0;
    FormMain->CbSemiDigest.SetChecked(false);
    host_->messages.clear();
    Start();
    ASSERT_TRUE(host_->Shown("Search Done!"));
    const Found found = TopResults();
    ASSERT_EQ(found.size(), run.size());
    for (const auto& [scan, top] : found) EXPECT_EQ(std::get<1>(top), run[static_cast<size_t>(scan - 1)].peptide) << "scan " << scan;
    SearchMemoryLimitBytes = 0;
    host_->messages.clear();
    Start();
    EXPECT_EQ(TopResults(), found);
  }
}

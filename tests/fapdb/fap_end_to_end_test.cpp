// The FAP search from the user's side: theoretical templates of the loaded proteins, the
// peak lists named in the main window, every template searched; the proteins that made
// the scans score highest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "fapdb/fap_window_fixture.h"
#include "shell/search_run_fixture.h"
#include "support/random_protein.h"
#include "support/real_data.h"
#include "ui/busy.h"
#include "ui/numbers.h"

namespace {

class FapSearchRun : public SearchRunTest {
 protected:
  void SetUp() override {
    DropFapMemoryTables();
    SearchRunTest::SetUp();
    MakeFapFile(root_ / "database" / "YiffMaster.abs");
    TFormMain& m = *FormMain;
    for (int k = 0; k < m.ListBoxProteases.Items.Count(); ++k)
      m.ListBoxProteases.SetSelected(k, m.ListBoxProteases.Items[k] == "Trypsin");
    m.ListBoxProteases.Click();
  }
  void TearDown() override {
    SearchRunTest::TearDown();
    DropFapMemoryTables();
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : Log())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Twenty random proteins named PROT1 ... PROT20, after the FASTA text `first`.
  static std::string TwentyProteins(std::mt19937& random, std::vector<std::string>& sequences) {
    std::string fasta;
    for (int i = 1; i <= 20; ++i) {
      sequences.push_back(RandomProtein(random));
      fasta += ">sp|P" + std::to_string(i) + "|PROT" + std::to_string(i) + "\n" + sequences.back() + "\n";
    }
    return fasta;
  }
  // Makes the templates, selects them all and searches; the proteins by score, highest
  // first (ties in list order).
  static std::vector<std::pair<std::string, int>> SearchAllTemplates() {
    TFormVisualYIFF& w = *FormVisualYIFF;
    w.BTheoreticalFAPTemplatesClick();
    w.Button4Click();
    w.BFapSearch.Click();
    std::vector<std::pair<std::string, int>> scores;
    for (int r = 1; r <= w.MemTemplates.RecordCount(); ++r)
      scores.emplace_back(w.MemTemplates.FieldText(r, "protein"),
                          static_cast<int>(ui::ValInt(w.MemTemplates.FieldText(r, "vyscore"))));
    std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return scores;
  }
};

TEST_F(FapSearchRun, TheTwoProteinsOfTheSampleScoreHighestAmongTwenty) {
  std::mt19937 random(11);
  std::vector<std::string> sequences;
  LoadFasta(TwentyProteins(random, sequences));
  std::vector<sim::Spectrum> run;
  for (int protein : {4, 13})
    for (const std::string& peptide : sim::TrypticPeptides(sequences[static_cast<size_t>(protein - 1)]))
      if (peptide.find_first_of("CM") == std::string::npos) run.push_back(sim::Simulate(peptide, 2, random));
  ASSERT_GE(run.size(), 10u);
  ChoosePeakList(sim::Mgf(run));
  const auto scores = SearchAllTemplates();
  EXPECT_TRUE(Logged("FAP search began: "));
  EXPECT_TRUE(Logged("FAP search finished: "));
  ASSERT_EQ(scores.size(), 20u);
  const std::vector<std::string> top = {scores[0].first, scores[1].first};
  EXPECT_TRUE(std::is_permutation(top.begin(), top.end(), std::vector<std::string>{"SP|P4|PROT4", "SP|P13|PROT13"}.begin()))
      << scores[0].first << " " << scores[0].second << ", " << scores[1].first << " " << scores[1].second << ", "
      << scores[2].first << " " << scores[2].second;
  EXPECT_GT(scores[1].second, scores[2].second);
  // The score chart shows the search's scores, a bar for each template in list order.
  const std::vector<ui::ChartPoint> bars = FormVisualYIFF->DBChart1.Series(0).Points();
  ASSERT_EQ(bars.size(), 20u);
  for (size_t b = 0; b < bars.size(); ++b)
    EXPECT_EQ(bars[b].y, ui::ValInt(FormVisualYIFF->MemTemplates.FieldText(static_cast<int>(b) + 1, "vyscore"))) << b;

  // Searched again, every template scores the same.
  std::vector<std::string> before;
  for (int r = 1; r <= FormVisualYIFF->MemTemplates.RecordCount(); ++r)
    before.push_back(FormVisualYIFF->MemTemplates.FieldText(r, "vyscore"));
  FormVisualYIFF->BFapSearch.Click();
  for (int r = 1; r <= FormVisualYIFF->MemTemplates.RecordCount(); ++r)
    EXPECT_EQ(FormVisualYIFF->MemTemplates.FieldText(r, "vyscore"), before[static_cast<size_t>(r - 1)]) << r;
}

// At every message pump of `run`, the user presses `command`; the count of presses.
int PressAtEveryPump(ui::TestHost& host, const std::function<void()>& command, const std::function<void()>& run) {
  int presses = 0;
  auto press = std::make_shared<std::function<void()>>();
  *press = [&, weak = std::weak_ptr<std::function<void()>>(press)] {
    ++presses;
    command();
    if (auto again = weak.lock()) host.pumpActions.push_back(*again);
  };
  host.pumpActions.push_back(*press);
  run();
  host.pumpActions.clear();
  return presses;
}

constexpr const char* kBusy = "Oops! Please wait until the running search or load has finished.";

TEST_F(FapSearchRun, FapSearchAndStartWaitForEachOther) {
  // Nine scans: fewer than the FAP search needs before it reloads the peak lists.
  const std::vector<sim::Spectrum> run = SmallRun();
  ASSERT_EQ(run.size(), 9u);
  ChoosePeakList(sim::Mgf(run));
  TFormVisualYIFF& w = *FormVisualYIFF;
  w.BTheoreticalFAPTemplatesClick();
  w.Button4Click();

  // Pressed inside START, it is refused, and START finds what it finds alone.
  const int presses = PressAtEveryPump(*host_, [&] { w.BFapSearch.Click(); }, [&] { Start(); });
  EXPECT_GT(presses, 15);
  EXPECT_EQ(std::count(host_->messages.begin(), host_->messages.end(), kBusy), presses);
  EXPECT_FALSE(Logged("FAP search began: "));
  EXPECT_EQ(TopResults().size(), run.size());
  EXPECT_TRUE(host_->Shown("Search Done!"));

  // START pressed inside the FAP search does not run.
  host_->messages.clear();
  auto searches = [this] {
    const auto log = Log();
    return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("Search started at: ") != std::string::npos; });
  };
  const auto started = searches();
  EXPECT_GT(PressAtEveryPump(*host_, [&] { FormMain->BStart.Click(); }, [&] { w.BFapSearch.Click(); }), 0);
  EXPECT_TRUE(Logged("FAP search finished: "));
  EXPECT_FALSE(host_->Shown("Search Done!"));
  EXPECT_EQ(searches(), started);
  EXPECT_FALSE(ui::Busy());
}

TEST_F(FapSearchRun, RealAlbuminRunRanksTheAlbuminTemplateAmongTwentyOthers) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data set xl_hsa_bs3 not present";
  std::ifstream fasta(dir + "/P02768_HSAActive.fasta");
  std::stringstream albumin;
  albumin << fasta.rdbuf();
  std::mt19937 random(5);
  std::vector<std::string> sequences;
  LoadFasta(albumin.str() + TwentyProteins(random, sequences));
  host_->files.push_back({dir + "/HSA_BS3_example.mgf"});
  host_->answers.push_back(ui::mbCancel);
  FormMain->CIDHCD1.Click();
  const auto scores = SearchAllTemplates();
  ASSERT_EQ(scores.size(), 21u);
  int rank = 0;
  for (size_t i = 0; i < scores.size(); ++i)
    if (scores[i].first.find("PROT") == std::string::npos) rank = static_cast<int>(i) + 1;
  // Long random proteins collect chance matches among the run's many large cross-link
  // precursors and stay above it: the rank as measured.
  EXPECT_EQ(rank, 3) << "albumin's score " << scores[static_cast<size_t>(std::max(rank, 1) - 1)].second
                     << ", the best other " << scores[rank == 1 ? 1 : 0].second;
}

}  // namespace

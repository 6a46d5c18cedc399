#include "crosslink/crosslink_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "crosslink_fixture.h"
#include "model/log_clock.h"

namespace {

class CrosslinkSearch : public CrosslinkTest {
 protected:
  void SetUp() override {
    CrosslinkTest::SetUp();
    ToleranceMS2 = 0.2f;
    ToleranceDa = 0.05f;
    Proteins[1].L1accept = true;
    Proteins[1].Name = "Albumin";
    Proteins[1].Domain.resize(1);
    Proteins[1].Domain.push_back({"Domain I", 1, 100});
    a_ = AddPeptide("GAKLVPEDR");
    b_ = AddPeptide("WWKYFHHR");
    Pep(1, a_).FirstRes = 10;
    Pep(1, b_).FirstRes = 40;
    // Three b ions of peptide A in a charge-3 scan of the pair.
    std::vector<TestPeak> peaks;
    double m = 0;
    for (int i = 1; i <= 4; ++i) {
      m += Pep(1, a_).ResMass[static_cast<size_t>(i)];
      if (i > 1) peaks.push_back({static_cast<float>(m + HydrogenMass)});
    }
    AddScan(Pep(1, a_).mass + 138.068f + Pep(1, b_).mass, 3, peaks);
  }
  int a_ = 0, b_ = 0;
};

TEST_F(CrosslinkSearch, EverySelectedLinkerInIndexOrder) {
  AddLinker("DSS", 138.068f, "K", "K");
  AddLinkerEntry("Off", 138.068f, "K", "K").Selected = false;
  AddLinker("BS3", 138.068f, "K", "K");
  Crosslinks.emplace_back().ProteinA = 7;  // left from an earlier search
  RunCrosslinkSearch();
  ASSERT_EQ(Crosslinks.size(), 3u);
  EXPECT_EQ(Crosslinks[1].Icrosslinker, 1);
  EXPECT_EQ(Crosslinks[2].Icrosslinker, 3);
  EXPECT_EQ(Crosslinks[1].Extra.Get().DomainA, "Domain I");
  EXPECT_EQ(CurrentCrosslinker, 3);
  EXPECT_TRUE(Proteins[1].SelectedForCrosslink);  // "All proteins"
  EXPECT_TRUE(Logged(" - Status: Starting the crosslinking part"));
  const auto at = std::find(log_.begin(), log_.end(), "The following proteins will be included in the Cross-link search:");
  ASSERT_NE(at, log_.end());
  EXPECT_EQ(*(at + 1), "Albumin");
}

TEST_F(CrosslinkSearch, AbortKeepsTheCandidatesFoundSoFar) {
  AddLinker("DSS", 138.068f, "K", "K");
  AddLinker("BS3", 138.068f, "K", "K");
  for (int k = 0; k < 50; ++k)
    host_->pumpActions.push_back([] {
      if (Crosslinks.size() > 1) AbortSearch = true;
    });
  RunCrosslinkSearch();
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].Icrosslinker, 1);
  EXPECT_EQ(Crosslinks[1].Extra.Get().DomainA, "Domain I");  // still carried through to the end
}

// A search of minutes must tell the log it is still going. With the log clock always due,
// every long step writes its progress line at its first pump, on one thread and on
// several, and the lines change nothing the search finds.
TEST_F(CrosslinkSearch, EveryLongStepLogsItsProgress) {
  AddLinker("DSS", 138.068f, "K", "K");
  AddPeptide("GAKLMKR");  // a middle peptide for the double links
  AddPeptide("WWKYFHHR", 0, AddProteinNamed("Partner"));
  Proteins[2].L1accept = true;
  Settings().crosslink.crossWork = true;
  Settings().crosslink.threePeptides = true;
  Settings().crosslink.minChargeDouble = StrictInt{3};
  const std::vector<std::string> steps = {": INTRA-protein cross-link search: ", ": INTER-protein cross-link search: ",
                                          ": CrossWork: ", ": Double cross-link search: ", ": Evaluating X-links: "};
  const auto found = [] {
    std::vector<std::string> out;
    for (size_t c = 1; c < Crosslinks.size(); ++c)
      out.push_back(Crosslinks[c].Description + std::to_string(Crosslinks[c].PeptideA) + "-" + std::to_string(Crosslinks[c].PeptideB));
    for (int r = 1; r <= ResultCount; ++r) out.emplace_back(ScanResults[static_cast<size_t>(r)].note.str());
    return out;
  };
  for (const bool threads : {false, true}) {
    Settings().level2.multithreading = threads;
    Apply();
    ResultCount = 0;
    RunCrosslinkSearch();
    const std::vector<std::string> quiet = found();
    ASSERT_GT(Crosslinks.size(), 1u);
    for (const std::string& step : steps) EXPECT_FALSE(Logged(step)) << step;

    const auto interval = std::exchange(LogClock::Interval(), std::chrono::nanoseconds{0});
    ResultCount = 0;
    RunCrosslinkSearch();
    LogClock::Interval() = interval;
    EXPECT_EQ(found(), quiet);
    for (const std::string& step : steps) EXPECT_TRUE(Logged(step)) << step << (threads ? " threaded" : "");
    log_.clear();
  }
}

// Every stage of the cross-link part names itself in the state label while it writes to the
// log: no line of it is written under the label of the step before, or under "Idle".
TEST_F(CrosslinkSearch, EveryStageNamesItselfInTheStateLabel) {
  AddLinker("DSS", 138.068f, "K", "K");
  AddPeptide("GAKLMKR");
  AddPeptide("WWKYFHHR", 0, AddProteinNamed("Partner"));
  Proteins[2].L1accept = true;
  Settings().crosslink.crossWork = true;
  Settings().crosslink.threePeptides = true;
  Settings().crosslink.minChargeDouble = StrictInt{3};
  Apply();
  RecordedProgress progress;
  progress.SetActivity("Before");
  std::vector<std::pair<std::string, std::string>> said;  // log line, label then
  ui::AttachLogSink([&](const std::string& line) { said.emplace_back(line, progress.Activity()); });
  RunCrosslinkSearch();
  ui::DetachLogSink();
  ASSERT_GT(Crosslinks.size(), 1u);
  ASSERT_GT(said.size(), 10u);
  for (const auto& [line, activity] : said)
    EXPECT_TRUE(activity != "Idle" && activity != "" && activity != "Before") << line << " said with \"" << activity << "\"";
  for (const char* step : {"DSS activating peptides", "Creating XODYS scans", "DSS XODYS intra", "DSS XODYS inter",
                           "DSS CrossWork", "DSS double X-links", "Evaluating X-links"})
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const auto& s) { return s.second == step; }) ||
                std::any_of(progress.moves.begin(), progress.moves.end(), [&](const auto& m) { return m.activity == step; }))
        << step;
}

TEST_F(CrosslinkSearch, TopRankedProteinsOnly) {
  AddLinker("DSS", 138.068f, "K", "K");
  Settings().crosslink.allProteins = false;
  Settings().crosslink.topProteins = true;
  Settings().crosslink.topRanking = StrictInt{5};
  Apply();
  RunCrosslinkSearch();  // protein 1 is unranked
  EXPECT_FALSE(Proteins[1].SelectedForCrosslink);
  EXPECT_EQ(Crosslinks.size(), 1u);
  Proteins[1].Ranking = 5;
  RunCrosslinkSearch();
  EXPECT_EQ(Crosslinks.size(), 2u);
}

}  // namespace

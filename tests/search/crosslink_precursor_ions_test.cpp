// The precursor ions of results, with and without the linker remnant, and the peaks of
// the scan that show them; the pumps of the walks of the results after the cross-link
// evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "crosslink/crosslink_precursor_ions.h"
#include "model/globals.h"
#include "model/log_clock.h"
#include "model/settings.h"
#include "model/spectrum_utils.h"
#include "model/spread_blocks.h"
#include "search/promob.h"
#include "search/protein_scoring.h"
#include "search/result_scoring.h"
#include "search/scoring_records.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

class CrosslinkPrecursorIonsTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    ResetRunState();
    Proteins.resize(2);
    Proteins[1].Peptides.resize(3);
    Proteins[1].Peptides[1].mass = 1000.0f;
    Proteins[1].Peptides[2].mass = 1500.0f;
    Crosslinkers.resize(2);
    Crosslinkers[1].mass = 138.068f;
    Scans.resize(2);
    Scans[1].precursor = 700.0f;
    Scans[1].numcharge = 2;
  }
  void TearDown() override {
    ClearGlobalLists();
    ResetRunState();
  }
  static TScanResult& AddResult(bool crosslink) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = 1;
    r.ProteinAID = r.PeptideAID = 1;
    r.Crosslink = crosslink;
    if (crosslink) {
      r.ProteinBID = 1;
      r.PeptideBID = 2;
      r.ICrosslinker = 1;
    }
    return r;
  }
  static float Mz(float mass, int z) { return (mass + static_cast<float>(z) * HydrogenMass) / static_cast<float>(z); }
};

TEST_F(CrosslinkPrecursorIonsTest, IonsUpToTheScansChargeWithTheLinkerRemnantOfEachSide) {
  AddResult(false);
  AddResult(true);
  ScanResults[2].PrecursorIon.Edit().mypepAXM[1] = 5;  // stale
  AddResult(true);  // the same, without a table written before
  CalculateCrosslinkPrecursorIons();
  // Worked out from its masses when read, the same table.
  EXPECT_FALSE(ScanResults[3].PrecursorIon.Allocated());
  const TprecursorIons fresh = ScanResults[3].PrecursorIon.Get(), stale = ScanResults[2].PrecursorIon.Get();
  for (auto row : {&TprecursorIons::MyPrec, &TprecursorIons::MypepA, &TprecursorIons::mypepAX, &TprecursorIons::mypepB,
                   &TprecursorIons::mypepBX, &TprecursorIons::mypepC, &TprecursorIons::mypepCX, &TprecursorIons::mypepAXM})
    EXPECT_EQ(fresh.*row, stale.*row);
  EXPECT_FALSE(ScanResults[1].PrecursorIon.Allocated());  // linear: no table of its own
  const TprecursorIons& linear = ScanResults[1].PrecursorIon.Get();
  EXPECT_EQ(linear.MyPrec[1], 700.0f);
  EXPECT_EQ(linear.MypepA[1], Mz(1000, 1));
  EXPECT_EQ(linear.MypepA[2], Mz(1000, 2));
  EXPECT_EQ(linear.MypepA[3], 0);  // above the scan's charge
  EXPECT_EQ(linear.mypepAX[1], 0);
  EXPECT_EQ(linear.mypepB[1], 0);
  const TprecursorIons& link = ScanResults[2].PrecursorIon.Get();
  // MassA and MassB 0: the whole linker stays on each peptide.
  EXPECT_EQ(link.mypepAX[2], Mz(1000 + 138.068f, 2));
  EXPECT_EQ(link.mypepBX[1], Mz(1500 + 138.068f, 1));
  EXPECT_EQ(link.mypepB[2], Mz(1500, 2));
  EXPECT_EQ(link.mypepC[1], Mz(0, 1));  // no third peptide
  EXPECT_EQ(link.mypepAXM[1], 0);

  Crosslinkers[1].MassA = 54.0f;
  Crosslinkers[1].MassB = 85.0f;
  CalculateCrosslinkPrecursorIons();
  EXPECT_EQ(ScanResults[2].PrecursorIon.Get().mypepAX[1], Mz(1054, 1));
  EXPECT_EQ(ScanResults[2].PrecursorIon.Get().mypepBX[1], Mz(1585, 1));
  EXPECT_EQ(ScanResults[2].PrecursorIon.Get().mypepCX[1], Mz(85, 1));
}

TEST_F(CrosslinkPrecursorIonsTest, PeaksWithinHalfAThomsonThatAreNoIsotopeShowTheIons) {
  AddResult(false);
  AddResult(true);
  CalculateCrosslinkPrecursorIons();
  const float a2 = Mz(1000, 2), bx1 = Mz(1500 + 138.068f, 1), b1 = Mz(1500, 1);
  Scans[1].mz = {0, a2 + 0.5f, b1 - 0.3f, bx1 + 0.2f, 1600};
  Scans[1].peaktype = {"", "mono", "isotope", "", ""};
  ScanResults[1].Extra.Edit().HasPA = true;  // a linear result never shows them
  AddResult(false);
  FindCrosslinkPrecursorPeaks();
  EXPECT_FALSE(ScanResults[1].Extra.Get().HasPA);
  const TScanResultExtra& link = ScanResults[2].Extra.Get();
  EXPECT_TRUE(link.HasPA);
  EXPECT_FALSE(link.HasPAX);
  EXPECT_FALSE(link.HasPB);  // only an isotope peak
  EXPECT_TRUE(link.HasPBX);
  EXPECT_FALSE(ScanResults[3].Extra.Allocated());  // linear, nothing written before
}

// Enough results to be spread over threads, linear and cross-linked, some naming no scan
// or peptide, and some with a table written before.
void MakeRandomResults(int results = 20000) {
  std::mt19937 random(7);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  Scans.resize(40);
  for (size_t s = 1; s < Scans.size(); ++s) {
    Scans[s].precursor = static_cast<float>(uniform(300, 1500));
    Scans[s].numcharge = uniform(0, 4);
    Scans[s].mz.assign(1, 0);
    for (int j = uniform(0, 30); j > 0; --j) Scans[s].mz.push_back(static_cast<float>(uniform(2000, 30000)) / 20);
    Scans[s].peaktype.assign(Scans[s].mz.size(), "");
    for (auto& t : Scans[s].peaktype) t = uniform(0, 3) == 0 ? "isotope" : "";
  }
  for (int k = 0; k < results; ++k) {
    TScanResult& r = ScanResults.emplace_back();
    r.Crosslink = uniform(0, 5) == 0;
    if (r.Crosslink) {
      r.ProteinBID = 1;
      r.PeptideBID = 2;
      r.ICrosslinker = 1;
    }
    r.ScanID = uniform(0, 41);
    r.ProteinAID = uniform(0, 2);
    r.PeptideAID = uniform(0, 3);
    if (uniform(0, 20) == 0) r.PrecursorIon.Edit().MyPrec[2] = 9;
  }
}

// A result's table and flags, one text.
std::string ObservedAt(size_t i) {
  const TScanResult& r = ScanResults[i];
  const TprecursorIons t = r.PrecursorIon.Get();
  const TScanResultExtra& e = r.Extra.Get();
  std::string line = std::to_string(e.HasPA) + std::to_string(e.HasPAX) + std::to_string(e.HasPB) +
                     std::to_string(e.HasPBX) + std::to_string(r.PrecursorIon.Allocated()) +
                     std::to_string(r.Extra.Allocated());
  for (const auto* a : {&t.MyPrec, &t.MypepA, &t.mypepAX, &t.mypepB, &t.mypepBX, &t.mypepC, &t.mypepCX,
                        &t.mypepAXM, &t.mypepBXM, &t.mypepCXM})
    for (float v : *a) {
      char buf[24];
      std::snprintf(buf, sizeof buf, " %a", static_cast<double>(v));
      line += buf;
    }
  return line;
}

// Every result's, one text each.
std::vector<std::string> Observed() {
  std::vector<std::string> out;
  for (size_t i = 0; i < ScanResults.size(); ++i) out.push_back(ObservedAt(i));
  return out;
}

void UseThreads(int threads) {
  Multithreading = threads > 1;
#ifdef _OPENMP
  omp_set_num_threads(threads);
#endif
}

// The same tables and flags however many threads work them out.
TEST_F(CrosslinkPrecursorIonsTest, SameTablesAndFlagsForAnyThreadCount) {
  MakeRandomResults();
  const std::vector<TScanResult> start = ScanResults;
#ifdef _OPENMP
  const int defaultThreads = omp_get_max_threads();
#endif
  // The two steps one after the other on one thread, against them and the one walk that
  // does both on each count.
  std::vector<std::string> expected;
  for (int threads : {1, 2, 4, 8})
    for (const bool oneWalk : {false, true}) {
      SCOPED_TRACE(testing::Message() << threads << " threads" << (oneWalk ? ", one walk" : ""));
      ScanResults = start;
      UseThreads(threads);
      if (oneWalk) {
        CrosslinkPrecursorIonsAndPeaks();
      } else {
        CalculateCrosslinkPrecursorIons();
        FindCrosslinkPrecursorPeaks();
      }
      const std::vector<std::string> got = Observed();
      if (expected.empty()) expected = got;
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "result " << i;
    }
#ifdef _OPENMP
  omp_set_num_threads(defaultThreads);
#endif
  // A table written before keeps the entries the step leaves alone.
  for (size_t i = 1; i < start.size(); ++i)
    if (start[i].PrecursorIon.Allocated()) ASSERT_EQ(ScanResults[i].PrecursorIon.Get().MyPrec[2], 9) << i;
}

// A step of the search that walks every result after the cross-link evaluation: what it
// writes, one text per record, and a start that makes it write every record it walks.
struct ResultWalkStep {
  const char* name;  // that of its progress lines
  void (*prepare)();
  void (*run)();
  size_t (*records)();
  std::string (*record)(size_t);
};

size_t ResultRecords() { return ScanResults.size(); }

const ResultWalkStep kResultWalkSteps[] = {
    {"Cross-link precursor ions", [] {}, CrosslinkPrecursorIonsAndPeaks, ResultRecords, ObservedAt},
    {"Cross-link YIFF scores",
     [] {
       for (TScanResult& r : ScanResults) r.YIFFYScore = r.YIFFBScore = r.YIFFExpected = -1;
     },
     YiffScoreCrosslinks, ResultRecords,
     [](size_t i) {
       const TScanResult& r = ScanResults[i];
       return std::to_string(r.YIFFYScore) + " " + std::to_string(r.YIFFBScore) + " " + std::to_string(r.YIFFExpected);
     }},
    {"Cross-link SNR",
     [] {
       ResultCount = static_cast<int>(ScanResults.size()) - 1;
       for (TScanResult& r : ScanResults) r.SNR = -1;
     },
     CalculateCrosslinkSNR, ResultRecords,
     [](size_t i) {
       const TScanResult& r = ScanResults[i];
       char text[24];
       std::snprintf(text, sizeof text, "%a ", static_cast<double>(r.SNR));
       return text + std::to_string(r.AverageRelativeMissIntensity);
     }},
    // The scans' top results follow the results' scores.
    {"Cross-link scores",
     [] {
       for (TScanResult& r : ScanResults) r.resultscore = -1;
     },
     ScoreCrosslinkResults, [] { return ScanResults.size() + Scans.size(); },
     [](size_t i) {
       if (i >= ScanResults.size()) {
         const TScan& scan = Scans[i - ScanResults.size()];
         return std::to_string(scan.Topresult) + " " + std::to_string(scan.Topscore);
       }
       char text[24];
       std::snprintf(text, sizeof text, "%a", static_cast<double>(ScanResults[i].resultscore));
       return std::string(text);
     }},
    // The proteins' counts grow as the results are walked.
    {"Ranking proteins based on cross-links",
     [] {
       for (size_t i = 0; i < ScanResults.size(); ++i) ScanResults[i].resultscore = static_cast<float>(i % 41);
     },
     RankProteinsByCrosslinks, [] { return Proteins.size(); },
     [](size_t i) {
       const TProtein& p = Proteins[i];
       return std::to_string(p.XAPepObservations) + " " + std::to_string(p.XBPepObservations) + " " +
              std::to_string(p.XABPepObservations);
     }},
};

std::vector<std::string> ObservedBy(const ResultWalkStep& step) {
  std::vector<std::string> out;
  for (size_t i = 0; i < step.records(); ++i) out.push_back(step.record(i));
  return out;
}

// Millions of results take each of these steps seconds: the window pumps while they work
// them out, a stop pressed then is left to the steps that stop (every result found is
// still worked out), and the log hears how far each got. The same outcome on any thread count.
TEST_F(CrosslinkPrecursorIonsTest, TheWindowPumpsWhileTheResultsAreWorkedOut) {
  // Enough results for slices of blocks on 4 threads.
  MakeRandomResults(80000);
  Proteins[1].Peptides[1].sequence = "PEPTIDEKR";
  Proteins[1].Peptides[2].sequence = "SAMPLEK";
  for (size_t s = 1; s < Scans.size(); ++s) {
    Scans[s].intensity.assign(Scans[s].mz.size(), 100);
    Scans[s].RelativeIntensity.assign(Scans[s].mz.size(), static_cast<int32_t>(s % 30));
  }
  const std::vector<TScanResult> start = ScanResults;
  const std::vector<TScan> startScans = Scans;
#ifdef _OPENMP
  const int defaultThreads = omp_get_max_threads();
#endif
  std::vector<std::string> log;
  ui::AttachLogSink([&](const std::string& line) { log.push_back(line); });
  const auto interval = std::exchange(LogClock::Interval(), std::chrono::nanoseconds{0});
  const auto pumpInterval = std::exchange(ResultWalk::PumpInterval(), std::chrono::nanoseconds{0});
  for (const ResultWalkStep& step : kResultWalkSteps) {
    SCOPED_TRACE(step.name);
    ScanResults = start;
    Scans = startScans;
    UseThreads(1);
    step.prepare();
    const std::vector<TScanResult> prepared = ScanResults;
    const std::vector<std::string> before = ObservedBy(step);
    step.run();
    const std::vector<std::string> expected = ObservedBy(step);
    // The first and the last record the step changes: at a pump within the walk the one is
    // written and the other not yet (or not yet wholly, when they are one).
    size_t first = before.size(), last = 0;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != expected[i]) first = std::min(first, i), last = i;
    ASSERT_LE(first, last);
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      ScanResults = prepared;
      Scans = startScans;
      for (TProtein& p : Proteins) p.XAPepObservations = p.XBPepObservations = p.XABPepObservations = 0;
      UseThreads(threads);
      AbortSearch = false;
      log.clear();
      ui::ScopedTestHost host;
      bool withinWalk = false;
      std::function<void()> watch = [&] {
        withinWalk = withinWalk || (step.record(first) != before[first] && step.record(last) != expected[last]);
        AbortSearch = true;
        host->pumpActions.push_back(watch);
      };
      host->pumpActions.push_back(watch);
      step.run();
      EXPECT_GT(host->processMessagesCalls, 0);
      EXPECT_TRUE(withinWalk) << "a pump within the walk";
      EXPECT_TRUE(AbortSearch);
      EXPECT_EQ(ObservedBy(step), expected);
      const std::string tail = " of " + std::to_string(LastResultIndex()) + " results done";
      EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) {
        return l.find(std::string(": ") + step.name + ": ") != std::string::npos && l.ends_with(tail);
      }));
    }
  }
  ResultWalk::PumpInterval() = pumpInterval;
  LogClock::Interval() = interval;
  ui::DetachLogSink();
#ifdef _OPENMP
  omp_set_num_threads(defaultThreads);
#endif
}

TEST_F(CrosslinkPrecursorIonsTest, AnySelectedLinkerFromEntryZeroOn) {
  CheckCrosslinkersSelected();
  EXPECT_FALSE(AnyCrosslinkerSelected);
  Crosslinkers[0].Selected = true;
  CheckCrosslinkersSelected();
  EXPECT_TRUE(AnyCrosslinkerSelected);
}

}  // namespace

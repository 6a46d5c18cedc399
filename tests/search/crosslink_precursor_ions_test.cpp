// The precursor ions of results, with and without the linker remnant, and the peaks of
// the scan that show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
void MakeRandomResults() {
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
  for (int k = 0; k < 20000; ++k) {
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

// Every result's table and flags, one text each.
std::vector<std::string> Observed() {
  std::vector<std::string> out;
  for (const TScanResult& r : ScanResults) {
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
    out.push_back(line);
  }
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

// Millions of results take the step seconds: the window pumps while it works them out, a
// stop pressed then is left to the steps that stop (every result found still gets its
// table and flags), and the log hears how far it got.
TEST_F(CrosslinkPrecursorIonsTest, TheWindowPumpsWhileTheResultsAreWorkedOut) {
  MakeRandomResults();
  const std::vector<TScanResult> start = ScanResults;
  const std::vector<std::string> before = Observed();
  CrosslinkPrecursorIonsAndPeaks();
  const std::vector<std::string> expected = Observed();
#ifdef _OPENMP
  const int defaultThreads = omp_get_max_threads();
#endif
  std::vector<std::string> log;
  ui::AttachLogSink([&](const std::string& line) { log.push_back(line); });
  const auto interval = std::exchange(LogClock::Interval(), std::chrono::nanoseconds{0});
  for (int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    ScanResults = start;
    UseThreads(threads);
    AbortSearch = false;
    log.clear();
    ui::ScopedTestHost host;
    size_t doneAtPump = 0, waitingAtPump = 0;
    host->pumpActions.push_back([&] {
      const std::vector<std::string> now = Observed();
      for (size_t i = 1; i < now.size(); ++i) {
        if (before[i] == expected[i]) continue;
        doneAtPump += now[i] == expected[i];
        waitingAtPump += now[i] == before[i];
      }
      AbortSearch = true;
    });
    CrosslinkPrecursorIonsAndPeaks();
    EXPECT_GT(host->processMessagesCalls, 0);
    EXPECT_GT(doneAtPump, 0u) << "a pump within the walk";
    EXPECT_GT(waitingAtPump, 0u) << "a pump within the walk";
    EXPECT_TRUE(AbortSearch);
    EXPECT_EQ(Observed(), expected);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
      return l.find(": Cross-link precursor ions: ") != std::string::npos && l.ends_with(" of 20000 results done");
    }));
  }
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

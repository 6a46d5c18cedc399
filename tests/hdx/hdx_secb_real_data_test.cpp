// The HDX analysis on scans simulated from the SecB uptake table: the peak lists are
// loaded and deisotoped by the program, the deuterated file is marked through the file
// grid, each reference scan is identified as its peptide of the SecB protein, and
// "Step 3: Analyse" runs. Every peptide's own exposures must come out as kept pairs that
// measure the table's uptake; how many clusters measure their simulated label is pinned.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hdx/form_hdx.h"
#include "model/globals.h"
#include "model/peptide.h"
#include "shell/run_preparation_fixture.h"
#include "support/real_data.h"
#include "support/simulated_hdx_run.h"

namespace {

class SecBHDX : public RunPreparationProgramTest {
 protected:
  void SetUp() override {
    folder_ = RealDataFolder("hdx_pyhdx_ecsecb_table");
    if (folder_.empty()) GTEST_SKIP() << "hdx_pyhdx_ecsecb_table is not there";
    RunPreparationProgramTest::SetUp();
  }

  void Arrange() { ASSERT_NO_FATAL_FAILURE(simhdx::LoadSecBRun(*host_, root_, folder_, peptides_)); }
  static int ReferenceScan(size_t peptide) { return simhdx::ReferenceScan(peptide); }
  int DeuteratedScan(size_t peptide, size_t exposure) const {
    return simhdx::DeuteratedScan(peptides_, peptide, exposure);
  }

  std::string folder_;
  std::vector<simhdx::Peptide> peptides_;
};

TEST_F(SecBHDX, OwnExposuresPairWithTheirUptakeAndClustersMeasureTheirLabel) {
  ASSERT_NO_FATAL_FAILURE(Arrange());
  ASSERT_EQ(Scans.size(), 1 + peptides_.size() * 7);
  FormHDX->BHDXAnalyse.Click();
  EXPECT_TRUE(host_->messages.empty());

  int ownPairs = 0, clusters = 0, measured = 0;
  for (size_t i = 0; i < peptides_.size(); ++i) {
    const simhdx::Peptide& p = peptides_[i];
    for (size_t e = 0; e < p.exposures.size(); ++e) {
      const THDXresult* own = nullptr;
      for (size_t b = 1; b < HDXResults.size(); ++b)
        if (HDXResults[b].HScanPointer == ReferenceScan(i) && HDXResults[b].DScanPointer == DeuteratedScan(i, e))
          own = &HDXResults[b];
      ASSERT_NE(own, nullptr) << p.sequence << " at " << p.exposures[e].minutes;
      EXPECT_NEAR(own->DeltaMass, p.exposures[e].uptakeDa, 0.01) << p.sequence << " at " << p.exposures[e].minutes;
      EXPECT_GE(own->Clusterscore, 30) << p.sequence << " at " << p.exposures[e].minutes;
      if (own->Clusterscore < 30) continue;
      ++ownPairs;
      const int n = static_cast<int>(p.sequence.size());
      for (int c = 1; c <= own->MatchingClusters; ++c) {
        const THDXcluster& cl = own->HDXCluster[static_cast<size_t>(c)];
        const std::string ion = own->Hscan->Iontype[static_cast<size_t>(cl.HMonoPointer)];
        const int count = own->Hscan->Ioncount[static_cast<size_t>(cl.HMonoPointer)];
        ++clusters;
        double label = -1;
        if (ion == "b") label = simhdx::FragmentLabel(p.sequence, 1, count, p.exposures[e].uptakeDa);
        if (ion == "y") label = simhdx::FragmentLabel(p.sequence, n - count + 1, n, p.exposures[e].uptakeDa);
        measured += std::abs(cl.HDAverageMass - label) <= 0.1;
      }
    }
  }
  EXPECT_EQ(ownPairs, 378);
  RecordProperty("clusters", clusters);
  RecordProperty("measured", measured);
  // The clusters of the own pairs, and those within 0.1 Da of their simulated label; the
  // rest met a neighbouring cluster in the deisotoping or a nearer partner in the walk.
  EXPECT_EQ(clusters, 7594);
  EXPECT_EQ(measured, 6119);
  EXPECT_EQ(HDXResults.size() - 1, 435u);
}

}  // namespace

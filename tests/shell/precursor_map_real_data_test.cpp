// The precursor map after a linear search of a real run whose linear identifications were
// published: the unique precursors behind those identifications are drawn as peptides.
#include <gtest/gtest.h>

#include "published_psms.h"
#include "search_run_fixture.h"
#include "support/real_data.h"
#include "tools/form_precursors.h"

namespace {

TEST_F(SearchRunTest, ThePrecursorMapDrawsPublishedLinearIdentificationsAsPeptides) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  SearchAlbuminRun(dir);
  ASSERT_TRUE(host_->Shown("Search Done!"));
  const std::map<std::string, std::string> published = PublishedLinearPsms(dir + "/HSA_BS3_identifications.csv");
  ASSERT_EQ(published.size(), 122u);

  // A scan whose top result is the published peptide.
  const auto confirmed = [&](int32_t s) {
    if (s < 1 || static_cast<size_t>(s) >= Scans.size()) return false;
    const auto it = published.find(Scans[s].finnegan);
    const int top = Scans[s].Topresult;
    if (it == published.end() || top < 1) return false;
    const TScanResult& r = ScanResults[static_cast<size_t>(top)];
    return SameMass(std::string(Proteins[r.ProteinAID].Peptides[r.PeptideAID].sequence)) == it->second;
  };
  int holding = 0, asPeptide = 0;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    const TUniquePrecursor& u = UniquePrecursors[k];
    bool any = false;
    for (size_t i = 1; i < u.Scans.size(); ++i) any |= confirmed(u.Scans[i]);
    if (!any) continue;
    ++holding;
    if (u.ResultGroup == kGroupPeptide || u.ResultGroup == kGroupModified) {
      ++asPeptide;
      continue;
    }
    // The others' results are low-scoring ("Low Score": too few fragments or a score
    // below the high-score threshold), or ignored below the minimum score: no ID.
    const TScanResult& top = ScanResults[static_cast<size_t>(Scans[u.Scans[1]].Topresult)];
    EXPECT_EQ(top.ResultGroup, kGroupLowScore) << u.precursormass;
    EXPECT_EQ(u.ResultGroup, top.ignore ? kGroupNoID : kGroupLowScore) << u.precursormass;
  }
  // What the map shows is what the groups say.
  int drawnAsPeptide = 0;
  for (int g : {kGroupPeptide, kGroupModified})
    for (const ui::ChartSeries* s : {&FormPrecursors->Series2D(g), &FormPrecursors->Series3D(g)}) drawnAsPeptide += s->Count();
  int classified = 0;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k)
    classified += UniquePrecursors[k].ResultGroup == kGroupPeptide || UniquePrecursors[k].ResultGroup == kGroupModified;
  std::cout << asPeptide << " of " << holding << " unique precursors holding a published linear identification "
            << "drawn as peptides; " << classified << " peptide precursors in all\n";
  EXPECT_EQ(drawnAsPeptide, 2 * classified);
  EXPECT_EQ(holding, 83);
  EXPECT_EQ(asPeptide, 75);
}

}  // namespace

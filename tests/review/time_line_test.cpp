// The result time line: one bar per identified peptide of each protein.
#include <gtest/gtest.h>

#include "review/form_time_line.h"
#include "review/protein_fixture.h"
#include "search/peptide_observations.h"

namespace {

class TimeLine : public ProgramTest {
 protected:
  static ui::ChartSeries& Bars() { return FormTimeLine->BarSeriesTimeline; }
};

TEST_F(TimeLine, ShowsItsControlsAndNothingBeforeASearch) {
  EXPECT_EQ(FormTimeLine->Caption(), "FormTimeLine");
  EXPECT_TRUE(FormTimeLine->RbMS2ByPeptides.Checked());
  EXPECT_TRUE(FormTimeLine->RbMsDirect.Checked());
  EXPECT_FALSE(FormTimeLine->Chart1.LegendVisible());
  FormTimeLine->Button1.Click();
  EXPECT_EQ(Bars().Count(), 0);
}

TEST_F(TimeLine, OneBarPerIdentifiedPeptideOfEachProtein) {
  LoadSmallSearch();
  Proteins[1].Peptides[1].Mods.Edit().Suffix = "+Ox(M1)";
  PeptideObservationStats();
  for (int pass = 0; pass < 2; ++pass) {  // pressing again gives the same chart
    FormTimeLine->Button1.Click();
    ASSERT_EQ(Bars().Count(), 3);
    struct Bar {
      double x, y;
      std::string label;
    };
    const auto bar = [](int protein, int peptide, const std::string& label) {
      const TPeptide& p = Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(peptide)];
      EXPECT_GT(p.Extra.Get().BestResult, 0);
      return Bar{static_cast<double>(p.Extra.Get().AvgRETN), p.mass, label};
    };
    // In ascending time; GGK and the decoy's peptide have no result.
    const Bar expected[] = {bar(1, 2, "PEPTIDER "), bar(1, 1, "MKPEPTIDER +Ox(M1)"),
                            bar(2, 1, "PEPTIDER ")};  // the same peptide in BETA
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(expected[i].label);
      EXPECT_EQ(Bars().X(i), expected[i].x);
      EXPECT_FLOAT_EQ(static_cast<float>(Bars().Y(i)), static_cast<float>(expected[i].y));
      EXPECT_EQ(Bars().Label(i), expected[i].label);
      EXPECT_EQ(Bars().PointColor(i), 0xFF0000u);
    }
  }
}

}  // namespace

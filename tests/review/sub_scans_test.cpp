// The spectrum window's sub-scan windows: four small charts, each one part of the
// annotated spectrum.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "review/form_sub_scan.h"
#include "review/spectrum_fixture.h"

namespace {

// Fixture for the sub-scan windows, built on the spectrum fixture; every helper reads the shared
// FormChart and template FormSubScan, so each test drives one chart's four slots.
class SubScans : public SpectrumTest {
 protected:
  static TFormChart& Chart() { return *FormChart; }
  // Slot k is taken from the chart's subscan list with at(), so a k past the list's end throws
  // instead of reading past it. Index 0 is left null, so only 1 to 4 name windows.
  static TFormSubScan& Slot(int k) { return *Chart().subscan.at(static_cast<size_t>(k)); }
  // Returns the x of every point in a slot's main series, in the series' own order, so the tests
  // can compare a whole slot against one expected vector.
  static std::vector<double> SlotXs(int k) {
    std::vector<double> xs;
    for (const ui::ChartPoint& p : Slot(k).SeriesMain.Points()) xs.push_back(p.x);
    return xs;
  }
  // One point in each series a slot copies, at x = the series index (and a second in 2).
  static void FillSpectrum() {
    // Each series s gets x = s, y = 10 * s and label "s" followed by s. kSeriesABC gives label
    // "s2", which the colour test relies on.
    for (int s : {kSeriesABC, kSeriesAYZ, kSeriesLoss, kSeriesPeptideAnchors, kSeriesOxonium, kSeriesGlycanFragments,
                  kSeriesBBC, kSeriesBYZ, kSeriesUndefined})
      Series(s).Add(s, 10 * s, "s" + std::to_string(s));
    // A second kSeriesABC point with its own colour, so the copy can be checked to keep a point's
    // colour over its series' colour.
    Series(kSeriesABC).Add(200, 5, "b2", 0x123456);
  }
  // Counts the forms whose name starts with "FormSubScan" (rfind at 0 tests for a prefix), leaving
  // out the template itself. The bool adds 0 or 1 per form.
  static int SubscanWindows() {
    int n = 0;
    for (const ui::Form* f : ui::Form::All()) n += f->Name().rfind("FormSubScan", 0) == 0 && f != FormSubScan;
    return n;
  }
};

// With the template at (100, 50), slot k opens at (100 + 10k, 50 + 10k): slot 2 sits at (120, 70).
// Each slot has the template's width, and the template stays hidden.
TEST_F(SubScans, SwitchingOnPlacesFourWindowsBesideTheTemplate) {
  FormSubScan->Left = 100;
  FormSubScan->Top = 50;
  Chart().CbSubscans.Click();
  // Switching on shows exactly one notice, because nothing is filled until a result is chosen.
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Subscans will be populated next time you select a result"});
  ASSERT_EQ(Chart().subscan.size(), 5u);
  EXPECT_EQ(Chart().subscan[0], nullptr);
  EXPECT_EQ(Chart().SubscanCounter, 4);
  const char* captions[] = {"", "Peptide Fragment Ions", "Glycan Fragments", "Neutral Losses",
                            "Cross-linked Peptide B Fragment Ions"};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(Slot(k).Caption(), captions[k]);
    EXPECT_EQ(Slot(k).Left, 100 + 10 * k);
    EXPECT_EQ(Slot(k).Top, 50 + 10 * k);
    EXPECT_TRUE(Slot(k).Visible());
    EXPECT_EQ(Slot(k).Width, FormSubScan->Width);
  }
  EXPECT_FALSE(FormSubScan->Visible());
  EXPECT_EQ(FormSubScan->Caption(), "Scan detail");
}

TEST_F(SubScans, EachSlotCopiesItsSeriesWhenItsOptionsAreOn) {
  struct Case {
    bool fragments, glycans, losses;
    // slot[0] stays empty so that slot k's expectation sits at index k.
    std::vector<double> slot[5];
  };
  // Expected x values per slot: peptide A keeps the kSeriesABC points, its own x first and then
  // 200, before kSeriesAYZ. kSeriesUndefined appears in no slot.
  const std::vector<double> peptideA = {kSeriesABC, 200, kSeriesAYZ}, glycan = {10, 11, 12}, loss = {kSeriesLoss},
                            peptideB = {kSeriesBBC, kSeriesBYZ};
  const std::vector<Case> cases = {
      {true, true, true, {{}, peptideA, glycan, loss, peptideB}},
      {false, true, true, {{}, {}, glycan, loss, {}}},
      {true, false, true, {{}, peptideA, {}, {}, peptideB}},
      {true, true, false, {{}, peptideA, glycan, {}, peptideB}},
  };
  // Switched on once; every case below reuses the same four windows.
  Chart().CbSubscans.Click();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fragments) + std::to_string(c.glycans) + std::to_string(c.losses));
    // Every slot holds the previous result first: a slot whose option is off is emptied.
    Chart().ClearChart();
    // One stale point in a series of each slot, so an option that is off must leave its slot empty
    // rather than showing these.
    Series(kSeriesABC).Add(1, 1);
    Series(kSeriesLoss).Add(1, 1);
    Series(kSeriesOxonium).Add(1, 1);
    Series(kSeriesBYZ).Add(1, 1);
    Chart().PopulateSubscans();
    // The stale spectrum is cleared before the real one, so only the slots' own copies still hold
    // the stale points.
    Chart().ClearChart();
    FillSpectrum();
    // The three options are set after the spectrum is filled, so PopulateSubscans has to read them
    // when it is called.
    Chart().CbFragmentIons.SetChecked(c.fragments);
    Chart().CbGlycanFragments.SetChecked(c.glycans);
    Chart().CbLosses.SetChecked(c.losses);
    Chart().PopulateSubscans();
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(SlotXs(k), c.slot[k]) << "slot " << k;
  }
}

// A copied point keeps y and label. A point without its own colour takes its source series' draw
// colour, and "b2" keeps 0x123456.
TEST_F(SubScans, CopiedPointsKeepTheirValuesLabelsAndColours) {
  Chart().CbSubscans.Click();
  FillSpectrum();
  Chart().PopulateSubscans();
  const std::vector<ui::ChartPoint>& points = Slot(1).SeriesMain.Points();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].y, 10 * kSeriesABC);
  EXPECT_EQ(points[0].label, "s2");
  EXPECT_EQ(points[0].color, Series(kSeriesABC).DrawColor());
  EXPECT_EQ(points[1].label, "b2");
  EXPECT_EQ(points[1].color, 0x123456u);
  EXPECT_EQ(points[2].color, Series(kSeriesAYZ).DrawColor());
}

TEST_F(SubScans, NothingIsCopiedWhileTheOptionIsOff) {
  // Two clicks turn the option on and then off again. The windows exist but must receive nothing.
  Chart().CbSubscans.Click();
  Chart().CbSubscans.Click();
  FillSpectrum();
  Chart().PopulateSubscans();
  EXPECT_TRUE(Slot(1).SeriesMain.Points().empty());
}

// Off and on again brings back the same four windows rather than four more.
TEST_F(SubScans, SwitchingOffAndOnReusesTheWindows) {
  Chart().CbSubscans.Click();
  // The first slot's address is kept, to prove that switching on again returns the same object.
  const TFormSubScan* first = &Slot(1);
  for (int i = 0; i < 3; ++i) {
    Chart().CbSubscans.Click();
    // Each switch-off hides all four slots without destroying them.
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(Slot(k).Visible());
    Chart().CbSubscans.Click();
  }
  EXPECT_EQ(SubscanWindows(), 4);
  EXPECT_EQ(&Slot(1), first);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Slot(k).Visible());
  // A reused window keeps its caption.
  EXPECT_EQ(Slot(2).Caption(), "Glycan Fragments");
}

TEST_F(SubScans, TheWindowCleanUpClosesThemAndUnticksTheBox) {
  FormMain->Cleanupwindows1Click();  // nothing made yet: nothing to close
  Chart().CbSubscans.Click();
  FillSpectrum();
  Chart().PopulateSubscans();
  // Cleanup after slots hold data: it unticks the box, hides every slot and empties its chart.
  FormMain->Cleanupwindows1Click();
  EXPECT_FALSE(Chart().CbSubscans.Checked());
  for (int k = 1; k <= 4; ++k) {
    EXPECT_FALSE(Slot(k).Visible());
    EXPECT_TRUE(Slot(k).SeriesMain.Points().empty()) << "closing empties the chart";
  }
}

TEST_F(SubScans, TheCameraButtonSavesTheChartAsSvg) {
  Chart().CbSubscans.Click();
  FillSpectrum();
  Chart().PopulateSubscans();
  struct Case {
    std::string given, written;
  };
  // A name without .svg gets the extension added. One that already ends in .svg, in any letter
  // case, is written as given and never doubled (checked below).
  for (const Case& c : std::vector<Case>{{"peaks", "peaks.svg"}, {"named.svg", "named.svg"}, {"UPPER.SVG", "UPPER.SVG"}}) {
    const std::filesystem::path path = root_ / c.given;
    // Queues the file name handed to the camera button's next save request.
    host_->files.push_back({path.string()});
    Slot(1).CamBtn.Click();
    const std::filesystem::path written = root_ / c.written;
    ASSERT_TRUE(std::filesystem::exists(written)) << c.given;
    std::ifstream in(written);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(written.string() + ".svg")) << c.given;
  }
  host_->files.push_back({});  // cancelled
  Slot(1).CamBtn.Click();
  // The one message is still the switch-on notice, so neither the saves nor the cancel added one.
  EXPECT_TRUE(host_->messages.size() == 1u);
}

}  // namespace

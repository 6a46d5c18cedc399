/*
 * Checks the released-glycan search, where a scan of a file in "Glycans" mode matches each
 * template plus selected modifier whose summed mass lies within tolerance of its precursor.
 * Matched templates are marked FreeObserved. The fixture sets file 1 to that mode, and Matches
 * renders each result as "scan template + modifier" in result order. Later tests run the whole
 * search to check the oxonium and anchor score, label fragment steps on a result's scan copy, and
 * stop on AbortSearch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "glyco_fixture.h"
#include "model/settings.h"
#include "search/free_glycan_search.h"

namespace {

class FreeGlycanTest : public GlycoTest {
 protected:
  void SetUp() override {
    GlycoTest::SetUp();
    // There are three files, indices 0 to 2; only file 1 is switched to "Glycans", so file 0
    // serves as another fragmentation mode.
    MGFFiles.resize(3);
    MGFFiles[1].FragmentMode = "Glycans";
  }
  static int AddModifier(const std::string& name, float mass, bool selected = true) {
    GlycanModifiers.push_back({name, mass, selected});
    return static_cast<int>(GlycanModifiers.size()) - 1;
  }
  static std::vector<std::string> Matches() {
    std::vector<std::string> found;
    for (const TFreeGlycanResult& r : FreeGlycanResults)
      found.push_back(std::to_string(r.ScanID) + " " + GlycanTemplates[static_cast<size_t>(r.GlycanID)].name + " + " +
                      GlycanModifiers[static_cast<size_t>(r.Modifier)].Name);
    return found;
  }
};

struct ReleasedCase {
  const char* name;
  int file;                // 1 holds "Glycans", 0 "CID"
  float templateMass;      // the modifier weighs 100
  float precursorMass;
  size_t results;
};

class ReleasedMatchTest : public FreeGlycanTest, public testing::WithParamInterface<ReleasedCase> {};

TEST_P(ReleasedMatchTest, TemplatePlusModifier) {
  const ReleasedCase& c = GetParam();
  AddTemplate("G", c.templateMass);
  AddModifier("Tag", 100);
  AddScan(c.precursorMass, 1, {{300}}, c.file);
  MatchReleasedGlycans(0.1f);
  EXPECT_EQ(FreeGlycanResults.size(), c.results);
  if (c.results == 1) {
    EXPECT_NEAR(FreeGlycanResults[0].MassError, std::fabs(c.precursorMass - (c.templateMass + 100)), 1e-3);
    EXPECT_EQ(FreeGlycanResults[0].Resultscan.mz, Scans[1].mz);
    EXPECT_TRUE(GlycanTemplates[1].FreeObserved);
  }
}

// Against a tolerance of 0.1, 1100.08 misses 1100 by 0.08 and matches, while 1100.12 misses by
// 0.12. 120 + 100 puts the last two cases at 220, and only the precursor above 220 is matched.
INSTANTIATE_TEST_SUITE_P(Cases, ReleasedMatchTest,
                         testing::Values(ReleasedCase{"Within", 1, 1000, 1100.08f, 1},
                                         ReleasedCase{"Beyond", 1, 1000, 1100.12f, 0},
                                         ReleasedCase{"OtherFragmentation", 0, 1000, 1100.0f, 0},
                                         ReleasedCase{"At220", 1, 120, 220.0f, 0},
                                         ReleasedCase{"Above220", 1, 120, 220.05f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreeGlycanTest, EveryTemplateAndSelectedModifierPair) {
  AddTemplate("A", 1000);
  AddTemplate("B", 1000.05f);
  AddModifier("F1", 100);
  AddModifier("F2", 100.02f);
  AddModifier("Off", 100.01f, false);
  const int s = AddScan(1100.03f, 1, {{300}}, 1);
  MatchReleasedGlycans(0.1f);
  const std::string n = std::to_string(s);
  // A + F1 is 0.03 off, A + F2 0.01, B + F1 0.02 and B + F2 0.04, all inside 0.1. Off would be
  // 0.02 off but is not selected, and results run template by template, then by modifier.
  EXPECT_EQ(Matches(), (std::vector<std::string>{n + " A + F1", n + " A + F2", n + " B + F1", n + " B + F2"}));
}

TEST_F(FreeGlycanTest, ModifiedCopyCarriesItsModificationAndMarksItsParent) {
  AddTemplate("A", 1000);
  AddModification("Reduced", 2.0157f, true);
  GlycoSettings settings = Defaults();
  settings.glycanModificationSelected = {true};
  PrepareGlycanTemplates(settings);
  AddModifier("Tag", 100);
  AddScan(1102.0157f, 1, {{300}}, 1);
  // The copy "A (+mod)" plus Tag is 1102.0157, exactly the precursor, while A + Tag misses it by
  // 2.0157 at tolerance 0.01; FreeObserved lands on the parent A.
  MatchReleasedGlycans(0.01f);
  ASSERT_EQ(Matches(), (std::vector<std::string>{"1 A (+mod) + Tag"}));
  EXPECT_EQ(FreeGlycanResults[0].Modification, 1);
  EXPECT_FLOAT_EQ(FreeGlycanResults[0].ModificationMass, 2.0157f);
  EXPECT_TRUE(GlycanTemplates[1].FreeObserved);
}

// Two oxonium labels and one reducing-end anchor score 3, which marks the template; without
// the anchor the score of 2 does not.
TEST_F(FreeGlycanTest, ScoreAboveTwoMarksTheTemplate) {
  AddOxonium("HexNAc", 204.0867f);
  AddOxonium("HexHexNAc", 366.1395f);
  AddAnchor("Y0", 0.0f);
  AddTemplate("A", 1000);
  AddTemplate("B", 1300);
  AddModifier("Tag", 100);
  // Y0 adds no mass, so its singly charged ion sits at the modifier's 100 plus one H.
  const float anchor = 100 + HydrogenMass;
  AddScan(1100, 1, {{anchor}, {204.0867f}, {366.1395f}}, 1);
  AddScan(1400, 1, {{204.0867f}, {366.1395f}}, 1);
  RunFreeGlycanSearch(Defaults());
  ASSERT_EQ(FreeGlycanResults.size(), 2u);
  EXPECT_EQ(FreeGlycanResults[0].oxonia, 2);
  EXPECT_EQ(FreeGlycanResults[0].Anchors, 1);
  EXPECT_EQ(FreeGlycanResults[0].TotalScore, 3);
  EXPECT_EQ(FreeGlycanResults[1].TotalScore, 2);
  EXPECT_TRUE(GlycanTemplates[1].FreeObserved);
  EXPECT_FALSE(GlycanTemplates[2].FreeObserved);  // seen while matching, not kept
  EXPECT_EQ(FreeGlycanResults[0].Resultscan.peaktype[1], "Y0(1+)");
  EXPECT_EQ(FreeGlycanResults[0].Resultscan.Extra().peakcategory[1], 5);
  EXPECT_TRUE(Logged("Status: Done hoisting the anchors for free glycans"));
}

TEST_F(FreeGlycanTest, FragmentLabelsStepByTheIonPlusH) {
  AddOxonium("Hex", 163.06f);
  AddOxonium("HexNAc", 203.0794f);
  AddTemplate("A", 1000);
  AddModifier("Tag", 100);
  // The upper peak sits HexNAc plus one H above 500, and the label on the lower peak names it,
  // rounded to 704.09.
  const float upper = 500.0f + (203.0794f + HydrogenMass);
  AddScan(1100, 1, {{500.0f, "", 100}, {upper, "", 200}}, 1);
  MatchReleasedGlycans(0.1f);
  LabelFreeGlycanFragments(Defaults());
  EXPECT_EQ(FreeGlycanResults[0].Resultscan.peaktype[1], "- HexNAc(+1) from 704.09[+1]");
  EXPECT_EQ(FreeGlycanResults[0].Glycanfragments, 1);
}

TEST_F(FreeGlycanTest, AbortStopsTheMatching) {
  AddTemplate("A", 1000);
  AddModifier("Tag", 100);
  AddScan(1100, 1, {{300}}, 1);
  AbortSearch = true;
  RunFreeGlycanSearch(Defaults());
  EXPECT_TRUE(FreeGlycanResults.empty());
}

}  // namespace

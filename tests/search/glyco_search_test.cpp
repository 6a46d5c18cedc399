/*
 * Checks the glycopeptide search up to its candidates: sequon marking on peptides, predefined
 * sites, and the expansion of templates into modified copies. It also checks the candidate passes,
 * run both indexed and as plain loops through a boolean parameter. A scripted host checks that an
 * abort keeps and scores what was found. The differential fixture builds random proteins,
 * templates and scans from a seed, runs the whole chain with each pass on one snapshot of Scans,
 * and compares results, matched values and scan results.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "glyco_fixture.h"
#include "model/settings.h"
#include "search/glyco_annotation.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

// --- Glycosylation sites ---

struct SequonCase {
  const char* name;
  const char* peptide;
  char following;  // the protein residue after the peptide
  bool nxs, nxt, nxc;
  int site;  // expected GlycoRes, 0: not glycosylatable
};

class SequonTest : public GlycoTest, public testing::WithParamInterface<SequonCase> {};

TEST_P(SequonTest, MarksTheLastSite) {
  const SequonCase& c = GetParam();
  const int k = AddPeptide(c.peptide);
  AddPeptide("GGGK");
  Proteins[1].Peptides[static_cast<size_t>(k)].FirstRes = 1;
  // The peptide starts at residue 1, c.following is the protein's next residue, and GGGK gives the
  // protein the second peptide that marking needs.
  Proteins[1].Sequence = std::string(c.peptide) + c.following + "GGGK";
  GlycoSettings settings = Defaults();
  settings.nxs = c.nxs;
  settings.nxt = c.nxt;
  settings.nxc = c.nxc;
  MarkSequons(settings);
  const TPeptide& p = Proteins[1].Peptides[static_cast<size_t>(k)];
  EXPECT_EQ(p.Extra.Get().Glycosylatable, c.site > 0);
  EXPECT_EQ(p.Extra.Get().GlycoRes, c.site);
}

// NGC needs the NxC choice, and a proline in the middle blocks the site. A peptide ending N-A is
// marked when the protein goes on with T and not with K. A final N is never marked, and of two
// sites, at 1 and 5, the later one is kept.
INSTANTIATE_TEST_SUITE_P(Cases, SequonTest,
                         testing::Values(SequonCase{"NGSK", "NGSK", 'A', true, true, false, 1},
                                         SequonCase{"NGSKWithoutNxS", "NGSK", 'A', false, true, false, 0},
                                         SequonCase{"NPSK", "NPSK", 'A', true, true, false, 0},
                                         SequonCase{"NGCKNeedsNxC", "NGCK", 'A', true, true, false, 0},
                                         SequonCase{"NGCK", "NGCK", 'A', false, false, true, 1},
                                         SequonCase{"EndingNAProteinGoesOnT", "KNA", 'T', false, false, false, 2},
                                         SequonCase{"EndingNAProteinGoesOnK", "KNA", 'K', true, true, true, 0},
                                         SequonCase{"FinalNNever", "KAN", 'S', true, true, true, 0},
                                         SequonCase{"TwoSitesKeepTheLast", "NGTANGSK", 'A', true, true, false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlycoTest, SequonsOnlyInIncludedProteinsWithPeptides) {
  const int k = AddPeptide("NGSK");
  Proteins[1].Sequence = "NGSK";
  MarkSequons(Defaults());  // a single peptide besides entry 0
  EXPECT_FALSE(Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Get().Glycosylatable);
  // A lone peptide besides entry 0 is not marked; with a second peptide the protein is still
  // skipped once it is excluded.
  AddPeptide("GGGK");
  Proteins[1].IncludeProtein = false;
  MarkSequons(Defaults());
  EXPECT_FALSE(Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Get().Glycosylatable);
}

TEST_F(GlycoTest, PredefinedSiteInsideThePeptideOnly) {
  const int k = AddPeptide("AAAN");
  Proteins[1].Peptides[static_cast<size_t>(k)].FirstRes = 5;  // residues 5..8
  // Entry 0 of DefGlycosylation is unused.
  Proteins[1].DefGlycosylation.resize(2);
  Proteins[1].DefGlycosylation[1].residue = 9;
  ApplyDefinedGlycosylation();
  EXPECT_FALSE(Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Get().Glycosylatable);
  Proteins[1].DefGlycosylation[1].residue = 8;
  ApplyDefinedGlycosylation();
  EXPECT_TRUE(Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Get().Glycosylatable);
  // Site 8 is the peptide's fourth residue, 8 − 5 + 1 = 4, while site 9 lies past its end.
  EXPECT_EQ(Proteins[1].Peptides[static_cast<size_t>(k)].Extra.Get().GlycoRes, 4);
}

// --- Template expansion ---

std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  for (const TglycanTemplate& t : GlycanTemplates) names.push_back(t.name);
  return names;
}

TEST_F(GlycoTest, ExpansionFollowsTheSelectionWithoutStacking) {
  AddTemplate("A", 1000);
  AddTemplate("B", 1200);
  AddModification("Acetyl", 42);
  AddModification("Label", 14, true);
  GlycanModifiers.push_back({"Tag", 100});
  GlycoSettings settings = Defaults();
  settings.glycanModificationSelected = {true, false};
  settings.glycanModifierSelected = {true};
  PrepareGlycanTemplates(settings);
  // Copies follow all originals, only the selected Acetyl is applied, and A (+mod) searches at
  // 1000 + 42.
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"", "A", "B", "A (+mod)", "B (+mod)"}));
  EXPECT_EQ(GlycanTemplates[4].ParentTemplate, 2);
  EXPECT_EQ(GlycanTemplates[4].Modification, 1);
  EXPECT_DOUBLE_EQ(GlycanSearchMass(GlycanTemplates[3]), 1000.0 + 42.0);
  EXPECT_TRUE(GlycanModifiers[1].Selected);

  PrepareGlycanTemplates(settings);  // a second search keeps one copy per template
  EXPECT_EQ(GlycanTemplates.size(), 5u);

  settings.glycanModificationSelected = {true, true};
  PrepareGlycanTemplates(settings);
  // With both selected, each template gets one copy per modification, ordered by template, and
  // only the copy made with the free-only Label is FreeOnly.
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"", "A", "B", "A (+mod)", "A (+mod)", "B (+mod)", "B (+mod)"}));
  EXPECT_TRUE(GlycanTemplates[4].FreeOnly);
  EXPECT_FALSE(GlycanTemplates[3].FreeOnly);

  settings.glycanModificationSelected = {false, false};
  PrepareGlycanTemplates(settings);
  // Deselecting every modification removes the copies.
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"", "A", "B"}));
}

TEST_F(GlycoTest, NewTemplateListIsExpandedAfresh) {
  AddTemplate("A", 1000);
  AddModification("Acetyl", 42);
  GlycoSettings settings = Defaults();
  settings.glycanModificationSelected = {true};
  PrepareGlycanTemplates(settings);
  GlycanTemplates.assign(1, TglycanTemplate{});  // another group loaded
  AddTemplate("C", 900);
  PrepareGlycanTemplates(settings);
  // The copies from the earlier list are gone; only the new template is expanded.
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"", "C", "C (+mod)"}));
}

// --- Candidate passes, indexed and plain ---

class GlycoPassTest : public GlycoTest, public testing::WithParamInterface<bool> {
 protected:
  void Find(const GlycoSettings& settings) {
    // The parameter picks the plain loop when true and the indexed pass otherwise.
    if (GetParam())
      FindGlycoCandidatesPlain(settings);
    else
      FindGlycoCandidates(settings);
  }
  static std::vector<std::string> Found() {
    std::vector<std::string> found;
    for (size_t r = 1; r < GlycoResults.size(); ++r)
      found.push_back(std::to_string(GlycoResults[r].Scan) + " " + GlycanTemplates[static_cast<size_t>(GlycoResults[r].Glycan)].name +
                      " " + GlycoResults[r].notes);
    return found;
  }
};

TEST_P(GlycoPassTest, SialicAcidGatesTheGapMassPass) {
  const int k = AddGlycoPeptide("NGSK");
  AddTemplate("Plain", 1000);
  AddTemplate("Sialyl", 1000.05f, 1);
  const int withSia = AddScan(PeptideMass(k) + 1000.0f, 2, {{300}});
  const int withoutSia = AddScan(PeptideMass(k) + 1000.0f, 2, {{300}});
  Scans[withSia].MutableExtra().SIAscore = 1;
  Find(Defaults());
  // The scan with an SIA score matches only the NeuAc template, though Plain weighs exactly its
  // mass, and the scan without one matches only Plain.
  EXPECT_EQ(Found(), (std::vector<std::string>{std::to_string(withSia) + " Sialyl Gapmass",
                                               std::to_string(withoutSia) + " Plain Gapmass"}));
  EXPECT_EQ(Scans[withSia].matched, 5);
}

TEST_P(GlycoPassTest, AnchorCandidateFoundAgainKeepsItsNote) {
  const int k = AddGlycoPeptide("NGSK", 1, 10);
  AddAnchor("Y1", 203.0794f);
  const int t = AddTemplate("G", 1200);
  // This is the Y1 ion at charge 1: peptide plus 203.0794 plus one H.
  const float anchorIon = static_cast<float>(static_cast<double>(PeptideMass(k) + 203.0794f) + HydrogenMass);
  const int s = AddScan(PeptideMass(k) + 1200.0f, 2, {{250}, {anchorIon}});
  Scans[s].MutableExtra().Oxoniumscore = 2;
  GlycoSettings settings = Defaults();
  settings.reqOxonium = 2;
  Find(settings);
  ASSERT_EQ(Found(), (std::vector<std::string>{std::to_string(s) + " G Strong anchors"}));
  const TGlyresult& r = GlycoResults[1];
  EXPECT_EQ(r.Glycan, t);
  // Residue is the peptide's FirstRes of 10 plus its site 1, less 1.
  EXPECT_EQ(r.Residue, 10);
  EXPECT_EQ(r.Oxonia, 2);
  EXPECT_EQ(Scans[s].matched, 5);  // the gap-mass pass saw it too
  ASSERT_EQ(ResultCount, 1);
  // The anchor candidate also adds a scan result noted with the template name, in group 4.
  EXPECT_EQ(ScanResults[1].note, "G");
  EXPECT_EQ(ScanResults[1].ResultGroup, 4);
  EXPECT_EQ(r.ResultScan.mz, Scans[s].mz);

  Scans[s].MutableExtra().Oxoniumscore = 1;  // below the requirement: only the gap mass finds it
  ResetGlycoResults();
  Find(settings);
  // The gap-mass pass alone finds the candidate and notes it as such.
  EXPECT_EQ(Found(), (std::vector<std::string>{std::to_string(s) + " G Gapmass"}));
}

struct SkippedCase {
  const char* name;
  void (*arrange)(TScan& scan, TProtein& protein, TglycanTemplate& glycan);
};

class SkippedCandidateTest : public GlycoTest, public testing::WithParamInterface<std::tuple<SkippedCase, bool>> {};

TEST_P(SkippedCandidateTest, GivesNoResult) {
  const int k = AddGlycoPeptide("NGSK");
  AddTemplate("G", 1000);
  const int s = AddScan(PeptideMass(k) + 1000.0f, 2, {{300}});
  std::get<0>(GetParam()).arrange(Scans[s], Proteins[1], GlycanTemplates[1]);
  if (std::get<1>(GetParam()))
    FindGlycoCandidatesPlain(Defaults());
  else
    FindGlycoCandidates(Defaults());
  // Only the blank entry 0 remains and no scan result is added.
  EXPECT_EQ(GlycoResults.size(), 1u);
  EXPECT_EQ(ResultCount, 0);
}

// Each cause is run through both passes: an ignored or MS1 scan, and a protein scoring 99 against
// the cutoff of 100. The others are a free-only template, a precursor that leaves no glycan mass,
// and an abort set in advance.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkippedCandidateTest,
    testing::Combine(
        testing::Values(SkippedCase{"IgnoredScan", [](TScan& s, TProtein&, TglycanTemplate&) { s.flagIgnoreScan = true; }},
                        SkippedCase{"MS1Scan", [](TScan& s, TProtein&, TglycanTemplate&) { s.MSLevel = 1; }},
                        SkippedCase{"ProteinBelowCutoff", [](TScan&, TProtein& p, TglycanTemplate&) { p.Voskelscore = 99; }},
                        SkippedCase{"ReleasedOnlyTemplate", [](TScan&, TProtein&, TglycanTemplate& t) { t.FreeOnly = true; }},
                        SkippedCase{"EmptyTemplateOnPlainPeptide",
                                    [](TScan& s, TProtein& p, TglycanTemplate&) { s.precursormass = p.Peptides[1].mass; }},
                        SkippedCase{"Aborted", [](TScan&, TProtein&, TglycanTemplate&) { AbortSearch = true; }}),
        testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Plain" : "Indexed");
    });

TEST_P(GlycoPassTest, ModifiedCopyWeighsItsModification) {
  const int k = AddGlycoPeptide("NGSK");
  AddTemplate("A", 1000);
  AddModification("Acetyl", 42);
  GlycoSettings settings = Defaults();
  settings.glycanModificationSelected = {true};
  PrepareGlycanTemplates(settings);
  const int plain = AddScan(PeptideMass(k) + 1000.0f, 2, {{300}});
  const int modified = AddScan(PeptideMass(k) + 1042.0f, 2, {{300}});
  const int oneUp = AddScan(PeptideMass(k) + 999.0f, 2, {{300}});
  Find(settings);
  // The modified copy weighs 1042, and a precursor one dalton below peptide plus template is still
  // found, noted "Gapmass Plus".
  EXPECT_EQ(Found(), (std::vector<std::string>{std::to_string(plain) + " A Gapmass",
                                               std::to_string(modified) + " A (+mod) Gapmass",
                                               std::to_string(oneUp) + " A Gapmass Plus"}));
}

// ABORT during the gap-mass pass: the scan after it is not searched, what was found is
// still labelled and scored.
TEST_F(GlycoTest, AbortKeepsWhatWasFoundAndScoresIt) {
  const int k = AddGlycoPeptide("NGSK");
  AddTemplate("G", 1000);
  AddOxonium("HexNAc", 204.0867f);
  const float precursor = PeptideMass(k) + 1000.0f;
  // Scan 1 has an oxonium peak and a peak one dalton above its charge-1 precursor; scan 2 would be
  // the next one searched.
  AddScan(precursor, 1, {{204.0867f, "", 100, 40}, {precursor + 1.0f, "", 100, 60}});
  AddScan(precursor, 1, {{300}});
  ui::ScopedTestHost host;
  host->pumpActions.push_back([] {});                      // the anchor pass's first pump
  host->pumpActions.push_back([] { AbortSearch = true; });  // the gap-mass pass's first pump
  RunGlycoSearch(Defaults());
  ASSERT_EQ(GlycoResults.size(), 2u);
  const TGlyresult& r = GlycoResults[1];
  EXPECT_EQ(r.Scan, 1);
  EXPECT_EQ(r.Oxonia, 1);
  EXPECT_EQ(r.ResultScan.peaktype[2], "Prec (" + ui::FormatFloat("#.###", precursor + 1.0f) + ")[+1]");
  // The oxonium peak weighs 5 and the precursor peak 3 on their relative intensities: 200 + 180 =
  // 380.
  EXPECT_EQ(r.TestScore, 5 * 40 + 3 * 60);
}

INSTANTIATE_TEST_SUITE_P(Both, GlycoPassTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Plain" : "Indexed"); });

// --- The indexed passes against the plain loops ---

struct RunState {
  std::vector<std::string> results;
  std::vector<int> matched;
  std::vector<std::string> scanResults;
};

// Joins the result's fields and every peak label into one string so that any difference shows in
// the comparison.
std::string Describe(const TGlyresult& r) {
  std::string d = std::to_string(r.Scan) + "/" + std::to_string(r.Glycan) + "/" + std::to_string(r.Protein) + "/" +
                  std::to_string(r.Peptide) + "/" + std::to_string(r.Residue) + "/" + r.notes + "/" +
                  std::to_string(r.MassErrorDa) + "/" + std::to_string(r.Oxonia) + "/" + std::to_string(r.score) + "/" +
                  std::to_string(r.anchors) + "/" + std::to_string(r.TestScore);
  for (const PeakLabel& label : r.ResultScan.peaktype) d += "|" + label.str();
  return d;
}

class GlycoDifferentialTest : public GlycoTest {
 protected:
  // Builds the random inputs from the seed, so each seed gives the same data on every run.
  void Generate(unsigned seed) {
    std::mt19937 random(seed);
    auto coin = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    AddOxonium("HexNAc", 204.0867f);
    AddOxonium("NeuAc", 292.1027f, 1);
    AddOxonium("HexHexNAc", 366.1395f);
    AddAnchor("Y0", 0.0f, 1);
    AddAnchor("Y1", 203.0794f, 2);
    // About a third of the 30 templates carry a NeuAc.
    for (int t = 0; t < 30; ++t) AddTemplate("T" + std::to_string(t), static_cast<float>(uniform(800, 3000)), coin(3) == 0 ? 1 : 0);
    GlycanTemplates[5].mass = GlycanTemplates[4].mass;  // equal masses: ties in the index
    AddModification("Acetyl", 42.0106f);
    // Both modifications are selected, one of them free-only, so each template gets two copies.
    AddModification("Released", 17.0f, true);
    GlycoSettings settings = Defaults();
    settings.glycanModificationSelected = {true, true};
    PrepareGlycanTemplates(settings);
    Proteins.resize(4);
    for (int p = 1; p <= 3; ++p) {
      Proteins[static_cast<size_t>(p)].IncludeProtein = true;
      // Protein 3 scores 50, under the cutoff of 100 from Defaults, so its peptides give no
      // result.
      Proteins[static_cast<size_t>(p)].Voskelscore = p == 3 ? 50.0f : 150.0f;
      Proteins[static_cast<size_t>(p)].Peptides.resize(1);
      for (int k = 0; k < 12; ++k) {
        std::string sequence;
        for (int i = 0; i < 6 + coin(8); ++i) sequence += "ACDEFGHIKLMNPQRSTVWY"[coin(20)];
        const int index = AddPeptide(sequence, 0, p);
        TPeptide& peptide = Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(index)];
        peptide.Extra.Edit().Glycosylatable = coin(4) != 0;
        peptide.Extra.Edit().GlycoRes = 1 + coin(3);
        peptide.FirstRes = 1 + coin(50);
      }
    }
    ProteinCount = 3;
    const double tol = ToleranceDa;
    for (int s = 0; s < 60; ++s) {
      const int p = 1 + coin(3);
      const auto& peptides = Proteins[static_cast<size_t>(p)].Peptides;
      // The peptide is drawn from index 1 up but the template from index 0 up, so the blank
      // template can be drawn too.
      const TPeptide& peptide = peptides[static_cast<size_t>(1 + coin(static_cast<int>(peptides.size()) - 1))];
      const TglycanTemplate& glycan = GlycanTemplates[static_cast<size_t>(coin(static_cast<int>(GlycanTemplates.size())))];
      double mass = peptide.mass + GlycanSearchMass(glycan);
      // The mass lands exactly on either tolerance edge, one dalton light, anywhere within three
      // tolerances, or exact.
      switch (coin(5)) {
        case 0: mass += tol; break;  // at the tolerance's edges
        case 1: mass -= tol; break;
        case 2: mass -= 1.0; break;  // one dalton light
        case 3: mass += uniform(-3 * tol, 3 * tol); break;
        default: break;
      }
      std::vector<TestPeak> peaks;
      // Thirty random peaks come first. Then, each with even odds, come an oxonium near HexNAc, a
      // NeuAc peak, and a Y0 or Y1 anchor ion at charge 1 or 2 with up to 0.2 of jitter.
      for (int i = 0; i < 30; ++i) peaks.push_back({static_cast<float>(uniform(150, 2000)), "", static_cast<float>(uniform(10, 1000)), coin(100)});
      if (coin(2)) peaks.push_back({204.0867f + static_cast<float>(uniform(-0.1, 0.1)), "", 500, 60});
      if (coin(2)) peaks.push_back({292.1027f, "", 400, 40});
      if (coin(2)) {
        const int z = 1 + coin(2);
        const float anchor = coin(2) ? 203.0794f : 0.0f;
        peaks.push_back({static_cast<float>((peptide.mass + anchor + z * static_cast<double>(HydrogenMass)) / z + uniform(-0.2, 0.2)), "", 800, 80});
      }
      // The peaks are sorted by m/z before the scan is built.
      std::sort(peaks.begin(), peaks.end(), [](const TestPeak& a, const TestPeak& b) { return a.mz < b.mz; });
      const int index = AddScan(static_cast<float>(mass), 1 + coin(3), peaks);
      // About one scan in 15 is ignored and one in 15 is MS1, and the first peak's charge is 0 to
      // 2.
      Scans[static_cast<size_t>(index)].flagIgnoreScan = coin(15) == 0;
      Scans[static_cast<size_t>(index)].MSLevel = coin(15) == 0 ? 1 : 2;
      Scans[static_cast<size_t>(index)].peakCharge[1] = coin(3);
    }
  }

  RunState Run(bool plain, const GlycoSettings& settings) {
    // Scans is snapshotted because the passes and annotation change it. Restoring it at the end,
    // and cutting the scan results back to entry 0, lets the second run start from the same state.
    std::vector<TScan> scans = Scans;
    ResetGlycoResults();
    AnnotateOxoniumIons(static_cast<float>(settings.oxoniumToleranceMz.Get()));
    if (plain)
      FindGlycoCandidatesPlain(settings);
    else
      FindGlycoCandidates(settings);
    AnnotateAndScoreGlycoResults(settings);
    RunState state;
    for (size_t r = 1; r < GlycoResults.size(); ++r) state.results.push_back(Describe(GlycoResults[r]));
    for (const TScan& s : Scans) state.matched.push_back(s.matched);
    for (size_t r = 1; r < ScanResults.size(); ++r)
      state.scanResults.push_back(std::to_string(ScanResults[r].ScanID) + " " + ScanResults[r].note);
    Scans = scans;
    ScanResults.resize(1);
    ResultCount = 0;
    return state;
  }
};

TEST_F(GlycoDifferentialTest, IndexedPassesMatchThePlainLoops) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    // Each seed rebuilds the fixture's globals before generating, and TearDown detaches the log
    // sink after it.
    SetUp();
    Generate(seed);
    GlycoSettings settings = Defaults();
    settings.reqOxonium = 1;
    // Radicals are on for even seeds only.
    settings.radicals = seed % 2 == 0;
    const RunState plain = Run(true, settings);
    const RunState indexed = Run(false, settings);
    // A non-empty plain run keeps the comparison from passing on nothing.
    EXPECT_FALSE(plain.results.empty()) << "seed " << seed;
    EXPECT_EQ(plain.results, indexed.results) << "seed " << seed;
    EXPECT_EQ(plain.matched, indexed.matched) << "seed " << seed;
    EXPECT_EQ(plain.scanResults, indexed.scanResults) << "seed " << seed;
    TearDown();
  }
}

}  // namespace

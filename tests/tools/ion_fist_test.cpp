// The open mass-offset probe, the typed-peptide probe, the offset histogram and the
// adduct annotation.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

#include "data_mining_fixture.h"
#include "model/custom_protein.h"
#include "model/ladder_cid.h"
#include "model/peptide.h"
#include "model/settings.h"
#include "review/form_overscan.h"
#include "search/fragment_hits.h"
#include "search/yiff_pairs.h"
#include "shell/form_main.h"
#include "tools/form_dm_ion_fist.h"
#include "tools/ion_fist.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/numbers.h"

namespace {

constexpr const char* kTenResidues = "PEPTIDESAK";  // E = 19
constexpr const char* kSerineTyrosine = "GASYLLEPK";

class IonFistTest : public DataMiningTest {
 protected:
  void SetUp() override {
    DataMiningTest::SetUp();
    // A fragment tolerance of 0.02 and two file entries, where entry 0 is a CID file of residue
    // set "A", which the scans below use.
    FormMain->MainEms2tolerance.SetText("0.02");
    MaxPrecursorCharge = MaxFragmentCharge = 3;  // as a load of 3+ scans leaves them
    MGFFiles.assign(2, TMGFfile{});
    MGFFiles[0].FragmentMode = "CID";
    MGFFiles[0].SResidueSet = "A";
  }
  TFormDMIonFist& W() { return *FormDMIonFist; }

  // A protein holding the peptides; returns its index.
  static int AddProtein(const std::vector<std::string>& peptides, const std::string& name = "P") {
    // The protein sequence is the peptides joined in order. The tests address the first given
    // peptide as index 1.
    std::string sequence;
    for (const std::string& p : peptides) sequence += p;
    AddCustomProtein(name, sequence);
    const int protein = CurrentProtein;
    for (const std::string& p : peptides) AddPeptideToProtein(protein, p);
    return protein;
  }
  // Ten peptides in a protein that is not searched, so that the Search finds enough
  // peptides and does not digest the proteins anew.
  static void AddFiller() {
    AddProtein({"AAAAAK", "CCCCCK", "DDDDDK", "EEEEEK", "FFFFFK", "GGGGGK", "HHHHHK", "IIIIIK", "LLLLLK", "NNNNNK"},
               "Filler");
    // Proteins.back() is the filler just appended. Excluding it keeps it out of the probe's
    // results.
    Proteins.back().IncludeProtein = false;
  }
  static TPeptide& Peptide(int protein, int peptide) {
    return Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(peptide)];
  }

  // A 2+ scan of the peptide plus `offset`, showing `hits` of its singly charged b and y
  // ions (labelled "mono" or not) and one unrelated peak.
  static int ScanOf(int protein, int peptide, float offset, int hits, bool labelled = true, int retention = 600,
                    int charge = 2) {
    CurrentProtein = protein;
    CurrentPeptide = peptide;
    // Fills CidFragment with the ladder of the current protein and peptide. The peaks below are
    // read from it.
    FragmentOneCID(0, true, true);
    std::vector<Peak> peaks;
    // Takes the first `hits` singly charged b or y ions in ladder order. The test fails when the
    // ladder has fewer.
    for (size_t f = 0; f < CidFragment.mz.size() && static_cast<int>(peaks.size()) < hits; ++f) {
      const char letter = CidFragment.ion[f].empty() ? ' ' : CidFragment.ion[f][0];
      if (CidFragment.Z[f] == 1 && (letter == 'b' || letter == 'y')) peaks.push_back({CidFragment.mz[f]});
    }
    EXPECT_EQ(static_cast<int>(peaks.size()), hits);
    peaks.push_back({1999.0f});
    // The precursor is the peptide mass plus the offset, so the probe sees that offset.
    const int s = AddScan(peaks, Peptide(protein, peptide).mass + offset, charge, retention);
    TScan& scan = Scans[static_cast<size_t>(s)];
    SizePeakAnnotations(scan);
    // Labels indices 1 to size−2, which leaves index 0 and the last peak, the 1999 peak,
    // unlabelled.
    for (size_t p = 1; p + 1 < scan.mz.size(); ++p)
      if (labelled) scan.peaktype[p] = kMono;
    return s;
  }
  void SetRow(int row, const std::string& min, const std::string& max, const std::string& targets) {
    ui::StringGrid& g = W().SgIFRanges;
    // Cells are addressed by header, so the row number is the only position the caller gives.
    g.SetCell(g.ColumnByHeader("Min"), row, min);
    g.SetCell(g.ColumnByHeader("Max"), row, max);
    g.SetCell(g.ColumnByHeader("Target Res (or *)"), row, targets);
  }
  // The result report may add its own remarks after the note.
  static int ResultsWithNote(const std::string& note) {
    int n = 0;
    // Starts at 1, skipping the placeholder entry 0.
    for (size_t r = 1; r < ScanResults.size(); ++r) n += ScanResults[r].note.str().starts_with(note);
    return n;
  }
  static int LogLinesContaining(const std::string& text) {
    int n = 0;
    // Counts lines that contain the text anywhere.
    for (int i = 0; i < FormDebug->Minfo.Lines.Count(); ++i) n += FormDebug->Minfo.Lines[i].find(text) != std::string::npos;
    return n;
  }
};

TEST_F(IonFistTest, TheRangeIsInclusiveAtBothEnds) {
  AddFiller();
  const int p = AddProtein({kTenResidues});
  // With the mass at 1000, each precursor is exactly 1000 plus the offset.
  Peptide(p, 1).mass = 1000.0f;  // offsets below are exact in single precision
  struct Case {
    float offset;
    bool accepted;
  };
  // 79.4375 and 80.5625 lie one sixteenth outside the bounds, while 79.5 and 80.5 sit exactly on
  // them.
  const std::vector<Case> cases = {{79.5f, true}, {80.5f, true}, {80.0f, true}, {79.4375f, false}, {80.5625f, false}};
  for (const Case& c : cases) ScanOf(p, 1, c.offset, 8);
  for (int k = 0; k < 6; ++k) ScanOf(p, 1, 200.0f, 8);  // enough scans that none are loaded
  SetRow(1, "79.5", "80.5", "*");
  W().BIonfist.Click();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].offset);
    // An accepted scan gets matched = 5. A refused one keeps 0.
    EXPECT_EQ(Scans[i + 1].matched, cases[i].accepted ? 5 : 0);
  }
  // The three accepted offsets give three results. The first result belongs to 79.5, the first
  // scan.
  ASSERT_EQ(ResultsWithNote("ion-fist"), 3);
  const TScanResult& r = ScanResults[1];
  EXPECT_EQ(r.ResultGroup, 7);
  EXPECT_EQ(r.ModificationMass, 79.5f);
  EXPECT_EQ(r.ModificationDescription, " + Unknown");
  EXPECT_EQ(r.ProteinAID, p);
  EXPECT_EQ(r.PeptideAID, 1);
  // Frag_Monos equals the eight labelled hits of the scan.
  EXPECT_EQ(r.Frag_Monos, 8);
  // The offsets 79.5, 80.0 and 80.5 fall into three distinct one-decimal bins.
  EXPECT_EQ(W().Series1.Count(), 3);
  EXPECT_EQ(FormOverscan->PCResults.ActivePage(), &FormOverscan->TabDataMined);
  EXPECT_EQ(LogLinesContaining("Range 1 : 79.5 -> 80.5"), 1);
  // A hit turns the indicator to the hit colour. The timer's fire restores the resting colour and
  // stops the timer.
  EXPECT_EQ(W().ShIF.BrushColor(), TFormDMIonFist::kIndicatorHit);
  W().TimerIF.Fire();
  EXPECT_EQ(W().ShIF.BrushColor(), TFormDMIonFist::kIndicatorAtRest);
  EXPECT_FALSE(W().TimerIF.Active());
}

TEST_F(IonFistTest, EachTargetResidueIsAPassOfItsOwn) {
  for (bool includeMatched : {false, true}) {
    SCOPED_TRACE(includeMatched);
    // Each pass starts from empty lists, so the two settings see the same data.
    ClearGlobalLists();
    MGFFiles.assign(2, TMGFfile{});
    MGFFiles[0].FragmentMode = "CID";
    MGFFiles[0].SResidueSet = "A";
    const int p = AddProtein({kSerineTyrosine, kTenResidues});
    // 79.966 lies inside the row's range of 79.9 to 80.0.
    for (int k = 0; k < 6; ++k) ScanOf(p, 1, 79.966f, 8);
    W().CbIncludeMatched.SetChecked(includeMatched);
    SetRow(1, "79.9", "80.0", "STY");
    W().IonFist();
    // S and Y both probe the first peptide; the second peptide holds S and T.
    EXPECT_EQ(ResultsWithNote("ion-fist"), includeMatched ? 12 : 6);
  }
}

TEST_F(IonFistTest, CoverageDecidesAndZeroAcceptsEveryScanInRange) {
  const int p = AddProtein({kTenResidues});
  struct Case {
    const char* coverage;
    int hits;
    bool accepted;
  };
  // E = 19: 7 hits are 36.84 %, 6 are 31.58 %.
  const std::vector<Case> cases = {{"33", 7, true}, {"33", 6, false}, {"0", 0, true},   {"33%", 7, true}, {"x", 0, true},
                                   {"36", 7, true}, {"37", 7, false}, {"50", 10, true}, {"50", 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.coverage) + " " + std::to_string(c.hits));
    // Scans from earlier cases are ignored, so each case judges only its new scan.
    for (int s = 1; s < static_cast<int>(Scans.size()); ++s) Scans[static_cast<size_t>(s)].flagIgnoreScan = true;
    const int s = ScanOf(p, 1, 16.0f, c.hits);
    W().EIFCoverage.SetText(c.coverage);
    SetRow(1, "15", "17", "*");
    W().IonFist();
    // "33%" is read as 33. "x" with zero hits is accepted, as 0 is.
    EXPECT_EQ(Scans[static_cast<size_t>(s)].matched, c.accepted ? 5 : 0);
  }
}

TEST_F(IonFistTest, UnlabelledPeaksDoNotCountForTheRangeProbe) {
  const int p = AddProtein({kTenResidues});
  const int s = ScanOf(p, 1, 16.0f, 12, false);
  SetRow(1, "15", "17", "*");
  W().IonFist();
  // Twelve hits without the "mono" label still leave the scan unmatched.
  EXPECT_EQ(Scans[static_cast<size_t>(s)].matched, 0);
}

TEST_F(IonFistTest, AbortInTheFirstRowEndsBeforeTheSecond) {
  AddFiller();
  const int p = AddProtein({kTenResidues, kSerineTyrosine});
  for (int k = 0; k < 6; ++k) ScanOf(p, 1, 16.0f, 8);
  SetRow(1, "15", "17", "*");
  SetRow(2, "-1", "1", "*");
  // The action runs when the probe pumps, so Abort is clicked during row 1.
  host_->pumpActions.push_back([&] { W().BAbort.Click(); });
  W().BIonfist.Click();
  EXPECT_TRUE(W().FlagAbort);
  EXPECT_EQ(LogLinesContaining("Range 1 : "), 1);
  EXPECT_EQ(LogLinesContaining("Range 2 : "), 0);
  // The scans of the first candidate were tested before the abort was seen.
  EXPECT_EQ(ResultsWithNote("ion-fist"), 6);
  // A new Search clears the request.
  W().BIonfist.Click();
  // A new click clears FlagAbort, and row 2 then runs.
  EXPECT_FALSE(W().FlagAbort);
  EXPECT_EQ(LogLinesContaining("Range 2 : "), 1);
}

TEST_F(IonFistTest, ARowThatIsNoNumberEndsTheProbeNamingTheRowAndKeepsItsResults) {
  AddFiller();
  const int p = AddProtein({kTenResidues});
  for (int k = 0; k < 6; ++k) ScanOf(p, 1, 16.0f, 8);
  SetRow(1, "15", "17", "*");
  // Row 3 has an empty Max. Row 2 is left blank.
  SetRow(3, "1", "", "*");
  // The click does not end normally. It leaves one message naming row 3, keeps row 1's six
  // results, and clears the busy state.
  EXPECT_FALSE(ui::Dispatch([&] { W().BIonfist.Click(); }));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("range row 3"), std::string::npos);
  EXPECT_EQ(ResultsWithNote("ion-fist"), 6);
  EXPECT_FALSE(ui::Busy());
}

TEST_F(IonFistTest, TheHistogramBinsOffsetsToOneDecimal) {
  const int s = AddScan({{100.0f}});
  for (float offset : {15.994f, 16.03f, 15.94f, 42.0f}) {
    // All four offsets get result group 7. ScanResults indices 1–4 follow the order of the list.
    ScanResults[static_cast<size_t>(AddResult(s, "mined", 7))].ModificationMass = offset;
  }
  ScanResults[4].ignore = true;  // 42.0 is left out
  // A group-2 result is left out of the histogram even though its offset is 16.0.
  ScanResults[static_cast<size_t>(AddResult(s, "peptide", 2))].ModificationMass = 16.0f;
  W().PopulateChartIonFist();
  ASSERT_EQ(W().Series1.Count(), 2);
  // Offsets are rounded to one decimal: 15.94 goes to 15.9, while 15.994 and 16.03 go to 16.0,
  // giving counts 1 and 2.
  EXPECT_FLOAT_EQ(static_cast<float>(W().Series1.X(0)), 15.9f);
  EXPECT_EQ(W().Series1.Y(0), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(W().Series1.X(1)), 16.0f);
  EXPECT_EQ(W().Series1.Y(1), 2);

  W().ChartIonFistMouseMove({0, 0, 0, 0, 0, 1});
  // The hover text names the 16.0 bin.
  EXPECT_EQ(W().HoverText, "16.0");

  // Button1 empties the chart, moves the group-7 results to group 0, clears ignore on result 4 and
  // leaves the group-2 result alone. A repopulate then finds nothing to draw.
  W().Button1.Click();
  EXPECT_EQ(W().Series1.Count(), 0);
  EXPECT_EQ(ScanResults[1].ResultGroup, 0);
  EXPECT_FALSE(ScanResults[4].ignore);
  EXPECT_EQ(ScanResults[5].ResultGroup, 2);
  W().PopulateChartIonFist();
  EXPECT_EQ(W().Series1.Count(), 0);
}

TEST_F(IonFistTest, TypingASequenceChoosesThePeptideProbe) {
  W().Ecustompeptide.SetText("gasylk");
  // Typed text is upper-cased. The peptide probe and unlimited mass are switched on.
  EXPECT_EQ(W().Ecustompeptide.Text(), "GASYLK");
  EXPECT_TRUE(W().RbPepIF.Checked());
  EXPECT_FALSE(W().RbFullIF.Checked());
  EXPECT_TRUE(W().CbUnlimitedMass.Checked());
}

TEST_F(IonFistTest, ThePeptideProbeWithoutACurrentProteinUsesTheTemporaryProtein) {
  AddFiller();
  const int p = AddProtein({kTenResidues}, "Loaded");
  AddProtein({kSerineTyrosine}, "Other");
  for (int k = 0; k < 6; ++k) ScanOf(p, 1, 0.0f, 8);
  // A scan at +14 with no hits. With coverage 0 it is still accepted.
  const int heavier = ScanOf(p, 1, 14.0f, 0, false);
  const size_t proteins = Proteins.size();
  CurrentProtein = -1;
  // The peptide is in no protein, so a temporary protein is appended holding it as its one peptide
  // after entry 0. Protein p keeps its own two entries.
  W().Ecustompeptide.SetText("PEPTIDESAKR");  // in no protein
  W().EIFCoverage.SetText("0");
  W().BIonfist.Click();
  ASSERT_EQ(Proteins.size(), proteins + 1);
  EXPECT_EQ(Proteins.back().Name, ">Temporary protein");
  EXPECT_EQ(Proteins.back().Peptides.size(), 2u);
  EXPECT_EQ(Proteins[static_cast<size_t>(p)].Peptides.size(), 2u);
  EXPECT_EQ(LogLinesContaining("protein: >Temporary protein appended with peptide: PEPTIDESAKR"), 1);
  // C = 0: every eligible scan, 0 hits included.
  EXPECT_EQ(ResultsWithNote("pep-ion-fist"), 7);
  // The scan at +14 is marked as matched by the peptide probe.
  EXPECT_EQ(Scans[static_cast<size_t>(heavier)].matched, 1);
  const TScanResult& last = ScanResults[static_cast<size_t>(ResultCount)];
  EXPECT_EQ(last.ModificationDescription, "Unk.");
  EXPECT_EQ(last.ProteinAID, static_cast<int>(proteins));
}

TEST_F(IonFistTest, ThePeptideProbeFindsAKnownPeptideAndCountsAllHits) {
  AddFiller();
  const int p = AddProtein({kSerineTyrosine, kTenResidues});
  // Scan s is the second peptide, PEPTIDESAK, at +42 with six unlabelled hits. Five more scans of
  // the first peptide have two hits each.
  const int s = ScanOf(p, 2, 42.0f, 6, false);
  for (int k = 0; k < 5; ++k) ScanOf(p, 1, 0, 2);
  W().Ecustompeptide.SetText(kTenResidues);
  W().BIonfist.Click();
  // The typed peptide is found in protein P, and the probe uses it there.
  EXPECT_EQ(LogLinesContaining("Hint: custom peptide is already present in protin >P"), 1);
  // 6 unlabelled hits of 19 are 31.6 %: below 33 %, but logged.
  EXPECT_EQ(LogLinesContaining("scan: " + std::to_string(s) + " has coverage of 32"), 1);
  EXPECT_EQ(ResultsWithNote("pep-ion-fist"), 0);
  // At 30 %, the 31.6 % coverage passes, giving one result with offset 42.
  W().EIFCoverage.SetText("30");
  W().BIonfist.Click();
  ASSERT_EQ(ResultsWithNote("pep-ion-fist"), 1);
  EXPECT_FLOAT_EQ(ScanResults[1].ModificationMass, 42.0f);
}

TEST_F(IonFistTest, ASequenceTooShortAndFoundNowhereStopsThePeptideProbe) {
  AddFiller();
  const int p = AddProtein({kTenResidues});
  for (int k = 0; k < 6; ++k) ScanOf(p, 1, 0.0f, 8);
  CurrentProtein = p;
  CurrentPeptide = 1;
  // The sequence is short and in no protein. Even with a current peptide set, the probe stops with
  // one message naming it.
  W().Ecustompeptide.SetText("GAK");
  W().EIFCoverage.SetText("0");
  W().BIonfist.Click();
  EXPECT_EQ(ResultsWithNote("pep-ion-fist"), 0);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("GAK"), std::string::npos);
}

TEST_F(IonFistTest, EveryCommandRefusesWhileARunIsOn) {
  const int p = AddProtein({kTenResidues});
  for (int k = 0; k < 6; ++k) ScanOf(p, 1, 16.0f, 8);
  SetRow(1, "15", "17", "*");
  ScanResults[static_cast<size_t>(AddResult(1, "mined", 7))].ModificationMass = 1;
  // While the scope marks a run, each of the four commands gives one message and changes nothing:
  // one result, still in group 7.
  ui::BusyScope busy;
  W().BIonfist.Click();
  W().Button1.Click();
  W().Button2Click();
  FormMain->Button37.Click();
  EXPECT_EQ(host_->messages.size(), 4u);
  EXPECT_EQ(ResultCount, 1);
  EXPECT_EQ(ScanResults[1].ResultGroup, 7);
}

// --- Adducts ---

class AdductTest : public IonFistTest {
 protected:
  // A reference result of the peptide on a new scan at the retention, R hits.
  static int Reference(int protein, int peptide, int hits, float score = 20, int retention = 600) {
    // The scan has four labelled hits at offset 0. The `hits` argument sets Frag_Monos, the
    // reference count R.
    const int s = ScanOf(protein, peptide, 0.0f, 4, true, retention);
    const int r = AddResult(s, "ref");
    TScanResult& result = ScanResults[static_cast<size_t>(r)];
    result.resultscore = score;
    result.ProteinAID = protein;
    result.PeptideAID = peptide;
    result.Frag_Monos = hits;
    return r;
  }
  static int Adducts() { return ResultsWithNote("De-adduct"); }
};

TEST_F(AdductTest, ReferencesAndCandidatesOfTheIdentifiedResults) {
  const int p = AddProtein({kTenResidues});
  Peptide(p, 1).mass = 1000.0f;
  Peptide(p, 1).Mods.Edit().Suffix = "Ox(M)";
  struct Case {
    const char* what;
    float score;
    int observed;
    float offset;
    int delay;
    bool found;
  };
  const std::vector<Case> cases = {
      {"the plain case", 20, 10, 60.0f, 120, true},   {"score exactly 10", 10.0f, 10, 60.0f, 120, false},
      {"O 9 of R 12", 20, 9, 60.0f, 120, false},       {"500 s away", 20, 10, 60.0f, 500, false},
      {"499 s away", 20, 10, 60.0f, -499, true},       {"offset exactly 50", 20, 10, 50.0f, 120, false},
      {"offset 50.5", 20, 10, 50.5f, 120, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty log and only the placeholder entries 0, so the reference is
    // result 1 and the candidate is result 2.
    FormDebug->Minfo.Lines.Clear();
    ScanResults.resize(1);
    ResultCount = 0;
    Scans.resize(1);
    Reference(p, 1, 12, c.score, 1000);
    // The candidate's unlabelled hits are the observed count O. Its retention is 1000 + delay.
    const int b = ScanOf(p, 1, c.offset, c.observed, false, 1000 + c.delay);
    FormDMIonFist->IonFistResults();
    // The cases show the limits: a score of exactly 10 is refused, O 9 of R 12 is refused while 10
    // passes, 499 s either way passes while 500 fails, and an offset of exactly 50 is refused
    // while 50.5 passes.
    ASSERT_EQ(Adducts(), c.found ? 1 : 0);
    if (!c.found) continue;
    const TScanResult& r = ScanResults[2];
    EXPECT_EQ(r.ScanID, b);
    EXPECT_EQ(r.ResultGroup, 7);
    EXPECT_EQ(r.ModificationMass, c.offset);
    // The peptide's modification suffix leads the description.
    EXPECT_EQ(r.ModificationDescription, "Ox(M) + Unknown");
    EXPECT_EQ(r.Frag_singletons, c.observed);
    // An adduct result leaves the candidate scan unmatched.
    EXPECT_EQ(Scans[static_cast<size_t>(b)].matched, 0);
    EXPECT_EQ(LogLinesContaining("Adduct found in for: PEPTIDESAK; scan: " + std::to_string(b) + " ; masss: " +
                                 ui::FormatFloat("#.###", c.offset) + " ref: 12 obs: " + std::to_string(c.observed)),
              1);
  }
}

TEST_F(AdductTest, CrossLinksAreNoReferencesAndOneScanMayFitTwoReferences) {
  const int p = AddProtein({kTenResidues});
  Peptide(p, 1).mass = 1000.0f;
  const int crosslink = Reference(p, 1, 3, 20, 600);
  ScanResults[static_cast<size_t>(crosslink)].Crosslink = true;
  // Two references with R 5 at 650 and 680. The candidates at 700 lie within reach of both.
  Reference(p, 1, 5, 20, 650);
  Reference(p, 1, 5, 20, 680);
  const int b = ScanOf(p, 1, 60.0f, 10, false, 700);
  const int c = ScanOf(p, 1, 120.0f, 10, false, 700);
  FormDMIonFist->IonFistResults();
  // Each of the two references finds B and C; the cross-link finds nothing, and the
  // results appended by the run are not searched from.
  ASSERT_EQ(Adducts(), 4);
  // The three references occupy results 1–3, so the adducts start at index 4.
  EXPECT_EQ(ScanResults[4].ScanID, b);
  EXPECT_EQ(ScanResults[5].ScanID, c);
  EXPECT_EQ(ScanResults[6].ScanID, b);
  EXPECT_EQ(ScanResults[7].ScanID, c);
  EXPECT_EQ(Scans[static_cast<size_t>(b)].matched, 0);
  // The progress maximum equals the three results present when the run starts.
  EXPECT_EQ(FormMain->PgProgress.Max(), 3);
}

TEST_F(AdductTest, TheBestResultsOfAllPeptidesUseARelativeBound) {
  const int p = AddProtein({kTenResidues});
  Peptide(p, 1).mass = 1000.0f;
  struct Case {
    int reference, observed;
    float offset;
    int delay;
    bool found;
  };
  // R 6 gives the bound 4 (4.5 to even), R 10 gives 8, R 14 gives 10.
  const std::vector<Case> cases = {{6, 5, 90, 0, true},     {10, 8, 90, 0, false},  {10, 9, 90, 0, true},
                                   {14, 10, 90, 0, false},  {14, 11, 90, 0, true},  {10, 9, 81.0f, 0, false},
                                   {10, 9, 90, 599, true},  {10, 9, 90, 600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reference) + "/" + std::to_string(c.observed) + " " + std::to_string(c.delay));
    ScanResults.resize(1);
    ResultCount = 0;
    Scans.resize(1);
    // The peptide's best result is the reference at 900. Its AvgRETN of 1000 is what the delays
    // count from: 599 passes and 600 fails.
    Peptide(p, 1).Extra.Edit().BestResult = Reference(p, 1, c.reference, 20, 900);
    Peptide(p, 1).Extra.Edit().AvgRETN = 1000;
    ScanOf(p, 1, c.offset, c.observed, false, 1000 + c.delay);
    // Button37 runs the search over all peptides' best results.
    FormMain->Button37.Click();
    // An offset of 81 is refused where 90 passes with the same counts.
    EXPECT_EQ(Adducts(), c.found ? 1 : 0);
  }
  // One log line per case, eight in all.
  EXPECT_EQ(LogLinesContaining("best result: 20 , time: 1000 , charge 2"), 8);
}

// --- The indexed searches against the plain loops ---

class IndexedIonFistTest : public IonFistTest {
 protected:
  // Proteins of random peptides, some not included; scans of some of their peptides plus
  // offsets, labelled or not, of charge 2 or 3, some matched or flagged; results of some
  // scans, which are the references of the adduct searches.
  static void RandomProbeData(std::mt19937& random) {
    // pick(n) gives a value in 0..n−1.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const residues = "ACDEFGHIKLMNPQRSTVWY";
    for (int k = 0; k < 6; ++k) {
      std::vector<std::string> peptides;
      for (int l = 0; l < 5; ++l) {
        std::string sequence;
        // Six to eleven random residues, ending in K.
        for (int n = 6 + pick(6); n > 0; --n) sequence += residues[pick(20)];
        peptides.push_back(sequence + "K");
      }
      const int p = AddProtein(peptides);
      // About one protein in three is excluded.
      Proteins[static_cast<size_t>(p)].IncludeProtein = pick(3) != 0;
    }
    const float offsets[] = {0.0f, 15.995f, 79.966f, 60.0f, 100.0f, 16.0f, 42.01f, 90.0f, 120.0f};
    for (int j = 0; j < 150; ++j) {
      const int p = 1 + pick(6);
      // Peptide indices run from 1, skipping entry 0.
      const int l = 1 + pick(static_cast<int>(Proteins[static_cast<size_t>(p)].Peptides.size()) - 1);
      // Caps the hits so ScanOf's check that the ladder offers that many ions can hold.
      const int hits = std::min(pick(12), 2 * static_cast<int>(Peptide(p, l).sequence.size()) - 2);
      // Offset, labelling, retention (0–1499) and charge (2 or 3) are all drawn from the same
      // generator.
      const int s = ScanOf(p, l, offsets[pick(9)], hits, pick(2) == 0, pick(1500), 2 + pick(2));
      TScan& scan = Scans[static_cast<size_t>(s)];
      scan.matched = pick(8) == 0 ? 1 : 0;
      scan.flagFragIgnore = pick(20) == 0;
      // About one scan in three gets a result, which becomes the peptide's best result with
      // AvgRETN at that scan's retention.
      if (pick(3) == 0) {
        TScanResult& result = ScanResults[static_cast<size_t>(AddResult(s, "id"))];
        result.ProteinAID = p;
        result.PeptideAID = l;
        result.resultscore = static_cast<float>(pick(30));
        result.Frag_Monos = pick(10);
        Peptide(p, l).Extra.Edit().BestResult = ResultCount;
        Peptide(p, l).Extra.Edit().AvgRETN = scan.Iretention;
      }
    }
  }

  // With yiffTables, the proteins have residue-pair tables, which every count tallies into.
  // The scans come from a CID file of residue sets `sets`.
  void ExpectSameEffects(unsigned seed, const std::function<void()>& plain, const std::function<void()>& indexed,
                         bool yiffTables = false, const std::string& sets = "A") {
    auto run = [&](const std::function<void()>& search) {
      // Each run rebuilds everything from the same seed, so the plain and indexed searches start
      // from identical state.
      ClearGlobalLists();
      FormDebug->Minfo.Lines.Clear();
      MGFFiles.assign(2, TMGFfile{});
      MGFFiles[0].FragmentMode = "CID";
      MGFFiles[0].SResidueSet = sets;
      std::mt19937 random(seed);
      RandomProbeData(random);
      if (yiffTables) PrepareYiffPairs();
      const size_t before = ScanResults.size();
      search();
      // Guards against a seed that gives the search too little to find.
      EXPECT_GT(ScanResults.size(), before + 2) << "the random data give the search something to find";
      // What a result copies of the counts, the log and the residue-pair tallies.
      std::vector<std::tuple<int, int, int, float>> staged;
      for (const TScanResult& r : ScanResults) staged.emplace_back(r.highbc, r.highyz, r.AverageRelativeHitIntensity, r.error_ppm);
      std::vector<std::string> log;
      for (int i = 0; i < FormDebug->Minfo.Lines.Count(); ++i) log.push_back(FormDebug->Minfo.Lines[i]);
      std::vector<int> tallies;
      for (const TProtein& p : Proteins)
        for (size_t e = 0; p.PYIFFpairs.Allocated() && e < p.PYIFFpairs.size(); ++e) tallies.push_back(p.PYIFFpairs[e].ObsInResults);
      if (yiffTables) EXPECT_GT(std::accumulate(tallies.begin(), tallies.end(), 0), 0);
      // Tuple fields, in order: 0 Observe, 1–3 the current scan, protein and peptide, 4–5 the
      // ladder and its observed flags, 6 the high-ion and hit-intensity globals, 7 staged result
      // fields, 8 the log, 9 the tallies.
      return std::tuple(Observe(), CurrentScan, CurrentProtein, CurrentPeptide, CidFragment.mz, CidFragment.observed,
                        std::tuple(HighBCIon, HighYZIon, LabelledHitRI, UnlabelledHitRI), staged, log, tallies);
    };
    const auto expected = run(plain);
    const auto observed = run(indexed);
    // Compared one part at a time, so a failure names the part that differs.
    EXPECT_EQ(std::get<7>(observed), std::get<7>(expected));
    EXPECT_EQ(std::get<8>(observed), std::get<8>(expected));
    EXPECT_EQ(std::get<9>(observed), std::get<9>(expected));
    EXPECT_EQ(std::get<0>(observed).matched, std::get<0>(expected).matched);
    EXPECT_EQ(std::get<0>(observed).results, std::get<0>(expected).results);
    EXPECT_EQ(std::get<1>(observed), std::get<1>(expected));
    EXPECT_EQ(std::get<2>(observed), std::get<2>(expected));
    EXPECT_EQ(std::get<3>(observed), std::get<3>(expected));
    EXPECT_EQ(std::get<4>(observed), std::get<4>(expected));
    EXPECT_EQ(std::get<5>(observed), std::get<5>(expected));
    EXPECT_EQ(std::get<6>(observed), std::get<6>(expected));
  }
};

TEST_F(IndexedIonFistTest, TheRangeProbeFindsWhatThePlainLoopFinds) {
  struct Case {
    IonFistRow row;
    IonFistSettings settings;
    std::string sets = "A";
  };
  IonFistSettings open;
  open.minCoveragePercent = 20;
  IonFistSettings every = open;
  every.kitchenSink = true;
  every.includeMatched = true;
  IonFistSettings unlimited = open;
  // Each set of settings starts from `open`; `every` adds the kitchen sink and matched scans.
  unlimited.unlimitedMass = true;
  IonFistSettings zero = every;
  zero.minCoveragePercent = 0;
  IonFistSettings strict = every;
  strict.minCoveragePercent = 45;
  const std::vector<Case> cases = {{{15.9f, 16.1f, "M*"}, open},         {{79.9f, 80.0f, "STY"}, every},
                                   {{-1.0f, 101.0f, "X"}, zero},         {{15.0f, 17.0f, "KE"}, unlimited},
                                   {{42.01f, 60.0f, "*"}, every},        {{-1.0f, 121.0f, "*"}, strict},
                                   {{-1.0f, 121.0f, "*"}, every, "AB"},  {{-1.0f, 121.0f, "X"}, open, "B"}};
  // The seed rises per case, and even seeds also build residue-pair tables.
  unsigned seed = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(seed);
    ExpectSameEffects(
        seed, [&] { IonFistProbeRow(c.row, c.settings, {}, ScanVisit::Plain); },
        [&] { IonFistProbeRow(c.row, c.settings, {}, ScanVisit::Indexed); }, seed % 2 == 0, c.sets);
    ++seed;
  }
  // A stop from the window (Abort) leaves what the plain loop leaves at that point, also
  // where the last scan looked at fell short of the coverage.
  for (const auto& run : {std::pair{zero, std::vector<int>{1, 7, 40}}, std::pair{every, std::vector<int>{20, 45}}}) {
    const auto& settings = run.first;  // a plain reference: lambdas below capture it
    for (const int stopAfter : run.second) {
      SCOPED_TRACE(stopAfter);
      IonFistHooks hooks;
      int peptides = 0;
      // Returning true after the given number of peptides stops the probe there. Each run resets
      // the counter through the comma expression.
      hooks.afterPeptide = [&] { return ++peptides == stopAfter; };
      ExpectSameEffects(
          50, [&] { peptides = 0, IonFistProbeRow({-1.0f, 101.0f, "X"}, settings, hooks, ScanVisit::Plain); },
          [&] { peptides = 0, IonFistProbeRow({-1.0f, 101.0f, "X"}, settings, hooks, ScanVisit::Indexed); });
    }
  }
  // A tolerance typed into the main window while the probe pumps counts from then on, as
  // the plain loop reads it, also where the indexed probe worked ahead with the old one.
  for (const int typedAfter : {1, 4, 17}) {
    SCOPED_TRACE(typedAfter);
    IonFistHooks hooks;
    int peptides = 0;
    hooks.afterPeptide = [&] {
      // Switches the tolerance to 20 after the given peptide. The probe resets it to 0.02 at the
      // start of each run.
      if (++peptides == typedAfter) FormMain->MainEms2tolerance.SetText("20");
      return false;
    };
    auto probe = [&](ScanVisit visit) {
      peptides = 0;
      FormMain->MainEms2tolerance.SetText("0.02");
      IonFistProbeRow({-1.0f, 121.0f, "X"}, every, hooks, visit);
    };
    ExpectSameEffects(60 + static_cast<unsigned>(typedAfter), [&] { probe(ScanVisit::Plain); },
                      [&] { probe(ScanVisit::Indexed); });
  }
}

TEST_F(IndexedIonFistTest, AdductsOfResultsAreFoundAsThePlainLoopFindsThem) {
  for (unsigned seed : {21u, 22u, 23u, 24u}) {
    SCOPED_TRACE(seed);
    // Seed 24 also builds residue-pair tables.
    ExpectSameEffects(seed, [] { AnnotateAdductsOfResults(ScanVisit::Plain); },
                      [] { AnnotateAdductsOfResults(ScanVisit::Indexed); }, seed == 24);
  }
  // The candidates are looked at ahead with the values of the counts at the start: a
  // tolerance or charge setting changed while the window pumps counts from the next
  // reference on as the plain loop counts, also one changed before any reference, and so
  // do ladders that change. Changes that let more ions hit find what was ruled out.
  struct Case {
    const char* tolerance;
    bool deconvoluted;
    int fragmentCharge;
    int changedAfter;  // references; -1: while the candidates are looked at, 0: never
    const char* typed;
    bool deconvolutedTyped;
    int fragmentChargeTyped;
  };
  const std::vector<Case> cases = {
      {"0.02", false, 3, 0, "", false, 3},     {"0.5", true, 3, 0, "", false, 3},     {"0.02", false, 3, 3, "2", false, 3},
      {"0.5", false, 3, 9, "0.05", false, 3},  {"2", false, 3, 5, "2", true, 3},      {"2", true, 3, 2, "2", false, 3},
      {"0.2", false, 3, -1, "2", true, 3},     {"20", false, 1, 2, "20", false, 3},   {"2", false, 3, 4, "2", false, 1}};
  // Saved here and restored after the loop, together with the deconvolution box.
  const int fragmentCharge = MaxFragmentCharge;
  unsigned seed = 25;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tolerance) + " then " + c.typed + " after " + std::to_string(c.changedAfter));
    auto set = [](const char* tolerance, bool deconvoluted) {
      FormMain->MainEms2tolerance.SetText(tolerance);
      FormMain->Deconvolutedscans1.SetChecked(deconvoluted);
    };
    auto run = [&](ScanVisit visit, bool typedFirst) {
      // Every candidate counted by the merge: a reference with one that is not goes the
      // plain loop's way whatever changed.
      for (TScan& scan : Scans) scan.flagFragIgnore = false;
      set(typedFirst ? c.typed : c.tolerance, typedFirst ? c.deconvolutedTyped : c.deconvoluted);
      MaxFragmentCharge = typedFirst ? c.fragmentChargeTyped : c.fragmentCharge;
      auto change = [&] {
        set(c.typed, c.deconvolutedTyped);
        MaxFragmentCharge = c.fragmentChargeTyped;
      };
      // The first callback runs after each reference r. The second runs while the candidates are
      // looked at.
      AnnotateAdductsOfResults(
          visit, [&](int r) { if (r == c.changedAfter) change(); }, [&] { if (c.changedAfter < 0) change(); });
    };
    // What the values changed ahead of the references give is what the plain loop gives
    // with them from the start.
    const bool ahead = c.changedAfter < 0;
    // With a change during the look-ahead, the plain loop starts with the changed values, while
    // the indexed run changes them mid-way.
    ExpectSameEffects(seed++, [&] { run(ScanVisit::Plain, ahead); }, [&] { run(ScanVisit::Indexed, false); });
  }
  FormMain->Deconvolutedscans1.SetChecked(false);
  MaxFragmentCharge = fragmentCharge;
}

TEST_F(IndexedIonFistTest, AdductsOfAllPeptidesAreFoundAsThePlainLoopFindsThem) {
  for (unsigned seed : {31u, 32u, 33u}) {
    SCOPED_TRACE(seed);
    ExpectSameEffects(seed, [] { AnnotateAdductsOfPeptides(ScanVisit::Plain); },
                      [] { AnnotateAdductsOfPeptides(ScanVisit::Indexed); }, seed == 33);
  }
}

TEST_F(IndexedIonFistTest, TheLadderIndexCountsWhatThePlainCountersCount) {
  std::mt19937 random(41);
  RandomProbeData(random);
  // Every scan against ladders of several peptides and residue sets, at tolerances that
  // reach neighbouring ions, with peaks exactly a tolerance away.
  for (const char* tolerance : {"0.02", "0.5", "0.0625"}) {
    FormMain->MainEms2tolerance.SetText(tolerance);
    for (int p = 1; p <= 3; ++p) {
      CurrentProtein = p;
      CurrentPeptide = 1 + p;
      // Three ways of building the ladder, and peptide 3 adds a second ladder at index 1.
      FragmentOneCID(0, true, p != 2);
      if (p == 3) FragmentOneCID(1, false, false);
      FragmentHitIndex index;
      // Built after the ladders, so it indexes those ladders.
      index.Build();
      for (int s = 1; s < static_cast<int>(Scans.size()); ++s) {
        // Every seventh scan's peak 1 is put 0.0625 above the first ion, exactly one tolerance
        // away at "0.0625".
        if (s % 7 == 0) Scans[static_cast<size_t>(s)].mz[1] = CidFragment.mz[0] + 0.0625f;
        for (bool labelled : {true, false}) {
          SCOPED_TRACE(std::string(tolerance) + " peptide " + std::to_string(p) + " scan " + std::to_string(s));
          // The plain counter runs first. The index must give the same counts and leave the same
          // globals behind.
          const FragmentHitCounts plain = labelled ? CountLabelledFragmentHits(s) : CountUnlabelledFragmentHits(s);
          const auto plainState = std::tuple(CidFragment.observed, HighBCIon, HighYZIon, LabelledHitRI, UnlabelledHitRI);
          const FragmentHitCounts fast = labelled ? index.CountLabelled(s) : index.CountUnlabelled(s);
          EXPECT_EQ(fast, plain);
          EXPECT_EQ(std::tuple(CidFragment.observed, HighBCIon, HighYZIon, LabelledHitRI, UnlabelledHitRI), plainState);
        }
      }
    }
  }
}

}  // namespace

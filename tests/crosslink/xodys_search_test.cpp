/*
 * Tests the XODYS cross-link search with the CrosslinkTest fixture. Scans are folded into singly
 * charged peak lists, peptide pairs are found from ladders of b ions, and candidates are appended
 * to Crosslinks. SetUp gives every test the same tolerances, one 138.068 Da linker joining K to K,
 * and protein 1 marked as accepted and selected. Each run calls ActivateCrosslinkPeptides, then
 * PrepareXodysSearch, then the intra-protein search and, where asked, the inter-protein search.
 * Helpers build charge-3 scans whose precursor is peptide A plus linker plus peptide B and whose
 * peaks are chosen b ions, so each case controls exactly how many ladder masses are hit.
 */
#include "crosslink/xodys_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosslink/crosslink_candidates.h"
#include "crosslink_fixture.h"

namespace {

class Xodys : public CrosslinkTest {
 protected:
  // An MS2 tolerance of 0.2 lets a peak 0.1 above a ladder mass still match it, which the case
  // "one ladder mass near two peaks" depends on.
  void SetUp() override {
    CrosslinkTest::SetUp();
    ToleranceMS2 = 0.2f;
    ToleranceDa = 0.05f;
    // AddLinker returns the linker's index. Candidates are checked against CurrentCrosslinker, so
    // tests that add another linker must store the new index here.
    CurrentCrosslinker = AddLinker("DSS", 138.068f, "K", "K");
    Proteins[1].L1accept = Proteins[1].SelectedForCrosslink = true;
  }
  // Singly charged b ions of a peptide.
  static std::vector<float> BIons(int protein, int peptide) {
    std::vector<float> out;
    double m = 0;
    const TPeptide& p = Pep(protein, peptide);
    // The running sum of ResMass[1] through ResMass[size-1] is kept in double and narrowed once
    // per element. Each out[k] is that sum up to index k+1 plus one hydrogen, so GAKLVPEDR (nine
    // letters) yields eight values.
    for (size_t i = 1; i < p.sequence.size(); ++i) out.push_back(static_cast<float>((m += p.ResMass[i]) + HydrogenMass));
    return out;
  }
  // A charge-3 scan of the linked pair whose peaks show the first `hitsA` b ions of
  // peptide A and the first `hitsB` of peptide B.
  static int PairScan(int proteinA, int a, int proteinB, int b, int hitsA, int hitsB) {
    std::vector<TestPeak> peaks;
    // Peaks start at ion index 1, so out[0] is never placed. For GAKLVPEDR, hitsA can be at most 7
    // before the index runs past the eight ions.
    for (int k = 0; k < hitsA; ++k) peaks.push_back({BIons(proteinA, a)[static_cast<size_t>(k + 1)]});
    for (int k = 0; k < hitsB; ++k) peaks.push_back({BIons(proteinB, b)[static_cast<size_t>(k + 1)]});
    // The linker mass is written out to match DSS, and the BS3 linker added later uses the same
    // value. The peak list therefore fits any linker of that mass.
    const float precursor = Pep(proteinA, a).mass + 138.068f + Pep(proteinB, b).mass;
    return AddScan(precursor, 3, peaks);
  }
  static void Activate() { ActivateCrosslinkPeptides(Settings().crosslink); }
  // RunIntra and RunBoth repeat the whole activate-prepare-search order on every call, so a test
  // can change peptides or linkers and run again.
  void RunIntra() {
    Activate();
    PrepareXodysSearch();
    XodysIntraProteinSearch();
  }
  void RunBoth() {
    Activate();
    PrepareXodysSearch();
    XodysIntraProteinSearch();
    XodysInterProteinSearch();
  }
  static int AddPartnerProtein() {
    const int p = AddProteinNamed("P2");
    // The new protein gets the same two flags that SetUp gives protein 1, so both proteins take
    // part in the search on equal terms.
    Proteins[static_cast<size_t>(p)].L1accept = Proteins[static_cast<size_t>(p)].SelectedForCrosslink = true;
    return p;
  }
};

TEST_F(Xodys, ScansAreFoldedOntoSinglyChargedMasses) {
  const float h = HydrogenMass;
  // AddScan returns the scan's index. The scans added here test each filter of BuildXodysScans in
  // turn, and only s is expected to survive the defaults.
  AddScan(3000, 2, {{500}});                        // charge below EminZ
  const int ms1 = AddScan(3000, 3, {{500}});
  Scans[static_cast<size_t>(ms1)].MSLevel = 1;
  const int s = AddScan(3000, 3, {{500}, {510, "isotope"}, {600, "", 49}, {601, "", 50}, {1000}});
  // Charges are indexed from 1 here, so index 5 is the fifth peak, m/z 1000.
  Scans[static_cast<size_t>(s)].peakCharge[5] = 2;
  BuildXodysScans(3);
  ASSERT_EQ(XodysScans.size(), 1u);
  const TMGCscan& x = XodysScans[0];
  EXPECT_EQ(x.refscanID, s);
  EXPECT_EQ(x.Precursormass, 3000.0f);
  ASSERT_EQ(x.mz.size(), 3u);
  EXPECT_NEAR(x.mz[0], 500, 1e-3);  // charge 0 counts as 1
  EXPECT_NEAR(x.mz[1], 601, 1e-3);  // 49 is below half the mean intensity, 50 is not
  // 1000 at charge 2 is 1997.98 Da, whose complement 1002.02 Da is the smaller.
  EXPECT_NEAR(x.mz[2], 3000 - (2000 - 2 * h) + h, 1e-3);
  // The isotope-labelled peak at 510 and the weak peak at 600 are dropped. The three surviving
  // peaks keep their intensities in mz order.
  EXPECT_EQ(x.intensity, (std::vector<float>{100, 50, 100}));
  EXPECT_TRUE(Logged(" : Creating XODYS scans"));
  EXPECT_TRUE(Logged("Done: Created 1 XODYS scans"));

  // Apply is called after each settings change and before the next build, so BuildXodysScans sees
  // the new flags.
  Settings().crosslink.includeMS1Scans = true;
  Apply();
  BuildXodysScans(3);
  EXPECT_EQ(XodysScans.size(), 2u);
  Settings().crosslink.reporterScansOnly = true;
  Apply();
  // With reporterScansOnly set, only scans with a nonzero XReporterCount are kept. That removes
  // the MS1 scan again and leaves s alone.
  Scans[static_cast<size_t>(s)].XReporterCount = 1;
  BuildXodysScans(3);
  ASSERT_EQ(XodysScans.size(), 1u);
  EXPECT_EQ(XodysScans[0].refscanID, s);
}

TEST_F(Xodys, ThreeLadderHitsStartThePartnerSearch) {
  const int a = AddPeptide("GAKLVPEDR");
  const int b = AddPeptide("WWKYFHHR");
  struct Case {
    std::string name;
    std::vector<float> peaks;
    size_t candidates;
  };
  const std::vector<float> ions = BIons(1, a);
  const std::vector<Case> cases = {
      {"two hits", {ions[1], ions[2]}, 0},
      {"three hits", {ions[1], ions[2], ions[3]}, 1},
      {"one ladder mass near two peaks", {ions[1], ions[2], ions[2] + 0.1f}, 1},
      {"two peaks only", {ions[1], ions[2] - 0.05f}, 0},
  };
  for (const Case& c : cases) {
    // Resizing to 1 keeps the entry at index 0, which is never a candidate, and drops the previous
    // case's scan and candidates. Crosslinks.size() - 1 is therefore the candidate count.
    Scans.resize(1);
    Crosslinks.resize(1);
    std::vector<TestPeak> peaks;
    for (const float mz : c.peaks) peaks.push_back({mz});
    AddScan(Pep(1, a).mass + 138.068f + Pep(1, b).mass, 3, peaks);
    RunIntra();
    ASSERT_EQ(Crosslinks.size() - 1, c.candidates) << c.name;
    if (c.candidates == 0) continue;
    const Tcrosslink& x = Crosslinks[1];
    EXPECT_EQ(x.Description, "(XODYS) ");
    EXPECT_EQ(x.PeptideA, a);
    EXPECT_EQ(x.PeptideB, b);
    // The link sites are 3 on both sides because K is the third letter of both GAKLVPEDR and
    // WWKYFHHR.
    EXPECT_EQ(x.RelativeResA, 3);
    EXPECT_EQ(x.RelativeResB, 3);
    EXPECT_EQ(x.Icrosslinker, CurrentCrosslinker);
    EXPECT_EQ(x.Totalmass, Pep(1, a).mass + 138.068f + Pep(1, b).mass);
    EXPECT_TRUE(Proteins[1].HasIntraProteinXlinks);
  }
}

TEST_F(Xodys, OnePairIsOneCandidatePerLinker) {
  const int a = AddPeptide("GAKLVPEDR");
  const int b = AddPeptide("WWKYFHHR");
  // The pair is reachable from a's ladder and from b's in the first scan and from a's alone in the
  // second. Those are three routes to one pair, and the test still expects a single candidate.
  PairScan(1, a, 1, b, 3, 3);  // found from a and from b
  PairScan(1, a, 1, b, 4, 0);  // and again in a second scan
  RunIntra();
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].PeptideA, a);

  // Between proteins, the pair seen from either protein is one candidate too.
  const int p2 = AddPartnerProtein();
  const int b2 = AddPeptide("WWKYFHHR", 0, p2);
  // Removing b's K leaves protein 1 with no second K-peptide, so only the inter-protein search can
  // pair a with b2 on P2.
  Pep(1, b).sequence = "WWYYFHHR";  // no longer linkable in protein 1
  // Crosslinks is cleared here but not before the linker test below, so that run appends to the
  // DSS candidate: 1 + 1 + 1 = 3 entries.
  Crosslinks.resize(1);
  RunBoth();
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].ProteinA, 1);
  EXPECT_EQ(Crosslinks[1].ProteinB, p2);
  EXPECT_EQ(Crosslinks[1].PeptideB, b2);

  // A second linker of the same mass finds the pair again as its own candidate.
  CurrentCrosslinker = AddLinker("BS3", 138.068f, "K", "K");
  RunBoth();
  ASSERT_EQ(Crosslinks.size(), 3u);
  EXPECT_EQ(Crosslinks[2].Icrosslinker, CurrentCrosslinker);
}

TEST_F(Xodys, LogLines) {
  const int a = AddPeptide("GAKLVPEDR");
  const int b = AddPeptide("WWKYFHHR");
  Proteins[1].Name = "Albumin";
  PairScan(1, a, 1, b, 3, 0);
  RunBoth();
  const std::vector<std::string> expected = {
      ": Using XODYS algorithm to find INTRA-protein cross-links with DSS targets: K X K",
      "the following proteins are considered in this step:",
      "Albumin",
      "Done: INTRA-protein XODYS cross-link search - this returned a total of 1 potential crosslinks to be evaluated.",
      ": Using XODYS algorithm to find INTER-protein cross-links with DSS targets: K X K",
      "the following proteins are considered for cross-linking:",
      "Albumin",
      "Done: XODYS INTER-protein cross-link search - returned a total of 0 potential crosslinks to be evaluated.",
  };
  std::vector<std::string> seen;
  // A line matches if it is equal to an expected line, or, for expected lines starting with ':',
  // if it is eight characters longer and ends with that text. The eight leading characters may be
  // anything.
  for (const std::string& line : log_)
    for (const std::string& e : expected)
      if (line == e || (e[0] == ':' && line.size() == e.size() + 8 && line.compare(8, std::string::npos, e) == 0)) {
        seen.push_back(e);
        break;
      }
  EXPECT_EQ(seen, expected);
  // The inter-protein search reports 0 because only one protein is selected, and XodysScans is
  // empty when it returns.
  EXPECT_TRUE(XodysScans.empty());  // the inter search empties them
}

TEST_F(Xodys, LinkSitesOfPartners) {
  struct Case {
    std::string name;
    bool amine;
    std::string targetB;
    std::string partner;
    int firstRes;
    int modifiedResidue;  // of the partner, 0 = none
    int expectedSite;     // 0 = no candidate
  };
  const std::vector<Case> cases = {
      {"first K", false, "K", "WWKYFKHR", 5, 0, 3},
      {"any residue", false, "*", "WWYYFHHR", 5, 0, 1},
      {"N-terminal partner without K", true, "K", "MWYYFHHR", 1, 0, 1},
      {"the same without an amine linker", false, "K", "MWYYFHHR", 1, 0, 0},
      {"modified K", false, "K", "WWKYFHHR", 5, 3, 0},
      {"modified K on residue 1", false, "K", "KWYYFHHR", 5, 1, 0},
  };
  for (const Case& c : cases) {
    // Proteins, peptides, scans, candidates and linkers are cut back each case, so a and b are the
    // only peptides of protein 1 and L is the only linker.
    Proteins.resize(2);
    Proteins[1].Peptides.resize(1);
    Scans.resize(1);
    Crosslinks.resize(1);
    Crosslinkers.resize(1);
    CurrentCrosslinker = AddLinker("L", 138.068f, "K", c.targetB, c.amine);
    const int a = AddPeptide("GAKLVPEDR");
    const int b = AddPeptide(c.partner);
    Pep(1, a).FirstRes = 30;
    Pep(1, b).FirstRes = c.firstRes;
    // ResidueSmod gets one slot per residue plus slot 0, so residues are addressed from 1. A
    // nonzero value on the partner's K stops it serving as a link site.
    Pep(1, b).Mods.Edit().ResidueSmod.assign(c.partner.size() + 1, 0);
    if (c.modifiedResidue > 0) Pep(1, b).Mods.Edit().ResidueSmod.Set(static_cast<size_t>(c.modifiedResidue), 1);
    PairScan(1, a, 1, b, 3, 0);
    RunIntra();
    if (c.expectedSite == 0) {
      EXPECT_EQ(Crosslinks.size(), 1u) << c.name;
      continue;
    }
    ASSERT_EQ(Crosslinks.size(), 2u) << c.name;
    EXPECT_EQ(Crosslinks[1].RelativeResB, c.expectedSite) << c.name;
    // The absolute site is FirstRes + relative site - 1. For "first K", that is 5 + 3 - 1 = 7.
    EXPECT_EQ(Crosslinks[1].AbsoluteResB, c.firstRes + c.expectedSite - 1) << c.name;
  }
}

TEST_F(Xodys, LinkSitesOfAMiddlePeptide) {
  // Linker K x S: CA is C's first K, CB the next S after it before the last residue.
  struct Case {
    std::string c;
    int ca, cb;
  };
  Crosslinkers.resize(1);
  CurrentCrosslinker = AddLinker("KS", 100.0f, "K", "S");
  const int a = AddPeptide("GAKLVPEDR");
  const int b = AddPeptide("WWSYFHHR");
  // Each case traces the rule. In PKASSR the first K is at 2 and the next S at 4. In PSAKLR no S
  // follows the K at 4, giving cb 1. In PKAAKS the only S is the last residue, again giving 1. In
  // PAAASR there is no K, so ca is 1 and the S at 5 follows it.
  for (const Case& k : std::vector<Case>{{"PKASSR", 2, 4}, {"PSAKLR", 4, 1}, {"PKAAKS", 2, 1}, {"PAAASR", 1, 5}}) {
    const int c = AddPeptide(k.c);
    ::Xodys = XodysSearchState{.linkerMass = 100.0f, .targetResA = "K", .targetResB = "S"};
    ::Xodys.proteinA = ::Xodys.proteinB = ::Xodys.proteinC = 1;
    ::Xodys.peptideA = a;
    ::Xodys.peptideB = b;
    ::Xodys.peptideC = c;
    // AssignXodysLinkSites reads and writes the global ::Xodys state, which is rebuilt from
    // scratch for each case before the call.
    AssignXodysLinkSites();
    EXPECT_EQ(::Xodys.positionA, 3) << k.c;
    EXPECT_EQ(::Xodys.positionB, 3) << k.c;
    EXPECT_EQ(::Xodys.positionCA, k.ca) << k.c;
    EXPECT_EQ(::Xodys.positionCB, k.cb) << k.c;
  }
}

TEST_F(Xodys, ModifiedLinkResidueOfPeptideAOnResidueOne) {
  const int a = AddPeptide("KGALVPEDR");
  const int b = AddPeptide("WWKYFHHR");
  PairScan(1, a, 1, b, 3, 0);
  Pep(1, a).Mods.Edit().ResidueSmod.assign(10, 0);
  // Only residue 1 of peptide A carries the modification, and that K is A's only link residue, so
  // no candidate may form.
  Pep(1, a).Mods.Edit().ResidueSmod.Set(1, 4);
  RunIntra();
  EXPECT_EQ(Crosslinks.size(), 1u);
}

TEST_F(Xodys, RequiringIntraLinksKeepsPartnersOpen) {
  const int a = AddPeptide("GAKLVPEDR");
  const int p2 = AddPartnerProtein();
  const int b = AddPeptide("WWKYFHHR", 0, p2);
  PairScan(1, a, p2, b, 3, 3);
  Activate();
  PrepareXodysSearch();
  XodysIntraProteinSearch();
  // After this call, neither protein is still selected. Re-selecting only p2 below shows the inter
  // search then pairs p2 with protein 1 anyway, reporting p2 as ProteinA.
  RequireIntraProteinCrosslinks();
  EXPECT_FALSE(Proteins[1].SelectedForCrosslink);
  EXPECT_FALSE(Proteins[static_cast<size_t>(p2)].SelectedForCrosslink);
  Proteins[static_cast<size_t>(p2)].SelectedForCrosslink = true;  // as if it had intra links
  XodysInterProteinSearch();
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].ProteinA, p2);
  EXPECT_EQ(Crosslinks[1].ProteinB, 1);
}

TEST_F(Xodys, AbortStopsTheSearchAndKeepsWhatWasFound) {
  const int a = AddPeptide("GAKLVPEDR");
  const int b = AddPeptide("WWKYFHHR");
  PairScan(1, a, 1, b, 3, 0);
  for (int threads : {1, 4}) {
    Activate();
    PrepareXodysSearch();
    // AbortSearch is raised before the search starts, so nothing is found with one or four
    // threads. The done line is still logged with a total of 0.
    AbortSearch = true;
    // The log is cleared so Logged checks only this thread count's run.
    log_.clear();
    XodysIntraProteinSearch(threads);
    EXPECT_EQ(Crosslinks.size(), 1u) << threads;
    EXPECT_TRUE(Logged("Done: INTRA-protein XODYS cross-link search - this returned a total of 0")) << threads;
    AbortSearch = false;
  }
}

}  // namespace

/*
 * Tests two things on a small fixture: moving a scored cross-link to better link sites, and the
 * custom hunt that turns listed residue pairs into results. The fixture registers one linker and
 * two peptides of protein 1, then builds a synthetic scan from the fragment ladder of one site.
 * Candidates at other sites are scored against that scan, and the optimiser, the hunt and its
 * window are checked for the result they leave. The hunt needs the precursor mass range set first.
 * Tests that swap the global form pointers restore them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "crosslink/crosslink_evaluation.h"
#include "crosslink/crosslink_ladders.h"
#include "crosslink/crosslink_postprocess.h"
#include "crosslink/custom_crosslinks.h"
#include "crosslink/form_custom_xlink.h"
#include "crosslink/form_pdb.h"
#include "crosslink_fixture.h"
#include "model/settings.h"
#include "search/prefilter_data.h"
#include "ui/busy.h"

namespace {

class LinkSites : public CrosslinkTest {
 protected:
  void SetUp() override {
    CrosslinkTest::SetUp();
    // A fragment tolerance of 0.02 m/z and at least three fragments per match.
    Settings().level2.ms2ToleranceMz = {0.02};
    Apply();
    MinFragments = 3;
    linker_ = AddLinker("DSS", 138.068f, "K", "K");
    a_ = AddPeptide("PEKTIDKER");  // K3 and K7
    Pep(1, a_).FirstRes = 1;
    b_ = AddPeptide("AKLMNR");
    // B starts at residue 20, so its K2 is residue 21, the "K 21" the hunts list.
    Pep(1, b_).FirstRes = 20;
  }
  // Both sides are protein 1, site B is always 2, and the total mass is both peptide masses plus
  // the linker.
  int Candidate(int siteA, const std::string& description = "(XODYS) ") {
    Tcrosslink c;
    c.Description = description;
    c.ProteinA = c.ProteinB = 1;
    c.PeptideA = a_;
    c.PeptideB = b_;
    c.RelativeResA = siteA;
    c.RelativeResB = 2;
    c.Linkermass = 138.068f;
    c.Icrosslinker = linker_;
    c.Totalmass = static_cast<float>(double(Pep(1, a_).mass) + Pep(1, b_).mass + 138.068);
    return AddCandidate(c);
  }
  // A scan showing the ladder of A linked at siteA: b(A) 1..8 and y(B) 2..4.
  int ScanOfSite(int siteA) {
    // The ladder of a temporary candidate supplies the ion masses. The candidate is then popped,
    // so only the scan stays behind.
    const int c = Candidate(siteA);
    BuildCrosslinkLaddersCID(c, 0, true);
    std::vector<TestPeak> peaks;
    for (int k = 1; k <= 8; ++k) peaks.push_back({*Ion("b(A)", k), "mono"});
    for (int k = 2; k <= 4; ++k) peaks.push_back({*Ion("y(B)", k), "mono"});
    Crosslinks.pop_back();
    // The scan's mass equals the total mass of a candidate at any site.
    return AddScan(static_cast<float>(double(Pep(1, a_).mass) + Pep(1, b_).mass + 138.068), 3, peaks);
  }
  int linker_ = 0, a_ = 0, b_ = 0;
};

TEST_F(LinkSites, OptimisationMovesTheResultToTheBetterSites) {
  ScanOfSite(7);
  const int c = Candidate(3);
  EvaluateCrosslinkCandidates(1);
  ASSERT_EQ(ResultCount, 1);
  TScanResult& r = ScanResults[1];
  // A known score lets the check below see the gain: 20 plus half the added fragments.
  r.resultscore = 20;
  const int before = r.Frag_Total;
  OptimiseCrosslinks();
  // The placeholder, the evaluated candidate at site 3 and the appended optimised link at index 2.
  ASSERT_EQ(Crosslinks.size(), 3u);
  const Tcrosslink& moved = Crosslinks[2];
  EXPECT_EQ(moved.Description, "(Optimised)");
  EXPECT_EQ(moved.RelativeResA, 7);
  EXPECT_EQ(moved.RelativeResB, 2);
  EXPECT_EQ(Crosslinks[static_cast<size_t>(c)].RelativeResA, 3) << "the candidate keeps its own sites";
  EXPECT_EQ(r.Crosslinkpointer, 2);
  EXPECT_EQ(r.note, "K7 X K2 (possibly: K3 X K2)");
  // Every b(A) ion now, and the counts refreshed together.
  EXPECT_EQ(r.Frag_Apeptide, 8);
  EXPECT_GT(r.Frag_Total, before);
  EXPECT_EQ(r.Frag_Total, r.Frag_Monos + r.Frag_singletons);
  EXPECT_EQ(r.Frag_Total, r.Frag_Apeptide + r.Frag_Bpeptide);
  EXPECT_FLOAT_EQ(r.resultscore, 20 + (r.Frag_Total - before) / 2.0f);
  EXPECT_EQ(r.ResultGroup, 5);
}

TEST_F(LinkSites, ARefusedOptimisedCandidateNeverTakesAResultElsewhere) {
  ScanOfSite(7);
  const int c = Candidate(3);
  const int existing = Candidate(7, "(XODYS) ");
  // Only the first candidate is evaluated; the better sites exist already.
  Crosslinks[static_cast<size_t>(existing)].Totalmass = 0;
  EvaluateCrosslinkCandidates(1);
  ASSERT_EQ(ResultCount, 1);
  const TScanResult evaluated = ScanResults[1];
  OptimiseCrosslinks();
  EXPECT_EQ(Crosslinks.size(), 3u);
  // The better sites already exist, so the result is moved to them and nothing is appended.
  EXPECT_EQ(ScanResults[1].Crosslinkpointer, existing);

  // A modified link residue: refused, and the result stays as it was.
  ScanResults[1] = evaluated;
  ScanResults[1].note = "kept";
  const int total = ScanResults[1].Frag_Total;
  // Drops the site 7 candidate, so the optimiser would have to append again.
  Crosslinks.resize(2);
  Pep(1, a_).Mods.Edit().ResidueSmod.assign(10, 0);
  // Residue 7, the better site, now carries a modification, so the move is refused.
  Pep(1, a_).Mods.Edit().ResidueSmod.Set(7, 1);
  OptimiseCrosslinks();
  EXPECT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(ScanResults[1].Crosslinkpointer, c);
  EXPECT_EQ(ScanResults[1].note, "kept");
  EXPECT_EQ(ScanResults[1].Frag_Total, total);
}

class CustomHuntTest : public LinkSites {
 public:
  // A hunt with the fixture's linker mass of 138.068 Da.
  static CustomHunt Hunt(std::vector<CustomHunt::Row> rows) {
    CustomHunt h;
    h.linkerMassDa = 138.068f;
    h.rows = std::move(rows);
    return h;
  }
};

TEST_F(CustomHuntTest, ListedPairsBecomeResultsOncePerScan) {
  // Without a precursor mass range the hunt finds nothing, as the next test shows.
  MinParentMass = 100;
  MaxParentMass = 10000;
  const int scan = ScanOfSite(7);
  ui::ProgressBar bar(nullptr, "PBCustomXlink");
  // The duplicated row yields one result for the scan. Skipped rows are logged by their 1-based
  // place in the list.
  CustomHunt hunt = Hunt({{"1", "1", "K 7", "K 21"},
                          {"1", "1", "K 7", "K 21"},   // listed twice, as the structure lists pairs
                          {"", "1", "K 3", "K 21"},    // no protein A: skipped
                          {"x", "1", "K 3", "K 21"},   // not a protein: skipped and said
                          {"1", "7", "K 3", "K 21"}});  // no such protein
  hunt.progress = &bar;
  EvaluateCustomCrosslinks(hunt);
  ASSERT_EQ(ResultCount, 1);
  const TScanResult& r = ScanResults[1];
  EXPECT_EQ(r.ScanID, scan);
  EXPECT_EQ(r.ResultGroup, 5);
  // Custom results have linker index 0 and no third protein.
  EXPECT_EQ(r.ICrosslinker, 0);
  EXPECT_EQ(r.ProteinCID, 0);
  ASSERT_EQ(Crosslinks.size(), 2u);
  EXPECT_EQ(Crosslinks[1].Description, "(Custom)");
  EXPECT_EQ(r.note, "(Custom)X-link ( 7 X 2 )");
  // The progress bar is expected back at 0 when the hunt ends.
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_TRUE(Logged("Custom cross-link row 4 skipped: \"x\", \"1\" do not both name a protein"));
  EXPECT_TRUE(Logged("Custom cross-link row 5 skipped: \"1\", \"7\" do not both name a protein"));
}

TEST_F(CustomHuntTest, ResidueCoverageAndMissingPrecursorStatistics) {
  ScanOfSite(7);
  EvaluateCustomCrosslinks(Hunt({{"1", "1", "K 7", "K 21"}}));
  EXPECT_EQ(ResultCount, 0);
  EXPECT_TRUE(Logged("Hint: the precursor mass range of the scans is not known yet, so no custom cross-link can fit a scan"));

  MinParentMass = 100;
  MaxParentMass = 10000;
  // Residue 25 is B's last (20..25): covered; 26 is not.
  EvaluateCustomCrosslinks(Hunt({{"1", "1", "K 7", "R 26"}}));
  EXPECT_EQ(Crosslinks.size(), 1u);
  EvaluateCustomCrosslinks(Hunt({{"1", "1", "K 7", "R 25"}}));
  ASSERT_EQ(Crosslinks.size(), 2u);
  // Residue 25 is B's sixth residue: 25 - 20 + 1 = 6.
  EXPECT_EQ(Crosslinks[1].RelativeResB, 6);
}

}  // namespace

namespace {

// The hunt reads its window: parameters from the edits, pairs from the grid.
TEST_F(CustomHuntTest, TheWindowsGridAndEditsDriveTheHunt) {
  MinParentMass = 100;
  MaxParentMass = 10000;
  const int scan = ScanOfSite(7);
  TFormCustomXlink form;
  // The hunt reads the global window pointer. It is restored before any assertion can end the
  // test, so it never points at the destroyed local form.
  TFormCustomXlink* const before = FormCustomXlink;
  FormCustomXlink = &form;
  EXPECT_EQ(form.SgCustXlinks.RowCount(), 2);
  // A fresh grid has a header and one blank row. Protein A is in column 0, protein B in 1, residue
  // A in 3 and residue B in 5.
  EXPECT_EQ(form.SgCustXlinks.ColumnByHeader("Residue B"), 5);
  form.ECXDelta.SetText("138.068");
  form.SgCustXlinks.SetRowCount(3);
  for (int row : {1, 2})
    for (auto [col, text] : std::vector<std::pair<int, std::string>>{{0, "1"}, {1, "1"}, {3, "K 7"}, {5, "K 21"}})
      form.SgCustXlinks.SetCell(col, row, text);
  EvaluateCustomCrosslinks();
  FormCustomXlink = before;
  ASSERT_EQ(ResultCount, 1);
  EXPECT_EQ(ScanResults[1].ScanID, scan);
  // The progress bar's maximum is expected at 3 and its position back at 0.
  EXPECT_EQ(form.PBCustomXlink.Max(), 3);
  EXPECT_EQ(form.PBCustomXlink.Position(), 0);
}

// ABORT: each loop stops at its next poll and keeps what it found.
TEST_F(LinkSites, AbortStopsEveryLoop) {
  ScanOfSite(7);
  Candidate(7);
  MinParentMass = 100;
  MaxParentMass = 10000;
  // Set before each loop runs, so no result or cross-link is added: Crosslinks keeps the
  // placeholder and one candidate. It is reset afterwards so the last evaluation can run.
  AbortSearch = true;
  EvaluateCrosslinkCandidates(1);
  EvaluateCrosslinkCandidatesPlain();
  EvaluateCustomCrosslinks(CustomHuntTest::Hunt({{"1", "1", "K 7", "K 21"}}));
  EXPECT_EQ(ResultCount, 0);
  EXPECT_EQ(Crosslinks.size(), 2u);
  AbortSearch = false;
  EvaluateCrosslinkCandidates(1);
  EXPECT_EQ(ResultCount, 1);
}

// The hunt window on a structure numbered from 3: PEKTIDKERAKLMNR as residues 3 to 17 of
// chain A, so that the pair of the scan, K7 with K11 of the sequence, is "K 9" x "K 13".
class HuntWindow : public LinkSites {
 protected:
  std::unique_ptr<TFormPDB> pdb_;
  std::unique_ptr<TFormCustomXlink> hunt_;
  TFormPDB* pdbBefore_ = nullptr;
  TFormCustomXlink* huntBefore_ = nullptr;
  int scan_ = 0;

  void SetUp() override {
    LinkSites::SetUp();
    // Trypsin with up to two missed cleavages splits the structure's sequence into peptides such
    // as PEKTIDKER and AKLMNR.
    prefilter_data::UseTrypsin(Settings());
    Settings().digest.missedCleavages = StrictInt{2};
    Apply();
    // The global form pointers are saved here and restored in TearDown.
    pdbBefore_ = FormPDB;
    huntBefore_ = FormCustomXlink;
    pdb_ = std::make_unique<TFormPDB>();
    hunt_ = std::make_unique<TFormCustomXlink>();
    FormPDB = pdb_.get();
    FormCustomXlink = hunt_.get();
    const std::string sequence = "PEKTIDKERAKLMNR";
    for (size_t i = 0; i < sequence.size(); ++i) {
      TPDBResidue& a = PDBResidues.emplace_back();
      a.Residue = std::string(1, sequence[i]);
      // Residues are numbered from 3 on chain A, with distinct coordinates for each residue.
      a.ResNumber = static_cast<int>(i) + 3;
      a.Chain = "A";
      a.X = a.Y = a.Z = static_cast<float>(i) + 1;
    }
    pdb_->ReportPDB();
    PDBLoaded = true;
    // One scan from the site 7 ladder, then two empty scans of mass 500.
    scan_ = ScanOfSite(7);
    for (int k = 0; k < 2; ++k) AddScan(500, 2, {});
    ListPair(1, "K 9", "K 13");
    hunt_->ECXDelta.SetText("138.068");
  }
  void TearDown() override {
    FormPDB = pdbBefore_;
    FormCustomXlink = huntBefore_;
    LinkSites::TearDown();
  }
  void ListPair(int row, const std::string& a, const std::string& b) {
    ui::StringGrid& list = hunt_->SgCustXlinks;
    // Grows the grid so a blank row stays after the listed row. Columns 2 and 4 hold the chains.
    list.SetRowCount(std::max(list.RowCount(), row + 2));
    for (auto [col, text] : std::vector<std::pair<int, std::string>>{{0, "1"}, {1, "1"}, {2, "A"}, {3, a}, {4, "A"}, {5, b}})
      list.SetCell(col, row, text);
  }
  std::vector<std::string> Memo() const { return hunt_->MCustomXlink.Lines.Items(); }
};

TEST_F(HuntWindow, HuntsTheStructuresResiduesInItsSequence) {
  // With only the scans of SetUp, the click shows the hint and leaves protein 1 as it was. One
  // more scan lets the hunt run.
  hunt_->Button42.Click();
  ASSERT_EQ(host_->messages,
            std::vector<std::string>{"Hint: You have not yet loaded any scan-containing file(s)\r\nPlease do so - then press search again"});
  EXPECT_EQ(Proteins[1].Name, "P1") << "nothing changes";

  AddScan(500, 2, {});
  // Residue 40 is not in the structure, so that row is skipped and logged.
  ListPair(2, "K 9", "K 40");  // no such residue in the structure
  hunt_->Button42.Click();
  ASSERT_EQ(Proteins.size(), 2u);
  EXPECT_EQ(ProteinCount, 1);
  EXPECT_EQ(Proteins[1].Name, "PDB custom");
  EXPECT_EQ(Proteins[1].Sequence, "PEKTIDKERAKLMNR");
  // K7 of PEKTIDKER with K2 of AKLMNR; PEKTIDK with ERAKLMNR has the same mass and sites.
  ASSERT_GE(ResultCount, 1);
  bool pair = false;
  for (int r = 1; r <= ResultCount; ++r) {
    EXPECT_EQ(ScanResults[static_cast<size_t>(r)].ScanID, scan_);
    pair = pair || ScanResults[static_cast<size_t>(r)].note == "(Custom)X-link ( 7 X 2 )";
  }
  EXPECT_TRUE(pair);
  EXPECT_TRUE(Logged("Hunt row 2 skipped: the structure has no C-alpha for \"K 40\""));
  EXPECT_TRUE(Logged("Done: Searching specific cross-link."));
  const std::vector<std::string> memo = Memo();
  ASSERT_GE(memo.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(memo.begin(), memo.begin() + 6),
            (std::vector<std::string>{"Cross-links from PDB file", "Number of proteins reduced to one", "With the sequence: ",
                                      "PEKTIDKERAKLMNR", "", "and following peptides: "}));
  // Every memo line after the fixed heading lists a peptide, so none is empty.
  for (size_t k = 6; k < memo.size(); ++k) EXPECT_FALSE(memo[k].empty()) << k;
  EXPECT_NE(std::find(memo.begin(), memo.end(), "PEKTIDKER"), memo.end());
}

TEST_F(HuntWindow, EarlierResultsGoAndAClearedListFindsNothing) {
  AddScan(500, 2, {});
  // A result of an earlier search, naming a protein the hunt removes.
  TScanResult& old = ScanResults.emplace_back();
  // An earlier result naming protein 5, and a scan whose top result is that result.
  old.ProteinAID = 5;
  ResultCount = 1;
  Scans[static_cast<size_t>(scan_)].Topresult = 1;
  // Button2 clears the pair list down to the header and one blank row.
  hunt_->Button2.Click();
  EXPECT_EQ(hunt_->SgCustXlinks.RowCount(), 2);
  hunt_->Button42.Click();
  // The hunt removes the earlier result and resets the scan's top result. With no listed pair, it
  // adds no cross-link.
  EXPECT_EQ(ResultCount, 0);
  EXPECT_EQ(ScanResults.size(), 1u);
  EXPECT_EQ(Scans[static_cast<size_t>(scan_)].Topresult, 0);
  EXPECT_EQ(Crosslinks.size(), 1u);
}

TEST_F(HuntWindow, RefusesWhileASearchRuns) {
  AddScan(500, 2, {});
  // The running search refuses the hunt with one message and leaves the proteins as they were.
  ui::BusyScope busy;
  hunt_->Button42.Click();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"Oops! Please wait until the running search or load has finished."});
  EXPECT_EQ(Proteins[1].Name, "P1");
}

TEST_F(HuntWindow, KnownCrosslinkersSetTheMass) {
  AddLinker("Zero", 0, "K", "K");
  hunt_->Show();
  // Each linker is listed as name and mass. Choosing one writes its mass to three decimals into
  // the delta edit.
  EXPECT_EQ(hunt_->CustXLbXlinkers.Items.Items(), (std::vector<std::string>{"DSS : 138.068", "Zero : 0.00"}));
  hunt_->CustXLbXlinkers.SetItemIndex(1);
  hunt_->CustXLbXlinkers.Click();
  EXPECT_EQ(hunt_->ECXDelta.Text(), "0.000");
  hunt_->CustXLbXlinkers.SetItemIndex(0);
  hunt_->CustXLbXlinkers.Click();
  EXPECT_EQ(hunt_->ECXDelta.Text(), "138.068");
}

}  // namespace

/*
 * Tests the protein digestion in its rule-based, top-down, semi-specific and non-specific modes,
 * each run through DigestProtein, DigestSequence or DigestProteins. Results are read back from
 * WorkProtein or from each protein's list as Piece records of sequence, first residue, missed
 * cleavages and residue set. Several tests compare a fast path with a plain reference built in the
 * same working list: the cleavage-piece enumeration against CleavagePiecesPlain, running mass sums
 * against AddPeptide, and threaded DigestProteins against one thread. All state is global
 * (FormMain controls, Proteins, WorkProtein, MaxParentMass, AbortSearch, thread count), so each
 * test sets the controls it relies on and restores what later tests would feel.
 */
#include <omp.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "digest_fixture.h"
#include "model/cleavage.h"
#include "model/digest.h"
#include "model/peptide_state.h"
#include "model/peptide.h"
#include "model/search_memory.h"
#include "ui/dispatch.h"

namespace {

// The comparable view of one working-list entry; the defaulted == lets EXPECT_EQ compare whole
// expected vectors.
struct Piece {
  std::string sequence;
  int first;
  int missed;
  std::string set;
  bool operator==(const Piece&) const = default;
};

// Lets gtest print a failing piece compactly, e.g. "AGK@1/0A" for AGK at residue 1, no missed
// cleavage, set A.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << p.sequence << "@" << p.first << "/" << p.missed << p.set;
}

// The working list after a digest, without its blank entry 0.
std::vector<Piece> WorkingPieces() {
  std::vector<Piece> out;
  for (size_t i = 1; i < WorkProtein.Peptides.size(); ++i) {
    const TPeptide& p = WorkProtein.Peptides[i];
    // The fields are copied into std::string, which owns its text, so a Piece compares by text and
    // stays valid after the next digest rebuilds WorkProtein.Peptides.
    out.push_back({std::string(p.sequence), p.FirstRes, p.MissedCleavages, std::string(p.SResidueSet)});
  }
  return out;
}

// One row of the by-hand table; eskip and minLength are the texts typed into the edit boxes, so a
// row can also hold text that is no number.
struct DigestCase {
  const char* label;
  std::string sequence;
  std::vector<Tprotease> proteases;
  std::string eskip = "1";
  std::string minLength = "1";
  bool topDown = false;
  bool setB = false;
  std::vector<Piece> expected;
};

class DigestTest : public DigestFixture {
 protected:
  // Index 0 is Proteins' blank entry; the tests that check a protein's LZPossiblePeptides call
  // DigestProtein with index 1 themselves.
  void Digest(const std::string& sequence, int mode = 2) {
    WorkProtein.Name = "P1";
    WorkProtein.Sequence = sequence;
    DigestProtein(0, mode);
  }
};

TEST_F(DigestTest, RuleBasedPiecesByHand) {
  const Tprotease trypsin = Trypsin(), aspN = AspN();
  // Each expected list follows the digest's order: every 0-missed piece left to right, then the
  // 1-missed ones, and so on, with the whole protein last; where the rounds already reach the
  // whole protein it carries that missed count instead of 0 and is not repeated.
  const std::vector<DigestCase> cases = {
      // A1 G2 K3 L4 L5 R6 S7 S8 K9 P10 E11 E12: K9 before P is no cut.
      {"trypsin, 0 missed: up to 1 missed cleavage, whole protein added",
       "AGKLLRSSKPEE", {trypsin}, "0", "1", false, false,
       {{"AGK", 1, 0, "A"}, {"LLR", 4, 0, "A"}, {"SSKPEE", 7, 0, "A"},
        {"AGKLLR", 1, 1, "A"}, {"LLRSSKPEE", 4, 1, "A"}, {"AGKLLRSSKPEE", 1, 0, "A"}}},
      {"trypsin, 1 missed: the whole protein is the 2-missed piece, not offered again",
       "AGKLLRSSKPEE", {trypsin}, "1", "1", false, false,
       {{"AGK", 1, 0, "A"}, {"LLR", 4, 0, "A"}, {"SSKPEE", 7, 0, "A"},
        {"AGKLLR", 1, 1, "A"}, {"LLRSSKPEE", 4, 1, "A"}, {"AGKLLRSSKPEE", 1, 2, "A"}}},
      {"trypsin, 2 missed: no more pieces than sites allow",
       "AGKLLRSSKPEE", {trypsin}, "2", "1", false, false,
       {{"AGK", 1, 0, "A"}, {"LLR", 4, 0, "A"}, {"SSKPEE", 7, 0, "A"},
        {"AGKLLR", 1, 1, "A"}, {"LLRSSKPEE", 4, 1, "A"}, {"AGKLLRSSKPEE", 1, 2, "A"}}},
      {"trypsin, 2 missed on five pieces: up to 3 missed cleavages, the 4-missed whole only as itself",
       "AKCRDKEREF", {trypsin}, "2", "1", false, false,
       {{"AK", 1, 0, "A"}, {"CR", 3, 0, "A"}, {"DK", 5, 0, "A"}, {"ER", 7, 0, "A"}, {"EF", 9, 0, "A"},
        {"AKCR", 1, 1, "A"}, {"CRDK", 3, 1, "A"}, {"DKER", 5, 1, "A"}, {"EREF", 7, 1, "A"},
        {"AKCRDK", 1, 2, "A"}, {"CRDKER", 3, 2, "A"}, {"DKEREF", 5, 2, "A"},
        {"AKCRDKER", 1, 3, "A"}, {"CRDKEREF", 3, 3, "A"}, {"AKCRDKEREF", 1, 0, "A"}}},
      {"minimum length 5 drops the short pieces",
       "AGKLLRSSKPEE", {trypsin}, "1", "5", false, false,
       {{"SSKPEE", 7, 0, "A"}, {"AGKLLR", 1, 1, "A"}, {"LLRSSKPEE", 4, 1, "A"}, {"AGKLLRSSKPEE", 1, 2, "A"}}},
      {"the largest missed-cleavage setting there is: every run of pieces",
       "AKGRLLKEE", {trypsin}, "1000000", "1", false, false,
       {{"AK", 1, 0, "A"}, {"GR", 3, 0, "A"}, {"LLK", 5, 0, "A"}, {"EE", 8, 0, "A"},
        {"AKGR", 1, 1, "A"}, {"GRLLK", 3, 1, "A"}, {"LLKEE", 5, 1, "A"},
        {"AKGRLLK", 1, 2, "A"}, {"GRLLKEE", 3, 2, "A"}, {"AKGRLLKEE", 1, 3, "A"}}},
      {"a negative setting makes no rounds; the short protein is still offered whole",
       "AKGRLLKEE", {trypsin}, "-2", "1", false, false, {{"AKGRLLKEE", 1, 0, "A"}}},
      {"K before P: no KC piece, C-terminal piece once",
       "AKPGKC", {trypsin}, "1", "1", false, false,
       {{"AKPGK", 1, 0, "A"}, {"C", 6, 0, "A"}, {"AKPGKC", 1, 1, "A"}}},
      {"protein ending in K: its last piece is made once, with missed cleavages like the others",
       "AGKLLRSSK", {trypsin}, "1", "1", false, false,
       {{"AGK", 1, 0, "A"}, {"LLR", 4, 0, "A"}, {"SSK", 7, 0, "A"},
        {"AGKLLR", 1, 1, "A"}, {"LLRSSK", 4, 1, "A"}, {"AGKLLRSSK", 1, 2, "A"}}},
      {"top-down: every run of consecutive pieces, Eskip not read",
       "AKGRLLKEE", {trypsin}, "not a number", "1", true, false,
       {{"AK", 1, 0, "A"}, {"GR", 3, 0, "A"}, {"LLK", 5, 0, "A"}, {"EE", 8, 0, "A"},
        {"AKGR", 1, 1, "A"}, {"GRLLK", 3, 1, "A"}, {"LLKEE", 5, 1, "A"},
        {"AKGRLLK", 1, 2, "A"}, {"GRLLKEE", 3, 2, "A"}, {"AKGRLLKEE", 1, 3, "A"}}},
      {"cut before D, cancelled after P",
       "GGPDAAGDLL", {aspN}, "0", "1", false, false,
       {{"GGPDAAG", 1, 0, "A"}, {"DLL", 8, 0, "A"}, {"GGPDAAGDLL", 1, 1, "A"}}},
      {"two proteases merged",
       "AAKAADAARAA", {trypsin, aspN}, "0", "1", false, false,
       {{"AAK", 1, 0, "A"}, {"AA", 4, 0, "A"}, {"DAAR", 6, 0, "A"}, {"AA", 10, 0, "A"},
        {"AAKAA", 1, 1, "A"}, {"AADAAR", 4, 1, "A"}, {"DAARAA", 6, 1, "A"}, {"AAKAADAARAA", 1, 0, "A"}}},
      {"residue sets A and B: each piece first as A, then as B",
       "AKPGKC", {trypsin}, "1", "1", false, true,
       {{"AKPGK", 1, 0, "A"}, {"AKPGK", 1, 0, "B"}, {"C", 6, 0, "A"}, {"C", 6, 0, "B"},
        {"AKPGKC", 1, 1, "A"}, {"AKPGKC", 1, 1, "B"}}},
  };
  for (const DigestCase& c : cases) {
    SCOPED_TRACE(c.label);
    // SelectProtease appends to Proteases and the list box, so without this reset each case would
    // keep the proteases and settings of the cases before it.
    TearDown();
    SetUp();
    for (const Tprotease& p : c.proteases) SelectProtease(p);
    FormMain->Eskip.SetText(c.eskip);
    FormMain->EminPepLength.SetText(c.minLength);
    FormMain->CbTopDown.SetChecked(c.topDown);
    // Set after SetUp, which turns set B off again for every case.
    UseResidueSetB = c.setB;
    Digest(c.sequence);
    EXPECT_EQ(WorkingPieces(), c.expected);
  }
}

TEST_F(DigestTest, ResidueSetBWeighsTheHeavyNitrogen) {
  SelectProtease(Trypsin());
  UseResidueSetB = true;
  Digest("AGKLLR");
  // The blank entry 0, then the first piece in set A and in set B.
  ASSERT_GE(WorkProtein.Peptides.size(), 3u);
  const TPeptide& a = WorkProtein.Peptides[1];
  const TPeptide& b = WorkProtein.Peptides[2];
  // Each piece is listed once per set, A first, so entries 1 and 2 are the same text weighed two
  // ways.
  ASSERT_EQ(a.sequence, b.sequence);
  // A, G, K (2 N), L, L, R (4 N): 10 nitrogens of 0.997035 Da more each.
  EXPECT_NEAR(b.mass - a.mass, 10 * (15.000109 - 14.003074), 0.001);
  // The six residue masses plus 18.01056 for water give the set-A mass of AGKLLR.
  EXPECT_NEAR(a.mass, 71.03712 + 57.02147 + 128.09496 + 2 * 113.08406 + 156.10110 + 18.01056, 0.001);
}

TEST_F(DigestTest, WholeProteinBelowThirtyResiduesOrTopDown) {
  SelectProtease(Trypsin());
  // With a 100 Da limit every tryptic piece is too heavy: even the shorter of the two pieces holds
  // fourteen or more glycines.
  MaxParentMass = 100;  // every piece is too heavy; only a forced whole protein gets in
  const std::string seq29 = "GGGGGGGGGGGGGKGGGGGGGGGGGGGGG";
  const std::string seq30 = seq29 + "G";
  // 29 residues: the whole protein is forced into the list although it fails the mass test.
  Digest(seq29);
  EXPECT_EQ(WorkingPieces(), (std::vector<Piece>{{seq29, 1, 0, "A"}}));
  // At 30 residues nothing is forced, so the list stays empty.
  Digest(seq30);
  EXPECT_TRUE(WorkingPieces().empty());
  FormMain->CbTopDown.SetChecked(true);
  // Top-down forces the whole protein whatever its length.
  Digest(seq30);
  EXPECT_EQ(WorkingPieces(), (std::vector<Piece>{{seq30, 1, 0, "A"}}));
}

TEST_F(DigestTest, UndigestibleProteinIsOfferedWholeAndLogged) {
  ProteinCount = 1;
  // A real entry 1 is needed to receive the digest's count.
  Proteins.resize(2);
  UseResidueSetB = true;
  WorkProtein.Name = "NoSite";
  WorkProtein.Sequence = "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG";
  DigestProtein(1, 2);  // no protease selected
  // Without a protease the whole protein is offered once per set.
  EXPECT_EQ(WorkingPieces(), (std::vector<Piece>{{WorkProtein.Sequence, 1, 0, "A"}, {WorkProtein.Sequence, 1, 0, "B"}}));
  const std::string line =
      "protein: 'NoSite' cannot be digested with the selected protease and is added as is: " + WorkProtein.Sequence;
  EXPECT_EQ(std::count(LogLines().begin(), LogLines().end(), line), 1);
  // An undigested protein counts no possible peptides.
  EXPECT_EQ(Proteins[1].LZPossiblePeptides, 0);
  UseResidueSetB = false;

  // A cancelled site still counts: no log line, and the count of the working list is kept.
  SelectProtease(Trypsin());
  // Only lines added after this point could be a second "cannot be digested" report.
  const size_t lines = LogLines().size();
  WorkProtein.Sequence = "AKPGG";
  DigestProtein(1, 2);
  EXPECT_EQ(LogLines().size(), lines);
  // The count includes the blank entry 0 of the working list.
  EXPECT_EQ(Proteins[1].LZPossiblePeptides, static_cast<int>(WorkProtein.Peptides.size()));
}

TEST_F(DigestTest, LineBreaksAndBlanksInTheStoredSequence) {
  SelectProtease(Trypsin());
  FormMain->Eskip.SetText("0");
  FormMain->EminPepLength.SetText("1");
  // The trailing blank forms a third piece: alone it trims to nothing and is dropped, but joined
  // to LLR it gives the 1-missed LLR at 4, so LLR appears twice.
  Digest("AGK\r\nLLR ");
  // Positions count in the sequence without CR LF; pieces lose their blanks (the blank
  // alone is an empty piece, too short), the whole protein keeps them.
  EXPECT_EQ(WorkingPieces(), (std::vector<Piece>{{"AGK", 1, 0, "A"}, {"LLR", 4, 0, "A"}, {"AGKLLR", 1, 1, "A"},
                                                  {"LLR", 4, 1, "A"}, {"AGK\r\nLLR ", 1, 0, "A"}}));
}

TEST_F(DigestTest, BadMissedCleavageSetting) {
  SelectProtease(Trypsin());
  struct Case {
    std::string text;
    bool topDown, nonSpecific, bad;
  };
  // Only a whole number of zero or more passes, blanks around it allowed; top-down and
  // non-specific digests do not read the box, so "x" is no error there.
  const std::vector<Case> cases = {
      {"1", false, false, false}, {"0", false, false, false},    {" 3 ", false, false, false},
      {"x", false, false, true},  {"1.5", false, false, true},   {"-1", false, false, true},
      {"", false, false, true},   {"x", true, false, false},     {"x", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Eskip '" + c.text + "'");
    FormMain->Eskip.SetText(c.text);
    FormMain->CbTopDown.SetChecked(c.topDown);
    FormMain->CbNonSpecificDigest.SetChecked(c.nonSpecific);
    const auto error = MissedCleavagesError();
    EXPECT_EQ(error.has_value(), c.bad);
    if (error) {
      // Every message starts with the program's "Oops! " prefix.
      EXPECT_EQ(error->rfind("Oops! ", 0), 0u);
    }
  }

  // A digest that meets a bad setting raises before it touches the working list.
  FormMain->CbTopDown.SetChecked(false);
  FormMain->CbNonSpecificDigest.SetChecked(false);
  FormMain->Eskip.SetText("1");
  // A good digest first, so the comparison below has a non-empty list to lose.
  Digest("AGKLLR");
  const auto before = WorkingPieces();
  FormMain->Eskip.SetText("two");
  // The list still holds the AGKLLR pieces, proving the throw came before any reset of the working
  // list.
  EXPECT_THROW(Digest("GGGRGGG"), ui::InputError);
  EXPECT_EQ(WorkingPieces(), before);
}

TEST_F(DigestTest, NonSpecificDigestWithinTheMassWindow) {
  FormMain->CbNonSpecificDigest.SetChecked(true);
  FormMain->EminPepLength.SetText("1");
  FormMain->EMaxPeptideMass.SetText("200");
  MinParentMass = 100;
  // G weighs 57.02: GG 114 and GGG 171 lie in 100..200, G and GGGG do not; no piece
  // starts at the last residue.
  Digest("GGGGG");
  // Pieces come by start, shortest first at each start.
  EXPECT_EQ(WorkingPieces(), (std::vector<Piece>{{"GG", 1, 0, "A"}, {"GGG", 1, 0, "A"}, {"GG", 2, 0, "A"},
                                                  {"GGG", 2, 0, "A"}, {"GG", 3, 0, "A"}, {"GGG", 3, 0, "A"},
                                                  {"GG", 4, 0, "A"}}));
  EXPECT_TRUE(Logged("Status: Performing non-specific digest with a maximum peptide mass of: 200 Da"));
  EXPECT_TRUE(Logged("added 7 peptides for protein P1"));

  // The scans' largest mass lowers the limit, and the log says so; a text that bounds
  // nothing falls back to 10000, which the scans lower the same way.
  MaxParentMass = 150.5f;
  // 200 is above 150.5 and is lowered; "abc" and "nan" bound nothing, fall back to 10000 and are
  // lowered the same way.
  for (const char* text : {"200", "abc", "nan"}) {
    SCOPED_TRACE(text);
    FormMain->EMaxPeptideMass.SetText(text);
    FormDebug->Minfo.Lines.Clear();
    Digest("GGGGG");
    // GG at starts 1 to 4 weighs 114, inside 100..150.5; GGG at 171 is not.
    EXPECT_EQ(WorkingPieces().size(), 4u);
    EXPECT_TRUE(Logged("Status: Performing non-specific digest with a maximum peptide mass of: 150.5 Da"));
  }

  // Each piece reads the masses of its own residues, wherever it starts.
  MaxParentMass = 1000;
  FormMain->EMaxPeptideMass.SetText("400");
  // Eight different residues, so a piece reading masses from the wrong start gives a different
  // value.
  Digest("GASPVTCW");
  size_t checked = 0;
  for (const TPeptide& p : WorkProtein.Peptides) {
    if (p.sequence.empty()) continue;
    SCOPED_TRACE(std::string(p.sequence.str()) + " at " + std::to_string(p.FirstRes));
    // Masses are indexed from 1 like the residues; entry 0 is left over.
    ASSERT_EQ(p.ResMass.size(), p.sequence.size() + 1);
    for (size_t i = 1; i <= p.sequence.size(); ++i)
      EXPECT_EQ(p.ResMass[i], ResidueMass(static_cast<unsigned char>(p.sequence[i - 1]), 0));
    ++checked;
  }
  // Guards against a digest that yields so few pieces the check proves nothing.
  EXPECT_GT(checked, 10u);
}

TEST_F(DigestTest, SemiSpecificDigestKeepsTheScanMassRange) {
  SelectProtease(AspN());  // the semi-specific rule is trypsin's whatever is selected
  FormMain->CbSemiDigest.SetChecked(true);
  FormMain->EminPepLength.SetText("1");
  MinParentMass = 350;
  MaxParentMass = 5000;
  // W 186.08, K 128.09: in 300..4000 after K: WW, WWW; ending in K: WWK, WK.
  const std::vector<Piece> semi = {{"WW", 4, 0, "A"}, {"WWW", 4, 0, "A"}, {"WWK", 1, 0, "A"}, {"WK", 2, 0, "A"}};
  // WK at about 314 Da is below MinParentMass 350 yet kept, and a lone W at 186 is dropped, so the
  // semi-specific window rather than the scan range decides.
  Digest("WWKWWW");
  EXPECT_EQ(WorkingPieces(), semi);
  for (size_t i = 1; i < WorkProtein.Peptides.size(); ++i) EXPECT_TRUE(WorkProtein.Peptides[i].SemiTryptic);
  // The semi-specific digest must leave the scan range as it found it.
  EXPECT_EQ(MinParentMass, 350);
  EXPECT_EQ(MaxParentMass, 5000);

  // Both residue sets: each piece once per set although both passes offer it for both.
  UseResidueSetB = true;
  Digest("WWKWWW");
  std::vector<Piece> both;
  for (const Piece& p : semi) {
    both.push_back(p);
    both.push_back({p.sequence, p.first, p.missed, "B"});
  }
  EXPECT_EQ(WorkingPieces(), both);

  // The pre-filters (mode 0) get the rule-based digest instead.
  UseResidueSetB = false;
  // Asp-N finds no D in WWKWWW, so mode 0 yields only the whole protein.
  Digest("WWKWWW", 0);
  EXPECT_EQ(WorkingPieces(), (std::vector<Piece>{{"WWKWWW", 1, 0, "A"}}));
}

TEST_F(DigestTest, DigestSequenceUsesSetAAndForcesEveryPiece) {
  SelectProtease(Trypsin());
  UseResidueSetA = false;
  UseResidueSetB = true;
  MaxParentMass = 0;  // nothing would pass the mass test unforced
  FormMain->EminPepLength.SetText("1");
  FormMain->CbTopDown.SetChecked(true);  // not consulted
  FormMain->Eskip.SetText("0");
  Proteins.resize(2);
  DigestSequence("Seq", "AGKLLRSSKPEEGGGGGGGGGGGGGGGGGGG");
  EXPECT_EQ(WorkProtein.Name, "Seq");
  // Set B is on, yet each piece is listed once and as set A, and no whole-protein entry follows
  // the 1-missed pieces.
  EXPECT_EQ(WorkingPieces(),
            (std::vector<Piece>{{"AGK", 1, 0, "A"},
                                {"LLR", 4, 0, "A"},
                                {"SSKPEEGGGGGGGGGGGGGGGGGGG", 7, 0, "A"},
                                {"AGKLLR", 1, 1, "A"},
                                {"LLRSSKPEEGGGGGGGGGGGGGGGGGGG", 4, 1, "A"}}));
  // DigestSequence leaves the count of protein 1 untouched.
  EXPECT_EQ(Proteins[1].LZPossiblePeptides, 0);
}

TEST_F(DigestTest, DigestProteinsGivesEachAcceptedProteinItsList) {
  SelectProtease(Trypsin());
  FormMain->Eskip.SetText("0");
  FormMain->EminPepLength.SetText("1");
  FormMain->CbSemiDigest.SetChecked(true);
  // The second text replaces the first: the minimum length is 3.
  FormMain->EminPepLength.SetText("3");
  Proteins.resize(4);
  // Entry 0 is the blank protein; protein 2 is the one not accepted.
  const char* sequences[] = {"", "AGKLLR", "GGGKWWW", "AAAKDDD"};
  for (int i = 1; i <= 3; ++i) {
    Proteins[i].Name = "P" + std::to_string(i);
    Proteins[i].Sequence = sequences[i];
    Proteins[i].L1accept = i != 2;
  }
  ProteinCount = 3;
  MaxParentMass = 5000;
  // false digests only accepted proteins, so protein 2 keeps its empty list.
  DigestProteins(false);
  EXPECT_TRUE(Proteins[2].Peptides.empty());
  for (int i : {1, 3}) {
    const auto& list = Proteins[i].Peptides;
    ASSERT_GE(list.size(), 3u);
    EXPECT_TRUE(list.front().sequence.empty());
    // Each protein's list is framed by a blank entry at both ends, the last with mass 0.
    EXPECT_TRUE(list.back().sequence.empty());
    EXPECT_EQ(list.back().mass, 0);
    for (size_t j = 1; j + 1 < list.size(); ++j) {
      EXPECT_FALSE(list[j].sequence.empty());
      EXPECT_TRUE(list[j].SemiTryptic);  // carried into the protein's list for the reports
    }
  }
  // true digests every protein, accepted or not.
  DigestProteins(true);
  EXPECT_FALSE(Proteins[2].Peptides.empty());
}

// ABORT pressed while the digest lets messages run stops it before the next protein: the
// proteins not reached keep the lists they had; without ABORT every protein is digested.
TEST_F(DigestTest, AbortStopsTheDigestBeforeTheNextProtein) {
  SelectProtease(Trypsin());
  FormMain->Eskip.SetText("0");
  FormMain->EminPepLength.SetText("3");
  MaxParentMass = 5000;
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "ABORT" : "no ABORT");
    Proteins.resize(4);
    for (int i = 1; i <= 3; ++i) {
      Proteins[i].Name = "P" + std::to_string(i);
      Proteins[i].Sequence = "AGKLLRGGGKWWWAAAKDDD";
      // A marker piece shows whether a protein's list was replaced.
      Proteins[i].Peptides.assign(2, TPeptide{});
      Proteins[i].Peptides[1].sequence = "EARLIER";
    }
    AbortSearch = false;
    // The host runs this action when the digest lets messages run; since every protein, the first
    // included, must keep its marker, messages run before the first protein is digested.
    if (abort) host_->pumpActions.push_back([] { AbortSearch = true; });
    DigestProteins(true);
    for (int i = 1; i <= 3; ++i) {
      const auto& list = Proteins[i].Peptides;
      ASSERT_GE(list.size(), 2u);
      EXPECT_EQ(list[1].sequence == "EARLIER", abort) << "protein " << i;
    }
    // Cleared so the no-ABORT round is not stopped by the action left from the first round.
    host_->pumpActions.clear();
  }
  // A set flag would stop searches in later tests.
  AbortSearch = false;
}

// With Multithreading on the proteins are digested on worker threads and applied here in
// protein order: the lists, their counts, the log lines and the working protein are those
// of the digest in this thread, for any thread count.
TEST_F(DigestTest, AnyThreadCountDigestsAsOneThread) {
  SelectProtease(Trypsin());
  FormMain->EminPepLength.SetText("3");
  UseResidueSetB = true;
  MinParentMass = 300;
  MaxParentMass = 3000;
  std::mt19937 random(5);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::vector<TProtein> start(1);
  for (int i = 1; i <= 24; ++i) {
    TProtein& p = start.emplace_back();
    p.Name = "P" + std::to_string(i);
    // Lengths run from 20 to 139 residues.
    p.Sequence.assign(20 + random() % 120, 'A');
    for (char& c : p.Sequence) c = letters[random() % letters.size()];
    // Every seventh protein loses its K and R, has no tryptic site and takes the path that adds it
    // whole and logs it.
    if (i % 7 == 0) std::replace_if(p.Sequence.begin(), p.Sequence.end(), [](char c) { return c == 'K' || c == 'R'; }, 'G');
    // Every fifth protein is not accepted and is skipped by DigestProteins(false).
    p.L1accept = i % 5 != 0;
  }
  struct Observed {
    std::vector<TProtein> proteins;
    std::vector<std::string> log;
    std::string workName;
    size_t workPeptides;
  };
  auto run = [&](bool threaded, int threads) {
    // Each run starts from the same proteins and an empty working protein, so runs differ only in
    // threading.
    Proteins = start;
    WorkProtein = TProtein{};
    FormDebug->Minfo.Lines.Clear();
    (threaded ? FormMain->ON1 : FormMain->OFF1).Click();
    omp_set_num_threads(threads);
    DigestProteins(false);
    // A copy is taken now, since the next run overwrites the globals.
    return Observed{Proteins, LogLines(), WorkProtein.Name, WorkProtein.Peptides.size()};
  };
  struct Mode {
    const char* label;
    std::function<void()> set;
  } const modes[] = {
      {"tryptic", [] { FormMain->Eskip.SetText("2"); }},
      {"semi-specific", [] { FormMain->CbSemiDigest.SetChecked(true); }},
      {"non-specific", [] {
         FormMain->CbSemiDigest.SetChecked(false);
         FormMain->CbNonSpecificDigest.SetChecked(true);
         FormMain->EMaxPeptideMass.SetText("900");
       }},
  };
  const int saved = omp_get_max_threads();
  for (const Mode& mode : modes) {
    mode.set();
    // The one-thread result is the reference for every thread count of this mode.
    const Observed one = run(false, 1);
    for (const int threads : {2, 4, 8}) {
      SCOPED_TRACE(std::string(mode.label) + ", " + std::to_string(threads) + " threads");
      const Observed got = run(true, threads);
      EXPECT_EQ(got.log, one.log);
      EXPECT_EQ(got.workName, one.workName);
      EXPECT_EQ(got.workPeptides, one.workPeptides);
      for (size_t p = 1; p < start.size(); ++p) {
        const auto& want = one.proteins[p];
        const auto& have = got.proteins[p];
        EXPECT_EQ(have.LZPossiblePeptides, want.LZPossiblePeptides) << "protein " << p;
        ASSERT_EQ(have.Peptides.size(), want.Peptides.size()) << "protein " << p;
        for (size_t k = 0; k < want.Peptides.size(); ++k) {
          const TPeptide& a = want.Peptides[k];
          const TPeptide& b = have.Peptides[k];
          EXPECT_TRUE(a.sequence == b.sequence && a.FirstRes == b.FirstRes && a.SResidueSet == b.SResidueSet &&
                      a.MissedCleavages == b.MissedCleavages && a.SemiTryptic == b.SemiTryptic &&
                      a.maxcharge == b.maxcharge && a.mass == b.mass && a.ResMass == b.ResMass)
              << "protein " << p << " peptide " << k;
          // PeptideState covers what the field list above leaves out.
          EXPECT_EQ(PeptideState(b), PeptideState(a)) << "protein " << p << " peptide " << k;
        }
      }
      // Stops at the first failing thread count so one fault does not flood the output.
      if (HasFailure()) break;
    }
  }
  // Threading off and the thread count restored for the tests that follow.
  FormMain->OFF1.Click();
  omp_set_num_threads(saved);
}

// The digest keeps each piece's mass running while it grows by missed cleavages; the
// reference is every piece of the plain walk, trimmed and summed afresh by AddPeptide.
TEST_F(DigestTest, RunningTotalsMatchPiecesSummedAfresh) {
  const Tprotease trypsin = Trypsin();
  SelectProtease(trypsin);
  FormMain->Eskip.SetText("2");
  FormMain->EminPepLength.SetText("3");
  UseResidueSetB = true;
  MaxParentMass = 1500;  // some pieces are too heavy
  std::mt19937 random(77);
  // K and R appear twice among the letters for more sites, and the blank tests trimming.
  const std::string letters = "ACDEFGHIKLMNPQRSTVWYKR ";
  for (int round = 0; round < 200; ++round) {
    // At least 30 residues, so no whole protein is forced in that the reference would lack.
    std::string seq(30 + random() % 50, 'A');
    for (char& c : seq) c = letters[random() % letters.size()];
    Digest(seq);
    // A copy: the reference is built in the same WorkProtein.Peptides, which expected refers to
    // below.
    const std::vector<TPeptide> actual = WorkProtein.Peptides;

    const CutMask mask = MakeCutMask(seq, MergeCleavageRules({&trypsin}));
    // Without a site the digest took the undigestible path, which the plain walk does not model.
    if (mask.sites == 0) continue;
    // Empties the working list so AddPeptide rebuilds it from the plain pieces.
    ResetWorkingPeptides();
    const PeptideLimits limits = ReadPeptideLimits();
    // Eskip 2 allows pieces of up to 3 missed cleavages, as in the by-hand table where Eskip 0
    // gave 1-missed pieces.
    for (const CleavagePiece& piece : CleavagePiecesPlain(mask, 3)) {
      // first and last are 1-based and inclusive.
      std::string text = seq.substr(piece.first - 1, piece.last - piece.first + 1);
      // Blanks are trimmed from both ends, as the digest trims its pieces.
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      // Each piece in set A then set B, the order the digest writes.
      for (const char* set : {"A", "B"}) AddPeptide(limits, text, piece.first, false, set, piece.missed, false);
    }
    const std::vector<TPeptide>& expected = WorkProtein.Peptides;
    // Entry 0 is blank in both lists, so the loop below starts at 1.
    ASSERT_EQ(actual.size(), expected.size()) << seq;
    for (size_t i = 1; i < actual.size(); ++i) {
      SCOPED_TRACE(seq + " piece " + std::to_string(i));
      EXPECT_EQ(actual[i].sequence, expected[i].sequence);
      EXPECT_EQ(actual[i].FirstRes, expected[i].FirstRes);
      EXPECT_EQ(actual[i].MissedCleavages, expected[i].MissedCleavages);
      EXPECT_EQ(actual[i].SResidueSet, expected[i].SResidueSet);
      EXPECT_EQ(actual[i].maxcharge, expected[i].maxcharge);
      EXPECT_EQ(actual[i].mass, expected[i].mass);
      EXPECT_EQ(actual[i].ResMass, expected[i].ResMass);
    }
  }
}

// The semi-specific digest keeps each piece's sums running and lets its pieces read the
// protein's residue masses in place. The reference is the plain walk over every start and
// end, the window summed afresh for each, each piece measured by AddPeptide on its own.
TEST_F(DigestTest, SemiSpecificPiecesMatchPiecesMeasuredAfresh) {
  SelectProtease(Trypsin());
  FormMain->CbSemiDigest.SetChecked(true);
  FormMain->EminPepLength.SetText("3");
  MaxParentMass = 1200;  // some pieces inside the window are too heavy
  std::mt19937 random(91);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWYKRW ";
  // The residues after which, or ending at which, a semi-specific piece is cut.
  auto korr = [](char c) { return c == 'K' || c == 'R'; };
  for (const bool setB : {false, true}) {
    UseResidueSetB = setB;
    for (int round = 0; round < 60; ++round) {
      std::string seq(8 + random() % 70, 'A');
      for (char& c : seq) c = letters[random() % letters.size()];
      // Every eighth sequence gets a CR LF, which the digest must not count as residues.
      if (round % 8 == 0) seq.insert(random() % seq.size(), "\r\n");
      SCOPED_TRACE(std::string(setB ? "sets A and B: " : "set A: ") + seq);
      Digest(seq);
      const std::vector<TPeptide> actual = WorkProtein.Peptides;

      std::string s = seq;
      // The reference works on the sequence without its CR LF, so positions and masses match the
      // digest's.
      s.erase(s.find("\r\n") == std::string::npos ? s.size() : s.find("\r\n"), 2);
      ResetWorkingPeptides();
      const PeptideLimits limits = ReadPeptideLimits();
      // Window 0 sums set-A masses; window 1 uses set B's, so pieces whose sums cross 300 or 4000
      // only under the heavier masses are offered too.
      for (const int window : {0, 1}) {
        if (window == 1 && !setB) continue;
        auto offer = [&](size_t start, size_t end) {
          float sum = 0;
          for (size_t i = start; i <= end; ++i) sum += ResidueMass(static_cast<unsigned char>(s[i]), window);
          // The semi-specific mass window of 300..4000, summed without water.
          if (sum < 300.0f || sum > 4000.0f) return;
          const std::string piece = s.substr(start, end - start + 1);
          AddPeptide(limits, piece, static_cast<int>(start + 1), true, "A", 0, false);
          if (setB) AddPeptide(limits, piece, static_cast<int>(start + 1), true, "B", 0, false);
        };
        // Lets the inner loops stop at the first end whose sum passes 4000.
        auto inside = [&](size_t start, size_t end) {
          float sum = 0;
          for (size_t i = start; i <= end; ++i) sum += ResidueMass(static_cast<unsigned char>(s[i]), window);
          return sum <= 4000.0f;
        };
        // Pieces starting after a K or R; a start needs a residue before it, and no piece starts
        // at the last residue.
        for (size_t start = 1; start + 1 < s.size(); ++start)
          for (size_t end = start; end < s.size() && inside(start, end); ++end)
            if (korr(s[start - 1])) offer(start, end);
        // Then pieces ending at a K or R, from any start; this order matches the digest's list.
        for (size_t start = 0; start + 1 < s.size(); ++start)
          for (size_t end = start; end < s.size() && inside(start, end); ++end)
            if (korr(s[end])) offer(start, end);
      }
      const std::vector<TPeptide> expected = WorkProtein.Peptides;
      ASSERT_EQ(actual.size(), expected.size());
      for (size_t i = 1; i < actual.size(); ++i) {
        EXPECT_EQ(PeptideState(actual[i]), PeptideState(expected[i])) << "piece " << i;
        // The piece's masses are a window onto the protein's masses, not a copy.
        EXPECT_TRUE(actual[i].ResMass.IsWindow()) << "piece " << i;
        // A piece offered in both sets keeps one text.
        if (actual[i].sequence == actual[i - 1].sequence)
          EXPECT_TRUE(actual[i].sequence.SharesWith(actual[i - 1].sequence)) << "piece " << i;
      }

      // A residue written on one piece stays on that piece.
      if (actual.size() < 3) continue;
      std::vector<TPeptide> written = actual;
      // Writing through the window must change only this piece, not the protein's masses the other
      // pieces read.
      written[1].ResMass.Set(1, 1000.0f);
      EXPECT_EQ(written[1].ResMass[1], 1000.0f);
      for (size_t i = 2; i < written.size(); ++i) EXPECT_EQ(PeptideState(written[i]), PeptideState(expected[i])) << "piece " << i;
    }
  }
}

// The fast enumeration against the walk over the cut mask, on random sequences and rules.
TEST(CleavagePieces, FastEnumerationMatchesThePlainWalk) {
  std::mt19937 random(20260101);
  const std::string letters = "AKRPDGE";
  for (int round = 0; round < 400; ++round) {
    // Lengths 0 to 39, the empty sequence included.
    std::string seq(random() % 40, 'A');
    for (char& c : seq) c = letters[random() % letters.size()];
    Tprotease p;
    // Each letter joins a rule with a chance of one in four, so rules may be empty or cover every
    // letter.
    auto pick = [&](std::vector<std::string>& rule) {
      for (char c : letters)
        if (random() % 4 == 0) rule.push_back(std::string(1, c));
    };
    pick(p.P_1);
    pick(p.P1);
    pick(p.PX1);
    pick(p.PX_1);
    const CutMask mask = MakeCutMask(seq, MergeCleavageRules({&p}));
    // 50 exceeds any site count these sequences can have.
    for (int maxMissed : {0, 1, 2, 5, 50}) {
      std::vector<CleavagePiece> fast;
      ForEachCleavagePiece(mask, maxMissed, [&](const CleavagePiece& piece) { fast.push_back(piece); });
      const auto plain = CleavagePiecesPlain(mask, maxMissed);
      ASSERT_EQ(fast.size(), plain.size()) << seq << " missed " << maxMissed;
      for (size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i].first, plain[i].first);
        EXPECT_EQ(fast[i].last, plain[i].last);
        EXPECT_EQ(fast[i].missed, plain[i].missed);
      }
    }
  }
}

}  // namespace

// The room the semi-specific digest is charged before it cuts is the room of the pieces it
// keeps (set A; a repeated piece is kept once, so it may count a few more), whatever the
// thread count; past the budget, DigestProteins refuses before any list changes.
TEST_F(DigestTest, SemiSpecificDigestIsChargedBeforeItCutsAndRefusedPastTheBudget) {
  const int savedThreads = omp_get_max_threads();
  SelectProtease(Trypsin());
  FormMain->CbSemiDigest.SetChecked(true);
  std::mt19937 random(17);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::vector<size_t> all;
  Proteins.resize(1);
  // Thirty proteins of 20 to 219 residues, all accepted.
  for (int i = 1; i <= 30; ++i) {
    TProtein& p = Proteins.emplace_back();
    p.Name = "P" + std::to_string(i);
    p.Sequence.assign(20 + random() % 200, 'A');
    for (char& c : p.Sequence) c = letters[random() % letters.size()];
    p.L1accept = true;
    all.push_back(static_cast<size_t>(i));
  }
  struct Case {
    const char* minLength;
    float maxParentMass;
    bool exceedMass;
  } const cases[] = {{"5", 5000, false}, {"3", 1200, false}, {"8", 1200, true}};
  for (const Case& c : cases) {
    FormMain->EminPepLength.SetText(c.minLength);
    FormMain->CbExceedMass.SetChecked(c.exceedMass);
    MaxParentMass = c.maxParentMass;
    SCOPED_TRACE(std::string("minimum length ") + c.minLength + ", precursors to " + std::to_string(c.maxParentMass));
    std::vector<uint64_t> charged;
    // The charge is taken with one and with four threads, each between its own begin and end of
    // the memory account.
    for (const int threads : {1, 4}) {
      omp_set_num_threads(threads);
      FormMain->ON1.Click();
      BeginSearchMemory();
      ChargeSemiSpecificDigest(CurrentSearchSettings(), all);
      charged.push_back(SearchMemoryCharged());
      EndSearchMemory();
    }
    EXPECT_EQ(charged[0], charged[1]);
    DigestProteins(true);
    uint64_t pieces = 0;
    // Two fewer than the list size: the blank entries at the front and back.
    for (size_t p = 1; p < Proteins.size(); ++p) pieces += Proteins[p].Peptides.size() - 2;
    EXPECT_GE(charged[0], pieces * sizeof(TPeptide));
    // The charge may exceed the kept pieces by at most one in twenty, e.g. 800 pieces allow up to
    // 840 entries.
    EXPECT_LE(charged[0], (pieces + pieces / 20) * sizeof(TPeptide));
  }

  std::vector<size_t> before;
  for (const TProtein& p : Proteins) before.push_back(p.Peptides.size());
  FormMain->EminPepLength.SetText("3");
  for (const int threads : {1, 4}) {
    omp_set_num_threads(threads);
    // A budget of 1000 pieces is below what these thirty proteins need at minimum length 3.
    SearchMemoryLimitBytes = 1000 * sizeof(TPeptide);
    BeginSearchMemory();
    EXPECT_THROW(DigestProteins(true), SearchMemorySpent) << threads << " threads";
    EndSearchMemory();
    SearchMemoryLimitBytes = 0;
    // Every list, the blank entry 0 included, keeps its size after the refusal.
    for (size_t p = 0; p < Proteins.size(); ++p) EXPECT_EQ(Proteins[p].Peptides.size(), before[p]) << p;
  }
  omp_set_num_threads(savedThreads);
}

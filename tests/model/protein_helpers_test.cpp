/*
 * Exercises protein-level helpers on the shared Proteins list: flanking residues around each
 * peptide, uniqueness of peptide mass and sequence, reversed and scrambled decoys with their
 * predefined sites, custom proteins, domains and elemental formulas. The tests keep entry 0 of
 * Proteins and of each peptide list blank, so real entries start at 1 and ProteinCount is the list
 * size minus one. Each test sets globals, calls one helper, and compares the result with
 * hand-worked values or with a one-thread run.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "digest_fixture.h"
#include "model/custom_protein.h"
#include "model/decoys.h"
#include "model/domains.h"
#include "model/elemental_formula.h"
#include "model/flanking_residues.h"
#include "model/unique_peptides.h"

namespace {

// Adds builders that lay proteins and peptides out one-based, as the tested helpers read them.
class ProteinHelpersTest : public DigestFixture {
 protected:
  // ProteinCount becomes the new protein's index, so the helpers treat it as the last protein; the
  // returned reference lasts only until the next emplace_back, which may reallocate the vector.
  static TProtein& AddProtein(const std::string& name, const std::string& sequence, bool accepted = true) {
    TProtein& p = Proteins.emplace_back();
    p.Name = name;
    p.Sequence = sequence;
    p.L1accept = accepted;
    p.IncludeProtein = true;
    ProteinCount = static_cast<int32_t>(Proteins.size() - 1);
    return p;
  }
  static TPeptide Peptide(const std::string& sequence, int first, float mass = 0, int observations = 0) {
    TPeptide p;
    p.sequence = sequence;
    p.FirstRes = first;
    p.mass = mass;
    p.Extra.Edit().observations = observations;
    return p;
  }
};

// The same protein list is rebuilt for one thread and for four, so both runs must give the same
// flanks.
TEST_F(ProteinHelpersTest, FlankingResiduesAtTheProteinsEnds) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    Proteins.resize(1);
    TProtein& p = AddProtein("P", "ABCDEFGHIJ");
    p.Peptides = {TPeptide{}, Peptide("ABC", 1), Peptide("CDE", 3), Peptide("DEF", 4), Peptide("FGH", 6),
                  Peptide("HIJ", 8), Peptide("GHI", 7)};
    AddProtein("", "KLMN").Peptides = {TPeptide{}, Peptide("LMN", 2)};  // no name: skipped
    AssignFlankingResidues(threads);
    struct Want {
      const char* pre;
      const char* post;
    };
    // Flanks hold at most three residues. CDE at 3 has only AB before it and gets an empty pre
    // text, while FGH at 6 gets the two residues IJ after it, so a short text is kept after a
    // peptide but not before it.
    const Want want[] = {{"", "DEF"}, {"", "FGH"}, {"ABC", "GHI"}, {"CDE", "IJ"}, {"EFG", ""}, {"DEF", "J"}};
    for (size_t i = 0; i < std::size(want); ++i) {
      SCOPED_TRACE(Proteins[1].Peptides[i + 1].sequence);
      EXPECT_EQ(Proteins[1].Peptides[i + 1].PreThree, want[i].pre);
      EXPECT_EQ(Proteins[1].Peptides[i + 1].PostThree, want[i].post);
    }
    EXPECT_EQ(Proteins[2].Peptides[1].PostThree, "");
  }
}

// Shared out among threads, every protein still gets the flanks one thread gives it: many
// proteins of random length, peptides anywhere in them (ends included), copies sharing
// their texts, and flanks left over from before that must be replaced.
TEST_F(ProteinHelpersTest, FlankingResiduesAnyThreadCount) {
  // A fixed seed makes the random proteins the same on every run.
  std::mt19937 random(11);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  Proteins.resize(1);
  for (int i = 1; i <= 700; ++i) {
    TProtein& p = AddProtein(i % 97 == 0 ? "" : "P" + std::to_string(i), "");
    p.Sequence.assign(1 + random() % 60, 'A');
    for (char& c : p.Sequence) c = letters[random() % letters.size()];
    p.Peptides.assign(1, TPeptide{});
    for (int k = random() % 12; k > 0; --k) {
      const int first = 1 + static_cast<int>(random() % p.Sequence.size());
      // Length is at most the number of residues left from first, so each peptide stays inside its
      // protein: with 10 residues and first 8, length is 1 to 3.
      const int length = 1 + static_cast<int>(random() % (p.Sequence.size() - first + 1));
      TPeptide peptide = Peptide(p.Sequence.substr(first - 1, length), first);
      // Every peptide starts with a stale PreThree, so the comparison also checks that every
      // thread count overwrites it the same way.
      peptide.PreThree = "old";
      p.Peptides.push_back(peptide);
      // Every third step duplicates the peptide just added, so two entries start with the same
      // texts.
      if (k % 3 == 0) p.Peptides.push_back(p.Peptides.back());
    }
  }
  // Every thread count starts from this same copy and is compared with the one-thread result.
  const std::vector<TProtein> start = Proteins;
  AssignFlankingResidues(1);
  const std::vector<TProtein> one = Proteins;
  for (const int threads : {2, 4, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    Proteins = start;
    AssignFlankingResidues(threads);
    for (size_t i = 1; i < one.size(); ++i) {
      ASSERT_EQ(Proteins[i].Peptides.size(), one[i].Peptides.size());
      for (size_t k = 0; k < one[i].Peptides.size(); ++k) {
        EXPECT_EQ(Proteins[i].Peptides[k].PreThree, one[i].Peptides[k].PreThree) << "protein " << i << " peptide " << k;
        EXPECT_EQ(Proteins[i].Peptides[k].PostThree, one[i].Peptides[k].PostThree) << "protein " << i << " peptide " << k;
      }
    }
  }
}

// Peptides that start at one residue share its text before them, and those that end at
// one residue the text after them; each keeps its own once rewritten.
TEST_F(ProteinHelpersTest, FlankingResiduesAreSharedByPosition) {
  TProtein& p = AddProtein("P", "ABCDEFGHIJ");
  p.Peptides = {TPeptide{}, Peptide("EFG", 5), Peptide("EF", 5), Peptide("CDE", 3), Peptide("BCDE", 2)};
  AssignFlankingResidues();
  const std::vector<TPeptide>& list = Proteins[1].Peptides;
  // EFG and EF both start at 5, so they share one text for the residues BCD before them.
  EXPECT_EQ(list[1].PreThree, "BCD");
  EXPECT_TRUE(list[1].PreThree.SharesWith(list[2].PreThree));
  EXPECT_EQ(list[3].PostThree, "FGH");
  EXPECT_TRUE(list[3].PostThree.SharesWith(list[4].PostThree));
  // EFG ends at 7 and EF at 6, so their after-texts differ: HIJ and GHI.
  EXPECT_FALSE(list[1].PostThree.SharesWith(list[2].PostThree));
  EXPECT_EQ(list[2].PostThree, "GHI");
  // Rewriting one peptide's PreThree gives it its own text and leaves the peptide it shared with
  // unchanged.
  Proteins[1].Peptides[2].PreThree = "XYZ";
  EXPECT_EQ(list[1].PreThree, "BCD");
}

TEST_F(ProteinHelpersTest, UniqueMassAndSequenceAcrossAcceptedProteins) {
  // SHARED is in both accepted proteins; NEAR differs by 0.05 Da from OTHER, FAR by 0.06;
  // LONELY is never observed; the rejected protein shares nothing.
  AddProtein("A", "").Peptides = {TPeptide{}, Peptide("SHARED", 1, 700.0f, 1), Peptide("NEAR", 1, 500.0f, 1),
                                  Peptide("FAR", 1, 900.0f, 2), Peptide("LONELY", 1, 300.0f, 0),
                                  Peptide("TWIN", 1, 800.0f, 1), Peptide("TWIN", 1, 800.0f, 1)};
  AddProtein("B", "").Peptides = {TPeptide{}, Peptide("SHARED", 1, 700.0f, 3), Peptide("OTHER", 1, 500.05f, 1),
                                  Peptide("FARAWAY", 1, 900.06f, 1), Peptide("LONELY", 1, 300.0f, 0)};
  AddProtein("C", "", false).Peptides = {TPeptide{}, Peptide("TWIN", 1, 800.0f, 5)};
  FormMain->Button42.Click();  // "Annotate uniques" of the Engine room page
  auto at = [](int protein, int peptide) { return Proteins[protein].Peptides[peptide]; };
  struct Want {
    int protein, peptide;
    bool mass, sequence;
  };
  // Worked from the list: masses 0.05 Da apart count as one mass and 0.06 Da apart as two.
  // LONELY's copies are never observed and do not clash. Protein A's two TWINs do not clash with
  // each other, nor with the rejected protein's TWIN.
  const Want want[] = {{1, 1, false, false}, {2, 1, false, false}, {1, 2, false, true}, {2, 2, false, true},
                       {1, 3, true, true},   {2, 3, true, true},   {1, 4, true, true},  {2, 4, true, true},
                       {1, 5, true, true},   {1, 6, true, true},   {3, 1, true, true}};
  for (const Want& w : want) {
    SCOPED_TRACE(at(w.protein, w.peptide).sequence + " of protein " + std::to_string(w.protein));
    EXPECT_EQ(at(w.protein, w.peptide).IsUniqueMAss, w.mass);
    EXPECT_EQ(at(w.protein, w.peptide).IsUniqueSequence, w.sequence);
  }
  EXPECT_GT(host_->processMessagesCalls, 0);
  // The progress maximum is 2, the number of accepted proteins here.
  EXPECT_EQ(FormMain->PgProgress.Max(), 2);
}

TEST_F(ProteinHelpersTest, ReversedAndScrambledDecoys) {
  AddProtein("P1", "PEPTIDEK");
  AddProtein("P2", "ACDEFGHIK");
  AddProtein("P3", "KKKK", false);               // not accepted
  AddProtein("P4", "RRRR").IncludeProtein = false;  // not included
  AddProtein("P5", "kr!");
  // Set before the run so the end of the test can check that the decoys were not added to the
  // FASTA lines.
  FastaLines = {">P1", "PEPTIDEK"};

  AddReversedDecoys();
  // P3 is not accepted and P4 is not included, so three reversed decoys follow, at indices 6 to 8.
  ASSERT_EQ(Proteins.size(), 9u);
  EXPECT_EQ(ProteinCount, 8);
  struct Want {
    const char* name;
    const char* sequence;
  };
  // Each decoy is its target reversed with K and R swapped: PEPTIDEK reversed is KEDITPEP, and
  // swapping its K gives REDITPEP.
  const Want reversed[] = {{"decoy_P1", "REDITPEP"}, {"decoy_P2", "RIHGFEDCA"}, {"decoy_P5", "RKR"}};
  for (size_t i = 0; i < 3; ++i) {
    const TProtein& d = Proteins[6 + i];
    EXPECT_EQ(d.Name, reversed[i].name);
    EXPECT_EQ(d.Sequence, reversed[i].sequence);
    EXPECT_TRUE(d.isdecoy && d.L1accept && d.IncludeProtein);
    EXPECT_TRUE(d.Peptides.empty());
  }
  EXPECT_TRUE(Logged(" Creating reversed sequences as decoys"));
  EXPECT_TRUE(Logged("Included 3 decoys"));

  // The decoys are accepted too, so the scrambled pass takes them as well.
  AddScrambledDecoys();
  // P1, P2, P5 and their three reversed decoys make six scrambled decoys, so ProteinCount goes
  // from 8 to 14.
  EXPECT_EQ(ProteinCount, 14);
  EXPECT_EQ(Proteins[9].Name, "Scrambled_P1");
  EXPECT_EQ(Proteins[9].Sequence, "ITDPEERP");
  EXPECT_EQ(Proteins[10].Sequence, "FEGDHCIAR");
  EXPECT_TRUE(Logged("Creating Scrambled sequences as decoys"));
  EXPECT_TRUE(Logged("Included 6 scrambled decoys"));

  // Decoys are not protein text: a later FASTA load must not bring them back as targets.
  EXPECT_EQ(FastaLines, (std::vector<std::string>{">P1", "PEPTIDEK"}));
  // No question is shown for so small a search.
  EXPECT_TRUE(host_->messages.empty());
}

// A predefined site moves with its residue, so the decoy's modified copies are made at the
// residue the target's were (K and R swapped): even and odd lengths, both ends, both kinds.
TEST_F(ProteinHelpersTest, DecoysCarryTheirTargetsPredefinedSites) {
  // Ten and eleven residues give an even and an odd length.
  const std::string sequences[] = {"PEPTMDEKSC", "ACDEFGHIKLM"};
  for (const bool scrambled : {false, true})
    for (const std::string& sequence : sequences) {
      SCOPED_TRACE(sequence + (scrambled ? " scrambled" : " reversed"));
      Proteins.resize(1);
      TProtein& target = AddProtein("P", sequence);
      target.DefMod.resize(1);
      const auto n = static_cast<int32_t>(sequence.size());
      // Sites sit at both ends and in the middle: for ten residues at 1, 2, 5, 6, 9 and 10.
      for (const int32_t residue : {1, 2, n / 2, n / 2 + 1, n - 1, n})
        target.DefMod.push_back({"Site" + std::to_string(residue), residue, 15.995f + static_cast<float>(residue), true});
      if (scrambled)
        AddScrambledDecoys();
      else
        AddReversedDecoys();
      ASSERT_EQ(Proteins.size(), 3u);
      const TProtein& decoy = Proteins[2];
      ASSERT_EQ(decoy.DefMod.size(), Proteins[1].DefMod.size());
      std::vector<int32_t> places;
      for (size_t j = 1; j < decoy.DefMod.size(); ++j) {
        const TDefMod& site = decoy.DefMod[j];
        const TDefMod& from = Proteins[1].DefMod[j];
        EXPECT_EQ(site.name, from.name);
        EXPECT_EQ(site.mass, from.mass);
        ASSERT_GE(site.residue, 1);
        ASSERT_LE(site.residue, n);
        // The decoy residue under each moved site must be the target's residue at the old site,
        // with K and R swapped.
        EXPECT_EQ(decoy.Sequence.substr(static_cast<size_t>(site.residue) - 1, 1),
                  SwapLysineArginine(sequence.substr(static_cast<size_t>(from.residue) - 1, 1)));
        places.push_back(site.residue);
      }
      std::sort(places.begin(), places.end());
      EXPECT_EQ(std::unique(places.begin(), places.end()), places.end()) << "two sites on one residue";
    }
}

// The reversed pass doubles 999 proteins to 1998, and at that size the scrambled pass asks first.
TEST_F(ProteinHelpersTest, LargeSearchesAskBeforeAddingDecoys) {
  for (int i = 1; i <= 999; ++i) AddProtein("P" + std::to_string(i), "PEPTIDEK");
  AddReversedDecoys();  // 999 proteins: no question
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(ProteinCount, 1998);

  // Cancel leaves the proteins and the log untouched.
  host_->answers.push_back(ui::mbCancel);
  const size_t lines = LogLines().size();
  AddScrambledDecoys();
  EXPECT_TRUE(host_->Shown("You have a very large search, do you still want decoys ?"));
  EXPECT_EQ(ProteinCount, 1998);
  EXPECT_EQ(LogLines().size(), lines);

  // OK goes ahead and adds one scrambled decoy per protein, doubling the count.
  host_->answers.push_back(ui::mbOK);
  AddScrambledDecoys();
  EXPECT_EQ(ProteinCount, 1998 * 2);
}

TEST_F(ProteinHelpersTest, CustomProteinsCountAsProteins) {
  // With the list empty, adding a custom protein first puts back the blank entry 0.
  Proteins.clear();
  AddCustomProtein("Mine", "PEPTIDEK");
  ASSERT_EQ(Proteins.size(), 2u);
  EXPECT_TRUE(Proteins[0].Name.empty());
  const TProtein& p = Proteins[1];
  EXPECT_EQ(p.Name, ">Mine");
  EXPECT_EQ(p.organism, "Custom");
  EXPECT_TRUE(p.IncludeProtein);
  EXPECT_FALSE(p.isdecoy);
  EXPECT_EQ(p.Peptides.size(), 1u);
  EXPECT_EQ(CurrentProtein, 1);
  EXPECT_EQ(ProteinCount, 1);
  AddCustomProtein("Second", "GGGG");
  EXPECT_EQ(CurrentProtein, 2);
  EXPECT_EQ(ProteinCount, 2);
}

TEST_F(ProteinHelpersTest, DomainsByFirstResidue) {
  TProtein& p = AddProtein("P", "ABCDEFGHIJKLMNOPQRST");
  // A peptide goes by its first residue: 3 and 5 fall in Alpha, while residue 8, where Alpha ends
  // and Beta starts, goes to Beta. Residue 12 is in Beta, and 1 and 13 are in no domain.
  p.Domain = {Tdomain{}, Tdomain{"Alpha", 3, 8}, Tdomain{"Beta", 8, 12}};
  p.Peptides = {TPeptide{}, Peptide("ABC", 1), Peptide("CDE", 3), Peptide("EFG", 5), Peptide("HIJ", 8),
                Peptide("LMN", 12), Peptide("MNO", 13)};
  AssignDomains();
  const char* want[] = {"", "Alpha", "Alpha", "Beta", "Beta", ""};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(p.Peptides[i + 1].Extra.Get().Domain, want[i]) << i + 1;
  EXPECT_TRUE(Logged("Now: Assigning domains"));
}

TEST_F(ProteinHelpersTest, ElementalFormulaAgainstAHandCount) {
  struct Case {
    const char* sequence;
    const char* formula;
  };
  const Case cases[] = {
      {"GG", " C(4) H(8) O(3) N(2)"},                       // 2 x C2H5O2N - H2O
      {"CM", " C(8) H(16) O(3) N(2) S(2)"},                 // C3H7O2NS + C5H11O2NS - H2O
      {"PEPTIDEK", " C(40) H(65) O(16) N(9)"},              // C40H79O23N9 - 7 H2O
      {"GXG", " C(4) H(6) O(2) N(2)"},                      // X adds nothing but its bond counts
      {"", " H(2) O(1)"},
  };
  // The output lists C, H, O, N, then S, each with a leading space, and leaves out any element
  // whose count is zero, as the empty sequence's H(2) O(1) shows.
  for (const Case& c : cases) EXPECT_EQ(ElementalFormula(c.sequence), c.formula) << c.sequence;
}

}  // namespace

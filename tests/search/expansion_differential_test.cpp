// The indexed duplicate search of the variable expansion against the whole-list scan, on
// random proteins, modifications and limits, on one thread and spread over several: the
// peptide lists and the working peptide must agree entry by entry.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "expansion_fixture.h"
#include "model/peptide_state.h"
#include "search/modification_expansion.h"

namespace {

struct ModChoice {
  const char* name;
  const char* residue;
  float mass;
  const char* terminal;
  const char* chemistry;
  const char* filter;
};

const ModChoice kPool[] = {
    {"Oxidation", "M", 15.994915f, "", "X", ""},
    {"Phospho", "[STY]", 79.966331f, "", "X", ""},
    {"Deamidated", "[NQ]", 0.984016f, "", "X", ""},
    {"Acetyl", "*", 42.010565f, "N", "N", ""},
    {"Amidated", "*", -0.984016f, "C", "C", ""},
    {"Carbamidomethyl", "C", 57.021464f, "", "X", ""},
    {"Methyl", "K", 14.01565f, "I", "X", "P*K"},
    {"Dimethyl", "K", 28.0313f, "", "S", ""},  // same mass as a double methyl
    {"Formyl", "S", 27.994915f, "", "X", "SG"},
};

std::string RandomSequence(std::mt19937& random, size_t length) {
  static const std::string letters = "GASPVTCINDQKEMHFRYWL";
  std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
  std::string s;
  for (size_t i = 0; i < length; ++i) s += letters[pick(random)];
  return s;
}

// Random proteins cut into pieces, some pieces repeated and some in residue set B. With
// `fewRecords`, only some pieces have seen a run (and have a side record).
void MakeProteins(std::mt19937& random, bool fewRecords) {
  std::uniform_int_distribution<size_t> pieceLength(1, 14);
  for (int n = 0; n < 6; ++n) {
    const std::string sequence = RandomSequence(random, 60);
    std::vector<PieceDef> pieces;
    for (size_t at = 0; at < sequence.size();) {
      const size_t len = std::min(pieceLength(random), sequence.size() - at);
      pieces.push_back({sequence.substr(at, len), static_cast<int>(at) + 1, random() % 5 == 0 ? "B" : "A"});
      if (random() % 4 == 0) pieces.push_back(pieces.back());
      at += len;
    }
    const int p = ExpansionTest::AddProtein("R" + std::to_string(n), sequence, pieces);
    for (TPeptide& peptide : Proteins[static_cast<size_t>(p)].Peptides) {
      if (fewRecords && random() % 4 != 0) continue;
      peptide.Extra.Edit().AvgRETN = static_cast<int32_t>(random() % 900);
      peptide.Extra.Edit().BestScore = static_cast<float>(random() % 50);
    }
    auto& defMod = Proteins[static_cast<size_t>(p)].DefMod;
    defMod.emplace_back();
    for (int j = 0; j < 2; ++j)
      defMod.push_back({"Site", static_cast<int32_t>(1 + random() % 60), kPool[random() % 3].mass, false});
  }
}

void ExpectSamePeptide(const TPeptide& a, const TPeptide& b) {
  EXPECT_EQ(a.sequence, b.sequence);
  EXPECT_EQ(a.SResidueSet, b.SResidueSet);
  EXPECT_EQ(a.Mods.Get().Suffix, b.Mods.Get().Suffix);
  EXPECT_EQ(a.mass, b.mass);
  EXPECT_EQ(a.Mods.Get().modmass, b.Mods.Get().modmass);
  EXPECT_EQ(a.Mods.Get().Modifications, b.Mods.Get().Modifications);
  EXPECT_EQ(a.Mods.Get().HighestModPriority, b.Mods.Get().HighestModPriority);
  EXPECT_EQ(a.SeqMaskOK, b.SeqMaskOK);
  EXPECT_EQ(a.Mods.Get().FirstModRes, b.Mods.Get().FirstModRes);
  EXPECT_EQ(a.Mods.Get().DeadEndModified, b.Mods.Get().DeadEndModified);
  EXPECT_EQ(a.ResMass, b.ResMass);
  EXPECT_EQ(a.Mods.Get().ResidueSmod, b.Mods.Get().ResidueSmod);
  EXPECT_EQ(a.Mods.Get().ResidueNmod, b.Mods.Get().ResidueNmod);
  EXPECT_EQ(a.Mods.Get().ResidueCmod, b.Mods.Get().ResidueCmod);
  EXPECT_EQ(a.Mods.Get().ResidueGlycan, b.Mods.Get().ResidueGlycan);
  EXPECT_EQ(a.Mods.Get().ResidueCrosslinkable, b.Mods.Get().ResidueCrosslinkable);
  EXPECT_EQ(a.Extra.Get().DefModResidues, b.Extra.Get().DefModResidues);
  EXPECT_EQ(a.FirstRes, b.FirstRes);
  EXPECT_EQ(a.maxcharge, b.maxcharge);
  EXPECT_EQ(a.Extra.Get().ParentPeptide, b.Extra.Get().ParentPeptide);
  // The observations of a run: kept by stored peptides and the working peptide, blank
  // on a new copy.
  EXPECT_EQ(a.Extra.Get().FixedMod, b.Extra.Get().FixedMod);
  EXPECT_EQ(a.Extra.Get().observedinMS1, b.Extra.Get().observedinMS1);
  EXPECT_EQ(a.Extra.Get().AvgRETN, b.Extra.Get().AvgRETN);
  EXPECT_EQ(a.Extra.Get().CumRetn, b.Extra.Get().CumRetn);
  EXPECT_EQ(a.Extra.Get().BestResult, b.Extra.Get().BestResult);
  EXPECT_EQ(a.Extra.Get().BestScore, b.Extra.Get().BestScore);
  // Every other field, and whether the side record was made at all.
  EXPECT_EQ(PeptideState(a), PeptideState(b));
}

// A working peptide that has seen a run, as a search leaves it.
TPeptide ObservedWorkPeptide() {
  TPeptide work;
  work.Extra.Edit().FixedMod = true;
  work.Extra.Edit().observedinMS1 = true;
  work.Extra.Edit().AvgRETN = 612;
  work.Extra.Edit().CumRetn = 1224;
  work.Extra.Edit().BestResult = 7;
  work.Extra.Edit().BestScore = 41.5f;
  return work;
}

void ExpectSameLists(const std::vector<TProtein>& want, const std::vector<TProtein>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t p = 0; p < want.size(); ++p) {
    const auto& a = want[p].Peptides;
    const auto& b = got[p].Peptides;
    ASSERT_EQ(a.size(), b.size()) << "protein " << p;
    EXPECT_EQ(want[p].ResidueModified, got[p].ResidueModified);
    for (size_t k = 0; k < a.size(); ++k) {
      SCOPED_TRACE("protein " + std::to_string(p) + " peptide " + std::to_string(k));
      ExpectSamePeptide(a[k], b[k]);
    }
  }
}

TEST_F(ExpansionTest, IndexedDuplicateSearchAgreesWithTheWholeListScan) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClearGlobalLists();
    std::mt19937 random(seed);
    for (const ModChoice& choice : kPool) {
      const int m = AddModification(choice.name, choice.residue, choice.mass, random() % 6 == 0, choice.terminal,
                                    choice.chemistry);
      Tmodification& mod = Modifications[static_cast<size_t>(m)];
      mod.SequenceLimiter = choice.filter;
      mod.Priority = static_cast<int32_t>(random() % 5);
      mod.FlagSelected = random() % 3 != 0;
      mod.ProteinLimiter = random() % 8 == 0 ? 2 : 0;
    }
    // Odd cases start from a working peptide that has seen no run, which gets a side
    // record only from a source that has one.
    const bool blankWork = seed % 2 == 1;
    MakeProteins(random, blankWork);
    if (seed % 2 == 0) ApplyDefinedModifications();
    ModificationSettings settings;
    settings.maxMod = 1 + seed % 3;
    settings.maxPeptideMassDa = seed % 4 == 0 ? 1200.0 : 10000.0;

    // Some cases expand twice: the second expansion starts from copies whose sites the
    // count no longer covers.
    const int rounds = seed % 3 == 0 ? 2 : 1;
    auto expand = [&](DuplicateSearch duplicates) {
      for (int round = 0; round < rounds; ++round) ApplyModifications(2, settings, duplicates);
    };
    const std::vector<TProtein> start = Proteins;
    WorkPeptide = blankWork ? TPeptide{} : ObservedWorkPeptide();
    expand(DuplicateSearch::WholeList);
    const std::vector<TProtein> oracle = Proteins;
    const TPeptide oracleWork = WorkPeptide;
    // The indexed search on one thread and spread over several: the lists and the
    // working peptide the plain loop leaves, entry by entry.
    for (const int threads : {1, 2, 4, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      Proteins = start;
      WorkPeptide = blankWork ? TPeptide{} : ObservedWorkPeptide();
      settings.threads = threads;
      expand(DuplicateSearch::Indexed);
      ExpectSameLists(oracle, Proteins);
      ExpectSamePeptide(oracleWork, WorkPeptide);
    }
    size_t copies = 0;
    for (size_t p = 1; p < Proteins.size(); ++p) copies += Proteins[p].Peptides.size() - start[p].Peptides.size();
    EXPECT_GT(copies, 0u) << "the case exercises the expansion";
  }
}

}  // namespace

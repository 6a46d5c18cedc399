/*
 * Checks how peptides are expanded with modifications: variable modifications append modified
 * copies up to a site count and a mass cap, fixed ones mark sites in place, and predefined protein
 * sites copy every peptide that covers them. Each test builds modifications and proteins through
 * the ExpansionTest fixture and records the peptide count as base. It then runs an expansion entry
 * point and compares the suffixes of the peptides appended after base. ClearGlobalLists resets the
 * global lists between sub-cases, and the variable tests run under both DuplicateSearch values, so
 * both duplicate lookups must yield the same lists.
 */
#include "search/modification_expansion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "expansion_fixture.h"

namespace {

// Masses are float so that they match peptide masses under EXPECT_FLOAT_EQ.
constexpr float kPhospho = 79.966331f;
constexpr float kOxidation = 15.994915f;

// Sets only the site count and the mass cap; the 10000 Da default keeps the cap from mattering for
// the short peptides used here.
ModificationSettings Limits(int64_t maxMod, double maxMassDa = 10000) {
  ModificationSettings s;
  s.maxMod = maxMod;
  s.maxPeptideMassDa = maxMassDa;
  return s;
}

// Returns the suffixes in list order from index from, so the comparison also fixes the order in
// which copies were appended.
std::vector<std::string> SuffixesFrom(const std::vector<TPeptide>& peptides, size_t from) {
  std::vector<std::string> out;
  for (size_t i = from; i < peptides.size(); ++i) out.push_back(peptides[i].Mods.Get().Suffix);
  return out;
}

// Starts at 1 because residue slots are 1-based, and a nonzero slot holds the number of the
// modification on that residue. For ASDSK phosphorylated on both serines this gives {2, 4}.
std::vector<int> SmodPositions(const TPeptide& p) {
  std::vector<int> out;
  for (size_t i = 1; i < p.Mods.Get().ResidueSmod.size(); ++i)
    if (p.Mods.Get().ResidueSmod[i] != 0) out.push_back(static_cast<int>(i));
  return out;
}

// Runs each variable-expansion test once per DuplicateSearch value.
class VariableExpansion : public ExpansionTest, public ::testing::WithParamInterface<DuplicateSearch> {};

TEST_P(VariableExpansion, CopiesEachSiteOnceUpToMaxMod) {
  const int mod = AddModification("Phospho", "S", kPhospho);
  const int p = AddProtein({{"ASDSK", 11}});
  // A protein with one peptide has three list entries with the peptide at index 1, so base is 3
  // here and copies start there.
  const size_t base = PeptidesOf(p).size();

  // ASDSK has serines at positions 2 and 4, so one site per copy gives exactly two copies.
  ApplyVariableModificationToProtein(mod, p, Limits(1), GetParam());
  EXPECT_EQ(SuffixesFrom(PeptidesOf(p), base), (std::vector<std::string>{" Phospho(2)", " Phospho(4)"}));

  // Dropping the copies makes the second call start from the unmodified peptide alone rather than
  // from the singles already stored.
  PeptidesOf(p).resize(base);
  ApplyVariableModificationToProtein(mod, p, Limits(2), GetParam());
  // The double copy is reached from both single copies and stored once.
  ASSERT_EQ(SuffixesFrom(PeptidesOf(p), base),
            (std::vector<std::string>{" Phospho(2)", " Phospho(4)", " Phospho(2) Phospho(4)"}));
  const TPeptide& both = PeptidesOf(p).back();
  EXPECT_EQ(both.Mods.Get().Modifications, 2);
  EXPECT_EQ(SmodPositions(both), (std::vector<int>{2, 4}));
  // Each site adds kPhospho once, so two sites add twice its mass to the unmodified source at
  // index 1.
  EXPECT_FLOAT_EQ(both.mass, PeptidesOf(p)[1].mass + 2 * kPhospho);
  EXPECT_EQ(PeptidesOf(p)[1].Mods.Get().Modifications, 0) << "the source stays as it was";
}

TEST_P(VariableExpansion, MakesNoCopyAboveTheMassLimit) {
  const int mod = AddModification("Phospho", "S", kPhospho);
  const int p = AddProtein({{"ASDSK", 1}});
  const size_t base = PeptidesOf(p).size();
  const double mass = PeptidesOf(p)[1].mass;

  // A cap 0.01 Da below one phosphate excludes even the single copies.
  ApplyVariableModificationToProtein(mod, p, Limits(2, mass + kPhospho - 0.01), GetParam());
  EXPECT_EQ(PeptidesOf(p).size(), base);
  // Just above one phosphate: each single copy fits, but the double one is about 80 Da heavier and
  // is left out.
  ApplyVariableModificationToProtein(mod, p, Limits(2, mass + kPhospho + 0.01), GetParam());
  EXPECT_EQ(SuffixesFrom(PeptidesOf(p), base), (std::vector<std::string>{" Phospho(2)", " Phospho(4)"}))
      << "the single copies fit, the double one does not";
  PeptidesOf(p).resize(base);
  ApplyVariableModificationToProtein(mod, p, Limits(0), GetParam());
  EXPECT_EQ(PeptidesOf(p).size(), base) << "EMaxMod 0 makes nothing";
}

// Copies made by one modification are themselves expanded by the next. The expected order shows
// Phospho applied first, then Oxidation on the source, and then on the Phospho copy.
TEST_P(VariableExpansion, LaterModificationsExpandEarlierCopies) {
  AddModification("Phospho", "S", kPhospho);
  const int ox = AddModification("Oxidation", "M", kOxidation);
  // Only Oxidation gets Priority 1; Phospho keeps the fixture's default.
  Modifications[static_cast<size_t>(ox)].Priority = 1;
  const int p = AddProtein({{"AMSGGK", 1}});
  const size_t base = PeptidesOf(p).size();
  // Phase 2 is the variable phase; compare PriorityLevelsAndPhases.
  ApplyModifications(2, Limits(2), GetParam());
  EXPECT_EQ(SuffixesFrom(PeptidesOf(p), base),
            (std::vector<std::string>{" Phospho(3)", " Oxidation(2)", " Phospho(3) Oxidation(2)"}));
}

// Checks that copies reuse the unchanged storage of their source and that writing to one copy
// detaches only that copy.
TEST_F(ExpansionTest, CopiesShareTheArraysTheyDoNotChange) {
  AddModification("Phospho", "S", kPhospho);
  const int acetyl = AddModification("Acetyl", "*", 42.010565f, false, "N", "N");
  // Acetyl is deselected so the expansion uses Phospho alone, and it is added by hand further
  // down.
  Modifications[static_cast<size_t>(acetyl)].FlagSelected = false;
  const int p = AddProtein({{"ASDSK", 1}});
  const size_t base = PeptidesOf(p).size();
  // Gives the source non-empty flanks and a side-record field, so that sharing them is checked on
  // real data.
  PeptidesOf(p)[1].PreThree = "MKR";
  PeptidesOf(p)[1].PostThree = "GLV";
  PeptidesOf(p)[1].Extra.Edit().Domain = "core";
  ApplyModifications(2, Limits(2));
  const std::vector<TPeptide>& peptides = PeptidesOf(p);
  // Two single copies and one double copy.
  ASSERT_EQ(peptides.size(), base + 3);
  const TPeptide& source = peptides[1];
  for (size_t k = base; k < peptides.size(); ++k) {
    SCOPED_TRACE("copy " + peptides[k].Mods.Get().Suffix);
    const TPeptide& copy = peptides[k];
    EXPECT_TRUE(copy.sequence.SharesWith(source.sequence));
    EXPECT_TRUE(copy.PreThree.SharesWith(source.PreThree));
    EXPECT_TRUE(copy.PostThree.SharesWith(source.PostThree));
    EXPECT_TRUE(copy.Extra.Get().Domain.SharesWith(source.Extra.Get().Domain));
    EXPECT_EQ(copy.SResidueSet, "A");
    // A copy has a record of its modifications; the slot arrays it never wrote hold nothing.
    ASSERT_TRUE(copy.Mods.Allocated());
    EXPECT_TRUE(copy.Mods.Get().ResidueNmod.empty());
    EXPECT_TRUE(copy.Mods.Get().ResidueCmod.empty());
    EXPECT_TRUE(copy.Mods.Get().ResidueGlycan.empty());
    EXPECT_TRUE(copy.Mods.Get().ResidueCrosslinkable.empty());
    // The modified residues are the copy's own, held beside the arrays of the source.
    EXPECT_TRUE(copy.ResMass.SharesBaseWith(source.ResMass));
    // Each modified residue is one patch on the shared residue masses and one on the site slots.
    EXPECT_EQ(copy.ResMass.Patches(), copy.Mods.Get().Modifications);
    EXPECT_EQ(copy.Mods.Get().ResidueSmod.Patches(), copy.Mods.Get().Modifications);
    EXPECT_EQ(SmodPositions(copy).size(), static_cast<size_t>(copy.Mods.Get().Modifications));
    for (const int at : SmodPositions(copy))
      EXPECT_FLOAT_EQ(copy.ResMass[static_cast<size_t>(at)], source.ResMass[static_cast<size_t>(at)] + kPhospho);
  }
  EXPECT_EQ(peptides[1].ResMass.Patches(), 0) << "the source keeps its whole arrays";
  EXPECT_FALSE(peptides[1].Mods.Allocated()) << "the expansion makes no record for a peptide it leaves unmodified";

  // A copy of the list shares the records; a modification added to one copy stays on it.
  const std::vector<TPeptide> before = peptides;
  // changed is the first single copy, base is its index in both lists.
  TPeptide& changed = PeptidesOf(p)[base];
  ASSERT_TRUE(changed.Mods.SharesWith(before[base].Mods));
  // Writing through changed must give it its own record and residue masses, leaving before with
  // the old ones.
  AddModificationTo(changed, acetyl, 1);
  EXPECT_FALSE(changed.Mods.SharesWith(before[base].Mods));
  EXPECT_EQ(changed.Mods.Get().ResidueNmod[1], acetyl);
  EXPECT_EQ(changed.Mods.Get().Suffix, before[base].Mods.Get().Suffix + " Acetyl(1)");
  EXPECT_TRUE(before[base].Mods.Get().ResidueNmod.empty()) << "the record it shared stays as it was";
  // Acetyl sits on residue 1, so before keeps the source's mass there while changed gains
  // 42.010565.
  EXPECT_FLOAT_EQ(before[base].ResMass[1], source.ResMass[1]);
  EXPECT_FLOAT_EQ(changed.ResMass[1], before[base].ResMass[1] + 42.010565f);
  for (size_t k = 1; k < peptides.size(); ++k) {
    if (k == base) continue;
    SCOPED_TRACE("peptide " + std::to_string(k));
    EXPECT_EQ(peptides[k].Mods.Get().ResidueNmod, before[k].Mods.Get().ResidueNmod);
    EXPECT_EQ(peptides[k].ResMass, before[k].ResMass);
    EXPECT_EQ(peptides[k].Mods.Get().ResidueSmod, before[k].Mods.Get().ResidueSmod);
    EXPECT_EQ(peptides[k].Mods.Get().Suffix, before[k].Mods.Get().Suffix);
  }
  EXPECT_TRUE(changed.sequence.SharesWith(source.sequence)) << "a modification leaves the sequence shared";
  EXPECT_TRUE(peptides[base + 1].Mods.SharesWith(before[base + 1].Mods)) << "the others still share";
  EXPECT_FALSE(peptides[1].Mods.Allocated()) << "the source still has none";
}

// A stored peptide can equal a candidate by only part of its sites: more sites whose
// masses cancel out, or sites an earlier expansion put there that the count no longer
// covers. Neither has the candidate's set of sites, so neither is found by that alone.
// And a modification that takes no slot leaves the text as the only test.
TEST_P(VariableExpansion, FindsPeptidesEqualByTextOrByPartOfTheirSites) {
  {
    // The stored peptide carries Oxidation at 2, Deamidated at 4 and a C-terminal Amidated at 6;
    // the last two cancel, so its mass equals that of the lone oxidised candidate.
    SCOPED_TRACE("more sites of no net mass");
    const int ox = AddModification("Oxidation", "M", kOxidation);
    const int deamidated = AddModification("Deamidated", "N", 0.984016f);
    const int amidated = AddModification("Amidated", "*", -0.984016f, false, "C", "C");
    const int p = AddProtein({{"AMGNGK", 1}});
    TPeptide stored = PeptidesOf(p)[1];
    AddModificationTo(stored, ox, 2);
    AddModificationTo(stored, deamidated, 4);
    AddModificationTo(stored, amidated, 6);
    // The stored peptide is appended before base, so any candidate found equal to it leaves
    // nothing after base.
    AppendPeptideCopy(PeptidesOf(p), stored);
    const size_t base = PeptidesOf(p).size();
    ApplyVariableModificationToProtein(ox, p, Limits(3), GetParam());
    EXPECT_EQ(SuffixesFrom(PeptidesOf(p), base), std::vector<std::string>{})
        << "the oxidised peptide is held by the one with three sites";
  }
  ClearGlobalLists();
  {
    SCOPED_TRACE("sites of an earlier expansion");
    AddModification("Oxidation", "M", kOxidation);
    const int p = AddProtein({{"AMGMGMK", 1}});
    // Limits(1) first stores the three single copies at M2, M4 and M6.
    ApplyModifications(2, Limits(1), GetParam());
    const size_t base = PeptidesOf(p).size();
    // The second expansion counts no site of the copies it starts from: one shared site
    // makes a double copy equal, whichever the other is.
    ApplyModifications(2, Limits(2), GetParam());
    // The triple copy is made although Limits(2) allows two sites, since the single copy it grew
    // from is not counted.
    EXPECT_EQ(SuffixesFrom(PeptidesOf(p), base),
              (std::vector<std::string>{" Oxidation(2) Oxidation(4)", " Oxidation(2) Oxidation(4) Oxidation(6)"}));
  }
  ClearGlobalLists();
  {
    SCOPED_TRACE("the same text from a repeated piece, no slot taken");
    // The empty terminal arguments give a modification that takes no slot, so duplicates can be
    // told apart only by text.
    const int label = AddModification("Label", "K", 8.014199f, false, "", "");
    // The same sequence at residues 1 and 7: the copies of the second peptide have the same
    // suffixes as those of the first.
    const int p = AddProtein({{"GGKGGK", 1}, {"GGKGGK", 7}});
    const size_t base = PeptidesOf(p).size();
    ApplyVariableModificationToProtein(label, p, Limits(1), GetParam());
    EXPECT_EQ(SuffixesFrom(PeptidesOf(p), base), (std::vector<std::string>{" Label(3)", " Label(6)"}));
    // FirstRes 1 on every copy shows that all of them come from the peptide at residue 1.
    for (size_t k = base; k < PeptidesOf(p).size(); ++k) EXPECT_EQ(PeptidesOf(p)[k].FirstRes, 1);
  }
}

// Loading a source with a side record gives the working peptide one, and from then on it
// goes, blank, into every copy made through it: also when that candidate was already
// stored, and also when the source was in an earlier protein expanded on another thread.
TEST_P(VariableExpansion, CopiesTakeTheSideRecordOfTheWorkingPeptide) {
  const int ox = AddModification("Oxidation", "M", kOxidation);
  // Any non-zero field gives a peptide a side record, and 300 tells a filled record from a blank
  // one.
  auto seenInARun = [](TPeptide& p) { p.Extra.Edit().AvgRETN = 300; };
  {
    SCOPED_TRACE("one protein, the first candidate stored");
    const int p = AddProtein({{"AMGGK", 1}, {"GMAGR", 6}});
    seenInARun(PeptidesOf(p)[1]);
    // The oxidised AMGGK is stored beforehand, so its candidate is found and only GMAGR's copy is
    // appended.
    TPeptide stored = PeptidesOf(p)[1];
    AddModificationTo(stored, ox, 2);
    AppendPeptideCopy(PeptidesOf(p), stored);
    const size_t base = PeptidesOf(p).size();
    // A fresh working peptide has no side record until it loads a source that has one.
    WorkPeptide = TPeptide{};
    ApplyVariableModificationToProtein(ox, p, Limits(1), GetParam());
    ASSERT_EQ(SuffixesFrom(PeptidesOf(p), base), std::vector<std::string>{" Oxidation(2)"});
    // GMAGR has no side record of its own, so the one on its copy comes from the working peptide.
    EXPECT_EQ(PeptidesOf(p).back().sequence, "GMAGR");
    EXPECT_TRUE(PeptidesOf(p).back().Extra.Allocated());
    EXPECT_EQ(PeptidesOf(p).back().Extra.Get().AvgRETN, 0) << "blank";
    EXPECT_TRUE(WorkPeptide.Extra.Allocated());
  }
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(std::to_string(threads) + " threads, the source in an earlier protein");
    // Keeps only entry 0, so the two proteins are added anew for each thread count.
    Proteins.resize(1);
    const int first = AddProtein({{"AMGGK", 1}});
    const int second = AddProtein({{"GMAGR", 1}});
    seenInARun(PeptidesOf(first)[1]);
    WorkPeptide = TPeptide{};
    ModificationSettings settings = Limits(1);
    settings.threads = threads;
    ApplyModifications(2, settings, GetParam());
    // The second protein has one peptide, so its copies start at index 3.
    ASSERT_EQ(SuffixesFrom(PeptidesOf(second), 3), std::vector<std::string>{" Oxidation(2)"});
    EXPECT_TRUE(PeptidesOf(second).back().Extra.Allocated());
  }
}

// Names the instances so a failure shows which duplicate search ran.
INSTANTIATE_TEST_SUITE_P(BothDuplicateSearches, VariableExpansion,
                         ::testing::Values(DuplicateSearch::Indexed, DuplicateSearch::WholeList),
                         [](const auto& info) {
                           return info.param == DuplicateSearch::Indexed ? std::string("Indexed")
                                                                         : std::string("WholeList");
                         });

TEST_F(ExpansionTest, NothingSelectedLeavesProteinsUntouched) {
  AddModification("Phospho", "S", kPhospho, true);
  Modifications[1].FlagSelected = false;
  const int p = AddProtein({{"ASDSK", 1}});
  // Edit gives the peptide a record with a count no expansion would set, so any change to it would
  // show.
  PeptidesOf(p)[1].Mods.Edit().Modifications = 5;
  const auto before = PeptidesOf(p).size();
  ApplyModifications(2, Limits(3));
  // With nothing selected, not even the per-protein residue marks are made.
  EXPECT_TRUE(Proteins[static_cast<size_t>(p)].ResidueModified.empty());
  EXPECT_EQ(PeptidesOf(p).size(), before);
  EXPECT_EQ(PeptidesOf(p)[1].Mods.Get().Modifications, 5);
  EXPECT_TRUE(PeptidesOf(p)[1].Mods.Get().Suffix.empty());
}

// One fixed-modification case: residue pattern, terminal restriction, peptide sequence and the
// residue positions expected to be marked.
struct FixedCase {
  const char* residue;
  const char* terminal;
  const char* sequence;
  std::vector<int> modified;
};

TEST_F(ExpansionTest, FixedModificationsGoOnMatchingAllowedSites) {
  const FixedCase cases[] = {
      {"K", "C", "AKGGGK", {6}},
      {"K", "C", "AKGGGR", {}},
      {"A", "N", "AGAGAK", {1}},
      {"A", "I", "AGAGAA", {3, 5}},
      {"[ST]", "", "ASGTGK", {2, 4}},
      {"*", "", "GGGGGK", {1, 2, 3, 4, 5, 6}},
      {"s", "", "ASGGGK", {2}},
      {"GK", "", "AGKGKR", {2, 4}},
      {"K?", "", "AKGGGK", {2}},
      {"*", "", "AG", {}},  // 200 Da or less is never modified
  };
  for (const auto& c : cases) {
    ClearGlobalLists();
    // The true argument makes the modification fixed, so it marks slots in place instead of
    // appending copies.
    const int mod = AddModification("Fix", c.residue, 10.0f, true, c.terminal);
    const int p = AddProtein({{c.sequence, 1}});
    ApplyFixedModificationToProtein(mod, p);
    const TPeptide& pep = PeptidesOf(p)[1];
    EXPECT_EQ(SmodPositions(pep), c.modified) << c.residue << " " << c.terminal << " on " << c.sequence;
    // Marked fixed sites do not add to the count that a variable expansion limits.
    EXPECT_EQ(pep.Mods.Get().Modifications, 0);
  }
}

TEST_F(ExpansionTest, PriorityLevelsAndPhases) {
  // Priority 4 never applies; a variable modification waits for phase 2.
  const int fix = AddModification("Carbamidomethyl", "C", 57.021464f, true);
  // Priority 4 is expected to keep this fixed K from being applied at any phase; slot 6 stays 0
  // below.
  const int never = AddModification("Never", "K", 1.0f, true);
  Modifications[static_cast<size_t>(never)].Priority = 4;
  const int var = AddModification("Oxidation", "M", kOxidation);
  const int p = AddProtein({{"ACMGGK", 1}});
  const size_t base = PeptidesOf(p).size();

  // Phase 1 applies the fixed modification in place, and its suffix carries the fix: prefix.
  ApplyModifications(1, Limits(1));
  EXPECT_EQ(PeptidesOf(p)[1].Mods.Get().Suffix, " fix:Carbamidomethyl(2)");
  EXPECT_EQ(PeptidesOf(p).size(), base);
  EXPECT_EQ(Proteins[static_cast<size_t>(p)].ResidueModified.size(), 201u);

  ApplyModifications(2, Limits(1));
  // Oxidation needs M3, not C2, so its only copy keeps the fixed site and adds slot 3.
  EXPECT_EQ(PeptidesOf(p)[1].Mods.Get().ResidueSmod[2], fix) << "the site was taken in phase 1";
  EXPECT_EQ(PeptidesOf(p)[1].Mods.Get().ResidueSmod[6], 0);
  ASSERT_EQ(PeptidesOf(p).size(), base + 1);
  EXPECT_EQ(PeptidesOf(p).back().Mods.Get().ResidueSmod[3], var);
}

// A decoy counts false matches only when it carries what its target carries.
TEST_F(ExpansionTest, DecoysAreExpandedAndProteinsOutsideTheDeepSearchLeftAlone) {
  AddModification("Phospho", "S", kPhospho);
  const int decoy = AddProtein({{"ASDSK", 1}});
  // A decoy is expanded like any other protein, getting its two single copies.
  Proteins[static_cast<size_t>(decoy)].isdecoy = true;
  const int rejected = AddProtein({{"ASDSK", 1}});
  // L1accept false keeps the protein out; its one-peptide list stays at three entries.
  Proteins[static_cast<size_t>(rejected)].L1accept = false;
  ApplyModifications(2, Limits(1));
  EXPECT_EQ(PeptidesOf(decoy).size(), 5u);
  EXPECT_EQ(PeptidesOf(rejected).size(), 3u);
}

// With the abort flag already set, the protein in hand is still finished: the first gets both
// copies, the others none, whatever the thread count.
TEST_F(ExpansionTest, AbortStopsAfterTheProteinInHand) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    ClearGlobalLists();
    AddModification("Phospho", "S", kPhospho);
    const int first = AddProtein({{"ASDSK", 1}});
    const int second = AddProtein({{"ASDSK", 1}});
    const int third = AddProtein({{"GSGK", 1}});
    AbortSearch = true;
    ModificationSettings settings = Limits(1);
    settings.threads = threads;
    ApplyModifications(2, settings);
    AbortSearch = false;
    EXPECT_EQ(PeptidesOf(first).size(), 5u);
    EXPECT_EQ(PeptidesOf(second).size(), 3u);
    EXPECT_EQ(PeptidesOf(third).size(), 3u);
    // The last copy made is Phospho at position 4 of the first protein, and the working peptide
    // still holds it after the run.
    EXPECT_EQ(WorkPeptide.Mods.Get().Suffix, " Phospho(4)") << "the working peptide of the last copy made";
  }
}

// One filter case: the filter text, the peptide sequence and whether the peptide passes.
struct FilterCase {
  const char* filter;
  const char* sequence;
  bool passes;
};

// The cases show * as exactly one residue letter and other letters as literal, case-sensitive
// text; an empty filter passes every peptide.
TEST_F(ExpansionTest, SequenceFilter) {
  const FilterCase cases[] = {
      {"P*K", "APGKR", true},  {"P*K", "APKR", false},  // "*" is exactly one residue letter
      {"P*K", "APBKR", false},                          // B is no residue of set A
      {"P*K*", "APGKGR", true}, {"P*K*", "APGK", false},
      {"PGK", "APGKR", true},  {"PGK", "APGRK", false}, {"pgk", "APGKR", false},  // literal, case-sensitive
      {"", "APGKR", true},
  };
  for (const auto& c : cases) {
    ClearGlobalLists();
    const int mod = AddModification("Filtered", "K", 1.0f);
    Modifications[static_cast<size_t>(mod)].SequenceLimiter = c.filter;
    const int p = AddProtein({{c.sequence, 1}});
    // Index 1 is the only peptide of the protein.
    EXPECT_EQ(PeptideMatchesSequenceFilter(p, 1, mod), c.passes) << c.filter << " in " << c.sequence;
  }
  // The filter decides which peptides a fixed modification reaches.
  ClearGlobalLists();
  // With P*K, APGKR passes and gets K4 marked, while AGGKR fails and stays unmarked.
  const int mod = AddModification("Filtered", "K", 1.0f, true);
  Modifications[static_cast<size_t>(mod)].SequenceLimiter = "P*K";
  const int p = AddProtein({{"APGKR", 1}, {"AGGKR", 6}});
  ApplyFixedModificationToProtein(mod, p);
  EXPECT_EQ(SmodPositions(PeptidesOf(p)[1]), (std::vector<int>{4}));
  EXPECT_TRUE(SmodPositions(PeptidesOf(p)[2]).empty());
}

// Reads the selection rows into the modification list and logs a hint for each row it skips.
TEST_F(ExpansionTest, SelectionFromTheGrid) {
  AddModification("Phospho", "S", kPhospho);
  AddModification("Oxidation", "M", kOxidation);
  AddModification("Amidated", "*", -0.98f);
  for (auto& m : Modifications) m.FlagSelected = false;
  ModificationSettings s;
  // Each row gives the row number, the modification number, selected, fixed and priority. Rows 2,
  // 3 and 6 name no listed modification (9, none, 0), row 4 lacks a priority, and row 5 is not
  // selected, so it is skipped without a hint.
  s.grid = {{1, 1, true, true, 2}, {2, 9, true, false, 0}, {3, std::nullopt, true, false, 0},
            {4, 2, true, false, std::nullopt}, {5, 3, false, false, 0}, {6, 0, true, false, 0}};
  ReadModificationSelection(s);
  EXPECT_TRUE(Modifications[1].FlagSelected);
  EXPECT_TRUE(Modifications[1].Fixed);
  EXPECT_EQ(Modifications[1].Priority, 2);
  EXPECT_FALSE(Modifications[2].FlagSelected) << "its row was unusable";
  EXPECT_FALSE(Modifications[3].FlagSelected);
  // Three added entries plus entry 0; row 2's number 9 adds no entry.
  EXPECT_EQ(Modifications.size(), 4u) << "no entry outside the list is written";
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "Hint: row 2 of the modification list skipped: \"#\" is not the number of a modification",
                      "Hint: row 3 of the modification list skipped: \"#\" is not the number of a modification",
                      "Hint: row 4 of the modification list skipped: \"Priority\" is not a whole number",
                      "Hint: row 6 of the modification list skipped: \"#\" is not the number of a modification",
                      "modification Phospho activated"}));
}

// A protein of 40 residues with a peptide 5..14, one 8..12 and one 20..30.
int ProteinWithSites(const std::vector<std::pair<int, float>>& sites) {
  // Residues are counted from 1: M1 and M10 are methionines, and S6 and S8 are serines.
  const std::string sequence = "MGGGASDSKMTGGAGGGGGSAGGGAGGGGRGGGGGGGGGK";
  const int p = ExpansionTest::AddProtein("Annotated", sequence,
                                          {{sequence.substr(4, 10), 5}, {sequence.substr(7, 5), 8}, {sequence.substr(19, 11), 20}});
  auto& defMod = Proteins[static_cast<size_t>(p)].DefMod;
  // The blank entry numbers the sites from 1, and each name takes its number, as in Site1.
  defMod.emplace_back();
  for (const auto& [residue, mass] : sites) defMod.push_back({"Site" + std::to_string(defMod.size()), residue, mass, false});
  return p;
}

// Residue 10 lies in the peptides from 5 and from 8 but not in the one from 20, giving two copies.
TEST_F(ExpansionTest, PredefinedSitesCopyEveryCoveringPeptide) {
  const int p = ProteinWithSites({{10, 79.966f}});
  const size_t base = PeptidesOf(p).size();
  // The copy's terminal slots start empty all the same.
  SetSlot(PeptidesOf(p)[1].Mods.Edit().ResidueNmod, PeptidesOf(p)[1].ResMass.size(), 1, 4);
  SetSlot(PeptidesOf(p)[2].Mods.Edit().ResidueCmod, PeptidesOf(p)[2].ResMass.size(), 5, 4);
  const std::vector<TPeptide> sources = PeptidesOf(p);
  ApplyDefinedModifications();
  ASSERT_EQ(PeptidesOf(p).size(), base + 2);
  for (size_t i = base; i < base + 2; ++i) {
    const TPeptide& copy = PeptidesOf(p)[i];
    EXPECT_EQ(copy.Mods.Get().Suffix, "Site1(10)");
    const TPeptide& source = PeptidesOf(p)[i - base + 1];
    // The site is named by its protein residue, but its slot is the peptide position: 10 - 5 + 1 =
    // 6 and 10 - 8 + 1 = 3.
    const auto pos = static_cast<size_t>(10 - source.FirstRes + 1);
    EXPECT_EQ(copy.Mods.Get().ResidueSmod[pos], 1);
    EXPECT_EQ(copy.Extra.Get().DefModResidues, (std::vector<int32_t>{static_cast<int32_t>(pos)}));
    EXPECT_FLOAT_EQ(copy.mass, source.mass + 79.966f);
    EXPECT_FLOAT_EQ(copy.ResMass[pos], source.ResMass[pos] + 79.966f);
    EXPECT_EQ(copy.Mods.Get().Modifications, source.Mods.Get().Modifications);
    EXPECT_TRUE(copy.Mods.Get().ResidueNmod.empty());
    EXPECT_TRUE(copy.Mods.Get().ResidueCmod.empty());
    // The site's residue is the copy's own; the rest it reads from its source.
    EXPECT_TRUE(copy.ResMass.SharesBaseWith(source.ResMass));
    // One more patch than the source: the site's own slot.
    EXPECT_EQ(copy.Mods.Get().ResidueSmod.Patches(), source.Mods.Get().ResidueSmod.Patches() + 1);
  }
  for (size_t k = 1; k < base; ++k) {
    SCOPED_TRACE("source " + std::to_string(k));
    EXPECT_EQ(PeptidesOf(p)[k].ResMass, sources[k].ResMass);
    EXPECT_EQ(PeptidesOf(p)[k].Mods.Get().ResidueSmod, sources[k].Mods.Get().ResidueSmod);
    EXPECT_EQ(PeptidesOf(p)[k].Mods.Get().ResidueNmod, sources[k].Mods.Get().ResidueNmod);
    EXPECT_EQ(PeptidesOf(p)[k].Mods.Get().ResidueCmod, sources[k].Mods.Get().ResidueCmod);
  }
}

// Two sites give three copies: each site alone, plus both, with no space between the joined names.
TEST_F(ExpansionTest, TwoPredefinedSitesInOnePeptideGiveThreeCopies) {
  const int p = ProteinWithSites({{6, 1.0f}, {13, 2.0f}});
  const size_t base = PeptidesOf(p).size();
  ApplyDefinedModifications();
  // Residue 6 lies in peptide 1 only, residue 13 in peptide 1 and its site-1 copy.
  EXPECT_EQ(SuffixesFrom(PeptidesOf(p), base),
            (std::vector<std::string>{"Site1(6)", "Site2(13)", "Site1(6)Site2(13)"}));
}

TEST_F(ExpansionTest, PredefinedSiteIsNoModificationIndex) {
  // Site 1 carries the mass of modification 1 on the residue the modification would take:
  // the same mass, the same slot value, and still a different peptide.
  AddModification("Oxidation", "M", kOxidation);
  // Site 1 sits on M10 with the Oxidation mass, so only its separate numbering tells its copy from
  // an oxidised one.
  const int p = ProteinWithSites({{10, kOxidation}, {11, 3.0f}});
  // Far is number 3, past the two entries of Modifications, and sits on residue 12, the last of
  // the peptide from 8.
  Proteins[static_cast<size_t>(p)].DefMod.push_back({"Far", 12, 1.0f, false});  // number 3: past Modifications
  ApplyDefinedModifications();
  const size_t before = PeptidesOf(p).size();
  ApplyModifications(2, Limits(2));
  std::set<std::string> suffixes;
  for (size_t i = before; i < PeptidesOf(p).size(); ++i) suffixes.insert(PeptidesOf(p)[i].Mods.Get().Suffix);
  // Variable suffixes name the peptide position: M10 is position 6 in the peptide from residue 5
  // and 3 in the one from 8.
  EXPECT_TRUE(suffixes.count(" Oxidation(6)")) << "oxidation of M10 in the peptide from 5";
  EXPECT_TRUE(suffixes.count(" Oxidation(3)")) << "oxidation of M10 in the peptide from 8";
  EXPECT_TRUE(suffixes.count("Far(12) Oxidation(3)")) << "copies of a site past the list expand too";
}

TEST_F(ExpansionTest, PredefinedCopiesStopAtTheCap) {
  std::vector<std::pair<int, float>> sites;
  // Twenty sites on residues 5 to 14 allow far more combinations than the cap, so the expansion
  // must stop there.
  for (int r = 5; r <= 14; ++r) sites.push_back({r, 1.0f});
  for (int r = 5; r <= 14; ++r) sites.push_back({r, 2.0f});
  const int p = ProteinWithSites(sites);
  ApplyDefinedModifications();
  // The list ends one above the cap, and the hint below is logged only once.
  EXPECT_EQ(PeptidesOf(p).size() - 1, static_cast<size_t>(MaxExpandedPeptides) + 1);
  EXPECT_EQ(LoggedCount("Hint: too many modified copies of protein Annotated; expansion stopped at 10000 peptides"), 1);
}

}  // namespace

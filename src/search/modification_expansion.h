// Modification expansion: the user's choice of modifications from the modification grid,
// fixed modifications written into the stored peptides, variable modifications and the
// predefined sites of annotated proteins as modified copies appended to the proteins'
// peptide lists.
//
// Lists: Proteins and Modifications are 1-based; a protein's Peptides keep their blank
// entry 0 (every loop below includes it); positions in a peptide count from 1.
// Masses in Da. Only proteins with L1accept are treated, decoys included. Each loop
// over proteins polls AbortSearch after every protein and stops there when it is set,
// and lets window messages run on a time budget. Bad indices change nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One row of the modification grid below its header whose "#" cell is not empty.
struct ModificationGridRow {
  int row = 0;                      // grid row, named in the log when the row is unusable
  std::optional<int64_t> index;     // "#" as a whole number; none when it is not one
  bool include = false;             // "Include"
  bool fixed = false;               // "Fixed mod"
  std::optional<int64_t> priority;  // "Priority": an empty cell reads 0; none when not a whole number
};

// The main window's settings of the expansion (read by ReadModificationSettings).
struct ModificationSettings {
  std::vector<ModificationGridRow> grid;  // SgModifications
  int64_t maxMod = 1;                     // EMaxMod: leading whole number, 0 when none
  double maxPeptideMassDa = 10000;        // EMaxPeptideMass: leading number, 0 when none
  int threads = 1;  // with Multithreading on, the proteins are expanded on this many threads
};

// How the variable expansion finds an equal peptide already in the protein's list:
// through an index of the list by sequence and residue set, or by scanning the whole
// list (the plain loop, kept to check the index against).
enum class DuplicateSearch { Indexed, WholeList };

// Copies the grid's choices into Modifications ("Include" -> FlagSelected, "Fixed mod" ->
// Fixed, "Priority" -> Priority) and logs "modification <Name> activated" for every
// selected entry. A row whose "#" is not the index of an entry or whose "Priority" is not
// a whole number is skipped with a hint naming its row.
void ReadModificationSelection(const ModificationSettings& settings);

// Phase 1 applies the fixed modifications, phase 2 the fixed and the variable ones, level
// by level (priorities 0, 1, 2, 3; any other priority never applies) to every treated
// protein. Nothing happens when no modification is selected.
void ApplyModifications(int phase, const ModificationSettings& settings,
                        DuplicateSearch duplicates = DuplicateSearch::Indexed);

// Puts the modification on every free, allowed, matching site of the protein's peptides
// heavier than 200 Da that pass its sequence filter, in place.
void ApplyFixedModificationToProtein(int mod, int protein);

// Appends modified copies of the protein's peptides, pass after pass, each copy with one
// modification more than its source, within maxMod and maxPeptideMassDa; an equal
// peptide is never stored twice. Stops after a pass that stored nothing or that left
// more than 10000 peptides.
void ApplyVariableModificationToProtein(int mod, int protein, const ModificationSettings& settings,
                                        DuplicateSearch duplicates = DuplicateSearch::Indexed);

// The modification's SequenceLimiter occurs in the peptide's sequence (case-sensitive);
// every "*" of it stands for the same one-letter code of residue set A. An empty filter
// passes everything; bad indices pass nothing.
bool PeptideMatchesSequenceFilter(int protein, int peptide, int mod);

// For every predefined site of a treated protein's DefMod list, one copy of every peptide
// that covers it (copies of earlier sites included), with the site's mass on its residue
// and name(residue) appended to the suffix. A protein's copies stop, with a hint, once it
// holds more than 10000 peptides.
void ApplyDefinedModifications();

// The cap on a protein's peptide list that every expansion respects, and the hint of the
// expansions that stop at it.
inline constexpr int32_t MaxExpandedPeptides = 10000;
std::string TooManyCopiesHint(const std::string& proteinName);

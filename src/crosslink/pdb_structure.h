// Protein structures in the PDB coordinate format: the reader of the C-alpha atoms of the
// first model, the chain runs, residue distances, and the theoretical distance map of the
// cross-link heat map's residue axes.
//
// Index bases: the residue list is 1-based like PDBResidues (element 0 blank, entries in
// file order). Coordinates and distances in Å. Residue numbers are the file's own.
// Bad input: a line too short or with a number that does not parse is skipped with a log
// line naming file and line; the rest is kept.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/analysis_results.h"

namespace ui {
class StringGrid;
}

// One-letter code of a three-letter residue name (exact, case-sensitive); "X" otherwise.
std::string aaparser(const std::string& name);

struct PdbReadReport {
  bool opened = false;
  std::string reason;    // why the file could not be read
  int models = 0;        // "MODEL" records, and "ENDMDL" lines that end no "MODEL"
  int skippedLines = 0;  // malformed C-alpha lines
};

// Replaces `residues` by the C-alpha "ATOM" records of the first model: read up to the
// first "ENDMDL", or up to the second "MODEL" where a model lacks its "ENDMDL". Of
// alternate locations of one residue only the first is kept. `fileName` names the text
// in log lines.
PdbReadReport ReadPdbText(const std::string& text, const std::string& fileName, std::vector<TPDBResidue>& residues);
PdbReadReport ReadPdbFile(const std::string& path, std::vector<TPDBResidue>& residues);

// Numbers the chain runs (NumChain from 1; a chain that comes back after another starts a
// new run) and returns the chain text of every run in order.
std::vector<std::string> NumberChainRuns(std::vector<TPDBResidue>& residues);

// Distance between the C-alpha atoms of residue numbers res1 and res2, res2 in the chain
// of res1 (flagInter false) or in another chain (true). The last entry numbered res1
// wins; 0 when either is missing or lies at (0, 0, 0).
float ResidueDistance(const std::vector<TPDBResidue>& residues, int res1, int res2, bool flagInter);

// The band limits EDC1..EDC3 and which of the four bands are listed as predicted pairs
// (CbDC1, CbDc2, CbDc3, CbDc4).
struct DistanceBands {
  int limit[3] = {20, 30, 40};
  bool listed[4] = {true, false, false, false};
};

// The largest map the structure window fills: residues on each axis, pairs measured (each
// atom of a row's residue number against every column), pairs listed. A 10,000-residue
// selection or a million-atom file would otherwise run the memory out.
inline constexpr int kMostMapResidues = 2000;
inline constexpr uint64_t kMostMeasuredPairs = 50000000;
inline constexpr uint64_t kMostListedPairs = 1000000;

// Why the map of `map`'s axes would not fit (one of the limits above, with the count it
// would reach), empty when it fits. Reads the headers as FillTheoreticalDistances does.
std::string DistanceMapRefusal(const std::vector<TPDBResidue>& residues, const DistanceBands& bands, bool flagInter,
                               const ui::StringGrid& map);

// Tells the user why a map was not computed (a DistanceMapRefusal text).
void ReportDistanceMapRefused(const std::string& why);

// Writes the C-alpha distance of every row/column header pair of `map` (headers "K 12",
// row 0 and column 0) into its cells, in the colour of its band, and appends the pairs of
// the listed bands to `pairs`, which is first cut to its header row. A header that holds
// no residue number is skipped with a log line. Atoms are indexed by residue number once.
void FillTheoreticalDistances(const std::vector<TPDBResidue>& residues, const DistanceBands& bands, bool flagInter,
                              ui::StringGrid& map, ui::StringGrid& pairs);
// The same as a walk over all atoms for every row and column: the oracle of the above.
void FillTheoreticalDistancesPlain(const std::vector<TPDBResidue>& residues, const DistanceBands& bands,
                                   bool flagInter, ui::StringGrid& map, ui::StringGrid& pairs);

// Entry index (1-based) of the first atom numbered `residue` in `chain` (in any chain when
// chain is empty); 0 when there is none. That index is the residue's position in the
// structure's sequence, which holds one letter per atom.
int SequencePosition(const std::vector<TPDBResidue>& residues, int residue, const std::string& chain);

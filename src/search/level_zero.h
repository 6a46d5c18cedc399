// The level-zero protein pre-filter: the unmodified digest peptides of every included
// protein against the unique precursors by neutral mass alone. Hits go to
// LevelZeroResults (1-based, emptied at the start of every run) in the order protein,
// precursor, peptide; the scoring steps then give each protein its LZ counts, coverages,
// score and the final LZPASS.
//
// Tolerance: EMS1Tolerance in Da, for both variants. Precursors take part with charge
// below 3, mass above 600 and at least two scans; peptides with mass above 600 and no
// modification mass. ABORT ends the protein loop after the protein being searched; the
// scoring steps still run on the hits found so far.
#pragma once
#include "model/precursor.h"
#include "model/protein.h"
#include "model/search_settings.h"

class KeptDigests;

bool LevelZeroPrecursorTakesPart(const TUniquePrecursor& precursor);
bool LevelZeroPeptideTakesPart(const TPeptide& peptide);

// The search followed by the scoring steps. The caller fills the protein window's
// level-zero table.
void LevelZeroSearch();
void LevelZeroSearch(const SearchSettings& settings);
// The same hits and fields, the proteins digested and matched on `threads` worker
// threads (0: as many as the machine offers) and applied in protein order, log lines
// and WorkProtein included, each protein's hits counted as TallyLZResults counts them;
// then the scoring steps. With `keep` open,
// each protein's digest is kept there for the deep search's digest.
void ThreadedLevelZero(int threads = 0);
void ThreadedLevelZero(const SearchSettings& settings, int threads = 0, KeptDigests* keep = nullptr);
// The variant the Multithreading menu chooses.
void RunLevelZero(const SearchSettings& settings, KeptDigests* keep = nullptr);

// The straight loop over proteins, precursors and peptides that the fast forms must
// agree with; the scoring steps included.
void LevelZeroSearchPlain(const SearchSettings& settings);

// LZObs, LZUnique and LZProteinMatch recounted from LevelZeroResults.
void TallyLZResults();

// The scoring steps, in the order the searches run them.
void CalcLZPepCoverage();
// ResidueCovered from every hit, then LZSeqCoverage of every protein, the proteins
// counted on `threads` threads; any count gives the same.
void CalcLZSeqCoverage(int threads = 1);
// The same, residue by residue and protein by protein.
void CalcLZSeqCoveragePlain();
void CountLZUniqueObs();
void CalcLZScore();
void ApplyLZCutoff(const PrefilterSettings& settings);
void ScoreLevelZero(const PrefilterSettings& settings, int threads = 1);

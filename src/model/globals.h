// The global lists of the data model: every loaded and computed record lives here, and
// every subsystem reads and writes these lists directly, in the user-interface thread.
//
// Index bases, as each list's comment states:
//   1-based: element 0 exists, stays blank and is never used; index 0 means "none".
//   0-based: the first entry is element 0.
// ClearGlobalLists() puts every list, counter, current index and scratch record of this
// file back to its start state; every test starts from it.
#pragma once
#include <cstdint>
#include <vector>

#include "model/analysis_results.h"
#include "model/definitions.h"
#include "model/denovo_blocks.h"
#include "model/fragment.h"
#include "model/precursor.h"
#include "model/protein.h"
#include "model/scan.h"

// --- Scans and peak-list files ---
// 1-based. After loading, its length equals ScanCounter and scans sit at 1..ScanCounter-1.
extern std::vector<TScan> Scans;
// 0-based, index = a scan's FileID; length PeakListCount + 1, the last element holds no file.
extern std::vector<TMGFfile> MGFFiles;
extern int32_t ScanCounter;  // next free scan index of the MGF reader
extern int32_t PeakListCount;
extern int32_t MS1ScanCount, MS2ScanCount, MS3ScanCount;
extern int32_t CurrentScan;  // index into Scans
extern TScan RefWorkScan;    // working copy of one scan, peak arrays included
extern TScan CompWorkScan;   // comparison scan of the HDX analysis
// 1-based rows of the imported instrument inclusion list; element 0 stays blank.
extern std::vector<TInclusionlist> InclusionList;
extern bool InclusionListLoaded;  // a list was imported; every peak-list load is filtered by it

// --- Proteins and results ---
// 1-based; ProteinCount is the index of the last entry.
extern std::vector<TProtein> Proteins;
extern int32_t ProteinCount;
// Scratch records of digestion, peptide building and modification expansion: none of
// those operations may run inside another.
extern TProtein WorkProtein;
extern TPeptide WorkPeptide;
// 1-based; length ResultCount + 1. Only AddScanResult appends.
extern std::vector<TScanResult> ScanResults;
extern int32_t ResultCount;
// Work table of the organism scan of a protein databank: empty except while that scan
// runs; then entry 0 stays unused and the table grows with the organisms found.
extern std::vector<TOrganism> Organisms;
extern int32_t CurrentProtein, CurrentProteinB, CurrentProteinC;  // indices into Proteins
extern int32_t CurrentPeptide, CurrentPeptideB, CurrentPeptideC;  // into that protein's Peptides
extern int32_t CurrentResult;    // index into ScanResults
extern int32_t CurrentCrosslinker;  // index into Crosslinkers of the linker being searched
extern int32_t SelectedProtein;  // index into Proteins
extern int32_t ProteinGridRow;   // last filled row of the protein result grid
extern int32_t HighlightResidue;  // 1-based residue of CurrentProtein to highlight
// What the fragment hit counters leave for AddScanResult: the ion numbers of the last
// observed b or c and y or z fragment of the last count, and the mean RelativeIntensity
// of the hit peaks of the last labelled and the last unlabelled count.
extern int32_t HighBCIon, HighYZIon;
extern float LabelledHitRI, UnlabelledHitRI;

// --- Precursors and quantification ---
extern std::vector<TUniquePrecursor> UniquePrecursors;  // 1-based
extern std::vector<TMSPrecursor> MSPrecursors;          // 1-based; sized from the data
extern std::vector<TMS1Result> MS1Results;              // 1-based
extern std::vector<TLzeroResult> LevelZeroResults;      // 1-based

// --- Definition lists ---
// Entry 0 "none", entry 1 empty, file blocks from entry 2; empty until the file is read.
extern std::vector<Tprotease> Proteases;
extern std::vector<Tmodification> Modifications;  // 1-based
extern std::vector<Tmodification> EtdGlycans;     // 1-based
extern std::vector<TTypecrosslinker> Crosslinkers;  // 1-based
// Entry 0 the built-in group "Peptide", file groups from 1; empty until the file is read.
extern std::vector<TlossGroup> LossGroups;
extern std::vector<Timmonium> ImmoniumIons;     // 1-based
extern std::vector<TReporterIons> ReporterIons;  // 1-based
extern std::vector<TOxonium> OxoniumIons;        // 0-based
extern std::vector<TGlycoAnchor> GlycoAnchors;   // 1-based
// 0-based; entry 0 is the group's name line, written by the template reader.
extern std::vector<TglycanTemplate> GlycanTemplates;
extern std::vector<TGlycanmodification> GlycanModifications;  // 1-based
extern std::vector<TglycanModifier> GlycanModifiers;          // 1-based
extern std::vector<TItraQ> ItraqLabels;                       // 0-based
extern std::vector<TProMobFragment> ProMobTable;              // 1-based, 95 pairs once built

// --- Fragment lists ---
// 0-based, no blank entry; every ladder builder empties it (ClearFragments) and appends.
extern Tfragment CidFragment;
extern std::vector<TInternalFragment> InternalFragments;  // 1-based

// --- Cross-link, glycan, HDX, de novo, structure and database results ---
extern std::vector<Tcrosslink> Crosslinks;                          // 1-based
extern std::vector<TUniqueCrosslink> UniqueCrosslinks;              // 1-based
extern std::vector<TInterProteinCrosslink> InterProteinCrosslinks;  // as the map builds it
extern std::vector<TGlyresult> GlycoResults;                        // 1-based
extern std::vector<TFreeGlycanResult> FreeGlycanResults;            // 0-based
extern std::vector<THDXresult> HDXResults;                          // 1-based
// 0-based, length = block lines + 1: the same blocks for the y and the b series.
extern DenovoBlockList DenovoBlocksY, DenovoBlocksB;  // 0-based; see denovo_blocks.h
extern DenovoBlockList DenovoTrioBlocks;
extern std::vector<TPDBResidue> PDBResidues;      // 1-based, first model's C-alpha atoms
extern std::vector<Tdbmatch> DbMatches;           // 1-based
extern std::vector<TMGCscan> NuSensScans;         // as the search engine builds it
extern std::vector<TMGCscan> XodysScans;          // 0-based
extern int32_t CurrentGlycoResult;  // index into GlycoResults, 0 when a normal result is shown

// Every list above back to its start state: a 1-based list holds only its blank element
// 0, a 0-based list is empty, MGFFiles holds its one spare element; counters, current
// indices and scratch records are zero or blank. Memory of the old contents is released.
void ClearGlobalLists();

// Replaces the list with a fresh one of `size` blank elements, releasing the old memory
// (1 for a 1-based list, 0 for a 0-based one).
template <typename T>
void ResetList(std::vector<T>& list, size_t size) {
  std::vector<T>(size).swap(list);
}

/*
 * Defines every global list, counter, current index and scratch record of the data model, and
 * ClearGlobalLists, which swaps each list for a fresh vector holding one blank element (1-based
 * lists) or none (0-based lists) and zeroes everything else. The same reset runs once during
 * static initialization, so a program start and a later clear leave the same state. The start-up
 * reset is defined after every list in this file, and C++ initializes one translation unit in
 * order of definition, so every list is already constructed when it runs.
 */
#include "model/globals.h"

std::vector<TScan> Scans;
std::vector<TMGFfile> MGFFiles;
int32_t ScanCounter = 0;
int32_t PeakListCount = 0;
int32_t MS1ScanCount = 0, MS2ScanCount = 0, MS3ScanCount = 0;
int32_t CurrentScan = 0;
TScan RefWorkScan;
TScan CompWorkScan;
std::vector<TInclusionlist> InclusionList;
bool InclusionListLoaded = false;

std::vector<TProtein> Proteins;
int32_t ProteinCount = 0;
TProtein WorkProtein;
TPeptide WorkPeptide;
std::vector<TScanResult> ScanResults;
int32_t ResultCount = 0;
std::vector<TOrganism> Organisms;
int32_t CurrentProtein = 0, CurrentProteinB = 0, CurrentProteinC = 0;
int32_t CurrentCrosslinker = 0;
int32_t CurrentPeptide = 0, CurrentPeptideB = 0, CurrentPeptideC = 0;
int32_t CurrentResult = 0;
int32_t SelectedProtein = 0;
int32_t ProteinGridRow = 0;
int32_t HighlightResidue = 0;
int32_t HighBCIon = 0, HighYZIon = 0;
float LabelledHitRI = 0, UnlabelledHitRI = 0;

std::vector<TUniquePrecursor> UniquePrecursors;
std::vector<TMSPrecursor> MSPrecursors;
std::vector<TMS1Result> MS1Results;
std::vector<TLzeroResult> LevelZeroResults;

std::vector<Tprotease> Proteases;
std::vector<Tmodification> Modifications;
std::vector<Tmodification> EtdGlycans;
std::vector<TTypecrosslinker> Crosslinkers;
std::vector<TlossGroup> LossGroups;
std::vector<Timmonium> ImmoniumIons;
std::vector<TReporterIons> ReporterIons;
std::vector<TOxonium> OxoniumIons;
std::vector<TGlycoAnchor> GlycoAnchors;
std::vector<TglycanTemplate> GlycanTemplates;
std::vector<TGlycanmodification> GlycanModifications;
std::vector<TglycanModifier> GlycanModifiers;
std::vector<TItraQ> ItraqLabels;
std::vector<TProMobFragment> ProMobTable;

Tfragment CidFragment;
std::vector<TInternalFragment> InternalFragments;

std::vector<Tcrosslink> Crosslinks;
std::vector<TUniqueCrosslink> UniqueCrosslinks;
std::vector<TInterProteinCrosslink> InterProteinCrosslinks;
std::vector<TGlyresult> GlycoResults;
std::vector<TFreeGlycanResult> FreeGlycanResults;
std::vector<THDXresult> HDXResults;
DenovoBlockList DenovoBlocksY, DenovoBlocksB;
DenovoBlockList DenovoTrioBlocks;
std::vector<TPDBResidue> PDBResidues;
std::vector<Tdbmatch> DbMatches;
std::vector<TMGCscan> NuSensScans;
std::vector<TMGCscan> XodysScans;
int32_t CurrentGlycoResult = 0;

namespace {

// Reset, OneBased and ZeroBased all forward to ResetList. The two named forms make each list's
// base readable at its call; Reset is for a size that is neither base.
template <typename T>
void Reset(std::vector<T>& list, size_t size) {
  ResetList(list, size);
}

template <typename T>
void OneBased(std::vector<T>& list) {
  ResetList(list, 1);
}

template <typename T>
void ZeroBased(std::vector<T>& list) {
  ResetList(list, 0);
}

}  // namespace

void ClearGlobalLists() {
  OneBased(Scans);
  // MGFFiles is 0-based yet keeps one element: its length is PeakListCount + 1, so with
  // PeakListCount at 0 it holds only the spare last element.
  Reset(MGFFiles, 1);
  ScanCounter = 0;
  PeakListCount = 0;
  MS1ScanCount = MS2ScanCount = MS3ScanCount = 0;
  CurrentScan = 0;
  // The work scans and records are assigned from default-constructed values, so their fields and
  // peak arrays start blank rather than keeping the last scan's data.
  RefWorkScan = TScan{};
  CompWorkScan = TScan{};
  OneBased(InclusionList);
  InclusionListLoaded = false;

  OneBased(Proteins);
  ProteinCount = 0;
  WorkProtein = TProtein{};
  WorkPeptide = TPeptide{};
  OneBased(ScanResults);
  ResultCount = 0;
  ZeroBased(Organisms);
  CurrentProtein = CurrentProteinB = CurrentProteinC = 0;
  CurrentCrosslinker = 0;
  CurrentPeptide = CurrentPeptideB = CurrentPeptideC = 0;
  CurrentResult = 0;
  SelectedProtein = 0;
  ProteinGridRow = 0;
  HighlightResidue = 0;
  HighBCIon = HighYZIon = 0;
  LabelledHitRI = UnlabelledHitRI = 0;

  OneBased(UniquePrecursors);
  OneBased(MSPrecursors);
  OneBased(MS1Results);
  OneBased(LevelZeroResults);

  // Proteases and LossGroups are emptied rather than given a blank element, because their entry 0
  // ("none", the built-in "Peptide" group) only exists once the definition file has been read.
  ZeroBased(Proteases);
  OneBased(Modifications);
  OneBased(EtdGlycans);
  OneBased(Crosslinkers);
  ZeroBased(LossGroups);
  OneBased(ImmoniumIons);
  OneBased(ReporterIons);
  ZeroBased(OxoniumIons);
  OneBased(GlycoAnchors);
  ZeroBased(GlycanTemplates);
  OneBased(GlycanModifications);
  OneBased(GlycanModifiers);
  ZeroBased(ItraqLabels);
  OneBased(ProMobTable);

  // CidFragment is a record of parallel arrays, not a vector, so ResetList cannot reset it.
  // ClearFragments empties every array together, which keeps their lengths equal.
  ClearFragments(CidFragment);
  OneBased(InternalFragments);

  OneBased(Crosslinks);
  OneBased(UniqueCrosslinks);
  ZeroBased(InterProteinCrosslinks);
  OneBased(GlycoResults);
  ZeroBased(FreeGlycanResults);
  OneBased(HDXResults);
  // The de novo block lists are reset with their own clear rather than with ResetList.
  DenovoBlocksY.clear();
  DenovoBlocksB.clear();
  DenovoTrioBlocks.clear();
  OneBased(PDBResidues);
  OneBased(DbMatches);
  ZeroBased(NuSensScans);
  ZeroBased(XodysScans);
  CurrentGlycoResult = 0;
}

namespace {

// The program starts where every reset leaves it, so each list's base is stated once.
[[maybe_unused]] const bool startState = (ClearGlobalLists(), true);

}  // namespace

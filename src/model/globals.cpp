#include "model/globals.h"

std::vector<TScan> Scans(1);
std::vector<TMGFfile> MGFFiles(1);
int32_t ScanCounter = 0;
int32_t PeakListCount = 0;
int32_t MS1ScanCount = 0, MS2ScanCount = 0, MS3ScanCount = 0;
int32_t CurrentScan = 0;
TScan RefWorkScan;
TScan CompWorkScan;
std::vector<TInclusionlist> InclusionList(1);
bool InclusionListLoaded = false;

std::vector<TProtein> Proteins(1);
int32_t ProteinCount = 0;
TProtein WorkProtein;
TPeptide WorkPeptide;
std::vector<TScanResult> ScanResults(1);
int32_t ResultCount = 0;
std::vector<TOrganism> Organisms;
int32_t CurrentProtein = 0, CurrentProteinB = 0, CurrentProteinC = 0;
int32_t CurrentPeptide = 0, CurrentPeptideB = 0, CurrentPeptideC = 0;
int32_t CurrentResult = 0;
int32_t SelectedProtein = 0;

std::vector<TUniquePrecursor> UniquePrecursors(1);
std::vector<TMSPrecursor> MSPrecursors(1);
std::vector<TMS1Result> MS1Results(1);
std::vector<TLzeroResult> LevelZeroResults(1);

std::vector<Tprotease> Proteases;
std::vector<Tmodification> Modifications(1);
std::vector<Tmodification> EtdGlycans(1);
std::vector<TTypecrosslinker> Crosslinkers(1);
std::vector<TlossGroup> LossGroups;
std::vector<Timmonium> ImmoniumIons(1);
std::vector<TReporterIons> ReporterIons(1);
std::vector<TOxonium> OxoniumIons;
std::vector<TGlycoAnchor> GlycoAnchors(1);
std::vector<TglycanTemplate> GlycanTemplates;
std::vector<TGlycanmodification> GlycanModifications(1);
std::vector<TglycanModifier> GlycanModifiers(1);
std::vector<TItraQ> ItraqLabels;
std::vector<TProMobFragment> ProMobTable(1);

Tfragment CidFragment;
std::vector<TInternalFragment> InternalFragments(1);

std::vector<Tcrosslink> Crosslinks(1);
std::vector<TUniqueCrosslink> UniqueCrosslinks(1);
std::vector<TInterProteinCrosslink> InterProteinCrosslinks;
std::vector<TGlyresult> GlycoResults(1);
std::vector<TFreeGlycanResult> FreeGlycanResults;
std::vector<THDXresult> HDXResults(1);
std::vector<Tdenovo> DenovoBlocksY, DenovoBlocksB;
std::vector<Tdenovo> DenovoTrioBlocks;
std::vector<TPDBResidue> PDBResidues(1);
std::vector<Tdbmatch> DbMatches(1);
std::vector<TMGCscan> NuSensScans;
std::vector<TMGCscan> XodysScans;
int32_t CurrentGlycoResult = 0;

namespace {

// Replaces the list with a fresh one of `size` blank elements, releasing the old memory.
template <typename T>
void Reset(std::vector<T>& list, size_t size) {
  std::vector<T>(size).swap(list);
}

template <typename T>
void OneBased(std::vector<T>& list) {
  Reset(list, 1);
}

template <typename T>
void ZeroBased(std::vector<T>& list) {
  Reset(list, 0);
}

}  // namespace

void ClearGlobalLists() {
  OneBased(Scans);
  Reset(MGFFiles, 1);
  ScanCounter = 0;
  PeakListCount = 0;
  MS1ScanCount = MS2ScanCount = MS3ScanCount = 0;
  CurrentScan = 0;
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
  CurrentPeptide = CurrentPeptideB = CurrentPeptideC = 0;
  CurrentResult = 0;
  SelectedProtein = 0;

  OneBased(UniquePrecursors);
  OneBased(MSPrecursors);
  OneBased(MS1Results);
  OneBased(LevelZeroResults);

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

  ClearFragments(CidFragment);
  OneBased(InternalFragments);

  OneBased(Crosslinks);
  OneBased(UniqueCrosslinks);
  ZeroBased(InterProteinCrosslinks);
  OneBased(GlycoResults);
  ZeroBased(FreeGlycanResults);
  OneBased(HDXResults);
  ZeroBased(DenovoBlocksY);
  ZeroBased(DenovoBlocksB);
  ZeroBased(DenovoTrioBlocks);
  OneBased(PDBResidues);
  OneBased(DbMatches);
  ZeroBased(NuSensScans);
  ZeroBased(XodysScans);
  CurrentGlycoResult = 0;
}

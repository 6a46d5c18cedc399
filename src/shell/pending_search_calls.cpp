#include "shell/pending_search_calls.h"

void PopulateLevel0Table() {}
void OutputL1Proteins() {}
void OutputProteinResults() {}
void ShowProteinsPage(int) {}
void RunCrosslinkSearch() {}
void BuildUniqueCrosslinks() {}
void CheckCrosslinksAllLinkers() {}
void CalculateInterProteinCrosslinkMap() {}
void AssignBestCrosslinkResults() {}
void CondXLayout() {}
void CondXPopulateListboxes() {}
void ListCrossLinkCandidates() {}
void ApplyDefinedGlycosylation() {}
void InitGlycoSearch() {}
void FreeGlycanSearch() {}
void GlycoSearch() {}
void ProfilePopulateListboxes() {}
void AnnotateImmonium() {}
void AnnotatePhosphoLosses() {}
void CorrectPrecursors() {}
void IonFistResults() {}

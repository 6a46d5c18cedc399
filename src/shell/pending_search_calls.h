// Calls of the search run into parts of the program that are not built yet: each does
// nothing until its part defines it and this definition is removed.
#pragma once

// Protein window: the level-zero and level-1 tables and which page of its PCProteins is
// shown (its high-scoring protein grid is pending_shell_calls.h's).
void PopulateLevel0Table();
void OutputL1Proteins();
void ShowProteinsPage(int pageIndex);

// Cross-link post-processing.
void BuildUniqueCrosslinks();
void CheckCrosslinksAllLinkers();
void CalculateInterProteinCrosslinkMap();
void AssignBestCrosslinkResults();
void CondXLayout();
void CondXPopulateListboxes();
void ListCrossLinkCandidates();

// Scan labels and precursor tools.
void AnnotateImmonium();
void AnnotatePhosphoLosses();
void CorrectPrecursors();
void IonFistResults();

// Steps that a ticked option asks for but that do not exist yet; the run says so once.
inline constexpr bool kAdductAnnotationBuilt = false;
inline constexpr bool kPrecursorCorrectionBuilt = false;

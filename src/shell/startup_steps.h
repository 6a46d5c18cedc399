// The start-up steps of the main window that the residue sets, the definition-file
// readers and the proton-mobility table provide, in the order the main window runs them.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/residues.h"  // InitResidueSets, BuildResidueMasses

void LoadProteases();
void LoadOrganisms();
void LoadModifications();
void LoadETDGlycans();
void LoadFragmentGroups();
void LoadGlycanModifications();
void LoadReleasedGlycanModifiers();
void LoadReporterIons();
void LoadImmoniumIons();
void LoadCrosslinkers();
void ShowCrosslinkers();
void LoadGlycanReporters();
void LoadGlycanTemplates();
void LoadAnchors();

void InitProMobTable();

// Rewrites ions 1..20 of the built-in fragment group "Peptide" (group 0 of LossGroups)
// with the given masses and descriptions, in order.
void RefreshPeptideLossGroup(const std::vector<std::pair<float, std::string>>& ions);

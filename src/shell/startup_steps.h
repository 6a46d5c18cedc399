// The start-up steps of the main window that the residue sets, the definition-file
// readers and the proton-mobility table provide, in the order the main window runs them.
#pragma once

#include "model/residues.h"    // InitResidueSets, BuildResidueMasses
#include "search/promob.h"     // InitProMobTable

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

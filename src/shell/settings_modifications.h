// The main window's controls read into the settings of the modification and glycan
// expansions, and the glycan step as the search runs it.
#pragma once
#include "search/glycosylation.h"
#include "search/modification_expansion.h"

// SgModifications (columns found by header: "#", "Include", "Fixed mod", "Priority"),
// EMaxMod and EMaxPeptideMass (each its leading number, 0 when there is none).
ModificationSettings ReadModificationSettings();

// The selection of CheckListETDGlycans, item by item.
GlycosylationSettings ReadGlycosylationSettings();

// Fills LbFormatModifications with the names of the chosen glycans and glycosylates the
// proteins with them.
void GlycosylateProteins();

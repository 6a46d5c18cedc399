// Adjacent peptides of one protein, which the user may keep from being linked together.
#pragma once
#include "model/search_settings.h"

// True only with CbNeighbours checked, all four indices at least 1, the same protein and
// one peptide beginning right after the other ends. Proteins and Peptides are 1-based.
bool IsNeighbourPeptide(const CrosslinkSettings& settings, int proteinA, int peptideA, int proteinB, int peptideB);

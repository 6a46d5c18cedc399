// The released-glycan search: precursors of the scans of "Glycans" peak lists matched
// against every glycan template with every selected reducing-end modifier, each match a
// result with its own scan copy, labelled (oxonium ions, glycan fragments, reducing-end
// anchors, the precursor and its losses) and scored by its label counts. A template counts
// as seen (FreeObserved) through a result scoring above 2.
//
// Index bases: FreeGlycanResults and GlycanTemplates 0-based; Scans 1-based (all entries
// examined); GlycanModifiers and GlycanModifications 1-based with entry 0 taking part when
// selected (modification 0 is "none"). Masses in Da. The empty template gives no result.
// ABORT stops the matching before its next scan; what was found is still labelled.
#pragma once
#include "search/glyco_settings.h"

void MatchReleasedGlycans(float releaseTolDa);
void LabelFreeOxoniumPeaks();
void LabelFreeGlycanFragments(const GlycoSettings& settings);
void LabelFreeGlycanAnchors();
void LabelFreeGlycanPrecursor(const GlycoSettings& settings);
void ScoreFreeGlycans();

// All the steps above with their log lines; the tolerances must be numbers.
void RunFreeGlycanSearch(const GlycoSettings& settings);

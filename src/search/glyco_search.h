// The glycopeptide search: glycosylation sites of the peptides (sequons and predefined
// sites), oxonium-ion counts of the scans, then three candidate passes (peptide-plus-anchor
// fragments with a matching precursor, the precursor mass alone, and the precursor one
// dalton up) that record every candidate as a glyco result with its own scan copy and a
// scan result of type 4. The labelling and scores follow (glyco_annotation.h).
//
// Index bases: Proteins, Peptides, Scans, GlycoResults 1-based (peptide 0 and template 0
// visited where the loops start at 0); GlycanTemplates and OxoniumIons 0-based;
// GlycanModifications, GlycanModifiers and GlycoAnchors 1-based. Masses in Da.
// Candidate order: scan, protein, peptide, template. The empty template (no name, mass 0)
// and templates of released glycans only (FreeOnly) give no candidates. ABORT stops the
// candidate passes before their next scan; what was found is still labelled and scored.
#pragma once
#include <string>

#include "model/definitions.h"
#include "search/glyco_settings.h"

// What the candidate being recorded is (the passes set them, with CurrentProtein and
// CurrentPeptide, before AddGlycoResult).
extern int CurrentGlycoScan;
extern int CurrentGlycan;
extern float GlycoMassError;  // Da
extern int MaxGlycoScore;     // highest score of the last glycopeptide search

// Selected of GlycanModifications and GlycanModifiers from the list boxes' selections,
// then the " (+mod)" copies rebuilt from the first-generation templates.
void PrepareGlycanTemplates(const GlycoSettings& settings);
// Drops the copies of an earlier expansion and appends, for every template but the empty
// one and every selected modification, a copy named name + " (+mod)" with its parent,
// its modification and that modification's FreeOnly.
void ExpandGlycanTemplates();
// The template's mass with its modification's (the copies carry their modification).
double GlycanSearchMass(const TglycanTemplate& glycan);
bool IsEmptyTemplate(const TglycanTemplate& glycan);

void MarkSequons(const GlycoSettings& settings);
void ApplyDefinedGlycosylation();
// Oxoniumscore and SIAscore of every scan; Observations of every oxonium ion.
void AnnotateOxoniumIons(float tolMz);

// The three candidate passes with indexes beside the records, and the plain loops they
// must agree with (same GlycoResults, ScanResults and scan marks, in the same order).
void FindGlycoCandidates(const GlycoSettings& settings);
void FindGlycoCandidatesPlain(const GlycoSettings& settings);

// Records the current candidate unless the same scan, glycan, protein, peptide and site
// is recorded already.
void AddGlycoResult(const std::string& note);
void CopyScanToGlycoResult(int scanIndex, int resultIndex);
// GlycoResults back to its empty entry 0.
void ResetGlycoResults();

// Everything but the grid: empties GlycoResults, marks sequons (when asked), counts
// oxonium ions, runs the passes, labels and scores; returns MaxGlycoScore. The tolerances
// must be numbers (the caller reports them otherwise).
int RunGlycoSearch(const GlycoSettings& settings);

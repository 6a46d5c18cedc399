// Steps of the cross-link search that are built elsewhere: the reporter-ion and dead-end
// annotation, the CrossWork pairing, the three-peptide search, the candidate evaluation
// and the link-site optimisation. Until they land they do nothing.
#pragma once

void AnnotateCrosslinkReporterIons();
void CountCrosslinkDeadEnds();
void CrossWorkSearch();
void XodysDoubleCrosslinkSearch();
void EvaluateCrosslinkCandidates();
void OptimiseCrosslinks();

/*
 * Defines each cross-link search step declared beside it with an empty body, so calling any of
 * them has no effect.
 */
#include "crosslink/pending_crosslink_calls.h"

void AnnotateCrosslinkReporterIons() {}
void CountCrosslinkDeadEnds() {}
void CrossWorkSearch() {}
void XodysDoubleCrosslinkSearch() {}
void EvaluateCrosslinkCandidates() {}
void OptimiseCrosslinks() {}

/*
 * Defines CurrentCrosslinker as 0 and an all-zero PendingCandidate; AddCrosslinkCandidate ignores
 * its text.
 */
#include "crosslink/pending_link_calls.h"

int32_t CurrentCrosslinker = 0;
PendingCrosslink PendingCandidate;

void AddCrosslinkCandidate(const std::string&) {}

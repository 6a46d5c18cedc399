// Calls into the cross-link search driver, which is being built beside this code; the
// definitions here stand in until it arrives.
#pragma once
#include <cstdint>
#include <string>

// Index into Crosslinkers of the linker being searched.
extern int32_t CurrentCrosslinker;

// The candidate AddCrosslinkCandidate appends, filled by its caller.
struct PendingCrosslink {
  int32_t ProteinA = 0, ProteinB = 0, PeptideA = 0, PeptideB = 0;
  int32_t RelativeResA = 0, RelativeResB = 0;
  float MassError = 0;
  float Linkermass = 0;
};
extern PendingCrosslink PendingCandidate;
void AddCrosslinkCandidate(const std::string& description);

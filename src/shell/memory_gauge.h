// The memory figures of the main window's gauge: the program's working set as a share of
// the machine's physical memory.
#pragma once
#include <cstdint>

// The working set of the program in bytes, as the host reports it; raises
// std::runtime_error when the host cannot tell (it reports 0).
uint64_t GetProcessWorkingSet();

// The gauge position 0..100: the working set in MiB over the physical memory in whole
// MiB, in percent, rounded half to even; 100 when the physical memory is under 1 MiB.
int MemoryGaugePercent(uint64_t workingSetBytes, uint64_t totalPhysBytes);

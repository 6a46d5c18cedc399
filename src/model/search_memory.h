// The memory a search's large lists may take. The peptide lists are counted as they fill
// (and the semi-specific digest before it fills) against what the machine can give, so
// that a search too large for it stops with a message instead of running the program out
// of memory, or the machine into swap.
#pragma once
#include <cstdint>
#include <new>

// Raised when a list would pass the budget: a std::bad_alloc, so that the search ends as
// it ends when memory runs out.
class SearchMemorySpent : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "the memory a search may take is spent"; }
};

// Bytes the lists of one search may take. 0 (the default) takes them from the machine when
// the search begins: three quarters of the smaller of the physical memory the host reports
// available and the room left below the process's address-space limit (getrlimit
// RLIMIT_AS); no budget when neither is known. Tests set a small one.
inline uint64_t SearchMemoryLimitBytes = 0;

// Starts counting for a new search, against SearchMemoryLimitBytes or the machine.
// `replacedBytes`: what the lists the search will replace take now, room it gives back
// as it goes (the machine's figures count it as taken).
void BeginSearchMemory(uint64_t replacedBytes = 0);
// Counts `bytes` more; raises SearchMemorySpent when the total would pass the budget (then
// nothing is counted). Worker threads may count at once.
void ChargeSearchMemory(uint64_t bytes);
// Whether a budget is set: counting ahead is worth its time only then.
bool SearchMemoryBounded();
// The bytes counted since BeginSearchMemory.
uint64_t SearchMemoryCharged();
// Ends the search's budget: nothing counted afterwards is refused.
void EndSearchMemory();

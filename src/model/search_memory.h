// The memory a search's large lists may take. The peptide lists are counted as they fill
// (and the semi-specific digest before it fills) against what the machine can give, so
// that a search too large for it stops with a message instead of running the program out
// of memory, or the machine into swap. A load of a file counts the lists it grows on the
// same counter, against a budget only where one is set.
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

// Bytes a load of a file may take as it grows the lists. 0 (the default): no budget, a
// load stops only where memory runs out. Tests set a small one.
inline uint64_t LoadMemoryLimitBytes = 0;
// Starts counting a load against LoadMemoryLimitBytes; EndSearchMemory ends it.
void BeginLoadMemory();
// Counts `bytes` more that a load grew; raises SearchMemorySpent past its budget.
inline void ChargeLoadMemory(uint64_t bytes) { ChargeSearchMemory(bytes); }

// Memory freed in one thread's heap is not taken by the worker threads, which allocate
// from heaps of their own: what a search or a load freed is handed back to the system,
// else a threaded search's lists come on top of it. Not done within a search: with threads
// running, each page range handed back stops every core for a moment.
void ReturnFreedMemory();

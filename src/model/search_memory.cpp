#include "model/search_memory.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>

#include "ui/host.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

constexpr uint64_t kNoBudget = std::numeric_limits<uint64_t>::max();
uint64_t budget = kNoBudget;  // set while no worker charges
std::atomic<uint64_t> charged{0};

// Room below the address-space limit: the limit less what the process has mapped now.
uint64_t AddressSpaceRoom() {
#ifdef __linux__
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoBudget;
  uint64_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const uint64_t mapped = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
#else
  return kNoBudget;
#endif
}

uint64_t MachineBudget(uint64_t replacedBytes) {
  uint64_t room = AddressSpaceRoom();
  const uint64_t available = ui::host().Memory().availPhysBytes;
  if (available > 0) room = std::min(room, available);
  if (room != kNoBudget) room += std::min(replacedBytes, kNoBudget - 1 - room);
  // The lists counted are most of a search's memory, not all of it: indexes, results
  // and the heaps of the threads take the rest.
  return room == kNoBudget ? kNoBudget : room / 4 * 3;
}

}  // namespace

void BeginSearchMemory(uint64_t replacedBytes) {
  charged = 0;
  budget = SearchMemoryLimitBytes > 0 ? SearchMemoryLimitBytes : MachineBudget(replacedBytes);
}

void ChargeSearchMemory(uint64_t bytes) {
  uint64_t now = charged.load(std::memory_order_relaxed);
  do {
    if (bytes > budget || now > budget - bytes) throw SearchMemorySpent();
  } while (!charged.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
}

bool SearchMemoryBounded() { return budget != kNoBudget; }

uint64_t SearchMemoryCharged() { return charged.load(std::memory_order_relaxed); }

void EndSearchMemory() {
  charged = 0;
  budget = kNoBudget;
}

void BeginLoadMemory() {
  charged = 0;
  budget = LoadMemoryLimitBytes > 0 ? LoadMemoryLimitBytes : kNoBudget;
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

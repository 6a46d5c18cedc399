// Room in a list that a search fills in order, entry by entry, in memory never touched
// before: taken a large page (2 MiB) at a time where the system offers them, that costs a
// few page faults per megabyte instead of one per 4 KiB.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Asks for large pages behind the whole 2 MiB pages inside [begin, begin + count).
template <typename T>
void AskForLargePages(T* begin, size_t count) {
#ifdef __linux__
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  const auto from = (reinterpret_cast<uintptr_t>(begin) + kLarge - 1) & ~(kLarge - 1);
  const auto to = reinterpret_cast<uintptr_t>(begin + count) & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

// Maps [begin, begin + bytes) for writing as a first write would, without writing: pages
// in use keep their contents. False where the system cannot; the first writes do it then.
inline bool MapForWriting(void* begin, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  constexpr uintptr_t kPage = 4096;
  const auto from = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
  const auto to = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kPage - 1);
  return to <= from || ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
  (void)begin;
  (void)bytes;
  return false;
#endif
}

// The list's capacity made at least `capacity`: fresh storage asked for large pages
// before the entries move into it. Entries and their order are kept.
template <typename T>
void ReserveInLargePages(std::vector<T>& list, size_t capacity) {
  if (capacity <= list.capacity()) return;
  std::vector<T> fresh;
  fresh.reserve(capacity);
  AskForLargePages(fresh.data(), capacity);
  for (T& entry : list) fresh.push_back(std::move(entry));
  list.swap(fresh);
}

// Room for `more` entries past the list's size, growing it at least twofold when it must
// grow, so that appending stays linear.
template <typename T>
void MakeRoomInLargePages(std::vector<T>& list, size_t more) {
  const size_t needed = list.size() + more;
  if (needed > list.capacity()) ReserveInLargePages(list, std::max(needed, 2 * list.capacity()));
}

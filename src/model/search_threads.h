// The threads a search may spread its work over (OpenMP when the build has it, else one),
// and which of them is running.
#pragma once
#include <atomic>
#include <cstdint>

#ifdef _OPENMP
#include <omp.h>
#endif

// When above 0, no search step spreads over more threads than this. Set by the calling
// thread while no worker runs.
inline std::atomic<int> SearchThreadLimit{0};

inline int MaxSearchThreads() {
#ifdef _OPENMP
  const int threads = omp_get_max_threads(), limit = SearchThreadLimit.load(std::memory_order_relaxed);
  return limit > 0 && limit < threads ? limit : threads;
#else
  return 1;
#endif
}

inline int ThreadNumber() {
#ifdef _OPENMP
  return omp_get_thread_num();
#else
  return 0;
#endif
}

// A search of at most a few thousand scans and residues (with a cross-linker, also of few
// residue pairs times scans) takes a few tens of milliseconds on one core, and starting its
// threads (a dozen pools, each with its own heap) costs more than they save: it runs on the
// calling thread. False keeps the threads for any search.
inline bool SmallSearchOnOneThread = true;
inline constexpr int64_t kSmallSearchScans = 2048, kSmallSearchResidues = 32768;
inline constexpr double kSmallSearchPairScans = 0x1p34;

inline bool IsSmallSearch(int64_t residues, int64_t scans, bool crosslinks) {
  if (!SmallSearchOnOneThread || scans > kSmallSearchScans || residues > kSmallSearchResidues) return false;
  return !crosslinks || static_cast<double>(residues) * static_cast<double>(residues) * static_cast<double>(scans) <
                            kSmallSearchPairScans;
}

// One search on the calling thread alone while it lasts; the limit before it is restored.
class SearchOnOneThread {
 public:
  explicit SearchOnOneThread(bool small) : before_(SearchThreadLimit.load()) {
    if (small) SearchThreadLimit = 1;
  }
  ~SearchOnOneThread() { SearchThreadLimit = before_; }
  SearchOnOneThread(const SearchOnOneThread&) = delete;
  SearchOnOneThread& operator=(const SearchOnOneThread&) = delete;

 private:
  int before_;
};

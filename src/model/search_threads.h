// The threads a search may spread its work over (OpenMP when the build has it, else one),
// and which of them is running.
#pragma once

#ifdef _OPENMP
#include <omp.h>
#endif

inline int MaxSearchThreads() {
#ifdef _OPENMP
  return omp_get_max_threads();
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

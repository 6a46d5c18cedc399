// The first exception of a parallel loop carried to the thread that runs the loop. An
// exception that leaves an OpenMP region ends the program, past every handler, so each
// iteration of a loop that may throw (allocating ones may always run out of memory) runs
// through Run, and the calling thread calls Rethrow after the region. Once one iteration
// has failed, the others are skipped: what the loop made is given up with the exception.
#pragma once
#include <atomic>
#include <exception>
#include <utility>

class ParallelFailure {
 public:
  template <class Work>
  void Run(Work&& work) noexcept {
    if (failed_.load(std::memory_order_relaxed)) return;
    try {
      std::forward<Work>(work)();
    } catch (...) {
      Keep(std::current_exception());
    }
  }

  // After the region, on the thread that ran it: raises what the first failing iteration
  // raised.
  void Rethrow() {
    if (failed_.load(std::memory_order_acquire)) std::rethrow_exception(error_);
  }

 private:
  void Keep(std::exception_ptr error) noexcept {
    if (claimed_.exchange(true, std::memory_order_acq_rel)) return;
    error_ = std::move(error);
    failed_.store(true, std::memory_order_release);
  }

  std::atomic<bool> claimed_{false}, failed_{false};
  std::exception_ptr error_;
};

// An exception inside an OpenMP loop reaches the thread that ran the loop, whichever
// thread raised it, instead of ending the program.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>

#include "model/parallel_failure.h"

TEST(ParallelFailure, AWorkersExceptionIsRaisedAgainAfterTheLoop) {
  struct Case {
    int threads;
    bool outOfMemory;
  } const cases[] = {{1, true}, {4, true}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads");
    ParallelFailure failure;
    std::atomic<int> ran{0};
    // With four threads only the others throw, never the one that runs the loop.
#pragma omp parallel for schedule(static, 1) num_threads(c.threads)
    for (int i = 0; i < 64; ++i)
      failure.Run([&] {
        ++ran;
        if (i >= 8 && (c.threads == 1 || omp_get_thread_num() != 0)) {
          if (c.outOfMemory) throw std::bad_alloc();
          throw std::runtime_error("item " + std::to_string(i));
        }
      });
    if (c.outOfMemory) {
      EXPECT_THROW(failure.Rethrow(), std::bad_alloc);
    } else {
      try {
        failure.Rethrow();
        ADD_FAILURE() << "nothing raised";
      } catch (const std::runtime_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("item ")) << e.what();
      }
    }
    // Past the first failure the remaining items are left alone.
    if (c.threads == 1) EXPECT_EQ(ran.load(), 9);
    EXPECT_LT(ran.load(), 64);
  }
  ParallelFailure none;
#pragma omp parallel for num_threads(4)
  for (int i = 0; i < 64; ++i) none.Run([] {});
  EXPECT_NO_THROW(none.Rethrow());
}

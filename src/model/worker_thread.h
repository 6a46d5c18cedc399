// A thread for a search's workers, joined when it is destroyed. Its stack is far more than
// the work needs, and small enough that the stacks of eight workers stay in the C
// library's cache when they end: with stacks of the default size, most of the next
// workers' stacks were mapped afresh, each mapping waiting on the page faults of the
// threads already running.
#pragma once
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>

#ifdef __linux__
#include <pthread.h>
#endif

class WorkerThread {
 public:
  explicit WorkerThread(std::function<void()> run) : run_(std::move(run)) {
#ifdef __linux__
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
      sized_ = pthread_attr_setstacksize(&attr, kStackBytes) == 0 && pthread_create(&thread_, &attr, &Run, this) == 0;
      pthread_attr_destroy(&attr);
    }
    if (sized_) return;
#endif
    fallback_ = std::thread(run_);
  }
  ~WorkerThread() {
#ifdef __linux__
    if (sized_) pthread_join(thread_, nullptr);
#endif
    if (fallback_.joinable()) fallback_.join();
  }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

 private:
  static constexpr size_t kStackBytes = size_t{2} << 20;
#ifdef __linux__
  static void* Run(void* self) {
    static_cast<WorkerThread*>(self)->run_();
    return nullptr;
  }
  pthread_t thread_{};
  bool sized_ = false;
#endif
  std::function<void()> run_;
  std::thread fallback_;
};

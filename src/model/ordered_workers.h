// Work on the items 0..n-1 of a list done by worker threads, in list order and a bounded
// distance ahead of the calling thread, which takes the results one by one in that order
// and applies them itself. So the side effects keep the plain loop's order whatever the
// number of threads. Workers sleep while they are that far ahead; the caller sleeps while
// it waits (or, taking with TakeNextHelping, works items out itself) and looks at its
// message pump every few milliseconds, so nothing spins.
//
// The work function runs on worker threads, and on the caller's when it helps: it may read
// the shared lists, which nobody changes while the workers run, and write only its result. An exception it throws is
// raised again in the caller when the caller takes that item.
//
// A result the caller is done with (holding, say, a list it replaced) may be handed back
// with Dispose: a worker destroys it before its next item, so freeing large lists does
// not hold up the caller. Or with Recycle: a later item is worked into it as it was left,
// so that its lists keep their storage instead of being allocated again item by item.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "model/worker_thread.h"

template <typename Result>
class OrderedWorkers {
 public:
  using Work = std::function<void(size_t item, Result& out)>;

  OrderedWorkers(size_t items, int threads, size_t ahead, Work work)
      : work_(std::move(work)), ahead_(ahead < 1 ? 1 : ahead), slots_(items) {
    try {
      for (int t = 0; t < threads; ++t) threads_.push_back(std::make_unique<WorkerThread>([this] { Run(); }));
    } catch (...) {
      // The workers started are stopped and joined before the pool is given up.
      Stop();
      throw;
    }
  }
  ~OrderedWorkers() { Stop(); }
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;

  // The result of the next item in list order, waiting for it with `poll` called every
  // few milliseconds meanwhile; null when `poll` answers true (stop waiting).
  std::unique_ptr<Result> TakeNext(const std::function<bool()>& poll) { return Take(poll, false); }
  // The same, but while the next item is not done this thread works out items no worker
  // has taken yet (the next one first), calling `poll` after each: a pool of one thread
  // fewer then keeps as many cores busy, without a sleeping caller woken item by item.
  std::unique_ptr<Result> TakeNextHelping(const std::function<bool()>& poll) { return Take(poll, true); }

  // Destroys `done` on a worker thread; the pool's end waits for it. A busy worker takes it
  // before its next item; sleeping ones are woken for a batch only, since waking a thread
  // costs the caller more than freeing a small result.
  void Dispose(std::unique_ptr<Result> done) {
    if (!done) return;
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      disposals_.push_back(std::move(done));
      wake = disposals_.size() % kDisposalBatch == 0;
    }
    if (wake) room_.notify_one();
  }

  // Keeps `done` for a later item, which a worker works into it as it was left: the work
  // function must clear what it reads of it.
  void Recycle(std::unique_ptr<Result> done) {
    if (!done) return;
    std::lock_guard<std::mutex> lock(mutex_);
    recycled_.push_back(std::move(done));
  }

 private:
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    room_.notify_all();
    threads_.clear();
  }

  struct Slot {
    bool done = false;
    std::unique_ptr<Result> result;
    std::exception_ptr error;
  };

  std::unique_ptr<Result> Take(const std::function<bool()>& poll, bool help) {
    std::unique_lock<std::mutex> lock(mutex_);
    const size_t at = taken_;
    if (at >= slots_.size()) return nullptr;
    while (!slots_[at].done) {
      if (help && next_ < slots_.size() && next_ < taken_ + ahead_) {
        const size_t item = next_++;
        std::unique_ptr<Result> reused = TakeRecycled();
        lock.unlock();
        Slot slot = WorkOut(item, std::move(reused));
        lock.lock();
        slots_[item] = std::move(slot);
        if (slots_[at].done) break;
      }
      lock.unlock();
      if (poll && poll()) return nullptr;
      lock.lock();
      if (!slots_[at].done && !(help && next_ < slots_.size() && next_ < taken_ + ahead_))
        ready_.wait_for(lock, std::chrono::milliseconds(5));
    }
    Slot slot = std::move(slots_[at]);
    taken_ = at + 1;
    // A sleeping worker is woken for each item of room the caller makes, not only when all
    // were `ahead` items past it: one woken late (the caller took again before it ran)
    // would otherwise leave the others asleep for the rest of the list.
    const bool room = sleeping_ > 0 && next_ < slots_.size() && next_ < taken_ + ahead_;
    lock.unlock();
    if (room) room_.notify_one();
    if (slot.error) std::rethrow_exception(slot.error);
    return std::move(slot.result);
  }

  // A result handed back for reuse, or null. Under the lock.
  std::unique_ptr<Result> TakeRecycled() {
    if (recycled_.empty()) return nullptr;
    std::unique_ptr<Result> reused = std::move(recycled_.back());
    recycled_.pop_back();
    return reused;
  }

  Slot WorkOut(size_t at, std::unique_ptr<Result> reused) {
    Slot slot;
    try {
      // Inside the try: a worker's exception, running out of memory included, goes to the
      // caller with its item.
      slot.result = reused ? std::move(reused) : std::make_unique<Result>();
      work_(at, *slot.result);
    } catch (...) {
      slot.error = std::current_exception();
    }
    slot.done = true;
    return slot;
  }

  // Disposals come first, so lists the caller replaced do not pile up. A worker stays
  // until the pool ends, for what the caller hands back after the last item.
  void Run() {
    for (;;) {
      size_t at = 0;
      std::unique_ptr<Result> disposal, reused;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++sleeping_;
        room_.wait(lock, [&] {
          return stop_ || !disposals_.empty() || (next_ < slots_.size() && next_ < taken_ + ahead_);
        });
        --sleeping_;
        if (!disposals_.empty()) {
          disposal = std::move(disposals_.back());
          disposals_.pop_back();
        } else if (stop_) {
          return;
        } else {
          at = next_++;
          reused = TakeRecycled();
        }
      }
      if (disposal) {
        disposal.reset();
        continue;
      }
      Slot slot = WorkOut(at, std::move(reused));
      bool awaited;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[at] = std::move(slot);
        awaited = at == taken_;
      }
      // Only the item the caller takes next wakes it: waking it for every item cost the
      // caller more than applying them when items are small.
      if (awaited) ready_.notify_all();
    }
  }

  static constexpr size_t kDisposalBatch = 32;

  const Work work_;
  const size_t ahead_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  bool stop_ = false;
  size_t next_ = 0;   // the next item a worker takes
  size_t taken_ = 0;  // items before it are the caller's
  int sleeping_ = 0;  // workers in (or just woken from) the wait for room
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<Result>> disposals_, recycled_;
  std::vector<std::unique_ptr<WorkerThread>> threads_;
};

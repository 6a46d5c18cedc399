#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "model/ordered_workers.h"

namespace {

// A result that notes on which thread it was destroyed.
struct Tracked {
  size_t item = 0;
  std::vector<int> payload;
  std::thread::id* destroyedOn = nullptr;
  ~Tracked() {
    if (destroyedOn) *destroyedOn = std::this_thread::get_id();
  }
};

// Items come in list order whatever the threads and however long each takes, workers
// (and a helping caller) never run more than `ahead` items past the caller, and every
// result handed back is destroyed once, by a worker, before the pool is gone. Only a
// helping caller works items out itself: surely with one worker asleep in a slow item.
TEST(OrderedWorkersTest, OrderAheadBoundAndDisposal) {
  struct Case {
    int threads;
    size_t ahead;
    size_t items;
    bool help;
  };
  const Case cases[] = {{1, 1, 30, false}, {2, 3, 50, false}, {4, 64, 200, false}, {8, 4096, 300, false}, {8, 2, 40, false},
                        {1, 1, 30, true},  {1, 8, 60, true},  {3, 64, 200, true},  {7, 2, 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.ahead << " ahead" << (c.help ? ", helping" : ""));
    std::vector<std::thread::id> destroyedOn(c.items);
    std::atomic<size_t> byCaller{0};
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<size_t> taken{0};
    std::atomic<size_t> farthest{0};  // the largest distance of a started item past `taken`
    {
      OrderedWorkers<Tracked> workers(c.items, c.threads, c.ahead, [&](size_t item, Tracked& out) {
        const size_t past = item - std::min(item, taken.load());
        size_t seen = farthest.load();
        while (past > seen && !farthest.compare_exchange_weak(seen, past)) {
        }
        // Uneven work: every seventh item is slow, so later ones finish first.
        if (item % 7 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (std::this_thread::get_id() == caller) ++byCaller;
        out.item = item;
        out.payload.assign(item % 5 + 1, static_cast<int>(item));
        out.destroyedOn = &destroyedOn[item];
      });
      for (size_t i = 0; i < c.items; ++i) {
        std::unique_ptr<Tracked> done = c.help ? workers.TakeNextHelping(nullptr) : workers.TakeNext(nullptr);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->item, i);
        EXPECT_EQ(done->payload, std::vector<int>(i % 5 + 1, static_cast<int>(i)));
        taken = i + 1;
        workers.Dispose(std::move(done));
      }
      EXPECT_EQ(workers.TakeNext(nullptr), nullptr) << "nothing after the last item";
      EXPECT_EQ(workers.TakeNextHelping(nullptr), nullptr) << "nothing after the last item";
    }
    EXPECT_LE(farthest.load(), c.ahead);
    if (!c.help) EXPECT_EQ(byCaller.load(), 0u);
    if (c.help && c.threads == 1 && c.ahead > 1) EXPECT_GT(byCaller.load(), 0u);
    for (size_t i = 0; i < c.items; ++i) {
      EXPECT_NE(destroyedOn[i], std::thread::id{}) << "item " << i << " was never destroyed";
      EXPECT_NE(destroyedOn[i], std::this_thread::get_id()) << "item " << i << " was destroyed by the caller";
    }
  }
}

// Every worker takes part again after all of them slept a full `ahead` past a caller that
// then took several items at once: the later items meet only when `threads` of them run
// together, so a pool that left sleepers asleep keeps them apart until the wait ends.
TEST(OrderedWorkersTest, SleepersWokenForEveryRoom) {
  struct Case {
    int threads;
    size_t ahead;
  };
  for (const Case c : {Case{2, 2}, Case{4, 4}, Case{4, 32}, Case{8, 8}}) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.ahead << " ahead");
    const size_t quick = c.ahead, items = quick + 3 * static_cast<size_t>(c.threads);
    std::mutex mutex;
    std::condition_variable met;
    int running = 0, most = 0;
    bool starved = false;
    OrderedWorkers<Tracked> workers(items, c.threads, c.ahead, [&](size_t item, Tracked& out) {
      out.item = item;
      if (item < quick) return;
      std::unique_lock<std::mutex> lock(mutex);
      most = std::max(most, ++running);
      if (running == c.threads) met.notify_all();
      if (!starved && !met.wait_for(lock, std::chrono::seconds(3), [&] { return most >= c.threads; })) starved = true;
      --running;
    });
    // Let the workers fill the room and fall asleep, then take it all back in one go.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (size_t i = 0; i < items; ++i) ASSERT_EQ(workers.TakeNext(nullptr)->item, i);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(starved) << "at most " << most << " workers ran at once";
  }
}

// A result handed back with Recycle is worked into again by a later item, as the caller
// left it; the items still come whole and in order, and the pool's end frees what it kept.
TEST(OrderedWorkersTest, RecycledResultsAreReused) {
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    const size_t items = 200;
    std::mutex mutex;
    std::vector<const Tracked*> handedBack;
    std::vector<std::unique_ptr<Tracked>> kept;  // alive to the end, so no address is taken twice
    size_t reused = 0, stale = 0;
    OrderedWorkers<Tracked> workers(items, threads, 4, [&](size_t item, Tracked& out) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (std::find(handedBack.begin(), handedBack.end(), &out) != handedBack.end()) {
          ++reused;
          // What the caller left, not cleared by the pool.
          if (out.payload != std::vector<int>{-1}) ++stale;
        }
      }
      out.item = item;
      out.payload.assign(item % 5 + 1, static_cast<int>(item));
    });
    for (size_t i = 0; i < items; ++i) {
      std::unique_ptr<Tracked> done = workers.TakeNext(nullptr);
      ASSERT_NE(done, nullptr);
      ASSERT_EQ(done->item, i);
      ASSERT_EQ(done->payload, std::vector<int>(i % 5 + 1, static_cast<int>(i)));
      done->payload = {-1};
      if (i % 3 == 2) {
        kept.push_back(std::move(done));
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        handedBack.push_back(done.get());
      }
      workers.Recycle(std::move(done));
    }
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_GT(reused, 0u);
    EXPECT_EQ(stale, 0u);
  }
}

// A work function's exception comes back to the caller at its item, the items before it
// intact; stopping early (poll says stop, or the pool ends) leaves no result undestroyed,
// which the leak check of the test build would report.
TEST(OrderedWorkersTest, ErrorsAndEarlyEnds) {
  for (const bool help : {false, true}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << threads << (help ? " helping" : ""));
      {
        OrderedWorkers<Tracked> workers(10, threads, 4, [](size_t item, Tracked& out) {
          if (item == 5) throw std::runtime_error("bad item");
          out.item = item;
          out.payload.assign(3, 1);
        });
        const auto take = [&] { return help ? workers.TakeNextHelping(nullptr) : workers.TakeNext(nullptr); };
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(take()->item, i);
        EXPECT_THROW(take(), std::runtime_error);
        EXPECT_EQ(take()->item, 6u);
      }
      {
        // A worker holds item 0 until released; a helping caller meanwhile works the items
        // after it and polls after each.
        std::atomic<bool> release{false}, started{false};
        OrderedWorkers<Tracked> workers(20, threads, 8, [&](size_t item, Tracked& out) {
          if (item == 0) started = true;
          while (item == 0 && !release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          out.payload.assign(100, 2);
        });
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int polls = 0;
        const auto poll = [&] { return ++polls >= 3; };
        EXPECT_EQ(help ? workers.TakeNextHelping(poll) : workers.TakeNext(poll), nullptr) << "poll ended the wait";
        EXPECT_GE(polls, 3);
        release = true;
        EXPECT_NE(workers.TakeNext(nullptr), nullptr);
        workers.Dispose(workers.TakeNext(nullptr));
      }
    }
  }
}

}  // namespace

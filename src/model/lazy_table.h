// Fixed-size tables and records that take memory only once something is written to them.
//
// Some records carry large tables that most instances never use (a protein's 401-entry
// residue-pair table, an MS1 feature's 101 match slots). Holding them inline would make
// a databank of half a million proteins need tens of gigabytes, so the table stays empty
// until the first write. Reading an unwritten table gives blank entries, as if it had been
// allocated and cleared. Every access is bounds-checked: an index outside 0..N-1 is a bug
// and throws std::out_of_range.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

template <typename T, std::size_t N>
class LazyTable {
 public:
  static constexpr std::size_t size() { return N; }

  // Read access; never allocates.
  const T& operator[](std::size_t i) const {
    Check(i);
    return items_.empty() ? Blank() : items_[i];
  }
  // Write access; allocates all N blank entries on first use.
  T& Edit(std::size_t i) {
    Check(i);
    if (items_.empty()) items_.resize(N);
    return items_[i];
  }
  bool Allocated() const { return !items_.empty(); }
  // Back to blank entries, memory released.
  void Clear() { std::vector<T>().swap(items_); }

 private:
  static void Check(std::size_t i) {
    if (i >= N)
      throw std::out_of_range("table index " + std::to_string(i) + " outside 0.." + std::to_string(N - 1));
  }
  static const T& Blank() {
    static const T blank{};
    return blank;
  }
  std::vector<T> items_;
};

// One record that takes memory only once something is written to it: a pointer while
// unused, the blank record when read before any write. Copies copy the record.
template <typename T>
class LazyRecord {
 public:
  LazyRecord() = default;
  LazyRecord(const LazyRecord& other) : item_(other.item_ ? std::make_unique<T>(*other.item_) : nullptr) {}
  LazyRecord& operator=(const LazyRecord& other) {
    if (this != &other) item_ = other.item_ ? std::make_unique<T>(*other.item_) : nullptr;
    return *this;
  }
  LazyRecord(LazyRecord&&) noexcept = default;
  LazyRecord& operator=(LazyRecord&&) noexcept = default;

  // Read access; never allocates.
  const T& Get() const { return item_ ? *item_ : Blank(); }
  // Write access; allocates a blank record on first use.
  T& Edit() {
    if (!item_) item_ = std::make_unique<T>();
    return *item_;
  }
  // Write access to a record already made, null while unused: resetting a field to its
  // blank value must not make the record.
  T* EditIfMade() { return item_.get(); }
  bool Allocated() const { return item_ != nullptr; }
  // Back to the blank record, memory released.
  void Clear() { item_.reset(); }

 private:
  static const T& Blank() {
    static const T blank{};
    return blank;
  }
  std::unique_ptr<T> item_;
};

// One record that copies share until one of them writes (copy on write): a pointer while
// unused, the blank record when read before any write. Copying costs a count, not a
// record, so lists copied whole do not copy the records of their entries. The count is
// atomic because copies are made and dropped on worker threads.
template <typename T>
class SharedRecord {
 public:
  SharedRecord() = default;
  SharedRecord(const SharedRecord& other) : block_(other.block_) { Acquire(block_); }
  SharedRecord(SharedRecord&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SharedRecord& operator=(const SharedRecord& other) {
    if (block_ == other.block_) return *this;
    Acquire(other.block_);
    Release(block_);
    block_ = other.block_;
    return *this;
  }
  SharedRecord& operator=(SharedRecord&& other) noexcept {
    if (this != &other) {
      Release(block_);
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~SharedRecord() { Release(block_); }

  // Read access; never allocates.
  const T& Get() const { return block_ ? block_->item : Blank(); }
  // Write access to a record of this copy alone: made blank on first use, copied first
  // while others share it.
  T& Edit() {
    if (!block_) {
      block_ = new Block();
    } else if (block_->owners.load(std::memory_order_acquire) != 1) {
      Block* own = new Block(block_->item);
      Release(block_);
      block_ = own;
    }
    return block_->item;
  }
  // As Edit, null while unused: resetting a field to its blank value must not make the
  // record.
  T* EditIfMade() { return block_ ? &Edit() : nullptr; }
  bool Allocated() const { return block_ != nullptr; }
  // Both read the one record, not merely equal ones.
  bool SharesWith(const SharedRecord& other) const { return block_ && block_ == other.block_; }
  // Back to the blank record; this copy's count released.
  void Clear() {
    Release(block_);
    block_ = nullptr;
  }

 private:
  struct Block {
    Block() = default;
    explicit Block(const T& from) : item(from) {}
    std::atomic<uint32_t> owners{1};
    T item;
  };
  static void Acquire(Block* b) {
    if (b) b->owners.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(Block* b) {
    if (b && b->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
  }
  static const T& Blank() {
    static const T blank{};
    return blank;
  }
  Block* block_ = nullptr;
};

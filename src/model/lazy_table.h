// Fixed-size tables and records that take memory only once something is written to them.
//
// Some records carry large tables that most instances never use (a protein's 401-entry
// residue-pair table, an MS1 feature's 101 match slots). Holding them inline would make
// a databank of half a million proteins need tens of gigabytes, so the table stays empty
// until the first write. Reading an unwritten table gives blank entries, as if it had been
// allocated and cleared. Every access is bounds-checked: an index outside 0..N-1 is a bug
// and throws std::out_of_range.
#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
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

// A per-residue array that copies of a peptide share until one of them changes it: a copy
// costs a pointer, and only the copy that writes gets an array of its own (copy on
// write). Reading never copies; writing goes through Set or Mutable.
//
// The count of owners, the size and the values sit in one block, so an array costs one
// allocation; the count is atomic because copies are made and dropped on worker threads.
//
// Index base: whatever the caller stores (the peptide arrays use 1..n, entry 0 unused).
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
class SharedArray {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8, "values are copied as bytes");

 public:
  using value_type = T;
  using const_reference = const T&;
  using const_iterator = const T*;

  SharedArray() = default;
  SharedArray(const std::vector<T>& values) { *this = values; }
  SharedArray(std::initializer_list<T> values) { Fill(values.begin(), values.size()); }
  SharedArray(const SharedArray& other) : block_(other.block_) {
    if (block_) block_->owners.fetch_add(1, std::memory_order_relaxed);
  }
  SharedArray(SharedArray&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SharedArray& operator=(const SharedArray& other) {
    if (block_ == other.block_) return *this;
    if (other.block_) other.block_->owners.fetch_add(1, std::memory_order_relaxed);
    Release();
    block_ = other.block_;
    return *this;
  }
  SharedArray& operator=(SharedArray&& other) noexcept {
    if (this != &other) {
      Release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  SharedArray& operator=(const std::vector<T>& values) {
    if (values.empty()) {
      clear();
    } else if (Unique() && block_->capacity >= values.size()) {
      std::ranges::copy(values, block_->values());
      block_->size = static_cast<uint32_t>(values.size());
    } else {
      CopyFrom(values);
    }
    return *this;
  }
  ~SharedArray() { Release(); }

  size_t size() const { return block_ ? block_->size : 0; }
  bool empty() const { return size() == 0; }
  const_reference operator[](size_t i) const { return block_->values()[i]; }
  const_reference front() const { return block_->values()[0]; }
  const_reference back() const { return block_->values()[block_->size - 1]; }
  const_iterator begin() const { return block_ ? block_->values() : nullptr; }
  const_iterator end() const { return block_ ? block_->values() + block_->size : nullptr; }
  std::span<const T> Values() const { return {begin(), size()}; }
  operator std::span<const T>() const { return Values(); }

  // The array of this copy alone, copied first when others share it.
  std::span<T> Mutable() {
    if (!block_) return {};
    if (!Unique()) CopyFrom(Values());
    return {block_->values(), block_->size};
  }
  void Set(size_t i, T value) { Mutable()[i] = value; }
  // Sizes the array afresh; a shared one is left to its other owners.
  void assign(size_t n, const T& value) {
    Reserve(n);
    std::fill_n(block_->values(), n, value);
    block_->size = static_cast<uint32_t>(n);
  }
  void resize(size_t n, const T& value = T()) {
    const size_t old = size();
    if (n <= old) {
      if (n == old) return;
      Mutable();
      block_->size = static_cast<uint32_t>(n);
      return;
    }
    Grow(n);
    std::fill(block_->values() + old, block_->values() + n, value);
    block_->size = static_cast<uint32_t>(n);
  }
  void push_back(T value) { resize(size() + 1, value); }
  // Room for n values, the values held kept, so appends up to n allocate nothing.
  void reserve(size_t n) {
    if (n > size()) Grow(n);
  }
  void clear() {
    Release();
    block_ = nullptr;
  }

  // No other copy holds this array: it may be kept for reuse.
  bool Unique() const { return block_ && block_->owners.load(std::memory_order_acquire) == 1; }
  // Both hold the same array, not merely equal values.
  bool SharesWith(const SharedArray& other) const { return block_ && block_ == other.block_; }

  friend bool operator==(const SharedArray& a, const SharedArray& b) {
    return a.block_ == b.block_ || std::ranges::equal(a.Values(), b.Values());
  }
  friend bool operator==(const SharedArray& a, const std::vector<T>& b) { return std::ranges::equal(a.Values(), b); }

 private:
  struct alignas(8) Block {
    std::atomic<uint32_t> owners;
    uint32_t size;
    uint32_t capacity;
    T* values() { return reinterpret_cast<T*>(this + 1); }
    const T* values() const { return reinterpret_cast<const T*>(this + 1); }
  };

  static Block* Allocate(size_t capacity) {
    void* raw = ::operator new(sizeof(Block) + capacity * sizeof(T));
    Block* block = new (raw) Block;
    block->owners.store(1, std::memory_order_relaxed);
    block->size = 0;
    block->capacity = static_cast<uint32_t>(capacity);
    return block;
  }
  void Release() {
    if (block_ && block_->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      block_->~Block();
      ::operator delete(block_);
    }
  }
  // Room for n values in a block of this copy alone; what it held is not kept.
  void Reserve(size_t n) {
    if (Unique() && block_->capacity >= n) return;
    Release();
    block_ = Allocate(n);
  }
  // Room for n values in a block of this copy alone, the values held kept.
  void Grow(size_t n) {
    if (Unique() && block_->capacity >= n) return;
    Block* grown = Allocate(std::max(n, size_t(2) * size()));
    std::copy_n(begin(), size(), grown->values());
    grown->size = static_cast<uint32_t>(size());
    Release();
    block_ = grown;
  }
  void Fill(const T* values, size_t n) {
    if (n == 0) {
      clear();
      return;
    }
    Reserve(n);
    std::copy_n(values, n, block_->values());
    block_->size = static_cast<uint32_t>(n);
  }
  template <typename Range>
  void CopyFrom(const Range& values) {
    // The source may be this array's own block (a shared one being made private).
    const size_t n = std::ranges::size(values);
    Block* fresh = Allocate(n);
    std::ranges::copy(values, fresh->values());
    fresh->size = static_cast<uint32_t>(n);
    Release();
    block_ = fresh;
  }

  Block* block_ = nullptr;  // null while empty
};

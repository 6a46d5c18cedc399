// A per-residue array of a peptide (residue masses, modification slots) that its modified
// copies share. A copy that changes one residue does not copy the array: it holds the new
// value beside the array it shares (a patch of one residue, 24 bytes), so a copy with a few
// modifications costs tens of bytes instead of a whole array each. Patches stack a few
// deep; past that the writer gets a whole array of its own again.
//
// A window reads another array's values at a shift (Window): the digest pieces of one
// protein read their residue masses from one array of the protein's. A window with a
// zero entry 0 and a small shift and size is held in the array's own word (no block of
// its own); any other is a block of 24 bytes.
//
// An array of zeros (assign(n, 0)) with at most one other value is held in the word too:
// the modification slots of a piece and of a copy with one modification need no block.
//
// Reading returns values (operator[], iteration, CopyTo); writing goes through Set,
// Mutable, assign or resize. A block is never written once another copy holds it; the
// count of owners is atomic because copies are made and dropped on worker threads.
//
// Index base: whatever the caller stores (the peptide arrays use 1..n, entry 0 unused).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
class ResidueArray {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 4, "values are copied as bytes");

 public:
  using value_type = T;

  // Reads values one by one; an array read this way must not change meanwhile.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using iterator_concept = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T;
    const_iterator() = default;
    const_iterator(const ResidueArray* array, size_t i) : array_(array), i_(i) {}
    T operator*() const { return (*array_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

   private:
    const ResidueArray* array_ = nullptr;
    size_t i_ = 0;
  };

  // How many patches a read may pass before reaching the whole array (a window below
  // them counts as one).
  static constexpr int kMaxPatches = 6;

  // An array of n values whose entry 0 is `first` and whose entry i >= 1 is base[i + shift],
  // read from base's block in place (entry 0 of a peptide array is unused; a piece of a
  // protein starting after residue `shift` reads the protein's array of residues 1..L).
  // Entries past the end of base read as 0; a base with patches is made whole first.
  static ResidueArray Window(const ResidueArray& base, size_t shift, size_t n, T first = T());

  ResidueArray() = default;
  ResidueArray(const std::vector<T>& values) { Assign(values.data(), values.size()); }
  ResidueArray(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
  ResidueArray(const ResidueArray& other) : word_(other.word_) { Acquire(word_); }
  ResidueArray(ResidueArray&& other) noexcept : word_(std::exchange(other.word_, 0)) {}
  ResidueArray& operator=(const ResidueArray& other) {
    // Loading a peptide over a copy of it keeps most arrays: no count to change then.
    if (word_ == other.word_) return *this;
    Acquire(other.word_);
    Release(word_);
    word_ = other.word_;
    return *this;
  }
  ResidueArray& operator=(ResidueArray&& other) noexcept {
    if (this != &other) {
      Release(word_);
      word_ = std::exchange(other.word_, 0);
    }
    return *this;
  }
  ResidueArray& operator=(const std::vector<T>& values) {
    Assign(values.data(), values.size());
    return *this;
  }
  ~ResidueArray() { Release(word_); }

  size_t size() const {
    if (word_ & kInline) return WordSize(word_);
    return word_ ? AsNode(word_)->size : 0;
  }
  bool empty() const { return size() == 0; }
  // Unchecked, as a vector's: i < size().
  T operator[](size_t i) const {
    uint64_t w = word_;
    while (!(w & kInline)) {
      const Node* n = AsNode(w);
      if (!n->patched) return reinterpret_cast<const Whole*>(n)->values()[i];
      const Patch* p = reinterpret_cast<const Patch*>(n);
      if (p->position == i) return p->value;
      if (p->position & kWindow) {
        if (i == 0) return p->value;
        i += p->position & ~kWindow;
      }
      w = p->below;
    }
    return ReadWord(w, i);
  }
  T front() const { return (*this)[0]; }
  T back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // Every value into out[0, size()): one pass over the shared array, then the patches.
  void CopyTo(std::span<T> out) const;
  std::vector<T> ToVector() const;

  // The values of this copy alone as one block: made whole and private first if needed.
  std::span<T> Mutable();
  // Out of range: nothing changes.
  void Set(size_t i, T value);
  // Sizes the array afresh; a shared one is left to its other owners.
  void assign(size_t n, const T& value);
  void resize(size_t n, const T& value = T());
  void push_back(T value) { resize(size() + 1, value); }
  void clear() {
    Release(word_);
    word_ = 0;
  }

  // Holds a whole array that no other copy shares: writes go in place, and it may be kept
  // for reuse.
  bool Unique() const;
  // Both hold the same block (or the same word), not merely equal values.
  bool SharesWith(const ResidueArray& other) const { return word_ && word_ == other.word_; }
  // Both read the same whole array, whatever residues either holds beside it (arrays of
  // zeros in the word read one array of zeros).
  bool SharesBaseWith(const ResidueArray& other) const { return word_ && other.word_ && Base(word_) == Base(other.word_); }
  // The residues this copy holds beside the shared array (0: it holds a whole array or
  // reads a window of one); a value held in a word of zeros counts as one.
  int Patches() const;
  // Reads its values through a window of another array.
  bool IsWindow() const;
  // Held in the array's own word, with no block of its own (a word window reads its base's).
  bool InWord() const { return (word_ & kInline) != 0; }

  friend bool operator==(const ResidueArray& a, const ResidueArray& b) { return a.word_ == b.word_ || a.Equals(b); }
  friend bool operator==(const ResidueArray& a, const std::vector<T>& b) { return a.Equals(b); }

 private:
  struct Node {
    std::atomic<uint32_t> owners;
    uint32_t size : 31;
    uint32_t patched : 1;
  };
  // A whole array: its values follow the header.
  struct alignas(8) Whole {
    Node head;
    uint32_t capacity;
    uint32_t spare;
    T* values() { return reinterpret_cast<T*>(this + 1); }
    const T* values() const { return reinterpret_cast<const T*>(this + 1); }
  };
  // One residue's value over the array it was written on (below, a word as word_), which
  // it holds a count of. With kWindow set in position it is a window instead: entry 0 is
  // value, entry i >= 1 reads the whole array below at i + (position & ~kWindow). A
  // window rests on a whole array directly and stays at the bottom of a chain.
  struct Patch {
    Node head;
    uint64_t below;
    uint32_t position;
    T value;
  };
  static constexpr uint32_t kWindow = 0x80000000u;

  // word_: 0 while empty; an even word is a Node's address; an odd word (kInline) holds
  // the array itself, in one of two kinds:
  // - a window of entries 1..size-1 read from a whole array at a shift, entry 0 reading
  //   0, holding a count of that array: the array's address in bits 4..46 (an array at an
  //   address with other bits set takes block windows only), kWordSizeBits of size (never
  //   0) and kWordShiftBits of shift in bits 1..3 and 47..63;
  // - zeros with one value at a position (the value 0: none), where the window's size
  //   reads 0: the value's bytes in bits 4..35, the position in bits 36..46, the size in
  //   bits 51..63.
  static constexpr uint64_t kInline = 1;
  static constexpr size_t kAddressAlign = 16;
  static constexpr int kAddressBits = 47;
  static constexpr uint64_t kAddressMask = ((uint64_t(1) << kAddressBits) - 1) & ~uint64_t(kAddressAlign - 1);
  static constexpr int kWordSizeBits = 7;
  static constexpr int kWordShiftBits = 64 - kAddressBits + 3 - kWordSizeBits;
  static constexpr int kZerosPositionBits = 11;
  static constexpr int kZerosSizeShift = kAddressBits + kWordSizeBits - 3;

 public:
  // The largest size and shift a window held in the word takes.
  static constexpr size_t kWordWindowSize = (size_t(1) << kWordSizeBits) - 1;
  static constexpr size_t kWordWindowShift = (size_t(1) << kWordShiftBits) - 1;
  // The largest size, and position of its one value, that zeros held in the word take.
  static constexpr size_t kWordZerosSize = (size_t(1) << (64 - kZerosSizeShift)) - 1;
  static constexpr size_t kWordZerosPosition = (size_t(1) << kZerosPositionBits) - 1;

 private:
  static const Node* AsNode(uint64_t w) { return reinterpret_cast<const Node*>(static_cast<uintptr_t>(w)); }
  static const Whole* InlineWhole(uint64_t w) { return reinterpret_cast<const Whole*>(static_cast<uintptr_t>(w & kAddressMask)); }
  static uint32_t InlineFields(uint64_t w) { return static_cast<uint32_t>(((w >> kAddressBits) << 3) | ((w >> 1) & 7)); }
  static size_t InlineShift(uint64_t w) { return InlineFields(w) >> kWordSizeBits; }
  static size_t WindowSize(uint64_t w) { return InlineFields(w) & kWordWindowSize; }
  static bool IsZeros(uint64_t w) { return (w & kInline) && WindowSize(w) == 0; }
  static size_t ZerosPosition(uint64_t w) { return (w >> 36) & kWordZerosPosition; }
  static T ZerosValue(uint64_t w) {
    const uint32_t bits = static_cast<uint32_t>(w >> 4);
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
  }
  static size_t WordSize(uint64_t w) { return WindowSize(w) ? WindowSize(w) : w >> kZerosSizeShift; }
  // Zeros of size n with value at position; 0 when they do not fit in a word.
  static uint64_t ZerosWord(size_t n, size_t position, T value) {
    if (n > kWordZerosSize || position > kWordZerosPosition) return 0;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    return (uint64_t(n) << kZerosSizeShift) | (uint64_t(position) << 36) | (uint64_t(bits) << 4) | kInline;
  }
  static bool IsZero(T value) {
    const T zero = T();
    return std::memcmp(&value, &zero, sizeof(T)) == 0;
  }
  static T ReadWord(uint64_t w, size_t i) {
    if (WindowSize(w)) return i == 0 ? T() : InlineWhole(w)->values()[i + InlineShift(w)];
    return i == ZerosPosition(w) ? ZerosValue(w) : T();
  }
  // The node whose count a word holds: for a word window, its whole array; none for zeros.
  static Node* CountedNode(uint64_t w) {
    if (!(w & kInline)) return reinterpret_cast<Node*>(static_cast<uintptr_t>(w));
    return WindowSize(w) ? reinterpret_cast<Node*>(static_cast<uintptr_t>(w & kAddressMask)) : nullptr;
  }

  static void Acquire(uint64_t w) {
    if (Node* n = CountedNode(w)) n->owners.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(uint64_t w) {
    Node* n = CountedNode(w);
    if (n && n->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(n);
  }
  static void Free(Node* n);
  static const Node* Base(uint64_t w);
  static Whole* AllocateWhole(size_t capacity);
  // A word window of whole at shift, n long; 0 when it does not fit in a word.
  static uint64_t WordWindow(const Whole* whole, size_t shift, size_t n);
  bool IsWhole() const { return word_ && !(word_ & kInline) && !AsNode(word_)->patched; }
  void Assign(const T* values, size_t n);
  bool Equals(const ResidueArray& other) const;
  bool Equals(const std::vector<T>& other) const;

  uint64_t word_ = 0;  // 0 while empty
};

extern template class ResidueArray<float>;
extern template class ResidueArray<int32_t>;

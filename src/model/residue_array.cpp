#include "model/residue_array.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

template <typename T>
void ResidueArray<T>::Free(Node* n) {
  // A chain of patches is let go from the top: each holds a count of the one below.
  while (n) {
    Node* below = nullptr;
    if (n->patched) {
      Patch* p = reinterpret_cast<Patch*>(n);
      below = CountedNode(p->below);
      p->~Patch();
      ::operator delete(p);
    } else {
      reinterpret_cast<Whole*>(n)->~Whole();
      ::operator delete(n);
    }
    n = below;
    if (n && n->owners.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  }
}

template <typename T>
auto ResidueArray<T>::Base(uint64_t w) -> const Node* {
  while (!(w & kInline) && AsNode(w)->patched) w = reinterpret_cast<const Patch*>(AsNode(w))->below;
  // Every word of zeros reads the same array of zeros: this node stands for it.
  static const Node zeros{};
  return IsZeros(w) ? &zeros : CountedNode(w);
}

template <typename T>
auto ResidueArray<T>::AllocateWhole(size_t capacity) -> Whole* {
  // The heap's own alignment (16 here) is what a word window needs; an address with any
  // of its low bits set only makes windows of that array take blocks.
  void* raw = ::operator new(sizeof(Whole) + capacity * sizeof(T));
  Whole* w = new (raw) Whole;
  w->head.owners.store(1, std::memory_order_relaxed);
  w->head.size = 0;
  w->head.patched = 0;
  w->capacity = static_cast<uint32_t>(capacity);
  w->spare = 0;
  return w;
}

template <typename T>
uint64_t ResidueArray<T>::WordWindow(const Whole* whole, size_t shift, size_t n) {
  const uint64_t address = reinterpret_cast<uintptr_t>(whole);
  if (n > kWordWindowSize || shift > kWordWindowShift || (address & ~kAddressMask) != 0) return 0;
  const uint64_t fields = (uint64_t(shift) << kWordSizeBits) | n;
  return address | ((fields & 7) << 1) | ((fields >> 3) << kAddressBits) | kInline;
}

namespace {

// The patches from the top down to the array they rest on (returned, as a word): a
// window block counts among the patches, a word window is the array rested on.
template <typename Node, typename Patch>
uint64_t CollectPatches(uint64_t w, uint64_t inline_bit, const Patch* (&patches)[8], int& count) {
  count = 0;
  while (!(w & inline_bit)) {
    const Node* n = reinterpret_cast<const Node*>(static_cast<uintptr_t>(w));
    if (!n->patched) break;
    const Patch* p = reinterpret_cast<const Patch*>(n);
    if (count < 8) patches[count] = p;
    ++count;
    w = p->below;
  }
  return w;
}

}  // namespace

template <typename T>
void ResidueArray<T>::CopyTo(std::span<T> out) const {
  if (!word_) return;
  static_assert(kMaxPatches + 1 <= 8, "the patches and a window below them");
  const Patch* patches[8];
  int count = 0;
  const uint64_t bottom = CollectPatches<Node, Patch>(word_, kInline, patches, count);
  count = std::min(count, 8);
  if (IsZeros(bottom)) {
    const size_t n = std::min(out.size(), WordSize(bottom));
    std::fill_n(out.data(), n, T());
    if (ZerosPosition(bottom) < n) out[ZerosPosition(bottom)] = ZerosValue(bottom);
  } else if (bottom & kInline) {
    const size_t n = std::min(out.size(), WindowSize(bottom));
    // Word windows too stay within their whole array.
    if (n > 0) {
      std::memcpy(out.data() + 1, InlineWhole(bottom)->values() + InlineShift(bottom) + 1, (n - 1) * sizeof(T));
      out[0] = T();
    }
  } else {
    const T* values = reinterpret_cast<const Whole*>(AsNode(bottom))->values();
    if (count > 0 && (patches[count - 1]->position & kWindow)) {
      // Window() keeps shift + size within the whole array.
      const Patch* window = patches[--count];
      const size_t n = std::min<size_t>(out.size(), window->head.size);
      std::memcpy(out.data(), values + (window->position & ~kWindow), n * sizeof(T));
      if (!out.empty()) out[0] = window->value;
    } else {
      const size_t n = std::min<size_t>(out.size(), AsNode(bottom)->size);
      std::memcpy(out.data(), values, n * sizeof(T));
    }
  }
  // The lowest patch first, so that a later write of the same residue wins.
  for (int k = count - 1; k >= 0; --k)
    if (patches[k]->position < out.size()) out[patches[k]->position] = patches[k]->value;
}

template <typename T>
ResidueArray<T> ResidueArray<T>::Window(const ResidueArray& base, size_t shift, size_t n, T first) {
  ResidueArray window;
  if (n == 0) return window;
  if (base.word_ == 0 || shift + n > base.size() || shift > kWindow - 1 || n > (1u << 31) - 1) {
    // Past the end of base: a whole array of its own with the same values.
    Whole* w = AllocateWhole(n);
    for (size_t i = 1; i < n; ++i) w->values()[i] = i + shift < base.size() ? base[i + shift] : T();
    w->values()[0] = first;
    w->head.size = static_cast<uint32_t>(n);
    window.word_ = reinterpret_cast<uintptr_t>(&w->head);
    return window;
  }
  ResidueArray whole = base;
  if (!whole.IsWhole()) whole.Mutable();
  if (IsZero(first)) {
    if (const uint64_t w = WordWindow(reinterpret_cast<const Whole*>(AsNode(whole.word_)), shift, n)) {
      whole.word_ = 0;  // the window takes over this count
      window.word_ = w;
      return window;
    }
  }
  void* raw = ::operator new(sizeof(Patch));
  Patch* p = new (raw) Patch;
  p->head.owners.store(1, std::memory_order_relaxed);
  p->head.size = static_cast<uint32_t>(n);
  p->head.patched = 1;
  p->below = std::exchange(whole.word_, 0);  // the window takes over this count
  p->position = kWindow | static_cast<uint32_t>(shift);
  p->value = first;
  window.word_ = reinterpret_cast<uintptr_t>(&p->head);
  return window;
}

template <typename T>
bool ResidueArray<T>::IsWindow() const {
  uint64_t w = word_;
  while (w && !(w & kInline)) {
    const Node* n = AsNode(w);
    if (!n->patched) return false;
    const Patch* p = reinterpret_cast<const Patch*>(n);
    if (p->position & kWindow) return true;
    w = p->below;
  }
  return w != 0 && WindowSize(w) != 0;
}

template <typename T>
std::vector<T> ResidueArray<T>::ToVector() const {
  std::vector<T> values(size());
  CopyTo(values);
  return values;
}

template <typename T>
bool ResidueArray<T>::Unique() const {
  return IsWhole() && AsNode(word_)->owners.load(std::memory_order_acquire) == 1;
}

template <typename T>
int ResidueArray<T>::Patches() const {
  int count = 0;
  uint64_t w = word_;
  for (; w && !(w & kInline) && AsNode(w)->patched;) {
    const Patch* p = reinterpret_cast<const Patch*>(AsNode(w));
    count += (p->position & kWindow) == 0;
    w = p->below;
  }
  return count + (IsZeros(w) && !IsZero(ZerosValue(w)));
}

template <typename T>
std::span<T> ResidueArray<T>::Mutable() {
  if (!word_) return {};
  if (!Unique()) {
    const size_t n = size();
    Whole* w = AllocateWhole(n);
    CopyTo({w->values(), n});
    w->head.size = static_cast<uint32_t>(n);
    Release(word_);
    word_ = reinterpret_cast<uintptr_t>(&w->head);
  }
  return {reinterpret_cast<Whole*>(CountedNode(word_))->values(), size()};
}

template <typename T>
void ResidueArray<T>::Set(size_t i, T value) {
  if (i >= size()) return;
  if (Unique()) {
    reinterpret_cast<Whole*>(CountedNode(word_))->values()[i] = value;
    return;
  }
  // Zeros with no other value, or with it on this residue, take this one instead.
  if (IsZeros(word_) && (ZerosPosition(word_) == i || IsZero(ZerosValue(word_)))) {
    if (const uint64_t w = ZerosWord(WordSize(word_), i, value)) {
      word_ = w;
      return;
    }
  }
  if (!(word_ & kInline)) {
    // A patch of this copy alone on the same residue takes the new value.
    Node* top = CountedNode(word_);
    if (top->patched && top->owners.load(std::memory_order_acquire) == 1) {
      Patch* p = reinterpret_cast<Patch*>(top);
      if (p->position == i) {
        p->value = value;
        return;
      }
    }
  }
  // The links down to the whole array; a window, either kind, counts as one, and so
  // does a value held in a word of zeros.
  int links = 0;
  uint64_t w = word_;
  for (; !(w & kInline) && AsNode(w)->patched; w = reinterpret_cast<const Patch*>(AsNode(w))->below) ++links;
  if (w & kInline) links += WindowSize(w) != 0 || !IsZero(ZerosValue(w));
  if (links >= kMaxPatches) {
    Mutable()[i] = value;
    return;
  }
  // The new patch takes over this copy's count of what is below it.
  const uint32_t n = static_cast<uint32_t>(size());
  void* raw = ::operator new(sizeof(Patch));
  Patch* p = new (raw) Patch;
  p->head.owners.store(1, std::memory_order_relaxed);
  p->head.size = n;
  p->head.patched = 1;
  p->below = word_;
  p->position = static_cast<uint32_t>(i);
  p->value = value;
  word_ = reinterpret_cast<uintptr_t>(&p->head);
}

template <typename T>
void ResidueArray<T>::assign(size_t n, const T& value) {
  if (n == 0) {
    clear();
    return;
  }
  const bool keep = Unique() && reinterpret_cast<Whole*>(CountedNode(word_))->capacity >= n;
  if (!keep && IsZero(value)) {
    if (const uint64_t w = ZerosWord(n, 0, T())) {
      Release(word_);
      word_ = w;
      return;
    }
  }
  if (!keep) {
    Whole* w = AllocateWhole(n);
    Release(word_);
    word_ = reinterpret_cast<uintptr_t>(&w->head);
  }
  std::fill_n(reinterpret_cast<Whole*>(CountedNode(word_))->values(), n, value);
  CountedNode(word_)->size = static_cast<uint32_t>(n);
}

template <typename T>
void ResidueArray<T>::resize(size_t n, const T& value) {
  const size_t old = size();
  if (n == old) return;
  if (n == 0) {
    clear();
    return;
  }
  if (n < old) {
    Mutable();
    CountedNode(word_)->size = static_cast<uint32_t>(n);
    return;
  }
  if (!(Unique() && reinterpret_cast<Whole*>(CountedNode(word_))->capacity >= n)) {
    Whole* w = AllocateWhole(std::max(n, size_t(2) * old));
    CopyTo({w->values(), old});
    Release(word_);
    word_ = reinterpret_cast<uintptr_t>(&w->head);
  }
  T* values = reinterpret_cast<Whole*>(CountedNode(word_))->values();
  std::fill(values + old, values + n, value);
  CountedNode(word_)->size = static_cast<uint32_t>(n);
}

template <typename T>
void ResidueArray<T>::Assign(const T* values, size_t n) {
  if (n == 0) {
    clear();
    return;
  }
  if (!(Unique() && reinterpret_cast<Whole*>(CountedNode(word_))->capacity >= n)) {
    Whole* w = AllocateWhole(n);
    Release(word_);
    word_ = reinterpret_cast<uintptr_t>(&w->head);
  }
  std::memcpy(reinterpret_cast<Whole*>(CountedNode(word_))->values(), values, n * sizeof(T));
  CountedNode(word_)->size = static_cast<uint32_t>(n);
}

template <typename T>
bool ResidueArray<T>::Equals(const ResidueArray& other) const {
  if (size() != other.size()) return false;
  for (size_t i = 0; i < size(); ++i)
    if (!((*this)[i] == other[i])) return false;
  return true;
}

template <typename T>
bool ResidueArray<T>::Equals(const std::vector<T>& other) const {
  if (size() != other.size()) return false;
  for (size_t i = 0; i < size(); ++i)
    if (!((*this)[i] == other[i])) return false;
  return true;
}

template class ResidueArray<float>;
template class ResidueArray<int32_t>;

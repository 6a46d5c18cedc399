#include "model/residue_array.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The patches from the top down to the whole array they rest on; returns their number.
template <typename Node, typename Patch>
int CollectPatches(const Node* n, const Patch* (&patches)[8], const Node*& whole) {
  int count = 0;
  while (n->patched) {
    const Patch* p = reinterpret_cast<const Patch*>(n);
    if (count < 8) patches[count] = p;
    ++count;
    n = p->base;
  }
  whole = n;
  return count;
}

// The links from the top down to the whole array, a window included.
template <typename Node, typename Patch>
int ChainLength(const Node* n) {
  int count = 0;
  for (; n->patched; n = reinterpret_cast<const Patch*>(n)->base) ++count;
  return count;
}

}  // namespace

template <typename T>
void ResidueArray<T>::Free(Node* n) {
  // A chain of patches is let go from the top: each holds a count of the one below.
  while (n) {
    Node* below = n->patched ? const_cast<Node*>(reinterpret_cast<Patch*>(n)->base) : nullptr;
    ::operator delete(n);
    n = below;
    if (n && n->owners.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  }
}

template <typename T>
auto ResidueArray<T>::Base(const Node* n) -> const Node* {
  while (n->patched) n = reinterpret_cast<const Patch*>(n)->base;
  return n;
}

template <typename T>
auto ResidueArray<T>::AllocateWhole(size_t capacity) -> Whole* {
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
void ResidueArray<T>::CopyTo(std::span<T> out) const {
  if (!node_) return;
  static_assert(kMaxPatches + 1 <= 8, "the patches and a window below them");
  const Patch* patches[8];
  const Node* whole = nullptr;
  int count = std::min(CollectPatches(node_, patches, whole), 8);
  const T* values = reinterpret_cast<const Whole*>(whole)->values();
  if (count > 0 && (patches[count - 1]->position & kWindow)) {
    // Window() keeps shift + size within the whole array.
    const Patch* window = patches[--count];
    const size_t n = std::min<size_t>(out.size(), window->head.size);
    std::memcpy(out.data(), values + (window->position & ~kWindow), n * sizeof(T));
    if (!out.empty()) out[0] = window->value;
  } else {
    const size_t n = std::min<size_t>(out.size(), whole->size);
    std::memcpy(out.data(), values, n * sizeof(T));
  }
  // The lowest patch first, so that a later write of the same residue wins.
  for (int k = count - 1; k >= 0; --k)
    if (patches[k]->position < out.size()) out[patches[k]->position] = patches[k]->value;
}

template <typename T>
ResidueArray<T> ResidueArray<T>::Window(const ResidueArray& base, size_t shift, size_t n, T first) {
  ResidueArray window;
  if (n == 0) return window;
  if (base.node_ == nullptr || shift + n > base.size() || shift > kWindow - 1 || n > (1u << 31) - 1) {
    // Past the end of base: a whole array of its own with the same values.
    Whole* w = AllocateWhole(n);
    for (size_t i = 1; i < n; ++i) w->values()[i] = i + shift < base.size() ? base[i + shift] : T();
    w->values()[0] = first;
    w->head.size = static_cast<uint32_t>(n);
    window.node_ = &w->head;
    return window;
  }
  ResidueArray whole = base;
  if (whole.node_->patched) whole.Mutable();
  void* raw = ::operator new(sizeof(Patch));
  Patch* p = new (raw) Patch;
  p->head.owners.store(1, std::memory_order_relaxed);
  p->head.size = static_cast<uint32_t>(n);
  p->head.patched = 1;
  p->base = std::exchange(whole.node_, nullptr);  // the window takes over this count
  p->position = kWindow | static_cast<uint32_t>(shift);
  p->value = first;
  window.node_ = &p->head;
  return window;
}

template <typename T>
bool ResidueArray<T>::IsWindow() const {
  if (!node_) return false;
  const Node* n = node_;
  while (n->patched) {
    const Patch* p = reinterpret_cast<const Patch*>(n);
    if (p->position & kWindow) return true;
    n = p->base;
  }
  return false;
}

template <typename T>
std::vector<T> ResidueArray<T>::ToVector() const {
  std::vector<T> values(size());
  CopyTo(values);
  return values;
}

template <typename T>
bool ResidueArray<T>::Unique() const {
  return node_ && !node_->patched && node_->owners.load(std::memory_order_acquire) == 1;
}

template <typename T>
int ResidueArray<T>::Patches() const {
  int count = 0;
  for (const Node* n = node_; n && n->patched; n = reinterpret_cast<const Patch*>(n)->base)
    count += (reinterpret_cast<const Patch*>(n)->position & kWindow) == 0;
  return count;
}

template <typename T>
std::span<T> ResidueArray<T>::Mutable() {
  if (!node_) return {};
  if (!Unique()) {
    const size_t n = size();
    Whole* w = AllocateWhole(n);
    CopyTo({w->values(), n});
    w->head.size = static_cast<uint32_t>(n);
    Release(node_);
    node_ = &w->head;
  }
  return {reinterpret_cast<Whole*>(node_)->values(), size()};
}

template <typename T>
void ResidueArray<T>::Set(size_t i, T value) {
  if (i >= size()) return;
  if (Unique()) {
    reinterpret_cast<Whole*>(node_)->values()[i] = value;
    return;
  }
  // A patch of this copy alone on the same residue takes the new value.
  if (node_->patched && node_->owners.load(std::memory_order_acquire) == 1) {
    Patch* top = reinterpret_cast<Patch*>(node_);
    if (top->position == i) {
      top->value = value;
      return;
    }
  }
  if (ChainLength<Node, Patch>(node_) >= kMaxPatches) {
    Mutable()[i] = value;
    return;
  }
  // The new patch takes over this copy's count of the block below it.
  void* raw = ::operator new(sizeof(Patch));
  Patch* p = new (raw) Patch;
  p->head.owners.store(1, std::memory_order_relaxed);
  p->head.size = node_->size;
  p->head.patched = 1;
  p->base = node_;
  p->position = static_cast<uint32_t>(i);
  p->value = value;
  node_ = &p->head;
}

template <typename T>
void ResidueArray<T>::assign(size_t n, const T& value) {
  if (n == 0) {
    clear();
    return;
  }
  if (!(Unique() && reinterpret_cast<Whole*>(node_)->capacity >= n)) {
    Whole* w = AllocateWhole(n);
    Release(node_);
    node_ = &w->head;
  }
  std::fill_n(reinterpret_cast<Whole*>(node_)->values(), n, value);
  node_->size = static_cast<uint32_t>(n);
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
    node_->size = static_cast<uint32_t>(n);
    return;
  }
  if (!(Unique() && reinterpret_cast<Whole*>(node_)->capacity >= n)) {
    Whole* w = AllocateWhole(std::max(n, size_t(2) * old));
    CopyTo({w->values(), old});
    Release(node_);
    node_ = &w->head;
  }
  std::fill(reinterpret_cast<Whole*>(node_)->values() + old, reinterpret_cast<Whole*>(node_)->values() + n, value);
  node_->size = static_cast<uint32_t>(n);
}

template <typename T>
void ResidueArray<T>::Assign(const T* values, size_t n) {
  // assign leaves a whole array of this copy alone, n values long.
  assign(n, T());
  if (n != 0) std::memcpy(reinterpret_cast<Whole*>(node_)->values(), values, n * sizeof(T));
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

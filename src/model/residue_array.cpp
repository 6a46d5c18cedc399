#include "model/residue_array.h"

#include <algorithm>
#include <cstring>
#include <new>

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
  static_assert(kMaxPatches <= 8);
  const Patch* patches[8];
  const Node* whole = nullptr;
  const int count = CollectPatches(node_, patches, whole);
  const size_t n = std::min<size_t>(out.size(), whole->size);
  std::memcpy(out.data(), reinterpret_cast<const Whole*>(whole)->values(), n * sizeof(T));
  // The lowest patch first, so that a later write of the same residue wins.
  for (int k = std::min(count, 8) - 1; k >= 0; --k)
    if (patches[k]->position < out.size()) out[patches[k]->position] = patches[k]->value;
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
  for (const Node* n = node_; n && n->patched; n = reinterpret_cast<const Patch*>(n)->base) ++count;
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
  if (Patches() >= kMaxPatches) {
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

// A per-residue array that copies of a peptide share until one of them changes it: a copy
// costs a pointer, and only the copy that writes gets an array of its own (copy on
// write). Reading never copies; writing goes through Set or Mutable.
//
// Index base: whatever the caller stores (the peptide arrays use 1..n, entry 0 unused).
#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class SharedArray {
 public:
  using Vector = std::vector<T>;
  using value_type = T;
  using const_reference = typename Vector::const_reference;
  using const_iterator = typename Vector::const_iterator;

  SharedArray() = default;
  SharedArray(Vector values) { *this = std::move(values); }
  SharedArray(std::initializer_list<T> values) : SharedArray(Vector(values)) {}
  SharedArray& operator=(Vector values) {
    if (values.empty()) {
      data_.reset();
    } else if (data_ && data_.use_count() == 1) {
      *data_ = std::move(values);
    } else {
      data_ = std::make_shared<Vector>(std::move(values));
    }
    return *this;
  }

  size_t size() const { return data_ ? data_->size() : 0; }
  bool empty() const { return size() == 0; }
  const_reference operator[](size_t i) const { return (*data_)[i]; }
  const_reference front() const { return data_->front(); }
  const_reference back() const { return data_->back(); }
  const_iterator begin() const { return Values().begin(); }
  const_iterator end() const { return Values().end(); }
  const Vector& Values() const { return data_ ? *data_ : Empty(); }
  operator const Vector&() const { return Values(); }

  // The array of this copy alone, copied first when others share it.
  Vector& Mutable() {
    if (!data_) {
      data_ = std::make_shared<Vector>();
    } else if (data_.use_count() > 1) {
      data_ = std::make_shared<Vector>(*data_);
    }
    return *data_;
  }
  void Set(size_t i, T value) { Mutable()[i] = std::move(value); }
  // Sizes the array afresh; a shared one is left to its other owners.
  void assign(size_t n, const T& value) {
    if (data_ && data_.use_count() == 1) {
      data_->assign(n, value);
    } else {
      data_ = std::make_shared<Vector>(n, value);
    }
  }
  void resize(size_t n, const T& value = T()) { Mutable().resize(n, value); }
  void push_back(T value) { Mutable().push_back(std::move(value)); }
  void clear() { data_.reset(); }

  // No other copy holds this array: it may be kept for reuse.
  bool Unique() const { return data_ && data_.use_count() == 1; }
  // Both hold the same array, not merely equal values.
  bool SharesWith(const SharedArray& other) const { return data_ && data_ == other.data_; }

  friend bool operator==(const SharedArray& a, const SharedArray& b) {
    return a.data_ == b.data_ || a.Values() == b.Values();
  }
  friend bool operator==(const SharedArray& a, const Vector& b) { return a.Values() == b; }

 private:
  static const Vector& Empty() {
    static const Vector none;
    return none;
  }
  std::shared_ptr<Vector> data_;  // null while empty
};

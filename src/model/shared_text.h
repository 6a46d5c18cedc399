// An immutable text that copies of a peptide share: a copy costs a pointer. It reads like
// a std::string_view; writing replaces the whole text. The characters sit in the counted
// block itself (one allocation), texts of one to three characters (residue sets, flanking
// residues) are kept once for the whole program and cost no allocation, and the pieces of
// a digest read slices of their protein's text (see Cutter), most of them held in the word.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class SharedText {
 public:
  class Cutter;
  using size_type = std::string_view::size_type;
  using const_iterator = std::string_view::const_iterator;
  static constexpr size_type npos = std::string_view::npos;

  SharedText() = default;
  explicit SharedText(std::string_view text) : handle_(Make(text)) {}
  explicit SharedText(const std::string& text) : handle_(Make(text)) {}
  explicit SharedText(const char* text) : handle_(Make(text)) {}
  SharedText(const SharedText& other) : handle_(other.handle_) { Acquire(handle_); }
  SharedText(SharedText&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  SharedText& operator=(const SharedText& other) {
    if (handle_ == other.handle_) return *this;
    Acquire(other.handle_);
    Release(handle_);
    handle_ = other.handle_;
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      Release(handle_);
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  SharedText& operator=(std::string_view text) { return Replace(text); }
  SharedText& operator=(const std::string& text) { return Replace(text); }
  SharedText& operator=(const char* text) { return Replace(text); }
  ~SharedText() { Release(handle_); }

  // Valid while this text (or a copy of it) holds these characters.
  std::string_view str() const {
    if (handle_ & kInlineTag) return {InlineChars(handle_), InlineSize(handle_)};
    if (handle_ == 0) return {};
    if (handle_ & kSliceTag) {
      const Slice* s = SliceOf(handle_);
      return {s->chars, s->size};
    }
    const Text* t = TextOf(handle_);
    return {t->Chars(), t->size};
  }
  operator std::string_view() const { return str(); }

  size_type size() const { return str().size(); }
  size_type length() const { return str().size(); }
  bool empty() const { return handle_ == 0; }
  char operator[](size_type i) const { return str()[i]; }
  char front() const { return str().front(); }
  char back() const { return str().back(); }
  const char* data() const { return str().data(); }
  // Starts loading the text ahead of a read.
  void Prefetch() const {
    if (handle_ & kInlineTag) {
      __builtin_prefetch(InlineChars(handle_));
    } else {
      __builtin_prefetch(reinterpret_cast<const void*>(handle_ & ~kSliceTag));
    }
  }
  const_iterator begin() const { return str().begin(); }
  const_iterator end() const { return str().end(); }
  std::string substr(size_type pos = 0, size_type n = npos) const { return std::string(str().substr(pos, n)); }
  size_type find(std::string_view what, size_type pos = 0) const { return str().find(what, pos); }
  size_type find(char c, size_type pos = 0) const { return str().find(c, pos); }
  int compare(std::string_view other) const { return str().compare(other); }

  void assign(std::string_view text) { Replace(text); }
  void clear() {
    Release(handle_);
    handle_ = 0;
  }

  // A slice held in the word itself, with no block or run of its own.
  bool InWord() const { return handle_ & kInlineTag; }

  // Both hold the same text, not merely equal ones.
  bool SharesWith(const SharedText& other) const { return handle_ && handle_ == other.handle_; }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.handle_ == b.handle_ || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
  friend auto operator<=>(const SharedText& a, const SharedText& b) { return a.str() <=> b.str(); }
  friend auto operator<=>(const SharedText& a, std::string_view b) { return a.str() <=> b; }
  friend std::string operator+(const SharedText& a, std::string_view b) { return Join(a.str(), b); }
  friend std::string operator+(std::string_view a, const SharedText& b) { return Join(a, b.str()); }
  friend std::string operator+(const SharedText& a, const SharedText& b) { return Join(a.str(), b.str()); }
  friend std::string operator+(const SharedText& a, const std::string& b) { return Join(a.str(), b); }
  friend std::string operator+(const std::string& a, const SharedText& b) { return Join(a, b.str()); }
  friend std::string operator+(const SharedText& a, const char* b) { return Join(a.str(), b); }
  friend std::string operator+(const char* a, const SharedText& b) { return Join(a, b.str()); }
  friend std::string operator+(const SharedText& a, char b) { return Join(a.str(), std::string_view(&b, 1)); }
  friend std::string operator+(char a, const SharedText& b) { return Join(std::string_view(&a, 1), b.str()); }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.str(); }

 private:
  // A counted text: this header, then its characters.
  struct Text {
    std::atomic<uint32_t> owners;  // 0 for the program's own short texts: never counted or freed
    uint32_t size;
    const char* Chars() const { return reinterpret_cast<const char*>(this + 1); }
  };
  // A slice of a text, one of a run of slices counted together (see Cutter).
  struct Slice {
    const char* chars;
    uint32_t size;
    uint32_t index;  // within its run
  };
  struct Run {
    std::atomic<uint32_t> owners;
    uint32_t capacity;
    Text* whole;  // held by the run
    Slice* Slices() { return reinterpret_cast<Slice*>(this + 1); }
  };
  static constexpr uintptr_t kSliceTag = 1;
  // A slice held in the word itself: a count of the cutter's whole text (allocated at
  // kWholeAlign), at an address below 2^47, with the slice's offset and size beside it.
  // Bits 0-1 the tag, 2-8 the size, 9-24 the offset, 25-63 the address over kWholeAlign.
  static constexpr uintptr_t kInlineTag = 2;
  static constexpr size_t kWholeAlign = 256;
  static constexpr int kInlineSizeBits = 7;
  static constexpr int kInlineOffsetBits = 16;
  static constexpr int kInlineOffsetShift = 2 + kInlineSizeBits;
  static constexpr int kInlineAddressShift = kInlineOffsetShift + kInlineOffsetBits;
  static constexpr int kAddressBits = 47;
  static_assert(64 - kInlineAddressShift + 8 == kAddressBits, "the address fills the rest of the word");
  static_assert(size_t(1) << 8 == kWholeAlign);

 public:
  // The longest slice, and the furthest offset into the whole text, a word holds.
  static constexpr size_t kInlineSize = (size_t(1) << kInlineSizeBits) - 1;
  static constexpr size_t kInlineOffset = (size_t(1) << kInlineOffsetBits) - 1;

 private:

  struct Adopt {};
  SharedText(Adopt, uintptr_t handle) : handle_(handle) {}
  static const Slice* SliceOf(uintptr_t h) { return reinterpret_cast<const Slice*>(h & ~kSliceTag); }
  static const Text* TextOf(uintptr_t h) { return reinterpret_cast<const Text*>(h); }
  static Text* InlineWhole(uintptr_t h) {
    return reinterpret_cast<Text*>((h >> kInlineAddressShift) * kWholeAlign);
  }
  static const char* InlineChars(uintptr_t h) {
    return InlineWhole(h)->Chars() + ((h >> kInlineOffsetShift) & kInlineOffset);
  }
  static size_t InlineSize(uintptr_t h) { return (h >> 2) & kInlineSize; }
  static Run* RunOf(const Slice* s) {
    return reinterpret_cast<Run*>(const_cast<Slice*>(s - s->index)) - 1;
  }

  static std::string Join(std::string_view a, std::string_view b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    joined.append(a).append(b);
    return joined;
  }
  // The handle of a new text holding `text`: 0 when empty, the program's own for a short one.
  static uintptr_t Make(std::string_view text);
  static Text* NewText(std::string_view text, uint32_t owners);
  static Text* NewWhole(std::string_view text);
  static void ReleaseWhole(Text* whole) {
    if (whole->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) ::operator delete(whole, std::align_val_t(kWholeAlign));
  }
  static void FreeRun(Run* run);
  static void Acquire(uintptr_t h) {
    if (h & kInlineTag) {
      InlineWhole(h)->owners.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    if (h == 0) return;
    if (h & kSliceTag) {
      RunOf(SliceOf(h))->owners.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    auto& owners = const_cast<Text*>(TextOf(h))->owners;
    if (owners.load(std::memory_order_relaxed) != 0) owners.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(uintptr_t h) {
    if (h & kInlineTag) {
      ReleaseWhole(InlineWhole(h));
      return;
    }
    if (h == 0) return;
    if (h & kSliceTag) {
      Run* run = RunOf(SliceOf(h));
      if (run->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeRun(run);
      return;
    }
    Text* t = const_cast<Text*>(TextOf(h));
    if (t->owners.load(std::memory_order_relaxed) != 0 && t->owners.fetch_sub(1, std::memory_order_acq_rel) == 1)
      ::operator delete(t);
  }
  // The new text is made before the old is let go: `text` may be a view of the old one.
  SharedText& Replace(std::string_view text) {
    const uintptr_t old = handle_;
    handle_ = Make(text);
    Release(old);
    return *this;
  }

  uintptr_t handle_ = 0;  // 0 while empty; a Text*, a Slice* tagged with kSliceTag, or a slice in the word
};

// Cuts many slices of one text, each keeping the whole text alive. A slice of at most
// kInlineSize characters starting at most kInlineOffset in costs nothing beside its word;
// any other (or every one, when the text's address does not fit a word) costs 16 bytes in
// runs the cutter fills, instead of an allocation of its own. One thread uses a cutter;
// the slices it hands out may be copied and dropped on any thread.
class SharedText::Cutter {
 public:
  explicit Cutter(std::string_view whole);
  ~Cutter();
  Cutter(const Cutter&) = delete;
  Cutter& operator=(const Cutter&) = delete;

  // The cutter's own copy of the whole text; views into it can be cut by Of.
  std::string_view Whole() const { return {whole_->Chars(), whole_->size}; }
  // `piece` as a slice when it lies inside Whole(), otherwise as a text of its own.
  SharedText Of(std::string_view piece);

 private:
  Text* whole_;
  uintptr_t inline_ = 0;  // whole_'s address as a slice in the word takes it; 0 when it does not fit
  uint32_t reserved_ = 0;  // counts of whole_ the cutter holds for slices it has yet to hand out
  Run* run_ = nullptr;  // the run being filled; the cutter holds one count of it
  uint32_t used_ = 0;
};

template <>
struct std::hash<SharedText> {
  size_t operator()(const SharedText& t) const { return std::hash<std::string_view>{}(t.str()); }
};

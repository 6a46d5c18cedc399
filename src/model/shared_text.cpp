#include "model/shared_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Texts of one to three characters live in this table once made. Every character may start
// a one-character text; longer ones are kept when all their characters are printable ASCII.
constexpr size_t kPrintableFirst = 32;
constexpr size_t kPrintable = 96;
constexpr size_t kOneCharacter = 256;
constexpr size_t kTwoCharacters = kPrintable * kPrintable;
constexpr size_t kThreeCharacters = kPrintable * kPrintable * kPrintable;

// The table slot of a short text, or kNoSlot when it is not kept.
constexpr size_t kNoSlot = static_cast<size_t>(-1);
size_t ShortTextSlot(std::string_view text) {
  if (text.size() == 1) return static_cast<unsigned char>(text[0]);
  size_t slot = 0;
  for (const char c : text) {
    const size_t code = static_cast<unsigned char>(c);
    if (code < kPrintableFirst || code >= kPrintableFirst + kPrintable) return kNoSlot;
    slot = slot * kPrintable + (code - kPrintableFirst);
  }
  return text.size() == 2 ? kOneCharacter + slot : kOneCharacter + kTwoCharacters + slot;
}

}  // namespace

SharedText::Text* SharedText::NewText(std::string_view text, uint32_t owners) {
  if (text.size() > UINT32_MAX) throw std::length_error("text too long");
  Text* t = static_cast<Text*>(::operator new(sizeof(Text) + text.size()));
  new (t) Text{{owners}, static_cast<uint32_t>(text.size())};
  std::memcpy(const_cast<char*>(t->Chars()), text.data(), text.size());
  return t;
}

uintptr_t SharedText::Make(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() > 3) return reinterpret_cast<uintptr_t>(NewText(text, 1));
  const size_t slot = ShortTextSlot(text);
  if (slot == kNoSlot) return reinterpret_cast<uintptr_t>(NewText(text, 1));
  // Zero-initialised storage: only the pages of texts in use are ever touched.
  static std::atomic<Text*> kept[kOneCharacter + kTwoCharacters + kThreeCharacters];
  Text* t = kept[slot].load(std::memory_order_acquire);
  if (t == nullptr) {
    // Threads that race here each make one; the first kept wins and the others go.
    Text* made = NewText(text, 0);
    if (kept[slot].compare_exchange_strong(t, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
      t = made;
    } else {
      ::operator delete(made);
    }
  }
  return reinterpret_cast<uintptr_t>(t);
}

SharedText::Text* SharedText::NewWhole(std::string_view text) {
  if (text.size() > UINT32_MAX) throw std::length_error("text too long");
  Text* t = static_cast<Text*>(::operator new(sizeof(Text) + text.size(), std::align_val_t(kWholeAlign)));
  new (t) Text{{1}, static_cast<uint32_t>(text.size())};
  std::memcpy(const_cast<char*>(t->Chars()), text.data(), text.size());
  return t;
}

void SharedText::FreeRun(Run* run) {
  ReleaseWhole(run->whole);
  ::operator delete(run);
}

SharedText::Cutter::Cutter(std::string_view whole) : whole_(NewWhole(whole)) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(whole_);
  if (address % kWholeAlign == 0 && (address >> kAddressBits) == 0)
    inline_ = ((address / kWholeAlign) << kInlineAddressShift) | kInlineTag;
}

SharedText::Cutter::~Cutter() {
  if (run_ && run_->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeRun(run_);
  // The cutter's own count and those it took ahead and did not hand out.
  const uint32_t held = reserved_ + 1;
  if (whole_->owners.fetch_sub(held, std::memory_order_acq_rel) == held)
    ::operator delete(whole_, std::align_val_t(kWholeAlign));
}

SharedText SharedText::Cutter::Of(std::string_view piece) {
  const auto begin = reinterpret_cast<uintptr_t>(whole_->Chars());
  const auto at = reinterpret_cast<uintptr_t>(piece.data());
  const bool inside = at >= begin && piece.size() <= whole_->size && at - begin <= whole_->size - piece.size();
  // Short texts cost nothing as they are; an empty one is no text at all.
  if (!inside || piece.size() <= 3) return SharedText(piece);
  if (inline_ && piece.size() <= kInlineSize && at - begin <= kInlineOffset) {
    // Counts are taken in batches: one atomic add per batch instead of one per piece.
    if (reserved_ == 0) {
      constexpr uint32_t kBatch = 1024;
      whole_->owners.fetch_add(kBatch, std::memory_order_relaxed);
      reserved_ = kBatch;
    }
    --reserved_;
    return SharedText(Adopt{}, inline_ | ((at - begin) << kInlineOffsetShift) | (piece.size() << 2));
  }
  if (run_ == nullptr || used_ == run_->capacity) {
    // Runs grow with the digest: a few pieces cost little, thousands cost few runs.
    constexpr uint32_t kFirstRun = 32;
    constexpr uint32_t kLargestRun = 4096;
    const uint32_t capacity = run_ == nullptr ? kFirstRun : std::min(2 * run_->capacity, kLargestRun);
    if (run_ && run_->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeRun(run_);
    run_ = static_cast<Run*>(::operator new(sizeof(Run) + capacity * sizeof(Slice)));
    new (run_) Run{{1}, capacity, whole_};
    whole_->owners.fetch_add(1, std::memory_order_relaxed);
    used_ = 0;
  }
  Slice* slice = new (run_->Slices() + used_) Slice{piece.data(), static_cast<uint32_t>(piece.size()), used_};
  ++used_;
  run_->owners.fetch_add(1, std::memory_order_relaxed);
  return SharedText(Adopt{}, reinterpret_cast<uintptr_t>(slice) | kSliceTag);
}

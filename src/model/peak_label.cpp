#include "model/peak_label.h"

#include <functional>
#include <mutex>
#include <ostream>
#include <string_view>
#include <unordered_set>

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Node-based, so a text never moves once stored. Hashed: labels that carry an m/z (glycan
// ladders, precursors) make the vocabulary large.
struct LabelPool {
  std::mutex lock;
  std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};

LabelPool& Pool() {
  static LabelPool pool;
  return pool;
}

}  // namespace

PeakLabel::PeakLabel(std::string_view text) {
  if (text.empty()) return;
  LabelPool& pool = Pool();
  std::lock_guard<std::mutex> hold(pool.lock);
  auto at = pool.texts.find(text);
  if (at == pool.texts.end()) at = pool.texts.emplace(text).first;
  text_ = &*at;
}

const std::string& PeakLabel::str() const {
  static const std::string kEmpty;
  return text_ ? *text_ : kEmpty;
}

std::ostream& operator<<(std::ostream& out, const PeakLabel& label) { return out << label.str(); }

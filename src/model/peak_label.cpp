#include "model/peak_label.h"

#include <mutex>
#include <ostream>
#include <set>

namespace {

// Node-based, so a text never moves once stored; labels are a small vocabulary.
struct LabelPool {
  std::mutex lock;
  std::set<std::string, std::less<>> texts;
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

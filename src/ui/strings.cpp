/*
 * Keeps a list of text lines and ends every edit in Notify, which moves the settings generation
 * while the lines count as input and tells the watcher which lines changed. Unbounded lists edit
 * items_ in place. Bounded lists append through AddBounded, which fills the head, then the tail,
 * and calls DropOldest to fold the oldest tail lines into the one count line at head_. Any other
 * edit of a bounded list rebuilds it through Assign, which replays every line through AddBounded
 * silently and then sends one reset. Text and SetText turn the list into CR LF text and back for
 * the file calls.
 */
#include "ui/strings.h"

#include "ui/controls.h"
#include "ui/files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ui {

void Strings::Notify(int first, bool reset, int replaced) {
  // A null readOnly_ means the lines are not input, so only a set pointer to false bumps the
  // generation.
  if (readOnly_ && !*readOnly_) BumpSettingsGeneration();
  if (watcher_) watcher_(LinesChange{first, replaced, reset});
}

std::string Strings::DroppedLine(long long dropped) {
  // DroppedLine(1) reads "… 1 line not kept …", and DroppedLine(3) reads "… 3 lines not kept …".
  return "\u2026 " + std::to_string(dropped) + (dropped == 1 ? " line" : " lines") + " not kept \u2026";
}

void Strings::Bound(const LineBound& bound) {
  bound_ = bound;
  // Replays the lines already held under the new bound, so a list bound late drops at once what
  // the bound does not keep.
  Assign(std::move(items_));
}

void Strings::ResetBound() {
  head_ = 0;
  headBytes_ = tailBytes_ = 0;
  dropped_ = 0;
}

void Strings::AddBounded(std::string line, bool notify) {
  if (bound_.lineBytes > 0 && line.size() > bound_.lineBytes) {
    size_t cut = bound_.lineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
    line.resize(cut);
    line += " \u2026 (line cut)";
  }
  // The head grows only while nothing has been dropped and every line so far is a head line. The
  // first tail line closes the head for good.
  const bool startGoesOn = dropped_ == 0 && Count() == head_;
  if (startGoesOn && head_ < bound_.keepFirst && headBytes_ + line.size() <= bound_.firstBytes) {
    headBytes_ += line.size();
    ++head_;
  } else {
    // Counts the tail only, skipping the head and, once there is one, the count line.
    const int latest = Count() - head_ - (dropped_ > 0 ? 1 : 0);
    // With keepLast 800 the slice is 100, so a drop starts when the 901st tail line comes.
    // DropOldest then brings the tail to 799 plus the incoming line, and the next drop is 100
    // appends away.
    if (latest + 1 > bound_.keepLast + bound_.DropSlice() || tailBytes_ + line.size() > bound_.lastBytes)
      DropOldest(line.size(), notify);
    // Added after DropOldest has taken the freed bytes off, so tailBytes_ covers the tail
    // including this line.
    tailBytes_ += line.size();
  }
  items_.push_back(std::move(line));
  // replaced 0 tells the watcher this is a plain append at the end.
  if (notify) Notify(Count() - 1, false);
}

// Lets the oldest of the latest lines go, down to keepLast lines (the incoming one counted)
// and seven eighths of their byte room, so the next slice is far off.
void Strings::DropOldest(size_t incomingBytes, bool notify) {
  const int from = head_ + (dropped_ > 0 ? 1 : 0);
  const int latest = Count() - from;
  // With lastBytes 8000 the goal is 7000, so dropping leaves about 1000 bytes before the next
  // slice.
  const size_t byteGoal = bound_.lastBytes - bound_.lastBytes / 8;
  int n = 0;
  size_t freed = 0;
  // Walks from the oldest tail line until both the line count and the bytes, with the incoming
  // line counted, are within their goals.
  while (n < latest && (latest - n + 1 > bound_.keepLast || tailBytes_ - freed + incomingBytes > byteGoal)) {
    freed += items_[static_cast<size_t>(from + n)].size();
    ++n;
  }
  // Nothing needs to go, for example when the tail is empty.
  if (n == 0) return;
  tailBytes_ -= freed;
  const bool hadCountLine = dropped_ > 0;
  dropped_ += n;
  // The count line takes the place of the first line let go, or is rewritten.
  const auto at = items_.begin() + head_;
  *at = DroppedLine(dropped_);
  // Without a count line, the first dropped line becomes the count line, so n lines turn into one.
  // With one, the count line and the n lines after it turn into one. For n = 3 the watcher gets
  // first = head_ and replaced = 4.
  const int replaced = hadCountLine ? n + 1 : n;
  items_.erase(at + 1, at + replaced);
  if (notify) Notify(head_, false, replaced);
}

int Strings::Add(std::string line) {
  if (Bounded()) {
    AddBounded(std::move(line), true);
    // Count() - 1 is still the new line's index after a drop, because the drop only shrinks lines
    // before it.
    return Count() - 1;
  }
  items_.push_back(std::move(line));
  Notify(Count() - 1, false);
  return Count() - 1;
}

// The bounded list's edits other than appends are the log's rare ones: the list is then
// taken as it stands, its count line an ordinary line.
void Strings::Insert(int index, std::string line) {
  // index == Count() is allowed and inserts at the end.
  if (index < 0 || index > Count()) throw std::out_of_range("Strings::Insert: index out of range");
  items_.insert(items_.begin() + index, std::move(line));
  // The rebuild sends its own reset, so no second Notify follows.
  if (Bounded()) return Assign(std::move(items_));
  Notify(index, true);
}

void Strings::Set(int index, std::string line) {
  // at() throws std::out_of_range for a bad index; a negative index becomes a huge size_t and is
  // out of range too.
  items_.at(static_cast<size_t>(index)) = std::move(line);
  if (Bounded()) return Assign(std::move(items_));
  Notify(index, true);
}

void Strings::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("Strings::Delete: index out of range");
  items_.erase(items_.begin() + index);
  if (Bounded()) return Assign(std::move(items_));
  Notify(index, true);
}

void Strings::Clear() {
  items_.clear();
  // The head, byte counts and dropped count start over, so later appends fill a new head.
  ResetBound();
  Notify(0, true);
}

void Strings::Assign(std::vector<std::string> lines) {
  if (Bounded()) {
    items_.clear();
    ResetBound();
    // Each line is added without a notice, and the list sends one reset at the end.
    for (auto& line : lines) AddBounded(std::move(line), false);
  } else {
    items_ = std::move(lines);
  }
  Notify(0, true);
}

int Strings::IndexOf(const std::string& line) const {
  auto it = std::find(items_.begin(), items_.end(), line);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

std::string Strings::Text() const {
  std::string out;
  for (const auto& s : items_) {
    out += s;
    // Every line ends in CR LF, the last one too: "a", "b" gives "a\r\nb\r\n".
    out += "\r\n";
  }
  return out;
}

void Strings::SetText(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  // Text that ends in LF leaves cur empty, so no empty last line is added and Text then SetText
  // gives the same lines back. Empty text gives an empty list.
  if (!cur.empty()) lines.push_back(std::move(cur));
  Assign(std::move(lines));
}

bool Strings::SaveToFile(const std::string& path) const { return WriteFileAtomic(path, Text()); }

bool Strings::LoadFromFile(const std::string& path) {
  std::string content;
  if (!ReadWholeFile(path, content)) return false;
  SetText(content);
  return true;
}

}  // namespace ui

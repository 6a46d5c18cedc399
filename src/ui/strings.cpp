#include "ui/strings.h"

#include "ui/controls.h"
#include "ui/files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ui {

void Strings::Notify(int first, bool reset) {
  if (readOnly_ && !*readOnly_) BumpSettingsGeneration();
  if (watcher_) watcher_(first, reset);
}

int Strings::Add(std::string line) {
  items_.push_back(std::move(line));
  Notify(Count() - 1, false);
  return Count() - 1;
}

void Strings::Insert(int index, std::string line) {
  if (index < 0 || index > Count()) throw std::out_of_range("Strings::Insert: index out of range");
  items_.insert(items_.begin() + index, std::move(line));
  Notify(index, true);
}

void Strings::Set(int index, std::string line) {
  items_.at(static_cast<size_t>(index)) = std::move(line);
  Notify(index, true);
}

void Strings::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("Strings::Delete: index out of range");
  items_.erase(items_.begin() + index);
  Notify(index, true);
}

void Strings::Clear() {
  items_.clear();
  Notify(0, true);
}

void Strings::Assign(std::vector<std::string> lines) {
  items_ = std::move(lines);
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

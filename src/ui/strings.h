// A list of text lines that tells its watcher what changed, so a view can follow
// appends without redrawing everything (the log grows by thousands of lines).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ui {

class Strings {
 public:
  // first: index of the first changed line; reset: everything may have changed.
  using Watcher = std::function<void(int first, bool reset)>;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const std::string& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
  const std::vector<std::string>& Items() const { return items_; }

  int Add(std::string line);
  void Insert(int index, std::string line);
  void Set(int index, std::string line);
  void Delete(int index);
  void Clear();
  void Assign(std::vector<std::string> lines);
  int IndexOf(const std::string& line) const;  // -1 when absent
  // All lines joined with CR LF, as a text file or the clipboard holds them.
  std::string Text() const;
  void SetText(const std::string& text);  // splits on LF, drops CR
  // Writes through a temporary file and rename; false when the file could not be written.
  bool SaveToFile(const std::string& path) const;
  bool LoadFromFile(const std::string& path);

  void Watch(Watcher w) { watcher_ = std::move(w); }
  // The lines are the user's input while *readOnly is false: a change moves the
  // settings generation (see controls.h).
  void CountAsInput(const bool* readOnly) { readOnly_ = readOnly; }

 private:
  void Notify(int first, bool reset);
  std::vector<std::string> items_;
  Watcher watcher_;
  const bool* readOnly_ = nullptr;
};

}  // namespace ui

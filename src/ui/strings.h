// A list of text lines that tells its watcher what changed, so a view can follow
// appends without redrawing everything (the log grows by thousands of lines). A list can
// be bounded: it then keeps its first lines and its latest ones, and one line in between
// says how many it let go, so a log of a run of hours holds megabytes, not gigabytes.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// What a watcher is told: line `first` was appended (replaced 0), or lines [first, first +
// replaced) were replaced by the one line now at `first`; reset: everything may have changed.
struct LinesChange {
  int first = 0;
  int replaced = 0;
  bool reset = false;
};

// How much a bounded list keeps: the first lines up to keepFirst lines or firstBytes of text,
// and at least the latest keepLast lines within lastBytes. The latest are let go in slices
// of an eighth of keepLast, so an append costs the same however long the run.
struct LineBound {
  int keepFirst = 0;
  size_t firstBytes = 0;
  int keepLast = 0;
  size_t lastBytes = 0;
  // A longer line is cut to this many bytes (and says so) before it is kept.
  size_t lineBytes = 0;
  // The most lines the list ever holds: the first, the count line and the latest.
  int MaxLines() const { return keepFirst + 1 + keepLast + DropSlice(); }
  int DropSlice() const { return keepLast / 8 > 0 ? keepLast / 8 : 1; }
};

class Strings {
 public:
  using Watcher = std::function<void(const LinesChange&)>;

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

  // From now on the list keeps what `bound` says, of the lines it holds too.
  void Bound(const LineBound& bound);
  bool Bounded() const { return bound_.keepLast > 0; }
  // Lines let go since the list was bound or last cleared.
  long long Dropped() const { return dropped_; }
  // The line that stands for the lines let go.
  static std::string DroppedLine(long long dropped);

  void Watch(Watcher w) { watcher_ = std::move(w); }
  // The lines are the user's input while *readOnly is false: a change moves the
  // settings generation (see controls.h).
  void CountAsInput(const bool* readOnly) { readOnly_ = readOnly; }

 private:
  void Notify(int first, bool reset, int replaced = 0);
  void ResetBound();
  void AddBounded(std::string line, bool notify);
  void DropOldest(size_t incomingBytes, bool notify);
  std::vector<std::string> items_;
  LineBound bound_;
  int head_ = 0;             // lines of the start, kept for good
  size_t headBytes_ = 0;
  size_t tailBytes_ = 0;     // text of the latest lines
  long long dropped_ = 0;    // when non-zero, items_[head_] is the line that counts them
  Watcher watcher_;
  const bool* readOnly_ = nullptr;
};

}  // namespace ui

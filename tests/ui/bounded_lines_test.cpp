// A bounded list of lines (the log): it keeps its first lines and its latest, one line
// counts what it let go, and a watcher told of each change can follow it line for line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/log.h"
#include "ui/strings.h"

namespace {

// What a view holds when it applies every change it is told of, as the desktop's memo does.
class Mirror {
 public:
  explicit Mirror(ui::Strings& lines) : lines_(lines) {
    lines.Watch([this](const ui::LinesChange& c) { Apply(c); });
  }
  ~Mirror() { lines_.Watch(nullptr); }
  const std::vector<std::string>& Shown() const { return shown_; }
  int Resets() const { return resets_; }

 private:
  void Apply(const ui::LinesChange& c) {
    if (c.reset) {
      shown_ = lines_.Items();
      ++resets_;
    } else if (c.replaced > 0) {
      ASSERT_LE(c.first + c.replaced, static_cast<int>(shown_.size()));
      shown_.erase(shown_.begin() + c.first, shown_.begin() + c.first + c.replaced);
      shown_.insert(shown_.begin() + c.first, lines_[c.first]);
    } else {
      ASSERT_EQ(c.first, static_cast<int>(shown_.size()));
      shown_.push_back(lines_[c.first]);
    }
  }
  ui::Strings& lines_;
  std::vector<std::string> shown_;
  int resets_ = 0;
};

std::string Numbered(int i, size_t width = 0) {
  std::string s = "line " + std::to_string(i);
  if (s.size() < width) s.append(width - s.size(), '.');
  return s;
}

ui::LineBound Bound(int first, size_t firstBytes, int last, size_t lastBytes, size_t lineBytes = 0) {
  ui::LineBound b;
  b.keepFirst = first;
  b.firstBytes = firstBytes;
  b.keepLast = last;
  b.lastBytes = lastBytes;
  b.lineBytes = lineBytes;
  return b;
}

// After `added` numbered lines: the first `head` of them, the count line when any went,
// then a run of the latest ending with the last one added.
void ExpectHeadCountAndLatest(const ui::Strings& lines, int added, int head) {
  ASSERT_GE(lines.Count(), head);
  for (int i = 0; i < head; ++i) ASSERT_EQ(lines[i].substr(0, Numbered(i).size()), Numbered(i)) << i;
  const long long dropped = lines.Dropped();
  const int latest = lines.Count() - head - (dropped > 0 ? 1 : 0);
  EXPECT_EQ(head + dropped + latest, added);
  if (dropped > 0) EXPECT_EQ(lines[head], ui::Strings::DroppedLine(dropped));
  for (int j = 0; j < latest; ++j) {
    const int n = added - latest + j;
    ASSERT_EQ(lines[lines.Count() - latest + j].substr(0, Numbered(n).size()), Numbered(n)) << j;
  }
}

TEST(BoundedLines, KeepTheFirstAndTheLatestAndCountTheRest) {
  struct Case {
    const char* name;
    ui::LineBound bound;
    int added;
    size_t width;       // lines padded to this many bytes
    int head;           // lines of the start kept
    long long dropped;  // -1: any
    int minLatest;      // the latest lines kept at least
  };
  const Case cases[] = {
      {"under the bound nothing goes", Bound(3, 1000, 8, 1000), 11, 0, 3, 0, 8},
      {"one over the latest still fits the slice", Bound(3, 1000, 8, 1000), 12, 0, 3, 0, 9},
      {"past the slice the oldest go", Bound(3, 1000, 8, 1000), 13, 0, 3, 2, 8},
      {"a flood keeps the latest at least", Bound(3, 1000, 8, 1000), 10000, 0, 3, -1, 8},
      {"the start stops at its bytes", Bound(100, 50, 8, 100000), 40, 20, 2, -1, 8},
      {"the latest stay within their bytes", Bound(2, 1000, 1000, 200), 500, 20, 2, -1, 7},
      {"nothing of the start", Bound(0, 0, 4, 1000), 100, 0, 0, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Strings lines;
    lines.Bound(c.bound);
    Mirror mirror(lines);
    for (int i = 0; i < c.added; ++i) lines.Add(Numbered(i, c.width));
    ExpectHeadCountAndLatest(lines, c.added, c.head);
    if (c.dropped >= 0) EXPECT_EQ(lines.Dropped(), c.dropped);
    EXPECT_LE(lines.Count(), c.bound.MaxLines());
    const int latest = lines.Count() - c.head - (lines.Dropped() > 0 ? 1 : 0);
    EXPECT_GE(latest, c.minLatest);
    size_t latestBytes = 0;
    for (int j = lines.Count() - latest; j < lines.Count(); ++j) latestBytes += lines[j].size();
    EXPECT_LE(latestBytes, c.bound.lastBytes);
    EXPECT_EQ(mirror.Shown(), lines.Items());
    EXPECT_EQ(mirror.Resets(), 0);
  }
}

TEST(BoundedLines, ALongLineIsCutOnACharacterBoundaryAndSaysSo) {
  ui::Strings lines;
  lines.Bound(Bound(4, 1000, 4, 1000, 10));
  lines.Add("short");
  lines.Add("abcdefgh\xC3\xA9\xC3\xA9xyz");  // é straddles byte 10
  EXPECT_EQ(lines[0], "short");
  EXPECT_EQ(lines[1], "abcdefgh\xC3\xA9 \u2026 (line cut)");
}

TEST(BoundedLines, BindingKeepsWhatIsThereAndClearingStartsAfresh) {
  ui::Strings lines;
  for (int i = 0; i < 20; ++i) lines.Add(Numbered(i));
  lines.Bound(Bound(2, 1000, 3, 1000));
  ExpectHeadCountAndLatest(lines, 20, 2);
  EXPECT_GT(lines.Dropped(), 0);

  lines.Clear();
  EXPECT_EQ(lines.Dropped(), 0);
  for (int i = 0; i < 4; ++i) lines.Add(Numbered(i));
  EXPECT_EQ(lines.Items(), (std::vector<std::string>{"line 0", "line 1", "line 2", "line 3"}));
}

// An edit in the middle of a bounded list takes the list as it stands: still bounded after.
TEST(BoundedLines, EditsOtherThanAppendsKeepTheBound) {
  ui::Strings lines;
  const ui::LineBound bound = Bound(2, 1000, 3, 1000);
  lines.Bound(bound);
  Mirror mirror(lines);
  for (int i = 0; i < 30; ++i) lines.Add(Numbered(i));
  lines.Set(0, "first");
  lines.Delete(1);
  lines.Insert(1, "inserted");
  for (int i = 30; i < 60; ++i) lines.Add(Numbered(i));
  EXPECT_LE(lines.Count(), bound.MaxLines());
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "inserted");
  EXPECT_EQ(lines[lines.Count() - 1], "line 59");
  EXPECT_EQ(mirror.Shown(), lines.Items());
}

// Lines logged before the log window exists are bounded too, and reach it when it attaches.
TEST(BoundedLines, TheLogBeforeItsWindowIsBounded) {
  ui::AttachLogSink([](const std::string&) {});  // takes what earlier tests left
  ui::DetachLogSink();
  const ui::LineBound bound = ui::LogBound();
  const int flood = bound.keepFirst + 4 * bound.keepLast;
  for (int i = 0; i < flood; ++i) ui::Log(Numbered(i));
  std::vector<std::string> seen;
  ui::AttachLogSink([&](const std::string& line) { seen.push_back(line); });
  ui::DetachLogSink();
  ASSERT_LE(static_cast<int>(seen.size()), bound.MaxLines());
  EXPECT_EQ(seen.front(), "line 0");
  EXPECT_EQ(seen[static_cast<size_t>(bound.keepFirst)], ui::Strings::DroppedLine(flood - (static_cast<long long>(seen.size()) - 1)));
  EXPECT_EQ(seen.back(), Numbered(flood - 1));
}

}  // namespace

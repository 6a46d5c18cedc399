// The main window's progress bar as the readers move it; does nothing while no main
// window exists (benchmarks and unit tests of the readers).
#pragma once
#include <cstdint>
#include <string>

// Sets the range, the position to 0 and lets pending window messages run.
void StartProgress(int maximum);
// Sets the position; loops let window messages run through their LoopPump.
void StepProgress(int position);
void EndProgress();
// The main window's one-word state label.
void ShowActivity(const std::string& text);

// The bar over work counted in 64 bits (pairs of peptides run into billions): its range is
// the work scaled to fit the bar, and its position never passes the range, also when the
// settings change under a running loop.
class WorkProgress {
 public:
  explicit WorkProgress(int64_t total);
  void Advance(int64_t work) { done_ += work; }
  void Show() const;

 private:
  int64_t total_;
  int64_t unit_;
  int64_t done_ = 0;
};

// Names a step in the state label while it runs and puts back what the label said before,
// unless something else was said meanwhile.
class ActivityScope {
 public:
  explicit ActivityScope(const std::string& text);
  ~ActivityScope();
  ActivityScope(const ActivityScope&) = delete;
  ActivityScope& operator=(const ActivityScope&) = delete;

 private:
  std::string text_;
  std::string before_;
};

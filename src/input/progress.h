// The main window's progress bar as the readers move it; does nothing while no main
// window exists (benchmarks and unit tests of the readers).
#pragma once
#include <string>

// Sets the range, the position to 0 and lets pending window messages run.
void StartProgress(int maximum);
// Sets the position; loops let window messages run through their LoopPump.
void StepProgress(int position);
void EndProgress();
// The main window's one-word state label.
void ShowActivity(const std::string& text);

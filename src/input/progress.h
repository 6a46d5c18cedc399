// The main window's progress bar as the readers move it; does nothing while no main
// window exists (benchmarks and unit tests of the readers).
#pragma once
#include <string>

void StartProgress(int maximum);
// Sets the position and lets pending window messages run.
void StepProgress(int position);
// Sets the position only: for loops that let messages run on a time budget of their own.
void ShowProgress(int position);
void EndProgress();
// The main window's one-word state label.
void ShowActivity(const std::string& text);

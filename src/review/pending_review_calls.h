// Calls into windows that are not part of the program yet: each does nothing (or answers
// its neutral value) until its window defines it and this definition is removed.
#pragma once

// The protein result window's "Selected protein only" (RbPLimit) is checked.
bool ResultOutputLimitedToProtein();
// The precursor overview redraws its maps (TFormPrecursors.DrawPrecursorChart).
void DrawPrecursorChart();
// The precursor overview marks the scan on display in SeriesCurrent and Series3DCurrent.
void MarkScanInPrecursorOverview(int scan);

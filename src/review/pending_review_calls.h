// Calls into windows that are not part of the program yet: each does nothing (or answers
// its neutral value) until its window defines it and this definition is removed.
#pragma once

// The spectrum window makes its comparative and theoretical series inactive
// (Seriescomparative, SeriesComparativeIsotopes, SeriesTheoreticalBC, SeriesTheoreticalYZ).
void SwitchOffComparisonSeries();
// The protein result window's "Selected protein only" (RbPLimit) is checked.
bool ResultOutputLimitedToProtein();
// The precursor overview redraws its maps (TFormPrecursors.DrawPrecursorChart).
void DrawPrecursorChart();

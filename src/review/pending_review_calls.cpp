#include "review/pending_review_calls.h"

void SwitchOffComparisonSeries() {}  // the spectrum window's series come with that window
bool ResultOutputLimitedToProtein() { return false; }  // "All proteins" until the protein window exists
void DrawPrecursorChart() {}  // the precursor overview draws nothing yet

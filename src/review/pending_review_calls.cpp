#include "review/pending_review_calls.h"

void SwitchOffComparisonSeries() {}  // the spectrum window's series come with that window
bool ResultOutputLimitedToProtein() { return false; }  // "All proteins" until the protein window exists
void DrawPrecursorChart() {}  // the precursor overview draws nothing yet
void AddOKProtein(int) {}  // the validated-protein list comes with its window
void StalkPeptide(const std::string&) {}  // the approximate sequence search comes with its window
void SetStalkerReference(const std::string&) {}
// An empty chart stands in until the spectrum window brings its own.
ui::Chart& SpectrumChart() {
  static ui::Chart chart(nullptr, "Chart1");
  return chart;
}
void SelectAResult(int) {}  // the spectrum window's display road shows the result
void SetPeptideStripsToTwo() {}  // the peptide strip window comes with the spectrum window

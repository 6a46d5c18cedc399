#include "review/pending_review_calls.h"

void StalkPeptide(const std::string&) {}  // the approximate sequence search comes with its window
void SetStalkerReference(const std::string&) {}

void ClearYIFFgrid() {}
void VisualiseProtein(int) {}
void VisualiseProteinYIFFPairs(int) {}
void PopulateStatistics(int) {}

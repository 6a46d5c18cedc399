#include "review/pending_review_calls.h"

void ClearYIFFgrid() {}
void VisualiseProtein(int) {}
void VisualiseProteinYIFFPairs(int) {}
void PopulateStatistics(int) {}

// A stand-in for run preparation's level-1 coverage, which is being finished elsewhere.
// Delete this file when that lands: its definition replaces this one.
#include "search/level_one.h"

void CalculateLevel1Coverage() {}

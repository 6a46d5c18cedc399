// Stand-ins for two steps whose code is being finished elsewhere (the level-1
// proton-mobility scoring, and run preparation's level-1 coverage). Delete this file when
// those land: their definitions replace these.
#include "search/level_one.h"

void YiffLevel1() {}
void CalculateLevel1Coverage() {}

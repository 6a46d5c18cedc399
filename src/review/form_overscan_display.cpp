// Showing one result from the result list: the display road fills these.
#include "review/form_overscan.h"

void TFormOverscan::SelectAScan(int, int) {}          // the spectrum window shows the row's result
void TFormOverscan::selectaGLYCOscan(int) {}          // the glycopeptide display shows the result
void TFormOverscan::SelectFreeGlycanResult(int) {}    // the released-glycan display shows the result

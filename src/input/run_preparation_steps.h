// Steps of the load whose stages are not part of the program yet: each does nothing until
// its stage defines it (and this declaration and its pending definition are removed).
#pragma once

// Flags the ETopPeaks most intense peaks of every scan.
void AnnotateTopPeaks();

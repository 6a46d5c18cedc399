// Calls of the main window into windows and searches that are not part of the program
// yet: each does nothing (or answers its neutral value) until its owner defines it and
// this definition is removed.
#pragma once

// Chimera check of the high-scoring cross-links.
void CheckHighScoringCrosslinks();

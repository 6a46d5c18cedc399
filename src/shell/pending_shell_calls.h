// Calls of the main window into windows and searches that are not part of the program
// yet: each does nothing (or answers its neutral value) until its owner defines it and
// this definition is removed.
#pragma once

// The proteome-template window, on its second page, makes templates of the selected
// proteome (TFormVisualYIFF.ProteomeToYiff).
void ProteomeToYiff();
// Chimera check of the high-scoring cross-links.
void CheckHighScoringCrosslinks();

#include "shell/pending_shell_calls.h"

void ProteomeToYiff() {}
void DestroySubscans() {}
void PopulateGraphics() {}
void PopulateListbox() {}
void PopulateHeatmapListboxes() {}
void IonFistAllPeptides() {}
void CheckHighScoringCrosslinks() {}
void ClearCompareCharts() {}

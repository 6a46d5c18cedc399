#include "shell/pending_shell_calls.h"

#include "shell/form_main.h"

void EditProteases() {}
void EditModifications() {}
void EditCrossLinkers() {}
void EditContaminants() {}
void EditGlycans() {}
void EditETDGlycans() {}
void EditGlycanModifications() {}
void EditReleasedGlycanModifiers() {}

void ProteomeToYiff() {}
void DestroySubscans() {}
void UpdateMyReport() {}
void PopulateGraphics() {}
void PopulateListbox() {}
void PopulateHeatmapListboxes() {}
void ProfilePopulateListboxes() {}
void SelectAllXlinkProteins() {}
void IonFistAllPeptides() {}
void CheckHighScoringCrosslinks() {}
void CreateDeNovoBlocks() {}
void ClearCompareCharts() {}

// The residue labelling report comes with its own page of the engine room.
void TFormMain::ReportResidueLabelling() {}

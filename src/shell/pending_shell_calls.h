// Calls of the main window into windows and searches that are not part of the program
// yet: each does nothing (or answers its neutral value) until its owner defines it and
// this definition is removed.
#pragma once

// The proteome-template window, on its second page, makes templates of the selected
// proteome (TFormVisualYIFF.ProteomeToYiff).
void ProteomeToYiff();
// The spectrum window closes its sub-scan windows (TFormChart.DestroySubscans).
void DestroySubscans();
// The cross-link drawing redraws (TFormGFXlink.PopulateGraphics).
void PopulateGraphics();
// The fragment-group window fills its list (TFormDMFragmentGroups.PopulateListbox).
void PopulateListbox();
// The heat map fills its lists (TFormCrossLinkHeatmap.PopulateListboxes).
void PopulateHeatmapListboxes();
// The ion-fist window probes every peptide (TFormDMIonFist.IonFistAllPeptides).
void IonFistAllPeptides();
// Chimera check of the high-scoring cross-links.
void CheckHighScoringCrosslinks();
// The file-comparison window empties the first series of ChartFileA, ChartFileB,
// chartSubtractive and ChartAdditive.
void ClearCompareCharts();

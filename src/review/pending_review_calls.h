// Calls into windows that are not part of the program yet: each does nothing (or answers
// its neutral value) until its window defines it and this definition is removed.
#pragma once
#include <string>

// The protein result window's "Selected protein only" (RbPLimit) is checked.
bool ResultOutputLimitedToProtein();
// The precursor overview redraws its maps (TFormPrecursors.DrawPrecursorChart).
void DrawPrecursorChart();
// The approximate sequence search looks the peptide up in the local protein databank
// (TFormSequenceStalker.StalkPeptide).
void StalkPeptide(const std::string& peptide);
// The approximate sequence search's reference box MemoReference is emptied and given the text.
void SetStalkerReference(const std::string& sequence);
// The precursor overview marks the scan on display in SeriesCurrent and Series3DCurrent.
void MarkScanInPrecursorOverview(int scan);

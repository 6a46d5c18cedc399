// Calls into windows that are not part of the program yet: each does nothing (or answers
// its neutral value) until its window defines it and this definition is removed.
#pragma once
#include <string>

// The approximate sequence search looks the peptide up in the local protein databank
// (TFormSequenceStalker.StalkPeptide).
void StalkPeptide(const std::string& peptide);
// The approximate sequence search's reference box MemoReference is emptied and given the text.
void SetStalkerReference(const std::string& sequence);
// The exact sequence search appends its matches to StalkerHits
// (TFormSequenceStalker.MasterBaiterFull; mytolerance "0" allows no mismatch).
void MasterBaiterFull(const std::string& MyString, const std::string& mytolerance);
// The save-scans writer asks for a file and writes every scan marked FlagExport
// (TFSaveScans.SaveScans).
void SaveScans();

// The FAP matrix window shows a protein.
void ClearYIFFgrid();
void VisualiseProtein(int protein);
void VisualiseProteinYIFFPairs(int protein);
void PopulateStatistics(int protein);

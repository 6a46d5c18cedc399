// Proteins from the data folder: whole organisms from the local protein databank
// uniprot_sprot.fasta and the contaminant list contaminants.txt (both FASTA).
// Both append to Proteins (1-based) after its last element and leave ProteinCount at the
// new last index. Names are the header without ">", at most 100 characters, as written.
#pragma once
#include <string>

// Appends every databank entry whose header holds `organism` (case-sensitive) and sets
// its organism to that text. Returns the number of proteins added; a missing databank
// or data folder is reported by a message box and adds nothing.
int PrepareProteome(const std::string& organism);

// Appends the entries of contaminants.txt; nothing, and no message, when it is missing.
// Text before the first header is skipped. Returns the number of proteins added.
int AddContaminants();

// The data-folder file names.
inline constexpr const char* kProteomeFileName = "uniprot_sprot.fasta";
inline constexpr const char* kContaminantsFileName = "contaminants.txt";

// The organism list of the proteome page: organisms.txt in the data folder, one line per
// organism: its name, a tab, its number of sequences. Built from the "OS=" fields of a
// UniProt-format FASTA file and shown in the main window's organism grid.
#pragma once
#include <string>
#include <string_view>

// Fills Organisms (entry 0 unused, first appearance order) from the lines of a FASTA
// text: a line with "OS=" followed later by "GN=" names the organism between them (the
// blank before "GN=" left out); lines without both are not counted. Equal names are
// counted together.
void CountOrganisms(std::string_view text);

// Counts the organisms of a FASTA file and rewrites organisms.txt in the data folder,
// then shows the new list. A file that cannot be read or written is reported and leaves
// organisms.txt as it was.
void ExtractOrganisms(const std::string& fileName);

// Fills the organism grid SgOrganisms from organisms.txt in the current folder, with an
// unchecked box in column 1 of every organism row.
void LoadOrganisms();

inline constexpr const char* kOrganismsFileName = "organisms.txt";

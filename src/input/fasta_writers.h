// FASTA output of the search space: per protein ">" + Name, the whole sequence on one
// line and an empty line, CR LF line ends, nothing else. Files are written through a
// temporary file; the chosen name always gets ".fasta" appended.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "model/protein.h"
#include "ui/files.h"

std::string FastaEntryText(const TProtein& protein);

// Writes every element of Proteins from 0 on that passes `wanted` to path; with
// logEach, logs "Exporting sequence for protein " + name per protein. Returns the count
// written, or -1 when the file could not be written.
int WriteFastaSelection(const std::string& path, const std::function<bool(const TProtein&)>& wanted,
                        bool logEach);

// The writers behind the buttons and menu items: each asks for a file name with the main
// window's SaveDialog1 (a cancelled dialog does nothing) and reports the count.
// ExportFasta writes the proteins ranked 1..top and, with includeAll, every included one.
void ExportFasta(int top, bool includeAll);
void ExportLevel0Fasta();
void ExportLevel1Fasta();
// The proteins whose organism is one of the given texts (exactly).
void ExportOrganismProteome(const std::vector<std::string>& organisms);

// Copies a file byte for byte in blocks of 1 MiB; the destination is replaced only when
// the whole copy succeeded. False when the source cannot be read or the copy fails.
bool CopyFileByStream(const std::string& source, const std::string& destination);
// The same into a file being saved, left uncommitted: the caller may change it by name
// before its commit. False, with the reason, when the copy fails.
bool CopyFileInto(const std::string& source, ui::OutputFile& out, std::string& reason);

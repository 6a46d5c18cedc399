// Peak-list dispatch: loads the data files named in the main window into Scans and
// MGFFiles, each by the reader its extension selects (.mgf and .mgx: MGF; .mzxml: mzXML;
// .mzml is refused), in the order they are named.
//
// MGFFiles is 0-based: entry i belongs to file i (memo line i, data-file grid row i + 1)
// and is the FileID of that file's scans; it holds one spare entry after the last file.
// Scans is 1-based and rebuilt from nothing by every load that names at least one file.
#pragma once
#include <string>
#include <vector>

#include "model/search_settings.h"  // TDataFileSettings

// The files of the main window's memo MPeakLists, with the properties of its data-file
// grid. Logs each file, its scan counts and every file or scan it could not use.
void LoadPeakLists();

// The same for a list of file names and their properties (settings[i] for file i; files
// beyond the list get an entry without properties: empty texts, colour 0).
void LoadPeakLists(const std::vector<std::string>& fileNames, const std::vector<TDataFileSettings>& settings);

// Reads one existing data file by the reader its extension selects, as entry `index` of
// MGFFiles (its scans get that FileID), and filters it by the inclusion list when one is
// loaded. False when nothing could be read; the reason is in the log.
bool LoadPeakListFile(int index, const std::string& name);

// No peak list loaded: Scans, the scan counts and the precursor lists made from the scans
// emptied and their memory released. MGFFiles keeps the files' properties.
void DropPeakLists();

// Sets UseResidueSetA / UseResidueSetB for a file of residue set "A", "B", "AB" or "BA".
void NoteResidueSet(const std::string& residueSet);

// immonium.txt (residue, description, m/z) and reporterions.txt (name, m/z): one
// tab-separated ion per line into the 1-based tables `ImmoniumIons` and `ReporterIons`.
// Empty columns are dropped by the tab splitter and shift the later fields. A line with
// too few fields or an m/z that does not read is reported and skipped.
#pragma once
#include "input/definition_file.h"

void ReadImmoniumFile(const DefinitionFile& file);
void ReadReporterIonFile(const DefinitionFile& file);

// Each reads its file from the current working folder; a missing file is a message box.
void LoadImmoniumIons();
void LoadReporterIons();

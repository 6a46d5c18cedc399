// The tab-separated glycan definition files of the data folder, one record per line:
//   ETD-glycans.txt              residue, site code, name, mass (Da), "Y" = selected
//   glycanmodifications.txt      name, mass change (Da), "Y" = released glycans only
//   ReleasedGlycanModifiers.txt  name, mass (Da)
//   glycan-reporters.txt         label, m/z, "Y" = marks a glycopeptide, sialic-acid weight
//   anchors.txt                  mass (Da), label, score
// Empty columns are dropped by the tab splitter and shift the later fields. A line with
// fewer fields than its record carries, or a number that does not read, is reported and
// skipped. A name given twice (for ETD glycans: on the same residue and site code) is
// reported with the line that gave it first; both records are kept. Each reader fills its
// table anew (and appends to the list box it is given).
// `OxoniumIons` is 0-based; the other tables are 1-based.
#pragma once
#include "input/definition_file.h"
#include "ui/controls.h"

void ReadEtdGlycanFile(const DefinitionFile& file, ui::ListBox& list);
void ReadGlycanModificationFile(const DefinitionFile& file, ui::ListBox& list);
void ReadGlycanModifierFile(const DefinitionFile& file, ui::ListBox& list);
void ReadGlycanReporterFile(const DefinitionFile& file);
void ReadAnchorFile(const DefinitionFile& file);

// Each reads its file from the data folder; a missing file is a message box.
void LoadETDGlycans();
void LoadGlycanModifications();
void LoadReleasedGlycanModifiers();
void LoadGlycanReporters();
void LoadAnchors();

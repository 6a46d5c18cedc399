// glycan_templates.txt: named groups of glycan compositions. A line "<GROUP>" opens a
// group and the line after it is the group's name; "<END GROUP>" closes it. Template
// lines are tab-separated: type, name, mass (Da), then the numbers of GlcNAc, GalNAc,
// mannose, galactose, fucose and NeuAc residues.
//
// Only the chosen group is read into `GlycanTemplates` (0-based): every line of the
// group but "#" comments adds an entry, the name line first (so entry 0 is always
// empty); a line that is not a whole template leaves its entry empty, and a template of
// type 3, 4 or 5 is followed by a copy with one fucose more. A group without its
// "<END GROUP>" runs on into the next groups; that is reported, as are template lines
// with too few fields or numbers that do not read, and a template name given twice
// (both entries are kept).
#pragma once
#include <string>
#include <vector>

#include "input/definition_file.h"

// The name of every group, in file order; a "<GROUP>" on the last line names none.
std::vector<std::string> ReadGlycanGroupNames(const DefinitionFile& file);
void ReadGlycanTemplateFile(const DefinitionFile& file, const std::string& group);

// Reads the group selected in the main window's glycan group list (the last selected
// one); nothing at all happens when none is selected. A missing file is a log line.
void LoadGlycanTemplates();

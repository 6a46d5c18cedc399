// fragments.txt: groups of mass differences the fragment-group data mining looks for
// between peaks. A line whose first five letters are "group" (any case) opens a group;
// the line after it is the group's name, whatever it holds. Ion lines are tab-separated:
// description, mass (Da), highest charge.
//
// `LossGroups`: entry 0 the built-in group "Peptide" (the 20 residue masses of set A),
// entries 1..G the file's groups (each `LossIon` list with a blank first and last
// entry), entry G + 1 empty. Ion lines before the first header, with too few fields or
// with numbers that do not read are reported and skipped.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "input/definition_file.h"

void ReadFragmentGroupFile(const DefinitionFile& file);

// Builds group "Peptide" from residue set A, makes the data folder current and reads
// fragments.txt there; a missing file is a message box and leaves group "Peptide" only.
void LoadFragmentGroups();

// Rewrites ions 1..20 of group "Peptide" with the given masses and descriptions.
void RefreshPeptideLossGroup(const std::vector<std::pair<float, std::string>>& ions);

// proteases.txt: protease blocks between a line "@" and a line ".", the name first, then
// one cleavage rule per line ("-1K" cut after K, "1K" cut before K, "-1!P" and "1!P" no
// cut after or before P). Fills `Proteases` (entry 0 "none", entry 1 empty, the file's
// blocks from entry 2, one empty entry at the end) and the main window's protease list
// (item 0 "none", item k the k-th block, so item k belongs to entry k + 1).
//
// A rule line whose residue is not a letter A-Z is reported and ignored, one with text
// after its residue is reported and read by that residue alone; a block that
// the file or the next "@" ends before its "." keeps what it had and is reported. A block
// without a name (a blank line, or another "@", after its "@") and a block whose name was
// given before are reported and left out; the first block of a name stands.
#pragma once
#include "input/definition_file.h"
#include "ui/controls.h"

void ReadProteaseFile(const DefinitionFile& file, ui::ListBox& list);

// Reads proteases.txt of the current working folder; a missing file is a message box.
void LoadProteases();

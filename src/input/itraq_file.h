// Itraq.txt: the isobaric labels the iTRAQ window offers, into `ItraqLabels` (0-based, in
// file order). Lines are "name", "mass" or "RI" (one reporter-ion m/z), a tab and a value;
// '#' lines, short lines and other first fields are nothing. A "mass" or "RI" line before
// the first "name", a line without a value and a value that is not a number are reported
// with file and line and skipped; the rest is read.
#pragma once
#include "input/definition_file.h"

void ReadItraqFile(const DefinitionFile& file);

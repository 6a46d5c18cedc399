// The controls the run preparation reads, as values: the precursor window's filter boxes
// and the grid's sample conditions.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "input/run_preparation.h"

class TFormPrecursors;
namespace ui {
class StringGrid;
}

// CbZ1, CbZ2, Cbz3, CbZ4, CbPeak1 .. CbPeak4.
TPrecursorFilterSettings ReadPrecursorFilterSettings(const TFormPrecursors& form);
// The "Conditions" texts of rows 1 to the last; nullopt when the grid has no such column.
std::optional<std::vector<std::string>> ReadConditionTexts(const ui::StringGrid& grid);

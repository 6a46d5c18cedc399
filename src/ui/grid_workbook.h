// Saving a grid as a spreadsheet from a window's export command: the one road every
// "Save ... in Excel format" takes.
#pragma once
#include <string>

namespace ui {

class StringGrid;

// Saves `grid` as an Office Open XML workbook under `name` (".xlsx" appended unless it
// already ends so, in any letter case). An existing file is replaced only after the
// question "File <path> already exists\rOk to overwrite ?" was answered OK; a failed write
// is reported and leaves the old file; success shows `savedMessage`. True when written.
bool ExportGridToWorkbook(const StringGrid& grid, const std::string& name, const std::string& savedMessage = "saved ok");

}  // namespace ui

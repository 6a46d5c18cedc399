// A look inside a spreadsheet just written: the spreadsheet library writes its parts
// through temporary files and does not see a write that failed there, so a full disk can
// leave a workbook whose sheet stops part way and still report success.
#pragma once
#include <string>

namespace ui {

// True when every XML part of the .xlsx (zip) file at `path` inflates to its stated size
// and ends with the closing tag of its root element; else false, with the reason.
bool WorkbookIsWhole(const std::string& path, std::string& reason);

}  // namespace ui

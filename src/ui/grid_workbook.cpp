/*
 * Saves a grid as an .xlsx workbook, asking before it overwrites a file and showing the caller's
 * message on success.
 */
#include "ui/grid_workbook.h"

#include "ui/files.h"
#include "ui/grid.h"
#include "ui/host.h"

namespace ui {

bool ExportGridToWorkbook(const StringGrid& grid, const std::string& name, const std::string& savedMessage) {
  const std::string path = WithExtension(name, ".xlsx");
  // Cancel or a closed box stops before anything is written; with no file at the path, nothing is
  // asked.
  if (FileExists(path) && host().MessageDlg("File " + path + " already exists\rOk to overwrite ?",
                                            MsgType::Confirmation, mbOK | mbCancel) != mbOK)
    return false;
  if (!grid.SaveToXLSX(path)) {
    ReportUnwritableFile(path);
    return false;
  }
  host().ShowMessage(savedMessage);
  return true;
}

}  // namespace ui

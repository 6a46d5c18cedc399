#include "tools/form_save_scans.h"

#include <string>

#include "input/mgf_writer.h"
#include "model/globals.h"
#include "shell/setting_ranges.h"
#include "tools/export_file.h"
#include "ui/busy.h"
#include "ui/numbers.h"

TFSaveScans::TFSaveScans() : ui::Form("FSaveScans", "Save scans", 300, 230) {
  Button1.OnClick = [this] { Button1Click(); };
}

void TFSaveScans::Button1Click() {
  // The marks and the file follow the results; not while a search rewrites them.
  if (ui::RefusedWhileBusy()) return;
  EvaluateScans();
  SaveScans();
  Close();
}

void TFSaveScans::EvaluateScans() {
  const double cutoff = static_cast<double>(ui::ReadWhole(EMyCutoff, setting_range::As(setting_range::kCount, ui::WholeNumber::Text::Leading)));
  const bool unmodified = CbUnmodified.Checked(), modified = CbModified.Checked(), xlinks = CbXlink.Checked();
  for (size_t s = 1; s < Scans.size(); ++s) Scans[s].FlagExport = false;
  // A scan goes out when any of its results reaching the cut-off is of an admitted type;
  // a later result of another type does not take that back.
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const TScanResult& result = ScanResults[r];
    if (!(result.resultscore >= cutoff)) continue;
    if (result.ScanID < 1 || static_cast<size_t>(result.ScanID) >= Scans.size()) continue;
    const bool admitted = (result.Crosslink && xlinks) || (!result.Crosslink && unmodified) ||
                          (!result.ModificationDescription.empty() && modified);
    if (admitted) Scans[static_cast<size_t>(result.ScanID)].FlagExport = true;
  }
}

void TFSaveScans::SaveScans() {
  if (!SaveDialog1.Execute() || SaveDialog1.FileName.empty()) return;
  // Written a block at a time: a whole run's text would be fresh memory at every save.
  const std::string path = MGFExportName(SaveDialog1.FileName);
  ExportFile file;
  if (!file.Open(path)) return;
  int64_t count = 0;
  for (size_t s = 1; s < Scans.size(); ++s) {
    if (!Scans[s].FlagExport) continue;
    AppendMGFBlock(file.Text(), Scans[s], ++count);
    file.Flush();
  }
  // Left uncommitted, the begun file is dropped and an older one stays.
  if (count == 0)
    ReportEmptyMGFExport(path);
  else if (file.Commit())
    ReportMGFExport(path, count);
}

#include "tools/form_save_scans.h"

#include <string>

#include "input/line_text.h"
#include "model/globals.h"
#include "tools/export_file.h"
#include "ui/busy.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

void StoredLine(std::string& out, const char* key, const std::string& stored) {
  if (stored.empty()) return;
  if (stored.rfind(key, 0) != 0) out += key;
  out += OneLineText(stored);
  out += "\r\n";
}

void AppendSavedScan(std::string& out, const TScan& s, int count) {
  out += "BEGIN IONS\r\n";
  StoredLine(out, "TITLE=", s.title);
  out += "PEPMASS=" + ui::FloatToStr(s.precursor) + " " + ui::FloatToStr(s.PrecursorIntensity) + "\r\n";
  StoredLine(out, "CHARGE=", s.charge);
  out += "RTINSECONDS=" + ui::IntToStr(s.Iretention) + "\r\n";
  out += "SCANS=" + ui::IntToStr(count) + "\r\n";
  for (size_t k = 1; k < s.mz.size(); ++k) {
    ui::AppendDecimalsOrZero(out, 4, s.mz[k]);
    out += ' ';
    out += ui::IntToStr(ui::Round(k < s.intensity.size() ? s.intensity[k] : 0.0f));
    out += "\r\n";
  }
  out += "END IONS\r\n\r\n";
}

}  // namespace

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
  const double cutoff = static_cast<double>(ui::ValInt(EMyCutoff.Text()));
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
  ExportFile file;
  if (!file.Open(ui::WithExtension(SaveDialog1.FileName, ".mgf"))) return;
  int count = 0;
  for (size_t s = 1; s < Scans.size(); ++s) {
    if (!Scans[s].FlagExport) continue;
    ++count;
    AppendSavedScan(file.Text(), Scans[s], count);
    file.Flush();
  }
  if (file.Commit()) ui::host().ShowMessage(".mgf created ok with " + ui::IntToStr(count) + " scans");
}

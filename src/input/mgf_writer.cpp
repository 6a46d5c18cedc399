/*
 * Turns scans into MGF text and saves an export. AppendMGFScan writes a scan's stored key texts
 * and its float peaks with their charges. AppendMGFBlock writes a fixed layout instead, with a
 * SCANS value chosen by the caller, m/z to 4 decimals and rounded intensities. Callers build the
 * whole text with these, then SaveMGFExport writes it in one go and reports the result.
 */
#include "input/mgf_writer.h"

#include "input/line_text.h"
#include "input/number_text.h"
#include "ui/files.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace {

using peaktext::FloatText;

}  // namespace

// A value holding a line break would start a line of its own (even "BEGIN IONS"), so
// every control character in it becomes a blank.
void AppendMGFKeyLine(std::string& out, const std::string& key, const std::string& stored) {
  if (stored.empty()) return;
  // The reader keeps whole TITLE= and CHARGE= lines, so a stored "CHARGE=2+" already starts with
  // its key and is written once, not as "CHARGE=CHARGE=2+".
  if (stored.compare(0, key.size(), key) != 0) out += key;
  out += OneLineText(stored);
  out += "\r\n";
}

void AppendMGFScan(std::string& out, const TScan& s) {
  out += "BEGIN IONS\r\n";
  AppendMGFKeyLine(out, "TITLE=", s.title);
  if (!s.charge.empty())
    AppendMGFKeyLine(out, "CHARGE=", s.charge);
  else if (s.numcharge > 0)
    out += "CHARGE=" + ui::IntToStr(s.numcharge) + "+\r\n";
  // PEPMASS is written even for a zero precursor; the intensity is added only when it is positive.
  out += "PEPMASS=" + FloatText(s.precursor);
  if (s.PrecursorIntensity > 0) out += " " + FloatText(s.PrecursorIntensity);
  out += "\r\n";
  if (s.Fretention != 0) out += "RTINSECONDS=" + FloatText(s.Fretention) + "\r\n";
  AppendMGFKeyLine(out, "SCANS=", s.finnegan);
  // Index 0 of the peak arrays is never written; a peak with no intensity entry is written with
  // intensity 0.
  for (size_t k = 1; k < s.mz.size(); ++k) {
    out += FloatText(s.mz[k]);
    out += ' ';
    out += FloatText(k < s.intensity.size() ? s.intensity[k] : 0.0f);
    if (k < s.peakCharge.size() && s.peakCharge[k] != 0) out += " " + ui::IntToStr(s.peakCharge[k]);
    out += "\r\n";
  }
  out += "END IONS\r\n";
}

void AppendMGFBlock(std::string& out, const TScan& s, std::string_view scansValue) {
  out += "BEGIN IONS\r\n";
  AppendMGFKeyLine(out, "TITLE=", s.title);
  out += "PEPMASS=";
  out += ui::FloatToStr(s.precursor);
  out += ' ';
  out += ui::FloatToStr(s.PrecursorIntensity);
  out += "\r\n";
  AppendMGFKeyLine(out, "CHARGE=", s.charge);
  out += "RTINSECONDS=";
  out += ui::IntToStr(s.Iretention);
  out += "\r\nSCANS=";
  out += OneLineText(scansValue);
  out += "\r\n";
  // The reader takes an empty number as no peak, so a zero is written "0".
  for (size_t k = 1; k < s.mz.size(); ++k) {
    ui::AppendDecimalsOrZero(out, 4, s.mz[k]);
    out += ' ';
    out += ui::IntToStr(ui::Round(k < s.intensity.size() ? s.intensity[k] : 0.0f));
    out += "\r\n";
  }
  out += "END IONS\r\n\r\n";
}

// The running number becomes the SCANS value.
void AppendMGFBlock(std::string& out, const TScan& s, int64_t runningNumber) {
  AppendMGFBlock(out, s, ui::IntToStr(runningNumber));
}

std::string MGFExportName(const std::string& chosen) { return ui::WithExtension(chosen, ".mgf"); }

bool SaveMGFExport(const std::string& path, const std::string& text, int64_t blocks) {
  // Zero or fewer blocks writes no file, reports that, and returns false.
  if (blocks < 1) {
    ReportEmptyMGFExport(path);
    return false;
  }
  std::string reason;
  // The whole text goes to the file through WriteFileAtomic; a failure is reported with its
  // reason.
  if (!ui::WriteFileAtomic(path, text, reason)) {
    ui::ReportUnwritableFile(path, reason);
    return false;
  }
  ReportMGFExport(path, blocks);
  return true;
}

void ReportMGFExport(const std::string& path, int64_t blocks) {
  ui::host().ShowMessage(path + " created ok with " + ui::IntToStr(blocks) + " scans");
}

void ReportEmptyMGFExport(const std::string& path) {
  ui::host().ShowMessage("No scan to export: " + path + " was not written");
}

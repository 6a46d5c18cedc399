#include "input/mgf_writer.h"

#include "input/line_text.h"
#include "input/number_text.h"
#include "ui/numbers.h"

namespace {

using peaktext::FloatText;

// A value holding a line break would start a line of its own (even "BEGIN IONS"), so
// every control character in it becomes a blank.
void KeyLine(std::string& out, const std::string& key, const std::string& stored) {
  if (stored.empty()) return;
  if (stored.compare(0, key.size(), key) != 0) out += key;
  out += OneLineText(stored);
  out += "\r\n";
}

}  // namespace

void AppendMGFScan(std::string& out, const TScan& s) {
  out += "BEGIN IONS\r\n";
  KeyLine(out, "TITLE=", s.title);
  if (!s.charge.empty())
    KeyLine(out, "CHARGE=", s.charge);
  else if (s.numcharge > 0)
    out += "CHARGE=" + ui::IntToStr(s.numcharge) + "+\r\n";
  out += "PEPMASS=" + FloatText(s.precursor);
  if (s.PrecursorIntensity > 0) out += " " + FloatText(s.PrecursorIntensity);
  out += "\r\n";
  if (s.Fretention != 0) out += "RTINSECONDS=" + FloatText(s.Fretention) + "\r\n";
  KeyLine(out, "SCANS=", s.finnegan);
  for (size_t k = 1; k < s.mz.size(); ++k) {
    out += FloatText(s.mz[k]);
    out += ' ';
    out += FloatText(k < s.intensity.size() ? s.intensity[k] : 0.0f);
    if (k < s.peakCharge.size() && s.peakCharge[k] != 0) out += " " + ui::IntToStr(s.peakCharge[k]);
    out += "\r\n";
  }
  out += "END IONS\r\n";
}

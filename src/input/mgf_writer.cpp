#include "input/mgf_writer.h"

#include <charconv>

#include "ui/numbers.h"

namespace {

// The shortest text that reads back to the same float ("100.1", not "100.099998474121").
std::string Num(float x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

void KeyLine(std::string& out, const std::string& key, const std::string& stored) {
  if (stored.empty()) return;
  if (stored.compare(0, key.size(), key) != 0) out += key;
  out += stored;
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
  out += "PEPMASS=" + Num(s.precursor);
  if (s.PrecursorIntensity > 0) out += " " + Num(s.PrecursorIntensity);
  out += "\r\n";
  if (s.Fretention != 0) out += "RTINSECONDS=" + Num(s.Fretention) + "\r\n";
  KeyLine(out, "SCANS=", s.finnegan);
  for (size_t k = 1; k < s.mz.size(); ++k) {
    out += Num(s.mz[k]);
    out += ' ';
    out += Num(k < s.intensity.size() ? s.intensity[k] : 0.0f);
    if (k < s.peakCharge.size() && s.peakCharge[k] != 0) out += " " + ui::IntToStr(s.peakCharge[k]);
    out += "\r\n";
  }
  out += "END IONS\r\n";
}

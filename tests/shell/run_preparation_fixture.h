// Peak lists written for the run-preparation tests, and a started program that chooses
// and loads them through the main window.
#pragma once
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "program_test.h"
#include "shell/form_main.h"
#include "ui/numbers.h"

struct MgfPeak {
  double mz;
  double intensity;
  int charge = 0;
};

struct MgfScan {
  int scanNumber;
  int msLevel;
  double precursorMz;
  int charge;  // 0: no CHARGE line
  int retentionSec;
  std::vector<MgfPeak> peaks;
  int parent = 0;
  double precursorIntensity = 50000;
};

inline std::string MgfText(const std::vector<MgfScan>& scans) {
  std::string t;
  for (const MgfScan& s : scans) {
    t += "BEGIN IONS\nTITLE=scan " + std::to_string(s.scanNumber) + "\n";
    t += "PEPMASS=" + ui::FloatToStr(s.precursorMz) + " " + ui::FloatToStr(s.precursorIntensity) + "\n";
    if (s.charge > 0) t += "CHARGE=" + std::to_string(s.charge) + "+\n";
    t += "RTINSECONDS=" + std::to_string(s.retentionSec) + "\nSCANS=" + std::to_string(s.scanNumber) + "\n";
    t += "MS LEVEL=" + std::to_string(s.msLevel) + "\n";
    if (s.parent > 0) t += "PARENT SCAN=" + std::to_string(s.parent) + "\n";
    for (const MgfPeak& p : s.peaks) {
      t += ui::FloatToStr(p.mz) + " " + ui::FloatToStr(p.intensity);
      if (p.charge > 0) t += " " + std::to_string(p.charge) + "+";
      t += "\n";
    }
    t += "END IONS\n";
  }
  return t;
}

// Fragments from m/z 210 upwards, below the singly charged precursor of m/z 800, strong
// enough for the intensity cut-off, and a peak at the precursor m/z.
inline std::vector<MgfPeak> FragmentPeaks(int count, double precursorMz, double precursorPeak = 90000) {
  std::vector<MgfPeak> peaks;
  for (int k = 0; k < count; ++k) peaks.push_back({210.0 + 9.7 * k, 20000.0 + 1000 * (k % 5)});
  peaks.push_back({precursorMz, precursorPeak});
  std::sort(peaks.begin(), peaks.end(), [](const MgfPeak& a, const MgfPeak& b) { return a.mz < b.mz; });
  return peaks;
}

// A survey scan holding a doubly charged feature at m/z 500.27 (one peak, so the charge
// check leaves the scan alone).
inline MgfScan SurveyScan(int scanNumber, int retentionSec, double intensity) {
  return {scanNumber, 1, 400.0, 0, retentionSec, {{500.27, intensity, 2}}};
}

class RunPreparationProgramTest : public ProgramTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (root_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Two files: file A with two survey scans around MS/MS scans of charges 2, 3 and 1;
  // file B with two doubly charged scans, one of the same precursor as in A.
  std::pair<std::string, std::string> WriteTwoFiles() {
    const std::string a = Write("a.mgf", MgfText({
                                             SurveyScan(1, 100, 60000),
                                             {2, 2, 500.27, 2, 101, FragmentPeaks(12, 500.27), 1},
                                             {3, 2, 667.36, 3, 102, FragmentPeaks(30, 667.36, 1000), 1},
                                             SurveyScan(4, 160, 40000),
                                             {5, 2, 800.40, 1, 161, FragmentPeaks(60, 800.40), 4},
                                         }));
    const std::string b = Write("b.mgf", MgfText({
                                             {11, 2, 500.27, 2, 103, FragmentPeaks(12, 500.27)},
                                             {12, 2, 612.30, 2, 150, FragmentPeaks(8, 612.30, 500)},
                                         }));
    return {a, b};
  }
  // Chooses files with the CID chooser and answers the load question.
  void ChooseCID(const std::vector<std::string>& files, ui::MsgButton loadNow) {
    host_->files.push_back(files);
    host_->answers.push_back(loadNow);
    FormMain->CIDHCD1.Click();
  }
  std::vector<std::string> Log() const { return FormDebug->Minfo.Lines.Items(); }
  // Index of the first log line that ends with `tail`, -1 when none.
  int LogIndex(const std::string& tail) const {
    const auto& lines = FormDebug->Minfo.Lines.Items();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].size() >= tail.size() && lines[i].compare(lines[i].size() - tail.size(), tail.size(), tail) == 0)
        return static_cast<int>(i);
    return -1;
  }
};

// The process's peak resident memory, started afresh before the part a figure belongs to.
#pragma once
#include <fstream>
#include <string>

inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A field of /proc/self/status in KiB: "VmHWM:" the peak, "VmRSS:" now.
inline long ResidentKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

inline long PeakResidentKiB() { return ResidentKiB("VmHWM:"); }

// The process's peak resident memory, started afresh before the part a figure belongs to.
#pragma once
#include <fstream>
#include <string>

inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The process's peak resident memory, started afresh before the part a figure belongs to.
#pragma once
#include <fstream>
#include <string>

inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A field of a /proc file in KiB.
inline long ProcFieldKiB(const char* file, const std::string& field) {
  std::ifstream status(file);
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

// A field of /proc/self/status in KiB: "VmHWM:" the peak, "VmRSS:" now.
inline long ResidentKiB(const std::string& field) { return ProcFieldKiB("/proc/self/status", field); }

// The memory the machine has available, as the desktop program's host reports it.
inline unsigned long long AvailableMemoryBytes() {
  return static_cast<unsigned long long>(ProcFieldKiB("/proc/meminfo", "MemAvailable:")) * 1024;
}

inline long PeakResidentKiB() { return ResidentKiB("VmHWM:"); }

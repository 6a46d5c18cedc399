// What a data-mining tool found, told when it ends: the scans whose results it created
// or whose notes it extended, counted against the results as they stood before it ran.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class FoundScans {
 public:
  FoundScans();  // remembers ScanResults (1-based) as they are now
  // Distinct scans with a result added, or a note made longer, since construction.
  int Count() const;

 private:
  std::vector<size_t> noteLengths_;
};

// "<tool>: <n> scans" or "<tool>: nothing found", in the log and the main window's
// status line.
void ReportFound(const std::string& tool, int scans);

/*
 * Reads the program's working set from the host and turns it, together with the physical memory
 * size, into the gauge's percent value.
 */
#include "shell/memory_gauge.h"

#include <stdexcept>

#include "ui/host.h"
#include "ui/numbers.h"

uint64_t GetProcessWorkingSet() {
  const uint64_t bytes = ui::host().Memory().processBytes;
  // A running program always has pages in memory: 0 means the query failed.
  if (bytes == 0) throw std::runtime_error("The working set of the program could not be read");
  return bytes;
}

int MemoryGaugePercent(uint64_t workingSetBytes, uint64_t totalPhysBytes) {
  constexpr uint64_t kMiB = 1048576;
  // Physical memory is truncated to whole MiB, while the working set keeps its fraction: 512 MiB
  // of 2048 MiB gives 25.
  const uint64_t totalMiB = totalPhysBytes / kMiB;
  // Below 1 MiB the division would be by zero, so the gauge reads full.
  if (totalMiB == 0) return 100;
  const double percent = static_cast<double>(workingSetBytes) / kMiB / static_cast<double>(totalMiB) * 100.0;
  return static_cast<int>(ui::Round(percent));
}

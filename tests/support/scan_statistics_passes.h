// The scan-statistics passes of run preparation, in the order a load runs them, without
// the steps between them that ask or filter: for the tests and benchmarks of the passes.
#pragma once
#include "input/scan_statistics.h"

inline void ScanStatisticsInLoadOrder() {
  AverageScanMZ(1, 1);
  AverageScanMZ(2, 1);
  CalculateAveragePeakCharge();
  AnnotateMostIntensePeak();
  CalculateRelativeIntensities();
  CalculateMonoToPrecursor();
  CalculateTotalIntensities();
  DelossScans();
  CalculateAverageMZ();
  CountScansByCharge();
  FindMaxPeakCount();
  RankIntensities();
}

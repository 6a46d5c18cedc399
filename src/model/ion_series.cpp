/*
 * The labels are in enumerator order, so a series' byte indexes its label; some texts repeat, such
 * as "x".
 */
#include "model/ion_series.h"

const std::array<PeakLabel, kIonSeriesCount>& IonSeriesLabels() {
  static const std::array<PeakLabel, kIonSeriesCount> kLabels = {
      "b", "a", "ob", "*b", "SO2", "EX: loss of O from b",
      "y", "x", "oy", "*y", "EX: loss of O from y",
      "d", "Imm", "Imm I/T", "v", "w", "x",
      "c*", "c'", "c''",
      "z*", "z'", "z''",
  };
  return kLabels;
}

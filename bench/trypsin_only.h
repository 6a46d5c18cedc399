// Trypsin as the only protease of the benchmarks that digest generated proteins.
#pragma once
#include "model/globals.h"

// Proteases holds "none", the empty entry and trypsin (list row 1).
inline void UseTrypsinOnly() {
  Tprotease trypsin;
  trypsin.name = "Trypsin";
  trypsin.P_1 = {"K", "R"};
  trypsin.PX1 = {"P"};
  Proteases = {Tprotease{}, Tprotease{}, trypsin};
}

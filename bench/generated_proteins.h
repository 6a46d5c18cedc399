// Generated protein search spaces for the benchmarks: random sequences with the natural
// residue frequencies and trypsin as the only protease.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "model/globals.h"

// Residues drawn with their natural frequencies, lengths around 500 as in a proteome.
inline std::string RandomProtein(std::mt19937& random, size_t minLength = 50) {
  static const std::string letters = "GASPVTCINDQKEMHFRYWL";
  static const std::vector<double> frequency = {7.4, 7.4, 8.1, 5.0, 6.8, 6.2, 3.3, 3.8, 4.4, 5.9,
                                                3.7, 7.2, 5.8, 1.8, 2.9, 4.0, 4.4, 3.3, 1.3, 7.6};
  std::discrete_distribution<int> residue(frequency.begin(), frequency.end());
  std::gamma_distribution<double> length(2.0, 250.0);
  const size_t n = minLength + static_cast<size_t>(length(random));
  std::string s(n, 'M');
  for (size_t i = 1; i < n; ++i) s[i] = letters[static_cast<size_t>(residue(random))];
  return s;
}

// Proteases holds "none", the empty entry and trypsin (list row 1).
inline void UseTrypsinOnly() {
  Tprotease trypsin;
  trypsin.name = "Trypsin";
  trypsin.P_1 = {"K", "R"};
  trypsin.PX1 = {"P"};
  Proteases = {Tprotease{}, Tprotease{}, trypsin};
}

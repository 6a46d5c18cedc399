// Random protein sequences for benchmarks: residues drawn with their natural frequencies,
// lengths around 500 as in a proteome, each starting with M.
#pragma once
#include <random>
#include <string>
#include <vector>

inline std::string RandomProtein(std::mt19937& random) {
  static const std::string letters = "GASPVTCINDQKEMHFRYWL";
  static const std::vector<double> frequency = {7.4, 7.4, 8.1, 5.0, 6.8, 6.2, 3.3, 3.8, 4.4, 5.9,
                                                3.7, 7.2, 5.8, 1.8, 2.9, 4.0, 4.4, 3.3, 1.3, 7.6};
  std::discrete_distribution<int> residue(frequency.begin(), frequency.end());
  std::gamma_distribution<double> length(2.0, 250.0);
  const size_t n = 50 + static_cast<size_t>(length(random));
  std::string s(n, 'M');
  for (size_t i = 1; i < n; ++i) s[i] = letters[residue(random)];
  return s;
}

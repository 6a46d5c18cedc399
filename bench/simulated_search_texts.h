// The FASTA and MGF texts of a simulated linear run: random proteins of natural
// composition, and scans of tryptic peptides of an abundance-ranked part of them with
// noise. Shared by the benchmarks of the search and of the whole run.
#pragma once
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/random_protein.h"
#include "support/simulated_run.h"

struct SimulatedSearchTexts {
  std::string fasta, mgf;
};

// A sample holds the first 30 % of the proteins, the k-th of them with abundance 1/k^0.7,
// so the abundant ones are seen in many scans and the rare ones in few.
inline SimulatedSearchTexts MakeSimulatedSearchTexts(int proteins, int scans, int peaks) {
  std::mt19937 random(17);
  std::vector<std::string> sequences;
  SimulatedSearchTexts out;
  for (int i = 1; i <= proteins; ++i) {
    sequences.push_back(RandomProtein(random));
    out.fasta += ">sp|P" + std::to_string(i) + "|generated\n" + sequences.back() + "\n";
  }
  const size_t sample = sequences.size() * 3 / 10;
  std::vector<double> weight;
  for (size_t k = 1; k <= sample; ++k) weight.push_back(1.0 / std::pow(static_cast<double>(k), 0.7));
  std::discrete_distribution<size_t> protein(weight.begin(), weight.end());
  std::vector<sim::Spectrum> spectra;
  spectra.reserve(static_cast<size_t>(scans));
  while (spectra.size() < static_cast<size_t>(scans)) {
    const std::vector<std::string> peptides = sim::TrypticPeptides(sequences[protein(random)]);
    if (peptides.empty()) continue;
    const std::string& peptide = peptides[std::uniform_int_distribution<size_t>(0, peptides.size() - 1)(random)];
    const int charge = peptide.size() > 14 ? 3 : 2;
    spectra.push_back(sim::Simulate(peptide, charge, random, {.keep = 0.6, .mzErrorDa = 0.005, .totalPeaks = peaks}));
  }
  out.mgf = sim::Mgf(spectra);
  return out;
}

// Simulated MS/MS runs: tryptic peptides of protein sequences, and MGF scans made of their
// singly charged b and y ions (each with its first isotope peak) with some ions dropped, an
// m/z error, and noise peaks; masses from a table of their own, so the program under test
// is not its own oracle.
#pragma once
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace sim {

inline constexpr double kHydrogen = 1.007825;  // the charge carrier the program uses
inline constexpr double kWater = 18.010565;
inline constexpr double kCarbamidomethyl = 57.021464;
inline constexpr double kOxidation = 15.994915;
inline constexpr double kIsotopeSpacing = 1.003355;

// Monoisotopic residue mass; 0 for a letter that is no plain residue. C carries its fixed
// carbamidomethyl; a lower-case m is an oxidised methionine.
inline double Residue(char c) {
  switch (c) {
    case 'G': return 57.021464;
    case 'A': return 71.037114;
    case 'S': return 87.032028;
    case 'P': return 97.052764;
    case 'V': return 99.068414;
    case 'T': return 101.047679;
    case 'C': return 103.009185 + kCarbamidomethyl;
    case 'L': case 'I': return 113.084064;
    case 'N': return 114.042927;
    case 'D': return 115.026943;
    case 'Q': return 128.058578;
    case 'K': return 128.094963;
    case 'E': return 129.042593;
    case 'M': return 131.040485;
    case 'm': return 131.040485 + kOxidation;
    case 'H': return 137.058912;
    case 'F': return 147.068414;
    case 'R': return 156.101111;
    case 'Y': return 163.06332;
    case 'W': return 186.079313;
    default: return 0;
  }
}

inline double PeptideMass(const std::string& p) {
  double m = kWater;
  for (char c : p) m += Residue(c);
  return m;
}

// Pieces cut after K or R (not before P), without missed cleavages, of plain residues only.
inline std::vector<std::string> TrypticPeptides(const std::string& sequence, size_t minLength = 7,
                                                size_t maxLength = 25) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < sequence.size(); ++i) {
    const bool cut = (sequence[i] == 'K' || sequence[i] == 'R') && (i + 1 >= sequence.size() || sequence[i + 1] != 'P');
    if (!cut && i + 1 < sequence.size()) continue;
    const std::string piece = sequence.substr(start, i + 1 - start);
    start = i + 1;
    if (piece.size() < minLength || piece.size() > maxLength) continue;
    if (std::all_of(piece.begin(), piece.end(), [](char c) { return Residue(c) > 0; })) out.push_back(piece);
  }
  return out;
}

struct Spectrum {
  std::string peptide;
  int charge = 2;
  double precursorMz = 0;
  std::vector<std::pair<double, double>> peaks;  // m/z, intensity; sorted by m/z
};

struct SpectrumShape {
  double keep = 0.7;          // share of the singly charged b and y ions present
  double mzErrorDa = 0.01;    // uniform fragment m/z error, plus or minus
  int noisePeaks = 40;
  int totalPeaks = 0;         // when above 0, noise fills the scan up to this many peaks
};

inline Spectrum Simulate(const std::string& peptide, int charge, std::mt19937& random, const SpectrumShape& shape = {}) {
  std::uniform_real_distribution<double> unit(0, 1);
  Spectrum s;
  s.peptide = peptide;
  s.charge = charge;
  const double mass = PeptideMass(peptide);
  s.precursorMz = (mass + charge * kHydrogen) / charge;
  double prefix = 0;
  for (size_t i = 0; i + 1 < peptide.size(); ++i) {
    prefix += Residue(peptide[i]);
    const double b = prefix + kHydrogen, y = mass - prefix + kHydrogen;
    for (const double ion : {b, y}) {
      if (unit(random) >= shape.keep) continue;
      // The ion with the first isotope of its cluster, as an instrument records it.
      const double mz = ion + (unit(random) - 0.5) * 2 * shape.mzErrorDa, intensity = 20000 + 90000 * unit(random);
      s.peaks.emplace_back(mz, intensity);
      s.peaks.emplace_back(mz + kIsotopeSpacing, intensity * (0.3 + 0.4 * unit(random)));
    }
  }
  const int noise = shape.totalPeaks > 0 ? std::max(0, shape.totalPeaks - static_cast<int>(s.peaks.size())) : shape.noisePeaks;
  const double top = std::max(400.0, std::min(2000.0, mass));
  for (int k = 0; k < noise; ++k) {
    // Drawn one by one: the order in which arguments are evaluated differs between compilers.
    const auto intensity = 5000 + 30000 * unit(random);
    s.peaks.emplace_back(100 + unit(random) * (top - 100), intensity);
  }
  std::sort(s.peaks.begin(), s.peaks.end());
  return s;
}

inline std::string Number(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

// An intensity with one decimal, or six significant digits when it is small, so that a
// peak list in small units keeps its values.
inline std::string IntensityText(double x) {
  if (x >= 10) return Number(x, 1);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", x);
  return buf;
}

// One MGF block per spectrum, scan numbers from `firstScan`.
inline std::string Mgf(const std::vector<Spectrum>& spectra, int firstScan = 1) {
  std::string t;
  int scan = firstScan;
  for (const Spectrum& s : spectra) {
    t += "BEGIN IONS\nTITLE=scan " + std::to_string(scan) + "\nPEPMASS=" + Number(s.precursorMz, 5) +
         " 100000\nCHARGE=" + std::to_string(s.charge) + "+\nRTINSECONDS=" + std::to_string(60 + scan) +
         "\nSCANS=" + std::to_string(scan) + "\n";
    for (const auto& [mz, intensity] : s.peaks) t += Number(mz, 5) + " " + IntensityText(intensity) + "\n";
    t += "END IONS\n";
    ++scan;
  }
  return t;
}

}  // namespace sim

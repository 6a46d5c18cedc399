// Simulated HDX runs from a per-peptide uptake table (state, sequence, exposure, uptake in
// Da, retention in minutes): for every peptide of one state a reference scan of its singly
// charged b and y ions with their natural isotope clusters, and for every exposure above
// 0 a deuterated scan whose precursor carries the uptake and whose fragment clusters carry
// it spread evenly over the peptide's exchangeable residues (every residue but the first
// and the prolines). Masses come from the simulated-run table, with a plain cysteine.
#pragma once
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/simulated_run.h"

namespace simhdx {

inline constexpr double kDeuteriumShift = 1.006277;  // 2H - 1H

struct Exposure {
  double minutes = 0;
  double uptakeDa = 0;
  int retentionSec = 0;
};

struct Peptide {
  std::string sequence;
  int start = 0;  // 1-based first residue in the protein
  int charge = 2;
  int retentionSec = 0;
  std::vector<Exposure> exposures;  // above 0 only, in table order
};

inline double Residue(char c) { return sim::Residue(c) - (c == 'C' ? sim::kCarbamidomethyl : 0); }

inline double Mass(const std::string& p) {
  double m = sim::kWater;
  for (char c : p) m += Residue(c);
  return m;
}

inline std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) out.push_back(field);
  return out;
}

// The peptides of one state, in the table's order; exposure 0 gives the reference's
// retention. Lines that do not parse are skipped.
inline std::vector<Peptide> ReadUptakeTable(const std::string& path, const std::string& state) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header = SplitCsv(line);
  auto column = [&](const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return static_cast<int>(i);
    return -1;
  };
  const int cSeq = column("Sequence"), cStart = column("Start"), cState = column("State"), cExp = column("Exposure"),
            cUptake = column("Uptake"), cRt = column("RT");
  std::vector<Peptide> peptides;
  std::map<std::string, size_t> bySequence;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = SplitCsv(line);
    const int last = std::max({cSeq, cStart, cState, cExp, cUptake, cRt});
    if (last < 0 || static_cast<int>(f.size()) <= last || f[static_cast<size_t>(cState)] != state) continue;
    const std::string& seq = f[static_cast<size_t>(cSeq)];
    auto [it, added] = bySequence.emplace(seq, peptides.size());
    if (added) {
      Peptide p;
      p.sequence = seq;
      p.start = std::stoi(f[static_cast<size_t>(cStart)]);
      p.charge = Mass(seq) < 1600 ? 2 : 3;
      peptides.push_back(p);
    }
    Peptide& p = peptides[it->second];
    const double minutes = std::stod(f[static_cast<size_t>(cExp)]);
    const int retention = static_cast<int>(std::lround(std::stod(f[static_cast<size_t>(cRt)]) * 60));
    if (minutes == 0) p.retentionSec = retention;
    else p.exposures.push_back({minutes, std::stod(f[static_cast<size_t>(cUptake)]), retention});
  }
  return peptides;
}

// The first sequence of a FASTA file.
inline std::string FirstFastaSequence(const std::string& path) {
  std::ifstream in(path);
  std::string line, sequence;
  bool inEntry = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '>') {
      if (inEntry) break;
      inEntry = true;
      continue;
    }
    if (inEntry) sequence += line;
  }
  return sequence;
}

// Exchangeable residues among positions from..to (1-based) of the peptide.
inline int Exchangeable(const std::string& p, int from, int to) {
  int n = 0;
  for (int i = std::max(from, 2); i <= to; ++i) n += p[static_cast<size_t>(i - 1)] != 'P';
  return n;
}

// The label in Da a fragment holding residues from..to carries at this uptake.
inline double FragmentLabel(const std::string& p, int from, int to, double uptakeDa) {
  const int all = Exchangeable(p, 1, static_cast<int>(p.size()));
  return all == 0 ? 0 : uptakeDa * Exchangeable(p, from, to) / all;
}

// The centroided isotope cluster of a singly charged ion: natural isotopes (Poisson with
// one extra neutron per 1,800 Da) convolved with the deuterium count (binomial over the
// sites with the label's mean); combinations of one nominal mass merge into one peak.
// Peaks below 0.5 % of the largest are not recorded.
inline std::vector<std::pair<double, double>> IonCluster(double monoMz, double ionMass, int sites, double labelDa,
                                                         double topIntensity) {
  const double lambda = ionMass / 1800.0;
  std::vector<double> natural;
  for (int k = 0; k < 8; ++k) natural.push_back(std::exp(-lambda) * std::pow(lambda, k) / std::tgamma(k + 1.0));
  std::vector<double> deuterium(1, 1.0);
  if (sites > 0 && labelDa > 0) {
    const double p = std::min(1.0, labelDa / kDeuteriumShift / sites);
    deuterium.assign(static_cast<size_t>(sites) + 1, 0);
    for (int d = 0; d <= sites; ++d)
      deuterium[static_cast<size_t>(d)] =
          std::tgamma(sites + 1.0) / (std::tgamma(d + 1.0) * std::tgamma(sites - d + 1.0)) * std::pow(p, d) * std::pow(1 - p, sites - d);
  }
  std::vector<double> weight(natural.size() + deuterium.size(), 0), position(weight.size(), 0);
  for (size_t n = 0; n < natural.size(); ++n)
    for (size_t d = 0; d < deuterium.size(); ++d) {
      const double w = natural[n] * deuterium[d];
      weight[n + d] += w;
      position[n + d] += w * (monoMz + n * sim::kIsotopeSpacing + d * kDeuteriumShift);
    }
  double top = 0;
  for (double w : weight) top = std::max(top, w);
  std::vector<std::pair<double, double>> peaks;
  for (size_t k = 0; k < weight.size(); ++k)
    if (weight[k] >= 0.005 * top) peaks.emplace_back(position[k] / weight[k], topIntensity * weight[k] / top);
  return peaks;
}

// The scan of one peptide at one uptake (0: the reference): its b and y ions at charge 1.
inline std::vector<std::pair<double, double>> FragmentPeaks(const std::string& p, double uptakeDa) {
  const int n = static_cast<int>(p.size());
  const double mass = Mass(p);
  std::vector<std::pair<double, double>> peaks;
  double prefix = 0;
  for (int i = 1; i < n; ++i) {
    prefix += Residue(p[static_cast<size_t>(i - 1)]);
    const double b = prefix, y = mass - prefix;
    const double bLabel = FragmentLabel(p, 1, i, uptakeDa), yLabel = FragmentLabel(p, i + 1, n, uptakeDa);
    const int bSites = Exchangeable(p, 1, i), ySites = Exchangeable(p, i + 1, n);
    for (const auto& peak : IonCluster(b + sim::kHydrogen, b, bSites, bLabel, 20000 + 1000.0 * (i % 7)))
      peaks.push_back(peak);
    for (const auto& peak : IonCluster(y + sim::kHydrogen, y, ySites, yLabel, 30000 + 1000.0 * (i % 5)))
      peaks.push_back(peak);
  }
  std::sort(peaks.begin(), peaks.end());
  return peaks;
}

inline std::string MgfBlock(int scan, const std::string& title, double precursorMass, int charge, int retentionSec,
                            const std::vector<std::pair<double, double>>& peaks) {
  std::string t = "BEGIN IONS\nTITLE=" + title + "\nPEPMASS=" +
                  sim::Number((precursorMass + charge * sim::kHydrogen) / charge, 5) + " 100000\nCHARGE=" +
                  std::to_string(charge) + "+\nRTINSECONDS=" + std::to_string(retentionSec) +
                  "\nSCANS=" + std::to_string(scan) + "\n";
  for (const auto& [mz, intensity] : peaks) t += sim::Number(mz, 5) + " " + sim::IntensityText(intensity) + "\n";
  return t + "END IONS\n";
}

// One reference scan per peptide, in table order.
inline std::string ReferenceMgf(const std::vector<Peptide>& peptides) {
  std::string t;
  int scan = 1;
  for (const Peptide& p : peptides) {
    t += MgfBlock(scan, p.sequence, Mass(p.sequence), p.charge, p.retentionSec, FragmentPeaks(p.sequence, 0));
    ++scan;
  }
  return t;
}

// One deuterated scan per peptide and exposure, titled "sequence exposure".
inline std::string DeuteratedMgf(const std::vector<Peptide>& peptides) {
  std::string t;
  int scan = 1;
  for (const Peptide& p : peptides)
    for (const Exposure& e : p.exposures) {
      t += MgfBlock(scan, p.sequence + " " + sim::Number(e.minutes, 3), Mass(p.sequence) + e.uptakeDa, p.charge,
                    e.retentionSec, FragmentPeaks(p.sequence, e.uptakeDa));
      ++scan;
    }
  return t;
}

}  // namespace simhdx

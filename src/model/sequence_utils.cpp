#include "model/sequence_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/globals.h"
#include "ui/log.h"

int CountBasicResidues(std::string_view sequence, int start) {
  int n = start;
  for (char c : sequence)
    if (c == 'R' || c == 'K' || c == 'H') ++n;
  return n;
}

std::string ScrambleSequence(std::string_view text) {
  // The letters are taken from the front one by one and parked at a cursor that walks
  // two places left each time; this builds the same permutation directly, in one pass.
  const size_t n = text.size();
  const size_t h = n / 2;
  std::string out;
  out.reserve(n);
  for (size_t k = 0; k < h; ++k) {
    out += text[h + k];
    out += text[h - 1 - k];
  }
  if (n % 2 == 1) out += text[n - 1];
  return out;
}

namespace {

// One charge term of the net-charge sum, formed in double and kept as float.
float Term(double count, double exponent, double sign) {
  return static_cast<float>(sign * count / (std::pow(10.0, exponent) + 1.0));
}

}  // namespace

namespace {

struct ResidueCharges {
  int nD = 0, nE = 0, nC = 0, nY = 0, nH = 0, nK = 0, nR = 0;
};

// A count for every character value: a branch per residue mispredicts on every other one.
ResidueCharges CountChargedResidues(std::string_view sequence) {
  std::array<int, 256> count{};
  for (char c : sequence) ++count[static_cast<unsigned char>(c)];
  auto of = [&](char c) { return count[static_cast<unsigned char>(c)]; };
  return {of('D'), of('E'), of('C'), of('Y'), of('H'), of('K'), of('R')};
}

// The pH steps of the search and the powers of ten of every term at each step, worked
// out once: the same double values std::pow gives inside the loop.
struct PhSteps {
  static constexpr int kTerms = 9;
  std::vector<float> pH;
  std::vector<std::array<double, kTerms>> powers;
  PhSteps() {
    float step = 0;
    for (;;) {
      const double p = step;
      const double exponents[kTerms] = {3.65 - p, 3.9 - p, 4.07 - p, 8.18 - p, 10.46 - p,
                                        p - 6.04, p - 8.2, p - 10.54, p - 12.48};
      std::array<double, kTerms> row{};
      for (int t = 0; t < kTerms; ++t) row[static_cast<size_t>(t)] = std::pow(10.0, exponents[t]);
      pH.push_back(step);
      powers.push_back(row);
      if (step >= 14) break;
      step = static_cast<float>(step + 0.01);
    }
  }
};

float TermOfPower(double count, double power, double sign) { return static_cast<float>(sign * count / (power + 1.0)); }

const PhSteps& Steps() {
  static const PhSteps steps;
  return steps;
}

}  // namespace

std::optional<float> IsoelectricPointQuiet(std::string_view sequence) {
  const PhSteps& steps = Steps();
  const ResidueCharges n = CountChargedResidues(sequence);
  auto netCharge = [&](size_t k) {
    const auto& w = steps.powers[k];
    float net = TermOfPower(1, w[0], -1);
    net += TermOfPower(n.nD, w[1], -1);
    net += TermOfPower(n.nE, w[2], -1);
    net += TermOfPower(n.nC, w[3], -1);
    net += TermOfPower(n.nY, w[4], -1);
    net += TermOfPower(n.nH, w[5], 1);
    net += TermOfPower(1, w[6], 1);
    net += TermOfPower(n.nK, w[7], 1);
    net += TermOfPower(n.nR, w[8], 1);
    return net;
  };
  // Every term falls from one step to the next, and rounding keeps that order, so the net
  // charge never rises: the first step without a positive charge is found by halving. The
  // last step (pH 14) gives up.
  size_t first = 0, none = steps.pH.size() - 1;
  while (first < none) {
    const size_t mid = first + (none - first) / 2;
    if (netCharge(mid) <= 0)
      none = mid;
    else
      first = mid + 1;
  }
  if (first + 1 == steps.pH.size()) return std::nullopt;
  return steps.pH[first];
}

float IsoelectricPoint(std::string_view sequence) {
  if (const std::optional<float> pI = IsoelectricPointQuiet(sequence)) return *pI;
  ui::Log("Error: pH is higher than 14");
  return Steps().pH.back();
}

float IsoelectricPointPlain(std::string_view sequence) {
  int nD = 0, nE = 0, nC = 0, nY = 0, nH = 0, nK = 0, nR = 0;
  for (char c : sequence) {
    switch (c) {
      case 'D': ++nD; break;
      case 'E': ++nE; break;
      case 'C': ++nC; break;
      case 'Y': ++nY; break;
      case 'H': ++nH; break;
      case 'K': ++nK; break;
      case 'R': ++nR; break;
      default: break;
    }
  }
  float pH = 0;
  for (;;) {
    const double p = pH;
    float net = Term(1, 3.65 - p, -1);  // C-terminal carboxyl
    net += Term(nD, 3.9 - p, -1);
    net += Term(nE, 4.07 - p, -1);
    net += Term(nC, 8.18 - p, -1);
    net += Term(nY, 10.46 - p, -1);
    net += Term(nH, p - 6.04, 1);
    net += Term(1, p - 8.2, 1);  // N-terminal amine
    net += Term(nK, p - 10.54, 1);
    net += Term(nR, p - 12.48, 1);
    if (pH >= 14) {
      ui::Log("Error: pH is higher than 14");
      break;
    }
    if (net <= 0) break;
    pH = static_cast<float>(pH + 0.01);  // the step is added in double, then stored as float
  }
  return pH;
}

void CalculatePI(int protein) {
  if (protein < 1 || protein >= static_cast<int>(Proteins.size())) return;
  Proteins[protein].pI = IsoelectricPoint(Proteins[protein].Sequence);
}

int NeedlemanWunschDistance(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return static_cast<int>(a.size() + b.size());
  // The table is symmetric in its two texts; keep the rows as short as possible.
  if (b.size() > a.size()) std::swap(a, b);
  const size_t m = a.size(), n = b.size();
  std::vector<int> prev(n + 1), cur(n + 1);
  for (size_t j = 0; j <= n; ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= m; ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= n; ++j) {
      const int diagonal = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cur[j] = std::min({prev[j] + 2, cur[j - 1] + 2, diagonal});
    }
    std::swap(prev, cur);
  }
  return prev[n];
}

/*
 * Holds the de novo steps in their plain form on Tdenovo records. It reads a tab-separated block
 * library and sums residue frequencies per block. It builds y or b ladders and counts hits by
 * visiting the peaks in order for each ion. It also tests for a complementary peak and sums a row
 * score. Ladders are sized n + 1 with index 0 unused. A block must be fragmented before
 * Countblockhits or RowScore runs, because both read the ladder vectors that fragmenting sizes.
 * Every lookup uses residue set 0.
 */
#include "denovo/denovo_oracle.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "model/residues.h"
#include "model/settings.h"
#include "model/text_utils.h"
#include "ui/numbers.h"

namespace plain {
namespace {

// Same test as IsDenovoPeak, plus m/z strictly above StartMZ; missing per-peak entries count as
// relative intensity 0 and as neither isotope nor loss.
bool Candidate(const TScan& scan, size_t j, float StartMZ) {
  const int rel = j < scan.RelativeIntensity.size() ? scan.RelativeIntensity[j] : 0;
  const bool isotope = j < scan.peaktype.size() && scan.peaktype[j] == "isotope";
  const bool loss = j < scan.IsLossPeak.size() && scan.IsLossPeak[j];
  return scan.mz[j] > StartMZ && rel >= 1 && !isotope && !loss;
}

// Replaces the whole fragment and sizes every vector n + 1 so ions index 1..n. Only the y ladder
// keeps per-ion sequence text.
void EmptyLadder(Tfragment& f, size_t n, bool withSequence) {
  f = Tfragment();
  f.mz.assign(n + 1, 0.f);
  f.Z.assign(n + 1, 0);
  f.ion.assign(n + 1, PeakLabel());
  f.count.assign(n + 1, 0);
  f.observed.assign(n + 1, false);
  f.ObservedIntensity.assign(n + 1, 0.f);
  f.ObservedMZ.assign(n + 1, 0.f);
  f.byconflict.assign(n + 1, false);
  if (withSequence) f.sequence.assign(n + 1, std::string());
}

// b selects the b series. The y series resets Score and builds it from ranks; the b series keeps
// Score. ConflictingBY is only ever raised here; LoadBlocks is where it is cleared.
int Countblockhits(Tdenovo& block, const TScan& scan, float StartMZ, bool b) {
  block.CumIntensity = 0;
  block.fragmentstoto = 0;
  if (!b) block.Score = 0;
  Tfragment& f = block.DenovoFragment;
  int hits = 0;
  for (size_t k = 1; k < f.mz.size(); ++k) {
    for (size_t j = 1; j < scan.mz.size(); ++j) {
      if (!Candidate(scan, j, StartMZ)) continue;
      // Only the first candidate within 0.2 counts for an ion. A non-candidate is skipped before
      // the 10 m/z stop test, so it never ends the walk.
      if (std::fabs(scan.mz[j] - f.mz[k]) <= 0.2f) {
        ++hits;
        block.CumIntensity += ui::Round(scan.intensity[j]);
        f.observed[k] = true;
        // The stored intensity is the relative one, while CumIntensity sums the rounded absolute
        // intensities.
        f.ObservedIntensity[k] = static_cast<float>(scan.RelativeIntensity[j]);
        f.ObservedMZ[k] = scan.mz[j];
        if (!b) block.Score += 10 - (j < scan.IntensityRank.size() ? scan.IntensityRank[j] : 0);
        if (b && j < scan.Iontype.size() && scan.Iontype[j] == "y") {
          f.byconflict[k] = true;
          block.ConflictingBY = true;
        }
        break;
      }
      if (scan.mz[j] - f.mz[k] > 10.0f) break;
    }
  }
  if (b) {
    if (!block.sequence.empty() && block.sequence[0] == 'R')
      block.CumIntensity = ui::Round(static_cast<double>(block.CumIntensity) * 0.8);
    else if (block.sequence.find('R') != std::string::npos)
      block.CumIntensity = ui::Round(static_cast<double>(block.CumIntensity) * 0.9);
  }
  block.fragmentstoto = hits;
  return hits;
}

}  // namespace

// A first pass counts lines so the list can be sized lines + 1. Line k goes into entry k - 1. A
// line is taken only if it has at least three tab fields, a numeric mass, an integer charge and
// only known residue letters. An empty first field passes the letter test.
bool LoadBlocks(const std::string& path, std::vector<Tdenovo>& list) {
  std::ifstream count(path, std::ios::binary);
  if (!count) return false;
  size_t lines = 0;
  for (std::string line; std::getline(count, line);) ++lines;
  list.assign(lines + 1, Tdenovo());
  std::ifstream in(path, std::ios::binary);
  size_t k = 0;
  for (std::string line; std::getline(in, line);) {
    ++k;
    // Drops the carriage return of CRLF files so the last field parses.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = SplitAtTabs(line);
    if (fields.empty()) continue;
    double mass = 0;
    int64_t z = 0;
    if (fields.size() < 3 || !ui::TryStrToFloat(fields[1], mass) || !ui::TryStrToInt(fields[2], z)) continue;
    if (!std::all_of(fields[0].begin(), fields[0].end(), [](char c) { return GetResidueIndex(std::string(1, c)) > 0; }))
      continue;
    Tdenovo& block = list[k - 1];
    block.sequence = fields[0];
    block.residues = static_cast<int32_t>(fields[0].size());
    block.Mass = static_cast<float>(mass);
    block.Z = static_cast<int32_t>(z);
    block.ConflictingBY = false;
  }
  return true;
}

// Adds each letter's Frequency from the first matching residue among 1..20; a letter with no match
// adds nothing.
void CalculateBlockFrequency(std::vector<Tdenovo>& list) {
  const auto& table = ResidueSets[0].Residue;
  for (Tdenovo& block : list) {
    float f = 0;
    for (char letter : block.sequence)
      for (size_t j = 1; j <= 20 && j < table.size(); ++j)
        if (table[j].SLN == std::string(1, letter)) {
          f = static_cast<float>(static_cast<double>(f) + static_cast<double>(table[j].Frequency));
          break;
        }
    block.Frequency = f;
  }
}

// Starts from water plus M and adds residues from the end of the sequence. Ion k is the last k
// residues + water + M + H; for "GA", ion 1 uses A and ion 2 adds G.
void FragDenovoBlockY(Tdenovo& block, float M) {
  const size_t n = block.sequence.size();
  EmptyLadder(block.DenovoFragment, n, true);
  Tfragment& f = block.DenovoFragment;
  float running = static_cast<float>(static_cast<double>(ResidueSets[0].water) + static_cast<double>(M));
  std::string text;
  for (size_t k = 1; k <= n; ++k) {
    const char letter = block.sequence[n - k];
    running = static_cast<float>(static_cast<double>(running) +
                                 static_cast<double>(ResidueMass(static_cast<unsigned char>(letter), 0)));
    text.insert(text.begin(), letter);
    f.mz[k] = static_cast<float>(static_cast<double>(running) + static_cast<double>(HydrogenMass));
    f.Z[k] = 1;
    f.ion[k] = "Y";
    f.count[k] = static_cast<int32_t>(k);
    f.sequence[k] = text;
    // Unobserved ions keep -25, so RowScore takes 25 off per missed ion. Three ions with one found
    // at 40 sum to 40 - 50 = -10 plus the bonus.
    f.ObservedIntensity[k] = -25.0f;
  }
}

// The b ladder adds the first k residues to M plus H, with no water.
void FragDenovoBlockB(Tdenovo& block, float M) {
  const size_t n = block.sequence.size();
  EmptyLadder(block.DenovoFragment, n, false);
  Tfragment& f = block.DenovoFragment;
  float running = M;
  for (size_t k = 1; k <= n; ++k) {
    running = static_cast<float>(static_cast<double>(running) +
                                 static_cast<double>(ResidueMass(static_cast<unsigned char>(block.sequence[k - 1]), 0)));
    f.mz[k] = static_cast<float>(static_cast<double>(running) + static_cast<double>(HydrogenMass));
    f.Z[k] = 1;
    f.ion[k] = "B";
    f.count[k] = static_cast<int32_t>(k);
    f.ObservedIntensity[k] = -25.0f;
  }
}

int CountblockhitsY(Tdenovo& block, const TScan& scan, float StartMZ) { return Countblockhits(block, scan, StartMZ, false); }
int CountblockhitsB(Tdenovo& block, const TScan& scan, float StartMZ) { return Countblockhits(block, scan, StartMZ, true); }

// -INFINITY removes the m/z floor from the candidate test. An ion number outside 1..n gives 0.
int CheckCompPeak(const Tdenovo& block, int I, const TScan& scan) {
  const auto& mz = block.DenovoFragment.mz;
  if (I < 1 || static_cast<size_t>(I) >= mz.size()) return 0;
  const float target = static_cast<float>(static_cast<double>(scan.precursormass) - static_cast<double>(mz[static_cast<size_t>(I)]) +
                                          2.0 * static_cast<double>(HydrogenMass));
  int found = 0;
  for (size_t j = 1; j < scan.mz.size(); ++j)
    if (Candidate(scan, j, -INFINITY) && std::fabs(scan.mz[j] - target) <= 0.2f) found = 1;
  return found;
}

// Divides each conflicting ion's rounded intensity by the divisor with integer division, which
// truncates toward zero.
int64_t RowScore(const Tdenovo& block, int conflictDivisor, int bonus) {
  const Tfragment& f = block.DenovoFragment;
  int64_t sum = bonus;
  for (size_t k = 1; k < f.ObservedIntensity.size(); ++k) {
    int64_t t = ui::Round(f.ObservedIntensity[k]);
    if (f.byconflict[k] && conflictDivisor != 0) t /= conflictDivisor;
    sum += t;
  }
  return sum;
}

}  // namespace plain

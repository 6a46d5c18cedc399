/*
 * Builds the proton-mobility pair table and counts how many expected fragment ions of a peptide,
 * cut between two table residues, land on peaks of a scan. InitProMobTable must run first, since
 * both pair tests read ProMobTable. The plain paths build each ladder into the shared CidFragment
 * and count against raw peaks. The fast paths compute the same ladders into local vectors, count
 * against peaks sorted once per scan and spread the work over threads, then rebuild CidFragment so
 * it ends as the plain loop leaves it. Level 2 scores each result; level 1 sums peptide counts per
 * protein.
 */
#include "search/promob.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "input/progress.h"
#include "model/fragment.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/peak_types.h"
#include "model/residues.h"
#include "model/settings.h"
#include "search/scoring_records.h"
#include "search/sorted_peaks.h"
#include "ui/log.h"

namespace {

// One row of kPairs: a two-character pair and its three 0/1 flags, copied field for field into
// TProMobFragment.
struct ProMobPair {
  const char* pair;
  int32_t mobile, partiallyMobile, nonMobile;
};

// Row order here is the order of ProMobTable entries 1 to 95.
constexpr ProMobPair kPairs[] = {
    {"VE", 1, 0, 0}, {"VS", 1, 1, 0}, {"IA", 1, 0, 0}, {"VA", 1, 0, 0}, {"VL", 1, 0, 0}, {"LG", 1, 0, 0},
    {"LS", 1, 0, 0}, {"VN", 1, 1, 0}, {"IS", 1, 1, 0}, {"IG", 1, 1, 0}, {"VT", 1, 1, 0}, {"VV", 1, 0, 0},
    {"IT", 1, 0, 0}, {"VD", 1, 0, 0}, {"LY", 1, 0, 0}, {"YG", 1, 0, 0}, {"IV", 1, 0, 0}, {"LT", 1, 0, 0},
    {"II", 1, 0, 0}, {"VG", 1, 1, 0}, {"IL", 1, 0, 0}, {"VY", 1, 0, 0}, {"FF", 1, 0, 0}, {"IN", 1, 1, 0},
    {"FG", 1, 0, 0}, {"LP", 1, 1, 1}, {"VP", 1, 1, 0}, {"IP", 1, 1, 0}, {"EP", 1, 1, 1}, {"TP", 1, 1, 0},
    {"SP", 1, 0, 0}, {"DP", 1, 1, 1}, {"AP", 1, 1, 0}, {"NP", 1, 1, 0}, {"QP", 1, 1, 0}, {"YP", 1, 1, 0},
    {"FP", 1, 1, 1}, {"DL", 0, 1, 1}, {"DA", 0, 1, 1}, {"DG", 0, 1, 1}, {"DF", 0, 1, 1}, {"DS", 0, 1, 1},
    {"DY", 0, 1, 1}, {"NG", 0, 1, 0}, {"DH", 0, 1, 1}, {"KF", 0, 1, 0}, {"DW", 0, 1, 0}, {"IH", 0, 1, 0},
    {"HG", 0, 1, 0}, {"HA", 0, 1, 0}, {"QG", 0, 1, 0}, {"LH", 0, 1, 1}, {"KG", 0, 1, 0}, {"KM", 0, 1, 0},
    {"KA", 0, 1, 0}, {"VF", 0, 1, 0}, {"HP", 1, 1, 0}, {"KP", 1, 1, 0}, {"MP", 1, 1, 0}, {"DN", 0, 1, 1},
    {"DR", 0, 0, 1}, {"DI", 0, 0, 1}, {"DE", 0, 0, 1}, {"EG", 0, 0, 1}, {"DV", 0, 0, 1}, {"DD", 0, 0, 1},
    {"DK", 0, 0, 1}, {"EK", 0, 0, 1}, {"DQ", 0, 0, 1}, {"DT", 0, 0, 1}, {"EA", 0, 0, 1}, {"RH", 0, 0, 1},
    {"RD", 0, 0, 1}, {"EI", 0, 0, 1}, {"EQ", 0, 0, 1}, {"EN", 0, 0, 1}, {"ED", 0, 0, 1}, {"KR", 0, 0, 1},
    {"RP", 0, 0, 1}, {"ER", 0, 0, 1}, {"EY", 0, 0, 1}, {"LC", 1, 0, 0}, {"WP", 1, 0, 0}, {"NN", 0, 1, 0},
    {"KH", 0, 1, 0}, {"KI", 0, 1, 0}, {"KL", 0, 1, 0}, {"KS", 0, 1, 0}, {"KV", 0, 1, 0}, {"KY", 0, 1, 0},
    {"ND", 0, 1, 0}, {"NE", 0, 1, 0}, {"NT", 0, 1, 0}, {"VW", 0, 1, 0}, {"EL", 0, 0, 1},
};
// Keeps the row count tied to the 95 pairs promised in promob.h.
static_assert(std::size(kPairs) == 95);

// Ions at m/z 100 or below never match; neither does any ion at level 1 beyond this.
constexpr float kLowestMatchedMz = 100.0f;
// Level-1 matching uses this fixed m/z tolerance instead of ToleranceMS2.
constexpr float kLevel1Tolerance = 0.4f;
// CapMatches turns a count of 30 or more into 0: 29 stays 29, while 30 becomes 0.
constexpr int kMatchesCountedAsNone = 30;

enum class Series { Y, B };

// The plain pair test walks the table.
bool InTable(char nSide, char cSide) {
  // Entry 0 is the blank one; entries whose fragpep is not exactly two characters never match.
  for (size_t i = 1; i < ProMobTable.size(); ++i) {
    const std::string& p = ProMobTable[i].fragpep;
    if (p.size() == 2 && p[0] == nSide && p[1] == cSide) return true;
  }
  return false;
}

// The same answers from one lookup of all character pairs, built from the table as it is.
class PairLookup {
 public:
  // One byte per ordered pair of chars, 65536 in all. The table is read only here, so later edits
  // to ProMobTable are not seen by an existing lookup.
  PairLookup() : bits_(256 * 256, 0) {
    for (size_t i = 1; i < ProMobTable.size(); ++i) {
      const std::string& p = ProMobTable[i].fragpep;
      if (p.size() == 2) bits_[Key(p[0], p[1])] = 1;
    }
  }
  bool operator()(char nSide, char cSide) const { return bits_[Key(nSide, cSide)] != 0; }

 private:
  // Chars go through unsigned char so negative values still land in 0..255; e.g. 'V','E' gives
  // 86*256+69 = 22085.
  static size_t Key(char a, char b) { return static_cast<size_t>(static_cast<unsigned char>(a)) * 256 + static_cast<unsigned char>(b); }
  std::vector<uint8_t> bits_;
};

// Calls emit(mz, charge, residues) for every ion of the ladder, site by site and charge
// by charge within a site. Each site sums its own residues in single precision.
template <typename IsPair, typename Emit>
void ForEachProMobIon(std::string_view s, Series series, int maxCharge, const IsPair& isPair, Emit emit) {
  const int length = static_cast<int>(s.size());
  // With no residue sets, water is 0 and y ions carry no water term.
  const double water = ResidueSets.empty() ? 0.0 : static_cast<double>(ResidueSets[0].water);
  const double h = HydrogenMass;
  // Residue masses come from set 0, whatever the peptide's own set or modifications.
  auto residue = [&](int position) { return ResidueMass(static_cast<unsigned char>(s[static_cast<size_t>(position - 1)]), 0); };
  // Site a lies between residues a and a+1 (1-based), so sites run 1..length-1 and a peptide
  // shorter than two residues yields nothing.
  for (int a = 1; a <= length - 1; ++a) {
    if (!isPair(s[static_cast<size_t>(a - 1)], s[static_cast<size_t>(a)])) continue;
    // Each site restarts its float sum, so an ion's mass does not depend on earlier sites, and
    // both ladder builders, which share this function, give identical m/z.
    float mass = 0;
    int residues = 0;
    // Example for length 5, site 2: y sums residues 3..5 (3 residues), while b sums residues 1..2
    // (2 residues).
    if (series == Series::Y) {
      for (int i = a + 1; i <= length; ++i) mass += residue(i);
      residues = length - a;
    } else {
      for (int i = 1; i <= a; ++i) mass += residue(i);
      residues = a;
    }
    const double neutral = series == Series::Y ? mass + water : mass;
    // m/z = (neutral + z·H)/z; e.g. neutral 1000 at z 2 gives (1000 + 2H)/2. A maxCharge of 0 or
    // less emits nothing.
    for (int z = 1; z <= maxCharge; ++z) emit(static_cast<float>((neutral + z * h) / z), z, residues);
  }
}

void BuildLadder(const TPeptide* peptide, Series series, int maxCharge) {
  // Cleared first, so a null peptide leaves CidFragment empty.
  ClearFragments(CidFragment);
  if (peptide == nullptr) return;
  FragmentEntry e;
  e.ion = series == Series::Y ? "y" : "b";
  e.ABC = "A";
  ForEachProMobIon(peptide->sequence, series, maxCharge, InTable, [&](float mz, int z, int residues) {
    e.mz = mz;
    e.Z = z;
    // count carries the number of residues in the fragment.
    e.count = residues;
    AppendFragment(CidFragment, e);
  });
}

void LadderMz(std::string_view sequence, Series series, int maxCharge, const PairLookup& pairs,
              std::vector<float>& out) {
  // Same walk as BuildLadder, so out holds the same m/z values in the same order.
  out.clear();
  ForEachProMobIon(sequence, series, maxCharge, pairs, [&](float mz, int, int) { out.push_back(mz); });
}

bool ProMobPeak(const TScan& scan, size_t j) {
  // Isotope peaks never count. An index past the intensity list reads as 0 and passes only when
  // AverageIntensity is 0 or less.
  if (IsIsotope(scan, j)) return false;
  const float intensity = j < scan.intensity.size() ? scan.intensity[j] : 0.0f;
  return intensity >= scan.AverageIntensity;
}

int CapMatches(int64_t matches) { return matches >= kMatchesCountedAsNone ? 0 : static_cast<int>(matches); }

int ChargeOf(const TScanResult& r) {
  // A result naming no scan gets charge 0, so its ladders are empty and it matches nothing.
  const TScan* scan = ScanRecord(r.ScanID);
  return scan != nullptr ? scan->numcharge : 0;
}

int CountLadderMatches(const std::vector<float>& ladder, const SortedPeaks::View& peaks) {
  int64_t matches = 0;
  for (float mz : ladder)
    if (mz > kLowestMatchedMz) matches += CountWithin(peaks.mz, peaks.size, mz, ToleranceMS2);
  return CapMatches(matches);
}

bool QualifiesForAll(const TScanResult& r) { return r.Frag_Total >= MinFragments && !r.Crosslink; }
bool IsCrosslink(const TScanResult& r) { return r.Crosslink; }

// The scores of every result `qualifies` accepts. Each scan's peaks are sorted once; the
// results are then scored in index order, in blocks spread over threads (a result's
// scores depend on its own peptide and scan alone), and consecutive results of one
// peptide and charge share its ladders. CidFragment ends as the plain loop leaves it.
// With resetOthers the scores of the results left out become 0. scanStep(s) runs for every
// scan before any result is scored, resultStep(r) for every result after its own scores,
// each on the thread that did the rest of its scan or result.
// byScan: every result grouped by scan, or null: the scans whose peaks are sorted are then
// found in a walk of the results. With a walk, the window pumps between slices of each
// walk of the scans and of the results.
template <typename Qualifies, typename ScanStep, typename ResultStep>
void ScoreResultsByScan(Qualifies qualifies, bool resetOthers, const ResultGroups* byScan, ScanStep scanStep,
                        ResultStep resultStep, ResultWalk* walk = nullptr) {
  // Built once per call from the table as it stands at that moment.
  const PairLookup pairs;
  const int last = LastResultIndex();
  const int threads = ScoringThreads();
  LoopPump* const pump = walk != nullptr ? &walk->pump : nullptr;
  const size_t scanCount = Scans.size();
  // Scans with a result to score; with the groups, scans with any result.
  std::vector<uint8_t> hasResults(scanCount, 0);
  if (byScan != nullptr) {
    // With groups, any result marks its scan, qualifying or not; scans beyond the groups stay
    // unmarked.
    for (size_t s = 0; s < scanCount && s < byScan->size(); ++s) hasResults[s] = byScan->begin(s) != byScan->end(s);
  } else {
    // Without groups, a parallel pass marks the scans of qualifying results. Several results of
    // one scan may store at once, hence the relaxed atomic store; all store 1, so order does not
    // matter.
    SpreadBlocks(static_cast<size_t>(last) + 1, 16384, threads, pump, [&](size_t first, size_t end) {
      for (size_t r = std::max<size_t>(first, 1); r < end; ++r) {
        const TScanResult& result = ScanResults[r];
        if (qualifies(result) && ScanRecord(result.ScanID) != nullptr)
          std::atomic_ref<uint8_t>(hasResults[static_cast<size_t>(result.ScanID)]).store(1, std::memory_order_relaxed);
      }
    });
  }
  // The sorted peaks of scans [b * kScansPerBlock, ...), one group per scan.
  constexpr size_t kScansPerBlock = 256;
  // Rounded up: e.g. 600 scans need 3 blocks of 256.
  std::vector<SortedPeaks> blocks((scanCount + kScansPerBlock - 1) / kScansPerBlock);
  SpreadBlocks(scanCount, kScansPerBlock, threads, pump, [&](size_t first, size_t end) {
    // first / kScansPerBlock selects this block's own SortedPeaks, so threads never write the same
    // element.
    SortedPeaks& peaks = blocks[first / kScansPerBlock];
    peaks.Clear();
    for (size_t s = first; s < end; ++s) {
      const TScan& scan = Scans[s];
      // Scans without results are still added, with no peaks, so group s % 256 of a block stays
      // scan s.
      if (hasResults[s])
        peaks.Add(scan, 1, [&](size_t j) { return ProMobPeak(scan, j); });
      else
        peaks.Add(scan, 1, [](size_t) { return false; });
      // scanStep runs once its scan's peaks are in, before the results pass starts.
      scanStep(s);
    }
  });
  auto viewOf = [&](int scan) {
    const size_t s = static_cast<size_t>(scan);
    return blocks[s / kScansPerBlock].Group(s % kScansPerBlock);
  };
  // Caches the last y and b ladders. They are rebuilt only when the peptide or charge changes, so
  // a run of results of one peptide and charge reuses them.
  struct Ladders {
    const TPeptide* peptide = nullptr;
    int charge = -1;
    std::vector<float> y, b;
    void For(const TPeptide* p, int z, const PairLookup& pairs) {
      if (p == peptide && z == charge) return;
      // A missing peptide yields an empty sequence and empty ladders.
      const std::string_view sequence = p != nullptr ? p->sequence.str() : std::string_view();
      LadderMz(sequence, Series::Y, z, pairs, y);
      LadderMz(sequence, Series::B, z, pairs, b);
      peptide = p;
      charge = z;
    }
  };
  auto score = [&](TScanResult& result, const SortedPeaks::View& view, Ladders& ladders) {
    ladders.For(PeptideRecord(result.ProteinAID, result.PeptideAID), ChargeOf(result), pairs);
    // Matches the plain FragmentCount - 1: e.g. 4 y ions give 3, while no ions give -1, stored as
    // 0.
    const int expected = static_cast<int>(ladders.y.size()) - 1;
    result.YIFFYScore = CountLadderMatches(ladders.y, view);
    result.YIFFBScore = CountLadderMatches(ladders.b, view);
    result.YIFFExpected = expected < 0 ? 0 : expected;
  };
  // Each block's last result scored: the last of all is the one whose ions stay behind.
  constexpr size_t kResultsPerBlock = 1024;
  // Rounded up over results 0..last: last 2047 gives (2047+1024)/1024 = 2 blocks.
  std::vector<int> lastOfBlock((static_cast<size_t>(last) + kResultsPerBlock) / kResultsPerBlock, 0);
  SpreadBlocks(
      static_cast<size_t>(last) + 1, kResultsPerBlock, threads, pump,
      [&](size_t first, size_t end) {
        // One cache per block, so threads share no ladders.
        Ladders ladders;
        for (size_t r = std::max<size_t>(first, 1); r < end; ++r) {
          TScanResult& result = ScanResults[r];
          if (qualifies(result)) {
            // Results ascend within a block, so this ends as the block's highest qualifying index.
            lastOfBlock[first / kResultsPerBlock] = static_cast<int>(r);
            // A result naming no scan has no charge and nothing to match.
            score(result, ScanRecord(result.ScanID) != nullptr ? viewOf(result.ScanID) : SortedPeaks::View{}, ladders);
          } else if (resetOthers) {
            // YIFFExpected is left as it was.
            result.YIFFYScore = result.YIFFBScore = 0;
          }
          // Runs for every result from 1 on, whether scored or not.
          resultStep(r);
        }
      },
      PublishEntries(walk));
  // The last scored result's b ions stay in CidFragment.
  const int lastScored = lastOfBlock.empty() ? 0 : *std::max_element(lastOfBlock.begin(), lastOfBlock.end());
  if (lastScored > 0) {
    const TScanResult& result = ScanResults[static_cast<size_t>(lastScored)];
    // Rebuilds that result's b ions, the ones the plain loop's last YiffScoreResult leaves in
    // CidFragment.
    ProMobBIons(result.ProteinAID, result.PeptideAID, ChargeOf(result));
  }
}

void ResetResultScores() {
  // YIFFExpected is not reset.
  for (int r = 1; r <= LastResultIndex(); ++r) {
    ScanResults[static_cast<size_t>(r)].YIFFYScore = 0;
    ScanResults[static_cast<size_t>(r)].YIFFBScore = 0;
  }
}

// The frame of the level-1 scoring: log, progress, pumps and the abort poll around
// scoreProtein(i), which gives the sum of a forwarded protein.
template <typename ScoreProtein>
void RunYiffLevel1(ScoreProtein scoreProtein) {
  ui::Log("YIFF mode activate, Level 1");
  ShowActivity("YIFF");
  // Protein 0 is never scored; last is the highest index.
  const int last = static_cast<int>(Proteins.size()) - 1;
  SetProgressMax(last < 0 ? 0 : last);
  SetProgressPosition(0);
  LoopPump pump;
  int i = 1;
  while (i <= last) {
    TProtein& protein = Proteins[static_cast<size_t>(i)];
    // Proteins that are excluded or not forwarded get 0 without being scored.
    const int64_t sum = protein.IncludeProtein && protein.L1ForwardToYiff ? scoreProtein(i) : 0;
    protein.L1YiffyScore = SaturateToInt32(sum);
    // pump.Step decides when the window gets its turn; progress is set only then.
    pump.Step([&] { SetProgressPosition(i); });
    ++i;
    // The abort check follows the increment, so the protein just scored keeps its score and the
    // zeroing starts after it.
    if (AbortSearch) break;
  }
  // Scores of an earlier run must not rank proteins this run never reached.
  for (; i <= last; ++i) Proteins[static_cast<size_t>(i)].L1YiffyScore = 0;
  ShowActivity("");
  SetProgressPosition(0);
}

}  // namespace

void InitProMobTable() {
  // Entry 0 is a blank record. assign drops any earlier contents, so a second call does not
  // duplicate rows.
  ProMobTable.assign(1, TProMobFragment{});
  for (const ProMobPair& p : kPairs) {
    TProMobFragment f;
    f.fragpep = p.pair;
    f.fragM = p.mobile;
    f.fragPM = p.partiallyMobile;
    f.fragNM = p.nonMobile;
    // Nres and Cres are the residue indices of the pair's first and second letter.
    f.Nres = GetResidueIndex(f.fragpep.substr(0, 1));
    f.Cres = GetResidueIndex(f.fragpep.substr(1, 1));
    ProMobTable.push_back(std::move(f));
  }
}

void ProMobYIons(int protein, int peptide, int maxCharge) {
  BuildLadder(PeptideRecord(protein, peptide), Series::Y, maxCharge);
}

void ProMobBIons(int protein, int peptide, int maxCharge) {
  BuildLadder(PeptideRecord(protein, peptide), Series::B, maxCharge);
}

void ProMobYIonsSingle(int protein, int peptide) { ProMobYIons(protein, peptide, 1); }

void ProMobYIonsTemplate(int peptide) {
  // An index outside WorkProtein's list passes null, leaving CidFragment empty.
  const bool inList = peptide >= 1 && static_cast<size_t>(peptide) < WorkProtein.Peptides.size();
  BuildLadder(inList ? &WorkProtein.Peptides[static_cast<size_t>(peptide)] : nullptr, Series::Y, 4);
}

int CountProMobMatches(int scanIndex) {
  const TScan* scan = ScanRecord(scanIndex);
  // A scan index with no record scores 0.
  if (scan == nullptr) return 0;
  int64_t matches = 0;
  for (float ion : CidFragment.mz) {
    // The negated test also drops NaN ions.
    if (!(ion > kLowestMatchedMz)) continue;
    // Peaks start at 1. Every ion is checked against every peak, so one peak can count for several
    // ions.
    for (size_t j = 1; j < scan->mz.size(); ++j)
      if (ProMobPeak(*scan, j) && std::fabs(scan->mz[j] - ion) <= ToleranceMS2) ++matches;
  }
  return CapMatches(matches);
}

void YiffScoreResult(int result) {
  // An index out of range leaves the result unchanged.
  if (result < 1 || result > LastResultIndex()) return;
  TScanResult& r = ScanResults[static_cast<size_t>(result)];
  const int charge = ChargeOf(r);
  ClearFragments(CidFragment);
  // The y ions are built and counted before the b ions replace them; the scores are written only
  // after both counts.
  ProMobYIons(r.ProteinAID, r.PeptideAID, charge);
  const int expected = FragmentCount(CidFragment) - 1;
  const int yMatches = CountProMobMatches(r.ScanID);
  ClearFragments(CidFragment);
  ProMobBIons(r.ProteinAID, r.PeptideAID, charge);
  r.YIFFBScore = CountProMobMatches(r.ScanID);
  r.YIFFYScore = yMatches;
  r.YIFFExpected = expected < 0 ? 0 : expected;
}

void YiffScoreAllResultsPlain() {
  // All results are zeroed first, so those failing QualifiesForAll end at 0.
  ResetResultScores();
  const int last = LastResultIndex();
  SetProgressMax(last);
  for (int r = 1; r <= last; ++r) {
    if (QualifiesForAll(ScanResults[static_cast<size_t>(r)])) YiffScoreResult(r);
    // Progress is set after every result.
    SetProgressPosition(r);
  }
  SetProgressPosition(0);
}

void YiffScoreAllResults() {
  SetProgressMax(LastResultIndex());
  // resetOthers true zeroes the results left out, as ResetResultScores does in the plain path.
  ScoreResultsByScan(QualifiesForAll, true, nullptr, [](size_t) {}, [](size_t) {});
  SetProgressPosition(0);
}

void YiffScoreAllResults(const ResultGroups& byScan, const std::function<void(size_t)>& scanStep,
                         const std::function<void(size_t)>& resultStep) {
  SetProgressMax(LastResultIndex());
  ScoreResultsByScan(QualifiesForAll, true, &byScan, scanStep, resultStep);
  SetProgressPosition(0);
}

void YiffScoreCrosslinksPlain() {
  // No reset here: linear results keep whatever scores they had.
  for (int r = 1; r <= LastResultIndex(); ++r)
    if (ScanResults[static_cast<size_t>(r)].Crosslink) YiffScoreResult(r);
}

void YiffScoreCrosslinks() {
  ResultWalk walk("Cross-link YIFF scores", static_cast<size_t>(LastResultIndex()));
  // resetOthers false matches the plain loop, which leaves other results alone; the walk lends its
  // pump to every pass.
  ScoreResultsByScan(IsCrosslink, false, nullptr, [](size_t) {}, [](size_t) {}, &walk);
}

bool CountsForYiffScore(const TScanResult& r) {
  // Uses Frag_Monos, not the Frag_Total that QualifiesForAll tests.
  return r.Frag_Monos >= MinFragments && r.resultscore >= MinScore && !r.Crosslink;
}

namespace {

int32_t YiffYScore(const TScanResult& r) { return r.YIFFYScore; }

}  // namespace

void SumYiffScoresPlain() { SumPerProteinPlain(&TProtein::L2YIFFscore, CountsForYiffScore, YiffYScore); }
void SumYiffScores(const ResultGroups& byProtein) {
  SumPerProtein(&TProtein::L2YIFFscore, byProtein, CountsForYiffScore, YiffYScore);
}
void SumYiffScores() { SumYiffScores(AllResultsByProtein()); }

int YiffMatchPeptide(int protein, int peptide) {
  const TPeptide* p = PeptideRecord(protein, peptide);
  if (p == nullptr) return 0;
  int64_t matches = 0;
  // Every entry of UniquePrecursors is tried; a NaN precursor mass fails the tolerance test.
  for (const TUniquePrecursor& u : UniquePrecursors) {
    if (!(std::fabs(u.precursormass - p->mass) <= ToleranceDa)) continue;
    // Scan entries start at 1, while top-peak flags start at 0.
    for (size_t k = 1; k < u.Scans.size(); ++k) {
      const TScan* scan = ScanRecord(u.Scans[k]);
      if (scan == nullptr) continue;
      const size_t peaks = std::min(scan->IsTopPeak.size(), scan->mz.size());
      for (size_t j = 0; j < peaks; ++j) {
        if (!scan->IsTopPeak[j]) continue;
        for (float ion : CidFragment.mz)
          if (std::fabs(scan->mz[j] - ion) <= kLevel1Tolerance) ++matches;
      }
    }
  }
  // Saturated to the int32 range.
  return SaturateToInt32(matches);
}

void YiffLevel1Plain() {
  RunYiffLevel1([](int i) {
    int64_t sum = 0;
    const auto& peptides = Proteins[static_cast<size_t>(i)].Peptides;
    for (size_t j = 1; j < peptides.size(); ++j) {
      // Only mass-matched peptides count. Each builds its ions into CidFragment before matching,
      // so CidFragment ends with the last one's ions.
      if (!peptides[j].MassMatched) continue;
      ProMobYIonsSingle(i, static_cast<int>(j));
      sum += YiffMatchPeptide(i, static_cast<int>(j));
    }
    return sum;
  });
}

void YiffLevel1() {
  // Unique precursors that name scans, by mass; every scan's top peaks by m/z.
  std::vector<uint32_t> precursors;
  // Index 0 is included; only precursors with a Scans list longer than 1 and a real mass are kept.
  for (size_t u = 0; u < UniquePrecursors.size(); ++u)
    if (UniquePrecursors[u].Scans.size() > 1 && !std::isnan(UniquePrecursors[u].precursormass))
      precursors.push_back(static_cast<uint32_t>(u));
  // stable_sort keeps equal masses in index order.
  std::stable_sort(precursors.begin(), precursors.end(), [](uint32_t a, uint32_t b) {
    return UniquePrecursors[a].precursormass < UniquePrecursors[b].precursormass;
  });
  std::vector<float> precursorMass;
  precursorMass.reserve(precursors.size());
  for (uint32_t u : precursors) precursorMass.push_back(UniquePrecursors[u].precursormass);
  SortedPeaks topPeaks;
  topPeaks.Clear();
  // One group per scan, so the group index is the scan index; peaks are taken from 0, and only
  // flagged top peaks are kept.
  for (const TScan& scan : Scans)
    topPeaks.Add(scan, 0, [&](size_t j) { return j < scan.IsTopPeak.size() && scan.IsTopPeak[j]; });

  // Shared by all proteins of this run.
  const PairLookup pairs;
  std::vector<float> ladder;
  int lastProtein = 0, lastPeptide = 0;
  RunYiffLevel1([&](int i) {
    int64_t sum = 0;
    const auto& peptides = Proteins[static_cast<size_t>(i)].Peptides;
    for (size_t j = 1; j < peptides.size(); ++j) {
      const TPeptide& peptide = peptides[j];
      if (!peptide.MassMatched) continue;
      // Recorded before the empty check, since the plain loop builds ions for every mass-matched
      // peptide.
      lastProtein = i;
      lastPeptide = static_cast<int>(j);
      LadderMz(peptide.sequence, Series::Y, 1, pairs, ladder);
      // An empty ladder adds nothing, so the precursor search is skipped.
      if (ladder.empty()) continue;
      // k is a position in the mass-sorted list; precursors[k] maps it back to a UniquePrecursors
      // index.
      ForEachWithin(precursorMass.data(), static_cast<uint32_t>(precursorMass.size()), peptide.mass, ToleranceDa,
                    [&](uint32_t k) {
                      for (size_t s = 1; s < UniquePrecursors[precursors[k]].Scans.size(); ++s) {
                        const int scan = UniquePrecursors[precursors[k]].Scans[s];
                        if (ScanRecord(scan) == nullptr) continue;
                        const SortedPeaks::View view = topPeaks.Group(static_cast<size_t>(scan));
                        // Adds the top peaks of this scan within 0.4 of each ion.
                        for (float ion : ladder) sum += CountWithin(view.mz, view.size, ion, kLevel1Tolerance);
                      }
                    });
    }
    return sum;
  });
  // Rebuilds the ions of the last mass-matched peptide visited, so CidFragment ends as in
  // YiffLevel1Plain; nothing is rebuilt when no peptide was visited.
  if (lastProtein > 0) ProMobYIonsSingle(lastProtein, lastPeptide);
}

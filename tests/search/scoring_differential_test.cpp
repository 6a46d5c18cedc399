// The fast scoring steps against their plain loops on seeded random runs: every field the
// steps write, the lists they leave behind and their log lines must be the same.
#include <cstdio>
#include <functional>
#include <random>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "input/unique_precursors.h"
#include "model/peptide_state.h"
#include "model/spectrum_utils.h"
#include "search/internal_fragments.h"
#include "search/peptide_observations.h"
#include "search/promob.h"
#include "search/protein_scoring.h"
#include "search/result_scoring.h"
#include "search/scoring_records.h"
#include "scoring_fixture.h"

namespace {

// Each check has the same shape. Generate or GenerateMany fills the search globals, and ExpectSame
// saves them and runs the plain loop on one thread. For every entry of threadCounts_ it then puts
// the saved start back, runs the fast step and compares the two runs through the text lines of
// Observed.
class ScoringDifferential : public ScoringTest {
 protected:
  // A copy of each global the steps read or write, so that every thread count starts from the same
  // input as the plain loop did.
  struct State {
    std::vector<TScan> scans;
    std::vector<TScanResult> results;
    std::vector<TProtein> proteins;
    std::vector<TUniquePrecursor> precursors;
    Tfragment fragments;
    std::vector<TInternalFragment> internal;
  };
  static State Save() { return {Scans, ScanResults, Proteins, UniquePrecursors, CidFragment, InternalFragments}; }
  static void Restore(const State& s) {
    Scans = s.scans;
    ScanResults = s.results;
    Proteins = s.proteins;
    UniquePrecursors = s.precursors;
    CidFragment = s.fragments;
    InternalFragments = s.internal;
    // ResultCount is not part of State. It is rebuilt as the index of the last result, since index
    // 0 is the blank entry. Without this, a run that shortened it (the fewer-counted case) would
    // leave the next run counting fewer results.
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
  }

  // A run with the awkward cases in it: shared and duplicate m/z, peaks out of order,
  // isotope and unlabelled peaks, unannotated scans, tied scores, indices that name
  // nothing, copies of one sequence with and without modifications, blank entries.
  // `scale` multiplies the numbers of proteins, results and scans: enough of them are
  // spread over threads in many pieces.
  void Generate(uint32_t seed, int scale = 1) {
    // All randomness comes from this one generator, so a seed always gives the same run within one
    // standard library.
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    const std::string letters = "VLDKEPGAISNT";

    // Index 0 stays a blank protein, and proteins are numbered from 1. Results use the
    // out-of-range values 0 and proteinCount + 1 to name nothing.
    Proteins.assign(1, TProtein{});
    // For example, uniform(2, 7) = 4 with scale 100 gives 400 proteins.
    const int proteinCount = uniform(2, 7) * scale;
    for (int p = 1; p <= proteinCount; ++p) {
      Proteins.emplace_back();
      TProtein& protein = Proteins.back();
      protein.Name = "P" + std::to_string(p);
      protein.IncludeProtein = chance(0.8);
      protein.L1ForwardToYiff = chance(0.8);
      protein.L1YiffyScore = uniform(0, 3);
      // One protein in five gets -1. The rest get a half-step value from 0 to 4.
      protein.Voskelscore = chance(0.2) ? -1.0f : static_cast<float>(uniform(0, 8)) / 2;
      // Peptide 0 is a blank entry, and AddPeptide's returned index is used to reach the new
      // peptide.
      protein.Peptides.resize(1);
      const int peptides = uniform(0, 8);
      for (int k = 0; k < peptides; ++k) {
        std::string s;
        // At step k, uniform(1, k) picks one of the peptides already added after the blank, so a
        // sequence repeats within the protein.
        if (k > 0 && chance(0.3)) {
          s = Proteins.back().Peptides[static_cast<size_t>(uniform(1, k))].sequence;
        } else {
          // A length of 0 gives an empty sequence.
          const int length = uniform(0, 12);
          for (int i = 0; i < length; ++i) s += letters[static_cast<size_t>(uniform(0, static_cast<int>(letters.size()) - 1))];
        }
        // The two zeros make an unmodified peptide twice as likely as each other mass. 10 and 10.5
        // put two near-equal masses side by side.
        const float modmasses[] = {0, 0, 16, 5, 10, 10.5f};
        const int index = AddPeptide(s, modmasses[uniform(0, 5)], p);
        TPeptide& peptide = Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(index)];
        peptide.MassMatched = chance(0.7);
        peptide.Extra.Edit().observations = uniform(0, 1);
        peptide.FirstRes = uniform(-1, 20);
        // One peptide in ten gets a NaN mass, which every comparison against it fails.
        if (chance(0.1)) peptide.mass = std::nanf("");
      }
      // A trailing blank peptide entry. The precursor masses below skip it along with entry 0.
      protein.Peptides.emplace_back();
      protein.Sequence.clear();
      for (int i = uniform(0, 25); i > 0; --i) protein.Sequence += letters[static_cast<size_t>(uniform(0, 11))];
    }
    const int scanCount = uniform(1, 12) * scale;
    ScanResults.assign(1, TScanResult{});
    for (int r = uniform(0, 40) * scale; r > 0; --r) {
      // Protein 0 and proteinCount + 1 name nothing. The scan id below ranges the same way, and
      // the peptide index can reach one past the last entry.
      const int protein = uniform(0, proteinCount + 1);
      const int peptides = protein >= 1 && protein <= proteinCount
                               ? static_cast<int>(Proteins[static_cast<size_t>(protein)].Peptides.size())
                               : 2;
      const int index = AddResult(uniform(0, scanCount + 1), uniform(0, peptides), uniform(0, 6), chance(0.15), protein);
      TScanResult& result = ScanResults[static_cast<size_t>(index)];
      result.Frag_Monos = uniform(0, 6);
      result.resultscore = static_cast<float>(uniform(-2, 30)) / 2;
      result.ignore = chance(0.2);
      result.ResultGroup = uniform(1, 3);
      result.ProteinBID = uniform(0, proteinCount);
      result.PeptideBID = uniform(0, 3);
      result.DoubleFragmentations = uniform(0, 3);
      result.averageRelativeinternalintensity = uniform(0, 50);
      result.error_ppm = static_cast<float>(uniform(0, 20)) / 4;
      result.SNR = static_cast<float>(uniform(0, 8)) / 2;
      result.AverageRelativeHitIntensity = uniform(0, 3) * 40;
      result.YIFFYScore = uniform(0, 5);
      // Sums that saturate, so the order of adding shows.
      if (chance(0.05)) result.Frag_Total = chance(0.5) ? 2000000000 : -2000000000;
      if (chance(0.05)) result.YIFFYScore = chance(0.5) ? 2000000000 : -2000000000;
      if (chance(0.03)) result.resultscore = std::nanf("");
      if (chance(0.02)) result.resultscore = 3e9f;
    }
    // The blank result 0 may name a scan and a protein: the walks of every result count it.
    if (chance(0.3)) {
      // The blank result is changed only in place, so it stays at index 0 while its scan, protein,
      // score and fragments become real.
      TScanResult& blank = ScanResults[0];
      blank.ScanID = uniform(0, scanCount);
      blank.ProteinAID = uniform(0, proteinCount);
      blank.resultscore = static_cast<float>(uniform(0, 30)) / 2;
      blank.Frag_Total = uniform(0, 6);
    }
    // Peaks near the ions of the scan's own results: their ladders and internal fragments.
    auto ionsOf = [&](int scan) {
      std::vector<float> pool;
      for (const TScanResult& r : ScanResults) {
        if (r.ScanID != scan) continue;
        ProMobYIons(r.ProteinAID, r.PeptideAID, 3);
        pool.insert(pool.end(), CidFragment.mz.begin(), CidFragment.mz.end());
        ProMobBIons(r.ProteinAID, r.PeptideAID, 3);
        pool.insert(pool.end(), CidFragment.mz.begin(), CidFragment.mz.end());
        // PeptideAID can be 0 or past the end, and the protein can be out of range, so internal
        // fragments are taken only for a real peptide.
        if (const TProtein* protein = r.ProteinAID >= 1 && r.ProteinAID <= proteinCount ? &Proteins[static_cast<size_t>(r.ProteinAID)] : nullptr;
            protein != nullptr && r.PeptideAID >= 1 && static_cast<size_t>(r.PeptideAID) < protein->Peptides.size()) {
          std::vector<float> internal;
          InternalFragmentMz(protein->Peptides[static_cast<size_t>(r.PeptideAID)], internal);
          pool.insert(pool.end(), internal.begin(), internal.end());
        }
      }
      // With no results on the scan the pool would be empty, and uniform(0, -1) below would have
      // no valid range; 200 keeps one candidate.
      if (pool.empty()) pool.push_back(200);
      return pool;
    };
    Scans.assign(1, TScan{});
    for (int s = 1; s <= scanCount; ++s) {
      const std::vector<float> ionPool = ionsOf(s);
      std::vector<TestPeak> peaks;
      // Two of the five labels are blank, so two peaks in five come out unlabelled.
      const char* labels[] = {"", "", "mono", "isotope", "b3"};
      for (int j = uniform(0, 40); j > 0; --j) {
        float mz = ionPool[static_cast<size_t>(uniform(0, static_cast<int>(ionPool.size()) - 1))];
        // Shifts the peak by -0.30 to +0.30 in steps of 0.01.
        mz += static_cast<float>(uniform(-30, 30)) / 100;
        // Repeats the previous peak's m/z. The next line gives peaks in many scans the same m/z of
        // 100.
        if (chance(0.2) && !peaks.empty()) mz = peaks.back().mz;
        if (chance(0.05)) mz = 100.0f;
        peaks.push_back({mz, labels[uniform(0, 4)], static_cast<float>(uniform(0, 4) * 25), uniform(0, 100)});
      }
      const int index = AddScan(1000, uniform(0, 4), peaks);
      TScan& scan = Scans[static_cast<size_t>(index)];
      scan.AverageIntensity = static_cast<float>(uniform(0, 3) * 25);
      scan.TotalPeakIntensity = uniform(0, 5000);
      scan.matched = uniform(0, 2);
      scan.Iretention = uniform(0, 3000);
      scan.PrecursorIntensity = static_cast<float>(uniform(0, 40)) / 3;
      scan.Topresult = uniform(0, 3);
      // IsTopPeak is sized to the scan's m/z list before it is filled.
      scan.IsTopPeak.assign(scan.mz.size(), false);
      for (size_t j = 0; j < scan.IsTopPeak.size(); ++j) scan.IsTopPeak[j] = chance(0.5);
      if (chance(0.15)) {  // never annotated
        // The peaks stay, but both per-peak annotation lists are emptied.
        scan.peaktype.clear();
        scan.IsTopPeak.clear();
      }
    }

    UniquePrecursors.assign(1, TUniquePrecursor{});
    for (int u = uniform(0, 10); u > 0; --u) {
      TUniquePrecursor precursor;
      const TProtein& protein = Proteins[static_cast<size_t>(uniform(1, proteinCount))];
      // Takes a mass from entries 1 to size - 2, skipping the blank first and last peptides. This
      // needs more than two entries; otherwise 500 is used. The chosen mass may be NaN.
      precursor.precursormass = protein.Peptides.size() > 2
                                    ? protein.Peptides[static_cast<size_t>(uniform(1, static_cast<int>(protein.Peptides.size()) - 2))].mass
                                    : 500.0f;
      // Moves the precursor by -0.8 to +0.8.
      precursor.precursormass += static_cast<float>(uniform(-8, 8)) / 10;
      // Every list starts with scan 0, then adds up to three ids that may be 0 or scanCount + 1.
      precursor.Scans = {0};
      for (int k = uniform(0, 3); k > 0; --k) precursor.Scans.push_back(uniform(0, scanCount + 1));
      UniquePrecursors.push_back(precursor);
    }

    MinFragments = uniform(0, 4);
    MinScore = uniform(0, 8);
    // Both tolerances can be 0, so only exact m/z matches count.
    ToleranceMS2 = static_cast<float>(uniform(0, 4)) / 10;
    ToleranceDa = static_cast<float>(uniform(0, 6)) / 10;
    // One run in ten gets a total of 0.5; the others get 1 to 500.
    TotalPrecursorIntensity = chance(0.1) ? 0.5f : static_cast<float>(uniform(1, 500));
    AbortSearch = false;
  }

  // Tens of thousands of results on scans without peaks: enough that the results are
  // grouped in runs on several threads. Many scans and few results per scan, or few scans
  // and many.
  void GenerateMany(uint32_t seed, int scanCount) {
    // The test passes the scan count as the seed, so each size has its own fixed run.
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    Proteins.assign(1, TProtein{});
    const int proteinCount = 300;
    for (int p = 1; p <= proteinCount; ++p) {
      Proteins.emplace_back();
      Proteins.back().Peptides.resize(1);
      for (int k = uniform(0, 4); k > 0; --k) {
        // Each sequence is one letter repeated 1 to 9 times. With four letters, many peptides
        // across the 300 proteins share a sequence.
        const int index = AddPeptide(std::string(static_cast<size_t>(uniform(1, 9)), "VLDK"[uniform(0, 3)]), chance(0.3) ? 16 : 0, p);
        Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(index)].Extra.Edit().observations = uniform(0, 2);
      }
      Proteins.back().PeptidesObserved = uniform(0, 3);
    }
    Scans.assign(1, TScan{});
    for (int s = 1; s <= scanCount; ++s) {
      // Scans are added with no peaks, so steps that match peaks find nothing and only the result
      // walks do work.
      const int index = AddScan(1000, uniform(1, 3), {});
      Scans[static_cast<size_t>(index)].PrecursorIntensity = static_cast<float>(uniform(0, 40)) / 3;
    }
    ScanResults.assign(1, TScanResult{});
    // The number of results is fixed at 40000, whatever the scan count. With 2000 scans that is
    // about 20 results per scan; with 30000 scans it is about 1.3.
    for (int r = 40000; r > 0; --r) {
      const int protein = uniform(0, proteinCount + 1);
      const int index = AddResult(uniform(0, scanCount + 1), uniform(0, 5), uniform(0, 6), chance(0.15), protein);
      TScanResult& result = ScanResults[static_cast<size_t>(index)];
      // One result in a hundred gets a NaN score.
      result.resultscore = chance(0.01) ? std::nanf("") : static_cast<float>(uniform(-2, 30)) / 2;
      result.Frag_Monos = uniform(0, 6);
      result.YIFFYScore = uniform(0, 5);
      result.ResultGroup = uniform(1, 3);
      result.DoubleFragmentations = uniform(0, 3);
      result.ProteinBID = uniform(0, proteinCount);
      result.PeptideBID = uniform(0, 3);
      result.error_ppm = static_cast<float>(uniform(0, 20)) / 4;
      result.SNR = static_cast<float>(uniform(0, 8)) / 2;
    }
    MinFragments = uniform(0, 4);
    MinScore = uniform(0, 8);
    TotalPrecursorIntensity = 300;
    AbortSearch = false;
  }

  // Every field the scoring steps write, as text, floats exact.
  std::vector<std::string> Observed() const {
    std::vector<std::string> out;
    // The reserve is only a first guess; peptides, fragments and log lines grow the list past it.
    out.reserve(ScanResults.size() + Scans.size() + 4 * Proteins.size());
    auto f = [](double x) {
      char buf[40];
      // "%a" writes the exact bits of the double in hex, so a difference in the last bit shows.
      // NaN and infinity are printed as words.
      std::snprintf(buf, sizeof buf, "%a", x);
      return std::string(buf);
    };
    auto bits = [](const std::vector<bool>& v) {
      std::string t;
      for (bool b : v) t += b ? '1' : '0';
      return t;
    };
    // Fields joined by spaces, numbers written with snprintf: tens of thousands of lines
    // per comparison.
    auto line = [](const char* format, auto... fields) {
      char buf[512];
      std::snprintf(buf, sizeof buf, format, fields...);
      return std::string(buf);
    };
    for (size_t i = 0; i < ScanResults.size(); ++i) {
      const TScanResult& r = ScanResults[i];
      // One line per result, the blank 0 included, with the fields the steps write; floats go
      // through "%a" as doubles.
      out.push_back(line("result %zu: %d %d %d %d %d %d %a %d %d %d %a %d", i, int{r.ignore}, r.YIFFYScore, r.YIFFBScore,
                         r.YIFFExpected, r.DoubleFragmentations, r.averageRelativeinternalintensity,
                         static_cast<double>(r.resultscore), int{r.BestForScan}, r.NormalizedScore, r.FragmentCoverage,
                         static_cast<double>(r.SNR), r.AverageRelativeMissIntensity));
    }
    for (size_t s = 0; s < Scans.size(); ++s)
      out.push_back(line("scan %zu: %d %d %a %d", s, Scans[s].Topresult, Scans[s].Topscore,
                         static_cast<double>(Scans[s].HighestScore), static_cast<int>(Scans[s].matched)));
    for (size_t p = 0; p < Proteins.size(); ++p) {
      const TProtein& protein = Proteins[p];
      // The protein's scores and coverages, followed by one 0 or 1 for each entry of
      // ResidueCovered.
      out.push_back(line("protein %zu: %d %d %d %d %d %a %a %a %d %d %d %d %d ", p, int{protein.IncludeProtein},
                         protein.Ranking, protein.L1YiffyScore, protein.L2YIFFscore, protein.PeptidesObserved,
                         static_cast<double>(protein.L2PeptideCoverage), static_cast<double>(protein.ResidueCoverage),
                         static_cast<double>(protein.intensityscore), protein.FragmentScore,
                         protein.InternalFragmentScore, protein.CumulatedScanScoreHI, protein.peptidescore,
                         protein.AvgPepLength) +
                    bits(protein.ResidueCovered));
      for (size_t k = 0; k < protein.Peptides.size(); ++k) {
        const TPeptide& peptide = protein.Peptides[k];
        // The peptide's observation record. Its ResultPointers are written in stored order, so a
        // fast step must leave them in the plain loop's order, not just as the same set.
        std::string text = line("  peptide %zu: %d %d %d %a %d %lld %d [", k, peptide.Extra.Get().observations,
                                int{peptide.Extra.Get().ObservedAboveCutoff}, int{peptide.Extra.Get().LenientObservedAbove},
                                static_cast<double>(peptide.Extra.Get().BestScore), peptide.Extra.Get().BestResult,
                                static_cast<long long>(peptide.Extra.Get().CumRetn), peptide.Extra.Get().AvgRETN);
        for (int32_t r : peptide.Extra.Get().ResultPointers) text += std::to_string(r) + " ";
        out.push_back(text + "] " + PeptideExtraState(peptide));
      }
    }
    // The sizes of all eight arrays come first, so a step that grows one array and not the others
    // shows up even when mz keeps its length.
    const Tfragment& list = CidFragment;
    out.push_back("fragment arrays: " + std::to_string(list.mz.size()) + " " + std::to_string(list.Z.size()) + " " +
                  std::to_string(list.ion.size()) + " " + std::to_string(list.count.size()) + " " +
                  std::to_string(list.observed.size()) + " " + std::to_string(list.ABC.size()) + " " +
                  std::to_string(list.sequence.size()) + " " + std::to_string(list.CarriesXlink.size()));
    // Per entry, only mz, Z, ion, count, ABC and observed are written. sequence and CarriesXlink
    // are compared by size alone.
    for (size_t i = 0; i < list.mz.size(); ++i)
      out.push_back("fragment " + std::to_string(i) + ": " + f(list.mz[i]) + " " + std::to_string(list.Z[i]) + " " +
                    list.ion[i].str() + " " + std::to_string(list.count[i]) + " " + list.ABC[i].str() + " " +
                    std::to_string(list.observed[i]));
    for (size_t i = 0; i < InternalFragments.size(); ++i)
      out.push_back("internal " + std::to_string(i) + ": " + InternalFragments[i].sequence + " " +
                    f(InternalFragments[i].mz));
    // Log lines are compared in order with their times cut off, so a fast step must log the same
    // text in the same sequence.
    for (const std::string& line : LogWithoutTimes()) out.push_back("log: " + line);
    return out;
  }

  // Runs the plain loop on one thread and the fast step on each of `threadCounts_` from the
  // same state and reports the first difference.
  void ExpectSame(const char* name, const std::function<void()>& plain, const std::function<void()>& fast) {
    // The plain loop runs on the live state, which is the saved start at this point; only the fast
    // runs need Restore.
    const State start = Save();
    // Only this step's log lines are compared.
    log_.clear();
    Multithreading = false;
    plain();
    const std::vector<std::string> expected = Observed();
    for (int threads : threadCounts_) {
      Restore(start);
      log_.clear();
      // A count of 1 turns Multithreading off, so the fast step's single-thread path is checked
      // against the plain loop too.
      Multithreading = threads > 1;
#ifdef _OPENMP
      // Without OpenMP, each thread count only switches Multithreading.
      omp_set_num_threads(threads);
#endif
      fast();
      const std::vector<std::string> got = Observed();
      // Threading is reset before the asserts because a failing ASSERT_EQ returns from this
      // function. Otherwise, later steps and tests would run with threading still on.
      Multithreading = false;
#ifdef _OPENMP
      omp_set_num_threads(defaultThreads_);
#endif
      // The sizes are checked first so that the loop below can index both lists.
      ASSERT_EQ(got.size(), expected.size()) << name << ", " << threads << " threads";
      for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << name << ", " << threads << " threads, line " << i;
    }
  }

  // Every step against its plain loop on the run Generate made.
  void ExpectAllStepsSame() {
    // Nothing is restored between steps, so each step starts from what the earlier ones wrote.
    // Once a check passes, that state equals the plain loop's result.
    ExpectSame("YiffScoreAllResults", YiffScoreAllResultsPlain, [] { YiffScoreAllResults(); });
    ExpectSame("YiffScoreCrosslinks", YiffScoreCrosslinksPlain, [] { YiffScoreCrosslinks(); });
    ExpectSame("YiffLevel1", YiffLevel1Plain, [] { YiffLevel1(); });
    ExpectSame("ScoreLinearResults", ScoreLinearResultsPlain, [] { ScoreLinearResults(); });
    ExpectSame("ScoreCrosslinkResults", ScoreCrosslinkResultsPlain, [] { ScoreCrosslinkResults(); });
    // No plain loop of their own: on one thread they are their own oracle.
    ExpectSame("CalculateSNR", CalculateSNR, [] { CalculateSNR(); });
    ExpectSame("CalculateCrosslinkSNR", CalculateCrosslinkSNR, [] { CalculateCrosslinkSNR(); });
    ExpectYiffSnrAndLinearSame();
    ExpectSame("CalculateResidueCoverage", CalculateResidueCoverage, [] { CalculateResidueCoverage(); });
    ExpectResultWalksSame();
    ExpectSame("PeptideObservationStats", PeptideObservationStatsPlain, [] { PeptideObservationStats(); });
    ExpectSame("CountInternalFragmentHits", CountInternalFragmentHitsPlain, [] { CountInternalFragmentHits(); });
    ExpectSame("CrunchResults", CrunchResultsPlain, [] { CrunchResults(); });
    // Both sides run with default-built ScoringSettings.
    ExpectSame("AssignResults", [] { AssignResultsPlain(ScoringSettings{}); }, [] { AssignResults(ScoringSettings{}); });
    ExpectSame("RankProteins", RankProteinsPlain, [] { RankProteins(); });
    // Both sides take the threshold from the MinScore that Generate set.
    ExpectSame("PurgePoorProteins", [] { PurgePoorProteinsPlain(MinScore); }, [] { PurgePoorProteins(MinScore); });
  }

  // The three steps the search runs in one walk, against each step's plain loop in turn;
  // also with ResultCount short of the last result, whose later results keep their SNR.
  void ExpectYiffSnrAndLinearSame() {
    for (const bool fewerCounted : {false, true}) {
      auto counted = [fewerCounted] {
        // For example, 40001 entries give (40001 - 1) / 2 = 20000 counted results, leaving the
        // later 20000 uncounted.
        if (fewerCounted) ResultCount = static_cast<int>(ScanResults.size() - 1) / 2;
      };
      auto plain = [&] {
        counted();
        YiffScoreAllResultsPlain();
        CalculateSNR();
        ScoreLinearResultsPlain();
      };
      // The scan grouping is built inside the fast lambda, after counted() and after Restore, so
      // it groups the state the step actually scores.
      ExpectSame(fewerCounted ? "YiffSnrAndLinearScores, fewer counted" : "YiffSnrAndLinearScores", plain, [&] {
        counted();
        YiffSnrAndLinearScores(AllResultsByScan());
      });
    }
  }

  // The groups by protein and by scan built together, against each built alone.
  void ExpectGroupsSame() {
    // Each group becomes a vector of result indices, so both membership and the order within a
    // group are compared.
    auto lists = [](const ResultGroups& groups) {
      std::vector<std::vector<int>> out(groups.size());
      for (size_t g = 0; g < groups.size(); ++g) out[g].assign(groups.begin(g), groups.end(g));
      return out;
    };
    Multithreading = false;
    // The single-thread groupings built one at a time serve as the expected answer.
    const auto byProtein = lists(AllResultsByProtein()), byScan = lists(AllResultsByScan());
    for (int threads : threadCounts_) {
      Multithreading = threads > 1;
#ifdef _OPENMP
      omp_set_num_threads(threads);
#endif
      // The first member of the pair is compared against the protein grouping and the second
      // against the scan grouping.
      const auto both = AllResultsByProteinAndScan();
      EXPECT_EQ(lists(both.first), byProtein) << threads << " threads";
      EXPECT_EQ(lists(both.second), byScan) << threads << " threads";
    }
    // EXPECT_EQ does not return on failure, so this reset after the loop always runs.
    Multithreading = false;
#ifdef _OPENMP
    omp_set_num_threads(defaultThreads_);
#endif
  }

  // The steps that walk the results once, without ladders or peaks: cheap enough for
  // runs of many thousand results.
  void ExpectResultWalksSame() {
    // The groupings are checked first because the combined steps below take them as input.
    ExpectGroupsSame();
    ExpectSame("CalculateResultIntensityScore", CalculateResultIntensityScorePlain, [] { CalculateResultIntensityScore(); });
    ExpectSame("CalculateFragmentScore", CalculateFragmentScorePlain, [] { CalculateFragmentScore(); });
    ExpectSame(
        "PeptideObservationsAndFragmentScore",
        [] {
          PeptideObservationStatsPlain();
          CalculateFragmentScorePlain();
        },
        [] { PeptideObservationsAndFragmentScore(AllResultsByProtein()); });
    ExpectSame("CalculateInternalFragmentScore", CalculateInternalFragmentScorePlain,
               [] { CalculateInternalFragmentScore(); });
    ExpectSame("SumYiffScores", SumYiffScoresPlain, [] { SumYiffScores(); });
    ExpectSame("SumHighScores", SumHighScoresPlain, [] { SumHighScores(); });
    ExpectSame("ScorePeptides", ScorePeptidesPlain, [] { ScorePeptides(); });
    ExpectSame(
        "ScoreProteinsFromResults",
        [] {
          ScorePeptidesPlain();
          CalculateResidueCoverage();
          // The plain side logs the same two lines as the combined step, in the same place between
          // the steps.
          ui::LogStatus("matching expected fragmentation");
          SumYiffScoresPlain();
          // The time at the start of this line differs between runs. LogWithoutTimes cuts it when
          // it has the "HH:MM:SS" shape, so only the remaining text is compared.
          ui::Log(ui::TimeText() + " - Done: matching expected fragmentation");
          CalculateFinalProteinScore();
        },
        [] { ScoreProteinsFromResults(AllResultsByProtein()); });
    ExpectSame("CheckResultRedundancy", CheckResultRedundancyPlain, [] { CheckResultRedundancy(); });
    ExpectSame("NormaliseResultScores", NormaliseResultScoresPlain, [] { NormaliseResultScores(); });
    ExpectSame(
        "CheckRedundancyAndNormalise",
        [] {
          CheckResultRedundancyPlain();
          NormaliseResultScoresPlain();
        },
        [] { CheckRedundancyAndNormalise(); });
  }

  // Small runs fit in one piece of work: two counts tell whether threading is on at all.
  std::vector<int> threadCounts_ = {1, 4};
#ifdef _OPENMP
  // Taken when the fixture is built, so each run can put the thread count back afterwards.
  const int defaultThreads_ = omp_get_max_threads();
#endif
};

TEST_F(ScoringDifferential, FastStepsMatchTheirPlainLoops) {
  // Covers 150 small runs, each with different awkward cases.
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    // Names the seed in any failure message, so the failing run can be made again with
    // Generate(seed).
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Generate(seed);
    ExpectAllStepsSame();
    // A failed ASSERT in a helper only returns from that helper. This check stops the loop at the
    // first mismatch rather than going on to later seeds.
    if (HasFatalFailure()) return;
  }
}

// Runs large enough that every step spreads its scans, proteins and results over threads
// in many pieces.
TEST_F(ScoringDifferential, LargeRunsMatchTheirPlainLoopsOnAnyThreadCount) {
  for (uint32_t seed = 1001; seed <= 1004; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    threadCounts_ = {1, 2, 4, 8};
    // A scale of 100 multiplies the numbers of proteins, results and scans by 100.
    Generate(seed, 100);
    ExpectAllStepsSame();
    if (HasFatalFailure()) return;
  }
}

// Runs long enough that the results are grouped by scan and by protein in several runs,
// and the largest score is looked for in several pieces.
TEST_F(ScoringDifferential, ManyResultsMatchTheirPlainLoopsOnAnyThreadCount) {
  threadCounts_ = {1, 2, 4, 8};
  // 2000 scans give many results per scan; 30000 give about one each.
  for (const int scans : {2000, 30000}) {
    SCOPED_TRACE(testing::Message() << scans << " scans");
    GenerateMany(static_cast<uint32_t>(scans), scans);
    ExpectSame("ScoreLinearResults", ScoreLinearResultsPlain, [] { ScoreLinearResults(); });
    ExpectSame("ScoreCrosslinkResults", ScoreCrosslinkResultsPlain, [] { ScoreCrosslinkResults(); });
    ExpectSame("PeptideObservationStats", PeptideObservationStatsPlain, [] { PeptideObservationStats(); });
    ExpectSame("AssignResults", [] { AssignResultsPlain(ScoringSettings{}); }, [] { AssignResults(ScoringSettings{}); });
    // Results of one scan are far apart in the list, so the threads mark their scans together.
    ExpectSame("CalculateSNR", CalculateSNR, [] { CalculateSNR(); });
    ExpectSame("CalculateCrosslinkSNR", CalculateCrosslinkSNR, [] { CalculateCrosslinkSNR(); });
    ExpectResultWalksSame();
    // The last result scored, whose ions stay behind, in the list's last block of results;
    // and in an earlier block, when every later result is of the other kind (-1: as made,
    // 0: no later cross-link, 1: only cross-links later).
    for (const int later : {-1, 0, 1}) {
      // For -1 the loop is skipped and the flags keep their generated mix (about 15% cross-links).
      // For 0 and 1, results from 20000 on become all linear or all cross-links. The first pass
      // runs before any flag is changed.
      for (size_t r = 20000; later >= 0 && r < ScanResults.size(); ++r) ScanResults[r].Crosslink = later == 1;
      ExpectSame("YiffScoreAllResults", YiffScoreAllResultsPlain, [] { YiffScoreAllResults(); });
      ExpectSame("YiffScoreCrosslinks", YiffScoreCrosslinksPlain, [] { YiffScoreCrosslinks(); });
      ExpectYiffSnrAndLinearSame();
    }
    // Checked after both the 2000 and the 30000 scan runs, so a mismatch with 2000 scans skips the
    // larger run.
    if (HasFatalFailure()) return;
  }
}

}  // namespace

// The indexed XODYS searches on 1 to 8 threads against their plain loops on random
// proteins, scans and linkers: the same candidates in the same order, the same protein
// flags, the same pending pair and fragment list left behind.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "crosslink/crosslink_candidates.h"
#include "crosslink/crosslink_search.h"
#include "crosslink/xodys_search.h"
#include "crosslink_fixture.h"

namespace {

// random_ is reseeded for each seed, so each seed's data can be reproduced.
class XodysOracle : public CrosslinkTest {
 protected:
  std::mt19937 random_{1};
  // Both bounds are inclusive.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

  // large: the first protein has a few hundred peptides, more than one worker takes at once.
  void MakeProteins(bool large) {
    // K appears twice, which makes lysines more frequent.
    static const std::string letters = "GASPVTKEDRLNKMW";
    const int proteins = Uniform(3, 6);
    Proteins.resize(1);
    for (int p = 1; p <= proteins; ++p) {
      const int index = AddProteinNamed("P" + std::to_string(p));
      TProtein& protein = Proteins[static_cast<size_t>(index)];
      // About 15% of proteins are left unaccepted or unselected, so the searches must skip them.
      protein.L1accept = Chance(0.85);
      protein.SelectedForCrosslink = Chance(0.85);
      int first = 1;
      // Only a large run gives the first protein 200 to 300 peptides; otherwise each protein has 8
      // to 25.
      for (int k = large && p == 1 ? Uniform(200, 300) : Uniform(8, 25); k > 0; --k) {
        std::string seq(static_cast<size_t>(Uniform(3, 14)), 'G');
        for (char& r : seq) r = letters[static_cast<size_t>(Uniform(0, static_cast<int>(letters.size()) - 1))];
        // About one peptide in ten carries an oxidation of 15.995.
        const int b = AddPeptide(seq, Chance(0.1) ? 15.995f : 0.0f, index);
        TPeptide& pep = Pep(index, b);
        // One in five starts right after the previous peptide; the rest start up to three residues
        // later.
        pep.FirstRes = Chance(0.2) ? first : first + Uniform(0, 3);
        first = pep.FirstRes + static_cast<int>(seq.size());
        // One slot per residue plus slot 0, all unmodified.
        pep.Mods.Edit().ResidueSmod.assign(seq.size() + 1, 0);
        if (pep.Mods.Get().modmass != 0) {
          pep.Mods.Edit().Suffix = " Oxidation";
          pep.Mods.Edit().Modifications = 1;
          // For oxidised peptides, marks one random residue from 1 to the length.
          pep.Mods.Edit().ResidueSmod.Set(static_cast<size_t>(Uniform(1, static_cast<int>(seq.size()))), 1);
        }
        // Each flag is set on about 70% of peptides, so the observed and dead-end filters have
        // peptides on both sides.
        pep.Extra.Edit().LenientObservedAbove = Chance(0.7);
        pep.Extra.Edit().DeadEndObserved = Chance(0.7);
      }
    }
  }

  // Draws a protein and a peptide, skipping the slot-0 placeholders, and returns both numbers
  // through the references.
  const TPeptide& RandomPeptide(int& protein, int& peptide) {
    protein = Uniform(1, static_cast<int>(Proteins.size()) - 1);
    peptide = Uniform(1, static_cast<int>(Proteins[static_cast<size_t>(protein)].Peptides.size()) - 1);
    return Pep(protein, peptide);
  }

  // Each scan's precursor is two random peptides plus the linker mass plus noise.
  void MakeScans(float linkerMass) {
    Scans.resize(1);
    for (int s = Uniform(20, 40); s > 0; --s) {
      int pa = 0, a = 0, pb = 0, b = 0;
      const TPeptide& x = RandomPeptide(pa, a);
      const TPeptide& y = RandomPeptide(pb, b);
      // Most scans are within 0.03 of the true mass; the rest are off by up to 30 Da and should
      // mostly fail to match.
      const float noise = Chance(0.7) ? static_cast<float>(Uniform(-30, 30)) / 1000.0f : static_cast<float>(Uniform(-3000, 3000)) / 100.0f;
      std::vector<TestPeak> peaks;
      for (const TPeptide* p : {&x, &y}) {
        double m = 0;
        // Cumulative residue masses plus a proton, skipping slot 0; half the b-type peaks are
        // kept, each shifted by up to 0.1.
        for (size_t i = 1; i < p->sequence.size(); ++i) {
          m += p->ResMass[i];
          if (Chance(0.5)) peaks.push_back({static_cast<float>(m + HydrogenMass + Uniform(-100, 100) / 1000.0)});
        }
      }
      // Up to 30 noise peaks between 500 and 2000.
      for (int k = Uniform(0, 30); k > 0; --k) peaks.push_back({static_cast<float>(Uniform(50000, 200000)) / 100.0f});
      for (TestPeak& p : peaks) {
        if (Chance(0.05)) p.type = "isotope";
        p.intensity = static_cast<float>(Uniform(10, 200));
      }
      // Precursor charge from 2 to 5.
      const int scan = AddScan(x.mass + linkerMass + y.mass + noise, Uniform(2, 5), peaks);
      // Most peak charges are 0; the rest are 1 to 3; slot 0 is left as it is.
      for (size_t k = 1; k < Scans[static_cast<size_t>(scan)].peakCharge.size(); ++k)
        Scans[static_cast<size_t>(scan)].peakCharge[k] = Chance(0.8) ? 0 : Uniform(1, 3);
    }
  }

  // A peak no reader would keep, as a scan built in memory may still hold: the tables must
  // not size themselves by its value.
  static void AddStrayPeak(float mz) {
    // Goes onto the last scan directly, not through AddScan; all six peak arrays grow together so
    // they keep the same length.
    TScan& s = Scans.back();
    s.mz.push_back(mz);
    s.intensity.push_back(200);
    s.peakCharge.push_back(0);
    s.RelativeIntensity.push_back(50);
    s.peaktype.push_back("");
    s.Iontype.push_back("");
  }

  // Everything the searches leave behind, compared member by member through the defaulted ==.
  struct Outcome {
    std::vector<std::tuple<std::string, int, int, int, int, int, int, int, int, float, float, int, float>> candidates;
    std::vector<bool> intra, selected;
    std::vector<float> fragments;
    std::tuple<int, int, int, int, int, int, float> pending;
    bool operator==(const Outcome&) const = default;
  };
  static Outcome Observe() {
    Outcome o;
    for (const Tcrosslink& c : Crosslinks)
      o.candidates.emplace_back(c.Description + c.ModificationA + "|" + c.ModificationB, c.ProteinA, c.PeptideA, c.ProteinB,
                                c.PeptideB, c.RelativeResA, c.RelativeResB, c.AbsoluteResA, c.AbsoluteResB, c.MassError,
                                c.Totalmass, c.Icrosslinker, c.Linkermass);
    for (const TProtein& p : Proteins) {
      o.intra.push_back(p.HasIntraProteinXlinks);
      o.selected.push_back(p.SelectedForCrosslink);
    }
    o.fragments = CidFragment.mz;
    // The last pair the search left pending, which must also agree.
    o.pending = {::Xodys.proteinA, ::Xodys.peptideA, ::Xodys.proteinB, ::Xodys.peptideB, ::Xodys.positionA, ::Xodys.positionB,
                 ::Xodys.massError};
    return o;
  }

  // threads 0: the plain loops.
  Outcome Run(int threads, bool requireIntra) {
    // The searches change protein flags, so the proteins are restored afterwards and every run
    // starts from the same data.
    const std::vector<TProtein> proteins = Proteins;
    Crosslinks.resize(1);
    ClearFragments(CidFragment);
    // Each linker from slot 1 in turn becomes the current one, with its peptides activated and the
    // search prepared before the intra- and inter-protein passes.
    for (size_t i = 1; i < Crosslinkers.size(); ++i) {
      CurrentCrosslinker = static_cast<int>(i);
      ActivateCrosslinkPeptides(Settings().crosslink);
      PrepareXodysSearch();
      threads > 0 ? XodysIntraProteinSearch(threads) : XodysIntraProteinSearchPlain();
      // Runs between the two passes, in the plain and the threaded runs alike.
      if (requireIntra) RequireIntraProteinCrosslinks();
      threads > 0 ? XodysInterProteinSearch(threads) : XodysInterProteinSearchPlain();
    }
    Outcome o = Observe();
    Proteins = proteins;
    return o;
  }
};

TEST_F(XodysOracle, IndexedSearchMatchesThePlainLoops) {
  size_t found = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    random_.seed(seed);
    Crosslinkers.resize(1);
    AddLinker("DSS", 138.068f, "K", "K", Chance(0.5));
    if (Chance(0.5)) AddLinker("Any", 100.0f, "*", "*");
    if (Chance(0.5)) AddLinker("KS", 96.021f, "K", "S", true);
    // Only seeds 11 and 12 use the large first protein.
    MakeProteins(seed > 10);
    // Scans are built for the first linker's mass only.
    MakeScans(Crosslinkers[1].mass);
    // Every third seed gets one huge or negative stray peak.
    if (seed % 3 == 0) AddStrayPeak(seed % 2 == 0 ? 1e12f : -1e9f);
    // MS2 tolerance from 0.05 to 0.5, precursor tolerance from 0.02 to 0.5.
    ToleranceMS2 = static_cast<float>(Uniform(5, 50)) / 100.0f;
    ToleranceDa = static_cast<float>(Uniform(2, 50)) / 100.0f;
    CrosslinkSettings& s = Settings().crosslink;
    // Reset first, so no setting carries over from the previous seed.
    s = CrosslinkSettings{};
    s.nonIdentical = Chance(0.5);
    s.noNeighbours = Chance(0.5);
    s.observedOnly = Chance(0.2);
    s.deadEndOnly = Chance(0.2);
    s.linkModified = Chance(0.7);
    s.threePeptides = Chance(0.3);
    s.minCharge = StrictInt{Uniform(2, 4)};
    Apply();
    const bool requireIntra = Chance(0.3);
    // The plain result is computed once, and every thread count must reproduce it.
    const Outcome plain = Run(0, requireIntra);
    for (int threads : {1, 2, 4, 8}) EXPECT_EQ(plain, Run(threads, requireIntra)) << "seed " << seed << " threads " << threads;
    // Leaves out the placeholder candidate.
    found += plain.candidates.size() - 1;
  }
  EXPECT_GT(found, 20u);  // the random data make candidates to compare
}

// The XODYS scans made on 2, 4 and 8 threads, in blocks, are those of one thread: scans of
// every kind around the filters, more of them than a block holds.
TEST_F(XodysOracle, XodysScansAreTheSameOnThreads) {
  const auto observe = [] {
    std::vector<std::tuple<int, float, std::vector<float>, std::vector<float>>> out;
    for (const TMGCscan& x : XodysScans) out.emplace_back(x.refscanID, x.Precursormass, x.mz, x.intensity);
    return out;
  };
  for (unsigned seed = 1; seed <= 3; ++seed) {
    random_.seed(seed);
    Scans.resize(1);
    // 2100 to 2600 scans, each with up to 12 peaks.
    for (int s = Uniform(2100, 2600); s > 0; --s) {
      std::vector<TestPeak> peaks;
      for (int k = Uniform(0, 12); k > 0; --k)
        peaks.push_back({static_cast<float>(Uniform(10000, 300000)) / 100.0f, Chance(0.1) ? "isotope" : "", static_cast<float>(Uniform(1, 200))});
      const int scan = AddScan(static_cast<float>(Uniform(100000, 600000)) / 100.0f, Uniform(1, 5), peaks);
      TScan& x = Scans[static_cast<size_t>(scan)];
      // About 10% MS1 scans and half with a reporter, so both filters have scans to drop and keep.
      x.MSLevel = Chance(0.1) ? 1 : 2;
      x.XReporterCount = Chance(0.5) ? 1 : 0;
      for (size_t k = 1; k < x.peakCharge.size(); ++k) x.peakCharge[k] = Chance(0.7) ? 0 : Uniform(1, 3);
    }
    Settings().crosslink.includeMS1Scans = Chance(0.5);
    Settings().crosslink.reporterScansOnly = Chance(0.3);
    Apply();
    const int minCharge = Uniform(1, 4);
    // Cleared so each run's log can be counted by itself.
    log_.clear();
    BuildXodysScans(minCharge, 1);
    const auto one = observe();
    const std::vector<std::string> oneLog = log_;
    // Enough scans must pass the filters for the comparison to mean something.
    EXPECT_GT(one.size(), 100u);
    for (int threads : {2, 4, 8}) {
      log_.clear();
      BuildXodysScans(minCharge, threads);
      EXPECT_EQ(observe(), one) << "seed " << seed << " threads " << threads;
      // Only the number of log lines is compared, not their text.
      EXPECT_EQ(log_.size(), oneLog.size());
    }
  }
  // ABORT pressed already: the first pump stops the loop before any scan is taken.
  AbortSearch = true;
  for (int threads : {1, 4}) {
    BuildXodysScans(1, threads);
    EXPECT_TRUE(XodysScans.empty()) << threads;
  }
  AbortSearch = false;
}

// The whole cross-link search (candidates, residue-set masses, evaluation, domains) with
// Multithreading checked on 2, 4 and 8 threads leaves what it leaves unchecked: the
// candidates with their residue-set pair masses (made beside the evaluation) and domains,
// the results, the peptide and protein flags and the log, in the same order.
TEST_F(XodysOracle, WholeSearchIsTheSameWithMultithreading) {
  struct State {
    Outcome candidates;
    std::vector<std::tuple<float, float, float, float>> pairMasses;
    std::vector<std::tuple<std::string, std::string, std::string>> domains;
    std::vector<std::tuple<bool, bool, bool, bool>> linkable;
    std::vector<std::tuple<int, int, std::string, int, int, float, int>> results;
    std::vector<std::string> log;
    bool operator==(const State&) const = default;
  };
  const auto capture = [this] {
    // Starts from the candidate outcome; the loops below fill the other lists.
    State s{Observe(), {}, {}, {}, {}, {}};
    for (const Tcrosslink& c : Crosslinks) {
      s.pairMasses.emplace_back(c.Extra.Get().MAA, c.Extra.Get().MAB, c.Extra.Get().MBA, c.Extra.Get().MBB);
      s.domains.emplace_back(c.Extra.Get().DomainA, c.Extra.Get().DomainB, c.Extra.Get().DomainC);
    }
    for (const TProtein& protein : Proteins)
      for (const TPeptide& p : protein.Peptides) s.linkable.emplace_back(p.CrossLinkableA, p.CrossLinkableB, p.CrossLinkableC, p.CrosslinkableN);
    for (size_t r = 1; r < ScanResults.size(); ++r) {
      const TScanResult& x = ScanResults[r];
      s.results.emplace_back(x.ScanID, x.Crosslinkpointer, x.note, x.Frag_Monos, x.Frag_singletons, x.mass_error, x.Frag_Apeptide);
    }
    // Lines that start with the clock differ by the time they were written.
    for (const std::string& line : log_)
      if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) s.log.push_back(line);
    return s;
  };
  // The global thread count is restored when the test ends.
  const int saved = omp_get_max_threads();
  size_t results = 0;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    random_.seed(seed);
    Crosslinkers.resize(1);
    AddLinker("DSS", 138.068f, "K", "K", Chance(0.5));
    MakeProteins(seed == 4);
    // Overlapping domains, some with names too long to be kept in place: the last that
    // covers a link residue names it. Drawn apart, so that the rest of the data stays.
    std::mt19937 shapes(seed);
    // A second generator, so drawing domains does not change what random_ gives the scans.
    const auto draw = [&shapes](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(shapes); };
    for (size_t p = 1; p < Proteins.size(); ++p) {
      auto& domains = Proteins[p].Domain;
      // Keeps slot 0 and drops any earlier domains.
      domains.resize(1);
      for (int d = draw(1, 4); d > 0; --d) {
        Tdomain& domain = domains.emplace_back();
        domain.first = draw(1, 30);
        domain.last = domain.first + draw(20, 200);
        domain.name = (draw(0, 1) == 0 ? "a long domain name number " : "D") + std::to_string(domains.size() - 1);
      }
    }
    MakeScans(Crosslinkers[1].mass);
    // Most peaks labelled, as the evaluation counts labelled peaks first.
    for (TScan& scan : Scans)
      for (size_t k = 1; k < scan.peaktype.size(); ++k)
        if (scan.peaktype[k].empty() && Chance(0.7)) scan.peaktype[k] = "mono";
    ToleranceMS2 = 0.3f;
    ToleranceDa = 0.1f;
    MinXlinkIons = 2;
    // Residue sets are used on even seeds only.
    UseResidueSetA = UseResidueSetB = seed % 2 == 0;
    Settings().crosslink = CrosslinkSettings{};
    Settings().crosslink.minCharge = StrictInt{2};
    Settings().level2.ms2ToleranceMz = {0.3};
    // Snapshots from which each run restores the proteins and scans it changes.
    const std::vector<TProtein> proteins = Proteins;
    const std::vector<TScan> scans = Scans;
    const auto run = [&](int threads) {
      Proteins = proteins;
      Scans = scans;
      Crosslinks.resize(1);
      ScanResults.resize(1);
      ResultCount = 0;
      ClearFragments(CidFragment);
      log_.clear();
      // Multithreading is on only above one thread, so run(1) is the single-thread baseline.
      Settings().level2.multithreading = threads > 1;
      Apply();
      omp_set_num_threads(threads);
      RunCrosslinkSearch();
      return capture();
    };
    const State one = run(1);
    results += one.results.size();
    // With residue sets on, at least one candidate must have a nonzero pair mass, so that part is
    // not compared empty.
    if (UseResidueSetA)
      EXPECT_TRUE(std::any_of(one.pairMasses.begin(), one.pairMasses.end(), [](const auto& m) { return std::get<0>(m) != 0; }))
          << "seed " << seed << ": pair masses to compare";
    for (int threads : {2, 4, 8}) EXPECT_EQ(run(threads), one) << "seed " << seed << " threads " << threads;
  }
  omp_set_num_threads(saved);
  // Counts results over all seeds, so the runs cannot agree only by finding nothing.
  EXPECT_GT(results, 10u);  // the random data make results to compare
}

}  // namespace

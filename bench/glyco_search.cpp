// The glycopeptide search on 5,000 scans of 150 peaks, 500 glycosylatable peptides and 300
// glycan templates: a quarter of the scans are glycopeptides of a peptide and a template
// with their oxonium ions and a peptide-plus-anchor ion, the rest other precursors. The
// whole search (oxonium counts, three candidate passes, labelling and scores), and the
// candidate passes alone, indexed and as plain loops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "search/glyco_search.h"
#include "support/default_residues.h"
#include "ui/log.h"

namespace {

// Each size falls back to its smaller value in the short pass.
const int kScans = static_cast<int>(BenchSize(5000, 200));
const int kPeptides = static_cast<int>(BenchSize(500, 40));
const int kTemplates = static_cast<int>(BenchSize(300, 30));
// With ten peptides per protein, 500 peptides come from 50 proteins.
constexpr int kPeptidesPerProtein = 10;
constexpr size_t kPeaks = 150;

// The generated scans and the settings, kept so each iteration can start from the same input.
struct Run {
  std::vector<TScan> scans;
  GlycoSettings settings;
};

Run& SetUpRun() {
  // Built once by the lambda on first use. The oxonium ions, anchors, templates and proteins it
  // fills stay in the globals for both benchmarks, and only Scans and the results are put back
  // each iteration.
  static Run run = [] {
    ui::AttachLogSink([](const std::string&) {});
    ClearGlobalLists();
    BuildDefaultResidueSets();
    ToleranceDa = 0.05f;
    ToleranceMS2 = 0.05f;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const std::string letters = "GASPVTCINDQKEMHFRYWL";

    for (const auto& [name, mass, sia] : std::vector<std::tuple<const char*, float, int>>{
             {"HexNAc", 204.0867f, 0}, {"Hex", 163.0601f, 0}, {"NeuAc", 292.1027f, 1}, {"HexHexNAc", 366.1395f, 0},
             {"NeuAc-H2O", 274.0921f, 1}, {"HexNAc-H2O", 186.0761f, 0}})
      OxoniumIons.push_back({sia, name, mass});
    for (const auto& [mass, name, score] : std::vector<std::tuple<float, const char*, int>>{
             {0.0f, "Y0", 1}, {203.0794f, "Y1", 2}, {83.0371f, "0,2X", 1}, {349.1373f, "Y1F", 1}, {406.1587f, "Y2", 1}})
      GlycoAnchors.push_back({mass, name, score});
    // Entry 0 is a placeholder. Template masses run from 890 to 3890, and about 40% of the
    // templates get a TempNeuac of 1 to 3.
    GlycanTemplates.assign(1, TglycanTemplate{});
    for (int t = 1; t <= kTemplates; ++t) {
      TglycanTemplate g;
      g.name = "G" + std::to_string(t);
      g.mass = static_cast<float>(890 + unit(random) * 3000);
      g.TempNeuac = unit(random) < 0.4 ? 1 + static_cast<int>(unit(random) * 3) : 0;
      GlycanTemplates.push_back(g);
    }

    Proteins.assign(1, TProtein{});
    std::vector<std::pair<int, int>> peptides;
    // Whole proteins of ten peptides are added until kPeptides is reached.
    for (int p = 1; static_cast<int>(peptides.size()) < kPeptides; ++p) {
      TProtein& protein = Proteins.emplace_back();
      protein.Name = "P" + std::to_string(p);
      protein.IncludeProtein = true;
      protein.Voskelscore = 150;
      protein.Peptides.resize(1);
      for (int k = 1; k <= kPeptidesPerProtein; ++k) {
        TPeptide& peptide = protein.Peptides.emplace_back();
        // Lengths run from 6 to 19, and the mass starts from PeptideWaterMass and adds each
        // residue.
        const size_t length = 6 + static_cast<size_t>(unit(random) * 14);
        double mass = PeptideWaterMass;
        for (size_t i = 0; i < length; ++i) {
          peptide.sequence = peptide.sequence + letters[static_cast<size_t>(unit(random) * letters.size())];
          mass += ResidueMass(static_cast<unsigned char>(peptide.sequence.back()), 0);
        }
        peptide.mass = static_cast<float>(mass);
        peptide.FirstRes = 1 + 20 * k;
        peptide.Extra.Edit().Glycosylatable = true;
        // GlycoRes is in 1..length − 1.
        peptide.Extra.Edit().GlycoRes = 1 + static_cast<int>(unit(random) * static_cast<double>(length - 1));
        peptides.emplace_back(p, k);
      }
    }
    ProteinCount = static_cast<int>(Proteins.size()) - 1;

    Scans.assign(1, TScan{});
    for (int s = 1; s <= kScans; ++s) {
      TScan scan;
      scan.MSLevel = 2;
      // numcharge is 2, 3 or 4.
      scan.numcharge = 2 + static_cast<int>(unit(random) * 3);
      std::vector<float> mz;
      const auto [p, k] = peptides[static_cast<size_t>(unit(random) * peptides.size())];
      const TPeptide& peptide = Proteins[static_cast<size_t>(p)].Peptides[static_cast<size_t>(k)];
      // A quarter of the scans are glycopeptides: the peptide plus the glycan mass within ±0.02.
      // Each oxonium ion is added with a 0.7 chance, but ions flagged in the first field only when
      // the template has TempNeuac. A peptide-plus-203.0794 ion at charge 1 or 2, the Y1 anchor
      // mass above, is added too.
      if (unit(random) < 0.25) {
        const TglycanTemplate& g = GlycanTemplates[1 + static_cast<size_t>(unit(random) * kTemplates)];
        scan.precursormass = static_cast<float>(peptide.mass + g.mass + (unit(random) - 0.5) * 0.04);
        for (const TOxonium& o : OxoniumIons)
          if (unit(random) < 0.7 && (o.OxSIA == 0 || g.TempNeuac > 0)) mz.push_back(o.mass);
        const int z = 1 + static_cast<int>(unit(random) * 2);
        mz.push_back(static_cast<float>((peptide.mass + 203.0794 + z * HydrogenMass) / z));
      } else {
        // The other scans get a random precursor of 1500 to 5500, and 30% of them a peak at the
        // first oxonium mass.
        scan.precursormass = static_cast<float>(1500 + unit(random) * 4000);
        if (unit(random) < 0.3) mz.push_back(204.0867f);
      }
      while (mz.size() < kPeaks) mz.push_back(static_cast<float>(100 + unit(random) * 1900));
      std::sort(mz.begin(), mz.end());
      // Slot 0 is a placeholder, so every per-peak array has n = 151 entries.
      scan.mz.assign(1, 0);
      scan.mz.insert(scan.mz.end(), mz.begin(), mz.end());
      const size_t n = scan.mz.size();
      scan.intensity.assign(n, 0);
      scan.RelativeIntensity.assign(n, 0);
      scan.peakCharge.assign(n, 0);
      scan.peaktype.assign(n, "");
      double total = 0;
      for (size_t j = 1; j < n; ++j) {
        scan.intensity[j] = static_cast<float>(10 + unit(random) * 1000);
        // Intensities are at most 1010, and 1010 / 10.1 = 100, so the relative intensity tops out
        // at 100.
        scan.RelativeIntensity[j] = static_cast<int>(scan.intensity[j] / 10.1);
        total += scan.intensity[j];
      }
      scan.AverageIntensity = static_cast<float>(total / kPeaks);
      Scans.push_back(std::move(scan));
    }
    // Run keeps its own copy of the generated Scans.
    Run r;
    r.scans = Scans;
    r.settings.reqOxonium = 2;
    r.settings.proteinCutoff = 100;
    return r;
  }();
  return run;
}

// Puts the generated scans back and empties the results, so each iteration searches the same
// input.
void Restore(const Run& run) {
  Scans = run.scans;
  ScanResults.assign(1, TScanResult{});
  ResultCount = 0;
}

void BM_GlycoSearch(benchmark::State& state) {
  Run& run = SetUpRun();
  size_t results = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(run);
    state.ResumeTiming();
    RunGlycoSearch(run.settings);
    // Entry 0 of GlycoResults is not counted.
    results = GlycoResults.size() - 1;
  }
  state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_GlycoSearch)->Unit(benchmark::kMillisecond);

template <bool plain>
void BM_GlycoCandidatePasses(benchmark::State& state) {
  Run& run = SetUpRun();
  for (auto _ : state) {
    state.PauseTiming();
    Restore(run);
    // Results are reset and oxonium ions annotated (tolerance 0.2) while timing is paused, so only
    // the candidate passes are measured.
    ResetGlycoResults();
    AnnotateOxoniumIons(0.2f);
    state.ResumeTiming();
    if (plain)
      FindGlycoCandidatesPlain(run.settings);
    else
      FindGlycoCandidates(run.settings);
  }
  state.counters["results"] = static_cast<double>(GlycoResults.size() - 1);
}
BENCHMARK(BM_GlycoCandidatePasses<false>)->Name("GlycoCandidatePasses/indexed")->Unit(benchmark::kMillisecond);
// The plain loops run a single iteration.
BENCHMARK(BM_GlycoCandidatePasses<true>)->Name("GlycoCandidatePasses/plain")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The HDX analysis on generated data, as "Step 3: Analyse" runs it after the deisotoping
// (measured with the scan preparation): 500 peptides of 10 to 19 residues, each seen twice
// in the reference file and twenty times in a deuterated file, charges 2 and 3, 150 peaks
// per scan, about twenty pairs per reference. Reference scans hold the peptide's b and y
// clusters (charges 1 and 2) among noise, deuterated scans the same clusters shifted by
// their label; the peaks come annotated as the deisotoping and averaging leave them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_size.h"
#include "resident_memory.h"
#include "hdx/hdx_alignment.h"
#include "hdx/hdx_pairing.h"
#include "model/globals.h"
#include "model/residues.h"
#include "model/scan_annotations.h"
#include "model/settings.h"
#include "support/default_residues.h"

namespace {

constexpr int kPeaks = 150;
constexpr int kReferencesPerPeptide = 2;
constexpr int kDeuteratedPerPeptide = 20;
constexpr double kProton = 1.007825, kNeutron = 1.003355, kWater = 18.010565;

struct Cluster {
  double mz;  // mono-isotopic
  int z;
};

// The peptide's b and y ions at charges 1 and 2, each shifted by its share of the label:
// `label` Da spread evenly over the residues.
std::vector<Cluster> Ions(const TPeptide& p, double label) {
  std::vector<Cluster> ions;
  const int n = static_cast<int>(p.sequence.size());
  const double perResidue = label / n;
  double b = 0;
  for (int i = 1; i < n; ++i) {
    b += p.ResMass[static_cast<size_t>(i)];
    const double y = p.mass - b;
    for (int z = 1; z <= 2; ++z) {
      ions.push_back({(b + i * perResidue + z * kProton) / z, z});
      ions.push_back({(y + (n - i) * perResidue + z * kProton) / z, z});
    }
  }
  return ions;
}

// A scan as the deisotoping and the averaging leave it: every cluster a "mono" peak with
// its charge and the cluster's average m/z, followed by "isotope" peaks pointing at it;
// noise peaks are singletons of charge 0 or 1. Peaks sorted by m/z.
TScan AnnotatedScan(std::mt19937& rng, int file, int charge, float mass, int retention, const std::vector<Cluster>& ions) {
  std::uniform_real_distribution<double> noiseMz(100, 2000), intensity(200, 10000), keep(0, 1);
  struct Raw {
    double mz, intensity;
    int z;
    int cluster;  // -1: noise
    int isotope;
  };
  std::vector<Raw> raw;
  int clusters = 0;
  for (const Cluster& c : ions) {
    if (keep(rng) > 0.6 || static_cast<int>(raw.size()) + 3 > kPeaks) continue;
    const double top = intensity(rng);
    for (int k = 0; k < 3; ++k) raw.push_back({c.mz + k * kNeutron / c.z, top * (k == 0 ? 1.0 : k == 1 ? 0.7 : 0.3), c.z, clusters, k});
    ++clusters;
  }
  while (static_cast<int>(raw.size()) < kPeaks) raw.push_back({noiseMz(rng), intensity(rng) / 4, static_cast<int>(rng() % 2), -1, 0});
  std::sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) { return a.mz < b.mz; });

  TScan s;
  s.FileID = file;
  s.numcharge = charge;
  s.precursormass = mass;
  s.precursor = static_cast<float>((mass + charge * kProton) / charge);
  s.Iretention = retention;
  s.MonoisotopeCount = 40;
  s.MSLevel = 2;
  s.title = "generated";
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (const Raw& r : raw) {
    s.mz.push_back(static_cast<float>(r.mz));
    s.intensity.push_back(static_cast<float>(r.intensity));
  }
  SizePeakAnnotations(s);
  std::vector<int> monoOf(static_cast<size_t>(clusters), 0);
  std::vector<double> sum(static_cast<size_t>(clusters), 0), weight(static_cast<size_t>(clusters), 0);
  for (size_t j = 1; j < s.mz.size(); ++j) {
    const Raw& r = raw[j - 1];
    s.peakCharge[j] = r.z;
    if (r.cluster < 0) {
      s.peaktype[j] = kMono;
      s.AvgMZ[j] = s.mz[j];
      continue;
    }
    const size_t c = static_cast<size_t>(r.cluster);
    sum[c] += r.mz * r.intensity;
    weight[c] += r.intensity;
    if (r.isotope == 0) monoOf[c] = static_cast<int>(j);
    s.peaktype[j] = r.isotope == 0 ? kMono : kIsotope;
    s.IsSingleton[j] = false;
  }
  for (size_t j = 1; j < s.mz.size(); ++j) {
    const Raw& r = raw[j - 1];
    if (r.cluster < 0) continue;
    const size_t c = static_cast<size_t>(r.cluster);
    if (r.isotope == 0) s.AvgMZ[j] = static_cast<float>(sum[c] / weight[c]);
    else s.MonoPeak[j] = monoOf[c];
  }
  return s;
}

TPeptide RandomPeptide(std::mt19937& rng) {
  static const std::string letters = "GASPVTLINDQEMHFYW";
  const int n = 10 + static_cast<int>(rng() % 10);
  TPeptide p;
  std::string sequence;
  for (int i = 1; i < n; ++i) sequence += letters[rng() % letters.size()];
  p.sequence = sequence + (rng() % 2 ? 'K' : 'R');
  p.SResidueSet = "A";
  p.ResMass.assign(p.sequence.size() + 1, 0.0f);
  double mass = kWater;
  for (size_t i = 0; i < p.sequence.size(); ++i) {
    p.ResMass.Set(i + 1, ResidueMass(static_cast<char16_t>(p.sequence[i]), 0));
    mass += p.ResMass[i + 1];
  }
  p.mass = static_cast<float>(mass);
  return p;
}

// Every residue takes up to 1 Da.
THDXLabelSettings AllResidues() { return {true, false, false, "X", 1, 1}; }

// peptides distinct peptides with two reference results each; the rest of the reference
// file is unidentified scans, so that both files hold the same number.
void Generate(int peptides) {
  ClearGlobalLists();
  BuildDefaultResidueSets();
  MaxFragmentCharge = 3;
  MGFFiles.resize(2);
  MGFFiles[0] = {"reference.mgf", 0, "CID", "A"};
  MGFFiles[1] = {"deuterated.mgf", 0, "CID", "A"};
  MGFFiles[1].Filetype = "HDX";
  ResetList(Proteins, 2);
  Proteins[1].Peptides.assign(1, TPeptide());
  std::mt19937 rng(52);
  std::uniform_real_distribution<double> uptake(0.1, 0.9);
  std::uniform_int_distribution<int> retention(0, 7200), near(-40, 40), charge(2, 3);
  for (int q = 1; q <= peptides; ++q) {
    const TPeptide peptide = RandomPeptide(rng);
    Proteins[1].Peptides.push_back(peptide);
    const int n = static_cast<int>(peptide.sequence.size());
    const int z = charge(rng);
    const int rt = retention(rng);
    const std::vector<Cluster> reference = Ions(peptide, 0);
    for (int i = 0; i < kReferencesPerPeptide; ++i) {
      Scans.push_back(AnnotatedScan(rng, 0, z, peptide.mass + 0.01f, rt + near(rng) / 4, reference));
      TScanResult r;
      r.ScanID = static_cast<int>(Scans.size()) - 1;
      r.ProteinAID = 1;
      r.PeptideAID = q;
      r.resultscore = 60;
      ScanResults.push_back(r);
    }
    for (int i = 0; i < kDeuteratedPerPeptide; ++i) {
      const double label = uptake(rng) * n;
      Scans.push_back(AnnotatedScan(rng, 1, z, static_cast<float>(peptide.mass + label), rt + near(rng), Ions(peptide, label)));
    }
    for (int i = kReferencesPerPeptide; i < kDeuteratedPerPeptide; ++i) {
      const TPeptide other = RandomPeptide(rng);
      Scans.push_back(AnnotatedScan(rng, 0, charge(rng), other.mass, retention(rng), Ions(other, 0)));
    }
  }
  HDXallpeptides(AllResidues());
}

int Peptides() { return static_cast<int>(BenchSize(500, 20)); }

// Steps 3 to 6 of the analysis: largest labels, pairs, copies, labels, clusters, scores,
// precursor labels and the release below the cut-off of 30. The number of kept pairs.
size_t AnalyseAfterDeisotoping() {
  ResetHDXResults();
  HDXallpeptides(AllResidues());
  PairScans(THDXPairSettings());
  CopyHscans();
  CopyDscans();
  AnnotateRefScans(0.25f);
  AlignHDXClustersNEW();
  AnnotateHDXPrecursor(0.2f);
  return HDXResults.size() - 1 - static_cast<size_t>(NilHDXResults(30));
}

void BM_HDXAnalysis(benchmark::State& state) {
  Generate(Peptides());
  size_t pairs = 0, kept = 0;
  for (auto _ : state) {
    kept = AnalyseAfterDeisotoping();
    pairs = HDXResults.size() - 1;
  }
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
  state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
  ResetHDXResults();
}
BENCHMARK(BM_HDXAnalysis)->Unit(benchmark::kMillisecond)->Iterations(1);

// The analysis pressed again in the same session: the memory of the last one is reused.
void BM_HDXAnalysisAgain(benchmark::State& state) {
  Generate(Peptides());
  AnalyseAfterDeisotoping();
  for (auto _ : state) AnalyseAfterDeisotoping();
  ResetHDXResults();
}
BENCHMARK(BM_HDXAnalysisAgain)->Unit(benchmark::kMillisecond);

void BM_HDXPairAndCopy(benchmark::State& state) {
  Generate(Peptides());
  size_t pairs = 0;
  for (auto _ : state) {
    ResetHDXResults();
    PairScans(THDXPairSettings());
    CopyHscans();
    CopyDscans();
    pairs = HDXResults.size() - 1;
  }
  state.counters["pairs"] = static_cast<double>(pairs);
  ResetHDXResults();
}
BENCHMARK(BM_HDXPairAndCopy)->Unit(benchmark::kMillisecond);

void BM_HDXPairScans(benchmark::State& state) {
  Generate(Peptides());
  for (auto _ : state) {
    ResetHDXResults();
    PairScans(THDXPairSettings());
  }
  ResetHDXResults();
}
BENCHMARK(BM_HDXPairScans)->Unit(benchmark::kMillisecond);

void BM_HDXPairScansPlain(benchmark::State& state) {
  Generate(Peptides());
  for (auto _ : state) {
    ResetHDXResults();
    PairScansPlain(THDXPairSettings());
  }
  ResetHDXResults();
}
BENCHMARK(BM_HDXPairScansPlain)->Unit(benchmark::kMillisecond);

// The labelling alone, merged and plain, on fresh copies each time.
template <bool Merged>
void BM_HDXAnnotateRefScans(benchmark::State& state) {
  Generate(Peptides());
  PairScans(THDXPairSettings());
  for (auto _ : state) {
    state.PauseTiming();
    CopyHscans();
    state.ResumeTiming();
    if (Merged) AnnotateRefScans(0.25f);
    else AnnotateRefScansPlain(0.25f);
  }
  ResetHDXResults();
}
BENCHMARK(BM_HDXAnnotateRefScans<true>)->Name("BM_HDXAnnotateRefScans")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HDXAnnotateRefScans<false>)->Name("BM_HDXAnnotateRefScansPlain")->Unit(benchmark::kMillisecond);

// The alignment alone, indexed and plain, on fresh deuterated copies each time.
template <bool Indexed>
void BM_HDXAlignClusters(benchmark::State& state) {
  Generate(Peptides());
  PairScans(THDXPairSettings());
  CopyHscans();
  AnnotateRefScans(0.25f);
  for (auto _ : state) {
    state.PauseTiming();
    CopyDscans();
    state.ResumeTiming();
    if (Indexed) AlignHDXClustersNEW();
    else AlignHDXClustersPlain();
  }
  ResetHDXResults();
}
BENCHMARK(BM_HDXAlignClusters<true>)->Name("BM_HDXAlignClusters")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HDXAlignClusters<false>)->Name("BM_HDXAlignClustersPlain")->Unit(benchmark::kMillisecond);

}  // namespace

// The HDX Lab's outputs after one analysis of the generated data: the grid filled with the
// kept pairs and the middle row selected, which draws it in the spectrum window and fills
// the label charts.
#include "bench_windows.h"
#include "hdx/form_hdx.h"

namespace {

void BM_HDXGridFillAndSelection(benchmark::State& state) {
  static const bool windows = (CreateBenchWindows("hdx"), true);
  (void)windows;
  Generate(Peptides());
  AnalyseAfterDeisotoping();
  TFormHDX& lab = *FormHDX;
  for (auto _ : state) {
    lab.OutputHDXresults();
    lab.StringGridCompare.ClickCell(0, lab.StringGridCompare.RowCount() / 2);
  }
  state.counters["rows"] = static_cast<double>(lab.StringGridCompare.RowCount() - 2);
  state.counters["results"] = static_cast<double>(HDXResults.size() - 1);
  ClearGlobalLists();
}
BENCHMARK(BM_HDXGridFillAndSelection)->Unit(benchmark::kMillisecond);

}  // namespace

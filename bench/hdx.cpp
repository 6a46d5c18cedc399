// HDX pairing and scan copying on generated data: reference identifications, each peptide
// seen twice in the reference file and twenty times in a deuterated file, charges 2 and 3,
// 150 annotated peaks per scan. Deisotoping is measured with the scan preparation.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_size.h"
#include "hdx/hdx_pairing.h"
#include "model/globals.h"
#include "model/scan_annotations.h"

namespace {

constexpr int kPeaks = 150;
constexpr int kReferencesPerPeptide = 2;
constexpr int kDeuteratedPerPeptide = 20;

TScan GeneratedScan(std::mt19937& rng, int file, int charge, float mass, int retention) {
  TScan s;
  s.FileID = file;
  s.numcharge = charge;
  s.precursormass = mass;
  s.precursor = (mass + static_cast<float>(charge) * 1.007825f) / static_cast<float>(charge);
  s.Iretention = retention;
  s.MonoisotopeCount = 40;
  s.MSLevel = 2;
  std::uniform_real_distribution<float> mz(100, 2000), intensity(10, 10000);
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (int p = 0; p < kPeaks; ++p) {
    s.mz.push_back(mz(rng));
    s.intensity.push_back(intensity(rng));
  }
  SizePeakAnnotations(s);
  return s;
}

// peptides distinct peptides; the reference results are two per peptide, the rest of the
// reference file is unidentified scans so that both files hold the same number.
void Generate(int peptides) {
  ClearGlobalLists();
  MGFFiles.resize(2);
  MGFFiles[0].Filetype = "";
  MGFFiles[1].Filetype = "HDX";
  ResetList(Proteins, 2);
  Proteins[1].Peptides.assign(1, TPeptide());
  std::mt19937 rng(52);
  std::uniform_real_distribution<float> mass(800, 3000), label(0.1f, 9.5f);
  std::uniform_int_distribution<int> retention(0, 7200), near(-40, 40), charge(2, 3);
  for (int q = 1; q <= peptides; ++q) {
    TPeptide peptide;
    peptide.sequence = "PEPTIDEKPEPTIDEK";  // 16 residues, 16 Da of label at most
    peptide.mass = mass(rng);
    peptide.MaxHDXLevel = 16;
    Proteins[1].Peptides.push_back(peptide);
    const int z = charge(rng);
    const int rt = retention(rng);
    for (int i = 0; i < kReferencesPerPeptide; ++i) {
      Scans.push_back(GeneratedScan(rng, 0, z, peptide.mass + 0.01f, rt + near(rng) / 4));
      TScanResult r;
      r.ScanID = static_cast<int>(Scans.size()) - 1;
      r.ProteinAID = 1;
      r.PeptideAID = q;
      r.resultscore = 60;
      ScanResults.push_back(r);
    }
    for (int i = 0; i < kDeuteratedPerPeptide; ++i)
      Scans.push_back(GeneratedScan(rng, 1, z, peptide.mass + label(rng), rt + near(rng)));
    for (int i = kReferencesPerPeptide; i < kDeuteratedPerPeptide; ++i)
      Scans.push_back(GeneratedScan(rng, 0, charge(rng), mass(rng), retention(rng)));
  }
}

int Peptides() { return static_cast<int>(BenchSize(500, 20)); }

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
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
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

}  // namespace

// The HDX Lab's outputs after an analysis of 1,000 reference results with about 20 pairs
// each: the grid filled with the kept pairs and one of them selected, which draws it in
// the spectrum window and fills the label charts. The released pairs keep no copies, as
// the compaction leaves them.
#include "bench_windows.h"
#include "hdx/form_hdx.h"

namespace {

constexpr int kReferences = 1000, kPairsPerReference = 20, kKeptEvery = 5, kClusters = 12;

TScan HeaderScan(int file, int charge, float mass, int retention, int number) {
  TScan s;
  s.FileID = file;
  s.numcharge = charge;
  s.charge = std::to_string(charge);
  s.precursormass = mass;
  s.precursor = (mass + static_cast<float>(charge) * 1.007825f) / static_cast<float>(charge);
  s.Iretention = retention;
  s.finnegan = std::to_string(number);
  s.title = "scan " + s.finnegan;
  s.PrecursorIntensity = 1000.f + static_cast<float>(number % 97);
  return s;
}

// A copy of 150 peaks whose first clusters are labelled b and y ions.
TScan LabelledCopy(std::mt19937& rng, const TScan& header, float shift) {
  TScan s = header;
  std::uniform_real_distribution<float> intensity(10, 10000);
  s.mz.assign(1, 0);
  s.intensity.assign(1, 0);
  for (int p = 0; p < kPeaks; ++p) {
    s.mz.push_back(150.f + 12.f * static_cast<float>(p) + shift);
    s.intensity.push_back(intensity(rng));
  }
  SizePeakAnnotations(s);
  for (int p = 1; p <= kPeaks; ++p) {
    s.peaktype[p] = p % 3 == 0 ? kIsotope : kMono;
    s.peakCharge[p] = 1 + p % 2;
    s.AvgMZ[p] = s.mz[p] + 0.3f;
    if (p <= 2 * kClusters && p % 3 != 0) {
      s.Iontype[p] = p % 2 == 0 ? "b" : "y";
      s.Ioncount[p] = 1 + p % 14;
    }
  }
  s.MaxIntensity = 10000;
  return s;
}

void GenerateOutputs() {
  ClearGlobalLists();
  MGFFiles.resize(2);
  MGFFiles[0].Filename = "reference.mgf";
  MGFFiles[1].Filename = "deuterated.mgf";
  MGFFiles[1].Filetype = "HDX";
  ResetList(Proteins, 2);
  Proteins[1].Name = "generated protein";
  Proteins[1].Peptides.assign(1, TPeptide());
  ResetList(HDXResults, 1);
  std::mt19937 rng(520);
  std::uniform_int_distribution<int> score(0, 150);
  const int references = static_cast<int>(BenchSize(kReferences, 20));
  for (int q = 1; q <= references; ++q) {
    TPeptide peptide;
    peptide.sequence = "PEPTIDEKPEPTIDEK";
    peptide.FirstRes = q;
    peptide.mass = 1800;
    Proteins[1].Peptides.push_back(peptide);
    Scans.push_back(HeaderScan(0, 2, 1800.01f, 60 * q, static_cast<int>(Scans.size())));
    const int h = static_cast<int>(Scans.size()) - 1;
    for (int i = 0; i < kPairsPerReference; ++i) {
      Scans.push_back(HeaderScan(1, 2, 1803.5f, 60 * q + i, static_cast<int>(Scans.size())));
      THDXresult& r = HDXResults.emplace_back();
      r.Index = static_cast<int>(HDXResults.size()) - 1;
      r.Protein = 1;
      r.Peptide = q;
      r.HScanPointer = h;
      r.DScanPointer = static_cast<int>(Scans.size()) - 1;
      r.DeltaMass = 3.49f;
      r.DeltaTime = i;
      if (r.Index % kKeptEvery != 0) {
        r.Clusterscore = static_cast<float>(score(rng) % 30);  // released
        continue;
      }
      r.Clusterscore = 30.f + static_cast<float>(score(rng));
      r.Hscan = LabelledCopy(rng, Scans[h], 0);
      r.DScan = LabelledCopy(rng, Scans.back(), 0.4f);
      r.HDXCluster.resize(kClusters + 2);
      for (int c = 1; c <= kClusters; ++c) {
        const int p = 2 * c - (c % 2);
        THDXcluster& cluster = r.HDXCluster[c];
        cluster.HMonoPointer = cluster.DmonoPointer = p;
        cluster.HIsoPointers = cluster.DisoPointers = {p + 1, 0};
        cluster.HDAverageMZ = 0.4f;
        cluster.ClusterCharge = r.Hscan.peakCharge[p];
        cluster.HDAverageMass = 0.4f * static_cast<float>(cluster.ClusterCharge);
      }
      r.MatchingClusters = kClusters;
    }
  }
}

void BM_HDXGridFillAndSelection(benchmark::State& state) {
  static const bool windows = (CreateBenchWindows("hdx"), true);
  (void)windows;
  GenerateOutputs();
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

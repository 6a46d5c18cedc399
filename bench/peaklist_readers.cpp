// Reading speed of the MGF and mzXML readers on generated files of about 100 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_size.h"
#include "input/mgf_reader.h"
#include "input/mzxml_reader.h"
#include "model/globals.h"
#include "support/base64_encode.h"
#include "ui/log.h"

namespace {

const size_t kTargetBytes = BenchSize(100u << 20, 1u << 20);

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / ("voskel-bench-" + std::to_string(::getpid()) + name)).string();
}

std::string MakeMGF() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> mz(100, 2000), inten(10, 1e6);
  std::string out;
  out.reserve(kTargetBytes + (1 << 20));
  char line[96];
  for (int scan = 1; out.size() < kTargetBytes; ++scan) {
    out += "BEGIN IONS\nTITLE=run.";
    out += std::to_string(scan);
    out += ".2\nPEPMASS=712.3456 123456.7\nCHARGE=2+\nRTINSECONDS=1234.56\nSCANS=";
    out += std::to_string(scan);
    out += "\n";
    for (int p = 0; p < 300; ++p) {
      int n = std::snprintf(line, sizeof line, "%.5f %.2f\n", mz(rng), inten(rng));
      out.append(line, static_cast<size_t>(n));
    }
    out += "END IONS\n";
  }
  return out;
}

std::string MakeMzXML() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> mz(100, 2000), inten(10, 1e6);
  std::string out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mzXML>\n <msRun>\n";
  out.reserve(kTargetBytes + (1 << 20));
  for (int scan = 1; out.size() < kTargetBytes; ++scan) {
    std::string bytes;
    for (int p = 0; p < 600; ++p) {
      for (float v : {mz(rng), inten(rng)}) {
        uint32_t bits = std::bit_cast<uint32_t>(v);
        for (int b = 3; b >= 0; --b) bytes += static_cast<char>((bits >> (8 * b)) & 0xFF);
      }
    }
    out += "  <scan num=\"";
    out += std::to_string(scan);
    out += "\" msLevel=\"2\" peaksCount=\"600\" retentionTime=\"PT1409.1501S\" basePeakMz=\"755.4167\" "
           "basePeakIntensity=\"4.1336008e04\" totIonCurrent=\"5.3317925e05\">\n"
           "   <precursorMz precursorIntensity=\"186798\" precursorCharge=\"4\" activationMethod=\"HCD\">735.1186"
           "</precursorMz>\n"
           "   <peaks precision=\"32\" byteOrder=\"network\" contentType=\"m/z-int\" compressionType=\"none\">";
    out += Base64(bytes);
    out += "</peaks>\n  </scan>\n";
  }
  out += " </msRun>\n</mzXML>\n";
  return out;
}

// Written once, removed when the program ends, so every repetition reads the same file.
struct GeneratedFile {
  GeneratedFile(const char* name, const std::string& text) : path(TempPath(name)), bytes(text.size()) {
    std::ofstream(path, std::ios::binary) << text;
  }
  ~GeneratedFile() { std::filesystem::remove(path); }
  GeneratedFile(const GeneratedFile&) = delete;
  GeneratedFile& operator=(const GeneratedFile&) = delete;
  std::string path;
  size_t bytes;
};

template <class Read>
void RunReader(benchmark::State& state, const std::string& path, size_t bytes, Read read) {
  ui::AttachLogSink([](const std::string&) {});
  for (auto _ : state) {
    state.PauseTiming();
    ClearGlobalLists();
    ScanCounter = 1;
    state.ResumeTiming();
    read(path);
    benchmark::DoNotOptimize(Scans.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["scans"] = static_cast<double>(Scans.size() - 1);
  ClearGlobalLists();
  ui::DetachLogSink();
}

void BM_LoadMGF(benchmark::State& state) {
  static const GeneratedFile file("-100MB.mgf", MakeMGF());
  RunReader(state, file.path, file.bytes, [](const std::string& p) { LoadMGF(0, p, 0); });
}
BENCHMARK(BM_LoadMGF)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMzXML(benchmark::State& state) {
  static const GeneratedFile file("-100MB.mzXML", MakeMzXML());
  RunReader(state, file.path, file.bytes, [](const std::string& p) { LoadMzXML(0, p); });
}
BENCHMARK(BM_LoadMzXML)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

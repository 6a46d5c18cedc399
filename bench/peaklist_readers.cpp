// Reading speed of the MGF and mzXML readers on generated files of about 100 MB, and of a
// million small scans: each load cold, in a fresh process, with the heap it leaves held
// (bytes_per_peak: heap held after the load per peak read).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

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

// The generators below stop once their text reaches this size.
const size_t kTargetBytes = BenchSize(100u << 20, 1u << 20);

std::string TempPath(const char* name) {
  // The process id keeps files from concurrent runs apart, and the name supplies the suffix, for
  // example "-100MB.mgf".
  return (std::filesystem::temp_directory_path() / ("voskel-bench-" + std::to_string(::getpid()) + name)).string();
}

std::string MakeMGF() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> mz(100, 2000), inten(10, 1e6);
  std::string out;
  // The extra 1 MiB covers the last scan, which can pass the target because size is checked only
  // between scans.
  out.reserve(kTargetBytes + (1 << 20));
  char line[96];
  // Each scan is written in full, so the file always ends with a complete END IONS block.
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
        // The bytes go most significant first, matching byteOrder="network" and precision="32".
        // 600 peaks make 4,800 bytes, which Base64 turns into 6,400 characters.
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
    // The temporary stream is flushed and closed at the end of this statement, before any load
    // reads the path.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Copying is deleted, so only one object removes the file.
  ~GeneratedFile() { std::filesystem::remove(path); }
  GeneratedFile(const GeneratedFile&) = delete;
  GeneratedFile& operator=(const GeneratedFile&) = delete;
  std::string path;
  size_t bytes;
};

// What one load in a fresh process measured.
struct ColdLoad {
  double seconds = 0;
  double heapBytes = 0;  // held after the load, beyond what the process held before
  double peaks = 0;
  double scans = 0;
  double maxRssBytes = 0;
  double cpuSeconds = 0;  // user and system time: less bent than the clock on a shared machine
};

// Each load runs in a forked child, so it meets a fresh heap as a user's first load does,
// not the warm free lists of the load before.
template <class Read>
ColdLoad LoadInChild(const std::string& path, Read read) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ui::AttachLogSink([](const std::string&) {});
    // The lists are cleared before the heap baseline is taken, so the load starts from empty
    // lists.
    ClearGlobalLists();
    ScanCounter = 1;
    auto held = [] {
      const struct mallinfo2 m = ::mallinfo2();
      // uordblks counts bytes in use in the malloc arenas, and hblkhd counts bytes in blocks
      // mapped separately. Their change across the load is the heap the load keeps.
      return m.uordblks + m.hblkhd;  // small blocks and blocks of their own
    };
    const size_t before = held();
    struct rusage start_usage {};
    ::getrusage(RUSAGE_SELF, &start_usage);
    // User and system time are summed in seconds, with the microsecond fields scaled by 1e-6.
    const double cpuBefore = static_cast<double>(start_usage.ru_utime.tv_sec + start_usage.ru_stime.tv_sec) +
                             static_cast<double>(start_usage.ru_utime.tv_usec + start_usage.ru_stime.tv_usec) * 1e-6;
    const auto start = std::chrono::steady_clock::now();
    read(path);
    ColdLoad r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.heapBytes = static_cast<double>(held() - before);
    // An empty mz array counts as zero peaks. Otherwise the first entry is not counted, so a size
    // of 601 gives 600 peaks.
    for (size_t i = 1; i < Scans.size(); ++i) r.peaks += static_cast<double>(Scans[i].mz.size() - (Scans[i].mz.empty() ? 0 : 1));
    r.scans = static_cast<double>(Scans.size() - 1);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, hence the factor of 1024.
    r.maxRssBytes = static_cast<double>(usage.ru_maxrss) * 1024;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime) - cpuBefore;
    // ColdLoad holds only doubles, so its raw bytes pass through the pipe to the parent, which
    // runs the same layout.
    if (::write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  ColdLoad r;
  const bool got = ::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The parent aborts when the read was short or the child did not exit with 0, including a child
  // killed by a signal.
  if (!got || status != 0) std::abort();
  return r;
}

template <class Read>
void RunReader(benchmark::State& state, const std::string& path, size_t bytes, Read read) {
  ColdLoad last;
  for (auto _ : state) {
    // Each iteration loads in a new child. The counters below report only the last load.
    last = LoadInChild(path, read);
    state.SetIterationTime(last.seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["scans"] = last.scans;
  // The check guards against a division by zero when nothing was read.
  state.counters["bytes_per_peak"] = last.peaks > 0 ? last.heapBytes / last.peaks : 0;
  state.counters["heap_MB"] = last.heapBytes / 1e6;
  state.counters["max_rss_MB"] = last.maxRssBytes / 1e6;
  // For example, a 100 MiB file read in 0.5 s of CPU time gives 200.
  state.counters["cpu_MB_per_s"] = last.cpuSeconds > 0 ? static_cast<double>(bytes) / last.cpuSeconds / (1 << 20) : 0;
  state.counters["cpu_s"] = last.cpuSeconds;
}

void BM_LoadMGF(benchmark::State& state) {
  static const GeneratedFile file("-100MB.mgf", MakeMGF());
  RunReader(state, file.path, file.bytes, [](const std::string& p) { LoadMGF(0, p, 0); });
}
BENCHMARK(BM_LoadMGF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_LoadMzXML(benchmark::State& state) {
  static const GeneratedFile file("-100MB.mzXML", MakeMzXML());
  RunReader(state, file.path, file.bytes, [](const std::string& p) { LoadMzXML(0, p); });
}
BENCHMARK(BM_LoadMzXML)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A million small scans of 10 peaks each: the cost per scan rather than per byte.
std::string MakeSmallScansMGF(int scans) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> mz(100, 2000), inten(10, 1e6);
  std::string out;
  char line[96];
  for (int scan = 1; scan <= scans; ++scan) {
    out += "BEGIN IONS\nTITLE=run.";
    out += std::to_string(scan);
    out += ".2\nPEPMASS=712.3456 123456.7\nCHARGE=2+\nRTINSECONDS=1234.56\nSCANS=";
    out += std::to_string(scan);
    out += "\n";
    for (int p = 0; p < 10; ++p) {
      int n = std::snprintf(line, sizeof line, "%.5f %.2f\n", mz(rng), inten(rng));
      out.append(line, static_cast<size_t>(n));
    }
    out += "END IONS\n";
  }
  return out;
}

void BM_LoadMillionSmallScansMGF(benchmark::State& state) {
  // The static file is generated once, on the first call, and reused by every repetition.
  static const GeneratedFile file("-1M-scans.mgf", MakeSmallScansMGF(static_cast<int>(BenchSize(1000000, 2000))));
  RunReader(state, file.path, file.bytes, [](const std::string& p) { LoadMGF(0, p, 0); });
}
BENCHMARK(BM_LoadMillionSmallScansMGF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

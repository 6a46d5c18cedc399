// Peak lists of about 100 MB (1 MB in the short test pass) generated for the benchmarks that read or load them.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_size.h"

inline const size_t kTargetBytes = BenchSize(100u << 20, 1u << 20);

inline std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / ("voskel-bench-" + std::to_string(::getpid()) + name)).string();
}

inline std::string MakeMGF() {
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


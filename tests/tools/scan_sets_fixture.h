// A started program whose scans, results and unique precursors a test lays out directly,
// for the scan-set tools (save scans, deconvolution, combining), which write peak lists.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "shell/run_preparation_fixture.h"

struct Peak {
  float mz;
  float intensity;
  int charge = 0;
};

class ScanSetTest : public RunPreparationProgramTest {
 protected:
  // A scan of the given peaks (1-based arrays as the readers leave them).
  int AddScan(const std::vector<Peak>& peaks, int charge = 2, float precursor = 500.0f) {
    if (Scans.empty()) Scans.resize(1);
    TScan& s = Scans.emplace_back();
    const int id = static_cast<int>(Scans.size()) - 1;
    s.precursor = precursor;
    s.numcharge = charge;
    s.precursormass = precursor * static_cast<float>(charge) - static_cast<float>(charge) * HydrogenMass;
    s.PrecursorIntensity = 1000;
    s.title = "TITLE=scan " + std::to_string(id);
    s.charge = "CHARGE=" + std::to_string(charge) + "+";
    s.finnegan = std::to_string(100 + id);
    s.Iretention = 60 + id;
    s.MSLevel = 2;
    s.mz.assign(1, 0);
    s.intensity.assign(1, 0);
    bool charged = false;
    for (const Peak& p : peaks) charged |= p.charge != 0;
    if (charged) s.peakCharge.assign(1, 0);
    for (const Peak& p : peaks) {
      s.mz.push_back(p.mz);
      s.intensity.push_back(p.intensity);
      if (charged) s.peakCharge.push_back(p.charge);
    }
    return id;
  }

  std::string PathOf(const std::string& name) const { return (root_ / name).string(); }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  // The files in the test's folder, the data folder left out.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_))
      if (e.path().filename() != "data") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The lines of one block of a written file, CR LF split, from "BEGIN IONS" to "END IONS".
  static std::vector<std::vector<std::string>> Blocks(const std::string& text) {
    std::vector<std::vector<std::string>> blocks;
    bool inside = false;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      start = end + 2;
      if (line == "BEGIN IONS") {
        blocks.emplace_back();
        inside = true;
      }
      if (inside) blocks.back().push_back(line);
      if (line == "END IONS") inside = false;
    }
    return blocks;
  }
};

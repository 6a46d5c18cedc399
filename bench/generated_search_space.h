// What the search benchmarks share: settings values as if the main window showed them,
// and a search space of random tryptic proteins on empty lists.
#pragma once
#include <random>
#include <string>

#include "model/digest.h"
#include "model/globals.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "support/default_residues.h"
#include "support/random_protein.h"
#include "trypsin_only.h"
#include "ui/log.h"

// The settings a benchmark chooses; UseBenchSettings makes the next read see them.
inline SearchSettings& BenchSettings() {
  static SearchSettings s;
  return s;
}
inline void UseBenchSettings() {
  static const int window = 0;
  SetSearchSettingsSource({.window = [] { return static_cast<const void*>(&window); }, .read = [] { return BenchSettings(); }});
}

// Empty lists with both residue sets, a silent log, trypsin with this many missed
// cleavages, precursors of 400 to 6000 Da, and `count` random proteins P1.. digested.
inline void MakeRandomTrypticSpace(std::mt19937& random, int count, int missedCleavages) {
  ui::AttachLogSink([](const std::string&) {});
  ClearGlobalLists();
  BuildDefaultResidueSets();
  UseResidueSetA = true;
  MinParentMass = 400;
  MaxParentMass = 6000;
  UseTrypsinOnly();
  BenchSettings().digest.proteaseRows = {1};
  BenchSettings().digest.missedCleavages = {missedCleavages};
  UseBenchSettings();
  Proteins.assign(1, TProtein{});
  for (int i = 1; i <= count; ++i) {
    TProtein& p = Proteins.emplace_back();
    p.Name = "P" + std::to_string(i);
    p.Sequence = RandomProtein(random);
  }
  ProteinCount = count;
  DigestProteins(true);
}

// Definition records: the chemistry a user can extend through the definition files of the
// data folder (proteases, modifications, cross-linkers, fragment groups, immonium,
// reporter and oxonium ions, glycans, iTRAQ labels, the proton-mobility pair table).
//
// Units: masses in Da, m/z in thomson, float storage.
// Index bases: TTypecrosslinker.ReporterIons is 1-based with element 0 = 0; a loss group's
// LossIon list keeps a blank entry 0. The bases of the global lists are in globals.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Rule lists hold one residue letter per element. Only P_1, P1, PX_1 and PX1 are used.
struct Tprotease {
  std::string name;
  std::vector<std::string> P_4, P_3, P_2, P_1;
  std::vector<std::string> P1, P2;
  std::vector<std::string> PX_4, PX_3, PX_2, PX_1;
  std::vector<std::string> PX1, PX2;
};

struct Tmodification {
  std::string Name;
  std::string residue;
  float mass = 0;
  bool FlagSelected = false;
  int32_t ProteinLimiter = 0;  // 0 = every protein
  int32_t ResidueLimiter = 0;
  std::string SequenceLimiter;
  std::string terminal;   // "N", "C" or "I"
  bool Xlinker = false;   // a cross-linker dead end
  std::string chemistry;  // "X"/"S" side chain, "C" C-terminal, "N" N-terminal
  bool Fixed = false;
  int32_t Priority = 0;  // application order 0..3
};

struct TTypecrosslinker {
  std::string name;
  float mass = 0;
  float DeadEndMass = 0;
  int32_t group = 0;
  std::string TargetResA;
  std::string TargetResB;
  bool amine = false;
  float MassA = 0;  // 0: the linker's mass stands for side A
  float MassB = 0;
  std::vector<float> ReporterIons;  // m/z, 1-based
  bool Selected = false;
  int32_t SelectedPriority = 0;
  bool Cleavable = false;
};

struct TlossIon {
  float mass = 0;
  std::string description;
  int32_t maxCharge = 0;
};

struct TlossGroup {
  int32_t group = 0;
  std::string groupname;
  std::vector<TlossIon> LossIon;  // entry 0 blank
  int32_t Groupscore = 0;
  bool Selected = false;
};

struct Timmonium {
  std::string residue;
  std::string description;
  float mz = 0;
};

struct TReporterIons {
  std::string Name;
  float Mass = 0;  // m/z
  bool FlagSearch = false;
};

struct TOxonium {
  int32_t OxSIA = 0;
  std::string description;
  float mass = 0;  // m/z
  bool Marker = false;
  int32_t Observations = 0;
};

struct TGlycoAnchor {
  float mass = 0;
  std::string Description;
  int32_t anchorscore = 0;
};

struct TglycanTemplate {
  int32_t Glycantype = 0;
  std::string name;
  float mass = 0;
  int32_t Modification = 0;  // index into GlycanModifications, 0 = none
  int32_t TempGlcnac = 0;
  int32_t TempGalnac = 0;
  int32_t TempMannose = 0;
  int32_t TempGalactose = 0;
  int32_t TempFucose = 0;
  int32_t TempNeuac = 0;
  bool Active = false;
  bool FreeObserved = false;
  bool FreeOnly = false;
  int32_t ParentTemplate = 0;
};

struct TGlycanmodification {
  std::string Name;
  float Mass = 0;
  bool Selected = false;
  bool FreeOnly = false;
};

struct TglycanModifier {
  std::string Name;
  float Mass = 0;
  bool Selected = false;
};

struct TItraQ {
  std::string name;
  float mass = 0;  // reporter m/z
  std::vector<float> RI;
  bool Active = false;
};

// One residue pair of the proton-mobility table; the fragM/fragPM/fragNM flags are 0 or 1.
struct TProMobFragment {
  std::string fragpep;  // two letters, N side first
  int32_t fragM = 0;
  int32_t fragPM = 0;
  int32_t fragNM = 0;
  int32_t Nres = 0;
  int32_t Cres = 0;
  int32_t Obs = 0;
};

/*
 * Defines the run-state globals declared in settings.h with their start values, and the charge sum
 * with a bounded overhead. ResetRunState puts each back to its start value, so a global added here
 * needs its line there too.
 */
#include "model/globals.h"
#include "model/settings.h"
#include "model/spectrum_utils.h"

#include <algorithm>
#include <climits>

float TolerancePPM;
float ToleranceDa;
float ToleranceMS2;
float ToleranceMS1;
int IntensityCutoff;
int HiScore = 10;
int MinScore = 3;
int MinFragments = 3;
int MinXlinkIons = 5;
int MaxPrecursorCharge;
int MaxFragmentCharge;

float MinParentMass;
float MaxParentMass;
int MaxPrecursorIntensity;
int AvgPrecursorIntensity;

bool AbortSearch;
bool AnyCrosslinkerSelected;
bool Multithreading;
bool DenovoBlocksLoaded;
bool FirstShow = true;
bool UseResidueSetA;
bool UseResidueSetB = true;
bool SettingsTabVisited;
bool ModificationsTabVisited;
bool PDBLoaded;

std::string ProgramDir;
std::string DataDir;
std::string DatabaseDir;
std::string MediaDir;
std::string PluginsDir;
std::string SettingsDir;
std::string RunDir;
std::vector<std::string> FastaLines;
std::string ProteomeFile;
std::vector<std::string> Conditions;
int HuntWindowBefore;
int HuntWindowAfter;

// The values here repeat the initializers above (HiScore 10, MinScore 3, FirstShow and
// UseResidueSetB true), so a start value must be changed in both places.
void ResetRunState() {
  TolerancePPM = ToleranceDa = ToleranceMS2 = ToleranceMS1 = 0;
  IntensityCutoff = 0;
  LowIntensityKeptFiles.clear();
  HiScore = 10;
  MinScore = 3;
  MinFragments = 3;
  MinXlinkIons = 5;
  MaxPrecursorCharge = MaxFragmentCharge = 0;
  MinParentMass = MaxParentMass = 0;
  MaxPrecursorIntensity = AvgPrecursorIntensity = 0;
  AbortSearch = AnyCrosslinkerSelected = Multithreading = DenovoBlocksLoaded = false;
  FirstShow = true;
  UseResidueSetA = false;
  UseResidueSetB = true;
  SettingsTabVisited = ModificationsTabVisited = PDBLoaded = false;
  ProgramDir.clear();
  DataDir.clear();
  DatabaseDir.clear();
  MediaDir.clear();
  PluginsDir.clear();
  SettingsDir.clear();
  RunDir.clear();
  FastaLines.clear();
  ProteomeFile.clear();
  Conditions.clear();
  HuntWindowBefore = HuntWindowAfter = 0;
}

int ChargeWithOverhead(int maxPrecursorCharge, long long overhead) {
  constexpr long long kMaxOverhead = 1000;
  // The overhead is clamped first so that the sum cannot overflow long long, then the sum is
  // clamped to int: charge 4 with overhead 5000 gives 4 + 1000 = 1004, and INT_MAX with overhead
  // 10 gives INT_MAX.
  const long long sum = static_cast<long long>(maxPrecursorCharge) + std::clamp(overhead, -kMaxOverhead, kMaxOverhead);
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

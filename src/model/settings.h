// Program-wide run state: the search settings copied from the main window when a search
// starts, the mass range of the loaded scans, the run flags, the program folders and a
// few shared texts. Plain globals, written and read by the user-interface thread only.
#pragma once
#include <string>
#include <vector>

// Mass of the hydrogen atom, the charge carrier: m/z = (M + z * HydrogenMass) / z.
inline constexpr float HydrogenMass = 1.007825f;

// Search settings (copied from the main window's edits at the search start).
extern float TolerancePPM;        // precursor tolerance, ppm
extern float ToleranceDa;         // precursor tolerance, Da
extern float ToleranceMS2;        // fragment m/z tolerance
extern float ToleranceMS1;        // MS1 m/z tolerance
extern int IntensityCutoff;       // lowest mean peak intensity of a usable scan; 0 until the first search
extern int HiScore;
extern int MinScore;
extern int MinFragments;
extern int MinXlinkIons;
extern int MaxPrecursorCharge;
extern int MaxFragmentCharge;
// MaxFragmentCharge = MaxPrecursorCharge + the charge overhead ("Z overhead"), the overhead
// held to +-1000 so that an absurd text cannot overflow the sum.
int ChargeWithOverhead(int maxPrecursorCharge, long long overhead);

// Mass range and intensity statistics of the loaded scans.
extern float MinParentMass;       // Da; the precursor statistics give 10000 when no scan is loaded
extern float MaxParentMass;       // Da; 0 when no scan is loaded
extern int MaxPrecursorIntensity;
extern int AvgPrecursorIntensity;

// Run flags.
extern bool AbortSearch;
extern bool AnyCrosslinkerSelected;
extern bool Multithreading;
extern bool DenovoBlocksLoaded;
extern bool FirstShow;
extern bool UseResidueSetA;           // some loaded file uses residue set A
extern bool UseResidueSetB;           // some loaded file uses residue set B
extern bool SettingsTabVisited;       // the parameter page "Mass tolerance" has been shown
extern bool ModificationsTabVisited;  // the modifications page has been shown
extern bool PDBLoaded;

// Folders and shared texts.
extern std::string ProgramDir;
extern std::string DataDir;
extern std::string DatabaseDir;
extern std::string MediaDir;
extern std::string PluginsDir;
extern std::string SettingsDir;
extern std::string RunDir;
extern std::vector<std::string> FastaLines;   // the loaded FASTA text, one line per item
extern std::string ProteomeFile;
extern std::vector<std::string> Conditions;    // 0-based, in order of first appearance
extern int HuntWindowBefore;
extern int HuntWindowAfter;

// Puts every value above back to its start value.
void ResetRunState();

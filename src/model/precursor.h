// Precursor and quantification records: unique MS/MS precursors, MS1 features with their
// theoretical matches, MS1-level results and level-zero hits.
//
// Units: masses in Da, m/z in thomson, retention times in seconds. Feature quantities are
// sums of intensities and are int64.
// Index bases: TUniquePrecursor.Scans and TMSPrecursor.MSMSscans are 1-based (element 0
// blank); MMP, MME and MMD are 0-based; MSresult has slots 1..100 (slot 0 blank).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/lazy_table.h"

struct TUniquePrecursor {
  float precursormass = 0;
  int32_t observations = 0;
  int32_t CumulatedRetention = 0;
  int32_t Retention = 0;
  int32_t ResultGroup = 0;
  int32_t ResultPA = 0;
  int32_t ResultEA = 0;
  int32_t ResultPB = 0;
  int32_t ResultEB = 0;
  float CumulatedIntensity = 0;
  int32_t IntensityRank = 0;
  float IntensityRatio = 0;
  float AverageIntensity = 0;
  bool FlagStrongPrecursor = false;
  bool FlagReporterIon = false;
  bool ignore = false;
  std::vector<int32_t> Scans;  // indices into Scans, 1-based
  int32_t Layer = 0;
  float precursor = 0;
  int32_t Charge = 0;
  int32_t AvgPeakCount = 0;
  bool DeNovoMatch = false;
  float Bestscore = 0;
  float IntensityScore = 0;
  int32_t HighestGoldenPair = 0;
  bool YIFFActivated = false;
  std::vector<std::string> MMP;
  std::vector<std::string> MME;
  std::vector<float> MMD;
  int32_t Matchcounter = 0;
  bool UniqueRETN = false;
  int32_t LZProteinMatch = 0;
  bool LZUnique = false;
  bool L1AOK = false;
  int32_t MSLevel = 0;
};

// One theoretical match of an MS1 feature.
struct TMSresult {
  int32_t PA = 0;
  int32_t EA = 0;
  int32_t PB = 0;
  int32_t EB = 0;
  int32_t PC = 0;
  int32_t EC = 0;
  int32_t Pepcharge = 0;
  int32_t Crosslink = 0;  // index into Crosslinks, 0 = linear peptide
  int32_t MSscan = 0;
};

// Slots 1..100 hold matches, slot 0 stays blank. Tens of thousands of features per file
// are built and most never match, so the slots take memory only once written.
using TMSresultSlots = LazyTable<TMSresult, 101>;

struct TMSPrecursor {
  float mass = 0;
  int32_t AvgRETN = 0;
  float mz = 0;
  int32_t charge = 0;
  std::vector<int32_t> msscan;  // one per member peak, 0-based
  std::vector<int32_t> mspeak;
  std::vector<int32_t> msintensity;
  std::vector<int32_t> MsRETN;
  int64_t Quant = 0;
  int32_t RelativeQuant = 0;
  TMSresultSlots MSresult;
  std::vector<int32_t> MSMSresults;  // indices into ScanResults
  float MSMSResultsTopscore = 0;
  int32_t Tbegin = 0;
  int32_t Tend = 0;
  int32_t RP = 0;  // theoretical matches found
  int32_t ChartIndex = 0;
  bool Fragmented = false;
  std::vector<int32_t> MSMSscans;  // indices into Scans, 1-based
  int32_t MostIntense = 0;
  int32_t LeastIntense = 0;
  int32_t FileID = 0;
  std::vector<int32_t> Childscan;
};

struct TMS1Result {
  int32_t ProteinA = 0;
  int32_t peptideA = 0;
  int32_t ProteinB = 0;
  int32_t peptideB = 0;
  int32_t MS1Scan = 0;
  int32_t Peak = 0;
  int32_t CrossLink = 0;
  bool MS2Result = false;
};

struct TLzeroResult {
  int32_t PrecursorPointer = 0;  // index into UniquePrecursors
  int32_t ProteinPointer = 0;    // index into Proteins
  int32_t PeptidePointer = 0;
  std::string PeptideSeq;
  int32_t PeptideFirst = 0;
  int32_t PeptideLast = 0;
};

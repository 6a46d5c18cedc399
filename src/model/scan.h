// Scan and peak-list records: one TScan per loaded MS/MS (or MS1) scan, one TMGFfile per
// peak-list file, and the small records that travel with scans.
//
// Units: masses in Da, m/z in thomson, retention times in seconds, intensities in the
// instrument's units. Masses, m/z and intensities are stored as float.
// Index bases: every per-peak array of a scan is 1-based (a scan with n peaks has arrays
// of length n + 1, element 0 unused; a scan with no peaks has length 0, never sized).
// The readers fill mz, intensity and peakCharge only (peakCharge only when the file
// states a peak charge). Every other per-peak array, and an empty peakCharge, stays empty
// until the first step that writes one sizes them all together (SizePeakAnnotations,
// model/scan_annotations.h); from then on they stay parallel to mz. The per-peak arrays
// of TScanExtra are sized by the step that writes them. Code reading any array but mz and
// intensity treats a peak it does not reach as unannotated (charge 0).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/peak_label.h"

// The fields of a scan that only a few steps write (glyco annotation, golden pairs,
// reporter ions, A/B pairs, slice scores, de novo conflicts, MS1 parents and children,
// and the per-peak index, label and labelling arrays no search step fills):
// kept beside the scan and made on the first write, so a scan that never meets those
// steps costs no room for them. A million scans may be loaded.
struct TScanExtra {
  std::string ParentFinnegan;  // the mzXML reader sets "0" when the file names no parent
  std::string FragType;
  std::vector<bool> PeakConflict;  // per peak, sized by its first writer
  std::vector<bool> DontOverwrite;
  std::vector<int32_t> peakcategory;
  std::vector<int32_t> daisychain;
  std::vector<float> GPMZA;  // 1-based, one per golden pair
  std::vector<float> GPMZB;
  std::vector<float> ItraQMZ;  // per reporter channel
  std::vector<float> ItraQint;
  std::vector<bool> ItraqObserved;
  std::vector<int32_t> ABPairA;
  std::vector<float> AbErrA;
  std::vector<int32_t> ABPairB;
  std::vector<float> AbErrB;
  std::vector<int32_t> ABIntensity;
  std::vector<int32_t> Childscan;  // indices into Scans
  std::vector<bool> PeakUsed;
  // Per peak; empty unless a step writes them (working copies carry them over).
  std::vector<int32_t> peakIndex;
  std::vector<PeakLabel> peak;  // labels are one pointer each: see peak_label.h for why
  std::vector<float> PeakLabelling;
  std::vector<float> CalcPeakLabelling;
  int32_t Oxoniumscore = 0;
  int32_t SIAscore = 0;
  int32_t GlycoProbability = 0;
  int32_t GoldenPairsCount = 0;
  int32_t ItraqScore = 0;
  int32_t PeptideFragments = 0;
  int32_t SliceCoverage = 0;
  int32_t OneSliceScore = 0;
  int32_t TwoSliceScore = 0;
  int32_t ThreeSliceScore = 0;
  int32_t BestABpair = 0;
  float LowestObserved = 0;
  bool RY1 = false;
  bool KY1 = false;
  bool YIFFActivated = false;
  bool CandidateScanPass1 = false;
  bool CandidateScanPass2 = false;
  bool Hasa1 = false;
  bool Hasb2 = false;
};

// Holds a scan's TScanExtra, if any; a copied scan gets its own copy of it.
class TScanExtraSlot {
 public:
  TScanExtraSlot() = default;
  TScanExtraSlot(const TScanExtraSlot& other) : extra_(Clone(other)) {}
  TScanExtraSlot& operator=(const TScanExtraSlot& other) {
    if (this != &other) extra_ = Clone(other);
    return *this;
  }
  TScanExtraSlot(TScanExtraSlot&&) noexcept = default;
  TScanExtraSlot& operator=(TScanExtraSlot&&) noexcept = default;

  const TScanExtra& Get() const;  // the shared empty record when there is none
  TScanExtra& Make();
  bool Has() const { return extra_ != nullptr; }

 private:
  static std::unique_ptr<TScanExtra> Clone(const TScanExtraSlot& other) {
    return other.extra_ ? std::make_unique<TScanExtra>(*other.extra_) : nullptr;
  }
  std::unique_ptr<TScanExtra> extra_;
};

struct TScan {
  float precursor = 0;      // precursor m/z
  float precursormass = 0;  // neutral mass: precursor * z - z * HydrogenMass
  std::string charge;       // the CHARGE line as read, or the corrected charge
  int32_t numcharge = 0;    // precursor charge z; 0 when the file gives none
  float PrecursorIntensity = 0;
  std::string title;
  std::string finnegan;  // scan number text
  std::vector<float> mz;
  std::vector<bool> peakKeep;
  std::vector<int32_t> peakCharge;
  std::vector<PeakLabel> peaktype;  // "mono", "isotope", "HDX", "" or a later label
  std::vector<bool> IsLossPeak;
  std::vector<float> intensity;
  float AverageIntensity = 0;
  float MaxIntensity = 0;
  float AverageMonoIntensity = 0;
  float MonoToPrecursor = 0;
  int64_t TotalPeakIntensity = 0;  // sums of intensities: past 32 bits on rich scans
  int64_t TotalSignalIntensity = 0;
  std::vector<int32_t> RelativeIntensity;  // percent of MaxIntensity
  std::vector<int32_t> IntensityRank;
  float AverageMZ = 0;
  int32_t Scanresults = 0;  // number of results of this scan in ScanResults
  int32_t Topresult = 0;    // index into ScanResults
  int32_t Topscore = 0;
  std::vector<PeakLabel> Iontype;
  std::vector<int32_t> Ioncount;  // 0 = no ion assigned
  std::vector<float> PeakError;
  std::vector<bool> IsTopPeak;
  int32_t FileID = 0;  // index into MGFFiles (0-based)
  int32_t matched = 0;
  int32_t Iretention = 0;  // seconds
  float Fretention = 0;    // seconds
  float AveragePeakCharge = 0;
  int32_t MonoisotopeCount = 0;
  int32_t DbResult = 0;
  int32_t XReporterCount = 0;
  std::vector<int32_t> MonoPeak;
  std::vector<float> AvgMZ;
  std::vector<bool> IsSingleton;
  float HighestScore = 0;
  int32_t ConditionNumber = 0;
  int32_t MSLevel = 0;  // the readers set 2 for every new scan
  float BasePeakMZ = 0;
  float BasePeakIntensity = 0;
  float TotalIonCount = 0;
  int32_t ParentScanno = 0;
  int32_t peakscount = 0;
  TScanExtraSlot extra;
  // Lone 4-byte fields and the flags last, side by side: spread between the 8-byte fields
  // each would take 8 bytes, and a million scans may be loaded.
  int32_t MSprecursorPointer = 0;  // index into MSPrecursors
  bool flagIgnoreScan = false;
  bool flagZIgnore = false;
  bool flagFragIgnore = false;
  bool FlagExport = false;
  bool FlagStrongPrecursor = false;
  bool FlagReporterIon = false;

  // The rarely written fields: reading them needs no side record (an empty one stands in);
  // writing goes through MutableExtra, which makes it.
  const TScanExtra& Extra() const { return extra.Get(); }
  TScanExtra& MutableExtra() { return extra.Make(); }
};

// Colours are 0x00BBGGRR, the same values as ui::Color.
struct TMGFfile {
  std::string Filename;
  int32_t FileScancount = 0;
  std::string FragmentMode;
  std::string SResidueSet;  // "A", "B", "AB" or "BA"
  int32_t Timepoint = 0;
  int32_t sampleset = 0;
  std::string ConditionDescription;
  std::string Filetype;
  uint32_t FileColor = 0;
  std::string FileFormat;
};

// Precursor-ion m/z table of one result. Each array is indexed by the charge 1..3;
// element 0 is unused.
struct TprecursorIons {
  using ByCharge = std::array<float, 4>;
  ByCharge MyPrec{};
  ByCharge MypepA{};
  ByCharge mypepAX{};
  ByCharge mypepB{};
  ByCharge mypepBX{};
  ByCharge mypepC{};
  ByCharge mypepCX{};
  ByCharge mypepAXM{};
  ByCharge mypepBXM{};
  ByCharge mypepCXM{};
};

// One row of an instrument inclusion list.
struct TInclusionlist {
  float IMZ = 0;
  std::string IFormula;
  std::string IFormulaType;
  std::string ISpecies;
  int32_t IZ = 0;
  std::string Ipolarity;
  float ITstartMin = 0;  // minutes
  float ITendMin = 0;
  int32_t ITstartSec = 0;  // seconds
  int32_t ITEndSec = 0;
  std::string INCE;
  std::string INCEtype;
  std::string IMSX;
  std::string IComment;
};

// A reduced copy of a scan kept by the cross-link searches.
struct TMGCscan {
  int32_t refscanID = 0;  // index into Scans
  std::vector<float> mz;
  std::vector<float> intensity;
  int32_t score = 0;
  int32_t ProteinID = 0;  // index into Proteins
  int32_t peptideID = 0;
  std::string Scanfile;
  std::string finnegan;
  float Precursormass = 0;
};

// Declared for completeness of the data model; golden pairs live in TScanExtra.
struct TGoldenPair {
  int32_t GoldenPairsCount = 0;
  std::vector<float> GPMZA;
  std::vector<float> GPMZB;
  std::vector<bool> GPmatched;
  int32_t GPresult = 0;
};

// An MS1 peak traced over scans; declared, not built by any step.
struct TMSpeak {
  float MZ = 0;
  std::vector<int32_t> Scans;
  std::vector<int32_t> Peakindex;
  std::vector<float> Peakintensity;
  int64_t XIC = 0;
  int32_t TimeSpread = 0;
};

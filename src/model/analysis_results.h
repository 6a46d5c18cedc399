// Records of the analyses beyond linear identification: cross-link candidates and their
// summaries, glycopeptide and released-glycan results, HDX scan pairs, de novo blocks,
// C-alpha atoms of a PDB structure and matches against the spectral database.
//
// Units: masses in Da, coordinates in angstrom, times in seconds. The scan copies inside
// TGlyresult, TFreeGlycanResult and THDXresult are independent of Scans.
// Index bases: THDXresult.HDXCluster and the isotope-pointer lists are filled by the HDX
// analysis as it states; the bases of the global lists are in globals.h.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/fragment.h"
#include "model/lazy_table.h"
#include "model/pooled_text.h"
#include "model/scan.h"

// What only some candidates carry: a third peptide, domain names, the residue-set masses of
// labelled runs and their quantification score.
struct TcrosslinkExtra {
  int32_t ProteinC = 0;  // index into Proteins, 0 = none
  int32_t PeptideC = 0;
  int32_t RelativeResCA = 0;
  int32_t RelativeResCB = 0;
  int32_t AbsoluteResCA = 0;
  int32_t AbsoluteResCB = 0;
  PooledText DomainA, DomainB, DomainC;
  int32_t Setscore = 0;
  float MAA = 0, MAB = 0, MBA = 0, MBB = 0;
};

// A search at scale makes tens of millions of these: texts are pooled numbers and what
// few candidates carry sits in Extra, so a pair candidate takes 80 bytes.
struct Tcrosslink {
  PooledText Description;
  int32_t ProteinA = 0, ProteinB = 0;  // indices into Proteins, 0 = none
  int32_t PeptideA = 0, PeptideB = 0;
  PooledText ModificationA;
  PooledText ModificationB;
  int32_t RelativeResA = 0;  // linked residue within peptide A, 1-based
  int32_t RelativeResB = 0;
  int32_t AbsoluteResA = 0;  // linked residue within its protein
  int32_t AbsoluteResB = 0;
  float Linkermass = 0;
  float MassError = 0;
  int32_t Precursor = 0;
  float Totalmass = 0;
  int32_t Icrosslinker = 0;  // index into Crosslinkers
  int32_t bestResult = 0;  // index into ScanResults
  LazyRecord<TcrosslinkExtra> Extra;
};

struct TUniqueCrosslink {
  int32_t ProteinA = 0;
  int32_t ProteinB = 0;
  int32_t AbsoluteResA = 0;
  int32_t AbsoluteResB = 0;
  int32_t observations = 0;
  float averagescore = 0;
  float Stdeviation = 0;
  float Topscore = 0;
  int32_t averagefragments = 0;
  std::vector<int32_t> Resultpointer;  // indices into ScanResults
  bool flagAllLinkers = false;
  int32_t Condition = 0;
  int32_t ICrosslinker = 0;
  std::string ConditionDescription;
  int32_t Setscore = 0;
};

struct TInterProteinCrosslink {
  int32_t ProteinA = 0;
  int32_t ProteinB = 0;
  int32_t Observations = 0;
  float AverageScore = 0;
};

struct TGlyresult {
  int32_t Scan = 0;  // index into Scans
  int32_t Glycan = 0;
  int32_t Protein = 0;
  int32_t Peptide = 0;
  int32_t Residue = 0;  // glycosylated residue's position in the protein
  int32_t Oxonia = 0;
  int32_t anchors = 0;
  int32_t anchorscore = 0;
  float anchorintensity = 0;
  int32_t Topanchor = 0;
  float MassErrorDa = 0;
  float MassErrorPPM = 0;
  int32_t GlycoFragments = 0;
  std::string notes;
  std::vector<int32_t> daisychain;
  int32_t MaxDC = 0;
  TScan ResultScan;
  bool obsWOglycan = false;
  int32_t score = 0;
  int32_t TestScore = 0;
  bool tagged = false;
  int32_t peptidefragments = 0;
  bool FreeObserved = false;
};

struct TFreeGlycanResult {
  int32_t ScanID = 0;
  TScan Resultscan;
  int32_t GlycanID = 0;
  int32_t Modifier = 0;  // index into GlycanModifiers
  float Modifiermass = 0;
  int32_t Modification = 0;  // index into GlycanModifications, 0 = none
  float ModificationMass = 0;
  int32_t oxonia = 0;
  int32_t Glycanfragments = 0;
  int32_t Anchors = 0;
  float MassError = 0;
  int32_t TotalScore = 0;
};

struct THDXcluster {
  int32_t HMonoPointer = 0;
  std::vector<int32_t> HIsoPointers;
  int32_t DmonoPointer = 0;
  std::vector<int32_t> DisoPointers;
  float HAverageMZ = 0;
  float DAverageMZ = 0;
  float HDAverageMZ = 0;
  float HDAverageMass = 0;
  int32_t ClusterCharge = 0;
  bool IsSingleton = false;
};

// The H copy of an HDX result. The pairs of one reference result label their H copies
// alike, so the pairing gives them one copy to share (ShareWith); writing through one
// handle writes for every sharer. Copying a handle copies the scan, so that two lists of
// results never share a copy by accident. No copy reads as a blank scan.
class THDXScanCopy {
 public:
  THDXScanCopy() = default;
  THDXScanCopy(TScan scan) : scan_(std::make_shared<TScan>(std::move(scan))) {}  // implicit: `r.Hscan = scan`
  THDXScanCopy(const THDXScanCopy& other) : scan_(Clone(other)) {}
  THDXScanCopy& operator=(const THDXScanCopy& other) {
    if (this != &other) scan_ = Clone(other);
    return *this;
  }
  THDXScanCopy(THDXScanCopy&&) noexcept = default;
  THDXScanCopy& operator=(THDXScanCopy&&) noexcept = default;

  const TScan& operator*() const { return scan_ ? *scan_ : Blank(); }
  const TScan* operator->() const { return &**this; }
  TScan& operator*() { return Made(); }
  TScan* operator->() { return &Made(); }

  void ShareWith(const THDXScanCopy& other) { scan_ = other.scan_; }
  bool SharedWith(const THDXScanCopy& other) const { return scan_ != nullptr && scan_ == other.scan_; }
  // This handle's scan on its own: a shared one is copied first.
  TScan& Own() {
    if (scan_ != nullptr && scan_.use_count() > 1) scan_ = std::make_shared<TScan>(*scan_);
    return Made();
  }

 private:
  static const TScan& Blank() {
    static const TScan blank;
    return blank;
  }
  static std::shared_ptr<TScan> Clone(const THDXScanCopy& other) {
    return other.scan_ ? std::make_shared<TScan>(*other.scan_) : nullptr;
  }
  TScan& Made() {
    if (scan_ == nullptr) scan_ = std::make_shared<TScan>();
    return *scan_;
  }
  std::shared_ptr<TScan> scan_;
};

struct THDXresult {
  int32_t Index = 0;
  int32_t Protein = 0;
  int32_t Peptide = 0;
  int32_t HScanPointer = 0;
  int32_t DScanPointer = 0;
  float DeltaMass = 0;
  int32_t HTime = 0;
  int32_t Dtime = 0;
  int32_t DeltaTime = 0;
  int32_t MatchingClusters = 0;
  std::vector<THDXcluster> HDXCluster;
  float Clusterscore = 0;
  THDXScanCopy Hscan;
  TScan DScan;
};

struct Tdenovo {
  int32_t residues = 0;
  std::string sequence;
  float Mass = 0;
  int32_t Z = 0;
  int32_t YfragmentsK = 0;
  int32_t YfragmentsR = 0;
  int32_t fragmentstoto = 0;
  Tfragment DenovoFragment;
  int64_t CumIntensity = 0;
  int32_t Score = 0;
  bool ConflictingBY = false;
  float Frequency = 0;
};

struct TDenovocandidate {
  std::string Peptide;
  int32_t Yfragments = 0;
  int32_t Bfragments = 0;
  float cumintensity = 0;
  float score = 0;
  float mass = 0;
  int32_t Z = 0;
  float MassError = 0;
  bool FlagIgnore = false;
};

struct TPDBResidue {
  std::string Residue;
  int32_t ResNumber = 0;
  std::string Chain;
  int32_t NumChain = 0;
  float X = 0, Y = 0, Z = 0;  // angstrom
};

struct Tdbmatch {
  int32_t scanpointer = 0;
  std::string Protein_A;
  std::string Peptide_A;
  std::string Protein_B;
  std::string Peptide_B;
  std::string Modification;
  float modmass = 0;
  float score = 0;
  float masserror = 0;
  int32_t charge = 0;
  float precursor_mass = 0;
  int32_t observations = 0;
};

// Protein, peptide and result records: the protein search space (TProtein with its
// TPeptide list), the results of the search (TScanResult) and the per-protein definition
// records read from annotated protein files.
//
// Index bases: a protein's per-residue arrays have length = sequence length + 1 and use
// 1..n; its Domain, DefMod, DefGlycosylation and DefXlink lists are 1-based. Peptides keeps
// a blank entry 0; after a digest it also ends in a blank entry, so the digest's peptides
// sit at 1..size-2 and later additions are appended after that blank. A peptide's
// per-residue arrays have length n + 1 and use 1..n (a slot array may be empty: no slot
// taken). An index field names the list it
// points into; 0 means none in a 1-based list.
// Units: masses in Da, float storage; sums of intensities that can pass 32 bits are int64.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/lazy_table.h"
#include "model/residue_array.h"
#include "model/shared_array.h"
#include "model/shared_text.h"
#include "model/scan.h"
#include "model/settings.h"

// One residue pair of a protein's proton-mobility pair table.
struct TYIFFfragment {
  int32_t INres = 0;  // N-side residue-table index
  int32_t ICres = 0;  // C-side residue-table index
  std::string SNres;
  std::string SCres;
  int32_t ObsInSequence = 0;
  int32_t ObsInResults = 0;
  int32_t AvgRelInt = 0;
  int32_t MaxRelInt = 0;
  bool IsHiScoring = false;
  bool IsLoScoring = false;
};

// Entries 0..399 hold the 400 ordered pairs of the standard residues, entry 400 stays
// empty. Allocated on first write: most proteins never get one.
using TYIFFpairTable = LazyTable<TYIFFfragment, 401>;

struct Tdomain {
  std::string name;
  int32_t first = 0;  // first residue, 1-based, inclusive
  int32_t last = 0;   // last residue, inclusive
};

struct TDefMod {
  std::string name;
  int32_t residue = 0;  // position in the protein
  float mass = 0;
  bool isvariable = false;
};

struct TDefGlycosylation {
  int32_t residue = 0;
  std::string link;
};

struct TdefXlink {
  int32_t ResA = 0;
  int32_t ResB = 0;
};

struct TOrganism {
  std::string Name;
  int32_t SequenceCount = 0;
};

// The fields of a peptide that only a few peptides get: results and observations of a
// run (matched peptides only), domains, predefined sites, glycans, the HDX level and the
// tool counters. Kept beside the peptide and made on the first write, so that the many
// digest pieces and modified copies that never get them cost a pointer.
struct TPeptideExtra {
  SharedText Domain;
  // Residues (1..n) whose ResidueSmod entry holds the number of a site of the protein's
  // DefMod list instead of an index into Modifications.
  SharedArray<int32_t> DefModResidues;
  SharedArray<int32_t> ResultPointers;  // indices into ScanResults
  SharedArray<int32_t> CandidateScans;  // indices into Scans
  int32_t L1YiffYscore = 0;
  int32_t GlycoRes = 0;
  int32_t ParentPeptide = 0;
  float MaxHDXLevel = 0;
  int32_t YIFFScore = 0;
  int32_t RETN = 0;
  int32_t Identicals = 0;
  int32_t Imass = 0;
  int32_t observations = 0;
  int32_t AvgRETN = 0;  // seconds
  int32_t CumRetn = 0;
  int32_t BestResult = 0;  // index into ScanResults
  float BestScore = 0;
  bool FixedMod = false;
  bool DeadEndObserved = false;
  bool ObservedAboveCutoff = false;
  bool LenientObservedAbove = false;
  bool ObservedAsCrossLinked = false;
  bool Glycosylatable = false;
  bool observedinMS1 = false;
};

// The modifications a peptide carries: made by the first modification, glycan or
// predefined site written to it, so that the many digest pieces that get none cost a
// pointer. A modified copy shares its source's record until it changes it.
//
// An empty slot array reads as every slot empty, as long as the peptide (ResMass); a
// writer sizes it first (SetSlot).
struct TPeptideMods {
  std::string Suffix;  // modification text, one piece per modification applied
  // Per-residue arrays, shared by the modified copies of a peptide: a copy holds only the
  // residues it changed beside the array of its source.
  ResidueArray<int32_t> ResidueSmod;  // index into Modifications, 0 = none (see DefModResidues)
  ResidueArray<int32_t> ResidueNmod;
  ResidueArray<int32_t> ResidueCmod;
  ResidueArray<int32_t> ResidueGlycan;
  SharedArray<bool> ResidueCrosslinkable;
  float modmass = 0;
  int32_t Modifications = 0;
  int32_t FirstModRes = 0;
  int32_t HighestModPriority = 0;
  bool DeadEndModified = false;
};

// Slot i of a slot array; past its end (an empty array included) the slot is empty.
inline int32_t SlotAt(const ResidueArray<int32_t>& array, size_t i) { return i < array.size() ? array[i] : 0; }
// Writes slot i, sizing an empty array to `length` empty slots first (held in the array's
// word up to a few thousand residues: no block).
inline void SetSlot(ResidueArray<int32_t>& array, size_t length, size_t i, int32_t value) {
  if (array.empty()) array.assign(length, 0);
  array.Set(i, value);
}

// Every digest piece and every modified copy is one of these, so the record is kept
// small: fields grouped by size (no padding), modifications in Mods and other rare
// fields in Extra.
struct TPeptide {
  // Texts a modified copy keeps from its base are shared with it.
  SharedText sequence;
  SharedText PreThree;
  SharedText PostThree;
  SharedText SResidueSet;  // "A" or "B"
  // Residue masses 1..n, modifications included; shared by the modified copies of a
  // peptide, a copy holding the residues it changed beside the array of its source.
  ResidueArray<float> ResMass;
  // Read with Mods.Get(), written with Mods.Edit(); copies share it until one writes.
  SharedRecord<TPeptideMods> Mods;
  // Read with Extra.Get(), written with Extra.Edit(); a copy copies it only when made.
  LazyRecord<TPeptideExtra> Extra;
  int32_t FirstRes = 0;  // position of the first residue in the protein, 1-based
  float mass = 0;        // neutral mass, modifications included
  int32_t maxcharge = 0;
  int32_t MissedCleavages = 0;
  int32_t mass_matches = 0;
  bool MassMatched = false;
  // Flags packed a byte for each step that writes them, so that two threads never write
  // one byte: the digest and the expansion, which own a protein's list while they run;
  // the cross-link activation, which gives each protein's peptides to one thread; the
  // test of unique peptides, on one thread.
  bool SemiTryptic : 1 = false;
  bool SeqMaskOK : 1 = false;
  bool : 0;
  bool CrossLinkableA : 1 = false;
  bool CrossLinkableB : 1 = false;
  bool CrossLinkableC : 1 = false;
  bool CrosslinkableN : 1 = false;
  bool : 0;
  bool IsUniqueSequence : 1 = false;
  bool IsUniqueMAss : 1 = false;
};
static_assert(sizeof(TPeptide) <= 80, "a peptide record is kept for every digest piece, millions of them");

struct TProtein {
  // Indexed by residue-table entry 1..20; element 0 unused.
  using ResidueKindCounts = std::array<int32_t, 21>;

  bool isdecoy = false;
  std::string organism;
  std::string Name;  // empty: the entry holds no protein
  std::string Sequence;
  std::vector<bool> ResidueCovered;
  float ProteinMass = 0;
  float ResidueCoverage = 0;  // percent
  int32_t peptidescore = 0;
  int32_t AvgPepLength = 0;
  std::vector<TPeptide> Peptides;
  ResidueKindCounts ResidueCount{};
  ResidueKindCounts ResidueNtermCount{};
  ResidueKindCounts ResidueCtermCount{};
  std::vector<uint8_t> ResidueModified;
  bool LZPASS = false;
  int32_t LZObs = 0;
  int32_t LZUniqueObs = 0;
  int32_t LZScore = 0;
  int32_t LZPossiblePeptides = 0;
  int32_t LZPepCoverage = 0;
  int32_t LZSeqCoverage = 0;
  int32_t L1MassMatches = 0;
  int32_t L1MassMatchingScans = 0;
  int32_t L1score = 0;
  bool L1accept = false;
  float L1AvgMassError = 0;
  int32_t L1YiffyScore = 0;
  float L1PeptideCoverage = 0;
  int32_t L1Rank = 0;
  bool L1ForwardToYiff = false;
  int32_t L1YiffRank = 0;
  int32_t L1PlusYiff = 0;
  std::vector<int32_t> AcceptedPeptides;
  bool IncludeProtein = false;
  int32_t PeptidesObserved = 0;
  int32_t L2HiResults = 0;
  int32_t L2CumulatedDelta = 0;
  float L2AdvancedResultscore = 0;
  int32_t L2YIFFscore = 0;
  float L2PeptideCoverage = 0;
  float Voskelscore = 0;
  int32_t Ranking = 0;
  float intensityscore = 0;
  int32_t InternalFragmentScore = 0;
  int32_t FragmentScore = 0;
  int32_t CumulatedScanScoreHI = 0;
  std::vector<float> LabelLevel;
  std::vector<int32_t> LabelObservations;
  bool Wildcard = false;
  bool SelectedForCrosslink = false;
  bool HasDeadEnds = false;
  bool HasIntraProteinXlinks = false;
  bool CanAutoDigest = false;
  int32_t XAPepObservations = 0;
  int32_t XBPepObservations = 0;
  int32_t XABPepObservations = 0;
  float pI = 0;
  std::vector<Tdomain> Domain;
  std::vector<TDefMod> DefMod;
  std::vector<TDefGlycosylation> DefGlycosylation;
  std::vector<TdefXlink> DefXlink;
  float mass = 0;
  bool YIFFactivated = false;
  std::vector<std::string> YIFFpair;
  std::vector<int32_t> YPCres;
  std::vector<int32_t> YPNres;
  std::vector<int32_t> YPmaxRI;
  std::vector<int32_t> YPResultcount;
  std::vector<int32_t> YPrepeats;
  TYIFFpairTable PYIFFpairs;
  float VYiffScore = 0;
  bool ToExport = false;
  int64_t XIC = 0;  // summed extracted-ion intensity
  int32_t RelXIC = 0;
};

// The m/z of a neutral mass at charge z, as the precursor-ion tables hold it.
inline float PrecursorIonMz(float mass, int z) { return (mass + static_cast<float>(z) * HydrogenMass) / static_cast<float>(z); }

// A result's precursor-ion table. A search fills it for every result, tens of millions of
// cross-link results at scale, so no result holds the whole table: a linear one keeps its
// precursor and peptide A by charge 1..3, a cross-link one its precursor and the six
// masses the table is worked out from. The whole table is allocated only once any entry
// is written through Edit.
class PrecursorIonRecord {
 public:
  using ByCharge = TprecursorIons::ByCharge;
  // The masses of a cross-link result's table, in this order.
  enum LinkedMass { kA, kAWithLinker, kB, kBWithLinker, kC, kCWithLinker, kLinkedMasses };
  PrecursorIonRecord() = default;
  PrecursorIonRecord(const PrecursorIonRecord& other) : PrecursorIonRecord() { *this = other; }
  PrecursorIonRecord& operator=(const PrecursorIonRecord& other) {
    if (this == &other) return *this;
    precursor_ = other.precursor_;
    values_ = other.values_;
    linkedCharges_ = other.linkedCharges_;
    linked_ = other.linked_;
    full_ = other.full_ ? std::make_unique<TprecursorIons>(*other.full_) : nullptr;
    return *this;
  }
  PrecursorIonRecord(PrecursorIonRecord&&) noexcept = default;
  PrecursorIonRecord& operator=(PrecursorIonRecord&&) noexcept = default;

  // The whole table; never allocates.
  TprecursorIons Get() const {
    if (full_) return *full_;
    TprecursorIons t;
    t.MyPrec[1] = precursor_;
    if (!linked_) {
      for (size_t z = 1; z <= 3; ++z) t.MypepA[z] = values_[z - 1];
      return t;
    }
    ByCharge* const rows[kLinkedMasses] = {&t.MypepA, &t.mypepAX, &t.mypepB, &t.mypepBX, &t.mypepC, &t.mypepCX};
    for (int z = 1; z <= linkedCharges_; ++z)
      for (size_t k = 0; k < kLinkedMasses; ++k) (*rows[k])[static_cast<size_t>(z)] = PrecursorIonMz(values_[k], z);
    return t;
  }
  // The table of a linear result: precursor m/z and peptide A by charge 1..3, every other
  // entry 0; releases a whole table written before.
  void SetLinear(float precursor, const ByCharge& pepA) {
    full_.reset();
    linked_ = false;
    precursor_ = precursor;
    values_ = {};
    for (size_t z = 1; z <= 3; ++z) values_[z - 1] = pepA[z];
  }
  // The table of a cross-link result: precursor m/z, and by charge 1..charges (at most 3)
  // the m/z of the six masses; every other entry 0. Releases a whole table written before.
  void SetLinked(float precursor, int charges, const std::array<float, kLinkedMasses>& masses) {
    full_.reset();
    linked_ = true;
    precursor_ = precursor;
    values_ = masses;
    linkedCharges_ = static_cast<int8_t>(charges < 0 ? 0 : charges > 3 ? 3 : charges);
  }
  // Write access to any entry; allocates the whole table on first use.
  TprecursorIons& Edit() {
    if (!full_) full_ = std::make_unique<TprecursorIons>(Get());
    return *full_;
  }
  bool Allocated() const { return full_ != nullptr; }

 private:
  float precursor_ = 0;
  std::array<float, kLinkedMasses> values_{};  // peptide A by charge 1..3, or the linked masses
  int8_t linkedCharges_ = 0;
  bool linked_ = false;
  std::unique_ptr<TprecursorIons> full_;
};

// The fields of a result that only a few steps write, each for cross-link results only
// (labelled quantification, precursor peaks), and fields no step writes: kept beside the
// result and made on the first write, so a linear result costs a pointer for them.
struct TScanResultExtra {
  int32_t PAA = 0;
  int32_t PAB = 0;
  int32_t PBA = 0;
  int32_t PBB = 0;
  // MS1 quantities of the label combinations: whole feature quantities, never cut to 32 bits.
  int64_t XAA = 0;
  int64_t XAB = 0;
  int64_t XBA = 0;
  int64_t XBB = 0;
  int64_t TIC = 0;
  float testscore = 0;
  int32_t Databaseresult = 0;
  bool HasPA = false;
  bool HasPB = false;
  bool HasPAX = false;
  bool HasPBX = false;
};

// Searches make hundreds of thousands of these: the texts are shared handles (a result's
// modification text is its peptide's), rare fields sit in Extra.
struct TScanResult {
  bool ignore = false;
  bool Crosslink = false;
  bool BestForScan = false;
  bool hasA1ion = false;
  int32_t ScanID = 0;      // index into Scans
  int32_t ProteinAID = 0;  // index into Proteins
  int32_t PeptideAID = 0;  // index into that protein's Peptides
  int32_t ProteinBID = 0;
  int32_t PeptideBID = 0;
  int32_t ProteinCID = 0;
  int32_t PeptideCID = 0;
  SharedText note;
  int32_t highbc = 0;
  int32_t highyz = 0;
  float ModificationMass = 0;
  int32_t Modifiedresidue = 0;
  SharedText ModificationDescription;
  int32_t Crosslinkpointer = 0;  // index into Crosslinks
  int32_t ICrosslinker = 0;      // index into Crosslinkers
  int32_t ResultGroup = 0;
  int32_t Condition = 0;
  int32_t Frag_Monos = 0;
  int32_t Frag_singletons = 0;
  int32_t Frag_Apeptide = 0;
  int32_t Frag_Bpeptide = 0;
  int32_t Frag_Cpeptide = 0;
  int32_t Frag_Total = 0;
  float mass_error = 0;  // Da
  float error_ppm = 0;
  int32_t DoubleFragmentations = 0;
  float DoubleFragmentationScore = 0;
  int32_t AverageRelativeHitIntensity = 0;
  int32_t AverageRelativeMissIntensity = 0;
  int32_t averageRelativeinternalintensity = 0;
  int32_t FragmentCoverage = 0;
  int32_t YIFFYScore = 0;
  int32_t YIFFBScore = 0;
  int32_t YIFFExpected = 0;
  float resultscore = 0;
  float SNR = 0;
  int32_t NormalizedScore = 0;
  // Written only by the precursor-ion step after a search; blank until then.
  PrecursorIonRecord PrecursorIon;
  LazyRecord<TScanResultExtra> Extra;
};

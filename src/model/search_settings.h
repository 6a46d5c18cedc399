// The settings of the main window as plain values. The shell reads them in one place
// (shell/search_settings_read.cpp); algorithms take them by const reference and never
// read a control. A default below is the value the freshly made window shows, and what
// code sees while no main window exists.
#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "model/ladder_custom.h"

// A whole number read strictly from an edit. A text that is no whole number keeps the
// message the read raised, and raises it where the value is used.
struct StrictInt {
  int64_t value = 0;
  std::string error;  // empty when the text was a whole number

  bool Ok() const { return error.empty(); }
  int64_t Get() const;  // the value; ui::InputError with the message when the read failed
  bool operator==(const StrictInt&) const = default;
};

// A number read strictly from an edit, kept the same way.
struct StrictFloat {
  double value = 0;
  std::string error;

  bool Ok() const { return error.empty(); }
  double Get() const;
  bool operator==(const StrictFloat&) const = default;
};

// Page "Choose proteases".
struct DigestSettings {
  std::vector<int> proteaseRows;  // selected rows of ListBoxProteases: row k is Proteases[k + 1]
  StrictInt missedCleavages{1};   // Eskip
  bool topDown = false;           // CbTopDown
  bool nonSpecific = false;       // CbNonSpecificDigest
  bool semiSpecific = false;      // CbSemiDigest
  // EMaxPeptideMass: the default where the text is not a whole number ("nan" reads as NaN).
  double maxPeptideMassDa = 10000.0;
  bool operator==(const DigestSettings&) const = default;
};

// What AddPeptide keeps: EminPepLength (the default 5 where the text is not a whole
// number), CbExceedMass and CbSemiDigest.
struct PeptideLimits {
  int minLength = 5;
  bool exceedMass = false;
  bool semiDigest = false;
  bool operator==(const PeptideLimits&) const = default;
};

// Flags only, so equal bytes are equal choices.
static_assert(std::has_unique_object_representations_v<CustomIonChoice>);
inline bool operator==(const CustomIonChoice& a, const CustomIonChoice& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Group "Override fragmentation and ion types".
struct LadderSettings {
  bool xIons = false;                // CbXions: also the gated x series of the CID ladder
  bool customFragmentation = false;  // CbCustomFragmentation
  CustomIonChoice customIons;        // the series boxes of the group
  bool operator==(const LadderSettings&) const = default;
};

// The properties of one data file as its row of the data-file grid gives them; a column
// the grid does not have leaves its field unset, and the loader then leaves the MGFFiles
// field as it was.
struct TDataFileSettings {
  std::optional<std::string> FragmentMode;
  std::optional<std::string> FileFormat;
  std::optional<std::string> ConditionDescription;
  std::optional<std::string> Filetype;
  std::optional<std::string> ResidueSet;  // stored in upper case
  std::optional<uint32_t> FileColor;
  bool operator==(const TDataFileSettings&) const = default;
};

// The files page and the readers' own settings.
struct InputSettings {
  std::vector<std::string> peakListFiles;       // MPeakLists, one file per line
  std::vector<TDataFileSettings> dataFiles;     // Stringgridreffile rows 1..: element i is row i + 1
  StrictInt inclusionMinScore{10};              // EIncMinScore
  std::optional<std::string> glycanTemplateGroup;  // the last selected item of ListBoxGlycanGroups
  bool operator==(const InputSettings&) const = default;
};

// The deep search and its fragment hit counters. The precursor tolerances and
// MinFragments are the run's copies in settings.h, not read here.
struct Level2Settings {
  bool ppm = true;                 // RbPPM: precursor tolerance in ppm
  bool da = false;                 // RbDa: precursor tolerance in Da
  StrictFloat ms2ToleranceMz{0.2};  // MainEms2tolerance: the hit counters' tolerance
  bool deconvolutedScans = false;  // Deconvolutedscans1: fragments of charge 1 only
  bool reportHiScoring = true;     // CbReportHiScoring
  int topPeaks = 15;               // ETopPeaks, its leading whole number (0 when none)
  bool multithreading = false;     // the Multithreading menu's ON
  bool operator==(const Level2Settings&) const = default;
};

// The MS1 steps: features, MS1 searches and quantities.
struct MS1Settings {
  float toleranceMS1Mz = 0.02f;  // EMS1Tolerance, Th; a text that is no number gives 0
  bool includeMS1 = false;       // CbIncludeMS1: also search the MS1 peaks for peptides
  bool operator==(const MS1Settings&) const = default;
};

// The protein pre-filters: level zero (group "Level 0") and level 1 with its forwarding
// rules and proton-mobility choices. Level 1's precursor tolerances are the run's copies
// in settings.h with the ppm/Da choice of Level2Settings.
struct PrefilterSettings {
  StrictFloat ms1ToleranceDa{0.02};  // EMS1Tolerance: level zero's neutral-mass tolerance
  bool autoCutoff = true;            // RbL0Auto
  bool fixedCutoff = false;          // RbL0Fixed
  StrictFloat fixedCutoffScore{10};  // EL0Cutoff
  StrictInt minPeptides{3};          // EL1minimumpeptides
  StrictInt minScans{5};             // EminL1Scans
  bool charge2Only = true;           // RbZ2
  bool chargeAbove1 = false;         // RbZ2up
  bool chargeAny = false;            // RbZ1up
  bool yiffAtLevel1 = false;         // CbL1Yiff
  bool yiffAll = false;              // CbYiffemAll
  bool yiffBest = false;             // CbYIFFBest
  StrictInt yiffBestCount{1000};     // EForwardYIFF
  bool yiffMinScore = false;         // CbMinYIFF1Score
  StrictInt yiffMinScoreValue{20};   // EMinYIFF1Score
  bool forwardAll = false;           // RbForwardAll
  bool forwardBest = true;           // RbForwardBest
  StrictInt forwardBestCount{100};   // EL1ForwardBest
  bool forwardByScore = false;       // RbExclusion
  StrictInt forwardScoreCutoff{20};  // EL1Scorecutoff
  bool yiffRankCutoff = false;       // CbYiffRankCutoff
  StrictInt yiffRankCutoffValue{100};   // EYiffRankCutoff
  bool yiffScoreCutoff = false;      // CbYiffScoreCutoff
  StrictInt yiffScoreCutoffValue{20};   // EYiffScoreCutoff
  bool operator==(const PrefilterSettings&) const = default;
};

// The scores of results and proteins. MinScore, MinFragments and the fragment tolerance
// are the run's copies in settings.h, not read here.
struct ScoringSettings {
  bool internalValidation = false;  // CbInternalValidation: internal fragments take part in the scores
  StrictInt minScanScore{10};       // EMinScanScore: the lowest score of a result assigned to its peptide
  bool forwardAll = false;          // RbForwardAll: no protein is purged after scoring
  bool operator==(const ScoringSettings&) const = default;
};

// The cross-link search: the cross-link pages of the main window and the search-type
// choice of the protein-selection window.
struct CrosslinkSettings {
  bool annotateReporterIons = true;  // CbAnnotateXRI
  bool allProteins = true;           // RbXallProteins
  bool topProteins = false;          // RbXTopProteins
  StrictInt topRanking{25};          // EXranking
  bool predefinedDisulfides = false;  // CbDefMod
  bool xodys = true;                 // CbXodys
  bool intraProtein = true;          // CbIntraProtein
  bool interProtein = true;          // CbInterProtein
  bool requiresIntraXlinks = false;  // CbRequiresIntraXlinks
  bool crossWork = false;            // CbOriginalXsearch
  bool threePeptides = false;        // CbTNT
  bool optimise = false;             // CbOptimiseX
  StrictInt minLength{4};            // EminXlength
  bool linkModified = true;          // CbXlinkModified
  StrictInt minCharge{3};            // EminZ
  StrictInt minChargeDouble{4};      // EminZDBX
  bool includeMS1Scans = false;      // CbXlinkMS1
  bool reporterScansOnly = false;    // CbXreporterOnly
  bool observedOnly = false;         // CbObservedOnly
  bool deadEndOnly = false;          // CbDeadEndOnly
  bool nonIdentical = false;         // CbNonIdentical
  bool noNeighbours = false;         // CbNeighbours
  bool including = true;             // RbIncluding of the protein-selection window
  bool autoUndercharge = false;      // CbAutoUndercharge: also a precursor 1.0 Da lighter
  int minABFragments = 1;            // EminABfragments when CbMinABFragments is checked, else 0
  double scoreCutoff = 10;           // EXscorecutoff, its leading number
  int minXlinkIons = 5;              // EMinXlinkIons, its leading whole number
  bool deadEndProteinsOnly = false;  // CbPDeadends
  bool operator==(const CrosslinkSettings&) const = default;
};

struct SearchSettings {
  DigestSettings digest;
  PeptideLimits peptide;
  LadderSettings ladder;
  InputSettings input;
  Level2Settings level2;
  MS1Settings ms1;
  PrefilterSettings prefilter;
  ScoringSettings scoring;
  CrosslinkSettings crosslink;
  bool operator==(const SearchSettings&) const = default;
};

// The settings as the main window shows them now. Read again only when an input
// control changed since the last read (ui::SettingsGeneration) or the main window came
// or went; the defaults while no reader is installed or no main window exists. The
// reference holds until the next call that reads again: a loop keeps a copy, or a
// LoopPump's.
const SearchSettings& CurrentSearchSettings();

// The shell installs these at start-up: `window` names the main window (null when there
// is none) and `read` reads it.
struct SearchSettingsSource {
  const void* (*window)() = nullptr;
  SearchSettings (*read)() = nullptr;
};
void SetSearchSettingsSource(SearchSettingsSource source);

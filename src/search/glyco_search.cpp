/*
 * Finds glycopeptide candidates and records each one once as a GlycoResult. Peptides are first
 * marked glycosylatable by sequon or by defined site, and each scan gets oxonium and SIA scores.
 * Three passes then run over the scans: strong anchors (a peptide-plus-anchor ion among the peaks
 * and a precursor that fits peptide plus glycan), gap mass, and gap mass with the precursor raised
 * by 1 Da. Each pass has a plain loop and an indexed form that must record the same results in the
 * same order. Record hands a candidate to AddGlycoResult through the Current* globals, and a hash
 * set drops repeats.
 */
#include "search/glyco_search.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <vector>

#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "search/glyco_annotation.h"
#include "ui/log.h"

// The inputs AddGlycoResult reads; Record sets all four, together with CurrentProtein and
// CurrentPeptide, right before each call.
int CurrentGlycoScan = 0;
int CurrentGlycan = 0;
float GlycoMassError = 0;
// The highest score from the last RunGlycoSearch.
int MaxGlycoScore = 0;

namespace {

// Written to scan.matched by the gap-mass pass (not its plus variant) whenever it records a
// candidate for that scan.
constexpr int kGapMassMatched = 5;

// --- Recorded candidates, so that a candidate found again is a hash look-up ---

struct CandidateKey {
  // The identity of a result; residue is the protein position of the glycosylated residue, so the
  // same site reached twice counts once.
  int scan, glycan, protein, peptide, residue;
  bool operator==(const CandidateKey&) const = default;
};
struct CandidateHash {
  size_t operator()(const CandidateKey& k) const {
    size_t h = std::hash<int>()(k.scan);
    // Combines the fields by multiplying the running hash by a prime and xoring in each further
    // field.
    for (int v : {k.glycan, k.protein, k.peptide, k.residue}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
  }
};
// Mirrors the keys of GlycoResults entries 1..n.
std::unordered_set<CandidateKey, CandidateHash> recorded;

CandidateKey KeyOf(const TGlyresult& r) { return {r.Scan, r.Glycan, r.Protein, r.Peptide, r.Residue}; }

// The set follows GlycoResults; rebuilt whenever the list was emptied or changed elsewhere.
void SyncRecorded() {
  // Only the counts are compared. Entry 0 is empty, so 3 recorded keys fit a list of size 4. An
  // emptied list (size 0) never fits, so the set is rebuilt, and here that leaves it empty.
  if (recorded.size() + 1 == GlycoResults.size()) return;
  recorded.clear();
  for (size_t r = 1; r < GlycoResults.size(); ++r) recorded.insert(KeyOf(GlycoResults[r]));
}

// --- Candidate conditions shared by the passes ---

bool ProteinTakesPart(const TProtein& p, int cutoff) { return p.IncludeProtein && p.Voskelscore >= cutoff; }
// Templates marked FreeOnly, and empty ones, are left to the released-glycan search.
bool TemplateTakesPart(const TglycanTemplate& t) { return !t.FreeOnly && !IsEmptyTemplate(t); }
// Only non-ignored MS2-or-higher scans are searched.
bool ScanTakesPart(const TScan& s) { return !s.flagIgnoreScan && s.MSLevel > 1; }
// A template with sialic acid needs a scan with a nonzero SIA score, and one without needs a zero
// score. For example, TempNeuac 0 against SIAscore 2 is rejected.
bool SiaGate(const TglycanTemplate& t, const TScan& s) {
  return (t.TempNeuac == 0 && s.Extra().SIAscore == 0) || (t.TempNeuac > 0 && s.Extra().SIAscore > 0);
}

// (M + z·H)/z worked out in double and stored as float. For example, peptide 1000 plus anchor 203
// at z=2 gives 601.5 + H.
float AnchorIon(float peptideMass, float anchorMass, int z) {
  const float neutral = peptideMass + anchorMass;
  return static_cast<float>((static_cast<double>(neutral) + z * static_cast<double>(HydrogenMass)) / z);
}
// The anchor pass's precursor test: the sum rounded to single precision first.
double AnchorMassError(float precursorMass, float peptideMass, double glycanMass) {
  // Rounding the sum to float before subtracting keeps the plain and indexed passes bit-for-bit
  // equal.
  return std::fabs(static_cast<double>(precursorMass) - static_cast<float>(peptideMass + glycanMass));
}
// The gap-mass test: in double precision, kept as single.
float GapMassError(float precursorMass, float peptideMass, double glycanMass) {
  return static_cast<float>(std::fabs(static_cast<double>(precursorMass) - peptideMass - glycanMass));
}

// Repeats found by later passes are dropped inside AddGlycoResult, so the first pass to find a
// candidate keeps its note.
void Record(int scan, int protein, int peptide, int glycan, float error, const char* note) {
  CurrentGlycoScan = scan;
  CurrentGlycan = glycan;
  CurrentProtein = protein;
  CurrentPeptide = peptide;
  GlycoMassError = error;
  AddGlycoResult(note);
}

// Entry 0 of Scans is never visited. With Scans empty this returns -1, and the loop then does
// nothing.
int LastScan() { return static_cast<int>(Scans.size()) - 1; }

// A pass over scans 1 .. last: ABORT stops it before the next scan; progress and window
// messages after each scan.
template <typename Body>
void ForEachScan(bool showProgress, Body&& body) {
  const int last = LastScan();
  LoopPump pump;
  for (int s = 1; s <= last; ++s) {
    // Checked before each scan, so a scan in progress always finishes.
    if (AbortSearch) break;
    body(s, Scans[static_cast<size_t>(s)]);
    if (showProgress)
      pump.Step([&] { SetProgressPosition(s); });
    else
      pump.Step();
  }
}

enum class Pass { Anchors, GapMass, GapMassPlus };
const char* NoteOf(Pass pass) {
  switch (pass) {
    case Pass::Anchors: return "Strong anchors";
    case Pass::GapMass: return "Gapmass";
    case Pass::GapMassPlus: return "Gapmass Plus";
  }
  // Reached only for a value outside the enum.
  return "";
}

// --- The plain loops ---

void FindStrongAnchorsPlain(const GlycoSettings& settings) {
  // Each peak that hits an anchor ion re-tests every template. The repeats this makes are dropped
  // by the recorded set.
  ForEachScan(true, [&](int s, TScan& scan) {
    if (scan.Extra().Oxoniumscore < settings.reqOxonium || !ScanTakesPart(scan)) return;
    for (size_t p = 0; p < Proteins.size(); ++p) {
      if (!ProteinTakesPart(Proteins[p], settings.proteinCutoff)) continue;
      for (size_t k = 0; k < Proteins[p].Peptides.size(); ++k) {
        const TPeptide& peptide = Proteins[p].Peptides[k];
        if (!peptide.Extra.Get().Glycosylatable) continue;
        for (size_t a = 1; a < GlycoAnchors.size(); ++a)
          for (int z = 1; z <= scan.numcharge; ++z) {
            const float ion = AnchorIon(peptide.mass, GlycoAnchors[a].mass, z);
            for (size_t j = 0; j < scan.mz.size(); ++j) {
              // Written as a negated <= so that a NaN difference counts as no match.
              if (!(std::fabs(static_cast<double>(ion) - scan.mz[j]) <= ToleranceMS2)) continue;
              for (size_t t = 0; t < GlycanTemplates.size(); ++t) {
                if (!TemplateTakesPart(GlycanTemplates[t])) continue;
                const double err = AnchorMassError(scan.precursormass, peptide.mass, GlycanSearchMass(GlycanTemplates[t]));
                if (err <= ToleranceDa)
                  Record(s, static_cast<int>(p), static_cast<int>(k), static_cast<int>(t), static_cast<float>(err),
                         NoteOf(Pass::Anchors));
              }
            }
          }
      }
    }
  });
}

void MatchGapMassPlain(const GlycoSettings& settings, Pass pass) {
  // The plus variant shows no progress, skips the SIA gate and leaves scan.matched alone.
  const bool plus = pass == Pass::GapMassPlus;
  ForEachScan(!plus, [&](int s, TScan& scan) {
    if (!ScanTakesPart(scan)) return;
    // For example, a precursor of 2000.0 Da is tested as 2001.0 against peptide plus glycan.
    const float precursorMass = plus ? scan.precursormass + 1.0f : scan.precursormass;
    for (size_t p = 0; p < Proteins.size(); ++p) {
      if (!ProteinTakesPart(Proteins[p], settings.proteinCutoff)) continue;
      for (size_t k = 0; k < Proteins[p].Peptides.size(); ++k) {
        const TPeptide& peptide = Proteins[p].Peptides[k];
        if (!peptide.Extra.Get().Glycosylatable) continue;
        for (size_t t = 0; t < GlycanTemplates.size(); ++t) {
          const TglycanTemplate& glycan = GlycanTemplates[t];
          if (!TemplateTakesPart(glycan) || (!plus && !SiaGate(glycan, scan))) continue;
          const float err = GapMassError(precursorMass, peptide.mass, GlycanSearchMass(glycan));
          if (!(err <= ToleranceDa)) continue;
          if (!plus) scan.matched = kGapMassMatched;
          Record(s, static_cast<int>(p), static_cast<int>(k), static_cast<int>(t), err, NoteOf(pass));
        }
      }
    }
  });
}

// --- The indexed passes ---

struct SearchedPeptide {
  int protein, peptide;
  float mass;
};
struct IndexedGlycan {
  double mass;
  int index;
};

// Built once per search and shared by all three passes. The peptides are filtered the same way as
// in the plain loops, and the glycans are sorted by search mass for a range look-up.
struct CandidateIndex {
  std::vector<SearchedPeptide> peptides;  // in protein, peptide order
  std::vector<IndexedGlycan> glycans;     // by mass, ties by index
  std::vector<int> found;                 // scratch: templates of one scan and peptide

  explicit CandidateIndex(const GlycoSettings& settings) {
    for (size_t p = 0; p < Proteins.size(); ++p) {
      if (!ProteinTakesPart(Proteins[p], settings.proteinCutoff)) continue;
      for (size_t k = 0; k < Proteins[p].Peptides.size(); ++k)
        if (Proteins[p].Peptides[k].Extra.Get().Glycosylatable)
          peptides.push_back({static_cast<int>(p), static_cast<int>(k), Proteins[p].Peptides[k].mass});
    }
    for (size_t t = 0; t < GlycanTemplates.size(); ++t)
      if (TemplateTakesPart(GlycanTemplates[t])) glycans.push_back({GlycanSearchMass(GlycanTemplates[t]), static_cast<int>(t)});
    // The tie-break by index keeps the order fixed for equal masses.
    std::sort(glycans.begin(), glycans.end(), [](const IndexedGlycan& a, const IndexedGlycan& b) {
      return a.mass != b.mass ? a.mass < b.mass : a.index < b.index;
    });
  }

  // Templates whose mass lies near precursorMass - peptideMass (a superset of what the
  // exact test accepts: single-precision rounding of masses up to ~10^5 Da stays inside),
  // accepted by `accept` and returned in template order.
  template <typename Accept>
  const std::vector<int>& Near(float precursorMass, float peptideMass, Accept&& accept) {
    found.clear();
    const double gap = static_cast<double>(precursorMass) - peptideMass;
    // The window is widened past ToleranceDa for float rounding. For example, a tolerance of 0.02
    // at a precursor of 3000 gives 0.02 + 0.001 + 0.003 = 0.024 Da on each side of the gap.
    const double slack = static_cast<double>(ToleranceDa) + 1e-3 + std::fabs(static_cast<double>(precursorMass)) * 1e-6;
    // The first glycan whose mass is at least gap - slack; the loop stops past gap + slack.
    auto it = std::lower_bound(glycans.begin(), glycans.end(), gap - slack,
                               [](const IndexedGlycan& g, double m) { return g.mass < m; });
    for (; it != glycans.end() && it->mass <= gap + slack; ++it)
      if (accept(it->index, it->mass)) found.push_back(it->index);
    // Template order matches the innermost loop of the plain passes, so results are recorded in
    // the same order.
    std::sort(found.begin(), found.end());
    return found;
  }
};

// Searches a range slightly wider than ToleranceMS2, then applies the exact test. It stops at the
// first hit over all anchors and charges.
bool AnyAnchorIon(const std::vector<float>& sortedMz, float peptideMass, int charges) {
  const double tol = ToleranceMS2;
  for (size_t a = 1; a < GlycoAnchors.size(); ++a)
    for (int z = 1; z <= charges; ++z) {
      const float ion = AnchorIon(peptideMass, GlycoAnchors[a].mass, z);
      auto it = std::lower_bound(sortedMz.begin(), sortedMz.end(), static_cast<float>(ion - tol - 1e-3));
      for (; it != sortedMz.end() && *it <= ion + tol + 1e-3; ++it)
        if (std::fabs(static_cast<double>(ion) - *it) <= tol) return true;
    }
  return false;
}

// The cheap precursor test runs first, and the peak search only runs for peptides that have at
// least one fitting glycan.
void FindStrongAnchorsIndexed(const GlycoSettings& settings, CandidateIndex& index) {
  std::vector<float> sortedMz;
  ForEachScan(true, [&](int s, TScan& scan) {
    if (scan.Extra().Oxoniumscore < settings.reqOxonium || !ScanTakesPart(scan)) return;
    // Reused across scans, so the buffer is allocated only as it grows.
    sortedMz.assign(scan.mz.begin(), scan.mz.end());
    std::sort(sortedMz.begin(), sortedMz.end());
    for (const SearchedPeptide& peptide : index.peptides) {
      const std::vector<int>& glycans = index.Near(scan.precursormass, peptide.mass, [&](int, double mass) {
        return AnchorMassError(scan.precursormass, peptide.mass, mass) <= ToleranceDa;
      });
      if (glycans.empty() || !AnyAnchorIon(sortedMz, peptide.mass, scan.numcharge)) continue;
      for (int t : glycans) {
        // The error is recomputed from the template because Near returns only indices.
        const double err = AnchorMassError(scan.precursormass, peptide.mass, GlycanSearchMass(GlycanTemplates[static_cast<size_t>(t)]));
        Record(s, peptide.protein, peptide.peptide, t, static_cast<float>(err), NoteOf(Pass::Anchors));
      }
    }
  });
}

void MatchGapMassIndexed(const GlycoSettings& settings, CandidateIndex& index, Pass pass) {
  const bool plus = pass == Pass::GapMassPlus;
  ForEachScan(!plus, [&](int s, TScan& scan) {
    if (!ScanTakesPart(scan)) return;
    const float precursorMass = plus ? scan.precursormass + 1.0f : scan.precursormass;
    for (const SearchedPeptide& peptide : index.peptides) {
      const std::vector<int>& glycans = index.Near(precursorMass, peptide.mass, [&](int t, double mass) {
        if (!plus && !SiaGate(GlycanTemplates[static_cast<size_t>(t)], scan)) return false;
        return GapMassError(precursorMass, peptide.mass, mass) <= ToleranceDa;
      });
      for (int t : glycans) {
        // Set only when at least one template passed for this scan and peptide.
        if (!plus) scan.matched = kGapMassMatched;
        Record(s, peptide.protein, peptide.peptide, t,
               GapMassError(precursorMass, peptide.mass, GlycanSearchMass(GlycanTemplates[static_cast<size_t>(t)])),
               NoteOf(pass));
      }
    }
  });
}

void LogAnchorPassStart() {
  ui::Log("Status: Hoisting the peptide anchors.");
  // Guards against -1 when there are no scans.
  SetProgressMax(std::max(LastScan(), 0));
}
void LogAnchorPassEnd() {
  SetProgressPosition(0);
  ui::Log("Status: Done hoisting the anchors - pass 1");
}
void LogGapPassStart() {
  SetProgressMax(std::max(LastScan(), 0));
  SetProgressPosition(0);
  ui::Log("Status: Combining peptides with glycans");
}

}  // namespace

// A template with no name and zero mass counts as empty.
bool IsEmptyTemplate(const TglycanTemplate& glycan) { return glycan.name.empty() && glycan.mass == 0; }

// Modification 0, or an index past the list, adds nothing. For example, a mass of 1000 with a
// modification of 42 gives 1042.
double GlycanSearchMass(const TglycanTemplate& glycan) {
  double mass = glycan.mass;
  if (glycan.Modification > 0 && glycan.Modification < static_cast<int>(GlycanModifications.size()))
    mass += GlycanModifications[static_cast<size_t>(glycan.Modification)].Mass;
  return mass;
}

// Safe to rerun. It first cuts the list back to its leading entries whose ParentTemplate is 0,
// then appends one copy per selected modification to each non-empty one. For example, 3 templates
// with 2 selected modifications become 9 entries, or 7 if one template is empty.
void ExpandGlycanTemplates() {
  // Copies follow every first-generation template, so the first generation is the prefix
  // of entries without a parent.
  size_t firstGeneration = 0;
  while (firstGeneration < GlycanTemplates.size() && GlycanTemplates[firstGeneration].ParentTemplate == 0)
    ++firstGeneration;
  GlycanTemplates.resize(firstGeneration);
  for (size_t j = 0; j < firstGeneration; ++j) {
    // Resets the leading entries to unmodified originals before the copies are made.
    GlycanTemplates[j].Modification = 0;
    GlycanTemplates[j].ParentTemplate = 0;
  }
  for (size_t j = 0; j < firstGeneration; ++j) {
    if (IsEmptyTemplate(GlycanTemplates[j])) continue;
    for (size_t k = 0; k < GlycanModifications.size(); ++k) {
      if (!GlycanModifications[k].Selected) continue;
      TglycanTemplate copy = GlycanTemplates[j];
      copy.name += " (+mod)";
      copy.Modification = static_cast<int32_t>(k);
      copy.ParentTemplate = static_cast<int32_t>(j);
      // A free-only modification makes its copies FreeOnly, which keeps them out of the
      // glycopeptide passes.
      copy.FreeOnly = GlycanModifications[k].FreeOnly;
      GlycanTemplates.push_back(std::move(copy));
    }
  }
}

void PrepareGlycanTemplates(const GlycoSettings& settings) {
  // Setting i maps to entry i+1, and entries beyond either list are ignored. Modifications must be
  // set before the expansion reads them; the modifiers are set after it.
  for (size_t i = 0; i < settings.glycanModificationSelected.size() && i + 1 < GlycanModifications.size(); ++i)
    GlycanModifications[i + 1].Selected = settings.glycanModificationSelected[i];
  ExpandGlycanTemplates();
  for (size_t i = 0; i < settings.glycanModifierSelected.size() && i + 1 < GlycanModifiers.size(); ++i)
    GlycanModifiers[i + 1].Selected = settings.glycanModifierSelected[i];
}

// Marks N-X-S/T/C sites, each type under its own switch, where X is not P. Proteins and peptides
// are read from index 1, and proteins with fewer than 3 peptide entries are skipped. If a peptide
// has several sites, the last N found sets GlycoRes.
void MarkSequons(const GlycoSettings& settings) {
  ui::Log("Status: Adding sugar");
  for (size_t p = 1; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    if (!protein.IncludeProtein || protein.Peptides.size() < 3) continue;
    for (size_t k = 1; k < protein.Peptides.size(); ++k) {
      TPeptide& peptide = protein.Peptides[k];
      const std::string_view s = peptide.sequence.str();
      const size_t length = s.size();
      // 1-based residue of the peptide; past its end an empty residue.
      auto at = [&](size_t m) { return m >= 1 && m <= length ? s[m - 1] : '\0'; };
      for (size_t m = 1; m <= length; ++m) {
        if (at(m) != 'N') continue;
        const char plus2 = at(m + 2);
        bool site = (settings.nxs && plus2 == 'S') || (settings.nxt && plus2 == 'T') || (settings.nxc && plus2 == 'C');
        bool notP = at(m + 1) != 'P';
        // When N is second to last, its +2 residue is the protein residue just after the peptide.
        // An S or T there marks the site regardless of the switches and of X. For example, the
        // peptide AANG followed by S is marked.
        if (m + 1 == length) {
          // The peptide covers FirstRes .. FirstRes+length-1, so this is the residue after its
          // end.
          const size_t next = static_cast<size_t>(peptide.FirstRes) + length;  // protein position, 1-based
          const char following = next >= 1 && next <= protein.Sequence.size() ? protein.Sequence[next - 1] : '\0';
          if (following == 'S' || following == 'T') site = notP = true;
        }
        if (site && notP) {
          TPeptideExtra& extra = peptide.Extra.Edit();
          extra.Glycosylatable = true;
          extra.GlycoRes = static_cast<int32_t>(m);
        }
      }
    }
  }
}

// Each defined site, read from entry 1 on, marks every peptide that spans it. For example,
// FirstRes 50 and residue 53 give GlycoRes 4.
void ApplyDefinedGlycosylation() {
  for (size_t p = 1; p < Proteins.size(); ++p) {
    TProtein& protein = Proteins[p];
    if (!protein.IncludeProtein || protein.DefGlycosylation.size() < 2) continue;
    for (size_t j = 1; j < protein.DefGlycosylation.size(); ++j) {
      const int residue = protein.DefGlycosylation[j].residue;
      for (TPeptide& peptide : protein.Peptides) {
        const int last = peptide.FirstRes + static_cast<int>(peptide.sequence.size()) - 1;
        if (peptide.FirstRes <= residue && residue <= last) {
          TPeptideExtra& extra = peptide.Extra.Edit();
          extra.Glycosylatable = true;
          extra.GlycoRes = residue - peptide.FirstRes + 1;
        }
      }
    }
  }
}

// Counts every ion-peak pair within tol, so one ion near two peaks adds 2. SIAscore adds the OxSIA
// of each such pair, and Observations add up across all scans, including entry 0.
void AnnotateOxoniumIons(float tolMz) {
  ui::Log("Status: Annotating oxoniae");
  for (TOxonium& o : OxoniumIons) o.Observations = 0;
  for (TScan& scan : Scans) {
    int count = 0, sia = 0;
    for (TOxonium& o : OxoniumIons)
      for (float mz : scan.mz)
        if (std::fabs(static_cast<double>(mz) - o.mass) <= tolMz) {
          ++o.Observations;
          ++count;
          sia += o.OxSIA;
        }
    scan.MutableExtra().Oxoniumscore = count;
    scan.MutableExtra().SIAscore = sia;
  }
}

// The order matters: anchor hits are recorded first and keep their note, and the gap-mass passes
// then add only new keys.
void FindGlycoCandidates(const GlycoSettings& settings) {
  CandidateIndex index(settings);
  LogAnchorPassStart();
  FindStrongAnchorsIndexed(settings, index);
  LogAnchorPassEnd();
  LogGapPassStart();
  MatchGapMassIndexed(settings, index, Pass::GapMass);
  SetProgressPosition(0);
  MatchGapMassIndexed(settings, index, Pass::GapMassPlus);
}

// The unindexed counterpart; it must yield the same GlycoResults as FindGlycoCandidates.
void FindGlycoCandidatesPlain(const GlycoSettings& settings) {
  LogAnchorPassStart();
  FindStrongAnchorsPlain(settings);
  LogAnchorPassEnd();
  LogGapPassStart();
  MatchGapMassPlain(settings, Pass::GapMass);
  SetProgressPosition(0);
  MatchGapMassPlain(settings, Pass::GapMassPlus);
}

void AddGlycoResult(const std::string& note) {
  // Out-of-range protein or peptide indices drop the candidate silently.
  if (CurrentProtein < 0 || CurrentProtein >= static_cast<int>(Proteins.size())) return;
  const auto& peptides = Proteins[static_cast<size_t>(CurrentProtein)].Peptides;
  if (CurrentPeptide < 0 || CurrentPeptide >= static_cast<int>(peptides.size())) return;
  const TPeptide& peptide = peptides[static_cast<size_t>(CurrentPeptide)];
  SyncRecorded();
  // The residue is converted to a protein position: FirstRes + GlycoRes - 1.
  const CandidateKey key{CurrentGlycoScan, CurrentGlycan, CurrentProtein, CurrentPeptide,
                         peptide.FirstRes + peptide.Extra.Get().GlycoRes - 1};
  // Inserting first makes a repeat return before anything is built.
  if (!recorded.insert(key).second) return;

  // Creates the empty entry 0 that the 1-based list needs.
  if (GlycoResults.empty()) GlycoResults.resize(1);
  TGlyresult r;
  r.Scan = key.scan;
  r.Glycan = key.glycan;
  r.Protein = key.protein;
  r.Peptide = key.peptide;
  r.Residue = key.residue;
  const bool scanExists = CurrentGlycoScan >= 0 && CurrentGlycoScan < static_cast<int>(Scans.size());
  r.Oxonia = scanExists ? Scans[static_cast<size_t>(CurrentGlycoScan)].Extra().Oxoniumscore : 0;
  r.MassErrorDa = GlycoMassError;
  r.notes = note;
  const bool glycanExists = CurrentGlycan >= 0 && CurrentGlycan < static_cast<int>(GlycanTemplates.size());
  r.FreeObserved = glycanExists && GlycanTemplates[static_cast<size_t>(CurrentGlycan)].FreeObserved;
  GlycoResults.push_back(std::move(r));
  // Registers the hit with the scan under the template name, or an empty name when the glycan
  // index is out of range.
  AddScanResult(CurrentGlycoScan, 0, 0, 0, glycanExists ? GlycanTemplates[static_cast<size_t>(CurrentGlycan)].name : "", 4);
  // Runs after the push, so the new last index is valid for the copy.
  CopyScanToGlycoResult(CurrentGlycoScan, static_cast<int>(GlycoResults.size()) - 1);
}

void CopyScanToGlycoResult(int scanIndex, int resultIndex) {
  // Out-of-range indices leave the result without a scan copy.
  if (scanIndex < 0 || scanIndex >= static_cast<int>(Scans.size())) return;
  if (resultIndex < 0 || resultIndex >= static_cast<int>(GlycoResults.size())) return;
  GlycoResults[static_cast<size_t>(resultIndex)].ResultScan = CopyScanForGlycanResult(Scans[static_cast<size_t>(scanIndex)]);
}

void ResetGlycoResults() {
  ResetList(GlycoResults, 1);
  // Cleared together with the list so that no stale key blocks a new result.
  recorded.clear();
}

int RunGlycoSearch(const GlycoSettings& settings) {
  // The order is required: candidates need the sequon marks and oxonium scores, and scoring needs
  // the candidates.
  ResetGlycoResults();
  if (ui::Label* label = MainWindow().activity) label->SetCaption("Glyco search");
  if (settings.markSequons) MarkSequons(settings);
  AnnotateOxoniumIons(static_cast<float>(settings.oxoniumToleranceMz.Get()));
  FindGlycoCandidates(settings);
  MaxGlycoScore = AnnotateAndScoreGlycoResults(settings);
  return MaxGlycoScore;
}

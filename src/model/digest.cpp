#include "model/digest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "model/cleavage.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/ordered_workers.h"
#include "model/parallel_failure.h"
#include "model/peptide.h"
#include "model/residues.h"
#include "model/search_memory.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "ui/controls.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

const std::string kSetA = "A";
const std::string kSetB = "B";

thread_local DigestSideEffects* sideEffects = nullptr;

void DigestLog(const std::string& line) {
  if (sideEffects) {
    sideEffects->log.push_back(line);
  } else {
    ui::Log(line);
  }
}

// The semi-specific window, Da; it bounds only the semi-specific pieces.
constexpr float kSemiMinMass = 300.0f;
constexpr float kSemiMaxMass = 4000.0f;

// Proteins at least this long are not also offered whole (unless top-down).
constexpr size_t kWholeProteinBelow = 30;

// The sequence without CR LF pairs; a view of the sequence itself when it holds none.
std::string_view WithoutLineBreaks(const std::string& sequence, std::string& buffer) {
  if (sequence.find('\r') == std::string::npos) return sequence;
  buffer.clear();
  for (size_t i = 0; i < sequence.size(); ++i) {
    if (sequence[i] == '\r' && i + 1 < sequence.size() && sequence[i + 1] == '\n') {
      ++i;
      continue;
    }
    buffer += sequence[i];
  }
  return buffer;
}

// Without leading and trailing blanks and control characters.
std::string_view Trimmed(std::string_view s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsKorR(char c) { return c == 'K' || c == 'R'; }
bool IsBasic(char c) { return c == 'K' || c == 'R' || c == 'H'; }

// The mass of every residue of the sequence in residue set 0 (A) or 1 (B).
std::vector<float> ResidueMasses(std::string_view s, int set) {
  std::vector<float> masses(s.size());
  for (size_t i = 0; i < s.size(); ++i) masses[i] = ResidueMass(static_cast<unsigned char>(s[i]), set);
  return masses;
}

// The same masses as residues 1..n of a per-residue array (entry 0 empty): the pieces of a
// digest read their masses from it (a window) instead of holding copies of their own.
ResidueArray<float> SequenceMassArray(const std::vector<float>& masses) {
  ResidueArray<float> array;
  array.assign(masses.size() + 1, 0.0f);
  std::copy(masses.begin(), masses.end(), array.Mutable().begin() + 1);
  return array;
}

std::vector<const Tprotease*> SelectedProteases(const DigestSettings& digest) {
  std::vector<const Tprotease*> selected;
  for (int k : digest.proteaseRows)
    if (k >= 0 && static_cast<size_t>(k) + 1 < Proteases.size()) selected.push_back(&Proteases[k + 1]);
  return selected;
}

// The missed-cleavage bound of the rounds: Eskip + 1; a bad text raises its message here.
int MissedCleavageBound(const DigestSettings& digest) {
  const int64_t skip = std::clamp<int64_t>(digest.missedCleavages.Get(), -2, std::numeric_limits<int>::max() - 2);
  return static_cast<int>(skip + 1);
}

bool WorkListHolds(const std::string& sequence, const std::string& set) {
  for (const TPeptide& p : DigestTarget().Peptides)
    if (p.sequence == sequence && p.SResidueSet == set) return true;
  return false;
}

struct RuleDigest {
  int protein = 0;        // index whose LZPossiblePeptides is written; 0 for none
  bool sequenceMode = false;  // DigestSequence: set A, all forced, no top-down
  bool topDown = false;
  int maxMissed = 0;
  bool setA = false, setB = false;  // for the pieces (the undigestible case follows the Use flags)
};

void OfferWhole(const PeptideLimits& limits, bool setA, bool setB, bool force) {
  const std::string& s = DigestTarget().Sequence;
  if (setA) AddPeptide(limits, s, 1, false, kSetA, 0, force);
  if (setB) AddPeptide(limits, s, 1, false, kSetB, 0, force);
}

void RuleBasedDigest(const SearchSettings& settings, const RuleDigest& how) {
  const CleavageRules rules = MergeCleavageRules(SelectedProteases(settings.digest));
  const PeptideLimits& limits = settings.peptide;
  const bool force = how.sequenceMode;
  ResetWorkingPeptides();

  std::string buffer;
  SharedText::Cutter cutter(WithoutLineBreaks(DigestTarget().Sequence, buffer));
  const std::string_view s = cutter.Whole();
  const CutMask mask = MakeCutMask(s, rules);
  if (mask.sites == 0) {
    OfferWhole(limits, UseResidueSetA, UseResidueSetB, force);
    DigestLog("protein: '" + DigestTarget().Name + "' cannot be digested with the selected protease and is added as is: " +
            DigestTarget().Sequence);
    return;
  }

  // A piece of the next round is the piece of the same start grown by one more stretch,
  // so its totals continue from where that piece ended (the same additions in the same
  // order as summing it afresh).
  const size_t length = s.size();
  std::vector<float> residueMass[2];
  std::vector<float> running[2];
  ResidueArray<float> sequenceMasses[2];
  const bool use[2] = {how.setA, how.setB};
  for (int set = 0; set < 2; ++set) {
    if (!use[set]) continue;
    residueMass[set] = ResidueMasses(s, set);
    running[set].assign(length + 1, 0.0f);
    sequenceMasses[set] = SequenceMassArray(residueMass[set]);
  }
  std::vector<int> basic(length + 1, 0);
  std::vector<int> reached(length + 1, -1);  // by first residue: the last residue summed

  const int maxMissed = how.topDown ? mask.sites + 1 : how.maxMissed;
  ForEachCleavagePiece(mask, maxMissed, [&](const CleavagePiece& piece) {
    int& last = reached[piece.first];
    if (last < 0) last = piece.first - 1;
    for (int d = last + 1; d <= piece.last; ++d) {
      for (int set = 0; set < 2; ++set)
        if (use[set]) running[set][piece.first] += residueMass[set][d - 1];
      basic[piece.first] += IsBasic(s[d - 1]);
    }
    last = piece.last;
    // Blanks weigh nothing, so trimming them leaves the totals as they are.
    const std::string_view text = Trimmed(s.substr(piece.first - 1, piece.last - piece.first + 1));
    const size_t offset = static_cast<size_t>(text.data() - s.data());
    for (int set = 0; set < 2; ++set) {
      if (!use[set]) continue;
      const MeasuredPiece measured{text, nullptr, running[set][piece.first], basic[piece.first],
                                   &sequenceMasses[set], offset, &cutter};
      AddPeptide(limits, measured, piece.first, false, set == 0 ? kSetA : kSetB, piece.missed, force);
    }
  });

  // Short proteins are also offered whole and forced past the mass test, unless the
  // rounds already made that very piece.
  if (DigestTarget().Sequence.size() < kWholeProteinBelow || how.topDown) {
    const std::string& whole = DigestTarget().Sequence;
    if (how.setA && !WorkListHolds(whole, kSetA)) AddPeptide(limits, whole, 1, false, kSetA, 0, true);
    if (how.setB && !WorkListHolds(whole, kSetB)) AddPeptide(limits, whole, 1, false, kSetB, 0, true);
  }

  if (how.protein >= 1 && static_cast<size_t>(how.protein) < Proteins.size()) {
    const auto possible = static_cast<int32_t>(DigestTarget().Peptides.size());
    if (sideEffects) {
      sideEffects->possiblePeptides = possible;
    } else {
      Proteins[how.protein].LZPossiblePeptides = possible;
    }
  }
}

// The digest modes shared by DigestProtein and DigestSequence; false when the rule-based
// digest is to run.
bool RanWindowDigest(const SearchSettings& settings, bool semiAllowed) {
  if (settings.digest.nonSpecific) {
    ResetWorkingPeptides();
    if (UseResidueSetA) DigestNonSpecific(settings, 0);
    if (UseResidueSetB) DigestNonSpecific(settings, 1);
    return true;
  }
  if (semiAllowed && settings.digest.semiSpecific) {
    ResetWorkingPeptides();
    if (UseResidueSetA) DigestSemiSpecific(settings, 0);
    if (UseResidueSetB) DigestSemiSpecific(settings, 1);
    return true;
  }
  return false;
}

// About how many pieces the semi-specific digest of `s` keeps per residue set: the pieces
// of the minimum length in the window by their residue sums in `masses` that start after
// K or R or end in K or R, each once. A sequence repeated in the protein, which the digest
// keeps once, counts each time.
uint64_t SemiSpecificPieceBound(std::string_view s, const std::vector<float>& masses, const PeptideLimits& limits) {
  const double heaviest = limits.exceedMass ? kSemiMaxMass : std::min<double>(kSemiMaxMass, double(MaxParentMass) + 50.0);
  const size_t shortest = static_cast<size_t>(std::max(limits.minLength, 1));
  uint64_t pieces = 0;
  for (size_t start = 0; start + 1 < s.size(); ++start) {
    const bool afterCut = start > 0 && IsKorR(s[start - 1]);
    float sum = 0;
    for (size_t end = start; end < s.size(); ++end) {
      sum += masses[end];
      if (sum > kSemiMaxMass) break;
      if (sum >= kSemiMinMass && double(sum) <= heaviest && end + 1 - start >= shortest && (afterCut || IsKorR(s[end])))
        ++pieces;
    }
  }
  return pieces;
}

// "nan" reads as a number but bounds nothing: every piece of the protein would be tried.
float NonSpecificMassLimit(const DigestSettings& digest) {
  double limit = digest.maxPeptideMassDa;
  if (std::isnan(limit)) limit = 10000.0;
  return std::min(static_cast<float>(limit), MaxParentMass);
}

}  // namespace

namespace {

// This thread's digest target takes protein c's name, sequence and mass.
void LoadDigestTarget(size_t c) {
  TProtein& target = DigestTarget();
  target.Name = Proteins[c].Name;
  target.Sequence = Proteins[c].Sequence;
  target.mass = Proteins[c].mass;
}

// The working list of this thread's digest target moved into a list of its own, followed
// by one blank entry; the working list is left reset.
std::vector<TPeptide> HandOverWorkingList() {
  // The entries are moved over one by one: the working list keeps its capacity for the
  // next protein, and the protein's list is allocated once at its final size.
  auto& work = DigestTarget().Peptides;
  std::vector<TPeptide> peptides;
  peptides.reserve(std::max<size_t>(work.size(), 1) + 1);
  for (TPeptide& p : work) peptides.push_back(std::move(p));
  if (peptides.empty()) peptides.emplace_back();
  peptides.emplace_back();
  ResetWorkingPeptides();
  return peptides;
}

// Digests protein c into the digest target of this thread and hands over its list: the
// target's entries followed by one blank entry.
std::vector<TPeptide> DigestedList(const SearchSettings& settings, size_t c) {
  LoadDigestTarget(c);
  DigestProtein(settings, static_cast<int>(c), 2);
  return HandOverWorkingList();
}

// One protein digested on a worker thread, under the settings of one generation; or
// kept digests handed to a worker to be freed.
struct DigestedProtein {
  uint64_t generation = 0;
  std::vector<TPeptide> peptides;
  DigestSideEffects effects;
  std::vector<std::unique_ptr<KeptDigest>> kept;
};

// How many proteins the workers may be ahead of the thread that applies them: far, since
// one large protein can take as long as thousands of others.
constexpr size_t kProteinsAhead = 4096;
// Kept digests (and the lists they replaced) go to the workers in batches of this many.
constexpr size_t kKeptPerDisposal = 64;

// The proteins digested on worker threads and applied here in protein order, with their
// log lines: what the plain loop leaves. A protein worked out under settings that have
// changed since is digested again here. A protein whose digest `kept` serves takes the
// kept list and is not digested again.
void DigestSpread(const std::vector<size_t>& proteins, int threads, LoopPump& pump, KeptDigests* kept) {
  const SearchSettings settings = pump.Settings();
  const uint64_t generation = ui::SettingsGeneration();
  std::vector<std::unique_ptr<KeptDigest>> taken(proteins.size());
  std::vector<size_t> fresh;  // the proteins the workers digest
  const bool serves = kept && kept->Serves(settings);
  for (size_t i = 0; i < proteins.size(); ++i) {
    if (serves) taken[i] = kept->Take(proteins[i]);
    if (!taken[i]) fresh.push_back(proteins[i]);
  }
  std::vector<std::unique_ptr<KeptDigest>> unused;
  if (kept) unused = kept->TakeAll();
  OrderedWorkers<DigestedProtein> workers(fresh.size(), threads, kProteinsAhead,
                                          [&](size_t item, DigestedProtein& out) {
                                            thread_local TProtein work;
                                            ScopedDigestTarget target(work);
                                            out.generation = generation;
                                            DigestAside(out.effects, [&] {
                                              out.peptides = DigestedList(settings, fresh[item]);
                                            });
                                          });
  // Freeing thousands of lists would hold up this thread: the workers free them.
  std::unique_ptr<DigestedProtein> trash;
  auto throwAway = [&](std::unique_ptr<KeptDigest> digest) {
    if (!digest) return;
    if (!trash) trash = std::make_unique<DigestedProtein>();
    trash->kept.push_back(std::move(digest));
    if (trash->kept.size() == kKeptPerDisposal) workers.Dispose(std::move(trash));
  };
  for (std::unique_ptr<KeptDigest>& digest : unused) throwAway(std::move(digest));
  bool applied = false;
  for (size_t i = 0; i < proteins.size(); ++i) {
    const size_t c = proteins[i];
    if (pump.Poll() && pump.Aborted()) break;
    std::unique_ptr<DigestedProtein> done;
    if (!taken[i])
      done = workers.TakeNext([&] {
        pump.Poll();
        return false;
      });
    if (generation != ui::SettingsGeneration()) {
      throwAway(std::move(taken[i]));
      Proteins[c].Peptides = DigestedList(pump.Settings(), c);
      continue;
    }
    WorkProtein.Name = Proteins[c].Name;
    WorkProtein.Sequence = Proteins[c].Sequence;
    WorkProtein.mass = Proteins[c].mass;
    if (taken[i]) {
      ApplyDigestSideEffects(taken[i]->effects, c);
      Proteins[c].Peptides.swap(taken[i]->peptides);
      throwAway(std::move(taken[i]));
    } else {
      ApplyDigestSideEffects(done->effects, c);
      Proteins[c].Peptides.swap(done->peptides);
      workers.Dispose(std::move(done));
    }
    applied = true;
  }
  for (std::unique_ptr<KeptDigest>& digest : taken) throwAway(std::move(digest));
  workers.Dispose(std::move(trash));
  // The working list as a digest in this thread leaves it.
  if (applied) ResetWorkingPeptides();
}

// What a digest reads besides the protein: the settings, the proteases they select, the
// residue sets and masses and the run's precursor mass range.
struct DigestState {
  DigestSettings digest;
  PeptideLimits peptide;
  CleavageRules rules;
  bool setA = false, setB = false;
  float minParentMass = 0, maxParentMass = 0;
  std::array<std::vector<float>, 2> residueMasses;
};

DigestState CurrentDigestState(const SearchSettings& settings) {
  DigestState s;
  s.digest = settings.digest;
  s.peptide = settings.peptide;
  s.rules = MergeCleavageRules(SelectedProteases(settings.digest));
  s.setA = UseResidueSetA;
  s.setB = UseResidueSetB;
  s.minParentMass = MinParentMass;
  s.maxParentMass = MaxParentMass;
  for (size_t k = 0; k < s.residueMasses.size(); ++k) s.residueMasses[k] = ResidueMassLookup[k].residue;
  return s;
}

// Bit for bit: a NaN anywhere never serves.
bool SameDigestState(const DigestState& a, const DigestState& b) {
  auto sameFloat = [](float x, float y) { return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y); };
  return a.digest == b.digest && a.peptide == b.peptide && a.rules.cutAfter == b.rules.cutAfter &&
         a.rules.cutBefore == b.rules.cutBefore && a.rules.cancelRight == b.rules.cancelRight &&
         a.rules.cancelLeft == b.rules.cancelLeft && a.setA == b.setA && a.setB == b.setB &&
         sameFloat(a.minParentMass, b.minParentMass) && sameFloat(a.maxParentMass, b.maxParentMass) &&
         a.residueMasses == b.residueMasses;
}

}  // namespace

void DigestAside(DigestSideEffects& effects, const std::function<void()>& digest) {
  DigestSideEffects* const outer = sideEffects;
  sideEffects = &effects;
  try {
    digest();
  } catch (...) {
    sideEffects = outer;
    throw;
  }
  sideEffects = outer;
}

void ApplyDigestSideEffects(const DigestSideEffects& effects, size_t protein) {
  for (const std::string& line : effects.log) ui::Log(line);
  if (effects.possiblePeptides && protein < Proteins.size()) Proteins[protein].LZPossiblePeptides = *effects.possiblePeptides;
}

void DigestToKeep(const SearchSettings& settings, size_t protein, KeptDigest& out) {
  const TProtein& p = Proteins[protein];
  out.name = p.Name;
  out.sequence = p.Sequence;
  LoadDigestTarget(protein);
  DigestAside(out.effects, [&] { DigestProtein(settings, static_cast<int>(protein), 0); });
  out.peptides = HandOverWorkingList();
}

struct KeptDigests::State : DigestState {};

KeptDigests::KeptDigests() = default;
KeptDigests::~KeptDigests() = default;

void KeptDigests::Open(const SearchSettings& settings) {
  kept_.clear();
  state_.reset();
  // Level zero never cuts semi-specific pieces; the deep search's digest would.
  if (settings.digest.semiSpecific && !settings.digest.nonSpecific) return;
  state_ = std::make_unique<State>(State{CurrentDigestState(settings)});
  kept_.resize(Proteins.size());
}

void KeptDigests::Keep(size_t protein, std::unique_ptr<KeptDigest> digest) {
  if (state_ && protein < kept_.size()) kept_[protein] = std::move(digest);
}

bool KeptDigests::Serves(const SearchSettings& settings) const {
  if (!state_ || (settings.digest.semiSpecific && !settings.digest.nonSpecific)) return false;
  return SameDigestState(*state_, CurrentDigestState(settings));
}

std::unique_ptr<KeptDigest> KeptDigests::Take(size_t protein) {
  if (protein >= kept_.size() || protein >= Proteins.size() || !kept_[protein]) return nullptr;
  const KeptDigest& k = *kept_[protein];
  if (k.name != Proteins[protein].Name || k.sequence != Proteins[protein].Sequence) return nullptr;
  return std::move(kept_[protein]);
}

std::vector<std::unique_ptr<KeptDigest>> KeptDigests::TakeAll() {
  std::vector<std::unique_ptr<KeptDigest>> all;
  for (std::unique_ptr<KeptDigest>& k : kept_)
    if (k) all.push_back(std::move(k));
  kept_.clear();
  state_.reset();
  return all;
}

void ChargeSemiSpecificDigest(const SearchSettings& settings, const std::vector<size_t>& proteins) {
  if (!settings.digest.semiSpecific || settings.digest.nonSpecific) return;
  const uint64_t record = (uint64_t{UseResidueSetA} + uint64_t{UseResidueSetB}) * sizeof(TPeptide);
  const int threads = settings.level2.multithreading ? MaxSearchThreads() : 1;
  const auto n = static_cast<std::ptrdiff_t>(proteins.size());
  ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::max(threads, 1)) if (threads > 1 && n > 1)
  for (std::ptrdiff_t i = 0; i < n; ++i)
    failure.Run([&] {
      const size_t c = proteins[static_cast<size_t>(i)];
      if (c >= Proteins.size()) return;
      std::string buffer;
      const std::string_view s = WithoutLineBreaks(Proteins[c].Sequence, buffer);
      ChargeSearchMemory(SemiSpecificPieceBound(s, ResidueMasses(s, 0), settings.peptide) * record);
    });
  failure.Rethrow();
}

void DigestProteins(bool all, KeptDigests* kept) {
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  std::vector<size_t> proteins;
  for (size_t c = 1; c < Proteins.size(); ++c)
    if (all || Proteins[c].L1accept) proteins.push_back(c);
  // The semi-specific pieces are by far the most: their room is known before a list is
  // filled, and a search that cannot have it stops here, not half-way.
  if (SearchMemoryBounded()) ChargeSemiSpecificDigest(settings, proteins);
  // A missed-cleavage text that is no number raises its error here, in this thread.
  const bool spread = settings.level2.multithreading && settings.digest.missedCleavages.Ok() && proteins.size() > 1;
  if (spread && MaxSearchThreads() > 1) {
    DigestSpread(proteins, MaxSearchThreads(), pump, kept);
    return;
  }
  // Taking a kept list saves work only for the threaded digest.
  if (kept) kept->TakeAll();
  for (size_t c = 1; c < Proteins.size(); ++c) {
    // A protein's digest is long enough to look at the clock before each.
    if (pump.Poll() && pump.Aborted()) break;
    if (!all && !Proteins[c].L1accept) continue;
    Proteins[c].Peptides = DigestedList(pump.Settings(), c);
  }
}

void DigestProtein(int protein, int mode) { DigestProtein(CurrentSearchSettings(), protein, mode); }

void DigestProtein(const SearchSettings& settings, int protein, int mode) {
  if (RanWindowDigest(settings, mode > 0)) return;
  RuleDigest how;
  how.protein = protein;
  how.topDown = settings.digest.topDown;
  if (!how.topDown) how.maxMissed = MissedCleavageBound(settings.digest);
  how.setA = UseResidueSetA;
  how.setB = UseResidueSetB;
  RuleBasedDigest(settings, how);
}

void DigestSequence(const std::string& name, const std::string& sequence) {
  DigestSequence(CurrentSearchSettings(), name, sequence);
}

void DigestSequence(const SearchSettings& settings, const std::string& name, const std::string& sequence) {
  DigestTarget().Name = name;
  DigestTarget().Sequence = sequence;
  if (RanWindowDigest(settings, true)) return;
  RuleDigest how;
  how.sequenceMode = true;
  how.maxMissed = MissedCleavageBound(settings.digest);
  how.setA = true;
  RuleBasedDigest(settings, how);
}

void DigestNonSpecific(int set) { DigestNonSpecific(CurrentSearchSettings(), set); }

void DigestNonSpecific(const SearchSettings& settings, int set) {
  const float limit = NonSpecificMassLimit(settings.digest);
  DigestLog("Status: Performing non-specific digest with a maximum peptide mass of: " + ui::FormatFloat("#.###", limit) +
          " Da");
  const PeptideLimits& limits = settings.peptide;
  const std::string& letter = set == 1 ? kSetB : kSetA;
  std::string buffer;
  SharedText::Cutter cutter(WithoutLineBreaks(DigestTarget().Sequence, buffer));
  const std::string_view s = cutter.Whole();
  const std::vector<float> masses = ResidueMasses(s, set);
  const ResidueArray<float> sequenceMasses = SequenceMassArray(masses);
  int64_t count = 0;
  // A piece never starts at the last residue.
  for (size_t start = 0; start + 1 < s.size(); ++start) {
    MeasuredPiece piece{{}, nullptr, 0.0f, 0, &sequenceMasses, start, &cutter};
    for (size_t end = start; end < s.size(); ++end) {
      piece.residueSum += masses[end];
      piece.basicResidues += IsBasic(s[end]);
      if (piece.residueSum > limit) break;
      if (piece.residueSum < MinParentMass) continue;
      piece.sequence = s.substr(start, end - start + 1);
      AddPeptide(limits, piece, static_cast<int>(start + 1), false, letter, 0, false);
      ++count;
    }
  }
  DigestLog("added " + std::to_string(count) + " peptides for protein " + DigestTarget().Name);
}

void DigestSemiSpecific(int set) { DigestSemiSpecific(CurrentSearchSettings(), set); }

void DigestSemiSpecific(const SearchSettings& settings, int set) {
  const PeptideLimits& limits = settings.peptide;
  std::string buffer;
  SharedText::Cutter cutter(WithoutLineBreaks(DigestTarget().Sequence, buffer));
  const std::string_view s = cutter.Whole();
  const std::vector<float> masses = ResidueMasses(s, set);
  const bool use[2] = {UseResidueSetA, UseResidueSetB};
  std::vector<float> setMasses[2];
  ResidueArray<float> sequenceMasses[2];
  for (int k = 0; k < 2; ++k) {
    if (!use[k]) continue;
    setMasses[k] = k == set ? masses : ResidueMasses(s, k);
    sequenceMasses[k] = SequenceMassArray(setMasses[k]);
  }
  // Extends a piece from `start`, handing every piece inside the window to `take` with its
  // residue sum in each set and its basic residues, kept running as the piece grows (the
  // same additions in the same order as summing each piece afresh).
  auto extend = [&](size_t start, auto&& take) {
    float sum = 0;
    float pieceSum[2] = {0, 0};
    int basic = 0;
    for (size_t end = start; end < s.size(); ++end) {
      sum += masses[end];
      for (int k = 0; k < 2; ++k)
        if (use[k]) pieceSum[k] += setMasses[k][end];
      basic += IsBasic(s[end]);
      if (sum > kSemiMaxMass) return;
      if (sum >= kSemiMinMass) take(end, pieceSum, basic);
    }
  };
  auto add = [&](size_t start, size_t end, const float (&pieceSum)[2], int basic) {
    const std::string_view piece = s.substr(start, end - start + 1);
    for (int k = 0; k < 2; ++k) {
      if (!use[k]) continue;
      const MeasuredPiece measured{piece, nullptr, pieceSum[k], basic, &sequenceMasses[k], start, &cutter};
      AddPeptide(limits, measured, static_cast<int>(start + 1), true, k == 0 ? kSetA : kSetB, 0, false);
    }
  };
  // Pieces that start after K or R.
  for (size_t start = 1; start + 1 < s.size(); ++start)
    if (IsKorR(s[start - 1]))
      extend(start, [&](size_t end, const float (&pieceSum)[2], int basic) { add(start, end, pieceSum, basic); });
  // Pieces that end in K or R.
  for (size_t start = 0; start + 1 < s.size(); ++start)
    extend(start, [&](size_t end, const float (&pieceSum)[2], int basic) {
      if (IsKorR(s[end])) add(start, end, pieceSum, basic);
    });
}

std::optional<std::string> MissedCleavagesError() { return MissedCleavagesError(CurrentSearchSettings().digest); }

std::optional<std::string> MissedCleavagesError(const DigestSettings& digest) {
  if (digest.topDown || digest.nonSpecific) return std::nullopt;
  if (digest.missedCleavages.Ok() && digest.missedCleavages.value >= 0) return std::nullopt;
  return "Oops! The number of missed digest cleavages must be a whole number of 0 or more";
}

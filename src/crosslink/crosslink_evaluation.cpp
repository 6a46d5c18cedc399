#include "crosslink/crosslink_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "crosslink/crosslink_ladders.h"
#include "crosslink/crosslink_candidates.h"
#include "input/progress.h"
#include "model/compact_ladder.h"
#include "model/globals.h"
#include "model/large_pages.h"
#include "model/log_clock.h"
#include "model/search_memory.h"
#include "model/search_threads.h"
#include "model/loop_pump.h"
#include "model/main_window.h"
#include "model/ordered_workers.h"
#include "model/settings.h"
#include "search/level2_index.h"
#include "search/yiff_pairs.h"
#include "ui/log.h"


namespace {

// Empties the list and keeps its storage for the next ladder.
void ClearList(Tfragment& list) {
  list.mz.clear(), list.Z.clear(), list.ion.clear(), list.count.clear(), list.observed.clear();
  list.Labelling.clear(), list.Ionoffset.clear(), list.ABC.clear(), list.sequence.clear();
  list.IonMaxCharge.clear(), list.ObservedIntensity.clear(), list.ObservedMZ.clear();
  list.byconflict.clear(), list.CarriesXlink.clear();
}

const TPeptide* PeptideAt(int protein, int peptide) {
  if (protein < 1 || peptide < 0 || static_cast<size_t>(protein) >= Proteins.size()) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (static_cast<size_t>(peptide) >= peptides.size()) return nullptr;
  return &peptides[static_cast<size_t>(peptide)];
}

std::string LetterAt(int protein, int peptide, int position) {
  const TPeptide* p = PeptideAt(protein, peptide);
  if (p == nullptr || position < 1 || static_cast<size_t>(position) > p->sequence.size()) return "";
  return std::string(1, p->sequence[static_cast<size_t>(position - 1)]);
}

const TMGFfile* FileOfScan(const TScan& scan) {
  if (scan.FileID < 0 || scan.FileID >= static_cast<int>(MGFFiles.size())) return nullptr;
  return &MGFFiles[static_cast<size_t>(scan.FileID)];
}

bool Evaluable(const Tcrosslink& c) { return c.ProteinA != 0 && c.PeptideA != 0; }

bool EligibleScan(const TScan& scan, const CrosslinkSettings& s) {
  return SearchableScan(scan) && scan.numcharge >= s.minCharge.Get() && (!s.reporterScansOnly || scan.XReporterCount > 0);
}

bool Accepts(const FragmentHitCounts& l, const FragmentHitCounts& u, int minAB) {
  return l.A + l.B + l.C > 0 && l.A + u.A >= minAB && l.B + u.B >= minAB;
}

int Total(const FragmentHitCounts& h) { return h.A + h.B + h.C; }

int GroupOf(int labelled, int unlabelled) { return labelled + unlabelled >= MinXlinkIons ? 5 : 1; }

// What only the evaluation's results carry besides AddCrosslinkResult's fields.
void CompleteEvaluationResult(int r, int c, const FragmentHitCounts& l, const FragmentHitCounts& u, bool hasA1) {
  const Tcrosslink& x = Crosslinks[static_cast<size_t>(c)];
  TScanResult& result = ScanResults[static_cast<size_t>(r)];
  result.ProteinCID = x.Extra.Get().ProteinC;
  result.PeptideCID = x.Extra.Get().PeptideC;
  result.ICrosslinker = x.Icrosslinker;
  result.Frag_Apeptide = l.A + u.A;
  result.Frag_Bpeptide = l.B + u.B;
  result.Frag_Cpeptide = l.C + u.C;
  result.hasA1ion = hasA1;
  for (auto [protein, peptide] : {std::pair{x.ProteinA, x.PeptideA}, std::pair{x.ProteinB, x.PeptideB}})
    if (PeptideAt(protein, peptide) != nullptr)
      Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(peptide)].Extra.Edit().ObservedAsCrossLinked = true;
}

void StartEvaluation() {
  ui::LogStatus("Carrying out an in-depth evaluation of " + std::to_string(Crosslinks.size() - 1) +
                " potential crosslinks...");
  ShowActivity("Evaluating X-links");
  SetProgressMax(static_cast<int>(Crosslinks.size() - 1));
}

void EndEvaluation() {
  SetProgressPosition(0);
  ShowActivity("Idle");
}

// ---- The indexed evaluation ----

// The scans any candidate may fit, by precursor mass (ties by index).
class ScanMassIndex {
 public:
  void Build(const CrosslinkSettings& s) {
    std::vector<std::pair<float, int32_t>> byMass;
    for (size_t k = 1; k < Scans.size(); ++k) {
      const TScan& scan = Scans[k];
      if (!EligibleScan(scan, s)) continue;
      last_ = static_cast<int32_t>(k);
      if (scan.precursormass > 0) byMass.emplace_back(scan.precursormass, static_cast<int32_t>(k));
    }
    std::sort(byMass.begin(), byMass.end());
    for (const auto& [m, k] : byMass) {
      mass_.push_back(m);
      scan_.push_back(k);
    }
  }
  // Scans whose mass lies within the tolerance (widened) of centre, appended unsorted.
  void Window(double centre, double tolerance, std::vector<int32_t>& out) const {
    const auto [first, end] = Range(centre, tolerance);
    for (size_t k = first; k < end; ++k) out.push_back(scan_[k]);
  }
  // At least as many as the scans this candidate's precursor fits (a scan within both
  // windows of a pre-peak candidate counts twice).
  size_t CountFitting(const Tcrosslink& c) const {
    size_t n = 0;
    const auto count = [&](double centre) {
      const auto [first, end] = Range(centre, ToleranceDa);
      for (size_t k = first; k < end; ++k) n += FittedCandidateMass(c, mass_[k]) != 0 ? 1 : 0;
    };
    count(c.Totalmass);
    if (c.Description == " (Pre-peak correction)") count(static_cast<double>(c.Totalmass) - 1.0);
    return n;
  }
  // The last eligible scan: where the plain loop leaves CurrentScan.
  int32_t Last() const { return last_; }

 private:
  std::pair<size_t, size_t> Range(double centre, double tolerance) const {
    const double slack = 1e-3 + 1e-5 * std::fabs(centre);
    const double lo = centre - tolerance - slack, hi = centre + tolerance + slack;
    const size_t first = static_cast<size_t>(std::lower_bound(mass_.begin(), mass_.end(), lo, [](float m, double v) { return m < v; }) - mass_.begin());
    size_t end = first;
    while (end < mass_.size() && mass_[end] <= hi) ++end;
    return {first, end};
  }

  std::vector<float> mass_;
  std::vector<int32_t> scan_;
  int32_t last_ = 0;
};

// The counted ions of a linked ladder (b, y, c, z and the a1 ions), in the list's order.
void ToCompact(const Tfragment& list, CompactLadder& out) {
  ClearCompactLadder(out);
  for (size_t i = 0; i < list.mz.size(); ++i) {
    const char letter = list.ion[i].empty() ? '\0' : list.ion[i][0];
    IonSeries series;
    switch (letter) {
      case 'b': series = IonSeries::B; break;
      case 'y': series = IonSeries::Y; break;
      case 'c': series = IonSeries::CStar; break;
      case 'z': series = IonSeries::ZStar; break;
      case 'a':
        if (list.count[i] != 1) continue;
        series = IonSeries::A;
        break;
      default: continue;
    }
    const uint32_t step = static_cast<uint32_t>(out.steps.size());
    const char peptide = list.ABC[i].empty() ? '\0' : list.ABC[i][0];
    out.steps.push_back({0, 0, 0, list.count[i], 0, list.IonMaxCharge[i], peptide});
    out.mz.push_back(list.mz[i]);
    out.ions.push_back(CompactLadder::StepZBits(step, list.Z[i]) | CompactLadder::SeriesBits(series));
  }
}

struct PairOutcome {
  int32_t scan = 0;
  bool counted = false;  // the scan's file got a ladder
  float fittedMass = 0;
  LadderHitCount labelled, unlabelled;
  bool accepted = false, hasA1 = false;
  uint32_t yiffEnd = 0;  // its (y ion number, observations) end here in the run's yiff
};

// What a worker found for a run of candidates: each candidate's scans in order, and the
// note its results get (made only when one is accepted). Flat lists, so that a run reused
// for the next keeps their storage.
struct RunOutcome {
  std::vector<uint32_t> pairsEnd;  // per candidate, the end of its pairs
  std::vector<PairOutcome> pairs;
  std::vector<std::pair<int32_t, int32_t>> yiff;
  std::vector<std::string> notes;  // per candidate
  void Clear(size_t candidates) {
    pairsEnd.clear();
    pairs.clear();
    yiff.clear();
    notes.resize(candidates);
    for (std::string& note : notes) note.clear();
  }
};

// A candidate's ladder for one kind of file.
struct FileLadder {
  bool etd = false;
  std::string residueSet;
  bool built = false;
  CompactLadder ladder;
  LadderOrder order;
};

struct Scratch {
  Tfragment list;
  std::vector<FileLadder> ladders;
  size_t laddersUsed = 0;
  std::vector<int32_t> window;
  std::vector<uint8_t> observed, peakHit;
  std::vector<int32_t> yiffTimes;
};

// The candidate's ladder for a file, built once per file kind; null for a residue set
// that gets none.
const FileLadder* LadderFor(int c, const TMGFfile& file, Scratch& m) {
  const bool etd = file.FragmentMode == "ETD";
  for (size_t k = 0; k < m.laddersUsed; ++k) {
    const FileLadder& f = m.ladders[k];
    if (f.etd == etd && f.residueSet == file.SResidueSet) return f.built ? &f : nullptr;
  }
  if (m.laddersUsed == m.ladders.size()) m.ladders.emplace_back();
  FileLadder& slot = m.ladders[m.laddersUsed++];
  slot.etd = etd;
  slot.residueSet = file.SResidueSet;
  slot.built = WriteCandidateLaddersForFile(m.list, c, file, true);
  ToCompact(m.list, slot.ladder);
  slot.order.Build(slot.ladder);
  return slot.built ? &slot : nullptr;
}

struct RunContext {
  const Level2RunIndex& peaks;
  const ScanMassIndex& scans;
  const SearchSettings& settings;
  float tolerance;
};

// Every scan candidate x fits, appended to the run's pairs in scan order.
void WorkOutPairs(const RunContext& run, int c, const Tcrosslink& x, Scratch& m, RunOutcome& out, std::string& note) {
  m.laddersUsed = 0;
  m.window.clear();
  run.scans.Window(x.Totalmass, ToleranceDa, m.window);
  if (x.Description == " (Pre-peak correction)") run.scans.Window(static_cast<double>(x.Totalmass) - 1.0, ToleranceDa, m.window);
  std::sort(m.window.begin(), m.window.end());
  m.window.erase(std::unique(m.window.begin(), m.window.end()), m.window.end());
  const CrosslinkSettings& s = run.settings.crosslink;
  for (int32_t k : m.window) {
    const TScan& scan = Scans[static_cast<size_t>(k)];
    const float fitted = FittedCandidateMass(x, scan.precursormass);
    if (fitted == 0) continue;
    PairOutcome& o = out.pairs.emplace_back();
    o.scan = k;
    const TMGFfile* file = FileOfScan(scan);
    const FileLadder* fileLadder = file != nullptr ? LadderFor(c, *file, m) : nullptr;
    if (fileLadder != nullptr) {
      const CompactLadder* ladder = &fileLadder->ladder;
      o.counted = true;
      o.fittedMass = fitted;
      const int chargeLimit = FragmentChargeLimit(scan, run.settings.level2.deconvolutedScans);
      for (PeakFilter filter : {PeakFilter::Labelled, PeakFilter::Unlabelled}) {
        LadderHitCount& hits = filter == PeakFilter::Labelled ? o.labelled : o.unlabelled;
        hits = CountLadderHits(*ladder, fileLadder->order, run.peaks.PeaksOf(k, filter), run.tolerance, chargeLimit, m.observed,
                               m.yiffTimes, m.peakHit);
        for (size_t i = 0; i < m.yiffTimes.size(); ++i)
          if (m.yiffTimes[i] > 0) out.yiff.emplace_back(ladder->Count(i), m.yiffTimes[i]);
      }
      o.accepted = Accepts(o.labelled.counts, o.unlabelled.counts, s.minABFragments);
      if (o.accepted) o.hasA1 = LadderHasA1Ion(*ladder, scan, ToleranceMS2);
      if (o.accepted && note.empty()) note = CrosslinkNote(x);
    }
    o.yiffEnd = static_cast<uint32_t>(out.yiff.size());
  }
}

// Appends candidate c, the k-th of the run. Reads the records only: any thread may work
// out any candidate.
void WorkOutCandidate(const RunContext& run, int c, size_t k, Scratch& m, RunOutcome& out) {
  const Tcrosslink& x = Crosslinks[static_cast<size_t>(c)];
  if (Evaluable(x)) WorkOutPairs(run, c, x, m, out, out.notes[k]);
  out.pairsEnd.push_back(static_cast<uint32_t>(out.pairs.size()));
}

// At most one result per candidate and scan its precursor fits: the room the results
// list takes at once, instead of moving every result it holds at each doubling. Only the
// pairs whose fragments pass become results, which may be few of those that fit: a room
// the search's memory cannot hold is not taken, and the list grows as it fills instead.
void MakeRoomForResults(const ScanMassIndex& scans, int threads) {
  size_t fitting = 0;
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(Crosslinks.size());
#pragma omp parallel for num_threads(std::max(1, threads)) schedule(dynamic, 256) reduction(+ : fitting) if (threads > 1)
  for (std::ptrdiff_t c = 1; c < count; ++c) {
    const Tcrosslink& x = Crosslinks[static_cast<size_t>(c)];
    if (Evaluable(x)) fitting += scans.CountFitting(x);
  }
  // A tolerance that fits every scan to every candidate bounds nothing: past a few million
  // results the list grows as it fills.
  constexpr size_t kMostReserved = size_t{1} << 22;
  const size_t held = static_cast<size_t>(std::max(ResultCount, 0)) + 1;
  const size_t room = std::max(ScanResults.size(), held + std::min(fitting, kMostReserved));
  if (room <= ScanResults.capacity()) return;
  try {
    ChargeSearchMemory(uint64_t{room - ScanResults.capacity()} * sizeof(TScanResult));
  } catch (const SearchMemorySpent&) {
    return;
  }
  ReserveInLargePages(ScanResults, room);
}

// What the plain counters would have tallied on the current peptide's y-pair table.
void ReplayYiff(const std::pair<int32_t, int32_t>* first, const std::pair<int32_t, int32_t>* end) {
  if (CurrentProtein < 0 || CurrentProtein >= static_cast<int>(Proteins.size())) return;
  TProtein& protein = Proteins[static_cast<size_t>(CurrentProtein)];
  if (CurrentPeptide < 0 || CurrentPeptide >= static_cast<int>(protein.Peptides.size())) return;
  const std::string_view sequence = protein.Peptides[static_cast<size_t>(CurrentPeptide)].sequence.str();
  for (; first != end; ++first) CountObservedYiffPairOf(protein, sequence, first->first, first->second);
}

// Candidates worked out between two merges on one thread, few enough that windows get
// their messages often. With more threads, the candidates one thread takes at a time (a
// millisecond or two of work: the merging thread, which helps between merges, polls its
// pump after each), and how many such runs the workers may be ahead of the merge: tens of
// milliseconds of work each, so that a merging thread the system holds back a while on a
// busy machine does not leave them idle.
constexpr size_t kBlock = 64, kRun = 128, kRunsAheadPerThread = 16;

}  // namespace

bool WriteCandidateLaddersForFile(Tfragment& list, int candidate, const TMGFfile& file, bool countedOnly) {
  const bool etd = file.FragmentMode == "ETD";
  const std::string& set = file.SResidueSet;
  ClearList(list);
  if (set == "A" || set == "B") {
    WriteCrosslinkLadders(list, etd, candidate, set == "A" ? 0 : 1, false, countedOnly);
    return true;
  }
  if (set == "AB" || set == "BA") {
    WriteCrosslinkLadders(list, etd, candidate, 0, false, countedOnly);
    WriteCrosslinkLadders(list, etd, candidate, 1, false, countedOnly);
    return true;
  }
  return false;
}

bool BuildCandidateLaddersForScan(int candidate, int scan) {
  if (scan < 0 || scan >= static_cast<int>(Scans.size())) return false;
  const TMGFfile* file = FileOfScan(Scans[static_cast<size_t>(scan)]);
  if (file == nullptr) {
    ClearList(CidFragment);
    return false;
  }
  return WriteCandidateLaddersForFile(CidFragment, candidate, *file);
}

float FittedCandidateMass(const Tcrosslink& c, float precursorMass) {
  if (!(precursorMass > 0)) return 0;
  if (std::fabs(precursorMass - c.Totalmass) <= ToleranceDa) return c.Totalmass;
  if (c.Description == " (Pre-peak correction)") {
    const float corrected = static_cast<float>(static_cast<double>(c.Totalmass) - 1.0);
    if (std::fabs(precursorMass - corrected) <= ToleranceDa) return corrected;
  }
  return 0;
}

std::string CrosslinkNote(const Tcrosslink& c) {
  return c.Description + "X-link ( " + LetterAt(c.ProteinA, c.PeptideA, c.RelativeResA) + std::to_string(c.RelativeResA) +
         " X " + LetterAt(c.ProteinB, c.PeptideB, c.RelativeResB) + std::to_string(c.RelativeResB) + " )";
}

int AppendOrReuseCandidate(const std::string& description, const PendingCrosslink& p) {
  if (AddCrosslinkCandidate(description, p)) return static_cast<int>(Crosslinks.size()) - 1;
  const int a = std::max(p.positionA, 1), b = std::max(p.positionB, 1);
  for (size_t c = 1; c < Crosslinks.size(); ++c) {
    const Tcrosslink& x = Crosslinks[c];
    if (x.ProteinA != p.proteinA || x.ProteinB != p.proteinB) continue;
    if ((x.PeptideA == p.peptideA && x.PeptideB == p.peptideB && x.RelativeResA == a && x.RelativeResB == b) ||
        (x.PeptideA == p.peptideB && x.PeptideB == p.peptideA && x.RelativeResA == b && x.RelativeResB == a))
      return static_cast<int>(c);
  }
  return 0;
}

namespace {

// Equal texts made once: at scale millions of results carry a few thousand distinct notes
// and modification texts.
class TextShare {
 public:
  const SharedText& Of(const std::string& text) {
    auto [it, added] = texts_.try_emplace(text);
    if (added) it->second = SharedText(text);
    return it->second;
  }

 private:
  std::unordered_map<std::string, SharedText> texts_;
};

// AddCrosslinkResult with the candidate's note made already; with `share`, its texts
// shared with the results before it.
int AddNotedCrosslinkResult(int c, int scan, float fittedMass, int labelled, int unlabelled, int group, const std::string& note,
                            TextShare* share = nullptr) {
  const Tcrosslink& x = Crosslinks[static_cast<size_t>(c)];
  CurrentProtein = x.ProteinA;
  CurrentPeptide = x.PeptideA;
  TScan& s = Scans[static_cast<size_t>(scan)];
  const float massError = std::fabs(s.precursormass - fittedMass);
  AddScanResult(scan, massError, labelled, unlabelled, share != nullptr ? share->Of(note) : SharedText(note), group);
  TScanResult& r = ScanResults[static_cast<size_t>(ResultCount)];
  r.error_ppm = fittedMass != 0 ? static_cast<float>(static_cast<double>(massError) / fittedMass * 1000000.0) : 0;
  if (!x.ModificationA.empty() || !x.ModificationB.empty()) {
    std::string text(r.ModificationDescription.str());
    if (!x.ModificationA.empty()) text = " mod.A: " + x.ModificationA;
    if (!x.ModificationB.empty()) text = text + " mod.B: " + x.ModificationB;
    if (share != nullptr) r.ModificationDescription = share->Of(text);
    else r.ModificationDescription = text;
  }
  r.Crosslink = true;
  r.Crosslinkpointer = c;
  r.ProteinAID = x.ProteinA;
  r.PeptideAID = x.PeptideA;
  r.ProteinBID = x.ProteinB;
  r.PeptideBID = x.PeptideB;
  s.matched = 1;
  return ResultCount;
}

}  // namespace

int AddCrosslinkResult(int c, int scan, float fittedMass, int labelled, int unlabelled, int group) {
  return AddNotedCrosslinkResult(c, scan, fittedMass, labelled, unlabelled, group, CrosslinkNote(Crosslinks[static_cast<size_t>(c)]));
}

void EvaluateCrosslinkCandidatesPlain() {
  if (Crosslinks.size() < 2) return;
  StartEvaluation();
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  bool stop = false;
  for (size_t c = 1; c < Crosslinks.size() && !stop; ++c) {
    if (!Evaluable(Crosslinks[c])) continue;
    for (size_t k = 0; k < Scans.size(); ++k) {
      if (pump.Step() && pump.Aborted()) {
        stop = true;
        break;
      }
      const TScan& scan = Scans[k];
      if (!EligibleScan(scan, settings.crosslink)) continue;
      CurrentScan = static_cast<int32_t>(k);
      const Tcrosslink& x = Crosslinks[c];
      const float fitted = FittedCandidateMass(x, scan.precursormass);
      if (fitted == 0 || !BuildCandidateLaddersForScan(static_cast<int>(c), static_cast<int>(k))) continue;
      const FragmentHitCounts l = CountLabelledFragmentHits(static_cast<int>(k));
      const FragmentHitCounts u = CountUnlabelledFragmentHits(static_cast<int>(k));
      if (!Accepts(l, u, settings.crosslink.minABFragments)) continue;
      const int r = AddCrosslinkResult(static_cast<int>(c), static_cast<int>(k), fitted, Total(l), Total(u),
                                       GroupOf(Total(l), Total(u)));
      CompleteEvaluationResult(r, static_cast<int>(c), l, u, HasA1Ion(static_cast<int>(k)));
    }
    SetProgressPosition(static_cast<int>(c));
  }
  EndEvaluation();
}

void EvaluateCrosslinkCandidates(int threads) {
  if (Crosslinks.size() < 2) return;
  StartEvaluation();
  LoopPump pump;
  const SearchSettings& settings = pump.Settings();
  const float tolerance = static_cast<float>(settings.level2.ms2ToleranceMz.Get());
  Level2RunIndex peaks;
  peaks.Build(threads);
  ScanMassIndex scans;
  scans.Build(settings.crosslink);
  MakeRoomForResults(scans, threads);
  const RunContext run{peaks, scans, settings, tolerance};

  int lastCandidate = 0, lastScan = 0;
  TextShare texts;
  bool anyEvaluated = false, stop = false;
  size_t merged = 0;  // candidates merged so far
  const int resultsBefore = ResultCount;
  LogClock logClock;
  const auto publish = [&] {
    if (logClock.Due())
      ui::Log(ui::TimeText() + ": Evaluating X-links: " + std::to_string(merged) + " of " + std::to_string(Crosslinks.size() - 1) +
              " potential crosslinks done, " + std::to_string(ResultCount - resultsBefore) + " results so far");
  };
  // Applies the outcome of candidate c, the k-th of its run, as the plain loop would have,
  // in candidate order; false when the pump brought an abort first.
  const auto merge = [&](size_t c, const RunOutcome& out, size_t k) {
    if (pump.Step(publish) && pump.Aborted()) return false;
    anyEvaluated = anyEvaluated || Evaluable(Crosslinks[c]);
    for (size_t p = k == 0 ? 0 : out.pairsEnd[k - 1]; p < out.pairsEnd[k]; ++p) {
      const PairOutcome& o = out.pairs[p];
      lastCandidate = static_cast<int>(c);
      lastScan = o.scan;
      if (!o.counted) continue;
      ReplayYiff(out.yiff.data() + (p == 0 ? 0 : out.pairs[p - 1].yiffEnd), out.yiff.data() + o.yiffEnd);
      LabelledHitRI = o.labelled.meanHitRI;
      UnlabelledHitRI = o.unlabelled.meanHitRI;
      HighBCIon = o.unlabelled.highBC;
      HighYZIon = o.unlabelled.highYZ;
      if (!o.accepted) continue;
      const int l = Total(o.labelled.counts), u = Total(o.unlabelled.counts);
      const int r = AddNotedCrosslinkResult(static_cast<int>(c), o.scan, o.fittedMass, l, u, GroupOf(l, u), out.notes[k], &texts);
      CompleteEvaluationResult(r, static_cast<int>(c), o.labelled.counts, o.unlabelled.counts, o.hasA1);
    }
    SetProgressPosition(static_cast<int>(c));
    merged = c;
    return true;
  };
  // Candidates [first, end) into out.
  const auto workOut = [](const RunContext& context, size_t first, size_t end, Scratch& m, RunOutcome& out) {
    out.Clear(end - first);
    for (size_t c = first; c < end; ++c) WorkOutCandidate(context, static_cast<int>(c), c - first, m, out);
  };

  if (threads > 1) {
    // Workers work runs of candidates out ahead while this thread merges them in order.
    // They read the candidates, scans and peptides; the merge writes only fields they do
    // not read (results, match flags and counts, y-pair tallies, export flags). The pump
    // may replace its settings while they run, so they read a copy made now.
    const SearchSettings frozen = settings;
    const RunContext ahead{peaks, scans, frozen, tolerance};
    const size_t runs = (Crosslinks.size() - 1 + kRun - 1) / kRun;
    // This thread works runs out too while the next is not done: one worker fewer.
    OrderedWorkers<RunOutcome> workers(runs, threads - 1, kRunsAheadPerThread * static_cast<size_t>(threads),
                                       [&ahead, &workOut](size_t item, RunOutcome& out) {
                                         thread_local Scratch m;
                                         const size_t first = 1 + item * kRun;
                                         workOut(ahead, first, std::min(Crosslinks.size(), first + kRun), m, out);
                                       });
    for (size_t item = 0; item < runs && !stop; ++item) {
      std::unique_ptr<RunOutcome> out = workers.TakeNextHelping([&] { return pump.Poll(publish) && pump.Aborted(); });
      if (!out) {
        stop = true;
        break;
      }
      const size_t first = 1 + item * kRun;
      for (size_t k = 0; k < out->pairsEnd.size() && !stop; ++k) stop = !merge(first + k, *out, k);
      workers.Recycle(std::move(out));
    }
  } else {
    Scratch scratch;
    RunOutcome out;
    for (size_t first = 1; first < Crosslinks.size() && !stop; first += kBlock) {
      if (pump.Step(publish) && pump.Aborted()) {
        stop = true;
        break;
      }
      workOut(run, first, std::min(Crosslinks.size(), first + kBlock), scratch, out);
      for (size_t k = 0; k < out.pairsEnd.size() && !stop; ++k) stop = !merge(first + k, out, k);
    }
  }
  if (anyEvaluated && !stop && scans.Last() > 0) CurrentScan = scans.Last();
  if (lastCandidate > 0) {
    // The last match's ladder with the observed flags of its last count, as the plain
    // loop leaves them; the count's y-pair tally has been made already.
    if (BuildCandidateLaddersForScan(lastCandidate, lastScan)) {
      const int keep = CurrentProtein;
      CurrentProtein = -1;
      CountUnlabelledFragmentHits(lastScan);
      CurrentProtein = keep;
    }
  }
  EndEvaluation();
}

int CrosslinkEvaluationThreads() {
  const Level2Settings& l = CurrentSearchSettings().level2;
  return l.multithreading && l.ms2ToleranceMz.Ok() ? MaxSearchThreads() : 1;
}

void EvaluateCrosslinkCandidates() { EvaluateCrosslinkCandidates(CrosslinkEvaluationThreads()); }

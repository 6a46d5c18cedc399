#include "crosslink/crosslink_precursor_ions.h"

#include <cmath>

#include "model/globals.h"
#include "model/peak_label.h"
#include "model/settings.h"
#include "search/scoring_records.h"
#include "ui/log.h"

namespace {

const TScan* ScanOf(const TScanResult& r) {
  if (r.ScanID < 1 || static_cast<size_t>(r.ScanID) >= Scans.size()) return nullptr;
  return &Scans[static_cast<size_t>(r.ScanID)];
}

float PeptideMass(int32_t protein, int32_t peptide) {
  if (protein < 1 || peptide < 1 || static_cast<size_t>(protein) >= Proteins.size()) return 0;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  if (static_cast<size_t>(peptide) >= peptides.size()) return 0;
  return peptides[static_cast<size_t>(peptide)].mass;
}

}  // namespace

void CheckCrosslinkersSelected() {
  AnyCrosslinkerSelected = false;
  for (const TTypecrosslinker& linker : Crosslinkers)
    if (linker.Selected) AnyCrosslinkerSelected = true;
}

namespace {

void PrecursorIonsOf(TScanResult& r) {
  const TScan* scan = ScanOf(r);
  const float precursor = scan ? scan->precursor : 0;
  const float massA = PeptideMass(r.ProteinAID, r.PeptideAID);
  const int top = scan ? scan->numcharge : 0;
  float linkerA = 0, linkerB = 0;
  if (r.Crosslink && r.ICrosslinker >= 0 && static_cast<size_t>(r.ICrosslinker) < Crosslinkers.size()) {
    const TTypecrosslinker& linker = Crosslinkers[static_cast<size_t>(r.ICrosslinker)];
    linkerA = linker.MassA != 0 ? linker.MassA : linker.mass;
    linkerB = linker.MassB != 0 ? linker.MassB : linker.mass;
  }
  const float massB = r.Crosslink ? PeptideMass(r.ProteinBID, r.PeptideBID) : 0;
  const float massC = r.Crosslink ? PeptideMass(r.ProteinCID, r.PeptideCID) : 0;
  // A table nobody wrote into keeps only what it is worked out from.
  if (!r.PrecursorIon.Allocated()) {
    if (r.Crosslink) {
      r.PrecursorIon.SetLinked(precursor, top, {massA, massA + linkerA, massB, massB + linkerB, massC, massC + linkerB});
    } else {
      TprecursorIons::ByCharge pepA{};
      for (int z = 1; z <= 3 && z <= top; ++z) pepA[static_cast<size_t>(z)] = PrecursorIonMz(massA, z);
      r.PrecursorIon.SetLinear(precursor, pepA);
    }
    return;
  }
  // One written before keeps the entries this step leaves alone.
  TprecursorIons& ions = r.PrecursorIon.Edit();
  for (auto* a : {&ions.MypepA, &ions.mypepAX, &ions.mypepB, &ions.mypepBX, &ions.mypepC, &ions.mypepCX,
                  &ions.mypepAXM, &ions.mypepBXM, &ions.mypepCXM})
    a->fill(0);
  ions.MyPrec[1] = precursor;
  for (int z = 1; z <= 3 && z <= top; ++z) {
    ions.MypepA[z] = PrecursorIonMz(massA, z);
    if (!r.Crosslink) continue;
    ions.mypepAX[z] = PrecursorIonMz(massA + linkerA, z);
    ions.mypepB[z] = PrecursorIonMz(massB, z);
    ions.mypepBX[z] = PrecursorIonMz(massB + linkerB, z);
    ions.mypepC[z] = PrecursorIonMz(massC, z);
    ions.mypepCX[z] = PrecursorIonMz(massC + linkerB, z);
  }
}

void PrecursorPeaksOf(TScanResult& r) {
  bool pa = false, pax = false, pb = false, pbx = false;
  const TScan* scan = ScanOf(r);
  if (r.Crosslink && scan) {
    const TprecursorIons ions = r.PrecursorIon.Get();
    for (int z = 1; z <= 3; ++z)
      for (size_t p = 1; p < scan->mz.size(); ++p) {
        if (p < scan->peaktype.size() && scan->peaktype[p] == kIsotope) continue;
        const float mz = scan->mz[p];
        if (std::fabs(mz - ions.MypepA[z]) <= 0.5f) pa = true;
        if (std::fabs(mz - ions.mypepAX[z]) <= 0.5f) pax = true;
        if (std::fabs(mz - ions.mypepB[z]) <= 0.5f) pb = true;
        if (std::fabs(mz - ions.mypepBX[z]) <= 0.5f) pbx = true;
      }
  }
  // A result without any of them keeps its extra record unmade.
  if (pa || pax || pb || pbx || r.Extra.Allocated()) {
    TScanResultExtra& e = r.Extra.Edit();
    e.HasPA = pa;
    e.HasPAX = pax;
    e.HasPB = pb;
    e.HasPBX = pbx;
  }
}

// Each result's table and flags depend on that result alone: results 1.. in blocks over
// threads. Millions of results take seconds, so the window pumps between short slices of
// blocks and the log hears of the step every few seconds; the step does not stop at ABORT,
// as every result found is still reported.
template <typename Step>
void EveryResult(Step step) {
  const size_t n = ScanResults.size() > 1 ? ScanResults.size() - 1 : 0;
  ResultWalk walk("Cross-link precursor ions", n);
  constexpr size_t kBlock = 128;  // a slice of 16 blocks a thread lasts some milliseconds
  SpreadBlocks(n, kBlock, ScoringThreads(), walk, [&](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) step(ScanResults[i + 1]);
  });
}

}  // namespace

void CalculateCrosslinkPrecursorIons() { EveryResult(PrecursorIonsOf); }

void FindCrosslinkPrecursorPeaks() { EveryResult(PrecursorPeaksOf); }

void CrosslinkPrecursorIonsAndPeaks() {
  EveryResult([](TScanResult& r) {
    PrecursorIonsOf(r);
    PrecursorPeaksOf(r);
  });
}

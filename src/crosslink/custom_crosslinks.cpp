/*
 * Runs the custom cross-link hunt. ReadCustomHunt turns the hunt window's parameters and grid rows
 * into a CustomHunt, and EvaluateCustomCrosslinks walks it one row at a time. For each row naming
 * two proteins, each pair of peptides covering the two listed residues is summed with the linker
 * mass and tested against the precursor of each scan above MS level 1. A matching pair becomes a
 * "(Custom)" candidate and gets ladders and fragment counts; enough labelled fragments make it a
 * scan result. The pass sets the shared Current* selection before counting fragments, and the loop
 * pump can stop it between rows.
 */
#include "crosslink/custom_crosslinks.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "crosslink/crosslink_candidates.h"
#include "crosslink/crosslink_evaluation.h"
#include "crosslink/crosslink_ladders.h"
#include "crosslink/form_custom_xlink.h"
#include "crosslink/residue_header.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// "PA"/"PB": a whole number naming a protein; 0 when the text is none.
int ProteinIndex(const std::string& text) {
  // Text that does not parse, or a number outside 1..ProteinCount or past the end of Proteins,
  // gives 0, the caller's sign for no protein.
  int64_t n = 0;
  if (!ui::TryStrToInt(text, n) || n < 1 || n > ProteinCount || n >= static_cast<int64_t>(Proteins.size())) return 0;
  return static_cast<int>(n);
}

// True when the peptide is at most maxLength long and spans the residue. A peptide with FirstRes
// 10 and seven residues covers residues 10 to 16.
bool Covers(const TPeptide& p, int residue, int maxLength) {
  const int64_t length = static_cast<int64_t>(p.sequence.size());
  return length <= maxLength && p.FirstRes <= residue && residue <= p.FirstRes + length - 1;
}

// A FileID outside MGFFiles counts as not ETD.
bool IsEtdScan(const TScan& scan) {
  return scan.FileID >= 0 && scan.FileID < static_cast<int>(MGFFiles.size()) &&
         MGFFiles[static_cast<size_t>(scan.FileID)].FragmentMode == "ETD";
}

}  // namespace

void EvaluateCustomCrosslinks(const CustomHunt& hunt) {
  if (hunt.progress) {
    // Positions run from 1 to the row count during the walk and go back to 0 at the end.
    hunt.progress->SetMax(static_cast<int>(hunt.rows.size()) + 1);
    hunt.progress->SetPosition(0);
  }
  // With both bounds at 0, the range test below could pass only for a mass of exactly 0, so the
  // hunt stops early with a hint.
  if (MinParentMass == 0 && MaxParentMass == 0) {
    ui::Log("Hint: the precursor mass range of the scans is not known yet, so no custom cross-link can fit a scan");
    return;
  }
  // Crosslinks is used from index 1, so an empty entry 0 is added before the first candidate can
  // be appended.
  if (Crosslinks.empty()) Crosslinks.emplace_back();
  LoopPump pump;
  std::set<std::pair<int, int>> scored;  // (candidate, scan): the list names each pair twice
  for (size_t row = 0; row < hunt.rows.size(); ++row) {
    if (hunt.progress) hunt.progress->SetPosition(static_cast<int>(row) + 1);
    // The pump runs once per row. An abort ends the walk before the next row, and the candidates
    // and results already added stay.
    if (pump.Step() && pump.Aborted()) break;
    const CustomHunt::Row& cells = hunt.rows[row];
    if (cells.proteinA.empty() || cells.proteinB.empty()) continue;
    const int pA = ProteinIndex(cells.proteinA), pB = ProteinIndex(cells.proteinB);
    if (pA == 0 || pB == 0) {
      ui::Log("Custom cross-link row " + std::to_string(row + 1) + " skipped: \"" + cells.proteinA + "\", \"" +
              cells.proteinB + "\" do not both name a protein");
      continue;
    }
    const int rA = HeaderResidueNumber(cells.residueA), rB = HeaderResidueNumber(cells.residueB);
    const auto& peptidesA = Proteins[static_cast<size_t>(pA)].Peptides;
    const auto& peptidesB = Proteins[static_cast<size_t>(pB)].Peptides;
    for (size_t i = 0; i < peptidesA.size(); ++i) {
      if (!Covers(peptidesA[i], rA, hunt.maxLength)) continue;
      for (size_t j = 0; j < peptidesB.size(); ++j) {
        if (!Covers(peptidesB[j], rB, hunt.maxLength)) continue;
        const TPeptide& a = peptidesA[i];
        const TPeptide& b = peptidesB[j];
        // The sum is taken in double and kept as float, like the scan masses. For example, 1200.5
        // + 980.25 with the default linker of -2 gives 2178.75.
        const float m = static_cast<float>(static_cast<double>(a.mass) + b.mass + hunt.linkerMassDa);
        if (!(MinParentMass <= m && m <= MaxParentMass)) continue;
        for (size_t k = 0; k < Scans.size(); ++k) {
          const TScan& scan = Scans[k];
          // A scan is tried only if its precursor is above 100 Da, its MS level is 2 or more, and
          // its precursor lies within toleranceDa of the pair mass.
          if (!(scan.precursormass > 100) || scan.MSLevel <= 1 || !(std::fabs(scan.precursormass - m) <= hunt.toleranceDa))
            continue;
          PendingCrosslink pending;
          pending.proteinA = pA;
          pending.peptideA = static_cast<int>(i);
          pending.proteinB = pB;
          pending.peptideB = static_cast<int>(j);
          // Positions count from 1 inside each peptide: residue 12 in a peptide starting at
          // residue 10 is position 3.
          pending.positionA = rA - a.FirstRes + 1;
          pending.positionB = rB - b.FirstRes + 1;
          pending.massError = std::fabs(scan.precursormass - m);
          pending.linkerMass = hunt.linkerMassDa;
          const int v = AppendOrReuseCandidate("(Custom)", pending);
          // v is 0 when no candidate comes back. A candidate already scored against this scan is
          // not scored again.
          if (v == 0 || !scored.emplace(v, static_cast<int>(k)).second) continue;
          WriteCrosslinkLadders(CidFragment, IsEtdScan(scan), v, 0, true);
          // The scan and the peptide pair become current before the fragment hits are counted.
          CurrentScan = static_cast<int32_t>(k);
          CurrentProtein = pA;
          CurrentProteinB = pB;
          CurrentPeptide = static_cast<int32_t>(i);
          CurrentPeptideB = static_cast<int32_t>(j);
          const FragmentHitCounts l = CountLabelledFragmentHits(static_cast<int>(k));
          const FragmentHitCounts u = CountUnlabelledFragmentHits(static_cast<int>(k));
          const int labelled = l.A + l.B + l.C, unlabelled = u.A + u.B + u.C;
          // Only the labelled hits, with all three kinds summed, decide. A negative minFragments
          // lets every pair through.
          if (labelled < hunt.minFragments) continue;
          const Tcrosslink& x = Crosslinks[static_cast<size_t>(v)];
          const int r = AddCrosslinkResult(v, static_cast<int>(k), x.Totalmass, labelled, unlabelled, 5);
          TScanResult& result = ScanResults[static_cast<size_t>(r)];
          result.note = x.Description + "X-link ( " + std::to_string(x.RelativeResA) + " X " +
                        std::to_string(x.RelativeResB) + " )";
          result.ProteinCID = result.PeptideCID = result.ICrosslinker = 0;
        }
      }
    }
  }
  LogModifiedPeptideACandidates();
  if (hunt.progress) hunt.progress->SetPosition(0);
}

CustomHunt ReadCustomHunt(TFormCustomXlink& f) {
  CustomHunt hunt;
  hunt.linkerMassDa = static_cast<float>(ui::ValFloat(f.ECXDelta.Text()));
  hunt.toleranceDa = static_cast<float>(ui::ValFloat(f.CustXTolerance.Text()));
  hunt.maxLength = static_cast<int>(ui::ReadWhole(f.EMaxLength, {0, 100000, ui::WholeNumber::Text::Leading}));
  hunt.minFragments = static_cast<int>(ui::ReadWhole(f.CustXMinFragments, {-1000000, 1000000, ui::WholeNumber::Text::Leading}));
  const ui::StringGrid& grid = f.SgCustXlinks;
  // Row 0 holds headers. PA, PB and the two residues come from columns 0, 1, 3 and 5, and the
  // protein names from columns 2 and 4: the column order in which TransferPDBXlinks copies
  // predicted pairs.
  for (int row = 1; row < grid.RowCount(); ++row)
    hunt.rows.push_back(
        {grid.Cells(0, row), grid.Cells(1, row), grid.Cells(3, row), grid.Cells(5, row), grid.Cells(2, row), grid.Cells(4, row)});
  hunt.progress = &f.PBCustomXlink;
  return hunt;
}

void EvaluateCustomCrosslinks() {
  // Does nothing while the hunt window does not exist.
  if (FormCustomXlink != nullptr) EvaluateCustomCrosslinks(ReadCustomHunt(*FormCustomXlink));
}

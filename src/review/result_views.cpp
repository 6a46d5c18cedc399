/*
 * Resets every results view of the review windows in three groups: the result list window, the
 * protein window and the views of the one shown result, emptied in that order by ClearResultViews.
 * Each helper reaches its windows through the form globals and only empties grids, charts, labels
 * and texts, so those forms must exist when it is called. The cross-link candidate table is listed
 * again rather than emptied, so it shows whatever Crosslinks holds at the moment of the call.
 */
#include "review/result_views.h"

#include "review/form_chart.h"
#include "review/form_fragment_matrix.h"
#include "review/form_mass_error.h"
#include "review/form_ms1.h"
#include "review/form_overscan.h"
#include "review/form_peptide.h"
#include "review/form_protein_sequence.h"
#include "review/form_proteins.h"
#include "ui/chart.h"
#include "ui/grid.h"

namespace {

void ClearResultList(TFormOverscan& list) {
  list.ClearResultGrids();
  for (ui::StringGrid* grid : {&list.ResultGridGlyco, &list.SgFreeGlycan, &list.SgXHits, &list.TabMS1.SgMS1Results})
    ui::EmptyRows(*grid);
  // Listed from an empty candidate list, the table keeps only its blank rows.
  list.ListCrossLinkCandidates();
  ui::ClearAllSeries(list.ChartResultPie);
  ui::ClearAllSeries(list.ChartFreeGlycan);
}

void ClearProteinWindow(TFormProteins& proteins) {
  proteins.ClearProteinGrid();
  proteins.ClearLevel0Table();
  for (ui::StringGrid* grid : {&proteins.StringGridPeptides, &proteins.StringGridIdenticals,
                               &proteins.StringGridScans, &proteins.SGL1Proteins})
    ui::EmptyRows(*grid);
  ui::ClearAllSeries(proteins.ChartProteinXIC);
}

// The shown result's views go back to their idle look: the spectrum title gets its generic
// caption, while the sequence line and the MS1 labels are emptied.
void ClearShownResult() {
  FormChart->ClearChart();
  FormChart->Lscantitle.SetCaption("Current scan");
  FormChart->Lsequence.SetCaption("");
  FormPeptide->CreateFragArrays();
  ui::ClearAllSeries(FormMassError->ChartMassError);
  ui::EmptyRows(FormFragmentMatrix->SgFragmentMatrix);
  FormProteinSequence->ReCoverage.SetText("");
  // The coverage caption is set to the zero-coverage text, not emptied.
  FormProteinSequence->LSequenceCoverage.SetCaption("% Sequence coverage: 0");
  TFormMS1& ms1 = *FormMS1;
  ui::EmptyRows(ms1.SgMS1);
  for (ui::Chart* chart : {&ms1.ChartMS1, &ms1.ChartQuant, &ms1.ChartLabelXIC}) ui::ClearAllSeries(*chart);
  for (ui::Label* label : {&ms1.LXICMAN, &ms1.LXICAA, &ms1.LXICAB, &ms1.LXICBA, &ms1.LXICBB}) label->SetCaption("");
}

}  // namespace

void ClearResultViews() {
  ClearResultList(*FormOverscan);
  ClearProteinWindow(*FormProteins);
  ClearShownResult();
}

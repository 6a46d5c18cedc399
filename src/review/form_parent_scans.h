// The window "Parent Scans": the MS/MS scans behind a chosen unique precursor, one row per
// scan, as the precursor overview fills them (TFormPrecursors::ReportMatchingScans). Rows
// start at row 2 after a fill; the row under the header stays empty.
//
// A click on a row shows its scan in the spectrum window, annotated against the row's
// peptide when it has one, and lists in SgPrecursorMatches every peptide of the search
// space within ToleranceDa of the scan's precursor mass. Cells are read by header text.
#pragma once
#include <vector>

#include "review/peptide_mass_index.h"
#include "ui/controls.h"
#include "ui/grid.h"

class TFormParentScans : public ui::Form {
 public:
  TFormParentScans();

  ui::Panel PanelRight{this, "PanelRight", ui::Align::Right, 420};
  ui::Label LMatches{&PanelRight, "LMatches", "Peptides with matching masses:"};
  ui::StringGrid SgPrecursorMatches{&PanelRight, "SgPrecursorMatches", 5, 1};
  ui::StringGrid GridParentScans{this, "GridParentScans", 27, 2};
  ui::PopupMenu PopupMenu1{this, "PopupMenu1"};
  ui::MenuItem Copytoclipboard1{&PopupMenu1, "Copytoclipboard1", "Copy to clipboard"};

  void GridParentScansClick();
  void CheckConflictingPeptides();
  // The same rows by visiting every peptide: the oracle of the indexed lookup.
  void CheckConflictingPeptidesPlain();
  void Copytoclipboard1Click();
  // A search or another protein list: the mass index is rebuilt at the next click.
  void PeptidesChanged() { peptideIndex_.Invalidate(); }

 private:
  void ListConflict(const PeptideRef& ref, float massDa);
  PeptideMassIndex peptideIndex_;
  std::vector<PeptideRef> candidates_;
};

extern TFormParentScans* FormParentScans;

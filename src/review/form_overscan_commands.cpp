// The result list's menu and pop-up entries and the commands they run.
#include "review/form_overscan.h"

#include "fapdb/form_visual_yiff.h"
#include "model/globals.h"
#include "ui/busy.h"
#include "ui/numbers.h"

// Connects the menu and pop-up entries to their commands. Each main-menu export or copy names its
// grid directly rather than the selected tab.
void TFormOverscan::WireCommands() {
  ExcelIdentified1.OnClick = [this] { ExportGridToExcel(SgHiScoring); };
  ExcelModified1.OnClick = [this] { ExportGridToExcel(StringgridModified); };
  ExcelCrosslinked1.OnClick = [this] { ExportGridToExcel(stringgridCrossLinked); };
  ExcelGlyco1.OnClick = [this] { ExportGridToExcel(ResultGridGlyco); };
  ExcelBelow1.OnClick = [this] { ExportGridToExcel(SgMassMatch); };
  ExcelMined1.OnClick = [this] { ExportGridToExcel(StringGridMining); };
  // Main-menu copies pass no message and so use the default empty one. The pop-up copies below
  // pass a confirmation text.
  ClipIdentified1.OnClick = [this] { CopyGridToClipboard(SgHiScoring); };
  ClipModified1.OnClick = [this] { CopyGridToClipboard(StringgridModified); };
  ClipCrosslinked1.OnClick = [this] { CopyGridToClipboard(stringgridCrossLinked); };
  ClipGlyco1.OnClick = [this] { CopyGridToClipboard(ResultGridGlyco); };
  ClipBelow1.OnClick = [this] { CopyGridToClipboard(SgMassMatch); };
  ClipMined1.OnClick = [this] { CopyGridToClipboard(StringGridMining); };
  ResultstoInclusionlist1.OnClick = [this] { ExportInclusionListClick(); };
  ResultstoPepXML1.OnClick = [this] { ExportPepXMLClick(); };
  ScanstoMGF1.OnClick = [this] { ScansToMGFClick(); };
  // These numbers follow the report numbering of ResultGrids: 1 identified, 2 below cutoff, 3
  // data-mined, 4 modified, 5 cross-linked. They are not in menu order.
  GraphicsPeptides1.OnClick = [this] { ExportAllScans(1); };
  GraphicsBelow1.OnClick = [this] { ExportAllScans(2); };
  GraphicsMining1.OnClick = [this] { ExportAllScans(3); };
  GraphicsModified1.OnClick = [this] { ExportAllScans(4); };
  GraphicsCrosslinked1.OnClick = [this] { ExportAllScans(5); };
  GraphicsPie1.OnClick = [this] { SavePieChart(); };

  ICopyTable.OnClick = [this] { CopyGridToClipboard(SgHiScoring, "OK! High-scoring results copied to clipboard"); };
  // The protein is picked by the header of its ID column. The cross-link grid has two such
  // columns, "ProteinAID" and "ProteinBID", used by the A and B entries below.
  IValidate.OnClick = [this] { ValidateProtein(SgHiScoring, "ProteinAID"); };
  // The bool result is dropped. An empty ID cell simply colours nothing.
  IMaybe.OnClick = [this] { MarkProteinRows(SgHiScoring, "ProteinAID", clMaybe); };
  IReject.OnClick = [this] { MarkProteinRows(SgHiScoring, "ProteinAID", clRejected); };
  IUniprot.OnClick = [this] { LookupProtein(SgHiScoring); };
  IOtherOrganisms.OnClick = [this] { SearchPeptideInOtherOrganisms(SgHiScoring); };
  IDeleteProtein.OnClick = [this] { DeleteProteinResults(); };
  // The handlers are wired even though both items are hidden just below.
  MakeaFAPprofileofthisprotein1.OnClick = [this] { MakeaFAPprofileofthisprotein1Click(); };
  YIFFthisResult1.OnClick = [this] { YIFFthisResult1Click(); };
  MakeaFAPprofileofthisprotein1.SetVisible(false);
  YIFFthisResult1.SetVisible(false);

  MCopyTable.OnClick = [this] {
    CopyGridToClipboard(StringgridModified, "OK! Modified peptide results copied to clipboard");
  };
  MValidate.OnClick = [this] { ValidateProtein(StringgridModified, "ProteinAID"); };
  MReject.OnClick = [this] { MarkProteinRows(StringgridModified, "ProteinAID", clRejected); };
  MUniprot.OnClick = [this] { LookupProtein(StringgridModified); };
  MOtherOrganisms.OnClick = [this] { SearchPeptideInOtherOrganisms(StringgridModified); };
  MAnnotate.OnClick = [this] { AnnotateModification(); };

  XCopyTable.OnClick = [this] {
    CopyGridToClipboard(stringgridCrossLinked, "OK! High scoring cross-links copied to clipboard");
  };
  XAccept.OnClick = [this] { MarkCrosslink(clValidated); };
  XReject.OnClick = [this] { MarkCrosslink(clMaybe); };
  XValidateA.OnClick = [this] { ValidateProtein(stringgridCrossLinked, "ProteinAID"); };
  XValidateB.OnClick = [this] { ValidateProtein(stringgridCrossLinked, "ProteinBID"); };
  XValidateAB.OnClick = [this] { ValidateBothProteins(); };
  // The rejection is only a row colour for every row sharing that protein's ID. The results
  // themselves are not changed.
  XRejectA.OnClick = [this] { MarkProteinRows(stringgridCrossLinked, "ProteinAID", clRejected); };
  XRejectB.OnClick = [this] { MarkProteinRows(stringgridCrossLinked, "ProteinBID", clRejected); };

  GAnnotate.OnClick = [this] { AnnotateGlycosylationInSequence(); };
  GCopyTable.OnClick = [this] { CopyGridToClipboard(ResultGridGlyco, "OK! Glycan results copied to clipboard"); };

  // Copies the theoretical candidate table SGXCandidates, not the high-scoring cross-link grid.
  TCopy.OnClick = [this] {
    CopyGridToClipboard(SGXCandidates, "OK! Theoretical Cross-links copied to clipboard");
  };
}

// Reads the protein ID in the "ProteinAID" column of SgHiScoring's selected row. An empty cell
// returns before SelectedProtein is touched. Otherwise the text goes through ValInt, is narrowed
// to int32_t, and is stored in the global before ResultsToFAP is called.
void TFormOverscan::MakeaFAPprofileofthisprotein1Click() {
  if (ui::RefusedWhileBusy()) return;
  const std::string& protein = SgHiScoring.Cells(SgHiScoring.ColumnByHeader("ProteinAID"), SgHiScoring.Row());
  if (protein.empty()) return;
  SelectedProtein = static_cast<int32_t>(ui::ValInt(protein));
  FormVisualYIFF->ResultsToFAP(false);
}

// Passes CurrentResult, which the selection entries such as SelectAResult and SelectAScan set. It
// therefore acts on the result last made current, not on the grid's selected row.
void TFormOverscan::YIFFthisResult1Click() { FormVisualYIFF->YiffAResult(CurrentResult); }

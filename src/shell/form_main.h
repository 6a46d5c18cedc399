// The main window: data, protein and settings pages, START and ABORT, progress, and the
// start-up and shut-down of the program (folders, residue sets, definition files, layout).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "model/fragment.h"
#include "ui/controls.h"
#include "ui/grid.h"

// A window whose controls are all data members, each built with a pointer to its parent (the form
// itself through `this`, or a member declared earlier) and a name string matching its identifier.
// C++ initialises members in declaration order, so a control must stay below its parent. Moved
// above it, the control would be handed the address of an object not yet constructed. Destruction
// runs in the reverse order, so children are destroyed before their parents.
class TFormMain : public ui::Form {
 public:
  // By the time the constructor's body runs, every member control has already been constructed, in
  // declaration order, with the parent, caption and initial text written on its declaration.
  TFormMain();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  // A menu item's parent is either the main menu, another item (which makes a submenu), or a popup
  // menu, as the nesting below shows.
  ui::MenuItem File1{&MainMenu1, "File1", "File"};
  // Data files: choose them with a fragmentation mode, load them now, or forget them.
  ui::MenuItem MGFMGX1{&File1, "MGFMGX1", "MGF / MGX "};
  // The three fragmentation modes have handlers CIDHCD1Click, ETD1Click and EtHCDorcustom1Click.
  // Button3 and Button9 on the file page have handlers of their own for the first two modes.
  ui::MenuItem CIDHCD1{&MGFMGX1, "CIDHCD1", "CID/HCD "};
  ui::MenuItem ETD1{&MGFMGX1, "ETD1", "ETD"};
  ui::MenuItem EtHCDorcustom1{&MGFMGX1, "EtHCDorcustom1", "EtHCD or custom"};
  // Checked for peak lists written by "Deconvolute scans": every fragment is singly charged.
  ui::MenuItem Deconvolutedscans1{&MGFMGX1, "Deconvolutedscans1", "Deconvoluted scans"};
  ui::MenuItem Releasedglycans1{&File1, "Releasedglycans1", "Released glycans"};
  // The optional fourth argument is the shortcut. Ctrl+O, Ctrl+S and Ctrl+L are the only three
  // given in the menus, and Ctrl+L belongs to the hidden, disabled Loadresults1.
  ui::MenuItem LOADselectedfiles1{&File1, "LOADselectedfiles1", "Load selected files NOW!", "Ctrl+O"};
  ui::MenuItem Clearfileselection1{&File1, "Clearfileselection1", "Clear file selection"};
  ui::MenuItem Exit1{&File1, "Exit1", "Exit"};
  // Saveresults1Click, Saveresultstopepxml1Click and Loadresults1Click are declared with the
  // result-file methods. The other three entries have their handlers among the window commands.
  ui::MenuItem LoadSavefiles1{&MainMenu1, "LoadSavefiles1", "Load/Save files"};
  ui::MenuItem Saveresults1{&LoadSavefiles1, "Saveresults1", "Save results", "Ctrl+S"};
  ui::MenuItem Saveresultstopepxml1{&LoadSavefiles1, "Saveresultstopepxml1", "Save results to pepxml"};
  ui::MenuItem SacescanstonewMGF1{&LoadSavefiles1, "SacescanstonewMGF1", "Save scans to new .MGF"};
  ui::MenuItem Loadinclusionlist1{&LoadSavefiles1, "Loadinclusionlist1", "Load existing inclusion list"};
  ui::MenuItem Resultstoinclusionlist1{&LoadSavefiles1, "Resultstoinclusionlist1", "Results to inclusion list"};
  ui::MenuItem Loadresults1{&LoadSavefiles1, "Loadresults1", "Load results", "Ctrl+L"};  // hidden, disabled
  // The windows that show results, tools and searches, and the few commands beside them.
  ui::MenuItem Results1{&MainMenu1, "Results1", "Results"};
  ui::MenuItem Precursors1{&Results1, "Precursors1", "Precursors"};
  ui::MenuItem Precursoroverview1{&Precursors1, "Precursoroverview1", "Precursor overview"};
  ui::MenuItem Proteins1{&Results1, "Proteins1", "Proteins"};
  ui::MenuItem Identifiedproteins1{&Proteins1, "Identifiedproteins1", "Identified proteins"};
  ui::MenuItem Uservalidatedproteins1{&Proteins1, "Uservalidatedproteins1", "User validated proteins"};
  ui::MenuItem Peptides1{&Results1, "Peptides1", "Peptides"};
  ui::MenuItem Identifiedpeptides1{&Peptides1, "Identifiedpeptides1", "Identified peptides"};
  ui::MenuItem heoreticalpeptides1{&Peptides1, "heoreticalpeptides1", "Theoretical peptides"};
  ui::MenuItem MSlevel1{&Results1, "MSlevel1", "MS level"};
  ui::MenuItem N18{&Results1, "N18", "-"};
  ui::MenuItem Resultdatabase1{&Results1, "Resultdatabase1", "Result database"};
  ui::MenuItem Visuals1{&MainMenu1, "Visuals1", "Visuals"};
  ui::MenuItem Annotatedscan1{&Visuals1, "Annotatedscan1", "Annotated scan"};
  ui::MenuItem Annotatedsequence1{&Visuals1, "Annotatedsequence1", "Annotated sequence"};
  ui::MenuItem Fragmentmatrix1{&Visuals1, "Fragmentmatrix1", "Fragment matrix"};
  ui::MenuItem Masserrors1{&Visuals1, "Masserrors1", "Mass errors"};
  ui::MenuItem Resulttimeline1{&Visuals1, "Resulttimeline1", "Result timeline"};
  ui::MenuItem Cleanupwindows1{&Visuals1, "Cleanupwindows1", "Clean up windows"};
  ui::MenuItem Restorelayout1{&Visuals1, "Restorelayout1", "Restore layout"};
  ui::MenuItem Information1{&MainMenu1, "Information1", "Information"};
  ui::MenuItem Proteincomposition1{&Information1, "Proteincomposition1", "Protein composition"};
  ui::MenuItem Systemmessages1{&Information1, "Systemmessages1", "System messages"};
  ui::MenuItem Checksearchsettings1{&Information1, "Checksearchsettings1", "Check search settings"};
  ui::MenuItem Specializedsearches1{&MainMenu1, "Specializedsearches1", "Specialized searches"};
  ui::MenuItem Crosslinking1{&Specializedsearches1, "Crosslinking1", "Cross-linking"};
  ui::MenuItem Crosslinkheatmaps1{&Crosslinking1, "Crosslinkheatmaps1", "Crosslink heatmaps"};
  ui::MenuItem CrosslinkProxomitymap1{&Crosslinking1, "CrosslinkProxomitymap1", "Crosslink Proxomity map"};
  ui::MenuItem DrawXlinks1{&Crosslinking1, "DrawXlinks1", "Draw X-links"};
  ui::MenuItem Glycomics1{&Specializedsearches1, "Glycomics1", "Glycomics"};
  ui::MenuItem GlycoProfiling1{&Glycomics1, "GlycoProfiling1", "Glyco Profiling"};
  ui::MenuItem HDX1{&Specializedsearches1, "HDX1", "HDX"};
  ui::MenuItem HDXlab1{&HDX1, "HDXlab1", "HDX lab"};
  ui::MenuItem Datamining1{&MainMenu1, "Datamining1", "Datamining"};
  ui::MenuItem Ionfist1{&Datamining1, "Ionfist1", "Search for modifications and missing peptides"};
  ui::MenuItem Findapeptide1{&Datamining1, "Findapeptide1", "Match a peptide sequence"};
  ui::MenuItem Annotatefragmentgroups1{&Datamining1, "Annotatefragmentgroups1", "Annotate fragment groups"};
  ui::MenuItem Annotatereporterions1{&Datamining1, "Annotatereporterions1", "Annotate reporter ions"};
  ui::MenuItem Precursorscorrection1{&Datamining1, "Precursorscorrection1", "Precursor correction"};
  ui::MenuItem Tools1{&MainMenu1, "Tools1", "Tools"};
  ui::MenuItem Comparefiles1{&Tools1, "Comparefiles1", "Compare files"};
  ui::MenuItem Deconvolute1{&Tools1, "Deconvolute1", "Deconvolute"};
  ui::MenuItem Combinescans1{&Tools1, "Combinescans1", "Combine scans"};
  ui::MenuItem ScanPairing1{&Tools1, "ScanPairing1", "Scan Pairing"};
  ui::MenuItem Options1{&MainMenu1, "Options1", "Options"};
  ui::MenuItem Multithreading1{&Options1, "Multithreading1", "Multithreading"};
  // Multithreading is set through two separate items with their own handlers, ON1Click and
  // OFF1Click, not through one toggled item.
  ui::MenuItem ON1{&Multithreading1, "ON1", "ON"};
  ui::MenuItem OFF1{&Multithreading1, "OFF1", "OFF"};
  ui::MenuItem Help1{&MainMenu1, "Help1", "Help"};
  ui::MenuItem AboutVoskel1{&Help1, "AboutVoskel1", "About Voskel"};
  // Shown with the entries whose windows open; the other four have nothing behind them.
  ui::MenuItem Unfinished1{&MainMenu1, "Unfinished1", "<<"};
  // Of the eight entries, Fapmatrix1, Denovo1, ClusterFK1 and ItraQ1 have Click methods declared
  // on this class; Maldi1, Xeye1, Yiff1 and Notepad1 have none.
  ui::MenuItem Maldi1{&Unfinished1, "Maldi1", "Maldi"};
  ui::MenuItem Xeye1{&Unfinished1, "Xeye1", "X-eye"};
  ui::MenuItem Yiff1{&Unfinished1, "Yiff1", "Yiff"};
  ui::MenuItem Fapmatrix1{&Unfinished1, "Fapmatrix1", "Fap matrix"};
  ui::MenuItem Denovo1{&Unfinished1, "Denovo1", "De novo"};
  ui::MenuItem ClusterFK1{&Unfinished1, "ClusterFK1", "ClusterFK"};
  ui::MenuItem ItraQ1{&Unfinished1, "ItraQ1", "ItraQ"};
  ui::MenuItem Notepad1{&Unfinished1, "Notepad1", "Notepad"};

  // Bottom bar: START, ABORT and the current activity.
  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 90};
  // Handled by BStartClick and BAbortClick. Button2, Button34 and the logo label join this panel
  // far below, which works because PanelBottom is constructed before them.
  ui::Button BStart{&PanelBottom, "BStart", "START SEARCH"};
  ui::Button BAbort{&PanelBottom, "BAbort", "Abort search"};
  ui::GroupBox GroupBoxActivity{&PanelBottom, "GroupBoxActivity", "Current Activity"};
  // Starts with the caption Idle. The three gauges under it are labelled overall progress, current
  // protein and memory load.
  ui::Label Lprogress{&GroupBoxActivity, "Lprogress", "Idle"};
  ui::ProgressBar PgProgress{&GroupBoxActivity, "PgProgress", "Progress"};
  ui::ProgressBar PbCurrentProtein{&GroupBoxActivity, "PbCurrentProtein", "Current protein"};
  ui::ProgressBar Pgmem{&GroupBoxActivity, "Pgmem", "Memory load"};

  // The top-level pages are its tab sheets, declared in the order 1 to 5 given in their captions,
  // then the engine room. A page's controls are often declared far below its sheet, under a
  // comment naming the page.
  ui::PageControl PageControlMain{this, "PageControlMain"};

  // Page 1: the peak-list files of the next search.
  ui::TabSheet TabSheetFiles{&PageControlMain, "TabSheetFiles", "1: Select MGF files"};
  // These put the CID/HCD and ETD file choices on the page itself, beside the File menu's MGFMGX1
  // submenu. Their handlers are Button3Click and Button9Click.
  ui::Button Button3{&TabSheetFiles, "Button3", "CID / HCD"};
  ui::Button Button9{&TabSheetFiles, "Button9", "ETD"};
  ui::Memo MPeakLists{&TabSheetFiles, "MPeakLists"};  // hidden: one full path per file
  // The visible grid of data files, next to the hidden path list MPeakLists. How its cells are
  // edited is decided by StringgridreffileGetEditorType, and double clicks go to
  // StringgridreffileDblClickCell.
  ui::StringGrid Stringgridreffile{&TabSheetFiles, "Stringgridreffile", 9, 2};
  // The popup's items set a data file's type, with handlers N111Click, HDXcomparativefile1Click,
  // Subtractiveresultfile1Click and Additiveresultfile1Click. Selectthefiletype1 is a heading with
  // no handler. The private SetFileType takes a type as a C string.
  ui::PopupMenu PopupMenuFiletype{&TabSheetFiles, "PopupMenuFiletype"};
  ui::MenuItem Selectthefiletype1{&PopupMenuFiletype, "Selectthefiletype1", "Select the file type:"};
  ui::MenuItem N111{&PopupMenuFiletype, "N111", "Default"};
  ui::MenuItem HDXcomparativefile1{&PopupMenuFiletype, "HDXcomparativefile1", "Deuterated sample"};
  ui::MenuItem Subtractiveresultfile1{&PopupMenuFiletype, "Subtractiveresultfile1", "Subtractive result file"};
  ui::MenuItem Additiveresultfile1{&PopupMenuFiletype, "Additiveresultfile1", "Additive result file"};

  // Page 2: the protein search space.
  ui::TabSheet TabSheetSearchSpace{&PageControlMain, "TabSheetSearchSpace", "--> 2: Define search space"};
  // Three sheets. FASTA loading holds the nested PageDEFMOD with its four annotation tabs; the
  // others are whole proteomes and the hidden formatter.
  ui::PageControl PageControlSelectProteins{&TabSheetSearchSpace, "PageControlSelectProteins"};
  ui::TabSheet TabSheetFasta{&PageControlSelectProteins, "TabSheetFasta", "Load FASTA sequences"};
  ui::PageControl PageDEFMOD{&TabSheetFasta, "PageDEFMOD"};
  ui::TabSheet TabSheetDefDomains{&PageDEFMOD, "TabSheetDefDomains", "Define domains"};
  ui::TabSheet TabSheetDefMods{&PageDEFMOD, "TabSheetDefMods", "Modifications"};
  ui::TabSheet TabSheetDefGlyco{&PageDEFMOD, "TabSheetDefGlyco", "Glycosylations"};
  ui::TabSheet TabSheetDefXlinks{&PageDEFMOD, "TabSheetDefXlinks", "Disulfide bonds"};
  ui::TabSheet TabSheetProteome{&PageControlSelectProteins, "TabSheetProteome", "Select entire proteome(s)"};
  ui::TabSheet TabSheetFormat{&PageControlSelectProteins, "TabSheetFormat", "Format modified sequences"};

  // Protein pages: FASTA and .mseq files with the per-protein annotation grids, whole
  // proteomes from the local databank, and the list of loaded proteins.
  ui::StringGrid SGProteins{&TabSheetFasta, "SGProteins", 5, 2};
  ui::PopupMenu PopupMenuProteins{&TabSheetFasta, "PopupMenuProteins"};
  ui::MenuItem LookupentryonUniprot1{&PopupMenuProteins, "LookupentryonUniprot1", "Lookup entry on Uniprot"};
  ui::MenuItem Addentrytolistofvalidatedproteins1{&PopupMenuProteins, "Addentrytolistofvalidatedproteins1",
                                               "Add entry to list of validated proteins"};
  // The four annotation grids follow the PageDEFMOD tab order: domains, modifications,
  // glycosylations, disulfide bonds. Each has an Apply and a List method taking a protein index,
  // not a row.
  ui::StringGrid SgProteinDomains{&TabSheetDefDomains, "SgProteinDomains", 4, 2};
  ui::StringGrid SgDefMod{&TabSheetDefMods, "SgDefMod", 5, 2};
  ui::StringGrid SgDefGlyco{&TabSheetDefGlyco, "SgDefGlyco", 3, 2};
  ui::StringGrid SgDefXlinks{&TabSheetDefXlinks, "SgDefXlinks", 3, 2};
  // The Insert/Delete pairs are numbered by popup, not by tab: 1 is modifications, 2 domains, 3
  // disulfide bonds and 4 glycosylations. So Insert2 and Delete2 belong to SgProteinDomains and
  // Insert4 and Delete4 to SgDefGlyco.
  ui::PopupMenu PopupMenuDefMod{&TabSheetDefMods, "PopupMenuDefMod"};
  ui::MenuItem Insert1{&PopupMenuDefMod, "Insert1", "Insert"};
  ui::MenuItem Delete1{&PopupMenuDefMod, "Delete1", "Delete"};
  ui::PopupMenu PopupMenuDomains{&TabSheetDefDomains, "PopupMenuDomains"};
  ui::MenuItem Insert2{&PopupMenuDomains, "Insert2", "Insert"};
  ui::MenuItem Delete2{&PopupMenuDomains, "Delete2", "Delete"};
  ui::PopupMenu PopupMenuDefXlinks{&TabSheetDefXlinks, "PopupMenuDefXlinks"};
  ui::MenuItem Insert3{&PopupMenuDefXlinks, "Insert3", "Insert"};
  ui::MenuItem Delete3{&PopupMenuDefXlinks, "Delete3", "Delete"};
  ui::PopupMenu PopupMenuDefGlyco{&TabSheetDefGlyco, "PopupMenuDefGlyco"};
  ui::MenuItem Insert4{&PopupMenuDefGlyco, "Insert4", "Insert"};
  ui::MenuItem Delete4{&PopupMenuDefGlyco, "Delete4", "Delete"};
  // The one-letter buttons L, X and S are handled by BLoadFASTAClick, BClearProteinsClick and
  // Button15Click.
  ui::Button BLoadFASTA{&TabSheetFasta, "BLoadFASTA", "L"};
  ui::Button BClearProteins{&TabSheetFasta, "BClearProteins", "X"};
  ui::Button Button15{&TabSheetFasta, "Button15", "S"};
  ui::Edit Eprotein{&TabSheetFasta, "Eprotein", "Protein"};
  // Shows a protein's sequence. SelectProteinText marks a character range in it with a colour and
  // a bold flag.
  ui::RichEdit RichEditProteins{&TabSheetFasta, "RichEditProteins"};
  // Handled by BupdateDefModClick. Note that UpdateApplyDefmod takes a grid row, while the Apply
  // methods take a protein index.
  ui::Button BupdateDefMod{&TabSheetFasta, "BupdateDefMod", "Update and apply definitions"};
  ui::Button Button30{&TabSheetFasta, "Button30", "SAVE to new file"};
  // SgOrganisms lists organisms and SgProteinSelect their proteins. ListOrganismProteins takes an
  // organism by name, and SgProteinSelectClick handles the second grid.
  ui::StringGrid SgOrganisms{&TabSheetProteome, "SgOrganisms", 4, 2};
  ui::StringGrid SgProteinSelect{&TabSheetProteome, "SgProteinSelect", 3, 2};
  // Button49, Button55, Button24 and Button20 have Click methods of matching names. Button18 and
  // Button21, declared much lower, add Select all and Select none to this tab.
  ui::Button Button49{&TabSheetProteome, "Button49", "Selection ->"};
  ui::Button Button55{&TabSheetProteome, "Button55", "Clear Selection"};
  ui::Button Button24{&TabSheetProteome, "Button24", "Refresh organism list (when using a new uniprot datafile)"};
  ui::Button Button20{&TabSheetProteome, "Button20", "Extract and Save selected proteome(s)"};
  ui::Memo MPsequence{&TabSheetProteome, "MPsequence"};
  ui::Panel PanelDatabank{&TabSheetProteome, "PanelDatabank"};
  ui::Label LDatabank{&PanelDatabank, "LDatabank", "Databank :"};
  // RbSwissProt is the only radio button of PanelDatabank created with true. Only RbTrembl and
  // RbCustomLibrary have click handlers declared.
  ui::RadioButton RbSwissProt{&PanelDatabank, "RbSwissProt", "Uniprot", true};
  ui::RadioButton RbTrembl{&PanelDatabank, "RbTrembl", "TREMBL"};
  ui::RadioButton RbCustomLibrary{&PanelDatabank, "RbCustomLibrary", "Custom File"};
  ui::OpenDialog OpenOrganismDialog{this, "OpenOrganismDialog", {}, true};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};
  ui::OpenDialog OpenMGFDialog{this, "OpenMGFDialog", {}, true};

  // Page 3: proteases.
  ui::TabSheet TabSheetProteases{&PageControlMain, "TabSheetProteases", "--> 3 Choose proteases"};

  // Page 4: modifications, cross-linkers, glycans and the residue sets.
  ui::TabSheet TabSheetModifications{&PageControlMain, "TabSheetModifications", "--> 4: Select Modifications"};
  // Four sheets: variable and fixed modifications, cross-linking, glycosylation, and the residue
  // sets. TabSheetModificationsShow is named after the whole page.
  ui::PageControl PageControlModifications{&TabSheetModifications, "PageControlModifications"};
  ui::TabSheet TabSheetVarFixed{&PageControlModifications, "TabSheetVarFixed", "Variable and Fixed Modifications"};
  ui::TabSheet TabXlinking{&PageControlModifications, "TabXlinking", "Cross linking"};
  ui::TabSheet TabGlyco{&PageControlModifications, "TabGlyco", "Glycosylation"};
  ui::TabSheet TabSheetResidues{&PageControlModifications, "TabSheetResidues", "Residues and labelling"};

  // Page 5: the search parameters.
  ui::TabSheet TabSheetParameters{&PageControlMain, "TabSheetParameters", "--> (Optional) Set parameters)"};
  // Five sheets, one of which, MS level options, is hidden. AdvTabSheet1Show is named after the
  // mass-tolerance sheet.
  ui::PageControl PCSearchParameters{&TabSheetParameters, "PCSearchParameters"};
  ui::TabSheet AdvTabSheet1{&PCSearchParameters, "AdvTabSheet1", "Mass tolerance"};
  ui::TabSheet TabSheetSearchFlow{&PCSearchParameters, "TabSheetSearchFlow", "Search flow"};
  ui::TabSheet TabAdvanced1{&PCSearchParameters, "TabAdvanced1", "Advanced Settings"};
  ui::TabSheet TabSheetMSLevel{&PCSearchParameters, "TabSheetMSLevel", "MS level options"};
  ui::TabSheet TabExpert{&PCSearchParameters, "TabExpert", "Expert Settings"};

  // Shown only where the developer plug-in file exists.
  ui::TabSheet TabSheet5{&PageControlMain, "TabSheet5", "Engine room"};

  // Page 2, "Load FASTA sequences": contaminants, decoys, predefined annotations.
  ui::CheckBox CbContaminants{&TabSheetFasta, "CbContaminants", "Also include common contaminants"};
  ui::Button Button35{&TabSheetFasta, "Button35", "E"};  // the contaminants list in the editor
  // This group on the FASTA tab parallels GroupBoxDecoys on the proteome tab. All six decoy radio
  // buttons have their own click handlers; the ones ending in F (RbNoDecoysFClick,
  // RbRevdecoysFClick, RbScramDecoysFClick) belong to this group.
  ui::GroupBox GroupBoxDecoysF{&TabSheetFasta, "GroupBoxDecoysF", "Decoys"};
  ui::RadioButton RbNoDecoysF{&GroupBoxDecoysF, "RbNoDecoysF", "No decoys", true};
  ui::RadioButton RbRevdecoysF{&GroupBoxDecoysF, "RbRevdecoysF", "Reverse decoys"};
  ui::RadioButton RbScramDecoysF{&GroupBoxDecoysF, "RbScramDecoysF", "Scrambled decoys"};
  ui::CheckBox CbDefMod{&TabSheetFasta, "CbDefMod", "Include in search"};

  // Page 2, "Select entire proteome(s)": decoys (the group the settings report reads).
  ui::GroupBox GroupBoxDecoys{&TabSheetProteome, "GroupBoxDecoys", "Decoys"};
  ui::RadioButton RbNoDecoys{&GroupBoxDecoys, "RbNoDecoys", "No decoys", true};
  ui::RadioButton RbRevDecoys{&GroupBoxDecoys, "RbRevDecoys", "Reverse decoys"};
  ui::RadioButton RbScramDecoys{&GroupBoxDecoys, "RbScramDecoys", "Scrambled decoys"};

  // Page 2, hidden "Format modified sequences": protein list, sequence and glycan names.
  ui::ListBox ListBoxFormatProteins{&TabSheetFormat, "ListBoxFormatProteins"};
  ui::Memo MFormatProteins{&TabSheetFormat, "MFormatProteins"};
  // Formatting is not offered yet: the button has no handler.
  ui::Button Button19{&TabSheetFormat, "Button19", "Format selected protein"};
  ui::ListBox LbFormatModifications{&TabSheetFormat, "LbFormatModifications"};

  // Page 3: proteases and digest settings.
  ui::GroupBox GroupBoxProteases{&TabSheetProteases, "GroupBoxProteases", "Select protease and digest settings"};
  // Built with the extra true argument, like the other multi-choice lists. Clicks go to
  // ListBoxProteasesClick, and its E button, Button31, is declared lower with Button31Click.
  ui::ListBox ListBoxProteases{&GroupBoxProteases, "ListBoxProteases", {}, true};
  // Digest limits start as text: 1 missed cleavage, a maximum mass of 10000 and a minimum length
  // of 5.
  ui::Edit Eskip{&GroupBoxProteases, "Eskip", "Missed digest cleavages", "1"};
  // CbNonSpecificDigest and CbTopDown have click handlers; CbSemiDigest has none declared.
  ui::CheckBox CbSemiDigest{&GroupBoxProteases, "CbSemiDigest", "Allow semi tryptic digest"};
  ui::CheckBox CbTopDown{&GroupBoxProteases, "CbTopDown", "Top Down"};
  ui::Edit EMaxPeptideMass{&GroupBoxProteases, "EMaxPeptideMass", "Maximum peptide mass:", "10000"};
  ui::CheckBox CbNonSpecificDigest{&GroupBoxProteases, "CbNonSpecificDigest", "Non-specific digest"};
  ui::Edit EminPepLength{&GroupBoxProteases, "EminPepLength", "Minimum peptide length:", "5"};

  // Page 4, "Variable and Fixed Modifications".
  ui::StringGrid SgModifications{&TabSheetVarFixed, "SgModifications", 9, 2};
  ui::Button Button12{&TabSheetVarFixed, "Button12", "X"};
  ui::Edit EMaxMod{&TabSheetVarFixed, "EMaxMod", "Max variable modifications per peptide:", "1"};

  // Page 4, "Cross linking", tab "Basic Settings".
  ui::PageControl PageControlCrosslinking{&TabXlinking, "PageControlCrosslinking"};
  ui::TabSheet TabSheetXBasic{&PageControlCrosslinking, "TabSheetXBasic", "Basic Settings"};
  // The four search modes are check boxes, not radio buttons. Only CbXodys is created with true,
  // and only CbTNT has a click handler.
  ui::CheckBox CbNuSens{&TabSheetXBasic, "CbNuSens", "Nu-sens"};
  ui::CheckBox CbOriginalXsearch{&TabSheetXBasic, "CbOriginalXsearch", "Slow and deep"};
  ui::CheckBox CbTNT{&TabSheetXBasic, "CbTNT", "3-peptide Xlink"};
  ui::CheckBox CbXodys{&TabSheetXBasic, "CbXodys", "Fast, good results", true};
  // The group caption is the start of a sentence that each check box inside it completes.
  ui::GroupBox GroupBoxXOnlyIf{&TabSheetXBasic, "GroupBoxXOnlyIf", "Cross-link peptide only if..."};
  ui::CheckBox CbObservedOnly{&GroupBoxXOnlyIf, "CbObservedOnly", "Pep is observed"};
  ui::CheckBox CbDeadEndOnly{&GroupBoxXOnlyIf, "CbDeadEndOnly", "Pep is observed as dead-end "};
  ui::CheckBox CbNonIdentical{&GroupBoxXOnlyIf, "CbNonIdentical", "Non-identical sequences"};
  ui::GroupBox GroupBoxXScope{&TabSheetXBasic, "GroupBoxXScope", "Search Scope"};
  // CbInterProtein, CbIntraProtein and CbXlinkModified are created with true. CbNeighbours, worded
  // as an exclusion, is created without it.
  ui::CheckBox CbInterProtein{&GroupBoxXScope, "CbInterProtein", "Inter protein", true};
  ui::CheckBox CbIntraProtein{&GroupBoxXScope, "CbIntraProtein", "Intra protein", true};
  ui::CheckBox CbXlinkModified{&GroupBoxXScope, "CbXlinkModified", "Also Xlink peptides w/ variable mods", true};
  ui::CheckBox CbNeighbours{&GroupBoxXScope, "CbNeighbours", "Do NOT cross-link neighbour peptides"};
  ui::GroupBox GroupBoxXLimit{&TabSheetXBasic, "GroupBoxXLimit", "Limit Proteins for Cross-linking"};
  // RbXTopProteins works with EXranking, which starts at 25 and has the change handler
  // EXrankingChange. The all and manual choices have click handlers; the top choice has none.
  ui::RadioButton RbXallProteins{&GroupBoxXLimit, "RbXallProteins", "All proteins", true};
  ui::RadioButton RbXTopProteins{&GroupBoxXLimit, "RbXTopProteins", "Only top: "};
  ui::Edit EXranking{&GroupBoxXLimit, "EXranking", "", "25"};
  ui::RadioButton RbXManual{&GroupBoxXLimit, "RbXManual", "Manual protein selection"};
  ui::CheckBox CbPDeadends{&GroupBoxXLimit, "CbPDeadends", "Only X-link proteins w/ observed dead-ends"};
  ui::CheckBox CbRequiresIntraXlinks{&GroupBoxXLimit, "CbRequiresIntraXlinks",
                                     "Only form INTER P Xlinks if INTRA P Xlinks observed"};
  // Check-box cells report column, row and the new state to SgXlinkersCheckBoxClick. Button33
  // (Edit), on the same tab and declared lower, has Button33Click.
  ui::StringGrid SgXlinkers{&TabSheetXBasic, "SgXlinkers", 10, 2};
  ui::Edit EXpriority{&TabSheetXBasic, "EXpriority", "X-linking priority: ", "2"};

  // Page 4, "Cross linking", tab "Advanced Settings".
  ui::TabSheet TabSheetXAdvanced{&PageControlCrosslinking, "TabSheetXAdvanced", "Advanced Settings"};
  ui::GroupBox GroupBoxXReporterIons{&TabSheetXAdvanced, "GroupBoxXReporterIons", "Reporter Ions"};
  ui::CheckBox CbAnnotateXRI{&GroupBoxXReporterIons, "CbAnnotateXRI", "Annotate known reporter ions", true};
  ui::CheckBox CbXreporterOnly{&GroupBoxXReporterIons, "CbXreporterOnly", "Only search scans w/ reporter ions"};
  ui::GroupBox GroupBoxXSettings{&TabSheetXAdvanced, "GroupBoxXSettings", "Settings"};
  // EminZ starts at 3 and EminZDBX at 4, so by default a double cross-link needs a precursor
  // charge one higher than a single one.
  ui::Edit EminZ{&GroupBoxXSettings, "EminZ", "Min. Precursor charge for X-link", "3"};
  ui::Edit EMinXlinkIons{&GroupBoxXSettings, "EMinXlinkIons", "Min. frag ions for Hi-scoring Xlink", "5"};
  ui::Edit EXscorecutoff{&GroupBoxXSettings, "EXscorecutoff", "Min. Score for Hi-scoring Xlink", "10"};
  ui::Edit EminXlength{&GroupBoxXSettings, "EminXlength", "Min. peptide length for X-link", "4"};
  ui::Edit EminZDBX{&GroupBoxXSettings, "EminZDBX", "Min. Precursor harge for double X-link", "4"};
  // The check box and EminABfragments read as one sentence: must have at least 1 fragments per
  // peptide. The box is created with true.
  ui::CheckBox CbMinABFragments{&GroupBoxXSettings, "CbMinABFragments", "Must have at least", true};
  ui::Edit EminABfragments{&GroupBoxXSettings, "EminABfragments", "fragments per peptide", "1"};
  ui::GroupBox GroupBoxXOptional{&TabSheetXAdvanced, "GroupBoxXOptional", "Optional features"};
  ui::CheckBox CbOptimiseX{&GroupBoxXOptional, "CbOptimiseX", "Optimise Xlinks (slow)"};
  ui::CheckBox CbCheckAdducts{&GroupBoxXOptional, "CbCheckAdducts", "Check for adducts"};
  ui::CheckBox CbAutoMap{&GroupBoxXOptional, "CbAutoMap", "Xlink Auto Map"};

  // Page 4, "Glycosylation".
  ui::GroupBox GroupBoxGlycopeptides{&TabGlyco, "GroupBoxGlycopeptides", "Glycopeptide analysis"};
  // EoxoniumTolerance and EDCTolerance both start at 0.2, the same as MainEms2tolerance.
  // ERelIntCutoff starts at 10.
  ui::Edit EoxoniumTolerance{&GroupBoxGlycopeptides, "EoxoniumTolerance", "MS/MS tolerance for oxonium", "0.2"};
  ui::Edit ERelIntCutoff{&GroupBoxGlycopeptides, "ERelIntCutoff", "Rel. Int. cutoff for peak-annotation", "10"};
  ui::Edit EDCTolerance{&GroupBoxGlycopeptides, "EDCTolerance", "MS/MS tolerance for glycans", "0.2"};
  // Clicks go to ListBoxGlycanGroupsClick. Unlike CheckListETDGlycans, it is built without the
  // extra true argument.
  ui::ListBox ListBoxGlycanGroups{&GroupBoxGlycopeptides, "ListBoxGlycanGroups"};
  ui::CheckBox CbIncludeFragGlycans{&GroupBoxGlycopeptides, "CbIncludeFragGlycans", "Include in search"};
  ui::Edit EReqOx{&GroupBoxGlycopeptides, "EReqOx", "Required oxonium ions in scan: ", "2"};
  ui::Edit EreqAnchors{&GroupBoxGlycopeptides, "EreqAnchors", "Required peptide anchors: ", "2"};
  // Handles both clicks and key presses; CheckListETDGlycansKeyDown receives the key event by
  // non-const reference. Button14 and Button60 in PanelGlycanFiles are the E buttons of this box.
  ui::ListBox CheckListETDGlycans{&GroupBoxGlycopeptides, "CheckListETDGlycans", {}, true};
  ui::CheckBox CbIncludeETDGlycans{&GroupBoxGlycopeptides, "CbIncludeETDGlycans", "Include in search"};
  ui::Edit EMaxGlycoMod{&GroupBoxGlycopeptides, "EMaxGlycoMod", "Max per peptide:", "2"};
  // Button29's caption continues this check box's caption; its handler is Button29Click.
  ui::CheckBox CbAutoGlycanthrope{&GroupBoxGlycopeptides, "CbAutoGlycanthrope", "Auto search for glycosylations"};
  ui::Button Button29{&GroupBoxGlycopeptides, "Button29", "- or manual start"};
  ui::GroupBox GroupBoxGlycanthrope{&TabGlyco, "GroupBoxGlycanthrope", "Proteins searched:"};
  // Has no caption of its own, so the group caption "Proteins searched:" labels it. It starts at
  // 100.
  ui::Edit EglycanthropeCutoff{&GroupBoxGlycanthrope, "EglycanthropeCutoff", "", "100"};
  ui::GroupBox GroupBoxNLinked{&TabGlyco, "GroupBoxNLinked", "N-linked patterns"};
  // NxT and NxS are created with true, NxC without.
  ui::CheckBox CbNxT{&GroupBoxNLinked, "CbNxT", "NxT", true};
  ui::CheckBox CbNxS{&GroupBoxNLinked, "CbNxS", "NxS", true};
  ui::CheckBox CbNxC{&GroupBoxNLinked, "CbNxC", "NxC"};
  ui::GroupBox GroupBoxReleasedGlycans{&TabGlyco, "GroupBoxReleasedGlycans", "Released Glycan analysis"};
  // Released-glycan analysis has its modifier list, a tolerance in Da starting at 0.1, and a
  // manual start through BFreeGlycansManualStartClick. Button10, declared lower, is this box's E
  // button, and Releasedglycans1 in the File menu has its own handler.
  ui::ListBox LbGlycanModifiers{&GroupBoxReleasedGlycans, "LbGlycanModifiers", {}, true};
  ui::Edit EReleaseTolerance{&GroupBoxReleasedGlycans, "EReleaseTolerance", "Da", "0.1"};
  ui::Button BFreeGlycansManualStart{&GroupBoxReleasedGlycans, "BFreeGlycansManualStart", "Manual start"};
  ui::GroupBox GroupBoxGlycanModifications{&TabGlyco, "GroupBoxGlycanModifications", "Modifications"};
  // Button22, declared lower, is this group's E button.
  ui::ListBox LbGlycanModifications{&GroupBoxGlycanModifications, "LbGlycanModifications", {}, true};
  ui::GroupBox GroupBoxGlycoOptions{&TabGlyco, "GroupBoxGlycoOptions",
                                    "Options (slows down large datasets)"};
  // Of the four options, only CbGLYPrecursor is created with true.
  ui::CheckBox CbGLYRadicals{&GroupBoxGlycoOptions, "CbGLYRadicals", "Annotate glycan radicals"};
  ui::CheckBox CbGLYPrecursor{&GroupBoxGlycoOptions, "CbGLYPrecursor", "Annotate gly-pep precursor ion", true};
  ui::CheckBox CbGLYLinear{&GroupBoxGlycoOptions, "CbGLYLinear", "Peptide also observed w/o glycan ?"};
  ui::CheckBox CbGLYBYCZ{&GroupBoxGlycoOptions, "CbGLYBYCZ", "Annotate peptide fragment ions"};

  // Page 4, "Residues and labelling": residue set A.
  ui::PageControl PageControlResidueSets{&TabSheetResidues, "PageControlResidueSets"};
  ui::TabSheet TabSheetResidueSetA{&PageControlResidueSets, "TabSheetResidueSetA", "Residue set A"};
  // The set-A methods are BRecalcSetAClick for the button, plus UpdateAtomMassesA and
  // RecalcResidueSetA, which split the atom masses from the residue masses.
  ui::Edit ESetDescriptionA{&TabSheetResidueSetA, "ESetDescriptionA", "Description", "Standard"};
  ui::Label LSetReminderA{&TabSheetResidueSetA, "LSetReminderA",
                          "These masses apply to data files whose residue set is A"};
  ui::GroupBox GroupBoxAtomsA{&TabSheetResidueSetA, "GroupBoxAtomsA", "Monoisotopic atom masses"};
  // Atom edits are declared in the order C, H, O, N, S, then the N- and C-terminal values, and set
  // B keeps the same order. Both terminal values start at 0.
  ui::Edit ECmassA{&GroupBoxAtomsA, "ECmassA", "C atom", "12.0000"};
  ui::Edit EHmassA{&GroupBoxAtomsA, "EHmassA", "H atom", "1.007825"};
  ui::Edit EOmassA{&GroupBoxAtomsA, "EOmassA", "O atom", "15.994915"};
  ui::Edit ENmassA{&GroupBoxAtomsA, "ENmassA", "N atom", "14.003074"};
  ui::Edit ESmassA{&GroupBoxAtomsA, "ESmassA", "S atom", "31.972072"};
  ui::Edit ENTermA{&GroupBoxAtomsA, "ENTermA", "N-term", "0"};
  ui::Edit ECtermA{&GroupBoxAtomsA, "ECtermA", "C-term", "0"};
  ui::GroupBox GroupBoxResiduesA{&TabSheetResidueSetA, "GroupBoxResiduesA", "Monoisotopic Residue Masses"};
  // Twenty-two residue edits: the twenty standard residues plus custom J and U, each starting at
  // 0.
  ui::Edit EglyA{&GroupBoxResiduesA, "EglyA", "Gly (G)", "0"};
  ui::Edit EAlaA{&GroupBoxResiduesA, "EAlaA", "Ala (A)", "0"};
  ui::Edit EserA{&GroupBoxResiduesA, "EserA", "Ser (S)", "0"};
  ui::Edit EproA{&GroupBoxResiduesA, "EproA", "Pro (P)", "0"};
  ui::Edit EValA{&GroupBoxResiduesA, "EValA", "Val (V)", "0"};
  ui::Edit EThrA{&GroupBoxResiduesA, "EThrA", "Thr (T)", "0"};
  ui::Edit ECysA{&GroupBoxResiduesA, "ECysA", "Cys (C)", "0"};
  ui::Edit EileA{&GroupBoxResiduesA, "EileA", "Ile (I)", "0"};
  ui::Edit EAsnA{&GroupBoxResiduesA, "EAsnA", "Asn (N)", "0"};
  ui::Edit EAspA{&GroupBoxResiduesA, "EAspA", "Asp (D)", "0"};
  ui::Edit EGlnA{&GroupBoxResiduesA, "EGlnA", "Gln (Q)", "0"};
  ui::Edit ELysA{&GroupBoxResiduesA, "ELysA", "Lys (K)", "0"};
  ui::Edit EGluA{&GroupBoxResiduesA, "EGluA", "Glu (E)", "0"};
  ui::Edit EMetA{&GroupBoxResiduesA, "EMetA", "Met (M)", "0"};
  ui::Edit EHisA{&GroupBoxResiduesA, "EHisA", "His (H)", "0"};
  ui::Edit EPheA{&GroupBoxResiduesA, "EPheA", "Phe (F)", "0"};
  ui::Edit EArgA{&GroupBoxResiduesA, "EArgA", "Arg (R)", "0"};
  ui::Edit EtyrA{&GroupBoxResiduesA, "EtyrA", "Tyr (Y)", "0"};
  ui::Edit ETrpA{&GroupBoxResiduesA, "ETrpA", "Trp (W)", "0"};
  ui::Edit ELeuA{&GroupBoxResiduesA, "ELeuA", "Leu (L)", "0"};
  ui::Edit EJJJA{&GroupBoxResiduesA, "EJJJA", "Custom J", "0"};
  ui::Edit EUUUA{&GroupBoxResiduesA, "EUUUA", "Custom U", "0"};
  ui::Button BRecalcSetA{&TabSheetResidueSetA, "BRecalcSetA", "Recalc AA masses"};

  // Page 4, "Residues and labelling": residue set B.
  ui::TabSheet TabSheetResidueSetB{&PageControlResidueSets, "TabSheetResidueSetB", "Residue set B"};
  // Set B's defaults equal set A's except for this description and the N atom, which is 15.000109
  // instead of 14.003074. Its residue edits also start at 0.
  ui::Edit ESetDescriptionB{&TabSheetResidueSetB, "ESetDescriptionB", "Description", "15N labelled"};
  ui::Label LSetReminderB{&TabSheetResidueSetB, "LSetReminderB",
                          "These masses apply to data files whose residue set is B"};
  ui::GroupBox GroupBoxAtomsB{&TabSheetResidueSetB, "GroupBoxAtomsB", "Monoisotopic atom masses"};
  ui::Edit ECmassB{&GroupBoxAtomsB, "ECmassB", "C atom", "12.0000"};
  ui::Edit EHmassB{&GroupBoxAtomsB, "EHmassB", "H atom", "1.007825"};
  ui::Edit EOmassB{&GroupBoxAtomsB, "EOmassB", "O atom", "15.994915"};
  // The only atom mass whose default differs from set A.
  ui::Edit ENmassB{&GroupBoxAtomsB, "ENmassB", "N atom", "15.000109"};
  ui::Edit ESmassB{&GroupBoxAtomsB, "ESmassB", "S atom", "31.972072"};
  ui::Edit ENtermB{&GroupBoxAtomsB, "ENtermB", "N-term", "0"};
  ui::Edit ECtermB{&GroupBoxAtomsB, "ECtermB", "C-term", "0"};
  ui::GroupBox GroupBoxResiduesB{&TabSheetResidueSetB, "GroupBoxResiduesB", "Monoisotopic Residue Masses"};
  // The same twenty-two residues as set A, in the same order. Some identifiers differ in case from
  // their A twins (ElysB, EgluB, EhisB, EuuuB against ELysA, EGluA, EHisA, EUUUA), so copy names
  // rather than derive them.
  ui::Edit EGlyB{&GroupBoxResiduesB, "EGlyB", "Gly (G)", "0"};
  ui::Edit EAlaB{&GroupBoxResiduesB, "EAlaB", "Ala (A)", "0"};
  ui::Edit ESerB{&GroupBoxResiduesB, "ESerB", "Ser (S)", "0"};
  ui::Edit EProB{&GroupBoxResiduesB, "EProB", "Pro (P)", "0"};
  ui::Edit EValB{&GroupBoxResiduesB, "EValB", "Val (V)", "0"};
  ui::Edit EThrB{&GroupBoxResiduesB, "EThrB", "Thr (T)", "0"};
  ui::Edit ECysB{&GroupBoxResiduesB, "ECysB", "Cys (C)", "0"};
  ui::Edit EIleB{&GroupBoxResiduesB, "EIleB", "Ile (I)", "0"};
  ui::Edit EAsnB{&GroupBoxResiduesB, "EAsnB", "Asn (N)", "0"};
  ui::Edit EAspB{&GroupBoxResiduesB, "EAspB", "Asp (D)", "0"};
  ui::Edit EGlnB{&GroupBoxResiduesB, "EGlnB", "Gln (Q)", "0"};
  ui::Edit ElysB{&GroupBoxResiduesB, "ElysB", "Lys (K)", "0"};
  ui::Edit EgluB{&GroupBoxResiduesB, "EgluB", "Glu (E)", "0"};
  ui::Edit EMetB{&GroupBoxResiduesB, "EMetB", "Met (M)", "0"};
  ui::Edit EhisB{&GroupBoxResiduesB, "EhisB", "His (H)", "0"};
  ui::Edit EPheB{&GroupBoxResiduesB, "EPheB", "Phe (F)", "0"};
  ui::Edit EArgB{&GroupBoxResiduesB, "EArgB", "Arg (R)", "0"};
  ui::Edit ETyrB{&GroupBoxResiduesB, "ETyrB", "Tyr (Y)", "0"};
  ui::Edit ETrpB{&GroupBoxResiduesB, "ETrpB", "Trp (W)", "0"};
  ui::Edit ELeuB{&GroupBoxResiduesB, "ELeuB", "Leu (L)", "0"};
  ui::Edit EJJJB{&GroupBoxResiduesB, "EJJJB", "Custom J", "0"};
  ui::Edit EuuuB{&GroupBoxResiduesB, "EuuuB", "Custom U", "0"};
  ui::Button BRecalcSetB{&TabSheetResidueSetB, "BRecalcSetB", "Recalc AA masses"};

  // Page 5, "Mass tolerance".
  ui::GroupBox GroupBoxTolerance{&AdvTabSheet1, "GroupBoxTolerance", "Mass error / Tolerance settings"};
  // Two edits share the caption Parent-mass Tolerance: this one starts at 10 for ppm and
  // EmsToleranceDa at 0.1 for Da. RbPPM, created with true, and RbDa choose between the units.
  ui::Edit EMSTolerancePPM{&GroupBoxTolerance, "EMSTolerancePPM", "Parent-mass Tolerance", "10"};
  ui::RadioButton RbPPM{&GroupBoxTolerance, "RbPPM", "ppm", true};
  ui::RadioButton RbDa{&GroupBoxTolerance, "RbDa", "Da"};
  ui::Edit EmsToleranceDa{&GroupBoxTolerance, "EmsToleranceDa", "Parent-mass Tolerance", "0.1"};
  // MainEms2tolerance starts at 0.2 and EMS1Tolerance at 0.02, ten times smaller.
  ui::Edit MainEms2tolerance{&GroupBoxTolerance, "MainEms2tolerance", "MS2 peak  tolerance", "0.2"};
  ui::Edit EMS1Tolerance{&GroupBoxTolerance, "EMS1Tolerance", "MS level peal tolerance", "0.02"};

  // Page 5, "Search flow".
  ui::GroupBox GroupBoxLevel0{&TabSheetSearchFlow, "GroupBoxLevel0", "Level 0 search -a fast, precursor based search"};
  // Has no caption of its own and starts at 10. RbL0Auto, created with true, and RbL0Fixed follow
  // it in the group.
  ui::Edit EL0Cutoff{&GroupBoxLevel0, "EL0Cutoff", "", "10"};
  ui::RadioButton RbL0Auto{&GroupBoxLevel0, "RbL0Auto", "Automated cutoff", true};
  ui::RadioButton RbL0Fixed{&GroupBoxLevel0, "RbL0Fixed", "Fixed cutoff"};
  ui::GroupBox GroupBoxLevel1{&TabSheetSearchFlow, "GroupBoxLevel1", "Level 1: peptide based, identification step"};
  // Level 1 starts with minimums of 3 matching peptides and 5 scans. CbPrecursorOne is created
  // without true.
  ui::Edit EL1minimumpeptides{&GroupBoxLevel1, "EL1minimumpeptides", "Min. matching peptides", "3"};
  ui::Edit EminL1Scans{&GroupBoxLevel1, "EminL1Scans", "Min No. of scans representing protein", "5"};
  ui::CheckBox CbPrecursorOne{&GroupBoxLevel1, "CbPrecursorOne", "Precursor must be in more than one scan"};
  ui::GroupBox GroupBoxLevel2{&TabSheetSearchFlow, "GroupBoxLevel2", "Level2:  Fragment-ion based seach"};
  // Three ways to forward proteins from level 1 to level 2. RbForwardBest is created with true and
  // EL1ForwardBest starts at 100; EL1Scorecutoff, at 20, is the value for RbExclusion.
  ui::RadioButton RbForwardAll{&GroupBoxLevel2, "RbForwardAll", "Forward ALL proteins, regardless of score"};
  ui::RadioButton RbExclusion{&GroupBoxLevel2, "RbExclusion", "Forward proteins with a min L1 score of"};
  ui::Edit EL1Scorecutoff{&GroupBoxLevel2, "EL1Scorecutoff", "", "20"};
  ui::RadioButton RbForwardBest{&GroupBoxLevel2, "RbForwardBest", "L1 to L2, forward the top", true};
  ui::Edit EL1ForwardBest{&GroupBoxLevel2, "EL1ForwardBest", "scoring proteins", "100"};
  ui::GroupBox GroupBoxOutput{&TabSheetSearchFlow, "GroupBoxOutput", "Output"};
  // Starts at 10, as do EHiScore and EIncMinScore.
  ui::Edit EMinScanScore{&GroupBoxOutput, "EMinScanScore", "Min.  score for result inclusion", "10"};
  ui::GroupBox GroupBoxMobP{&TabSheetSearchFlow, "GroupBoxMobP", "Mobile proton prediction score (Optional)"};
  // Each MobP option pairs a check box with an edit. CbL1Yiff, CbYIFFBest, CbMinYIFF1Score and
  // CbYiffemAll have click handlers; CbYiffRankCutoff and CbYiffScoreCutoff have none declared.
  ui::CheckBox CbMinYIFF1Score{&GroupBoxMobP, "CbMinYIFF1Score", "MobP proteins with a min. L1 score of"};
  ui::Edit EMinYIFF1Score{&GroupBoxMobP, "EMinYIFF1Score", "", "20"};
  ui::CheckBox CbYIFFBest{&GroupBoxMobP, "CbYIFFBest", "MobP only on top"};
  ui::Edit EForwardYIFF{&GroupBoxMobP, "EForwardYIFF", "Proteins", "1000"};
  ui::CheckBox CbL1Yiff{&GroupBoxMobP, "CbL1Yiff", "Employ MobP at level 1"};
  ui::CheckBox CbYiffRankCutoff{&GroupBoxMobP, "CbYiffRankCutoff", "Forward top "};
  ui::Edit EYiffRankCutoff{&GroupBoxMobP, "EYiffRankCutoff", "", "100"};
  ui::CheckBox CbYiffScoreCutoff{&GroupBoxMobP, "CbYiffScoreCutoff", "Forward at MobP score of :"};
  ui::Edit EYiffScoreCutoff{&GroupBoxMobP, "EYiffScoreCutoff", "", "20"};
  ui::CheckBox CbYiffemAll{&GroupBoxMobP, "CbYiffemAll", "All proteins"};
  ui::GroupBox GroupBoxL1Charges{&TabSheetSearchFlow, "GroupBoxL1Charges", "Level 1 charge states"};
  // RbZ2 is created with true. None of the three charge choices has a handler declared.
  ui::RadioButton RbZ2{&GroupBoxL1Charges, "RbZ2", "2+ only", true};
  ui::RadioButton RbZ2up{&GroupBoxL1Charges, "RbZ2up", ">1 +"};
  ui::RadioButton RbZ1up{&GroupBoxL1Charges, "RbZ1up", "Any"};
  // These three sit directly on the tab, not in a group box. RbL2 is created with true.
  ui::RadioButton RbL0{&TabSheetSearchFlow, "RbL0", "Quick Scan for Proteins"};
  ui::RadioButton RbL1{&TabSheetSearchFlow, "RbL1", "Protein Identification"};
  ui::RadioButton RbL2{&TabSheetSearchFlow, "RbL2", "Full Search", true};

  // Page 5, "Advanced Settings".
  ui::GroupBox GroupBoxSingleScan{&TabAdvanced1, "GroupBoxSingleScan", "Allow Proteins represented by a single scan ?"};
  // The only control in its group, created with true.
  ui::CheckBox CbWildcard{&GroupBoxSingleScan, "CbWildcard", "Yes", true};
  ui::CheckBox CbAnnotateImmonium{&TabAdvanced1, "CbAnnotateImmonium", "Annotate immonium ions"};
  ui::CheckBox CbInternalValidation{&TabAdvanced1, "CbInternalValidation", "Use internal fragments for validation"};
  ui::GroupBox GroupBoxRetention{&TabAdvanced1, "GroupBoxRetention",
                                 "Include retention time when calculating unique precursors"};
  // Starts at 30. It is declared before CbRETN, whose caption "Yes," begins the sentence it
  // completes.
  ui::Edit Eretention{&GroupBoxRetention, "Eretention", "New precursor if RETN time falls  outside", "30"};
  ui::CheckBox CbRETN{&GroupBoxRetention, "CbRETN", "Yes,"};
  ui::GroupBox GroupBoxSpecialMods{&TabAdvanced1, "GroupBoxSpecialMods", "Special modifications"};
  ui::CheckBox CbExceedMass{&GroupBoxSpecialMods, "CbExceedMass", "mass of obs peptide may exceed theoretical mass"};
  ui::GroupBox GroupBoxUndercharge{&TabAdvanced1, "GroupBoxUndercharge",
                                   "Auto-correct wrongly assigned precursor masses ?"};
  ui::CheckBox CbAutoUndercharge{&GroupBoxUndercharge, "CbAutoUndercharge", "Yes (may slow down the search)"};
  ui::GroupBox GroupBoxIonTypes{&TabAdvanced1, "GroupBoxIonTypes", "Override fragmentation and ion types"};
  // The ion and loss boxes have no handlers declared. Only the fragmentation choices CbCID and
  // CbETD have click handlers, CbCIDClick and CbETDClick.
  ui::CheckBox CbBions{&GroupBoxIonTypes, "CbBions", "B"};
  ui::CheckBox CbYions{&GroupBoxIonTypes, "CbYions", "Y"};
  ui::CheckBox CbCIons{&GroupBoxIonTypes, "CbCIons", "C*"};
  ui::CheckBox CbZions{&GroupBoxIonTypes, "CbZions", "Z*"};
  ui::CheckBox CbAions{&GroupBoxIonTypes, "CbAions", "A"};
  ui::CheckBox CbCmions{&GroupBoxIonTypes, "CbCmions", "C '"};
  ui::CheckBox CbCmmions{&GroupBoxIonTypes, "CbCmmions", "C ' '"};
  ui::CheckBox CbZmions{&GroupBoxIonTypes, "CbZmions", "Z '"};
  ui::CheckBox Cbzmmions{&GroupBoxIonTypes, "Cbzmmions", "Z ' '"};
  ui::CheckBox CbCustomFragmentation{&GroupBoxIonTypes, "CbCustomFragmentation", "Use custom fragmentation"};
  ui::CheckBox CbXions{&GroupBoxIonTypes, "CbXions", "X"};
  ui::CheckBox CbH2OIons{&GroupBoxIonTypes, "CbH2OIons", "Loss H2O"};
  ui::CheckBox CbNH3Ions{&GroupBoxIonTypes, "CbNH3Ions", "Loss NH3"};
  ui::CheckBox CbSO2Ions{&GroupBoxIonTypes, "CbSO2Ions", "Loss SO2"};
  ui::CheckBox CbCID{&GroupBoxIonTypes, "CbCID", "CID / HCD"};
  ui::CheckBox CbETD{&GroupBoxIonTypes, "CbETD", "ETD"};
  ui::CheckBox CbGoldenPairing{&TabAdvanced1, "CbGoldenPairing", "Annotate golden pairs"};
  ui::GroupBox GroupBoxScoreThresholds{&TabAdvanced1, "GroupBoxScoreThresholds",
                                       "Hi-score / Lo-score threshold for Pep ID"};
  // EminFragments starts at 3, EHiScore at 10 and EMinScore at 3.
  ui::Edit EminFragments{&GroupBoxScoreThresholds, "EminFragments", "Min. Frag Ions", "3"};
  ui::Edit EHiScore{&GroupBoxScoreThresholds, "EHiScore", "Hi-score Begins at", "10"};
  ui::Edit EMinScore{&GroupBoxScoreThresholds, "EMinScore", "Lowest accepted score is:", "3"};
  ui::GroupBox GroupBoxReportResults{&TabAdvanced1, "GroupBoxReportResults", "Choose results to report"};
  // Both report choices are created with true.
  ui::CheckBox CbReportHiScoring{&GroupBoxReportResults, "CbReportHiScoring", "Hi-scoring results", true};
  ui::CheckBox CbMassMatch{&GroupBoxReportResults, "CbMassMatch", "Lo-scoring results", true};

  // Page 5, hidden "MS level options".
  ui::CheckBox CbIncludeMS1{&TabSheetMSLevel, "CbIncludeMS1", "Include MS1 scans in search for peptides"};
  ui::CheckBox CbXlinkMS1{&TabSheetMSLevel, "CbXlinkMS1", "Include MS level scans  in search for Xlinks"};

  // Page 5, "Expert Settings".
  ui::GroupBox GroupBoxDeisotoping{&TabExpert, "GroupBoxDeisotoping", "De-isotoping settings "};
  // De-isotoping starts at intensity 4000, ratios 15 and 8, and an isotope tolerance of 0.1 m/z.
  // RbDeIso1 (I) is created with true.
  ui::Edit EintensityCutoff{&GroupBoxDeisotoping, "EintensityCutoff", "Min. average peak-intensity", "4000"};
  ui::Edit Emgfp1mono{&GroupBoxDeisotoping, "Emgfp1mono", "Max Iso1 / Mono Intensity", "15"};
  ui::Edit EMgfP2P1{&GroupBoxDeisotoping, "EMgfP2P1", "Max Iso n+1 / Iso n Intensity", "8"};
  ui::Edit EIsotopeTolerance{&GroupBoxDeisotoping, "EIsotopeTolerance", "m/z", "0.1"};
  ui::RadioButton RbDeIso1{&GroupBoxDeisotoping, "RbDeIso1", "I", true};
  ui::RadioButton RbDeiso2{&GroupBoxDeisotoping, "RbDeiso2", "II"};
  ui::GroupBox GroupBoxTopPeaks{&TabExpert, "GroupBoxTopPeaks", "Top peaks"};
  ui::Edit ETopPeaks{&GroupBoxTopPeaks, "ETopPeaks", "Peaks to consider between L1 and L2:", "15"};
  // CbAllowOverhead, handled by CbAllowOverheadClick, pairs with EZoverhead at 3. The alternative
  // CbManualMaxCharge pairs with EmanualMaxZ at 6 and has no handler declared.
  ui::CheckBox CbAllowOverhead{&TabExpert, "CbAllowOverhead", "Allow charge overhead of +"};
  ui::Edit EZoverhead{&TabExpert, "EZoverhead", "", "3"};
  ui::CheckBox CbManualMaxCharge{&TabExpert, "CbManualMaxCharge", "-or set a manual max charge of +"};
  ui::Edit EmanualMaxZ{&TabExpert, "EmanualMaxZ", "", "6"};
  // Starts at 0, not at a charge value.
  ui::Edit EMaxCharge{&TabExpert, "EMaxCharge", "Highest precursor charge", "0"};
  ui::CheckBox CbSearchZ1{&TabExpert, "CbSearchZ1", "1+"};
  ui::CheckBox CbSearchZ2{&TabExpert, "CbSearchZ2", "2+"};
  ui::GroupBox GroupBoxInclusion{&TabExpert, "GroupBoxInclusion", "Inclusion list"};
  ui::Edit EIncMinScore{&GroupBoxInclusion, "EIncMinScore", "Min. score", "10"};

  // "Engine room": developer tools.
  ui::Memo Mpeptides{&TabSheet5, "Mpeptides"};
  // Its initial text is its own name.
  ui::Memo MLabelReport{&TabSheet5, "MLabelReport", "MLabelReport"};
  ui::Button Button42{&TabSheet5, "Button42", "Annotate uniques"};
  // BNewFragmentClick belongs to this button. Button42, Button37, Button25 and Button7 have Click
  // methods of matching names.
  ui::Button BNewFragment{&TabSheet5, "BNewFragment", "New Fragmentation method"};
  ui::Button Button37{&TabSheet5, "Button37", "IonFistAllPeptides"};
  ui::Button Button25{&TabSheet5, "Button25", "Selected to YIFF templates"};
  ui::GroupBox GroupBoxDeNovo{&TabSheet5, "GroupBoxDeNovo", "De Novo"};
  ui::Button Button7{&GroupBoxDeNovo, "Button7", "Make blocks"};

  // Commands placed on the pages above: the bottom bar's reset, wizard and logo, the
  // status lights, the protein commands and the "E" buttons that open a definition file.
  ui::Button Button2{&PanelBottom, "Button2", "Reset search"};
  ui::Button Button34{&PanelBottom, "Button34", "Search Wizard"};
  ui::Label AdvOfficeImage1{&PanelBottom, "AdvOfficeImage1", "Voskel"};  // the logo
  // The status lights: a round light each, its colour the label's font colour, and its
  // caption beside it, in one row under the file grid.
  ui::Panel PanelLEDs{&TabSheetFiles, "PanelLEDs", ui::Align::Bottom, 30};
  // Each status light is a pair of labels, the dot and its caption. They run in the order files,
  // proteins, settings, mods, matching captions 1 to 4.
  ui::Label LEDFiles{&PanelLEDs, "LEDFiles", "\u25CF"};
  ui::Label LLEDFiles{&PanelLEDs, "LLEDFiles", "1: Select MGF files"};
  ui::Label LEDProteins{&PanelLEDs, "LEDProteins", "\u25CF"};
  ui::Label LLEDProteins{&PanelLEDs, "LLEDProteins", "2: Select Proteins"};
  ui::Label LedSettings{&PanelLEDs, "LedSettings", "\u25CF"};
  ui::Label LLedSettings{&PanelLEDs, "LLedSettings", "3: Check Settings"};
  ui::Label LedMods{&PanelLEDs, "LedMods", "\u25CF"};
  ui::Label LLedMods{&PanelLEDs, "LLedMods", "4: Check Mods"};
  // TimerLED, TimerMemory and TimerUpdate are created with true, TMystart with false. Only
  // TimerUpdate has a handler named after it, TimerUpdateTimer.
  ui::Timer TimerLED{this, "TimerLED", 5000, true};
  ui::Timer TimerMemory{this, "TimerMemory", 1000, true};
  ui::Timer TimerUpdate{this, "TimerUpdate", 1000, true};
  ui::Timer TMystart{this, "TMystart", 5000, false};
  // Button39Click and Button28Click handle these. AddSequenceAsProtein takes the protein's name
  // and sequence as separate strings.
  ui::Button Button39{&TabSheetFasta, "Button39", "Add as protein"};
  ui::Button Button28{&TabSheetFasta, "Button28", "Keep changes to sequence"};
  ui::Button Button18{&TabSheetProteome, "Button18", "Select all"};
  ui::Button Button21{&TabSheetProteome, "Button21", "Select none"};
  // The E buttons sit on their own pages: Button31 with the proteases, Button32 with the
  // modifications, Button33 (Edit) with the cross-linkers, Button22 with the glycan modifications
  // and Button10 with the released glycans.
  ui::Button Button31{&GroupBoxProteases, "Button31", "E"};
  ui::Button Button32{&TabSheetVarFixed, "Button32", "E"};
  ui::Button Button33{&TabSheetXBasic, "Button33", "Edit"};
  // The glycan lists' "E" buttons side by side, so the glycopeptide box keeps its height.
  ui::Panel PanelGlycanFiles{&GroupBoxGlycopeptides, "PanelGlycanFiles", ui::Align::Bottom, 34};
  ui::Button Button14{&PanelGlycanFiles, "Button14", "E"};
  ui::Button Button60{&PanelGlycanFiles, "Button60", "E"};
  ui::Button Button22{&GroupBoxGlycanModifications, "Button22", "E"};
  ui::Button Button10{&GroupBoxReleasedGlycans, "Button10", "E"};
  // Engine-room buttons declared after the shared commands. Button26, Button5 and Button4 have
  // Click methods of matching names.
  ui::Button Button26{&TabSheet5, "Button26", "Chimera"};
  ui::Button Button5{&TabSheet5, "Button5", "Label Report"};
  ui::Button Button4{&TabSheet5, "Button4", "Search"};
  ui::GroupBox GroupBoxPeptideToolbox{&TabSheet5, "GroupBoxPeptideToolbox", "Peptide toolbox"};
  // Starts at residue 1. The toolbox's button is handled by BhighlightResClick.
  ui::Edit EresID{&GroupBoxPeptideToolbox, "EresID", "Residue No.", "1"};
  ui::Button BhighlightRes{&GroupBoxPeptideToolbox, "BhighlightRes", "Highlight residue"};

  // Residue sets A and B from the edits of the residue page.
  void UpdateAtomMassesA();
  void RecalcResidueSetA();
  void UpdateAtomMassesB();
  void RecalcResidueSetB();
  void BRecalcSetAClick();
  void BRecalcSetBClick();

  // Settings pages: controls that react to each other.
  void CbNonSpecificDigestClick();
  void CbTopDownClick();
  void CbTNTClick();
  void CbL1YiffClick();
  void CbYIFFBestClick();
  void CbMinYIFF1ScoreClick();
  void CbYiffemAllClick();
  void CbCIDClick();
  void CbETDClick();
  void CbAllowOverheadClick();
  void AdvTabSheet1Show();
  // Widens or hides the third-peptide columns of the result list's cross-link grid.
  void ShowThirdPeptideColumns(bool show);
  void LoadGlycanTemplateGroups();

  // "Load/Save files": the result file and the pepXML export.
  void Saveresults1Click();
  void Saveresultstopepxml1Click();
  void Loadresults1Click();

  // "Engine room": the experimental per-residue fragment table, rebuilt by its button.
  std::vector<TNewFragment> MSFragment;
  void BNewFragmentClick();
  void Button42Click();

  // FormCloseQuery writes its decision into canClose, passed by reference, before closing goes on
  // to FormClose. The layout methods and Restorelayout1Click are declared next to them.
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void SaveLayout();
  void LoadLayout();
  void ResetLayout();
  void Restorelayout1Click();
  void AboutVoskel1Click();
  void Systemmessages1Click();
  void ON1Click();
  void OFF1Click();

  // Protein pages.
  void WireProteinPages();
  void BLoadFASTAClick();
  void BClearProteinsClick();
  void Button49Click();
  void Button55Click();
  void Button24Click();
  void Button20Click();
  void BupdateDefModClick();
  void Button30Click();
  void Button15Click();
  void ListBoxFormatProteinsClick();
  void RbTremblClick();
  void RbCustomLibraryClick();
  void SGProteinsClick();
  void LookupentryonUniprot1Click();
  // Turns FastaLines from firstLine on into proteins (earlier lines were imported before).
  void ImportFastaProteins(size_t firstLine = 0);
  void CalculateProteinMasses();
  void ListFastaProteins();
  void ListOrganismProteins(const std::string& organism);
  void ClearProteins();
  void SaveAnnotatedProteins();
  // The four annotation grids and a protein's lists (protein index into Proteins).
  void ApplyDefMod(int protein);
  void ApplyDomains(int protein);
  void ApplyDefGlycosylations(int protein);
  void ApplyDefXlinks(int protein);
  void ListDefMod(int protein);
  void ListDomains(int protein);
  void ListDefGlycosylations(int protein);
  void ListDefXlinks(int protein);
  // Takes a grid row, unlike the Apply and List methods above, which take a protein index.
  void UpdateApplyDefmod(int row);
  // Set while a protein-page command lets window messages run: the other commands that
  // load, clear or count refuse meanwhile instead of changing the lists under it.
  bool proteinWorkRunning = false;

  // Result reports into the result list window's grids. A report or rebuild asked for
  // while one runs (messages are processed per result) is done once after it, as a rebuild.
  void ReportscanResults();
  void ReportXlinkResults();
  void UpdateReport();
  // Writes the MS/MS scans under the visible points of the precursor map to an MGF file
  // named in SaveDialog1.
  void SaveMGF();
  // The shown scan's annotation into the spectrum window (form_main_annotation.cpp).
  void MakeRefWorkscan(int scan);
  void DrawCIDfragments(int myscan, int MyResult);
  // The annotation DrawCIDfragments writes into RefWorkScan, without drawing anything.
  void AnnotateRefWorkscan(int myscan, int MyResult);
  void Showtheoretical(int scan);
  // Run preparation: the data files of the next search, their loading and the reset.
  // `running` is true only when START loads.
  void LoadSelectedFiles(bool running);
  void AnnotatePrecursor();
  void AnnotateImmonium();
  void findminmaxprecursors();
  void FindHighestPrecursorCharge();
  void ReadSampleConditions();
  void CheckPArentCharges();
  void CheckPArentPeaks();
  // The search-charge boxes: the scans filtered by charge again, the unique precursors
  // rebuilt, listed and drawn, the precursor window shown.
  void CbSearchZ1Click();
  void CbSearchZ2Click();
  void RefilterByCharge();
  // AddDataFiles takes the mode as a string, and the three Choose methods carry the menu's modes
  // in their names. The private ChooseFiles also takes a mode string.
  void AddDataFiles(const std::string& mode);
  void ChooseCIDFiles();
  void ChooseETDFiles();
  void ChooseOtherFiles();
  void ResetSearch();
  void CIDHCD1Click();
  void ETD1Click();
  void EtHCDorcustom1Click();
  void Button3Click();
  void Button9Click();
  void Releasedglycans1Click();
  void LOADselectedfiles1Click();
  void Clearfileselection1Click();
  void N111Click();
  void HDXcomparativefile1Click();
  void Subtractiveresultfile1Click();
  void Additiveresultfile1Click();
  // The cell editor of the data-file grid: a colour picker for the colour stamps.
  enum class CellEditor { Default, ColorPicker };
  // const: it only reports which editor a cell gets. Double clicks are handled separately by
  // StringgridreffileDblClickCell.
  CellEditor StringgridreffileGetEditorType(int col, int row) const;
  void StringgridreffileDblClickCell(int col, int row);
  void Delete1Click();
  void Delete2Click();
  void Delete3Click();
  void Delete4Click();
  int AddedFileCount = 0;  // files chosen in the last file dialog, 0 when it was cancelled

  // The program folder: the current directory when the window is created. Tests set it
  // before creating the window.
  static std::string StartDirectory();

  // START SEARCH and Abort search.
  void BStartClick();
  void BAbortClick();

  // Reactions of the settings pages to the user's clicks and keys.
  void RbNoDecoysClick();
  void RbNoDecoysFClick();
  void RbRevDecoysClick();
  void RbRevdecoysFClick();
  void RbScramDecoysClick();
  void RbScramDecoysFClick();
  void ListBoxProteasesClick();
  void ListBoxGlycanGroupsClick();
  void CheckListETDGlycansClick();
  void CheckListETDGlycansKeyDown(ui::KeyEvent& key);
  void EXrankingChange();
  void SgModificationsClickCell(int col, int row);
  void Button12Click();
  void SgXlinkersCheckBoxClick(int col, int row, bool state);
  void Button14Click();
  void Button10Click();
  void RbXallProteinsClick();
  void RbXManualClick();

  // Menu entries that open windows or save and load lists; each window opened is shown
  // and brought to the front with the content it had.
  void SacescanstonewMGF1Click();
  void Loadinclusionlist1Click();
  void Resultstoinclusionlist1Click();
  void Precursoroverview1Click();
  void Identifiedproteins1Click();
  void Uservalidatedproteins1Click();
  void Identifiedpeptides1Click();
  void heoreticalpeptides1Click();
  void MSlevel1Click();
  void Resultdatabase1Click();
  void Annotatedscan1Click();
  void Annotatedsequence1Click();
  void Fragmentmatrix1Click();
  void Masserrors1Click();
  void Resulttimeline1Click();
  void Cleanupwindows1Click();
  void Proteincomposition1Click();
  void Checksearchsettings1Click();
  void Crosslinkheatmaps1Click();
  void CrosslinkProxomitymap1Click();
  void DrawXlinks1Click();
  void GlycoProfiling1Click();
  void HDXlab1Click();
  void Ionfist1Click();
  void Findapeptide1Click();
  void Annotatefragmentgroups1Click();
  void Annotatereporterions1Click();
  void Precursorscorrection1Click();
  void Comparefiles1Click();
  void Deconvolute1Click();
  void Combinescans1Click();
  void ScanPairing1Click();
  void Fapmatrix1Click();
  void Denovo1Click();
  void ClusterFK1Click();
  void ItraQ1Click();

  // Buttons of the pages and the bottom bar that start a tool or open the editor.
  void Button31Click();
  void Button32Click();
  void Button33Click();
  void Button22Click();
  void Button60Click();
  void Button35Click();
  void Button29Click();
  void BFreeGlycansManualStartClick();
  void Button34Click();
  void AdvOfficeImage1Click();
  void Button26Click();
  void Button37Click();
  void Button5Click();
  void Button7Click();
  void Button4Click();
  void BhighlightResClick();
  void ReportResidueLabelling();

  // The protein search space: the new-search reset, purging results' proteins, and
  // proteins typed in by hand.
  void ConfirmNewSearch();
  void Button2Click();
  void CropProteins();
  void PurgeProtein();
  void AddSequenceAsProtein(const std::string& name, const std::string& sequence);
  void Button39Click();
  void Button28Click();
  void Button18Click();
  void Button21Click();
  void Button25Click();
  void Addentrytolistofvalidatedproteins1Click();
  // The protein a row of SGProteins names through its "Id" cell; 0 when none.
  int ProteinOfRow(int row) const;
  // Residue masses of set A plus water, one hydrogen less per cysteine (disulfide-bonded).
  static float SequenceMass(const std::string& sequence);

  // The protein page's grids: showing a protein's definitions and highlighting them in
  // its sequence, the "Include" boxes, inserted definition rows, proteome proteins.
  void SGProteinsCheckBoxClick(int col, int row, bool state);
  void SgDefModClickCell(int col, int row);
  void SgDefGlycoClickCell(int col, int row);
  void SgDefXlinksClickCell(int col, int row);
  void SgProteinDomainsClickCell(int col, int row);
  void Insert1Click();
  void Insert2Click();
  void Insert3Click();
  void Insert4Click();
  void SgProteinSelectClick();

  // Status lights, memory gauge and the timers that refresh them.
  void UpdateLEDs();
  void UpdateMemoryGauge();
  void TimerUpdateTimer();
  void TabSheetModificationsShow();

 private:
  // The private Wire methods each cover one area of the window.
  void WireMenus();
  void WireCommands();
  void WireSearchSpace();
  void WireProteinGrids();
  void WireStatus();
  // Refuses, with a message, while a search, a load or a protein-page command runs.
  bool ProteinWorkRefused() const;
  // The character range of RichEditProteins the last highlight selected.
  int proteinSelStart_ = 0, proteinSelLength_ = 0;
  // Takes the start and length in characters, a colour and a bold flag.
  void SelectProteinText(int start, int length, ui::Color color, bool bold);
  bool memoryFailureLogged_ = false;
  void WireSettingReactions();
  void WireSettingsPages();
  void WireResiduePages();
  void WireEngineRoom();
  void WireResultFiles();
  void WireDataFiles();
  void ChooseFiles(const std::string& mode);
  void SetFileType(const char* type);
};

// The language needs exactly one definition of this pointer in the program. Every file that
// includes this header shares that one pointer.
extern TFormMain* FormMain;

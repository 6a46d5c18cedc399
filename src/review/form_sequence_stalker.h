// The window "Zeririzo Zuduvur": a peptide (with '*' as a wildcard) found approximately in
// the loaded proteins or in every record of the local protein databank uniprot_sprot.fasta
// in the data folder; the hits listed with their neighbours, compared with a reference
// protein by alignment distance and exported as FASTA.
//
// StalkerHits is 1-based (element 0 unused); a search starts it afresh. Reads Proteins
// (1-based), the residue table of set A (entries 1..last) and DataDir.
#pragma once
#include <string>
#include <vector>

#include "review/sequence_stalker.h"
#include "ui/controls.h"
#include "ui/grid.h"

extern std::vector<TStalkerhit> StalkerHits;

class TFormSequenceStalker : public ui::Form {
 public:
  TFormSequenceStalker();

  ui::Panel PanelTop{this, "PanelTop", ui::Align::Top, 110};
  ui::Label Label1{&PanelTop, "Label1", "Sequence to find:"};
  ui::Label Label2{&PanelTop, "Label2", "( use '*' for wildcard )"};
  ui::Memo MMasterBaiter{&PanelTop, "MMasterBaiter"};
  ui::Edit EFMBTolerance{&PanelTop, "EFMBTolerance", "% Tolerance:", "35"};
  ui::Edit EMyMAxDistance{&PanelTop, "EMyMAxDistance", "Max ID distance:", "2"};
  ui::GroupBox GroupSearchAgainst{&PanelTop, "GroupSearchAgainst", "Search against:"};
  ui::RadioButton SSRBAllProteins{&GroupSearchAgainst, "SSRBAllProteins", "The entire database"};
  ui::RadioButton SSRbSelectedProteins{&GroupSearchAgainst, "SSRbSelectedProteins", "Current proteins only", true};
  ui::Button Button1{&PanelTop, "Button1", "SEARCH"};
  ui::Button Bclear{&PanelTop, "Bclear", "CLEAR"};
  ui::Button Button2{&PanelTop, "Button2", "FASTA"};
  ui::ProgressBar PGstalker{&PanelTop, "PGstalker"};

  ui::Panel PanelProteins{this, "PanelProteins", ui::Align::Bottom, 220};
  ui::Label Label3{&PanelProteins, "Label3", "Reference protein sequence :"};
  ui::RichEdit MemoReference{&PanelProteins, "MemoReference"};
  ui::Label Label4{&PanelProteins, "Label4", "Comparative protein sequence :"};
  ui::RichEdit MemoStalker{&PanelProteins, "MemoStalker"};
  ui::Label Lhomology{&PanelProteins, "Lhomology", "Homology distance: 0"};

  ui::StringGrid SGStalker{this, "SGStalker", 12, 3, 0, 1};
  ui::PopupMenu PopupStalker{this, "PopupStalker"};
  ui::MenuItem Setselectedproteinasreference1{&PopupStalker, "Setselectedproteinasreference1",
                                              "Set selected protein as reference"};
  ui::MenuItem Calculatehomologyforallproteins1{&PopupStalker, "Calculatehomologyforallproteins1",
                                                "Calculate homology for all proteins against reference"};
  ui::MenuItem Clearreference1{&PopupStalker, "Clearreference1", "Clear reference"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1"};

  int hitcounter = 0;

  void InitStalker();
  // Search the databank or the loaded proteins for one query; hits are appended to
  // StalkerHits and nothing is shown. A tolerance that is not a whole number raises an
  // error naming "% Tolerance:"; a missing databank is a message naming file and folder.
  void MasterBaiterFull(const std::string& MyString, const std::string& mytolerance);
  void MasterBaiterCurrent(const std::string& MyString, const std::string& mytolerance);
  // The result list's hand-over: exact hits (5 %) of the peptide in the databank.
  void StalkPeptide(const std::string& mypeptide);
  void OutputStalkerHits();
  void DropRepeatedHits();

  void Button1Click();
  void Button2Click();
  void ClearSstalker();
  void SGStalkerClick();
  void SGStalkerDblClick();
  void SetReferenceProtein();
  void CalculatehomologySelected();
  void CalculateHomologyAll();
  void Clearreference1Click();
  // Empties the reference box and writes the text into it.
  void SetReference(const std::string& sequence);

 private:
  // The hit of a row through its "Result" cell; null for a header, empty or stale row.
  const TStalkerhit* HitOfRow(int row) const;
  // The databank searched once for every query variant; hits appended in variant order.
  void StalkDatabankVariants(const std::vector<std::string>& variants, const std::string& mytolerance);
  int Tolerance(const std::string& query, const std::string& mytolerance) const;
  void ShowMatch(ui::RichEdit& view, const TStalkerhit& hit);
};

extern TFormSequenceStalker* FormSequenceStalker;

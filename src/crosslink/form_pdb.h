// The window "PDB viewer and distance mapping": loads the C-alpha atoms of the first
// model of a structure into PDBResidues (1-based), draws them as a turnable 3-D trace with
// one series per chain run, lists them as a table and a sequence, and answers the
// distance questions of the cross-link heat map (theoretical map, drawn cross-links).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ui/chart.h"
#include "ui/controls.h"

class TFormPDB : public ui::Form {
 public:
  TFormPDB();

  ui::MainMenu MainMenu1{this, "MainMenu1"};
  ui::MenuItem File1{&MainMenu1, "File1", "File"};
  ui::MenuItem LoadPDB1{&File1, "LoadPDB1", "Load PDB"};
  ui::MenuItem Clear1{&File1, "Clear1", "Clear"};
  ui::MenuItem Calccrosslinkdistances1{&MainMenu1, "Calccrosslinkdistances1", "Calc. crosslink distances"};
  ui::MenuItem Betweenhomologoussubunits1{&Calccrosslinkdistances1, "Betweenhomologoussubunits1",
                                          "Between homologous subunits"};
  ui::MenuItem Intrasubunit1{&Calccrosslinkdistances1, "Intrasubunit1", "Intra subunit"};

  ui::Panel PanelRight{this, "PanelRight", ui::Align::Right, 200};
  // One item per chain run; checked: the run's series is shown.
  ui::CheckListBox ChainListBox{&PanelRight, "ChainListBox", "Chains"};
  ui::Button Button4{&PanelRight, "Button4", "Select all chains"};
  ui::Button Button5{&PanelRight, "Button5", "Select none"};
  ui::GroupBox GroupBoxDots{&PanelRight, "GroupBoxDots", "Show residue dots"};
  ui::RadioButton RbPointerOn{&GroupBoxDots, "RbPointerOn", "On"};
  ui::RadioButton RbPointerOff{&GroupBoxDots, "RbPointerOff", "Off", true};
  ui::Edit Eres1{&PanelRight, "Eres1", "", "1"};
  ui::Edit Eres2{&PanelRight, "Eres2", "", "1"};
  ui::Edit Eoffset{&PanelRight, "Eoffset", "PDB residue offset", "0"};
  ui::Edit Edistance{&PanelRight, "Edistance", ""};
  ui::Label LAngstrom{&PanelRight, "LAngstrom", "Å"};
  ui::Button Button3{&PanelRight, "Button3", "Calc distance"};
  ui::Button Button2{&PanelRight, "Button2", "S"};

  ui::PageControl PageControl1{this, "PageControl1"};
  ui::TabSheet TabSheetStructure{&PageControl1, "TabSheetStructure", "Structure"};
  ui::Chart ChartPDB{&TabSheetStructure, "ChartPDB"};
  ui::TabSheet TabSheetDetails{&PageControl1, "TabSheetDetails", "Details"};
  // "Entry", "Residue index", "Residue", "Chain", "X", "Y", "Z" per atom.
  ui::Memo MPDB{&TabSheetDetails, "MPDB"};
  // ">PdbSequence", then one letter per atom in file order.
  ui::Memo MpdbSequence{&TabSheetDetails, "MpdbSequence"};

  ui::OpenDialog OpenDialog1{this, "OpenDialog1", "PDB file (*.pdb)|*.pdb|All files (*.*)|*.*"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1", "SVG picture (*.svg)|*.svg"};

  // The last structure file chosen; a cancelled dialog loads it again.
  std::string PDBFileName;
  // Series 1..15 of ChartPDB; element 0 is unused.
  std::array<ui::ChartSeries*, 16> PDBSeries{};

  void SelectPDB();
  void LoadPDB();
  void DrawPDB();
  void ReportPDB();
  void DisplayChains();
  void CheckPointerVisibility();
  void Clearpdbseries();
  void ClearPDB();
  float ComputeResidueDistance(int res1, int res2, bool flagInter) const;
  // Fills the heat map's grid (its headers laid out already) and its predicted pairs.
  void ComputeTheoreticalDistances(bool flagInter);
  // The pair of a clicked heat map cell, drawn in series 2 (chain A, and on to chain B).
  void DrawCrosslink(int res1, int res2);
  // The same with the offset added: residue numbers of the structure, in 64 bits.
  void DrawCrosslinkAt(int64_t res1, int64_t res2);

  void CalcCrosslinkDistances(bool flagInter);
  void Button2Click();
  void Button3Click();
};

extern TFormPDB* FormPDB;

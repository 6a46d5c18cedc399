// The peptide strip window: peptides A, B and C of the shown result as three strips of
// letters, with the fragment ions found (y above, b below), the cleavages proton mobility
// expects (":") and the cross-linked residue in red. Hovering a mark overlays that
// cleavage's theoretical fragments in the spectrum window; clicking a letter of a
// cross-linked peptide moves the link there and shows the result again.
//
// A strip is 3 rows x 200 cells, drawn on one chart each (no label controls): cell p sits
// at x = 10 + 15 p; letter k (from 1) of PreThree + sequence + PostThree at p = 2 (k - 1),
// the gaps between letters at odd p. Reads Proteins, ScanResults, Scans, Crosslinks,
// CidFragment (0-based), ProMobTable (1-based), Current* and ToleranceMS2.
#pragma once
#include <array>
#include <string>

#include "ui/chart.h"
#include "ui/controls.h"

class TFormPeptide : public ui::Form {
 public:
  static constexpr int kCells = 200;
  static constexpr int kCellWidth = 15, kCellLeft = 10;
  enum Row { TopRow = 0, MiddleRow = 1, BottomRow = 2 };

  struct Cell {
    std::string text;
    ui::Color color = ui::clBlack;
  };

  TFormPeptide();

  ui::Panel PanelRight{this, "PanelRight", ui::Align::Right, 134};
  ui::Label LLegendB{&PanelRight, "LLegendB", "b-ion"};
  ui::Label LLegendY{&PanelRight, "LLegendY", "y-ion"};
  ui::Label LLegendX{&PanelRight, "LLegendX", "X-link"};
  ui::Label LLegendExpected{&PanelRight, "LLegendExpected", "\":\" - Expected fragment"};
  ui::Button Button1{&PanelRight, "Button1", "C"};
  ui::Panel PanelMain{this, "PanelMain", ui::Align::Client};
  ui::Panel PanelPepA{&PanelMain, "PanelPepA", ui::Align::Top, 71};
  ui::Chart StripA{&PanelPepA, "StripA"};
  ui::Panel PanelPepB{&PanelMain, "PanelPepB", ui::Align::Top, 71};
  ui::Chart StripB{&PanelPepB, "StripB"};
  ui::Panel PanelPepC{&PanelMain, "PanelPepC", ui::Align::Top, 71};
  ui::Chart StripC{&PanelPepC, "StripC"};
  int EndBarLeft = 0;  // x of the right-hand end bars of the strips

  // strip 1, 2, 3 = A, B, C.
  const Cell& StripCell(int strip, Row row, int p) const;

  void CreateFragArrays();
  void DrawPeptideA(int R, int P, int E);
  void DrawPeptideB(int R, int P, int E);
  void DrawPeptideC(int R, int P, int E);
  void FragIonA(int n, const std::string& ion);
  void FragIonB(int n, const std::string& ion);
  void FragIonC(int n, const std::string& ion);
  void DrawExpectedFragmentsA();
  void DrawExpectedFragmentsB();
  void DrawYZ(int strip, const std::string& ion, int position);
  void DrawBC(int strip, const std::string& ion, int position);
  void MoveXlink(int strip, int position);

  // The label events: the mouse entering or leaving a cell of the top or bottom row, a
  // click on a middle-row cell.
  void CellEnter(int strip, Row row, int p);
  void CellLeave(int strip, Row row, int p);
  void CellClick(int strip, int p);

  void FormCreate();
  void FormResize();
  void Button1Click();
  // Widens the window (up to FormResize's limit) so that a strip of this many letters is
  // in view whole; a wider window stays as it is.
  void FitWidthToLetters(int letters);

 private:
  using Strip = std::array<std::array<Cell, kCells>, 3>;
  Strip& StripOf(int strip) { return strips_[static_cast<size_t>(strip - 1)]; }
  ui::Chart& ChartOf(int strip);
  void ClearStrip(int strip);
  void DrawPeptide(int strip, int R, int P, int E);
  void FragIon(int strip, int protein, int peptide, int n, const std::string& ion);
  void DrawExpected(int strip, std::string_view preThree, std::string_view sequence);
  void DrawOverlay(int strip, int position, bool yz);
  void Redraw(int strip);
  void WireStrip(int strip);
  void DrawStrip(int strip, ui::Canvas& canvas) const;

  std::array<Strip, 3> strips_;
  struct Hover {
    int strip = 0, row = -1, p = -1;
  } hover_;
};

extern TFormPeptide* FormPeptide;

// Proton mobility of a peptide at a precursor charge, from the R and H before its
// C-terminal residue.
enum class Mobility { Mobile, PartiallyMobile, NonMobile };
Mobility MobilityState(std::string_view sequence, int charge);

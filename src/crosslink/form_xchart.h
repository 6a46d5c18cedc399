// The window "Protein Proximity Map": one protein chosen from a list, its sequence drawn as
// a ring and every cross-link result starting in it as a spoke from the centre towards the
// linked residue, labelled with the partner's name and the residue number: short spokes
// inside the ring for links within the protein, long ones beyond it for links to others.
// Reads Proteins, ScanResults and Crosslinks (1-based) whenever it draws.
#pragma once
#include <string>

#include "ui/canvas.h"
#include "ui/chart.h"
#include "ui/controls.h"

class TFormXchart : public ui::Form {
 public:
  TFormXchart();

  ui::Panel PanelLeft{this, "PanelLeft", ui::Align::Left, 200};
  ui::Label Label1{&PanelLeft, "Label1", "Select any protein for proximity map:"};
  ui::ListBox LbProximityMap{&PanelLeft, "LbProximityMap"};
  ui::Label Llevel2{this, "Llevel2", "Protein name"};
  ui::Panel PanelBottom{this, "PanelBottom", ui::Align::Bottom, 40};
  ui::CheckBox CBIntra{&PanelBottom, "CBIntra", "Intra X-links", true};
  ui::CheckBox CBInter{&PanelBottom, "CBInter", "Inter X-links", true};
  ui::Label Label2{&PanelBottom, "Label2", "Score cutoff:"};
  ui::TrackBar TbScoreCutoff{&PanelBottom, "TbScoreCutoff", "", 0, 100, 20};
  ui::Label LscoreCutoff{&PanelBottom, "LscoreCutoff", "20"};
  ui::Button Bsave{&PanelBottom, "Bsave", "S"};
  // The drawing; painted at the size it has on screen.
  ui::Chart Image1{this, "Image1"};
  ui::SaveDialog SaveDialog1{this, "SaveDialog1", "Bitmap (*.bmp)|*.bmp"};

  // The chosen protein: an index into Proteins, 0 while none is chosen.
  int SelectedProteinIndex = 0;
  // The centre, the reference radius and the ring's radius of the last drawing, in pixels.
  int x0 = 0, y0 = 0, R = 130, r2 = 0;
  double angle = 0;  // of the last spoke, radians

  void PopulateProteinListbox();
  // The ring of the chosen protein on a canvas of width x height; nothing while none is chosen.
  void GFXinit(ui::Canvas& canvas, int width, int height);
  // Its spokes.
  void DoCalculations(ui::Canvas& canvas, int width, int height);
  // One spoke; only myk1 (the residue on the chosen protein's side) places it.
  void drawXlinks(ui::Canvas& canvas, int width, int height, const std::string& myname1, const std::string& myname2,
                  int myk1, int myk2, int mylength);
  void SaveReport();

  void FormShow();
  void LbProximityMapClick();
  void CBIntraClick();
  void CBInterClick();
  void TbScoreCutoffChange();
  void BsaveClick();

 private:
  // The whole picture, as the window shows and saves it.
  void Paint(ui::Canvas& canvas, int width, int height);
  void Redraw() { Image1.Changed(); }
  int width_ = 0, height_ = 0;  // of the drawing on screen
};

extern TFormXchart* FormXchart;

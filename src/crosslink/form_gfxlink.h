// The window "Visualize X-links": every included protein drawn as a horizontal bar (a
// "sticky", one pixel per residue, a divider every 100 residues) and the cross-link results
// on them: links within a protein as half circles above its bar, links between proteins
// as lines from one bar to the other, each drawn link named in one of two lists. Bars are
// dragged with the mouse; the links are drawn again when it is released.
#pragma once
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/chart.h"
#include "ui/controls.h"

// A drawn box of the picture: place and size in pixels of the drawing.
struct TStickyBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Contains(double x, double y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }
};

// One protein's bar; entry i of Stickies belongs to protein i.
struct Tsticky {
  std::string StickyTitle;  // the label's text; the window's caption while the bar is dragged
  TStickyBox StickyLAbel;   // "number: name", drawn over the bar's left end
  TStickyBox StickyShape;   // the bar
  ui::Color StickyColor = ui::clWhite;
  ui::Color Brush = ui::clWhite;  // the bar's brush, given back its StickyColor when another is picked
  bool IsActive = false;
};

class TFormGFXlink : public ui::Form {
 public:
  TFormGFXlink();

  ui::Panel PanelLists{this, "PanelLists", ui::Align::Left, 300};
  ui::TrackBar TbCutoffIntra{&PanelLists, "TbCutoffIntra", "Intra", 10, 50, 20};
  ui::Label LcutoffIntra{&PanelLists, "LcutoffIntra", "20"};
  ui::TrackBar TbCutoffInter{&PanelLists, "TbCutoffInter", "Inter", 10, 50, 20};
  ui::Label LCutoffInter{&PanelLists, "LCutoffInter", "20"};
  ui::Button Button2{&PanelLists, "Button2", "Draw X-links"};
  ui::Button Button3{&PanelLists, "Button3", "Save drawing"};
  ui::Label Label3{&PanelLists, "Label3", "Intra-progtein X-links"};
  ui::Memo MIntra{&PanelLists, "MIntra"};
  ui::Label Label4{&PanelLists, "Label4", "Inter-protein X-links"};
  ui::Memo Minter{&PanelLists, "Minter"};
  ui::Panel ScrollBox{this, "ScrollBox", ui::Align::Client};
  // The drawing: links, dividers, bars and their labels, painted at its size on screen.
  ui::Chart PaintBox{&ScrollBox, "PaintBox"};
  ui::SaveDialog SavePictureDialog1{this, "SavePictureDialog1", "Bitmap (*.bmp)|*.bmp"};

  // Entry i belongs to protein i (element 0 unused), as long as Proteins at the last
  // PopulateGraphics.
  std::vector<Tsticky> Stickies;
  int Currentsticky = 0;  // the selected bar, 0 for none
  bool Dragenabled = false;

  void PopulateGraphics();
  void InitForm();
  void NilStickies();
  void CreateSticky(int S);
  void RedrawXlinks();
  void CLS();
  void StickyDrawDividers();
  void StickyDrawXlinks();
  void SelectNewSticky(int S);

  // X, Y: the mouse within bar S.
  void MouseDownAnySticky(int S, ui::MouseButton button, int X, int Y);
  void MouseMoveAnySticky(int S, int X, int Y);
  void MouseUpAnySticky(int S);

  void Button2Click();
  void Button3Click();
  void TbCutoffIntraChange();
  void TbCutoffInterChange();

  // The picture as the window shows it and saves it.
  void PaintDrawing(ui::Canvas& canvas, int width, int height) const;
  // The bar under a point of the drawing: 0 for none, or when a label lies over it there.
  int StickyAt(double x, double y) const;

 private:
  struct Stroke {
    enum Kind { Line, Arc, Text } kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // an arc: centre x1, y1 and radius x2
    std::string text;
  };
  bool Active(int protein) const;
  void AddLine(double x1, double y1, double x2, double y2) { strokes_.push_back({Stroke::Line, x1, y1, x2, y2, {}}); }
  void IntraArc(int S, int R1, int R2);
  void InterLine(int S1, int R1, int S2, int R2);
  void Repaint() { PaintBox.Changed(); }

  std::vector<Stroke> strokes_;  // dividers and links, in drawing order
  int dragged_ = 0;              // the bar the mouse went down on
  int width_ = 0, height_ = 0;   // of the drawing on screen
};

extern TFormGFXlink* FormGFXlink;

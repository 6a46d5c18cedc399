/*
 * Draws each included protein as a movable bar one pixel per residue wide, with a tick every 100
 * residues. Above the results' cut-offs, links inside a protein are drawn as half circles over its
 * bar, and links between proteins as lines from one bar's top edge to the other's bottom edge;
 * both kinds are listed in the two memos. Drawing commands collect in strokes_ and are painted,
 * with the bars on top, each time the drawing surface redraws. Pressing a bar clears the links;
 * dragging moves the bar with its label, and releasing it draws the links again at the new places.
 */
#include "crosslink/form_gfxlink.h"

#include <cmath>
#include <cstdlib>

#include "model/globals.h"
#include "ui/busy.h"
#include "ui/chart_picture.h"
#include "ui/files.h"

namespace {

constexpr int kBarHeight = 75;
constexpr int kArcSegments = 32;
const char* const kCaption = "Visualize X-links";

std::string LinkText(int p1, int r1, int p2, int r2) {
  return Proteins[static_cast<size_t>(p1)].Name + "(" + std::to_string(r1) + ")X " +
         Proteins[static_cast<size_t>(p2)].Name + "(" + std::to_string(r2) + ")";
}

}  // namespace

TFormGFXlink::TFormGFXlink() : ui::Form("FormGFXlink", kCaption, 1000, 640) {
  MIntra.ReadOnly = true;
  Minter.ReadOnly = true;
  PaintBox.Alignment = ui::Align::Client;
  ui::UseAsDrawingSurface(PaintBox);
  // The last drawn size is kept for saving the picture.
  PaintBox.OnAfterDraw = [this](ui::Canvas& canvas, int width, int height) {
    width_ = width;
    height_ = height;
    PaintDrawing(canvas, width, height);
  };
  PaintBox.OnMouseDown = [this](const ui::ChartMouse& m) {
    // 0 means a label or empty space was hit.
    const int S = StickyAt(m.px, m.py);
    if (S == 0) return;
    const TStickyBox& bar = Stickies[static_cast<size_t>(S)].StickyShape;
    MouseDownAnySticky(S, m.button, static_cast<int>(m.px) - bar.Left, static_cast<int>(m.py) - bar.Top);
  };
  PaintBox.OnMouseMove = [this](const ui::ChartMouse& m) {
    // The bar pressed on takes the moves until the release, wherever the mouse goes.
    if (!Dragenabled || !Active(dragged_)) return;
    const TStickyBox& bar = Stickies[static_cast<size_t>(dragged_)].StickyShape;
    // The offset is measured from the bar's current corner; MouseMoveAnySticky turns it into the
    // bar's new position.
    MouseMoveAnySticky(dragged_, static_cast<int>(m.px) - bar.Left, static_cast<int>(m.py) - bar.Top);
  };
  PaintBox.OnMouseUp = [this](const ui::ChartMouse&) {
    if (dragged_ != 0) MouseUpAnySticky(dragged_);
  };
  Button2.OnClick = [this] { Button2Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  TbCutoffIntra.OnChange = [this] { TbCutoffIntraChange(); };
  TbCutoffInter.OnChange = [this] { TbCutoffInterChange(); };
}

bool TFormGFXlink::Active(int protein) const {
  // A protein must be in range of both lists and have an active bar.
  return protein > 0 && protein < static_cast<int>(Stickies.size()) && Stickies[static_cast<size_t>(protein)].IsActive &&
         protein < static_cast<int>(Proteins.size());
}

void TFormGFXlink::PopulateGraphics() {
  if (ui::RefusedWhileBusy()) return;
  InitForm();
  // Stickies is sized like Proteins, so bar s belongs to protein s; only included proteins get an
  // active bar.
  Stickies.assign(Proteins.size(), Tsticky{});
  for (size_t i = 1; i < Proteins.size(); ++i)
    if (Proteins[i].IncludeProtein) CreateSticky(static_cast<int>(i));
  RedrawXlinks();
  Repaint();
}

void TFormGFXlink::InitForm() {
  NilStickies();
  SetColor(ui::clWhite);
  ScrollBox.SetColor(ui::clWhite);
  PaintBox.SetColor(ui::clWhite);
  Currentsticky = 0;
}

void TFormGFXlink::NilStickies() {
  Stickies.clear();
  strokes_.clear();
  dragged_ = 0;
  Dragenabled = false;
}

void TFormGFXlink::CreateSticky(int S) {
  if (S <= 0 || S >= static_cast<int>(Stickies.size()) || S >= static_cast<int>(Proteins.size())) return;
  Tsticky& sticky = Stickies[static_cast<size_t>(S)];
  sticky.IsActive = true;
  // Each bar starts 10 px further right and down per index, so protein 3 starts at (130, 130); its
  // width is the sequence length.
  sticky.StickyShape = {100 + 10 * S, 100 + 10 * S, static_cast<int>(Proteins[static_cast<size_t>(S)].Sequence.size()),
                        kBarHeight};
  // The label sits 5 px inside the bar's corner.
  sticky.StickyLAbel = {105 + 10 * S, 105 + 10 * S, 135, 65};
  sticky.StickyTitle = std::to_string(S) + ": " + Proteins[static_cast<size_t>(S)].Name;
  sticky.StickyColor = ui::clWhite;
  sticky.Brush = ui::clWhite;
}

void TFormGFXlink::RedrawXlinks() {
  // Element 0 of the result list is unused: with nothing beyond it no search has run.
  if (Stickies.empty() || ScanResults.size() <= 1) return;
  CLS();
  StickyDrawDividers();
  StickyDrawXlinks();
  Repaint();
}

void TFormGFXlink::CLS() {
  strokes_.clear();
  MIntra.Lines.Clear();
  Minter.Lines.Clear();
  Repaint();
}

void TFormGFXlink::StickyDrawDividers() {
  for (size_t s = 1; s < Stickies.size(); ++s) {
    if (!Active(static_cast<int>(s))) continue;
    const TStickyBox& bar = Stickies[s].StickyShape;
    // A bar 250 residues wide gets ticks at 100 and 200, each labelled 5 px right of the tick and
    // 5 px above the bar's bottom.
    for (int j = 100; j <= bar.Width; j += 100) {
      const int x = bar.Left + j;
      AddLine(x, bar.Top, x, bar.Top + bar.Height);
      strokes_.push_back({Stroke::Text, static_cast<double>(x + 5), static_cast<double>(bar.Top + bar.Height - 5), 0, 0,
                          std::to_string(j)});
    }
  }
}

void TFormGFXlink::IntraArc(int S, int R1, int R2) {
  const TStickyBox& bar = Stickies[static_cast<size_t>(S)].StickyShape;
  // For residues 10 and 40, h is 15: the centre is at Left + 25 with a radius of 15, so the ends
  // meet residues 10 and 40. An odd span loses half a residue: 10 and 41 still end at 40.
  const int h = (R2 - R1) / 2;
  // A link read from its higher residue spans the same residues: the same half circle.
  strokes_.push_back({Stroke::Arc, static_cast<double>(bar.Left + R1 + h), static_cast<double>(bar.Top),
                      static_cast<double>(std::abs(h)), 0, {}});
}

void TFormGFXlink::InterLine(int S1, int R1, int S2, int R2) {
  const TStickyBox& a = Stickies[static_cast<size_t>(S1)].StickyShape;
  const TStickyBox& b = Stickies[static_cast<size_t>(S2)].StickyShape;
  // The line runs from residue R1 on S1's top edge to residue R2 on S2's bottom edge.
  AddLine(a.Left + R1, a.Top, b.Left + R2, b.Top + b.Height);
}

void TFormGFXlink::StickyDrawXlinks() {
  const float intraCutoff = static_cast<float>(TbCutoffIntra.Position());
  const float interCutoff = static_cast<float>(TbCutoffInter.Position());
  std::vector<std::string> intra, inter;
  for (size_t i = 1; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    if (!r.Crosslink) continue;
    // A result of an earlier candidate list is not this drawing's.
    if (r.Crosslinkpointer <= 0 || r.Crosslinkpointer >= static_cast<int>(Crosslinks.size())) continue;
    const Tcrosslink& k = Crosslinks[static_cast<size_t>(r.Crosslinkpointer)];
    const TcrosslinkExtra& more = k.Extra.Get();
    const int A = k.ProteinA, B = k.ProteinB, C = more.ProteinC;
    const float s = r.resultscore;
    // Each side of a three-peptide link is drawn only when both its residue positions are positive
    // and both bars are active.
    if (C > 0) {
      // Three peptides: judged by the intra cut-off, listed with the inter links.
      if (s < intraCutoff) continue;
      if (more.AbsoluteResCA > 0 && k.AbsoluteResA > 0 && Active(A) && Active(C)) {
        InterLine(A, k.AbsoluteResA, C, more.AbsoluteResCA);
        inter.push_back(LinkText(A, k.AbsoluteResA, C, more.AbsoluteResCA));
      }
      if (more.AbsoluteResCB > 0 && k.AbsoluteResB > 0 && Active(B) && Active(C)) {
        InterLine(B, k.AbsoluteResB, C, more.AbsoluteResCB);
        inter.push_back(LinkText(B, k.AbsoluteResB, C, more.AbsoluteResCB));
      }
    } else if (A == B) {
      if (s >= intraCutoff && Active(A)) {
        intra.push_back(LinkText(A, k.AbsoluteResA, B, k.AbsoluteResB));
        IntraArc(A, k.AbsoluteResA, k.AbsoluteResB);
      }
    } else if (B > 0 && s >= interCutoff && Active(A) && Active(B)) {
      inter.push_back(LinkText(A, k.AbsoluteResA, B, k.AbsoluteResB));
      InterLine(A, k.AbsoluteResA, B, k.AbsoluteResB);
    }
  }
  // The memos are replaced, not appended to, on each redraw.
  MIntra.Lines.Assign(std::move(intra));
  Minter.Lines.Assign(std::move(inter));
}

void TFormGFXlink::SelectNewSticky(int S) {
  // 0 leaves the current bar unchanged.
  if (S != 0) Currentsticky = S;
}

void TFormGFXlink::MouseDownAnySticky(int S, ui::MouseButton button, int /*X*/, int /*Y*/) {
  if (!Active(S)) return;
  if (Active(Currentsticky)) {
    Tsticky& before = Stickies[static_cast<size_t>(Currentsticky)];
    // The previously chosen bar's brush goes back to its own colour.
    before.Brush = before.StickyColor;
  }
  SelectNewSticky(S);
  // The links are cleared while a bar is pressed and come back on release.
  CLS();
  // Any button records the bar, but only the left button enables dragging.
  dragged_ = S;
  if (button == ui::MouseButton::Left) {
    Dragenabled = true;
    SetCaption(Stickies[static_cast<size_t>(S)].StickyTitle);
  }
}

void TFormGFXlink::MouseMoveAnySticky(int S, int X, int Y) {
  if (!Dragenabled || !Active(S)) return;
  TStickyBox& bar = Stickies[static_cast<size_t>(S)].StickyShape;
  // The bar moves so the pointer lies 155 px right of its left edge and 40 px below its top. For
  // example, a pointer at Left + 200 moves the bar 45 px right.
  bar.Left = bar.Left + X - 155;
  bar.Top = bar.Top + Y - 40;
  SelectNewSticky(S);
  TStickyBox& label = Stickies[static_cast<size_t>(Currentsticky)].StickyLAbel;
  const TStickyBox& selected = Stickies[static_cast<size_t>(Currentsticky)].StickyShape;
  // The label follows 5 px inside the moved bar.
  label.Left = selected.Left + 5;
  label.Top = selected.Top + 5;
  Repaint();
}

void TFormGFXlink::MouseUpAnySticky(int /*S*/) {
  Dragenabled = false;
  dragged_ = 0;
  SetCaption(kCaption);
  if (ui::Busy()) {
    Repaint();  // the bar stays where it was dropped; the links come with the next redraw
    return;
  }
  // With no results RedrawXlinks returns at once, so the links cleared on press stay cleared.
  RedrawXlinks();
}

void TFormGFXlink::Button2Click() { PopulateGraphics(); }

void TFormGFXlink::Button3Click() {
  if (ui::RefusedWhileBusy()) return;
  if (!SavePictureDialog1.Execute()) return;
  const std::string& path = SavePictureDialog1.FileName;
  // The size of the last draw is used; before any draw, the paint box size is used.
  const int width = width_ > 0 ? width_ : PaintBox.Width, height = height_ > 0 ? height_ : PaintBox.Height;
  if (!ui::SaveChartPicture(PaintBox, path, width, height, "bmp")) ui::ReportUnwritableFile(path);
}

void TFormGFXlink::TbCutoffIntraChange() { LcutoffIntra.SetCaption(std::to_string(TbCutoffIntra.Position())); }
void TFormGFXlink::TbCutoffInterChange() { LCutoffInter.SetCaption(std::to_string(TbCutoffInter.Position())); }

int TFormGFXlink::StickyAt(double x, double y) const {
  // Later bars lie over earlier ones, each label over its bar; a label takes no mouse.
  for (size_t s = Stickies.size(); s-- > 1;) {
    if (!Active(static_cast<int>(s))) continue;
    if (Stickies[s].StickyLAbel.Contains(x, y)) return 0;
    if (Stickies[s].StickyShape.Contains(x, y)) return static_cast<int>(s);
  }
  return 0;
}

void TFormGFXlink::PaintDrawing(ui::Canvas& canvas, int width, int height) const {
  canvas.FillRect(0, 0, width, height, ui::clWhite);
  const ui::TextStyle text;
  // Links and ticks are painted first; the bars and labels painted after them cover them.
  for (const Stroke& s : strokes_) {
    switch (s.kind) {
      case Stroke::Line:
        canvas.Line(s.x1, s.y1, s.x2, s.y2, ui::clBlack);
        break;
      case Stroke::Text:
        canvas.Text(s.x1, s.y1, s.text, text);
        break;
      case Stroke::Arc: {
        // Counter-clockwise from the right end to the left: the half circle above.
        std::vector<ui::PointF> arc;
        // 33 points from t = 0 to π: x = cx + r·cos t and y = cy − r·sin t, with y falling upward
        // on screen.
        for (int i = 0; i <= kArcSegments; ++i) {
          const double t = 3.141592653589793 * i / kArcSegments;
          arc.push_back({s.x1 + s.x2 * std::cos(t), s.y1 - s.x2 * std::sin(t)});
        }
        canvas.Polyline(arc, ui::clBlack);
        break;
      }
    }
  }
  for (size_t s = 1; s < Stickies.size(); ++s) {
    if (!Active(static_cast<int>(s))) continue;
    const Tsticky& sticky = Stickies[s];
    const TStickyBox& bar = sticky.StickyShape;
    canvas.Rectangle(bar.Left, bar.Top, bar.Width, bar.Height, ui::clBlack, 3);
    const TStickyBox& label = sticky.StickyLAbel;
    canvas.FillRect(label.Left, label.Top, label.Width, label.Height, ui::clWhite);
    // The title is clipped to its label box, so a long name does not spill over the bar.
    canvas.SetClip(label.Left, label.Top, label.Width, label.Height);
    canvas.Text(label.Left, label.Top, sticky.StickyTitle, text);
    canvas.ResetClip();
  }
}

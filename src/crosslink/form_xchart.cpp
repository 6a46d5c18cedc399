/*
 * Draws a proximity map for the chosen protein each time Image1 paints. Paint stores the size and
 * then calls GFXinit, which draws the ring and sets R and r2, and then DoCalculations, which walks
 * ScanResults and hands each qualifying link to drawXlinks; that order matters because the spokes
 * use the radii GFXinit has just set. Selecting a list entry, ticking a box or moving the cutoff
 * changes only state and calls Redraw, which marks Image1 changed so the whole picture is painted
 * again from the global lists.
 */
#include "crosslink/form_xchart.h"

#include <cmath>

#include "model/globals.h"
#include "model/protein_label.h"
#include "ui/busy.h"
#include "ui/chart_picture.h"
#include "ui/files.h"
#include "ui/host.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Colour of the ring around the sequence.
constexpr ui::Color kRingColor = ui::clBlue;

// The default text style; callers copy it and change only the alignment.
ui::TextStyle Black() { return ui::TextStyle{}; }

}  // namespace

TFormXchart::TFormXchart() : ui::Form("FormXchart", "Protein Proximity Map", 892, 561) {
  Llevel2.Alignment = ui::Align::Top;
  Image1.Alignment = ui::Align::Client;
  ui::UseAsDrawingSurface(Image1);
  Bsave.SetHint("Save the chart to file");
  Image1.OnAfterDraw = [this](ui::Canvas& canvas, int width, int height) { Paint(canvas, width, height); };
  OnShow = [this] { FormShow(); };
  LbProximityMap.OnClick = [this] { LbProximityMapClick(); };
  CBIntra.OnClick = [this] { CBIntraClick(); };
  CBInter.OnClick = [this] { CBInterClick(); };
  TbScoreCutoff.OnChange = [this] { TbScoreCutoffChange(); };
  Bsave.OnClick = [this] { BsaveClick(); };
}

void TFormXchart::PopulateProteinListbox() {
  LbProximityMap.Items.Clear();
  // Entry 0 is the list's unused slot: with nothing beyond it no protein is loaded.
  if (Proteins.size() <= 1) {
    ui::host().ShowMessage("No proteins loaded yet");
    return;
  }
  for (const TProtein& p : Proteins)
    if (p.SelectedForCrosslink) LbProximityMap.Items.Add(p.Name);
}

void TFormXchart::Paint(ui::Canvas& canvas, int width, int height) {
  width_ = width;
  height_ = height;
  GFXinit(canvas, width, height);
  DoCalculations(canvas, width, height);
}

void TFormXchart::GFXinit(ui::Canvas& canvas, int width, int height) {
  // The protein may be gone since it was chosen (a new search space).
  if (SelectedProteinIndex <= 0 || SelectedProteinIndex >= static_cast<int>(Proteins.size())) return;
  const TProtein& protein = Proteins[static_cast<size_t>(SelectedProteinIndex)];
  canvas.FillRect(0, 0, width, height, ui::clWhite);
  canvas.Rectangle(0, 0, width, height, ui::clBlack);
  const int cx = width / 4, cy = height / 2;
  // With a height of 600, cy is 300, R is 150 and r2 is 100.
  R = cy / 2;
  r2 = cy / 3;
  // A blue disk with a slightly smaller white disk drawn over it leaves a ring 10 pixels wide.
  canvas.Ellipse(cx, cy, r2, r2, kRingColor, kRingColor);
  canvas.Ellipse(cx, cy, r2 - 10, r2 - 10, ui::clWhite, ui::clWhite);
  // The gap at the top marks where the sequence starts and ends.
  canvas.FillRect(cx - 10, cy - r2 - 10, 20, 20, ui::clWhite);
  // The sequence length ends left of the gap and "1" starts right of it, so neither covers the other.
  ui::TextStyle beforeGap = Black();
  beforeGap.halign = ui::HAlign::Right;
  canvas.Text(cx - 20, cy - r2 + 10, std::to_string(protein.Sequence.size()), beforeGap);
  canvas.Text(cx + 10, cy - r2 + 10, "1", Black());
  Llevel2.SetCaption(protein.Name);
}

void TFormXchart::DoCalculations(ui::Canvas& canvas, int width, int height) {
  const int selected = SelectedProteinIndex;
  const int proteins = static_cast<int>(Proteins.size());
  if (selected <= 0 || selected >= proteins) return;
  const int cutoff = TbScoreCutoff.Position();
  for (size_t i = 1; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    // The score has to be strictly above the cutoff: at cutoff 20 a score of 20 is skipped and
    // 20.5 is drawn.
    if (!r.Crosslink || !(r.resultscore > static_cast<float>(cutoff)) || r.ProteinAID != selected) continue;
    // Results of an earlier search space or candidate list are not this picture's.
    if (r.ProteinBID < 0 || r.ProteinBID >= proteins || r.Crosslinkpointer <= 0 ||
        r.Crosslinkpointer >= static_cast<int>(Crosslinks.size()))
      continue;
    const Tcrosslink& link = Crosslinks[static_cast<size_t>(r.Crosslinkpointer)];
    const TProtein& a = Proteins[static_cast<size_t>(r.ProteinAID)];
    drawXlinks(canvas, width, height, a.Name, Proteins[static_cast<size_t>(r.ProteinBID)].Name, link.AbsoluteResA,
               link.AbsoluteResB, static_cast<int>(a.Sequence.size()));
  }
}

void TFormXchart::drawXlinks(ui::Canvas& canvas, int width, int height, const std::string& myname1,
                             const std::string& myname2, int myk1, int /*myk2*/, int mylength) {
  if (mylength <= 0) return;
  x0 = width / 4;
  y0 = height / 2;
  // The angle is measured clockwise from the top, since x uses sin and y uses minus cos; residue
  // 50 of 200 gives π/2, a spoke pointing right.
  angle = 2.0 * myk1 * kPi / mylength;
  auto at = [&](double rho) {
    // Points are truncated to whole pixels.
    return ui::PointF{std::trunc(x0 + rho * std::sin(angle)), std::trunc(y0 - rho * std::cos(angle))};
  };
  // Labels on the left half end at their point, so they run away from the ring, not across
  // it; the name is the short one, the list beside holds the whole.
  ui::TextStyle outward = Black();
  if (std::sin(angle) < 0) outward.halign = ui::HAlign::Right;
  auto spoke = [&](double tip, double nameAt, double numberAt) {
    const ui::PointF end = at(tip), name = at(nameAt), number = at(numberAt);
    canvas.Line(x0, y0, end.x, end.y, ui::clBlack);
    canvas.Text(name.x, name.y, ProteinLabel(myname2), outward);
    canvas.Text(number.x, number.y, std::to_string(myk1), outward);
  };
  if (myname1 == myname2) {
    // Names decide intra against inter. With R = 150 an intra spoke ends at 75, its name sits at
    // 153 and its number at 93.5.
    if (CBIntra.Checked()) spoke(5.0 * R / 10, 9.0 * (R + 20) / 10, 5.5 * (R + 20) / 10);
  } else if (CBInter.Checked()) {
    // With R = 150 an inter spoke reaches 195, beyond the ring, with the name at 221 and the
    // number at 119.
    spoke(13.0 * R / 10, 13.0 * (R + 20) / 10, 7.0 * (R + 20) / 10);
  }
}

void TFormXchart::SaveReport() {
  if (ui::RefusedWhileBusy()) return;
  if (!SaveDialog1.Execute()) return;
  const std::string path = ui::WithExtension(SaveDialog1.FileName, ".bmp");
  // The size of the last on-screen drawing is used; before the first paint the form's own size is
  // used.
  const int width = width_ > 0 ? width_ : Width, height = height_ > 0 ? height_ : Height;
  if (!ui::SaveChartPicture(Image1, path, width, height, "bmp")) ui::ReportUnwritableFile(path);
}

void TFormXchart::FormShow() { PopulateProteinListbox(); }

void TFormXchart::LbProximityMapClick() {
  const int item = LbProximityMap.ItemIndex();
  if (item < 0 || item >= LbProximityMap.Items.Count()) return;
  const std::string& name = LbProximityMap.Items[item];
  // The first protein with that name becomes the choice; if none matches, the choice and the
  // picture stay as they were.
  for (size_t i = 0; i < Proteins.size(); ++i) {
    if (Proteins[i].Name != name) continue;
    SelectedProteinIndex = static_cast<int>(i);
    Redraw();
    return;
  }
}

void TFormXchart::CBIntraClick() { Redraw(); }
void TFormXchart::CBInterClick() { Redraw(); }

void TFormXchart::TbScoreCutoffChange() {
  // The label is updated before the redraw so that it matches the cutoff the spokes were filtered
  // by.
  LscoreCutoff.SetCaption(std::to_string(TbScoreCutoff.Position()));
  Redraw();
}

void TFormXchart::BsaveClick() { SaveReport(); }

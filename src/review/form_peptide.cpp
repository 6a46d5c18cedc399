/*
 * Draws peptides A, B and C of a result as three strips of 3 × kCells text cells, each painted on
 * its own chart by DrawStrip from the arrays in strips_. DrawPeptide writes the letters into the
 * middle row. FragIon then puts a slash for each observed y/z ion in the top row and each b/c ion
 * in the bottom row, and DrawExpected marks with ':' the gaps that proton mobility predicts will
 * cleave; each writer ends with Redraw. WireStrip turns mouse positions into cells. Hovering a top
 * or bottom mark overlays theoretical fragments in FormChart, and clicking a middle-row letter
 * moves the cross-link site and reselects the current result through FormOverscan.
 */
#include "review/form_peptide.h"

#include <algorithm>

#include "model/globals.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_overscan.h"
#include "ui/chart_picture.h"
#include "ui/host.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

constexpr ui::Color kSilver = 0xC0C0C0, kRed = 0x0000FF, kBlue = 0xFF0000, kLime = 0x00FF00;
constexpr ui::Color kOverlayFoundY = 0xFF0000, kOverlayFoundB = 0x00FA78, kOverlayMissing = 0x0000FF;
// Highest cell DrawPeptide may write. Letters stop at p = 198, the 100th letter, and the gap after
// that letter (p = 199) is not blanked.
constexpr int kLastPosition = 198;
// For b/c overlays, an average intensity at or above this value gives a fixed depth of this value;
// below it the depth is twice the average. For example, an average of 3,000,000 gives 6,000,000,
// and an average of 6,000,000 gives 5,000,000.
constexpr int kDeepestBC = 5000000;
// Height of each chart and of the copied image; it matches the 71-pixel strip panels.
constexpr int kStripHeight = 71;
// Indexed by strip − 1: the colour of the left and right end bars of strips A, B and C.
const ui::Color kEndBarColors[3] = {0x00FFFF, 0x40FF00, 0x2D1CFD};

// Vertical placement and font size of one row of cells; kRows is indexed by Row.
struct RowStyle {
  int y, height;
  double sizePt;
};
// Text positions only. The hit test in WireStrip uses its own bands: py below 20 is the top row,
// below 40 the middle row, and below 60 the bottom row.
constexpr RowStyle kRows[3] = {{0, 20, 18}, {20, 30, 14}, {40, 20, 18}};

// Rejects 0 as well as negatives and anything past the end, so slot 0 of these tables is never
// returned.
bool ValidIndex(int i, size_t size) { return i > 0 && static_cast<size_t>(i) < size; }

// Null when either the protein or the peptide index is out of range; every caller returns early on
// null.
const TPeptide* PeptideAt(int protein, int peptide) {
  if (!ValidIndex(protein, Proteins.size())) return nullptr;
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  return ValidIndex(peptide, peptides.size()) ? &peptides[static_cast<size_t>(peptide)] : nullptr;
}

const TScanResult* CurrentResultRecord() {
  return ValidIndex(CurrentResult, ScanResults.size()) ? &ScanResults[static_cast<size_t>(CurrentResult)] : nullptr;
}

const TScan* ScanAt(int scan) { return ValidIndex(scan, Scans.size()) ? &Scans[static_cast<size_t>(scan)] : nullptr; }

// Null unless the result is flagged as a cross-link and its pointer is in range. The pointer is
// non-const because MoveXlink edits the record through it.
Tcrosslink* CrosslinkOf(const TScanResult& r) {
  if (!r.Crosslink || !ValidIndex(r.Crosslinkpointer, Crosslinks.size())) return nullptr;
  return &Crosslinks[static_cast<size_t>(r.Crosslinkpointer)];
}

// The gap after residue r of the peptide itself.
int Gap(const TPeptide& p, int r) { return p.PreThree.empty() ? 2 * r - 1 : 2 * r + 5; }

bool OnStrip(int p) { return p >= 0 && p < TFormPeptide::kCells; }

// The result's peptide of a strip (1 A, 2 B, 3 C) by its IDs.
std::pair<int, int> ResultPeptide(const TScanResult& r, int strip) {
  if (strip == 1) return {r.ProteinAID, r.PeptideAID};
  if (strip == 2) return {r.ProteinBID, r.PeptideBID};
  // Any strip number other than 1 or 2 gets peptide C.
  return {r.ProteinCID, r.PeptideCID};
}

}  // namespace

// Counts R and H over every residue but the last. For "PEPTRHK": nR = 1 and nH = 1, so charge 1 is
// NonMobile and charge 2 is PartiallyMobile (1 + 1 is not below 2). Charge 0, used when no scan is
// found, is always NonMobile because nR ≥ 0.
Mobility MobilityState(std::string_view sequence, int charge) {
  int nR = 0, nH = 0;
  for (size_t i = 0; i + 1 < sequence.size(); ++i) {
    nR += sequence[i] == 'R';
    nH += sequence[i] == 'H';
  }
  if (nR >= charge) return Mobility::NonMobile;
  if (nR + nH < charge) return Mobility::Mobile;
  return Mobility::PartiallyMobile;
}

TFormPeptide::TFormPeptide()
    : ui::Form("FormPeptide", "Current Peptide / Crosslink. (Click any residue to change X-link site)", 1283, 217) {
  Button1.Width = Button1.Height = 25;
  // Wide enough for the legend in two columns beside a single strip.
  PanelRight.Width = 250;
  Button1.SetHint("Save Graphics");
  Button1.OnClick = [this] { Button1Click(); };
  LLegendB.SetColor(kLime);
  LLegendY.SetColor(kBlue);
  LLegendX.SetColor(kRed);
  // Each strip gets its drawing, hover and click handlers before FormCreate clears and redraws
  // them.
  for (int strip = 1; strip <= 3; ++strip) WireStrip(strip);
  FormCreate();
}

// Any strip other than 1 or 2 maps to StripC.
ui::Chart& TFormPeptide::ChartOf(int strip) { return strip == 1 ? StripA : strip == 2 ? StripB : StripC; }

void TFormPeptide::WireStrip(int strip) {
  ui::Chart& chart = ChartOf(strip);
  ui::UseAsDrawingSurface(chart);
  chart.Height = kStripHeight;
  chart.OnAfterDraw = [this, strip](ui::Canvas& canvas, int, int) { DrawStrip(strip, canvas); };
  // The cast truncates toward zero, so px = 5 gives (5 − 10) / 15 ≈ −0.33 → p = 0. The explicit px
  // ≥ kCellLeft test rejects such points. Row and p are set even when the point is outside, but
  // callers use them only when the result is true.
  auto cellAt = [](const ui::ChartMouse& m, Row& row, int& p) {
    p = static_cast<int>((m.px - kCellLeft) / kCellWidth);
    row = m.py < 20 ? TopRow : m.py < 40 ? MiddleRow : BottomRow;
    return m.px >= kCellLeft && OnStrip(p) && m.py >= 0 && m.py < 60;
  };
  // hover_ tracks a single cell across all three strips. Moving within the same cell does nothing.
  // On a change, CellLeave for the old cell runs before CellEnter for the new one, so the overlay
  // is cleared before the next one is drawn. A strip value of 0 means nothing is hovered.
  chart.OnMouseMove = [this, strip, cellAt](const ui::ChartMouse& m) {
    Row row;
    int p;
    const bool inside = cellAt(m, row, p);
    if (inside && hover_.strip == strip && hover_.row == row && hover_.p == p) return;
    if (hover_.strip != 0) CellLeave(hover_.strip, static_cast<Row>(hover_.row), hover_.p);
    hover_ = inside ? Hover{strip, row, p} : Hover{};
    if (inside) CellEnter(strip, row, p);
  };
  // Only middle-row cells react to a click; the top and bottom rows respond to hovering alone.
  chart.OnMouseClick = [this, strip, cellAt](const ui::ChartMouse& m) {
    Row row;
    int p;
    if (cellAt(m, row, p) && row == MiddleRow) CellClick(strip, p);
  };
}

void TFormPeptide::DrawStrip(int strip, ui::Canvas& canvas) const {
  const Strip& cells = strips_[static_cast<size_t>(strip - 1)];
  const double height = kStripHeight;
  // White background from the left edge through the right end bar, then the two 8-pixel end bars
  // at x = 0 and x = EndBarLeft.
  canvas.FillRect(0, 0, EndBarLeft + 8, height, ui::clWhite);
  canvas.FillRect(0, 0, 8, height, kEndBarColors[strip - 1]);
  canvas.FillRect(EndBarLeft, 0, 8, height, kEndBarColors[strip - 1]);
  for (int row = 0; row < 3; ++row) {
    for (int p = 0; p < kCells; ++p) {
      const Cell& c = cells[static_cast<size_t>(row)][static_cast<size_t>(p)];
      // The single spaces DrawPeptide leaves in gap cells are placeholders and draw nothing.
      if (c.text.empty() || c.text == " ") continue;
      ui::TextStyle style;
      style.sizePt = kRows[row].sizePt;
      style.color = c.color;
      // Top and bottom marks are always bold. In the middle row only the gap marks (odd p, such as
      // ':' and '|') are bold; the letters are not.
      style.bold = row != MiddleRow || p % 2 == 1;
      style.halign = ui::HAlign::Center;
      style.valign = ui::VAlign::Top;
      // Text is centred in its cell: p = 2 gives x = 10 + 30 + 7.5 = 47.5.
      canvas.Text(kCellLeft + kCellWidth * p + kCellWidth / 2.0, kRows[row].y, c.text, style);
    }
  }
}

void TFormPeptide::Redraw(int strip) { ChartOf(strip).Changed(); }

// Uses at(), so a strip outside 1..3, a bad row or a p outside 0..kCells−1 throws
// std::out_of_range, whereas StripOf does no check.
const TFormPeptide::Cell& TFormPeptide::StripCell(int strip, Row row, int p) const {
  return strips_.at(static_cast<size_t>(strip - 1)).at(static_cast<size_t>(row)).at(static_cast<size_t>(p));
}

void TFormPeptide::CreateFragArrays() {
  for (int strip = 1; strip <= 3; ++strip) ClearStrip(strip);
}

void TFormPeptide::ClearStrip(int strip) {
  Strip& s = StripOf(strip);
  for (int p = 0; p < kCells; ++p) {
    const size_t i = static_cast<size_t>(p);
    s[TopRow][i] = Cell{"", kBlue};
    // Default colours give letters (even p) black and gaps (odd p) silver.
    s[MiddleRow][i] = Cell{"", p % 2 ? kSilver : ui::clBlack};
    s[BottomRow][i] = Cell{"", kLime};
  }
  Redraw(strip);
}

void TFormPeptide::FormCreate() {
  CreateFragArrays();
  // With PanelRight at 250 this makes the window 446 wide; FitWidthToLetters widens it when a
  // peptide is drawn.
  Width = 196 + PanelRight.Width;  // room for a short strip beside the legend
  Left = 25;
  Top = 625;
  Height = 111;
  // At this height the window shows strip A alone; showing a pair or a triple makes room
  // for the others.
  PanelPepB.Height = 0;
  PanelPepC.Height = 0;
  // Sets EndBarLeft for the starting width.
  FormResize();
}

// Only shrinks the window: it caps the height at 254 and the width at 1500, then places the right
// end bar 70 pixels inside the width (446 → 376).
void TFormPeptide::FormResize() {
  Height = std::min(Height, 254);
  Width = std::min(Width, 1500);
  EndBarLeft = Width - 70;
}

void TFormPeptide::Button1Click() {
  // Captures strip A alone, at least 1 pixel wide.
  const std::string image = ui::ChartPicture(StripA, std::max(1, Width - 33), kStripHeight, "bmp");
  if (!image.empty()) ui::host().SetClipboardImage(image, "image/bmp");
  ui::host().ShowMessage("Image copied to clipboard");
}

void TFormPeptide::DrawPeptideA(int R, int P, int E) { DrawPeptide(1, R, P, E); }
void TFormPeptide::DrawPeptideB(int R, int P, int E) { DrawPeptide(2, R, P, E); }
void TFormPeptide::DrawPeptideC(int R, int P, int E) { DrawPeptide(3, R, P, E); }

// With R > 0, P and E are replaced by the IDs that result holds for this strip, and an
// out-of-range R draws nothing. With R ≤ 0, P and E are used as given, and no cross-link site is
// shown because there is no result.
void TFormPeptide::DrawPeptide(int strip, int R, int P, int E) {
  const TScanResult* result = R > 0 && ValidIndex(R, ScanResults.size()) ? &ScanResults[static_cast<size_t>(R)] : nullptr;
  if (R > 0) {
    if (result == nullptr) return;
    std::tie(P, E) = ResultPeptide(*result, strip);
  }
  const TPeptide* peptide = PeptideAt(P, E);
  if (peptide == nullptr) return;
  const std::string text = peptide->PreThree + peptide->sequence + peptide->PostThree;
  // Positions of the linked residues within the text (1-based), 0 for none.
  int link1 = 0, link2 = 0;
  // Link positions count from 1 over the whole shown text. With a 3-letter PreThree and
  // RelativeResA = 2, link1 = 5, which is letter 5 in cell p = 8.
  if (const Tcrosslink* x = result ? CrosslinkOf(*result) : nullptr) {
    const int pre = static_cast<int>(peptide->PreThree.size());
    // Only strip C carries two sites, CA and CB, read from the record's Extra part.
    const int r1 = strip == 1 ? x->RelativeResA : strip == 2 ? x->RelativeResB : x->Extra.Get().RelativeResCA;
    link1 = r1 > 0 ? pre + r1 : 0;
    link2 = strip == 3 && x->Extra.Get().RelativeResCB > 0 ? pre + x->Extra.Get().RelativeResCB : 0;
  }
  // Drawing A also clears B, and drawing C clears only C, while drawing B clears nothing. A must
  // therefore be drawn before B, or B keeps the marks left from earlier.
  if (strip == 1) {
    ClearStrip(1);
    ClearStrip(2);
  } else if (strip == 3) {
    ClearStrip(3);
  }
  Strip& s = StripOf(strip);
  // Restores the middle-row colours for strip B, which is not cleared, so an earlier red link site
  // does not remain.
  for (int p = 0; p < kCells; ++p) s[MiddleRow][static_cast<size_t>(p)].color = p % 2 ? kSilver : ui::clBlack;
  const int length = static_cast<int>(text.size());
  const int flankingAfter = static_cast<int>(peptide->PostThree.size());
  for (int k = 1; k <= length; ++k) {
    const int p = 2 * (k - 1);
    if (p > kLastPosition) break;
    Cell& letter = s[MiddleRow][static_cast<size_t>(p)];
    // The residue code 'O' is shown as "Mo".
    letter.text = text[static_cast<size_t>(k - 1)] == 'O' ? "Mo" : std::string(1, text[static_cast<size_t>(k - 1)]);
    // Greys the first three letters when PreThree is non-empty and the last PostThree.size()
    // letters.
    const bool flanking = (!peptide->PreThree.empty() && k <= 3) || k > length - flankingAfter;
    letter.color = flanking ? kSilver : ui::clBlack;
    if (k == link1 || k == link2) letter.color = kRed;
    if (p + 1 > kLastPosition) break;
    // Blanks the gap after each letter in all three rows, which erases any slash there. FragIon
    // and DrawExpected must therefore run after DrawPeptide.
    for (int row = 0; row < 3; ++row) s[static_cast<size_t>(row)][static_cast<size_t>(p + 1)].text = " ";
  }
  Redraw(strip);
  FitWidthToLetters(length);
}

void TFormPeptide::FitWidthToLetters(int letters) {
  // The letters and gaps, the end bar after them and the legend panel beside them.
  constexpr int kEndBarWidth = 8, kMargins = 24;
  // For example, 30 letters need 60 cells: 10 + 900 + 8 + 24 + 250 = 1192. Past 100 letters the
  // cell count stops at kCells, and FormResize then caps the width at 1500.
  const int cells = std::min(kCells, 2 * letters);
  const int needed = kCellLeft + kCellWidth * cells + kEndBarWidth + kMargins + PanelRight.Width;
  if (Width >= needed) return;
  Width = needed;
  FormResize();
  Changed();
}

void TFormPeptide::FragIonA(int n, const std::string& ion) { FragIon(1, CurrentProtein, CurrentPeptide, n, ion); }
void TFormPeptide::FragIonB(int n, const std::string& ion) { FragIon(2, CurrentProteinB, CurrentPeptideB, n, ion); }
void TFormPeptide::FragIonC(int n, const std::string& ion) { FragIon(3, CurrentProteinC, CurrentPeptideC, n, ion); }

void TFormPeptide::FragIon(int strip, int protein, int peptideIndex, int n, const std::string& ion) {
  const TPeptide* peptide = PeptideAt(protein, peptideIndex);
  if (peptide == nullptr) return;
  Strip& s = StripOf(strip);
  const int length = static_cast<int>(peptide->sequence.size());
  // Puts a slash in the given outer row and a '|' in the middle row of the same gap. A gap off the
  // strip is not drawn.
  auto mark = [&](int gap, Row slash) {
    if (!OnStrip(gap)) {
      ui::Log("");
      return;
    }
    s[slash][static_cast<size_t>(gap)].text = "/";
    s[MiddleRow][static_cast<size_t>(gap)].text = "|";
  };
  // Ion "y" or any name starting with 'z' marks the cleavage after residue length − n. With 10
  // residues, y3 gives residue 7, which is gap 13 without PreThree or 19 with it. n = length gives
  // 0 and is skipped. Ion "b" or any name starting with 'c' marks the gap after residue n. Any
  // other ion name leaves the strip unchanged apart from the redraw.
  if (ion == "y" || ion.starts_with("z")) {
    const int c = length - n;
    if (c > 0) mark(Gap(*peptide, c), TopRow);
  } else if (ion == "b" || ion.starts_with("c")) {
    mark(Gap(*peptide, n), BottomRow);
  }
  Redraw(strip);
}

void TFormPeptide::DrawExpectedFragmentsA() {
  const TPeptide* peptide = PeptideAt(CurrentProtein, CurrentPeptide);
  if (peptide == nullptr) return;
  DrawExpected(1, peptide->PreThree, peptide->sequence);
}

// The flanking text comes from CurrentProteinB/CurrentPeptideB, but the sequence comes from the
// current result's B IDs; both must exist.
void TFormPeptide::DrawExpectedFragmentsB() {
  const TPeptide* flanks = PeptideAt(CurrentProteinB, CurrentPeptideB);
  const TScanResult* r = CurrentResultRecord();
  const TPeptide* peptide = r ? PeptideAt(r->ProteinBID, r->PeptideBID) : nullptr;
  if (flanks == nullptr || peptide == nullptr) return;
  DrawExpected(2, flanks->PreThree, peptide->sequence);
}

void TFormPeptide::DrawExpected(int strip, std::string_view preThree, std::string_view sequence) {
  const TScanResult* r = CurrentResultRecord();
  // The charge comes from the result's scan when there is a current result, otherwise from
  // CurrentScan. With neither, the charge is 0, which MobilityState treats as NonMobile.
  const TScan* scan = ScanAt(r ? r->ScanID : CurrentScan);
  const int charge = scan ? scan->numcharge : 0;
  const Mobility state = MobilityState(sequence, charge);
  Strip& s = StripOf(strip);
  const int length = static_cast<int>(sequence.size());
  for (int i = 1; i < length; ++i) {
    bool expected = false;
    // Looks up the residue pair (i, i + 1) in ProMobTable, starting at row 1. Mobile accepts any
    // matching row, NonMobile needs fragNM == 1 and PartiallyMobile needs fragPM == 1. The first
    // qualifying row ends the search.
    for (size_t j = 1; j < ProMobTable.size() && !expected; ++j) {
      const TProMobFragment& row = ProMobTable[j];
      if (row.fragpep.size() != 2 || row.fragpep[0] != sequence[static_cast<size_t>(i - 1)] ||
          row.fragpep[1] != sequence[static_cast<size_t>(i)])
        continue;
      expected = state == Mobility::Mobile || (state == Mobility::NonMobile && row.fragNM == 1) ||
                 (state == Mobility::PartiallyMobile && row.fragPM == 1);
    }
    // Same gap numbering as Gap: 2i − 1 without PreThree, or 2i + 5 with three flanking letters.
    const int g = preThree.empty() ? 2 * i - 1 : 2 * i + 5;
    if (!expected || !OnStrip(g)) continue;
    const size_t at = static_cast<size_t>(g);
    Cell& c = s[MiddleRow][at];
    c.text = ":";
    // The ':' replaces any '|' FragIon wrote, so the colour carries the observation instead. It is
    // blue if a y slash sits above, lime if a b slash sits below, silver for the first gap and red
    // otherwise. FragIon must run first for these colours.
    c.color = s[TopRow][at].text == "/" ? kBlue : s[BottomRow][at].text == "/" ? kLime : i == 1 ? kSilver : kRed;
  }
  Redraw(strip);
}

// The ion text is ignored; the row that was hovered decides y or b.
void TFormPeptide::DrawYZ(int strip, const std::string&, int position) { DrawOverlay(strip, position, true); }
void TFormPeptide::DrawBC(int strip, const std::string&, int position) { DrawOverlay(strip, position, false); }

void TFormPeptide::DrawOverlay(int strip, int position, bool yz) {
  const TScanResult* r = CurrentResultRecord();
  // Needs a current result with non-zero A IDs and at least one theoretical fragment. Otherwise
  // the overlay is left as it was.
  if (r == nullptr || r->ProteinAID == 0 || r->PeptideAID == 0 || FragmentCount(CidFragment) < 1) return;
  ui::ChartSeries& overlay = FormChart->SeriesOverlay();
  overlay.Clear();
  const auto [protein, peptideIndex] = ResultPeptide(*r, strip);
  const TPeptide* peptide = PeptideAt(protein, peptideIndex);
  if (peptide == nullptr) return;
  const std::string sequence(peptide->sequence);
  const int length = static_cast<int>(sequence.size());
  // Inverts the gap numbering. For gap 13 without PreThree, t = 13 gives residue 7. For a
  // 10-residue peptide that is y3 (n = 3), matching FragIon's y3 mark, or b7 (n = 7).
  const int t = peptide->PreThree.empty() ? position : position - 6;
  const int residue = t / 2 + 1;
  const int n = yz ? length - residue : residue;
  // The clamp keeps substr in range when the gap lies in the flanking text.
  const int shown = std::clamp(n, 0, length);
  const std::string residues = yz ? sequence.substr(static_cast<size_t>(length - shown)) : sequence.substr(0, static_cast<size_t>(shown));
  const TScan* scan = ScanAt(r->ScanID);
  const TScan blank;
  // Without a valid scan, a default-constructed TScan supplies the charge limit and the peaks
  // instead.
  const TScan& s = scan ? *scan : blank;
  const int64_t average = ui::Round(s.AverageMonoIntensity);
  const double depth = !yz && average >= kDeepestBC ? kDeepestBC : 2.0 * static_cast<double>(average);
  const char* letter = strip == 1 ? "A" : strip == 2 ? "B" : "C";
  const char first = yz ? 'y' : 'b';
  overlay.SetActive(true);
  FormChart->Chart1.BeginUpdate();
  for (int k = 0; k < FragmentCount(CidFragment); ++k) {
    const size_t i = static_cast<size_t>(k);
    const std::string& ion = CidFragment.ion[i];
    // Keeps fragments of this strip's peptide whose ion starts with 'y' or 'b' (not z or c), whose
    // count equals n and whose charge does not exceed the scan's charge.
    if (!(CidFragment.ABC[i] == letter) || ion.empty() || ion[0] != first || CidFragment.count[i] != n ||
        CidFragment.Z[i] > s.numcharge)
      continue;
    const float mz = CidFragment.mz[i];
    // A fragment counts as found when any peak lies within ToleranceMS2 of its m/z, boundary
    // included.
    const bool found = std::any_of(s.mz.begin(), s.mz.end(), [&](float m) { return std::abs(m - mz) <= ToleranceMS2; });
    // For example, "y3 (2+) (PEK)": ion type, number, charge and the residues the fragment holds.
    const std::string label = std::string(1, first) + std::to_string(n) + " (" + std::to_string(CidFragment.Z[i]) +
                              "+)" + " (" + residues + ")";
    // Drawn downward, at negative intensity.
    overlay.Add(mz, -depth, label, found ? (yz ? kOverlayFoundY : kOverlayFoundB) : kOverlayMissing);
  }
  FormChart->Chart1.EndUpdate();
}

void TFormPeptide::MoveXlink(int strip, int position) {
  const TScanResult* r = CurrentResultRecord();
  Tcrosslink* x = r ? CrosslinkOf(*r) : nullptr;
  // Only an even position (a letter cell) of a cross-linked result moves the site.
  if (x == nullptr || position % 2 != 0 || !OnStrip(position)) return;
  const auto [protein, peptideIndex] = ResultPeptide(*r, strip);
  const TPeptide* peptide = PeptideAt(protein, peptideIndex);
  if (peptide == nullptr) return;
  // For example, with a 3-letter PreThree a click at p = 10 gives k = 6 and residue 3; absolute =
  // FirstRes + 2. Clicks on flanking letters fall outside 1..length and are ignored.
  const int k = position / 2 + 1;  // letter of the shown text
  const int pre = static_cast<int>(peptide->PreThree.size());
  const int residue = k - pre;
  if (residue < 1 || residue > static_cast<int>(peptide->sequence.size())) return;
  // The absolute site moves with the relative one, so every reader of the record agrees.
  const int absolute = peptide->FirstRes + residue - 1;
  if (strip == 1) {
    x->RelativeResA = residue;
    x->AbsoluteResA = absolute;
  } else if (strip == 2) {
    x->RelativeResB = residue;
    x->AbsoluteResB = absolute;
  } else {
    TcrosslinkExtra& more = x->Extra.Edit();
    // Strip C sets both of its sites to the clicked residue.
    more.RelativeResCA = more.RelativeResCB = residue;
    more.AbsoluteResCA = more.AbsoluteResCB = absolute;
  }
  // Reselecting the result redraws the strips and the spectrum with the moved site.
  FormOverscan->SelectAResult(CurrentResult);
}

void TFormPeptide::CellEnter(int strip, Row row, int p) {
  // Middle-row cells react only to clicks.
  if (row == MiddleRow) return;
  if (StripCell(strip, row, p).text.empty()) {
    FormChart->SeriesOverlay().Clear();
    return;
  }
  // A gap holding the " " placeholder counts as non-empty, so hovering it also draws an overlay.
  if (row == TopRow)
    DrawYZ(strip, "y", p);
  else
    DrawBC(strip, "b", p);
}

void TFormPeptide::CellLeave(int, Row row, int) {
  if (row != MiddleRow) FormChart->SeriesOverlay().Clear();
}

void TFormPeptide::CellClick(int strip, int p) {
  // An empty middle cell clears the overlay; MoveXlink then ignores odd positions (gaps) on its
  // own.
  if (StripCell(strip, MiddleRow, p).text.empty()) FormChart->SeriesOverlay().Clear();
  MoveXlink(strip, p);
}

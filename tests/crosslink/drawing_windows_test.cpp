// The two cross-link drawings: the proximity ring of one protein and the bars of every
// included protein with their links, recorded on a canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crosslink/form_gfxlink.h"
#include "crosslink/form_xchart.h"
#include "model/globals.h"
#include "shell/program_test.h"
#include "support/recording_canvas.h"

namespace {

using Kind = RecordingCanvas::Kind;

class CrossLinkDrawings : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Proteins.resize(1);
    ScanResults.resize(1);
    Crosslinks.resize(1);
  }
  int AddProtein(const std::string& name, int length, bool include = true) {
    TProtein& p = Proteins.emplace_back();
    p.Name = name;
    p.Sequence = std::string(static_cast<size_t>(length), 'K');
    p.SelectedForCrosslink = include;
    p.IncludeProtein = include;
    ProteinCount = static_cast<int>(Proteins.size()) - 1;
    return ProteinCount;
  }
  // A cross-link result of protein a residue ra with protein b residue rb (and c when given).
  int AddLink(int a, int ra, int b, int rb, float score, int c = 0, int rca = 0, int rcb = 0) {
    Tcrosslink& k = Crosslinks.emplace_back();
    k.ProteinA = a;
    k.ProteinB = b;
    k.Extra.Edit().ProteinC = c;
    k.AbsoluteResA = ra;
    k.AbsoluteResB = rb;
    k.Extra.Edit().AbsoluteResCA = rca;
    k.Extra.Edit().AbsoluteResCB = rcb;
    TScanResult& r = ScanResults.emplace_back();
    r.Crosslink = true;
    r.Crosslinkpointer = static_cast<int>(Crosslinks.size()) - 1;
    r.ProteinAID = a;
    r.ProteinBID = b;
    r.ProteinCID = c;
    r.resultscore = score;
    ResultCount = static_cast<int>(ScanResults.size()) - 1;
    return ResultCount;
  }
};

// ---- the proximity map ----

TEST_F(CrossLinkDrawings, ProximityListNamesTheProteinsChosenForCrossLinking) {
  TFormXchart form;
  Proteins.resize(1);
  form.PopulateProteinListbox();
  EXPECT_EQ(host_->messages, std::vector<std::string>{"No proteins loaded yet"});
  EXPECT_EQ(form.LbProximityMap.Items.Count(), 0);

  host_->messages.clear();
  // A protein added with include false is left out of the list, and no message is given.
  AddProtein("RPB1", 100, false);
  form.PopulateProteinListbox();
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(form.LbProximityMap.Items.Count(), 0);

  AddProtein("RPB2", 100);
  AddProtein("RPB3", 100);
  form.PopulateProteinListbox();
  // Only proteins chosen for cross-linking are listed, in the order of their entries.
  EXPECT_EQ(form.LbProximityMap.Items.Items(), (std::vector<std::string>{"RPB2", "RPB3"}));
}

// Odd sizes check that integer division is used: 401 and 301 give a centre of (100, 150), not
// (100.25, 150.5).
TEST_F(CrossLinkDrawings, TheRingIsCentredInTheLeftHalfWithAGapAtTheTop) {
  TFormXchart form;
  AddProtein("RPB1", 1733);
  RecordingCanvas before;
  form.GFXinit(before, 400, 300);
  // A protein exists, but none is chosen in the list yet, so GFXinit records nothing.
  EXPECT_TRUE(before.items.empty()) << "nothing is drawn before a protein is chosen";

  form.LbProximityMap.Items.Add("RPB1");
  form.LbProximityMap.SetItemIndex(0);
  form.LbProximityMapClick();
  RecordingCanvas canvas;
  form.GFXinit(canvas, 401, 301);
  // Integer halves and quarters: centre (100, 150), R = 75, ring radius 50.
  EXPECT_EQ(form.R, 75);
  EXPECT_EQ(form.r2, 50);
  const auto ellipses = canvas.Of(Kind::Ellipse);
  ASSERT_EQ(ellipses.size(), 2u);
  // An ellipse item records the centre in x1, y1 and the radius in x2. The blue disc of radius 50
  // is covered by a white disc of radius 40, which leaves the ring.
  EXPECT_EQ(std::vector<double>({ellipses[0].x1, ellipses[0].y1, ellipses[0].x2}), std::vector<double>({100, 150, 50}));
  EXPECT_EQ(ellipses[0].fill, ui::clBlue);
  EXPECT_EQ(ellipses[1].x2, 40) << "a ring 10 pixels wide";
  EXPECT_EQ(ellipses[1].fill, ui::clWhite);
  const auto fills = canvas.Of(Kind::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  // The gap box spans x 90 to 110 and y 90 to 110, around (100, 100). That point is 50 above the
  // centre, where the ring's top lies.
  EXPECT_EQ(std::vector<double>({fills[1].x1, fills[1].y1, fills[1].x2, fills[1].y2}), std::vector<double>({90, 90, 20, 20}));
  const auto texts = canvas.Of(Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  // The sequence length is written left of the gap and residue 1 right of it. So the residue count
  // runs clockwise from the gap.
  EXPECT_EQ(texts[0].text, "1733");
  EXPECT_EQ(std::vector<double>({texts[0].x1, texts[0].y1}), std::vector<double>({80, 110}));
  EXPECT_EQ(texts[1].text, "1");
  EXPECT_EQ(std::vector<double>({texts[1].x1, texts[1].y1}), std::vector<double>({110, 110}));
  EXPECT_EQ(form.Llevel2.Caption(), "RPB1");
}

// R is set directly, so the drawing does not depend on GFXinit. A 400 by 300 canvas puts the
// centre at (100, 150). A spoke's angle is residue / length of a full turn, measured clockwise
// from the top.
TEST_F(CrossLinkDrawings, SpokesPointAtTheLinkedResidueClockwiseFromTheGap) {
  TFormXchart form;
  form.R = 100;
  struct Case {
    const char* partner;
    int residue;
    double tipX, tipY;  // relative to the centre
    double nameRho;
  };
  // Intra spokes reach 5R/10, inter spokes 13R/10; names at 9(R+20)/10 and 13(R+20)/10.
  const Case cases[] = {
      {"A", 50, 0, 50, 108},    // halfway round: straight down
      {"A", 25, 50, 0, 108},    // a quarter: to the right
      {"B", 75, -130, 0, 156},  // three quarters, another protein: to the left, long
      {"B", 100, 0, -130, 156}, // all the way round: straight up
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    // The sequence length passed is 100, so a residue number is a percentage of the turn.
    form.drawXlinks(canvas, 400, 300, "A", c.partner, c.residue, 7, 100);
    const auto lines = canvas.Of(Kind::Line);
    ASSERT_EQ(lines.size(), 1u) << c.residue;
    EXPECT_EQ(lines[0].x1, 100);
    EXPECT_EQ(lines[0].y1, 150);
    EXPECT_NEAR(lines[0].x2 - 100, c.tipX, 1.0) << c.residue;
    EXPECT_NEAR(lines[0].y2 - 150, c.tipY, 1.0) << c.residue;
    const auto texts = canvas.Of(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, c.partner);
    // Only the name's distance from the centre is checked, not its direction: 108 = 9 * 120 / 10
    // for the same protein, 156 = 13 * 120 / 10 for another.
    EXPECT_NEAR(std::hypot(texts[0].x1 - 100, texts[0].y1 - 150), c.nameRho, 1.5) << c.residue;
    EXPECT_EQ(texts[1].text, std::to_string(c.residue));
  }
  // A partner's whole FASTA header would run over its neighbours: its short name is drawn.
  RecordingCanvas named;
  form.drawXlinks(named, 400, 300, "A", "sp|P02768|ALBU_HUMAN Serum albumin OS=Homo sapiens GN=ALB", 75, 7, 100);
  ASSERT_EQ(named.Of(Kind::Text).size(), 2u);
  // The drawn name is the header's GN= value.
  EXPECT_EQ(named.Of(Kind::Text)[0].text, "ALB");
  // Residue 1 of 100: almost straight up, a little to the right.
  RecordingCanvas first;
  // Residue 1 of 100 is 3.6 degrees round. The tip at length 50 lies at 50 * sin(3.6) ≈ 3.1 right
  // and 50 * cos(3.6) ≈ 49.9 up, which lands on whole pixels (103, 100).
  form.drawXlinks(first, 400, 300, "A", "A", 1, 1, 100);
  EXPECT_EQ(first.Of(Kind::Line)[0].x2, 103);
  EXPECT_EQ(first.Of(Kind::Line)[0].y2, 100);
}

TEST_F(CrossLinkDrawings, SpokesFollowTheCutOffTheBoxesAndTheChosenSide) {
  const int a = AddProtein("A", 100), b = AddProtein("B", 100);
  AddLink(a, 10, a, 20, 20);  // equal to the cut-off: not drawn
  AddLink(a, 10, a, 30, 20.5f);
  AddLink(a, 40, b, 5, 50);
  AddLink(b, 5, a, 40, 50);  // the chosen protein on side B: not drawn
  TFormXchart form;
  form.SelectedProteinIndex = a;
  struct Case {
    bool intra, inter;
    size_t spokes;
  };
  // Both boxes give the intra link at 20.5 and the A to B link. Each box alone gives one of them,
  // and neither box gives none.
  for (const Case c : {Case{true, true, 2}, Case{false, true, 1}, Case{true, false, 1}, Case{false, false, 0}}) {
    form.CBIntra.SetChecked(c.intra);
    form.CBInter.SetChecked(c.inter);
    RecordingCanvas canvas;
    form.DoCalculations(canvas, 400, 300);
    EXPECT_EQ(canvas.Of(Kind::Line).size(), c.spokes) << c.intra << c.inter;
  }
  form.CBIntra.SetChecked(true);
  form.CBInter.SetChecked(true);
  form.TbScoreCutoff.SetPosition(19);
  EXPECT_EQ(form.LscoreCutoff.Caption(), "19");
  RecordingCanvas lower;
  form.DoCalculations(lower, 400, 300);
  // At 19 the score of 20 also passes. The link with A on side B still does not, which gives three
  // spokes.
  EXPECT_EQ(lower.Of(Kind::Line).size(), 3u);
}

// Intra or inter is decided by the proteins' names, not their indices. Two entries named A give an
// intra spoke even though the inter box is off.
TEST_F(CrossLinkDrawings, TwoEntriesOfOneNameDrawAnIntraSpoke) {
  const int a = AddProtein("A", 100), twin = AddProtein("A", 100);
  AddLink(a, 10, twin, 20, 30);
  TFormXchart form;
  form.SelectedProteinIndex = a;
  form.CBInter.SetChecked(false);
  RecordingCanvas canvas;
  form.DoCalculations(canvas, 400, 300);
  EXPECT_EQ(canvas.Of(Kind::Line).size(), 1u);
}

TEST_F(CrossLinkDrawings, AProximityMapOfListsThatChangedDrawsNothingStale) {
  const int a = AddProtein("A", 100), b = AddProtein("B", 100);
  AddLink(a, 10, b, 20, 30);
  TFormXchart form;
  form.SelectedProteinIndex = b;
  // The chosen index b is now past the end of the protein list. Both calls must draw nothing
  // rather than read a removed entry.
  Proteins.resize(2);  // a new search space of one protein
  RecordingCanvas gone;
  form.GFXinit(gone, 400, 300);
  form.DoCalculations(gone, 400, 300);
  EXPECT_TRUE(gone.items.empty());
  form.SelectedProteinIndex = a;
  RecordingCanvas partner;
  form.DoCalculations(partner, 400, 300);
  // The link's partner b is now out of range, so its spoke is dropped.
  EXPECT_TRUE(partner.items.empty()) << "the partner protein is gone";
  // The result still points at cross-link 1, which no longer exists. Re-adding B makes the partner
  // valid again, so only the missing candidate stops the drawing.
  Crosslinks.resize(1);
  AddProtein("B", 100);
  RecordingCanvas candidate;
  form.DoCalculations(candidate, 400, 300);
  EXPECT_TRUE(candidate.items.empty()) << "the candidate is gone";
}

// ---- the drawing window ----

class StickyDrawing : public CrossLinkDrawings {
 protected:
  // Each call paints a fresh 1200 by 800 canvas and keeps the items of one kind. PaintDrawing
  // takes the form as const, so repeated calls see the same state.
  std::vector<RecordingCanvas::Item> Painted(const TFormGFXlink& form, Kind kind) {
    RecordingCanvas canvas;
    form.PaintDrawing(canvas, 1200, 800);
    return canvas.Of(kind);
  }
  // Presses on bar S at (X, Y) within it, moves there and releases.
  void Drag(TFormGFXlink& form, int S, int X, int Y) {
    form.MouseDownAnySticky(S, ui::MouseButton::Left, X, Y);
    form.MouseMoveAnySticky(S, X, Y);
    form.MouseUpAnySticky(S);
  }
};

TEST_F(StickyDrawing, BarsGetADividerEveryHundredResidues) {
  AddProtein("long", 250);
  AddProtein("short", 99);
  AddProtein("left out", 300, false);
  TFormGFXlink form;
  // One result entry beyond entry 0 counts as a search having run. Without it the bars get no
  // dividers (see the next test).
  ScanResults.emplace_back();  // a search has run
  ResultCount = 1;
  form.PopulateGraphics();
  // There is one bar entry per protein plus entry 0. The excluded protein's bar exists but is
  // inactive.
  ASSERT_EQ(form.Stickies.size(), 4u);
  EXPECT_FALSE(form.Stickies[3].IsActive);
  const TStickyBox bar = form.Stickies[1].StickyShape;
  // One pixel is drawn per residue: a 250-residue bar is 250 wide and 75 high. Each further bar is
  // offset by 10, so bar 2's label is at 120 + 5.
  EXPECT_EQ(std::vector<int>({bar.Left, bar.Top, bar.Width, bar.Height}), std::vector<int>({110, 110, 250, 75}));
  EXPECT_EQ(form.Stickies[2].StickyLAbel.Left, 125);
  EXPECT_EQ(form.Stickies[2].StickyTitle, "2: short");
  std::vector<std::string> dividers;
  for (const auto& t : Painted(form, Kind::Text))
    if (t.text != form.Stickies[1].StickyTitle && t.text != form.Stickies[2].StickyTitle) dividers.push_back(t.text);
  // The 250-residue bar is marked at 100 and 200. The 99-residue bar has no divider.
  EXPECT_EQ(dividers, (std::vector<std::string>{"100", "200"}));
  const auto lines = Painted(form, Kind::Line);
  ASSERT_EQ(lines.size(), 2u);
  // The first divider is at 110 + 100 and runs from the top, 110, to the bottom, 110 + 75.
  EXPECT_EQ(std::vector<double>({lines[0].x1, lines[0].y1, lines[0].y2}), std::vector<double>({210, 110, 185}));
  // The inactive bar is not painted.
  EXPECT_EQ(Painted(form, Kind::Rectangle).size(), 2u) << "two bars";
}

TEST_F(StickyDrawing, WithoutResultsTheBarsStandWithoutDividers) {
  AddProtein("long", 250);
  TFormGFXlink form;
  form.PopulateGraphics();
  EXPECT_TRUE(Painted(form, Kind::Line).empty());
  EXPECT_EQ(Painted(form, Kind::Rectangle).size(), 1u);
}

// In this window a score equal to the cut-off passes, unlike the proximity map's cut-off.
TEST_F(StickyDrawing, LinksFollowTheirCutOffsAndAreListed) {
  const int a = AddProtein("A", 300), b = AddProtein("B", 300), c = AddProtein("C", 300);
  AddLink(a, 10, a, 50, 15);   // below the default intra cut-off of 20
  AddLink(a, 10, b, 20, 20);   // equal to the inter cut-off: drawn
  AddLink(a, 30, 0, 0, 40);    // no partner protein: nothing
  AddLink(a, 5, b, 6, 25, c, 7, 8);  // three peptides: by the intra cut-off, listed as inter
  TFormGFXlink form;
  form.TbCutoffInter.SetPosition(50);
  form.PopulateGraphics();
  EXPECT_TRUE(form.MIntra.Lines.Empty());
  // The three-peptide link passes on the intra cut-off, 25 against 20. It is listed as A to C and
  // B to C.
  EXPECT_EQ(form.Minter.Lines.Items(), (std::vector<std::string>{"A(5)X C(7)", "B(6)X C(8)"}));

  form.TbCutoffInter.SetPosition(20);
  form.TbCutoffIntra.SetPosition(15);
  EXPECT_EQ(form.LcutoffIntra.Caption(), "15");
  // Moving a slider only updates its label; the lists keep their contents.
  EXPECT_TRUE(form.MIntra.Lines.Empty()) << "a slider takes effect at the next redraw";
  Drag(form, b, 155, 40);  // a drag that leaves the bar where it is
  // A score of 15 now meets the intra cut-off of 15, so the A-A link appears.
  EXPECT_EQ(form.MIntra.Lines.Items(), std::vector<std::string>{"A(10)X A(50)"});
  EXPECT_EQ(form.Minter.Lines.Items(), (std::vector<std::string>{"A(10)X B(20)", "A(5)X C(7)", "B(6)X C(8)"}));

  // Bars of A at (110, 110), B at (120, 120), C at (130, 130), 75 high: an inter line runs
  // from the top of the first bar to the bottom of the second.
  const auto lines = Painted(form, Kind::Line);
  bool found = false;
  // A residue's x is its bar's left plus the residue number. A(10) gives 120, and B(20) gives 120
  // + 20 = 140. The line ends at B's bottom, 120 + 75.
  for (const auto& l : lines) found = found || (l.x1 == 120 && l.y1 == 110 && l.x2 == 140 && l.y2 == 195);
  EXPECT_TRUE(found) << "A(10) to B(20)";
  const auto arcs = Painted(form, Kind::Polyline);
  ASSERT_EQ(arcs.size(), 1u);
  // A half circle above the bar from residue 50 back to residue 10: centre 140, radius 20.
  EXPECT_NEAR(arcs[0].points.front().x, 160, 1e-9);
  EXPECT_NEAR(arcs[0].points.back().x, 120, 1e-9);
  double top = 1e9;
  for (const ui::PointF& p : arcs[0].points) top = std::min(top, p.y);
  // Residues 50 and 10 lie at x 160 and 120. The half circle of radius 20 peaks 20 above the top
  // edge, at y 90.
  EXPECT_NEAR(top, 90, 1e-9);
}

// Swapping the residues of an intra link gives the same half circle, with the points in the same
// order.
TEST_F(StickyDrawing, AnArcReadFromItsHigherResidueIsTheSameHalfCircle) {
  const int a = AddProtein("A", 300);
  AddLink(a, 50, a, 10, 30);
  AddLink(a, 10, a, 50, 30);
  TFormGFXlink form;
  form.PopulateGraphics();
  const auto arcs = Painted(form, Kind::Polyline);
  ASSERT_EQ(arcs.size(), 2u);
  ASSERT_EQ(arcs[0].points.size(), arcs[1].points.size());
  for (size_t i = 0; i < arcs[0].points.size(); ++i) {
    EXPECT_NEAR(arcs[0].points[i].x, arcs[1].points[i].x, 1e-9);
    EXPECT_NEAR(arcs[0].points[i].y, arcs[1].points[i].y, 1e-9);
  }
  EXPECT_LE(arcs[0].points[arcs[0].points.size() / 2].y, 110) << "above the bar's top edge";
}

TEST_F(StickyDrawing, DraggingABarClearsTheLinksMovesItAndRedrawsOnRelease) {
  const int a = AddProtein("A", 300), b = AddProtein("B", 300);
  AddLink(a, 10, b, 20, 30);
  TFormGFXlink form;
  form.PopulateGraphics();
  ASSERT_EQ(form.Minter.Lines.Count(), 1);

  form.MouseDownAnySticky(b, ui::MouseButton::Left, 200, 50);
  // Pressing a bar makes it the current bar, enables dragging, shows its title as the caption, and
  // clears the inter list and all lines until release.
  EXPECT_EQ(form.Currentsticky, b);
  EXPECT_TRUE(form.Dragenabled);
  EXPECT_EQ(form.Caption(), "2: B");
  EXPECT_TRUE(form.Minter.Lines.Empty());
  EXPECT_TRUE(Painted(form, Kind::Line).empty());

  form.MouseMoveAnySticky(b, 200, 50);  // 45 right of and 10 below where it was grabbed
  const TStickyBox& bar = form.Stickies[static_cast<size_t>(b)].StickyShape;
  // The bar starts at 120. A move to (200, 50) shifts it by 200 - 155 and 50 - 40.
  EXPECT_EQ(bar.Left, 120 + 200 - 155);
  EXPECT_EQ(bar.Top, 120 + 50 - 40);
  // The label follows the bar at a 5-pixel inset.
  EXPECT_EQ(form.Stickies[static_cast<size_t>(b)].StickyLAbel.Left, bar.Left + 5);
  EXPECT_EQ(form.Stickies[static_cast<size_t>(b)].StickyLAbel.Top, bar.Top + 5);

  form.MouseUpAnySticky(b);
  EXPECT_FALSE(form.Dragenabled);
  EXPECT_EQ(form.Caption(), "Visualize X-links");
  EXPECT_EQ(form.Minter.Lines.Count(), 1);
  // Each 300-residue bar gets dividers at 100, 200 and 300, so two bars give six, plus the one
  // link.
  EXPECT_EQ(Painted(form, Kind::Line).size(), 7u) << "three dividers on each bar and the link";
}

TEST_F(StickyDrawing, ALabelOverABarTakesNoMouse) {
  AddProtein("A", 300);
  TFormGFXlink form;
  form.PopulateGraphics();
  // Bar A spans x 110 to 410 and y 110 to 185. A point inside it returns index 1, and 0 means no
  // bar.
  EXPECT_EQ(form.StickyAt(300, 150), 1);
  // The label starts at (115, 115), so this point is on the label and returns no bar.
  EXPECT_EQ(form.StickyAt(120, 120), 0) << "on the label";
  EXPECT_EQ(form.StickyAt(90, 150), 0);
}

TEST_F(StickyDrawing, AfterANewSearchWithFewerProteinsNothingStaleIsDrawn) {
  const int a = AddProtein("A", 300), b = AddProtein("B", 300);
  AddLink(a, 10, b, 20, 30);
  TFormGFXlink form;
  form.PopulateGraphics();
  // The bar entries still include B, but the redraw on release must skip the removed protein and
  // its link.
  Proteins.resize(2);  // B is gone; the bars stay until "Draw X-links"
  Drag(form, a, 160, 40);
  EXPECT_TRUE(form.Minter.Lines.Empty());
  for (const auto& t : Painted(form, Kind::Text)) EXPECT_NE(t.text, "2: B");
}

}  // namespace

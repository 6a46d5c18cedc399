// The spectrum window: its series as other windows address them, the view options and
// their menu twins, the fragment tolerance track bar, the result title, the hover
// read-out and the annotation file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "review/spectrum_fixture.h"
#include "ui/busy.h"
#include "ui/files.h"

namespace {

using SpectrumWindow = SpectrumTest;
using ui::SeriesKind;

// One row per chart series, holding the values the window is expected to set up at each fixed
// index.
struct ExpectedSeries {
  int index;
  const char* name;
  const char* title;
  SeriesKind kind;
  bool active;
  int depth;
  ui::Color color;
};

// Marks a series whose colour is left at the chart default.
constexpr ui::Color kUnset = ui::clDefault;
// Rows run in index order from 0 to 31. Several titles differ from their names, and only 18 to 21
// are point series.
const ExpectedSeries kExpectedSeries[] = {
    {0, "SeriesUndefined", "SeriesMGF", SeriesKind::Bar, true, 200, 0x0000FF},
    {1, "SeriesIsotopes", "SeriesIsotopes", SeriesKind::Bar, true, 100, 0xC080FF},
    {2, "SeriesABC", "SeriesABC", SeriesKind::Bar, true, 10, 0x008000},
    {3, "SeriesAYZ", "SeriesAYZ", SeriesKind::Bar, true, 10, 0xFF0000},
    {4, "SeriesLoss", "SeriesLoss", SeriesKind::Bar, true, 50, 0xFF0080},
    {5, "Seriescomparative", "HDXID", SeriesKind::Bar, false, 10, 0xFF0080},
    {6, "SeriesComparativeIsotopes", "HDXIso", SeriesKind::Bar, false, 100, 0x0000FF},
    {7, "SeriesTheoreticalBC", "SeriesTheoreticalBC", SeriesKind::Bar, false, 10, 0xFF80FF},
    {8, "SeriesTheoreticalYZ", "SeriesTheoreticalYZ", SeriesKind::Bar, false, 10, 0x00FF00},
    {9, "Series1", "HDXPrec", SeriesKind::Bar, false, 0, 0xFF0000},
    {10, "SeriesPeptideAnchors", "SeriesPeptideAnchors", SeriesKind::Bar, true, 50, 0xC08000},
    {11, "SeriesOxonium", "SeriesOxonium", SeriesKind::Bar, true, 50, 0xC08000},
    {12, "SeriesGlycanFragments", "SeriesGlycanFragments", SeriesKind::Bar, true, 50, 0x408000},
    {13, "SeriesSingletons", "SeriesSingletons", SeriesKind::Bar, true, 200, 0x0000FF},
    {14, "SeriesBBC", "SeriesBBC", SeriesKind::Bar, true, 10, 0x008000},
    {15, "SeriesBYZ", "SeriesBYZ", SeriesKind::Bar, true, 10, 0xFF0000},
    {16, "SeriesDoubleFragmentation", "SeriesDoubleFragmentation", SeriesKind::Bar, true, 50, 0xFFFF80},
    {17, "Series2", "HDXNoID", SeriesKind::Bar, false, 200, kUnset},
    {18, "Series3", "invis_HDX_clusterPointer", SeriesKind::Point, false, 0, kUnset},
    {19, "Series4", "invis_charge_BC", SeriesKind::Point, false, 0, kUnset},
    {20, "Series5", "invis_charge_YZ", SeriesKind::Point, false, 0, kUnset},
    {21, "Series6", "invis_charge_mono", SeriesKind::Point, false, 0, kUnset},
    {22, "SeriesOverlay", "SeriesOverlay", SeriesKind::Bar, true, 10, 0x00FF00},
    {23, "SeriesBYZ1", "BYZ1", SeriesKind::Bar, false, 100, 0xFF0000},
    {24, "SeriesBYZ2", "BYZ2", SeriesKind::Bar, false, 200, 0x00FF00},
    {25, "SeriesBYZ3", "BYZ3", SeriesKind::Bar, false, 300, 0x0080FF},
    {26, "SeriesBYZ4", "BYZ4", SeriesKind::Bar, false, 400, 0xFF00FF},
    {27, "SeriesBYZ5", "BYZ5", SeriesKind::Bar, false, 500, 0xFF0000},
    {28, "SeriesBYZ6", "BYZ6", SeriesKind::Bar, false, 600, 0x00FF00},
    {29, "SeriesBYZ7", "BYZ7", SeriesKind::Bar, false, 700, 0x4080FF},
    {30, "SeriesBYZHigher", "BYZHigher", SeriesKind::Bar, false, 800, 0x8000FF},
    {31, "SeriesOther", "SeriesOther", SeriesKind::Bar, false, 50, kUnset},
};

// Other windows address series by index, so each row is checked at the index where it sits.
// Transparency is checked only from index 2 on.
TEST_F(SpectrumWindow, HasItsThirtyTwoSeriesAtFixedIndices) {
  ASSERT_EQ(FormChart->Chart1.SeriesCount(), 32);
  EXPECT_EQ(FormChart->Caption(), "Currently selected scan");
  for (const ExpectedSeries& e : kExpectedSeries) {
    const ui::ChartSeries& s = FormChart->Series(e.index);
    SCOPED_TRACE(e.name);
    EXPECT_EQ(s.Name(), e.name);
    EXPECT_EQ(s.Title(), e.title);
    EXPECT_EQ(s.Kind(), e.kind);
    EXPECT_EQ(s.Active(), e.active);
    EXPECT_EQ(s.Depth(), e.depth);
    EXPECT_EQ(s.SeriesColor(), e.color);
    // Marks: 0, 1 and 13 hidden, the rest shown and transparent.
    EXPECT_EQ(s.MarksVisible(), e.index != 0 && e.index != 1 && e.index != 13);
    if (e.index >= 2) EXPECT_TRUE(s.MarksTransparent());
  }
  // These thirteen bar series are drawn as hairlines, 0 px wide.
  for (int hairline : {9, 0, 1, 2, 3, 14, 15, 4, 31, 5, 6, 7, 8}) EXPECT_EQ(FormChart->Series(hairline).BarWidthPx(), 0);
}

// The first Isotopes click turns it off, the second on, and the third off again. That third click
// also turns off series 7, which was switched on by hand. The menu twin then shows unchecked, and
// clicking it checks the box and turns series 1 and 7 on.
TEST_F(SpectrumWindow, OptionsAndTheirMenuTwinsKeepEachOtherInStep) {
  TFormChart& c = *FormChart;
  c.CbIsotopes.Click();
  EXPECT_FALSE(Series(1).Active());
  Series(7).SetActive(true);
  c.CbIsotopes.Click();
  c.CbIsotopes.Click();
  EXPECT_FALSE(Series(7).Active()) << "Isotopes off switches series 7 off as well";
  EXPECT_FALSE(c.MenuIsotopes.Checked());
  c.MenuIsotopes.Click();
  EXPECT_TRUE(c.CbIsotopes.Checked());
  EXPECT_TRUE(Series(1).Active());
  EXPECT_TRUE(Series(7).Active()) << "the menu item's check box follows and acts";

  Series(18).SetActive(true);
  // Turning Unidentified off hides series 0 and the point series 18, and unchecks the menu twin.
  c.CbUnidentified.Click();
  EXPECT_FALSE(Series(0).Active());
  EXPECT_FALSE(Series(18).Active());
  EXPECT_FALSE(c.MenuUnannotated.Checked());

  // "Hide labels" leaves series 0's marks as they are; "Show" leaves series 1's.
  Series(0).SetMarksVisible(true);
  // Hide turns off the marks of series 2 but leaves series 0 as it was set. MenuHide and MenuShow
  // follow the box as a pair.
  c.CbHideLabels.Click();
  EXPECT_TRUE(Series(0).MarksVisible());
  EXPECT_FALSE(Series(2).MarksVisible());
  EXPECT_TRUE(c.MenuHide.Checked());
  EXPECT_FALSE(c.MenuShow.Checked());
  // Series 1 is set visible, then hidden again before Show. It stays hidden, so Show leaves series
  // 1 alone while series 2 comes back opaque.
  Series(1).SetMarksVisible(true);
  c.CbHideLabels.Click();
  Series(1).SetMarksVisible(false);
  c.MenuShow.Click();
  EXPECT_FALSE(Series(1).MarksVisible());
  EXPECT_TRUE(Series(2).MarksVisible());
  EXPECT_FALSE(Series(2).MarksTransparent());

  // MenuBC switches off series 2 and 14, leaving series 3 on.
  c.MenuBC.Click();
  EXPECT_FALSE(Series(2).Active());
  EXPECT_FALSE(Series(14).Active());
  EXPECT_TRUE(Series(3).Active());

  // 3D by charge turns the 3D view on and activates series 23 to 30. The 2D and 3D menu items then
  // drive both the 3D check box and the chart's view.
  c.Cb3DByCharge.Click();
  EXPECT_TRUE(c.Chart1.View3D());
  for (int i = 23; i <= 30; ++i) EXPECT_TRUE(Series(i).Active());
  c.Menu2D.Click();
  c.Menu3D.Click();
  EXPECT_TRUE(c.Cb3DView.Checked());
  c.Menu2D.Click();
  EXPECT_FALSE(c.Cb3DView.Checked());
  EXPECT_FALSE(c.Chart1.View3D());
}

// Black and white paints series 3 black and series 7 grey. A resize restores series 3 and 13 but
// not series 16, and the menu item stays checked.
TEST_F(SpectrumWindow, BlackAndWhiteGivesWayToColoursOnResize) {
  TFormChart& c = *FormChart;
  c.MenuBW.Click();
  EXPECT_EQ(Series(3).SeriesColor(), ui::clBlack);
  EXPECT_EQ(Series(7).SeriesColor(), 0xC8C8C8u);
  c.FormResize();
  EXPECT_EQ(Series(3).SeriesColor(), 0xFF0000u);
  EXPECT_EQ(Series(13).SeriesColor(), 0x0000FFu);
  EXPECT_EQ(Series(16).SeriesColor(), ui::clBlack) << "the resize gives back only its own series";
  EXPECT_TRUE(c.MenuBW.Checked());
}

// The bar moves in steps of 0.05. A tolerance of 0.3 puts it at 6, position 10 gives 0.5 and
// position 3 gives 0.15. Each value goes to the label, the main window's text and ToleranceMS2
// alike.
TEST_F(SpectrumWindow, TrackBarSetsTheFragmentToleranceOnlyWhileAResultIsShown) {
  TFormChart& c = *FormChart;
  FormMain->MainEms2tolerance.SetText("0.3");
  c.Show();
  EXPECT_EQ(c.TbTolerance.Position(), 6);
  EXPECT_EQ(c.LTbTol.Caption(), "0.3");

  // No result: nothing changes, not even the label.
  ToleranceMS2 = 0.2f;
  // No result is selected yet, so the move changes neither the label nor ToleranceMS2.
  c.TbTolerance.SetPosition(10);
  EXPECT_EQ(c.LTbTol.Caption(), "0.3");
  EXPECT_FLOAT_EQ(ToleranceMS2, 0.2f);

  const int r = AddResult(1, 20);
  FormOverscan->SelectAResult(r);
  struct Case {
    int position;
    const char* text;
    float tolerance;
  };
  for (const Case& k : {Case{0, "0", 0.0f}, Case{10, "0.5", 0.5f}, Case{3, "0.15", 0.15f}}) {
    c.TbTolerance.SetPosition(k.position);
    EXPECT_EQ(c.LTbTol.Caption(), k.text);
    EXPECT_EQ(FormMain->MainEms2tolerance.Text(), k.text);
    EXPECT_FLOAT_EQ(ToleranceMS2, k.tolerance);
  }

  // A tolerance text that is no number leaves the bar where it is.
  c.Hide();
  // Showing the window again reads "wide", so the bar stays at position 3, left there by the last
  // case.
  FormMain->MainEms2tolerance.SetText("wide");
  c.Show();
  EXPECT_EQ(c.TbTolerance.Position(), 3);
}

// A result is shown, so only the busy scope blocks the change, and a message is shown instead.
TEST_F(SpectrumWindow, TrackBarRefusesWhileASearchRuns) {
  const int r = AddResult(1, 20);
  FormOverscan->SelectAResult(r);
  ToleranceMS2 = 0.2f;
  ui::BusyScope busy;
  FormChart->TbTolerance.SetPosition(9);
  EXPECT_FLOAT_EQ(ToleranceMS2, 0.2f);
  EXPECT_TRUE(host_->Shown("Oops! Please wait until the running search or load has finished."));
}

// The title holds the peptide with its mod suffix in parentheses, the mass to four decimals
// (1234.56789 as 1234.5679), the charge, and the ppm error as a whole number. Here 2.5 gives 2 and
// -3.5 gives -4. A second peptide is joined with " X ". Setting PeptideBID to 0 drops it, and
// setting ProteinAID to 0 empties the title.
TEST_F(SpectrumWindow, TitleNamesThePeptidesOfTheShownResult) {
  Scans[1].numcharge = 3;
  Scans[1].precursormass = 1234.56789f;
  Proteins[1].Peptides[1].Mods.Edit().Suffix = "Ox";
  const int linear = AddResult(1, 20);
  ScanResults[linear].error_ppm = 2.5f;
  CurrentResult = linear;
  EXPECT_EQ(FormChart->ResultTitle(), "MKPEP(Ox); mass: 1234.5679; charge= 3+; mass err. 2 ppm");

  const int pair = AddResult(1, 20);
  ScanResults[pair].ProteinBID = 1;
  ScanResults[pair].PeptideBID = 2;
  ScanResults[pair].error_ppm = -3.5f;
  CurrentResult = pair;
  EXPECT_EQ(FormChart->ResultTitle(), "MKPEP(Ox) X TIDER; mass: 1234.5679; charge= 3+; mass err. -4 ppm");

  ScanResults[pair].PeptideBID = 0;
  EXPECT_EQ(FormChart->ResultTitle().find(" X "), std::string::npos);
  ScanResults[pair].ProteinAID = 0;
  EXPECT_EQ(FormChart->ResultTitle(), "");
}

// A canvas that keeps the texts written on it, each character 8 px wide.
class TextCanvas : public ui::Canvas {
 public:
  // Stores one Text call: its position and its string.
  struct Written {
    double x, y;
    std::string text;
  };
  std::vector<Written> texts;
  void Line(double, double, double, double, ui::Color, double) override {}
  void Polyline(const std::vector<ui::PointF>&, ui::Color, double) override {}
  void Rectangle(double, double, double, double, ui::Color, double) override {}
  void FillRect(double, double, double, double, ui::Color) override {}
  void Ellipse(double, double, double, double, ui::Color, ui::Color) override {}
  void Polygon(const std::vector<ui::PointF>&, ui::Color, ui::Color) override {}
  void Text(double x, double y, const std::string& text, const ui::TextStyle&) override { texts.push_back({x, y, text}); }
  // Fixed metrics, 8 px per character and 14 px high, let the test work out each line's right
  // edge.
  ui::SizeF MeasureText(const std::string& text, double, bool) override {
    return {8.0 * static_cast<double>(text.size()), 14};
  }
  void SetClip(double, double, double, double) override {}
  void ResetClip() override {}
};

// At widths 500 and 330 the title breaks into several lines. Each line must end within the width
// and sit below the one before. Joining the lines with single spaces must give the title back, so
// breaks fall only at spaces. At 2000 the title stays on one line.
TEST_F(SpectrumWindow, ALongTitleWrapsWithinTheChart) {
  Scans[1].numcharge = 4;
  Scans[1].precursormass = 3304.583f;
  const int pair = AddResult(1, 20);
  ScanResults[pair].ProteinBID = 1;
  ScanResults[pair].PeptideBID = 2;
  CurrentResult = pair;
  const std::string title = FormChart->ResultTitle();
  for (int width : {2000, 500, 330}) {
    TextCanvas canvas;
    FormChart->DrawResultTitle(canvas, width);
    ASSERT_FALSE(canvas.texts.empty()) << width;
    std::string joined;
    double y = -1;
    for (const TextCanvas::Written& t : canvas.texts) {
      EXPECT_LE(t.x + 8.0 * static_cast<double>(t.text.size()), width) << width << ": '" << t.text << "' runs out";
      EXPECT_GT(t.y, y) << "each line below the one before";
      y = t.y;
      joined += (joined.empty() ? "" : " ") + t.text;
    }
    EXPECT_EQ(joined, title) << width;
    EXPECT_EQ(canvas.texts.size() == 1, width == 2000) << width;
  }
}

// The expected titles show that the event picks series 3 and then point 1 or 0. The x value is
// written to three decimals, with 0.25 shown as .25. An empty event leaves a title of one space.
TEST_F(SpectrumWindow, HoverNamesTheSeriesAndPointUnderThePointer) {
  Series(3).Add(0.25, 100);
  Series(3).Add(512.3456, 100);
  FormChart->Chart1MouseMove(ui::ChartMouse{0, 0, 0, 0, 3, 1});
  EXPECT_EQ(FormChart->Chart1.Title(), "SeriesAYZ ; point-index:1 ; series: 3; 512.346");
  FormChart->Chart1MouseMove(ui::ChartMouse{0, 0, 0, 0, 3, 0});
  EXPECT_EQ(FormChart->Chart1.Title(), "SeriesAYZ ; point-index:0 ; series: 3; .25");
  FormChart->Chart1MouseMove(ui::ChartMouse{});
  EXPECT_EQ(FormChart->Chart1.Title(), " ");
}

// Saving before a file is chosen only warns, and an empty dialog answer keeps FormFileActive
// false. The file starts with a header line. Each save then appends the non-empty memo lines
// followed by a line holding one space, all ending in CRLF.
TEST_F(SpectrumWindow, AnnotationFileCollectsEverySaveSeparatedByABlankLine) {
  TFormChart& c = *FormChart;
  c.ButtonSaveClick();
  EXPECT_TRUE(host_->Shown("Please select a file first"));

  const std::string path = (root_ / "notes.txt").string();
  host_->files.push_back({});
  c.ButtonFileClick();
  EXPECT_FALSE(c.FormFileActive) << "a cancelled dialog changes nothing";
  host_->files.push_back({path});
  c.ButtonFileClick();
  EXPECT_TRUE(c.FormFileActive);
  EXPECT_TRUE(host_->Shown("OK! all annotations will be saved to " + path));

  c.Mpeaks.Lines.Assign({"y3\t400.2", "", "b2\t200.1"});
  c.ButtonSaveClick();
  c.Mpeaks.Lines.Assign({"a2\t172.1"});
  c.ButtonSaveClick();
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  ASSERT_EQ(all.rfind("Voskel annotated scans, ", 0), 0u);
  EXPECT_EQ(all.substr(all.find("\r\n") + 2), "y3\t400.2\r\nb2\t200.1\r\n \r\na2\t172.1\r\n \r\n");
}

// A save rewrites the annotation file through the safe writer: when its bytes cannot reach
// the disk it says why and the annotations saved before stay as they were.
TEST_F(SpectrumWindow, AFailedAnnotationSaveKeepsTheSavesBefore) {
  TFormChart& c = *FormChart;
  const std::string path = (root_ / "notes.txt").string();
  host_->files.push_back({path});
  c.ButtonFileClick();
  c.Mpeaks.Lines.Assign({"y3\t400.2"});
  c.ButtonSaveClick();
  std::string before, after;
  ASSERT_TRUE(ui::ReadWholeFile(path, before));

  struct Unhook {
    ~Unhook() { ui::SetDiskStepHook({}); }
  } unhook;
  ui::SetDiskStepHook([](ui::DiskStep step, const std::string&) { return step == ui::DiskStep::SyncFile ? EIO : 0; });
  c.Mpeaks.Lines.Assign({"b2\t200.1"});
  c.ButtonSaveClick();
  // The message names the path and the text for EIO. The file still holds the earlier save,
  // including its separator line.
  EXPECT_TRUE(host_->Shown("Could not write " + path + ": " + std::strerror(EIO)));
  ASSERT_TRUE(ui::ReadWholeFile(path, after));
  EXPECT_EQ(after, before);
  EXPECT_NE(after.find("y3\t400.2\r\n \r\n"), std::string::npos);
}

}  // namespace

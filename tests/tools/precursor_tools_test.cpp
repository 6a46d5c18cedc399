// The tools of the precursor map: the intensity cut-off, the removal of the visible
// precursors, the scans under the visible points, the three MGF exports and the fast
// selections against their plain loops.
#include <filesystem>
#include <random>

#include "input/mgf_reader.h"
#include "input/unique_precursors.h"
#include "precursor_fixture.h"
#include "shell/form_main.h"
#include "shell/settings_scanprep.h"
#include "tools/visible_precursors.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/files.h"

namespace fs = std::filesystem;

namespace {

// Fixture for the map tools: it makes precursors with a chosen mean intensity and one result each,
// and reads back a precursor's first scan, its ignore flag and output paths under root_.
class PrecursorTools : public PrecursorWindowTest {
 protected:
  // A precursor of the given mean intensity whose scan carries one result.
  int Precursor(float mass, int retention, float intensity) {
    // AddPrecursor returns the index of the new entry in UniquePrecursors, which is then given its
    // mean intensity directly.
    const int k = AddPrecursor(mass, retention);
    UniquePrecursors[static_cast<size_t>(k)].AverageIntensity = intensity;
    // One result per precursor, made in precursor order, so ScanResults[1] belongs to the first
    // precursor made, [2] to the second, and so on; the cut-off tests rely on that numbering.
    AddResult(UniquePrecursors[static_cast<size_t>(k)].Scans[1], kGroupPeptide, 30);
    return k;
  }
  // Scans[0] of a precursor is a placeholder 0 (see RankedPrecursor), so the first real scan is
  // Scans[1].
  int ScanOf(int k) const { return UniquePrecursors[static_cast<size_t>(k)].Scans[1]; }
  bool Ignored(int k) const { return UniquePrecursors[static_cast<size_t>(k)].ignore; }
  std::string Out(const std::string& name) const { return (root_ / name).string(); }
};

// ---- the cut-off ----

TEST_F(PrecursorTools, CutoffKeepsTheEqualAndRemovesTheWeakerForGood) {
  // 10.0 sits exactly on the later cut-off, 9.99 just under it and 500 far above, so both sides of
  // the bound are checked.
  const int equal = Precursor(1000, 100, 10.0f);
  const int weaker = Precursor(1200, 200, 9.99f);
  const int strong = Precursor(1400, 300, 500.0f);
  W().DrawPrecursorChart();

  // Cancel: the line has moved, nothing is flagged.
  W().EintensityCutoff.SetText("12.4");
  host_->answers.push_back(ui::mbCancel);
  // The queued mbCancel answers the confirmation, so the line moves but no flag may be set.
  W().Button1.Click();
  EXPECT_EQ(W().Chart3DPrecursors.ColorLineValue(), 12);
  EXPECT_EQ(host_->messages.back(),
            "This will remove all references to precursors with intensities below 12 (2 of 3 precursors). Continue ?");
  for (int k : {equal, weaker, strong}) EXPECT_FALSE(Ignored(k));
  EXPECT_FALSE(Scans[ScanOf(weaker)].flagIgnoreScan);

  // At 10 the question is answered OK: only 9.99 is below, and "below" is strict, so the precursor
  // at exactly 10 stays.
  W().EintensityCutoff.SetText("10");
  host_->answers.push_back(ui::mbOK);
  W().Button1.Click();
  EXPECT_EQ(W().Chart3DPrecursors.ColorLineValue(), 10);
  EXPECT_FALSE(Ignored(equal));
  EXPECT_TRUE(Ignored(weaker));
  EXPECT_FALSE(Ignored(strong));
  EXPECT_TRUE(Scans[ScanOf(weaker)].flagIgnoreScan);
  EXPECT_FALSE(Scans[ScanOf(equal)].flagIgnoreScan);
  // ScanResults[2] is the result of weaker's scan and [1] that of equal's, following the order of
  // Precursor calls.
  EXPECT_TRUE(ScanResults[2].ignore);
  EXPECT_FALSE(ScanResults[1].ignore);
  // Only the two kept precursors are drawn, counted over both series a point can land in.
  EXPECT_EQ(W().Series2D(kGroupPeptide).Count() + W().Series2D(kMapNoID).Count(), 2);

  // A rebuild of the unique precursors leaves the removed scan out; its result stays ignored.
  CalculateUniquePrecursors(ReadUniquePrecursorSettings(*FormMain));
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) {
    EXPECT_FALSE(UniquePrecursors[k].ignore);
    // Scan 2 is weaker's scan, the second scan added after the placeholder.
    for (size_t i = 1; i < UniquePrecursors[k].Scans.size(); ++i) EXPECT_NE(UniquePrecursors[k].Scans[i], 2);
  }
  // The scan and result flags outlive the rebuild, while every rebuilt precursor starts unflagged.
  EXPECT_TRUE(Scans[2].flagIgnoreScan);
  EXPECT_TRUE(ScanResults[2].ignore);
}

// Peak lists without precursor intensities give every precursor 0: the cut-off then
// removes nothing and says why, instead of every precursor and result.
TEST_F(PrecursorTools, CutoffWithoutPrecursorIntensitiesRemovesNothing) {
  // Both precursors have mean intensity 0, as peak lists without precursor intensities give.
  const int a = Precursor(1000, 100, 0.0f);
  const int b = Precursor(1200, 200, 0.0f);
  W().DrawPrecursorChart();
  W().EintensityCutoff.SetText("10");
  // No answer is queued, and the single message expected below must be the explanation, not a
  // question.
  W().Button1.Click();  // no confirmation may be asked
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("nothing was removed"), std::string::npos);
  for (int k : {a, b}) {
    EXPECT_FALSE(Ignored(k));
    EXPECT_FALSE(Scans[ScanOf(k)].flagIgnoreScan);
  }
  EXPECT_FALSE(ScanResults[1].ignore);
  EXPECT_FALSE(ScanResults[2].ignore);
}

// "1O" holds a letter O, so the number cannot be parsed.
TEST_F(PrecursorTools, ABadCutoffNamesTheEditAndChangesNothing) {
  const int weak = Precursor(1000, 100, 1.0f);
  W().EintensityCutoff.SetText("1O");
  // Dispatch returns false when the click's handler ends in an error; the one message it leaves
  // names the "Cutoff:" edit.
  EXPECT_FALSE(ui::Dispatch([&] { W().Button1.Click(); }));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].find("Cutoff:"), std::string::npos);
  EXPECT_FALSE(Ignored(weak));
  // The line keeps its value 10 and the weak precursor stays, so a parse failure changes nothing.
  EXPECT_EQ(W().Chart3DPrecursors.ColorLineValue(), 10);

  // Enter in the edit moves only the line; other keys do nothing.
  W().EintensityCutoff.SetText("99.5");
  // Only KeyReturn acts; the 'A' key leaves the line where it was.
  ui::KeyEvent other{'A'}, enter{ui::KeyReturn};
  W().EintensityCutoff.OnKeyDown(other);
  EXPECT_EQ(W().Chart3DPrecursors.ColorLineValue(), 10);
  W().EintensityCutoff.OnKeyDown(enter);
  // 99.5 lies halfway between 99 and 100 and goes to the even one, 100.
  EXPECT_EQ(W().Chart3DPrecursors.ColorLineValue(), 100);  // 99.5 to the even neighbour
  EXPECT_FALSE(Ignored(weak));
}

// ---- the removal of the visible precursors ----

TEST_F(PrecursorTools, RemovalTakesTheMassFromItsAxisAtAnyRetention) {
  // At mass 500, 10 ppm is 0.005 Da: 500.004 and 499.996 are 8 ppm away and inside, 500.006 is 12
  // ppm away and outside.
  TolerancePPM = 10;
  // One row per map orientation: which axis holds the mass, whether removal happens at all, and
  // whether the 12-ppm precursor is also taken.
  const struct {
    const char* orientation;
    bool massOnY;  // else on X; neither for RIM
    bool removes;
    bool apartRemoved;  // with the mass on X the rounded-X rule shows every point of mass 499.5 to 500.5
  } cases[] = {{"RbRMI", true, true, false}, {"RbMIR", false, true, true}, {"RbRIM", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    // The lists are cleared for each case, so every case builds its precursors from scratch.
    ClearGlobalLists();
    const int shown = Precursor(500.0f, 100, 50);
    const int above = Precursor(500.004f, 900, 50);   // 8 ppm, elsewhere in time
    const int below = Precursor(499.996f, 1500, 50);  // 8 ppm
    const int apart = Precursor(500.006f, 900, 50);   // 12 ppm
    const int other = Precursor(800.0f, 100, 50);
    ui::RadioButton& rb = std::string(c.orientation) == "RbRMI" ? W().RbRMI
                          : std::string(c.orientation) == "RbMIR" ? W().RbMIR : W().RbRIM;
    rb.Click();
    W().DrawPrecursorChart();
    // Only the point of `shown` in the window.
    if (c.massOnY)
      W().Chart2Dprecursors.Zoom(50, 150, 499.999, 500.001);
    else
      W().Chart2Dprecursors.Zoom(499.9995, 500.0005, -1, 100);
    host_->messages.clear();
    // OK is queued only where a confirmation is expected; with RIM the tool answers with a single
    // "Hint: " message instead.
    if (c.removes) host_->answers.push_back(ui::mbOK);
    W().Button3.Click();
    EXPECT_EQ(Ignored(shown), c.removes);
    EXPECT_EQ(Ignored(above), c.removes);
    EXPECT_EQ(Ignored(below), c.removes);
    // With the mass on X, apart is removed too, as the case table notes for the rounded-X rule.
    EXPECT_EQ(Ignored(apart), c.apartRemoved);
    EXPECT_FALSE(Ignored(other));
    // The flag reaches the scan of above although above lies elsewhere in time, so retention plays
    // no part in the removal.
    EXPECT_EQ(Scans[ScanOf(above)].flagIgnoreScan, c.removes);
    if (!c.removes) {
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].rfind("Hint: ", 0), 0u);
    }
    // The zoom is undone and RMI selected again, so later cases and tests start from the default
    // view.
    W().Chart2Dprecursors.UndoZoom();
  }
  W().RbRMI.Click();
}

TEST_F(PrecursorTools, RemovalCancelledFlagsNothing) {
  const int k = Precursor(500.0f, 100, 50);
  W().DrawPrecursorChart();
  // Cancelling the confirmation must leave both the precursor and its scan unflagged.
  host_->answers.push_back(ui::mbCancel);
  W().Button3.Click();
  EXPECT_FALSE(Ignored(k));
  EXPECT_FALSE(Scans[ScanOf(k)].flagIgnoreScan);
}

// ---- "Show Selected group" ----

TEST_F(PrecursorTools, ShowZoomDataListsThePrecursorsUnderThePoints) {
  // twin is 0.2 Da and 10 retention units from a, so each of the two points lists both precursors.
  const int a = Precursor(1000.0f, 100, 50);
  const int twin = Precursor(1000.2f, 110, 50);  // under the point of a and its own
  Precursor(1600.0f, 100, 50);
  W().DrawPrecursorChart();

  // In 3D view the button only gives a hint; N2D1Click then returns to 2D for the rest of the
  // test.
  W().N3D1Click();
  W().Button2.Click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0], "Hint: This feature works only in 2D view mode");
  W().N2D1Click();

  // No point in the window: the header and one empty row.
  W().Chart2Dprecursors.Zoom(5000, 6000, 1, 2);
  W().Button2.Click();
  EXPECT_EQ(ParentGrid().RowCount(), 2);
  EXPECT_EQ(Cell(ParentGrid(), "ScanID", 1), "");

  // Two points in the window, each listing both precursors near it.
  W().Chart2Dprecursors.Zoom(50, 150, 900, 1100);
  W().Button2.Click();
  // Header, empty row and two rows per point: 2 + 2 × 2 = 6.
  ASSERT_EQ(ParentGrid().RowCount(), 6);
  const std::vector<int> listed = {ScanOf(a), ScanOf(twin), ScanOf(a), ScanOf(twin)};
  for (int r = 2; r < 6; ++r) EXPECT_EQ(Cell(ParentGrid(), "ScanID", r), std::to_string(listed[r - 2])) << r;
  EXPECT_TRUE(FormParentScans->Visible());
}

// ---- the three exports: one table ----

class ExportTable;

// One row of the export table: what to set up, which button to press, and the titles expected in
// the file in order; an empty list means no file may be written.
struct ExportCase {
  const char* name;
  std::function<void(ExportTable&)> arrange;  // lays out scans and settings
  std::function<void()> run;
  std::vector<std::string> titles;  // in file order
};

class ExportTable : public PrecursorTools {
 public:
  // A scan with a title and golden pairs; its mass is its precursor.
  int TitledScan(float mass, const std::string& title, int goldenPairs = 0) {
    const int s = AddScan(mass, 100);
    Scans[static_cast<size_t>(s)].title = "TITLE=" + title;
    Scans[static_cast<size_t>(s)].charge = "CHARGE=2+";
    Scans[static_cast<size_t>(s)].MutableExtra().GoldenPairsCount = goldenPairs;
    return s;
  }
  // The precursor of the point at mass 1500; its scan is titled "point".
  void PointPrecursor() {
    const int k = AddPrecursor(1500.0f, 100);
    Scans[static_cast<size_t>(ScanOf(k))].title = "TITLE=point";
  }
  // Builds a precursor entry directly, with a placeholder 0 in front of its scans; slot 0 of the
  // list is first made, so indices start at 1.
  int RankedPrecursor(int rank, std::vector<int> scans) {
    if (UniquePrecursors.empty()) UniquePrecursors.resize(1);
    TUniquePrecursor& u = UniquePrecursors.emplace_back();
    u.IntensityRank = rank;
    u.Scans = {0};
    u.Scans.insert(u.Scans.end(), scans.begin(), scans.end());
    return static_cast<int>(UniquePrecursors.size()) - 1;
  }

  // "top 2" takes ranks 1 and 2 but never rank 0; "golden pairs 3" takes counts 3, 4 and 5 (r2b,
  // r1, ms1) and drops r3 with 2; "golden pairs 0" takes all nine titled scans.
  std::vector<ExportCase> Cases() {
    return {
        {"top 2",
         [](ExportTable&) {},
         [] { FormPrecursors->ETopCutoff.SetText("2"); FormPrecursors->Button6.Click(); },
         {"r2a", "r2b", "r1"}},
        {"top 0: rank 0 never",
         [](ExportTable&) {},
         [] { FormPrecursors->ETopCutoff.SetText("0"); FormPrecursors->Button6.Click(); },
         {}},
        {"golden pairs 3",
         [](ExportTable&) {},
         [] { FormPrecursors->EGPcutoff.SetText("3"); FormPrecursors->Button7.Click(); },
         {"r2b", "r1", "ms1"}},
        {"golden pairs 0: every scan",
         [](ExportTable&) {},
         [] { FormPrecursors->EGPcutoff.SetText("0"); FormPrecursors->Button7.Click(); },
         {"r2a", "r2b", "r1", "r0", "r3", "ms1", "ignored", "edge high", "beyond"}},
        {"visible, mass on Y",
         [](ExportTable& t) {
           // The visible cases expect, around 1500 ± 0.1 Da, r1 at 1499.9, r3, "edge high" at
           // 1500.1 and "point", while "beyond", the MS1 scan and the ignored scan stay out.
           t.PointPrecursor();
           FormPrecursors->DrawPrecursorChart();
         },
         [] { FormPrecursors->BsaveVisible.Click(); },
         {"r1", "r3", "edge high", "point"}},
        {"visible, mass on X",
         [](ExportTable& t) {
           t.PointPrecursor();
           FormPrecursors->RbMIR.Click();
         },
         [] { FormPrecursors->Ex1.Click(); },
         {"r1", "r3", "edge high", "point"}},
        {"visible, hidden series",
         [](ExportTable& t) {
           t.PointPrecursor();
           FormPrecursors->DrawPrecursorChart();
           // With the no-ID series hidden, the only point is not visible, so nothing is written.
           FormPrecursors->CbPNoID.Click();
         },
         [] { FormPrecursors->BsaveVisible.Click(); },
         {}},
        {"visible, outside the zoom",
         [](ExportTable& t) {
           t.PointPrecursor();
           FormPrecursors->DrawPrecursorChart();
           // Retention 500 to 600 leaves out the point at retention 100.
           FormPrecursors->Chart2Dprecursors.Zoom(500, 600, 1400, 1600);
         },
         [] { FormPrecursors->BsaveVisible.Click(); },
         {}},
    };
  }

  void Arrange() {
    RankedPrecursor(2, {TitledScan(1000, "r2a"), TitledScan(1000, "r2b", 3)});
    RankedPrecursor(1, {TitledScan(1499.9f, "r1", 4)});
    RankedPrecursor(0, {TitledScan(1000, "r0")});
    RankedPrecursor(3, {TitledScan(1500.0f, "r3", 2)});
    const int ms1 = TitledScan(1500.0f, "ms1", 5);
    Scans[static_cast<size_t>(ms1)].MSLevel = 1;
    Scans[static_cast<size_t>(TitledScan(1500.0f, "ignored"))].flagIgnoreScan = true;
    TitledScan(1500.1f, "edge high");
    TitledScan(1500.11f, "beyond");
    // ToleranceDa 0.1 sets how far around a visible point's mass a scan is taken.
    ToleranceDa = 0.1f;
  }
};

TEST_F(ExportTable, EachExportWritesItsScansAsBlocks) {
  for (const ExportCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ClearGlobalLists();
    // Orientation, the no-ID series and zoom are reset because some cases change them.
    W().RbRMI.Click();
    W().CbPNoID.SetChecked(true);
    W().Chart2Dprecursors.UndoZoom();
    Arrange();
    c.arrange(*this);
    host_->messages.clear();
    const std::string path = Out("run.mgf");
    fs::remove(path);
    // The queued file answer stands in for the save dialog; both dialogs' names are cleared so
    // only that answer gives the path.
    host_->files.push_back({path});
    FormMain->SaveDialog1.FileName.clear();
    W().SaveDialog1.FileName.clear();
    c.run();
    ASSERT_EQ(host_->messages.size(), 1u);
    // The path already ends in .mgf, so no second extension may be added.
    EXPECT_FALSE(fs::exists(path + ".mgf"));
    if (c.titles.empty()) {
      // No scan: no file, and the user is told which file was not written.
      EXPECT_EQ(host_->messages[0], "No scan to export: " + path + " was not written");
      EXPECT_FALSE(fs::exists(path));
      continue;
    }
    EXPECT_EQ(host_->messages[0], path + " created ok with " + std::to_string(c.titles.size()) + " scans");
    std::string text;
    ASSERT_TRUE(ui::ReadWholeFile(path, text));

    // The reader gets the blocks back in order, numbered from 1.
    ClearGlobalLists();
    // Reading the file back must give one scan per expected title, in the expected order.
    EXPECT_EQ(ReadMGFText(text, "run.mgf", 0), static_cast<int>(c.titles.size()));
    ASSERT_EQ(Scans.size(), c.titles.size() + 1);
    for (size_t i = 0; i < c.titles.size(); ++i) {
      EXPECT_EQ(Scans[i + 1].title, "TITLE=" + c.titles[i]);
      // The written blocks are numbered 1, 2, 3 in file order, whatever the source scans were.
      EXPECT_EQ(Scans[i + 1].finnegan, std::to_string(i + 1));
      EXPECT_EQ(Scans[i + 1].mz.size(), 6u);
    }
  }
}

TEST_F(ExportTable, CancelWritesNothingAndAFailedWriteLeavesNoFile) {
  for (const ExportCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ClearGlobalLists();
    W().RbRMI.Click();
    W().Chart2Dprecursors.UndoZoom();
    Arrange();
    c.arrange(*this);
    host_->messages.clear();
    // An empty file answer cancels the dialog: no file and no message.
    host_->files.push_back({});
    c.run();
    EXPECT_TRUE(host_->messages.empty());

    // The directory "gone" does not exist, so the write fails; the single message names the path
    // with .mgf added, and no directory is created.
    const std::string missing = Out("gone/run");
    host_->files.push_back({missing});
    c.run();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].find(missing + ".mgf"), std::string::npos);
    EXPECT_FALSE(fs::exists(Out("gone")));
  }
}

TEST_F(ExportTable, ToolsRefuseWhileARunIsOn) {
  Arrange();
  AddPrecursor(1500.0f, 100);
  W().DrawPrecursorChart();
  // BusyScope keeps a run marked as on until it goes out of scope; every tool button then only
  // answers with the wait message.
  ui::BusyScope run;
  for (ui::Button* b : {&W().Button1, &W().Button3, &W().Button6, &W().Button7, &W().BsaveVisible}) {
    SCOPED_TRACE(b->Name());
    host_->messages.clear();
    b->Click();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0], "Oops! Please wait until the running search or load has finished.");
  }
  // No tool acted during the run, so no precursor is flagged.
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) EXPECT_FALSE(UniquePrecursors[k].ignore);
}

TEST_F(PrecursorTools, ChartCopiesSayWhatTheyDid) {
  AddPrecursor(1000, 100);
  W().DrawPrecursorChart();
  W().BitBtnPrec.Click();
  W().SaveGraphics1.Click();
  // Each of the two chart copies reports once, in click order, and the clipboard gets an image.
  EXPECT_EQ(host_->messages, (std::vector<std::string>{"Chart copied to clipboard", "Copied to clipboard"}));
  EXPECT_FALSE(host_->clipboardImage.empty());
}

// ---- the fast selections against their plain loops ----

TEST(VisiblePrecursorsOracle, IndexedSelectionsEqualThePlainLoops) {
  // A fixed seed makes all 40 rounds repeat the same data.
  std::mt19937 random(42);
  for (int round = 0; round < 40; ++round) {
    ClearGlobalLists();
    std::uniform_real_distribution<float> mass(400, 420), tol(0, 0.3f);
    std::uniform_int_distribution<int> retention(0, 200), layer(0, 1), scanCount(0, 3), pick(0, 9);
    // Slot 0 of each list is a placeholder, as in the other fixtures.
    UniquePrecursors.resize(1);
    Scans.resize(1);
    ScanResults.resize(1);
    std::vector<double> masses;
    for (int k = 0; k < 60; ++k) {
      TUniquePrecursor& u = UniquePrecursors.emplace_back();
      // Repeated masses and a few without mass make ties and the 0-ppm case.
      u.precursormass = pick(random) == 0 ? 0.0f : pick(random) < 3 ? 410.0f : mass(random);
      u.Retention = retention(random);
      u.Layer = layer(random);
      u.AverageIntensity = static_cast<float>(pick(random) * 10);
      u.Scans = {0};
      for (int i = scanCount(random); i > 0; --i) {
        TScan& s = Scans.emplace_back();
        // A scan's mass is its precursor's plus 0 to 0.09 Da in steps of 0.01.
        s.precursormass = u.precursormass + static_cast<float>(pick(random)) * 0.01f;
        s.MSLevel = pick(random) == 0 ? 1 : 2;
        s.flagZIgnore = pick(random) == 0;
        u.Scans.push_back(static_cast<int32_t>(Scans.size()) - 1);
        // Each scan gets 0, 1 or 2 results.
        for (int r = pick(random) % 3; r > 0; --r) ScanResults.emplace_back().ScanID = u.Scans.back();
      }
      // Two precursors in ten start ignored, so both selections see flags that are already set.
      if (pick(random) < 2) u.ignore = true;
    }
    std::vector<VisiblePoint> points;
    for (int p = 0; p < 15; ++p) {
      // Points sit on precursors 1, 6, 11 up to 46, half on the mass and half 0.1 Da above it.
      const TUniquePrecursor& u = UniquePrecursors[1 + static_cast<size_t>(pick(random)) * 5];
      // On a precursor, or a tolerance away from one: the bounds are met exactly.
      points.push_back({static_cast<double>(u.Retention) + pick(random) * 0.1,
                        static_cast<double>(u.precursormass) + (pick(random) < 5 ? 0.0 : 0.1)});
      masses.push_back(points.back().y);
    }
    // In 3 rounds of 10 the tolerance is exactly 0.1, putting the offset points on the bound.
    const float tolDa = pick(random) < 3 ? 0.1f : tol(random);
    // The ppm tolerance is a multiple of 40 from 0 to 360, so 0 ppm is among the cases.
    const float tolPpm = static_cast<float>(pick(random) * 40);
    const MapWindow window{0, 200, 20, 60};

    for (MapOrientation o : {MapOrientation::RMI, MapOrientation::RIM, MapOrientation::MIR}) {
      std::vector<VisiblePoint> oriented = points;
      // For MIR the mass goes on X, so each point's coordinates are swapped.
      if (o == MapOrientation::MIR)
        for (VisiblePoint& p : oriented) std::swap(p.x, p.y);
      EXPECT_EQ(PrecursorsUnderPoints(oriented, o, window, 1, tolDa),
                PrecursorsUnderPointsPlain(oriented, o, window, 1, tolDa));
    }
    EXPECT_EQ(MarkScansNearMasses(masses, tolDa), MarkScansNearMassesPlain(masses, tolDa));

    // Each fast routine runs on a copy, the lists are restored, and the plain loop runs on the
    // same input.
    const std::vector<TUniquePrecursor> before = UniquePrecursors;
    IgnorePrecursorsNearMasses(masses, tolPpm);
    std::vector<bool> fast;
    for (const TUniquePrecursor& u : UniquePrecursors) fast.push_back(u.ignore);
    UniquePrecursors = before;
    IgnorePrecursorsNearMassesPlain(masses, tolPpm);
    for (size_t k = 0; k < UniquePrecursors.size(); ++k) EXPECT_EQ(fast[k], UniquePrecursors[k].ignore) << k;

    const std::vector<TScan> scans = Scans;
    const std::vector<TScanResult> results = ScanResults;
    // Scan and result flags are kept from the fast run and compared entry by entry with the plain
    // run.
    SpreadIgnoreFlags();
    std::vector<bool> scanFlags, resultFlags;
    for (const TScan& s : Scans) scanFlags.push_back(s.flagIgnoreScan);
    for (const TScanResult& r : ScanResults) resultFlags.push_back(r.ignore);
    Scans = scans;
    ScanResults = results;
    SpreadIgnoreFlagsPlain();
    for (size_t i = 0; i < Scans.size(); ++i) EXPECT_EQ(scanFlags[i], Scans[i].flagIgnoreScan) << i;
    for (size_t i = 0; i < ScanResults.size(); ++i) EXPECT_EQ(resultFlags[i], ScanResults[i].ignore) << i;
  }
  ClearGlobalLists();
}

}  // namespace

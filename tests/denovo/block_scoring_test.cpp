/*
 * Tests how a de-novo step scores sequence blocks against a scan's peaks and writes the results
 * into the step grids. Each test loads blocks through the fixture (UseBlocks, or a DNI file plus
 * LoadBlocks) and installs a scan with UseScan. It then runs a step such as DenovoY, DenovoB,
 * ReiterateY or DoMassMAtchY, and reads back the grid cells, row colours and memo lines. Cases
 * that reload blocks call ForgetBlockFiles first. The last test checks StepDecimals against
 * ui::FormatFloat over edge and random values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "denovo/step_numbers.h"
#include "denovo_fixture.h"
#include "ui/busy.h"
#include "ui/numbers.h"

namespace {

using BlockScoringTest = DenovoTest;

// A peak on ion k of block 0's ladder of the series.
DenovoPeak OnIon(bool bSeries, int k, int relative, const char* ion = "", float shift = 0) {
  // Picks the y or b list; IonMz(0, k) is the m/z of ion k of the first loaded block, and shift
  // moves the peak off that exact value.
  const DenovoBlockList& list = bSeries ? DenovoBlocksB : DenovoBlocksY;
  DenovoPeak p;
  p.mz = list.IonMz(0, k) + shift;
  p.relative = relative;
  p.ion = ion;
  return p;
}

// One block, the (ion, relative intensity) peaks placed on its ladder, and the expected Score
// cell; a null score means the step must write no row for the block.
struct RowCase {
  const char* name;
  const char* block;
  bool bSeries;
  std::vector<std::pair<int, int>> found;  // ion, relative intensity
  const char* score;                       // nullptr: no row
  const char* conflictIon = "";            // Iontype of the first found ion's peak
};

TEST_F(BlockScoringTest, RowScoreAddsFoundIntensitiesAndTakes25PerMissingIon) {
  // Worked scores: 40+30+20+10 = 100; two of four found gives 40+30 minus 2×25 = 20; 2+3 minus 50
  // = -45 is shown as 0; a single hit of 90 gives no row; the b block's four peaks sum to 130, and
  // labelling its first peak y lowers that to 94 and greys the row.
  const RowCase cases[] = {
      {"all four", "GASK", false, {{1, 40}, {2, 30}, {3, 20}, {4, 10}}, "100"},
      {"first two", "GASK", false, {{1, 40}, {2, 30}}, "20"},
      {"negative sum", "GASK", false, {{1, 2}, {2, 3}}, "0"},
      {"one hit", "GASK", false, {{2, 90}}, nullptr},
      {"b conflict", "WGAK", true, {{1, 40}, {2, 30}, {3, 30}, {4, 30}}, "94", "y"},
      {"b plain", "WGAK", true, {{1, 40}, {2, 30}, {3, 30}, {4, 30}}, "130"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetBlockFiles();
    UseBlocks({c.block});
    std::vector<DenovoPeak> peaks;
    // Only the first peak carries the conflict label; every other peak stays unlabelled.
    for (const auto& [k, rel] : c.found) peaks.push_back(OnIon(c.bSeries, k, rel, peaks.empty() ? c.conflictIon : ""));
    UseScan(2000, peaks);
    // Both series write into SgDeNovoB1, the first step's grid.
    c.bSeries ? F().DenovoB() : F().DenovoY();
    const ui::StringGrid& g = F().SgDeNovoB1;
    if (!c.score) {
      // Two rows are the header and the empty row, so no block row was added.
      EXPECT_EQ(g.RowCount(), 2);
      EXPECT_EQ(RowOf(g, c.block), -1);
      continue;
    }
    ASSERT_EQ(g.RowCount(), 3);
    const int r = RowOf(g, c.block);
    ASSERT_EQ(r, 1) << "the block row sorts above the empty row";
    EXPECT_EQ(Cell(g, "Score", r), c.score);
    EXPECT_EQ(Cell(g, "#", r), "0");
    EXPECT_EQ(Cell(g, "Matches", r), std::to_string(c.found.size()));
    EXPECT_EQ(Cell(g, "Int1", r), std::to_string(c.found[0].second));
    // A missing ion's intensity cell holds the -25 it costs.
    EXPECT_EQ(Cell(g, "Int3", r), c.found.size() > 2 ? std::to_string(c.found[2].second) : "-25");
    const DenovoBlockList& list = c.bSeries ? DenovoBlocksB : DenovoBlocksY;
    EXPECT_EQ(Cell(g, "By4", r), ui::FormatFloat("#.###", list.IonMz(0, 4)));
    // A four-letter block has no fifth ion, so By5 stays blank.
    EXPECT_EQ(Cell(g, "By5", r), "");
    EXPECT_EQ(g.RowColor(r), *c.conflictIon ? ui::clSilver : ui::clDefault);
    // Comp Matches is filled only on the y side.
    EXPECT_EQ(Cell(g, "Comp Matches", r), c.bSeries ? "" : "0");
    EXPECT_EQ(Cell(g, "Delta AA", r), "");
  }
  // The memo keeps lines from every case, so these are checked after the loop; the B-series line
  // comes from the b cases.
  EXPECT_NE(F().MDeNovo.Lines.IndexOf("This is a B-series search"), -1);
  EXPECT_NE(F().MDeNovo.Lines.IndexOf("Status: De-novo on Scan 1"), -1);
  EXPECT_NE(F().MDeNovo.Lines.IndexOf("Mass is: 2000"), -1);
}

TEST_F(BlockScoringTest, ALongBlockShowsFiveIonsAndScoresThemAll) {
  UseBlocks({"GGGGGR"});
  std::vector<DenovoPeak> peaks;
  // Six peaks of 10 on the six-residue block all count: 6×10 = 60, and the fifth ion shows in By5
  // and Int5.
  for (int k = 1; k <= 6; ++k) peaks.push_back(OnIon(false, k, 10));
  UseScan(2000, peaks);
  F().DenovoY();
  const ui::StringGrid& g = F().SgDeNovoB1;
  EXPECT_EQ(Cell(g, "Score", 1), "60");
  EXPECT_EQ(Cell(g, "Matches", 1), "6");
  EXPECT_EQ(Cell(g, "By5", 1), ui::FormatFloat("#.###", DenovoBlocksY.IonMz(0, 5)));
  EXPECT_EQ(Cell(g, "Int5", 1), "10");
}

TEST_F(BlockScoringTest, WhichPeakAnIonTakes) {
  UseBlocks({"GASK"});
  const float ion1 = DenovoBlocksY.IonMz(0, 1), ion2 = DenovoBlocksY.IonMz(0, 2), ion3 = DenovoBlocksY.IonMz(0, 3),
              ion4 = DenovoBlocksY.IonMz(0, 4);
  // lower sits 0.15 below ion 2 and upper 0.05 above; lower, first in peak order, is taken. The
  // isotope-labelled peak on ion 3 and the flagged peak on ion 4 are not counted, so one fragment
  // remains.
  DenovoPeak exact{ion1}, lower{ion2 - 0.15f, 11}, upper{ion2 + 0.05f, 77}, isotope{ion3, 60, 1000, 5, "isotope"},
      loss{ion4, 60, 1000, 5, "", true};
  UseScan(2000, {exact, lower, upper, isotope, loss});
  // The second argument is the start m/z; a peak exactly there is skipped.
  EXPECT_EQ(F().CountblockhitsY(0, ion1), 1);
  EXPECT_FALSE(DenovoBlocksY.observed(0, 1)) << "a peak exactly at StartMZ is no candidate";
  EXPECT_EQ(DenovoBlocksY.ObservedMZ(0, 2), ion2 - 0.15f) << "the first peak in order wins";
  EXPECT_EQ(DenovoBlocksY.ObservedIntensity(0, 2), 11);
  EXPECT_EQ(DenovoBlocksY.Block(0).fragmentstoto, 1);

  // Unordered peaks: the walk ends at the first peak more than 10 above the ion.
  DenovoPeak far{ion1 + 10.5f}, on{ion1};
  // With far first, the walk stops before reaching on and finds nothing; in m/z order, on is
  // counted.
  UseScan(2000, {far, on});
  EXPECT_EQ(F().CountblockhitsY(0, 100), 0);
  UseScan(2000, {on, far});
  EXPECT_EQ(F().CountblockhitsY(0, 100), 1);
  EXPECT_EQ(DenovoBlocksY.Score(0), 5);  // 10 - rank 5
  EXPECT_EQ(DenovoBlocksY.CumIntensity(0), 1000);
}

TEST_F(BlockScoringTest, BSeriesScalesCumulatedIntensityForArginine) {
  // Three peaks of relative 50 give 3000 for a block without R; R as the last residue gives 2700
  // (90%), and R first gives 2400 (80%).
  const std::pair<const char*, int64_t> cases[] = {{"PEKR", 2700}, {"RPEK", 2400}, {"PEKG", 3000}};
  for (const auto& [block, cum] : cases) {
    SCOPED_TRACE(block);
    ForgetBlockFiles();
    UseBlocks({block});
    std::vector<DenovoPeak> peaks;
    // Only b ions above 100 m/z take a peak, at most three, so each block gets exactly three hits.
    for (int k = 1; k <= 4 && peaks.size() < 3; ++k)
      if (DenovoBlocksB.IonMz(0, k) > 100) peaks.push_back(OnIon(true, k, 50));
    UseScan(2000, peaks);
    // Presets Score to 17, so the check below shows the b pass does not overwrite it.
    DenovoBlocksB.SetBlockFigures(0, 0, 0, 17, false);
    EXPECT_EQ(F().CountblockhitsB(0, 100), 3);
    EXPECT_EQ(DenovoBlocksB.CumIntensity(0), cum);
    EXPECT_EQ(DenovoBlocksB.Score(0), 17) << "the b series leaves Score alone";
  }
}

TEST_F(BlockScoringTest, ComplementaryIonsCountOnTheFirstYStep) {
  UseBlocks({"GASK"});
  const float mass = 1000;
  const float ion1 = DenovoBlocksY.IonMz(0, 1);
  // The complement of ion 1 is the precursor mass minus that ion plus two hydrogens, placed 0.1
  // high.
  DenovoPeak complement{static_cast<float>(mass - ion1 + 2 * HydrogenMass) + 0.1f, 30};
  UseScan(mass, {OnIon(false, 1, 40), OnIon(false, 2, 30), complement});
  F().DenovoY();
  EXPECT_EQ(Cell(F().SgDeNovoB1, "Comp Matches", 1), "1");
  // Only ion 1 finds its complement; ion 2 has none, and ion 9 lies past the block's ladder.
  EXPECT_EQ(F().CheckCompPeak(0, 1, "Y"), 1);
  EXPECT_EQ(F().CheckCompPeak(0, 2, "Y"), 0);
  EXPECT_EQ(F().CheckCompPeak(0, 9, "Y"), 0);
}

struct ProposedCase {
  const char* proposed;
  const char* block;
  bool in;
  const char* memo;
};

TEST_F(BlockScoringTest, BlocksInTheProposedYPeptide) {
  // Cases: the whole block found in the proposed sequence; a block sharing GAKR with it; a
  // proposed sequence shorter than the block; an absent block; an empty block. Only the found
  // cases write a memo line.
  const ProposedCase cases[] = {
      {"AWGAKR", "WGAK", true, "Block exists in sequece"},
      {"AWGAKR", "PGAKR", true, "Partial Block exists in sequece"},
      {"GAK", "WGAK", false, nullptr},
      {"AWGAKR", "PPPP", false, nullptr},
      {"AWGAKR", "", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    ForgetBlockFiles();
    // One block per line: letters, tab, mass, tab, 0, CRLF.
    Write("DNI4.txt", std::string(c.block) + "\t400\t0\r\n");
    F().LoadBlocks("DNI4");
    F().ProposedYPeptide.sequence = c.proposed;
    const int before = F().MDeNovo.Lines.Count();
    EXPECT_EQ(F().IsBlockInProposedSequence(0), c.in);
    if (c.memo)
      EXPECT_EQ(LastMemoLine(), c.memo);
    else
      EXPECT_EQ(F().MDeNovo.Lines.Count(), before);
  }

  // The first b step adds 10 to such a block's row.
  ForgetBlockFiles();
  UseBlocks({"WGAK"});
  UseScan(2000, {OnIon(true, 1, 40), OnIon(true, 2, 30), OnIon(true, 3, 30), OnIon(true, 4, 30)});
  F().ProposedYPeptide.sequence = "AWGAKR";
  F().DenovoB();
  // The four b peaks give 40+30+30+30 = 130, plus 10 for appearing in AWGAKR, making 140.
  EXPECT_EQ(Cell(F().SgDeNovoB1, "Score", 1), "140");
}

TEST_F(BlockScoringTest, ALaterStepNamesTheMissingResidueAndSortsByFrequency) {
  UseBlocks({"GASK", "WWYK"});
  // Two hits each; the remaining mass behind GASK is 128.08: Q and K both lie within 0.2,
  // K is the later in table order.
  const float mass = static_cast<float>(DenovoBlocksY.Mass(0) + 18.01056027 + 128.08);
  std::vector<DenovoPeak> peaks;
  for (size_t i = 0; i < 2; ++i)
    for (int k = 1; k <= 2; ++k) peaks.push_back({DenovoBlocksY.IonMz(i, k), 20});
  std::sort(peaks.begin(), peaks.end(), [](const DenovoPeak& a, const DenovoPeak& b) { return a.mz < b.mz; });
  UseScan(mass, peaks);
  // GP picks the step, and step 2 writes into SgDeNovoB2; HighestMatchedMZ 0 leaves every peak
  // above the last matched ion.
  F().GP = 2;
  F().HighestMatchedMZ = 0;
  EXPECT_TRUE(F().ReiterateY());
  const ui::StringGrid& g = F().SgDeNovoB2;
  // Header, the two blocks and the empty row.
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(Cell(g, "Block", 1), "GASK");  // the higher frequency first
  EXPECT_EQ(Cell(g, "Block", 2), "WWYK");
  // GASK's row is coloured lime and names LYS for the 128.08 remainder, while WWYK's Delta AA
  // stays blank.
  EXPECT_EQ(g.RowColor(1), ui::clLime);
  EXPECT_EQ(Cell(g, "Delta AA", 1), "LYS");
  EXPECT_EQ(Cell(g, "Delta AA", 2), "");
  EXPECT_EQ(Cell(g, "Comp Matches", 1), "");
  EXPECT_EQ(Cell(g, "Delta", 1), "128.08");
  EXPECT_NE(F().MDeNovo.Lines.IndexOf("Status: New iteration on 2 combinations"), -1);
  EXPECT_EQ(LastMemoLine(), "Status: Y series Re-iteration done");
  EXPECT_EQ(F().SgDeNovoB1.RowCount(), 2) << "only the current step's grid is written";

  // Above the last matched ion + 50 nothing is left.
  F().HighestMatchedMZ = 5000;
  EXPECT_FALSE(F().ReiterateY());
  EXPECT_EQ(g.RowCount(), 2);
  // ReiterateB also finds nothing here, but still logs its start and end lines.
  EXPECT_FALSE(F().ReiterateB());
  EXPECT_NE(F().MDeNovo.Lines.IndexOf("Status: New B-series Reiteration on 2 combinations"), -1);
  EXPECT_EQ(LastMemoLine(), "Status: B series Re-iteration done");
}

TEST_F(BlockScoringTest, MassMatchOffersTrioBlocksWithin005) {
  // Two trio blocks and a blank line. The scan mass minus water leaves 256.00, so AN at 256.05 is
  // 0.05 off and is offered, while CD at 255.94 is 0.06 off and is not.
  Write("DNI13.txt", "AN\t256.05\t0\r\nCD\t255.94\t0\r\n\r\n");
  F().LoadTrioBlocks();
  UseScan(274.01056027f, {});
  F().DoMassMAtchY();
  const ui::StringGrid& g = F().SgDeNovoB1;
  ASSERT_EQ(g.RowCount(), 3);
  // A trio row is numbered T0 and shows the block mass and its .05 difference, with the ion
  // columns empty.
  EXPECT_EQ(Rows(g)[1], (std::vector<std::string>{"T0", "0", "AN", "0", "0", "0", "0", "256.05", ".05", "", "", "",
                                                   "", "", "", "", "", "", "", ""}));
  EXPECT_NE(F().MDeNovo.Lines.IndexOf("Last resort, try mass matching"), -1);
  EXPECT_NE(F().MDeNovo.Lines.IndexOf("mass hit found in block: AN"), -1);
  EXPECT_EQ(LastMemoLine(), "Leaving y-mass matching");
  // The b pass appends a second AN row to the same grid.
  F().DoMassMAtchB();
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(LastMemoLine(), "mass hit found in block: AN");
}

TEST_F(BlockScoringTest, SortingAndClearing) {
  ui::StringGrid& g = F().SgDeNovoB3;
  // Scores are 50, 50, 50, 60 with frequencies 20, 20, 30, 1: D sorts first on score, then C on
  // frequency, then B before A. Data starts at row 2, so row 1 is the empty row, which sorts last.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "50", "A", "20", "2"}, {"2", "50", "B", "20", "1"}, {"3", "50", "C", "30", ""}, {"4", "60", "D", "1", "0"}};
  g.SetRowCount(2 + static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (const auto& [header, value] : std::vector<std::pair<const char*, std::string>>{
             {"#", rows[r][0]}, {"Score", rows[r][1]}, {"Block", rows[r][2]}, {"Frequency", rows[r][3]},
             {"Comp Matches", rows[r][4]}})
      g.SetCell(g.ColumnByHeader(header), static_cast<int>(r) + 2, value);
  g.MoveColumn(g.ColumnByHeader("Score"), 7);  // a user's column move changes nothing
  F().SortAllGrids();
  std::vector<std::string> order;
  for (int r = 1; r < g.RowCount(); ++r) order.push_back(Cell(g, "Block", r));
  EXPECT_EQ(order, (std::vector<std::string>{"D", "C", "B", "A", ""}));

  F().GP = 4;
  // ClearStringGrid clears the grid of step GP. With GP 4, grid 3 keeps its six rows; with GP 3,
  // it drops to the header plus one white empty row.
  F().ClearStringGrid(3);
  EXPECT_EQ(g.RowCount(), 6) << "the argument is not consulted";
  F().GP = 3;
  g.SetRowColor(1, ui::clLime);
  F().ClearStringGrid(5);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(Cell(g, "Block", 1), "");
  EXPECT_EQ(g.RowColor(1), ui::clWhite);
  EXPECT_EQ(g.Cells(0, 0), "#");
}

TEST_F(BlockScoringTest, NoScanNoStep) {
  UseBlocks({"GASK"});
  // With no current scan, neither step writes to the memo or the grid.
  CurrentScan = 0;
  const int lines = F().MDeNovo.Lines.Count();
  F().DenovoY();
  F().DenovoB();
  EXPECT_EQ(F().MDeNovo.Lines.Count(), lines);
  EXPECT_EQ(F().SgDeNovoB1.RowCount(), 2);
}

TEST_F(BlockScoringTest, AStepOrLoadStartedWhileOneRunsIsRefused) {
  UseBlocks({"GASK"});
  UseScan(2000, {OnIon(false, 1, 40), OnIon(false, 2, 40)});
  bool busyInside = false;
  // pumpActions run while the step pumps messages, so each call in this lambda starts while
  // DenovoY is still running.
  host_->pumpActions.push_back([&] {
    busyInside = ui::Busy();
    F().DenovoY();
    F().ReLoadBlocks(0, false);
    F().LoadBlocks("DNI4");
    EXPECT_FALSE(F().ReiterateY());
  });
  F().DenovoY();
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(ui::Busy());
  // Four refusals, one per nested call; the outer run still writes its one row (3 rows), and the
  // block list keeps its two entries.
  EXPECT_EQ(host_->messages.size(), 4u);
  EXPECT_TRUE(host_->Shown("Oops! Please wait until the running search or load has finished."));
  EXPECT_EQ(F().SgDeNovoB1.RowCount(), 3);
  EXPECT_EQ(DenovoBlocksY.size(), 2u);

  // A load lets messages run too, under the same guard.
  host_->messages.clear();
  host_->pumpActions.push_back([&] { F().DenovoY(); });
  // LoadBlocks pumps messages too, so the queued DenovoY is refused once.
  F().LoadBlocks("DNI4");
  EXPECT_EQ(host_->messages.size(), 1u);
}

// The step grids' numbers against FormatFloat's own reading of "#.##" and "#.###": seeded
// masses, m/z and intensities as the lists hold them (floats), ties at the last digit,
// values that round to zero from either side, the "not found" intensity and non-numbers.
TEST(StepNumbers, WriteWhatFormatFloatWrites) {
  // Fixed values: signed zeros, -25, values that round to zero from either side, ties at the
  // second and third decimal, extremes, NaN and infinities.
  std::vector<double> values = {0.0, -0.0, -25.0, 0.0004, -0.0004, 0.0005, -0.0005, 0.0015, 0.004, 0.005,
                                -0.005, 1.0005, 2.5, 1e-300, 1e300, -1e300, 123456789.0625, 0.1, 0.125,
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // Fixed seed, so every run checks the same values.
  std::mt19937 random(72);
  for (int n = 0; n < 20000; ++n) {
    // Magnitudes run from 10^-5 to 10^6; for even n, x is rounded through float, as the lists
    // store it.
    const double magnitude = std::pow(10.0, static_cast<double>(random() % 12) - 5.0);
    const double x = std::uniform_real_distribution<double>(-1.0, 1.0)(random) * magnitude;
    values.push_back(n % 2 == 0 ? static_cast<double>(static_cast<float>(x)) : x);
    // k/2000 for k below 100000 covers 0 to 49.9995 in steps of 0.0005, so each odd k ends in 5 at
    // the fourth decimal.
    values.push_back(static_cast<double>(random() % 100000) / 2000.0);  // ties at the third decimal
  }
  for (int decimals : {2, 3}) {
    const std::string pattern = "#." + std::string(static_cast<size_t>(decimals), '#');
    // ASSERT stops at the first mismatch and prints the value and the decimals.
    for (double x : values) ASSERT_EQ(StepDecimals(decimals, x), ui::FormatFloat(pattern, x)) << x << " " << decimals;
  }
}

}  // namespace

// The digest statistics: the theoretical-peptide list, its missed-cleavage histogram and
// isobaric pairs, and the protein composition histogram.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/residues.h"
#include "review/protein_fixture.h"
#include "shell/form_main.h"
#include "tools/form_phistogram.h"
#include "tools/form_theoretical_peptides.h"
#include "tools/isobaric_peptides.h"
#include "ui/dispatch.h"

namespace {

// Overrides mass and missed cleavages on a SamplePeptide, so each test sets only the fields the
// digest list and histogram read.
TPeptide Peptide(const std::string& sequence, float mass, int missed = 0, int observations = 0) {
  TPeptide p = SamplePeptide(sequence, 1, observations);
  p.mass = mass;
  p.MissedCleavages = missed;
  return p;
}

// Resets Proteins to its single placeholder entry, so the proteins added by AddProtein are
// numbered from 1, as PId in the grid is.
class TheoreticalPeptides : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Proteins.assign(1, TProtein{});
  }
  static TFormTheoreticalPeptides& Form() { return *FormTheoreticalPeptides; }
  static ui::StringGrid& Digest() { return Form().StringGriddigest; }
  // Looks a column up by its header rather than its position, so the checks still hold after the
  // user reorders columns.
  static std::string Cell(const std::string& header, int row) {
    return Digest().Cells(Digest().ColumnByHeader(header), row);
  }
  // The missed-cleavage histogram as (missed cleavages, summed observations) pairs, in series
  // order.
  std::vector<std::pair<double, double>> Bars() const {
    std::vector<std::pair<double, double>> bars;
    for (int i = 0; i < Form().Series1.Count(); ++i) bars.emplace_back(Form().Series1.X(i), Form().Series1.Y(i));
    return bars;
  }
};

// LOW keeps the default L1score and HIGH gets 50. With a cutoff of 0 all three peptides are listed
// below the header row and one empty row, giving 5 rows. Raising the cutoff to 50 drops LOW and
// leaves HIGH's two peptides, giving 4 rows.
TEST_F(TheoreticalPeptides, ListsPeptidesOfProteinsAtTheCutOffBelowAnEmptyRow) {
  AddProtein("LOW", "", "PEPTIDEKAAAAR", {Peptide("PEPTIDEK", 500)});
  AddProtein("HIGH", "", "GGGGGR", {Peptide("GGGGGR", 600), Peptide("GGR", 300)});
  Proteins[2].L1score = 50;
  Form().BListTheoretical.Click();
  ASSERT_EQ(Digest().RowCount(), 5);
  EXPECT_EQ(Cell("Peptide", 1), "");
  EXPECT_EQ(Cell("Entry", 2), "3");
  EXPECT_EQ(Cell("Protein", 2), "LOW");
  // Row 4 is the third listed peptide: GGR, the second peptide of the second protein. Proteins are
  // therefore listed in index order, with their peptides in order.
  EXPECT_EQ(Cell("PId", 4), "2");
  EXPECT_EQ(Cell("EId", 4), "2");
  // [M] and the four charge states of a mass of 500.
  EXPECT_EQ(Cell("[M]", 2), "500");
  // The charge columns add n hydrogen masses (1.007825 each) and divide by n. For a mass of 500:
  // (500 + 1.007825) / 1 = 501.008, (500 + 2.01565) / 2 = 251.008, (500 + 3.023475) / 3 = 167.674,
  // (500 + 4.0313) / 4 = 126.008.
  EXPECT_EQ(Cell("[M+H]+", 2), "501.008");
  EXPECT_EQ(Cell("[M+2H]2+", 2), "251.008");
  EXPECT_EQ(Cell("[M+3H]3+", 2), "167.674");
  EXPECT_EQ(Cell("[M+4H]4+", 2), "126.008");
  EXPECT_EQ(Cell("Last", 2), "8");
  EXPECT_EQ(Cell("Mass match observations ", 2), "0");

  Form().EPepL1Cutoff.SetText("50");
  Form().Button1.Click();
  ASSERT_EQ(Digest().RowCount(), 4);
  EXPECT_EQ(Cell("Protein", 2), "HIGH");
  EXPECT_EQ(Cell("Protein", 3), "HIGH");
}

// Moves Peptide to the first column and YIFF to the fourth before listing. The written values must
// land under their own headers, not at their default positions.
TEST_F(TheoreticalPeptides, ValuesFollowTheirColumnsAfterTheUserMovesThem) {
  AddProtein("ALPHA", "", "PEPTIDEK", {Peptide("PEPTIDEK", 500)});
  Digest().MoveColumn(Digest().ColumnByHeader("Peptide"), 0);
  Digest().MoveColumn(Digest().ColumnByHeader("YIFF"), 3);
  Proteins[1].Peptides[1].Extra.Edit().YIFFScore = 17;
  Form().BListTheoretical.Click();
  EXPECT_EQ(Digest().Cells(0, 2), "PEPTIDEK");
  EXPECT_EQ(Digest().Cells(3, 2), "17");
  EXPECT_EQ(Cell("Entry", 2), "3");
}

// The list writes each row when the grid first reads it; it shows the peptides as they
// were when listed, as a list written cell by cell does, whatever changes afterwards.
TEST_F(TheoreticalPeptides, RowsWrittenOnReadShowWhatTheListingFound) {
  // Builds eight random proteins from a seed, so the two fills below see identical data. About a
  // quarter of the peptides get an empty sequence and are never listed.
  auto makeProteins = [](unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Proteins.assign(1, TProtein{});
    for (int i = 0; i < 8; ++i) {
      std::vector<TPeptide> peptides;
      for (int k = pick(6); k > 0; --k) {
        // Drawn one by one: the order in which arguments are evaluated differs between compilers.
        const int observations = pick(3) == 0 ? pick(9) : 0;
        const int missed = pick(3);
        const float mass = 400.0f + static_cast<float>(pick(400000)) / 97.0f;
        const char residue = "ACDKMSTY"[pick(8)];
        const int length = 1 + pick(12);
        TPeptide p = Peptide(std::string(static_cast<size_t>(length), residue), mass, missed, observations);
        if (pick(4) == 0) p.sequence = SharedText("");  // never listed
        p.FirstRes = 1 + pick(90);
        p.IsUniqueSequence = pick(2) == 0;
        p.CrossLinkableA = pick(2) == 0;
        p.CrossLinkableB = pick(2) == 0;
        p.CrossLinkableC = pick(2) == 0;
        p.mass_matches = pick(3) - 1;
        p.maxcharge = pick(5);
        p.SResidueSet = SharedText(pick(2) ? "A" : "B");
        if (pick(3) == 0) {
          p.Mods.Edit().Suffix = "Oxidation (M)";
          p.Mods.Edit().modmass = 15.9949f;
        }
        TPeptideExtra& extra = p.Extra.Edit();
        extra.Domain = SharedText(pick(2) ? "" : "kinase");
        extra.LenientObservedAbove = pick(2) == 0;
        extra.DeadEndObserved = pick(2) == 0;
        extra.Glycosylatable = pick(2) == 0;
        extra.YIFFScore = pick(40);
        peptides.push_back(p);
      }
      AddProtein("PROT" + std::to_string(i) + "_A_NAME_LONGER_THAN_A_SHORT_STRING", "", "ACDKMSTY", peptides);
      Proteins.back().L1score = pick(100);
    }
  };
  // A column is moved before listing, so the on-read fill must map values to moved columns just as
  // the cell-by-cell fill does.
  Digest().MoveColumn(Digest().ColumnByHeader("Mod. mass"), 1);
  for (const int cutoff : {0, 50}) {
    SCOPED_TRACE(cutoff);
    makeProteins(7 + static_cast<unsigned>(cutoff));
    // The cell-by-cell fill writes every cell at once. Its tab text is the reference that the
    // on-read fill must reproduce after the data has changed.
    Form().ListPeptides(cutoff, TFormTheoreticalPeptides::GridFill::Cells);
    const std::string expected = Digest().ToTabText();
    // Each row is written only when the grid first reads it. Everything that follows changes or
    // removes the source data before any such read happens.
    Form().ListPeptides(cutoff, TFormTheoreticalPeptides::GridFill::OnRead);
    // What a search or a new digest changes later is not shown by rows listed before.
    for (size_t i = 1; i < Proteins.size(); ++i) {
      Proteins[i].Name = "renamed";
      for (size_t k = 1; k < Proteins[i].Peptides.size(); ++k) {
        TPeptide& p = Proteins[i].Peptides[k];
        p.mass += 1;
        p.Mods.Edit().Suffix += " more";
        p.Extra.Edit().observations += 5;
        p.sequence = SharedText("CHANGED");
      }
    }
    Proteins.resize(1);  // the proteins may go altogether
    // More than six rows ensures the comparison covers a real list and not just the header and
    // empty row.
    EXPECT_GT(Digest().RowCount(), 6);
    EXPECT_EQ(Digest().ToTabText(), expected);
  }
}

TEST_F(TheoreticalPeptides, CrossLinkableTextNamesTheKindsOfSites) {
  struct Case {
    bool a, b, c;
    const char* text;
  };
  // C alone gives an empty text, while C together with A is named. The last case keeps that
  // asymmetry fixed.
  const Case cases[] = {{false, false, false, ""}, {true, false, false, "A"},   {false, true, false, "B"},
                        {true, true, false, "A & B"}, {true, false, true, "A & C"}, {true, true, true, "A & B & C"},
                        {false, false, true, ""}};
  std::vector<TPeptide> peptides;
  for (const Case& c : cases) {
    TPeptide p = Peptide("PEPTIDEK", 500);
    p.CrossLinkableA = c.a;
    p.CrossLinkableB = c.b;
    p.CrossLinkableC = c.c;
    peptides.push_back(p);
  }
  AddProtein("ALPHA", "", "PEPTIDEK", peptides);
  Form().BListTheoretical.Click();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Cell("X-linkable", 2 + static_cast<int>(i)), cases[i].text) << i;
}

// The question is asked only above 30,000 entries. Cancel keeps the previous grid rows but still
// recomputes the missed-cleavage bars from the current proteins.
TEST_F(TheoreticalPeptides, AsksAbove30000PeptidesAndCancelKeepsTheListButRebuildsTheHistogram) {
  AddProtein("FIRST", "", "PEPTIDEK", {Peptide("PEPTIDEK", 500, 1, 4)});
  Form().BListTheoretical.Click();
  ASSERT_EQ(Digest().RowCount(), 3);
  // 30,000 entries in all, the blank entry that ends each digest counted: no question.
  AddProtein("MANY", "", "K", std::vector<TPeptide>(29997, Peptide("GGGGGK", 500)));
  Form().BListTheoretical.Click();
  EXPECT_TRUE(host_->messages.empty());
  // The listed rows are FIRST's one peptide plus MANY's 29997, with the header and empty row on
  // top.
  EXPECT_EQ(Digest().RowCount(), 2 + 29998);  // blank entries are not listed

  Proteins[2].Peptides.push_back(Peptide("GGGGGK", 500));  // 30,001
  Proteins[1].Peptides[1].Extra.Edit().observations = 9;
  host_->answers.push_back(ui::mbCancel);
  Form().BListTheoretical.Click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0], "You have 30001 theoretical peptides. Do you REALLY want to display them all ?");
  EXPECT_EQ(Digest().RowCount(), 2 + 29998);
  // Bar 1 gets its value from FIRST's peptide (one missed cleavage, observations now 9). MANY's
  // peptides have no observations, so the 9 shows the histogram was rebuilt despite the cancel.
  EXPECT_EQ(Bars()[1].second, 9);
}

// Observations are summed per missed-cleavage count: 0 gives 2; 1 gives 3 + 1 = 4; 2 gives 0, and
// that bar is still drawn though nothing was observed.
TEST_F(TheoreticalPeptides, HistogramBinsObservationsByMissedCleavages) {
  AddProtein("ALPHA", "", "PEPTIDEK",
             {Peptide("PEPTIDEK", 500, 0, 2), Peptide("PEPTIDEKR", 600, 1, 3), Peptide("PEPR", 400, 1, 1),
              Peptide("UNSEEN", 300, 2, 0)});
  Form().BListTheoretical.Click();
  // Pressing twice must not add the observations up twice.
  Form().BListTheoretical.Click();  // a second press shows the same bars
  const std::vector<std::pair<double, double>> expected = {{0, 2}, {1, 4}, {2, 0}};
  EXPECT_EQ(Bars(), expected);

  // Peptides of a digest that allowed more missed cleavages than the box says now.
  Proteins[1].Peptides.push_back(Peptide("PEPTIDEKRKK", 900, 3, 5));
  Form().BListTheoretical.Click();
  const std::vector<std::pair<double, double>> widened = {{0, 2}, {1, 4}, {2, 0}, {3, 5}};
  EXPECT_EQ(Bars(), widened);

  // A non-numeric Eskip makes PopulateHistogram throw InputError. The bars of the last successful
  // fill stay as they were.
  FormMain->Eskip.SetText("x");
  EXPECT_THROW(Form().PopulateHistogram(), ui::InputError);
  EXPECT_EQ(Bars(), widened);
}

// Clicking a digest row lists that peptide's results, one row per valid result pointer, below a
// header row.
TEST_F(TheoreticalPeptides, APeptidesResultsAreListedAndAClickSelectsOne) {
  LoadSmallSearch();  // ALPHA's PEPTIDER (peptide 2) has results 1 and 2
  Proteins[1].Peptides[2].Extra.Edit().ResultPointers = std::vector<int32_t>{1, 2, 99};
  Form().BListTheoretical.Click();
  const int row = 3;  // ALPHA's second peptide
  ASSERT_EQ(Cell("Peptide", row), "PEPTIDER");
  Digest().ClickCell(0, row);
  ui::StringGrid& results = Form().SgPepResults;
  // The header row plus results 1 and 2.
  ASSERT_EQ(results.RowCount(), 3);  // the stale pointer 99 is not listed
  EXPECT_EQ(results.Cells(0, 1), "1");
  EXPECT_EQ(results.Cells(1, 1), "30");
  EXPECT_EQ(results.Cells(2, 1), "/runs/a.mgf");
  EXPECT_EQ(results.Cells(3, 1), "101");
  EXPECT_EQ(results.Cells(2, 2), "/runs/b.mgf");

  CurrentResult = 0;
  // Clicking the header row selects nothing, so CurrentResult keeps its value.
  results.ClickCell(0, 0);  // the header row
  EXPECT_EQ(CurrentResult, 0);
  results.ClickCell(0, 2);
  EXPECT_EQ(CurrentResult, 2);

  // A list made before the proteins changed names nothing that exists now.
  Proteins.resize(2);
  Proteins[1].Peptides.resize(2);
  Digest().ClickCell(0, row);
  EXPECT_EQ(results.RowCount(), 1);
  Digest().ClickCell(0, 1);  // the empty first row
  EXPECT_EQ(results.RowCount(), 1);
}

// Collects (protein, peptide, column 3) for each isobaric-grid row from row 1 whose column 1 is
// non-empty. Rows without a peptide in that column are skipped.
std::vector<std::tuple<std::string, std::string, std::string>> IsobaricRows() {
  const ui::StringGrid& g = FormTheoreticalPeptides->SgIdenticalPeptides;
  std::vector<std::tuple<std::string, std::string, std::string>> rows;
  for (int r = 1; r < g.RowCount(); ++r)
    if (!g.Cells(1, r).empty()) rows.emplace_back(g.Cells(0, r), g.Cells(1, r), g.Cells(3, r));
  return rows;
}

// AAAAK (500) and CCCCK (500.005) are each listed as the other's partner, BETA's row first. SHORT
// sits at exactly 100, and TINY and EEEE have four residues, so none of them take part. DDDDK is
// left without a partner.
TEST_F(TheoreticalPeptides, IsobaricPeptidesAreListedFromBothSides) {
  AddProtein("ALPHA", "", "", {Peptide("AAAAK", 500.0f), Peptide("SHORT", 100.0f), Peptide("TINY", 700.0f)});
  AddProtein("BETA", "", "", {Peptide("CCCCK", 500.005f), Peptide("DDDDK", 100.004f), Peptide("EEEE", 700.0f)});
  Form().Button2.Click();
  using Row = std::tuple<std::string, std::string, std::string>;
  // Mass exactly 100 and four-residue peptides are never candidates.
  EXPECT_EQ(IsobaricRows(), (std::vector<Row>{{"BETA", "CCCCK", "n/a"}, {"ALPHA", "AAAAK", "n/a"}}));
  // Row 1 shows the mass of its own peptide: BETA's 500.005.
  EXPECT_EQ(Form().SgIdenticalPeptides.Cells(2, 1), "500.005");
  EXPECT_EQ(Form().PgIsobaric.Position(), 0);

  // Three equal masses: six rows.
  AddProtein("GAMMA", "", "", {Peptide("FFFFK", 500.0f)});
  Form().Button2.Click();
  // Three peptides of equal mass each list the other two as partners, giving 3 × 2 rows.
  EXPECT_EQ(IsobaricRows().size(), 6u);
}

// Compares the indexed search with the plain loop over twenty random rounds. Both must report the
// same pairs and the same "done" calls, in the same order. There is no fixture, so Proteins is
// cleared by hand at the end.
TEST(IsobaricPairs, TheIndexFindsWhatThePlainLoopFinds) {
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    Proteins.assign(1, TProtein{});
    const int proteins = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < proteins; ++i) {
      TProtein& p = Proteins.emplace_back();
      p.Peptides.assign(1, TPeptide{});
      const int peptides = static_cast<int>(random() % 12);
      for (int k = 0; k < peptides; ++k) {
        TPeptide& q = p.Peptides.emplace_back();
        // Sequences of 4 to 6 residues, so the four-residue exclusion is exercised.
        q.sequence = std::string(4 + random() % 3, 'G');
        // Masses on a coarse grid around the window's edge, exact 100 and duplicates included.
        const float base = random() % 4 ? 500.0f : 100.0f;
        // Masses sit on a 0.005 grid near 500 or 100. The occasional 0.0000005 offset sits just
        // off exact values, so both searches must treat equality and the window edge alike.
        q.mass = base + static_cast<float>(random() % 7) * 0.005f + (random() % 5 == 0 ? 0.0000005f : 0.0f);
      }
    }
    std::vector<std::tuple<int, int, int, int>> indexed, plain;
    std::vector<int> indexedDone, plainDone;
    FindIsobaricPairs([&](int j, int k, const IsobaricPartner& p) { indexed.emplace_back(j, k, p.protein, p.peptide); },
                      [&](int j) { indexedDone.push_back(j); });
    FindIsobaricPairsPlain([&](int j, int k, const IsobaricPartner& p) { plain.emplace_back(j, k, p.protein, p.peptide); },
                           [&](int j) { plainDone.push_back(j); });
    ASSERT_EQ(indexed, plain) << "round " << round;
    ASSERT_EQ(indexedDone, plainDone);
  }
  Proteins.clear();
}

// Also resets ScanResults to its placeholder entry, so added results are numbered from 1.
class CompositionHistogram : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Proteins.assign(1, TProtein{});
    ScanResults.assign(1, TScanResult{});
  }
  static TFormPHistogram& Form() { return *FormPHistogram; }
  // Maps a one-letter code to its 1-based index in residue set 0 by matching SLN. Returns 0 when
  // no residue matches.
  static int Residue(char code) {
    for (int i = 1; i <= 20; ++i)
      if (ResidueSets[0].Residue[static_cast<size_t>(i)].SLN == std::string(1, code)) return i;
    return 0;
  }
  // Bars are keyed by residue index on X. Returns -1 when the series has no bar for the residue.
  static double BarOf(const ui::ChartSeries& s, char code) {
    for (int i = 0; i < s.Count(); ++i)
      if (s.X(i) == Residue(code)) return s.Y(i);
    return -1;
  }
  // Relists the proteins before selecting, because the list box is 0-based while proteins start at
  // 1.
  void Select(int protein) {
    Form().HistogramListProteins();
    Form().LbProteins.SetItemIndex(protein - 1);
    Form().LbProteins.Click();
  }
  static void AddResult(int protein, int peptide, float score) {
    TScanResult r;
    r.ProteinAID = protein;
    r.PeptideAID = peptide;
    r.resultscore = score;
    ScanResults.push_back(r);
  }
};

// KAR and G are observed above the cutoff; WWW is not. K counts as an N-terminus and R as a
// C-terminus. The one-residue G counts at both ends. K's normalised bar is 1 N-terminus over 1 K
// in the sequence, which gives 100.
TEST_F(CompositionHistogram, PeptideEndsCountTheirTerminalResidues) {
  TPeptide kar = SamplePeptide("KAR", 1, 1), g = SamplePeptide("G", 4, 1), unseen = SamplePeptide("WWW", 5, 0);
  kar.Extra.Edit().ObservedAboveCutoff = g.Extra.Edit().ObservedAboveCutoff = true;
  AddProtein("ALPHA", "", "KARGWWW", {kar, g, unseen});
  for (char c : std::string("KARGWWW")) ++Proteins[1].ResidueCount[static_cast<size_t>(Residue(c))];
  Select(1);
  EXPECT_EQ(Proteins[1].ResidueNtermCount[static_cast<size_t>(Residue('K'))], 1);
  EXPECT_EQ(Proteins[1].ResidueCtermCount[static_cast<size_t>(Residue('R'))], 1);
  EXPECT_EQ(BarOf(Form().SeriesNpep, 'G'), 1);  // one residue counts at both ends
  EXPECT_EQ(BarOf(Form().SeriesCpep, 'G'), 1);
  EXPECT_EQ(BarOf(Form().SeriesRes, 'W'), 3);
  EXPECT_EQ(Form().SeriesRes.Label(0), ResidueSets[0].Residue[1].SLN);
  EXPECT_EQ(BarOf(Form().SeriesNnorm, 'K'), 100);
  EXPECT_EQ(BarOf(Form().SeriesNnorm, 'W'), -1);  // no ends, no normalised bar
  EXPECT_EQ(Form().SeriesNpep.PointColor(Form().SeriesNpep.Count() - 1), ui::clSilver);
}

// With no observed peptide every terminal count is 0. All bars are drawn in silver, and the
// normalised series get no points.
TEST_F(CompositionHistogram, AProteinWithoutObservedPeptidesHasSilverBarsAndNoNormalisedOnes) {
  AddProtein("ALPHA", "", "MMMM", {SamplePeptide("MMMM", 1, 0)});
  Proteins[1].ResidueCount[static_cast<size_t>(Residue('M'))] = 4;
  Select(1);
  ASSERT_EQ(Form().SeriesNpep.Count(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Form().SeriesNpep.Y(i), 0);
    EXPECT_EQ(Form().SeriesCpep.PointColor(i), ui::clSilver);
  }
  EXPECT_EQ(Form().SeriesNnorm.Count(), 0);
  EXPECT_EQ(Form().SeriesCNorm.Count(), 0);
}

// The result bars appear only once at least five results exist. The placeholder does not count:
// four results give nothing, a fifth turns the bars on.
TEST_F(CompositionHistogram, ResultEndsCountAboveTheMinimumScoreFromFiveResultsOn) {
  AddProtein("ALPHA", "", "KARGGGDDE", {SamplePeptide("KAR", 1, 1), SamplePeptide("GGGDDE", 4, 1)});
  AddProtein("BETA", "", "WWWK", {SamplePeptide("WWWK", 1, 1)});
  AddResult(1, 1, 30);
  AddResult(1, 2, 10);
  AddResult(2, 1, 25);
  // A result with protein and peptide -1 counts towards the five but has no ends to add.
  AddResult(-1, -1, 50);  // a data-mined result without a peptide
  Select(1);
  EXPECT_EQ(Form().SeriesNScan.Count(), 0);  // fewer than five results
  AddResult(1, 1, 20);
  Select(1);
  // K comes from the two results of protein 1 peptide 1, scored 30 and 20.
  EXPECT_EQ(BarOf(Form().SeriesNScan, 'K'), 2);
  EXPECT_EQ(BarOf(Form().SeriesCscan, 'R'), 2);
  EXPECT_EQ(BarOf(Form().SeriesNScan, 'W'), 1);  // results of every protein count
  EXPECT_EQ(BarOf(Form().SeriesCscan, 'E'), 0);  // below "Min. score"
  Form().EscoreCutoff.SetText("abc");
  Select(1);
  // A non-numeric "Min. score" lets the score-10 result count as well. With the default it is left
  // out while a score of 20 counts.
  EXPECT_EQ(BarOf(Form().SeriesCscan, 'E'), 1);
}

// Only this protein's results scoring at least 20 count, binned by the residue number of their
// ends. GGGDDE starts at residue 4 and ends at 4 + 6 - 1 = 9. DDEXX starts at 8 and runs past the
// sequence, yet its N-terminus at 8 still counts.
TEST_F(CompositionHistogram, ObservationsByResidueNumberCountOnlyThisProteinsResultsOfTwenty) {
  AddProtein("ALPHA", "", "KARGGGDDE", {SamplePeptide("KAR", 1, 1), SamplePeptide("GGGDDE", 4, 1)});
  AddProtein("BETA", "", "WWWK", {SamplePeptide("WWWK", 1, 1)});
  AddResult(1, 2, 20);
  AddResult(1, 1, 19.9f);
  AddResult(2, 1, 90);
  AddResult(1, -1, 90);
  Proteins[1].Peptides.push_back(SamplePeptide("DDEXX", 8, 1));  // runs past the sequence
  AddResult(1, 4, 90);
  Select(1);
  // Switching the observation series on hides the composition series. Clicking CheckBox1 off and
  // on again restores it.
  Form().CheckBox4.Click();
  const ui::ChartSeries& n = Form().SeriesNObsByRes;
  const ui::ChartSeries& c = Form().SeriesCObsByRes;
  ASSERT_EQ(n.Count(), 10);
  EXPECT_EQ(n.Y(4), 1);
  EXPECT_EQ(c.Y(9), 1);
  EXPECT_EQ(n.Y(1), 0);  // 19.9 is below 20
  EXPECT_EQ(n.Y(8), 1);
  EXPECT_TRUE(n.Active());
  EXPECT_FALSE(Form().SeriesRes.Active());
  EXPECT_TRUE(Form().CheckBox1.Checked());
  Form().CheckBox1.Click();
  Form().CheckBox1.Click();
  EXPECT_TRUE(Form().SeriesRes.Active());
}

// At start only the series titled "AA-res" is active. Selecting a list item whose protein has
// since been removed leaves the composition series empty.
TEST_F(CompositionHistogram, StartsWithOnlyTheCompositionShownAndIgnoresLinesPastTheList) {
  for (int s = 0; s < Form().ChartPhisto.SeriesCount(); ++s)
    EXPECT_EQ(Form().ChartPhisto.Series(s).Active(), Form().ChartPhisto.Series(s).Title() == "AA-res") << s;
  AddProtein("ALPHA", "", "KAR", {});
  AddProtein("BETA", "", "KAR", {});
  Form().HistogramListProteins();
  Proteins.resize(2);
  Form().LbProteins.SetItemIndex(1);
  Form().LbProteins.Click();
  EXPECT_EQ(Form().SeriesRes.Count(), 0);
}

}  // namespace

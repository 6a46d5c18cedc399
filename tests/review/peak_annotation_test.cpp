// The annotation of the shown scan: which fragments a peak may match, where each match
// is drawn and labelled, the memo lines, the peak-label rules, internal fragments,
// precursor ions, and the theoretical fragments drawn downwards.
#include <gtest/gtest.h>

#include "review/form_mass_error.h"
#include "review/spectrum_fixture.h"

namespace {

using PeakAnnotation = SpectrumTest;

// Apart from the 1+ precursor, a fragment as charged as its precursor is unmatched (2+ of 2+, 5+
// of 5+). The last column changes the outcome for a 4+ fragment of a 5+ precursor.
TEST_F(PeakAnnotation, FragmentChargesFollowThePrecursorCharge) {
  struct Case {
    int precursorCharge;
    int fragmentCharge;
    int ionMaxCharge;
    bool matched;
  };
  const Case cases[] = {
      {1, 1, 0, true},  {2, 1, 0, true},  {2, 2, 0, false}, {3, 2, 0, true},
      {5, 4, 3, false}, {5, 3, 2, true},  {5, 4, 0, true},  {5, 5, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.precursorCharge) + "+ precursor, " + std::to_string(k.fragmentCharge) + "+ fragment");
    Scans[1].numcharge = k.precursorCharge;
    SetPeaks(Scans[1], {{400.0f, 1000, ""}});
    ClearFragments(CidFragment);
    // 0.05 from the only peak, so the charge rules alone decide whether it matches.
    AddFragment(400.05f, k.fragmentCharge, "y", 3, "A", k.ionMaxCharge);
    Annotate(1, 0);
    EXPECT_EQ(CidFragment.observed[0], k.matched);
    // A matched y ion of peptide A is drawn in the AYZ series, and an unmatched one is drawn in
    // none.
    EXPECT_EQ(Series(kSeriesAYZ).Count(), k.matched ? 1 : 0);
  }
}

TEST_F(PeakAnnotation, FragmentToleranceIsStrictAndTheLooseOnesInclusive) {
  FormMain->MainEms2tolerance.SetText("0.25");
  Scans[1].numcharge = 3;
  // Near m/z 12 a float difference of 0.4 is 0.4 (near 800 it would be off by 2e-5).
  SetPeaks(Scans[1], {{500.25f, 1000, ""}, {600.375f, 1000, ""}, {12.4f, 1000, ""}, {20.4f, 1000, ""},
                      {30.5f, 1000, ""}});
  // 500 against a peak at 500.25 is exactly the 0.25 tolerance away; b5 at 600.5 is 0.125 from
  // 600.375.
  AddFragment(500.0f, 1, "y", 4);
  AddFragment(600.5f, 1, "b", 5);
  InternalFragments.resize(4);
  InternalFragments[3].sequence = "PEPTIDES";
  InternalFragments[3].mz = 12.0f;
  // The result on scan 1 gives the annotation its precursor and peptide ions; MyPrec and MypepA
  // are indexed from 1.
  const int r = AddResult(1, 20);
  ScanResults[r].PrecursorIon.Edit().MyPrec[1] = 20.0f;
  ScanResults[r].PrecursorIon.Edit().MypepA[2] = 30.0f;
  Annotate(1, r);
  EXPECT_FALSE(CidFragment.observed[0]) << "exactly one tolerance away is no match";
  EXPECT_TRUE(CidFragment.observed[1]);
  EXPECT_EQ(Labels(kSeriesDoubleFragmentation), std::vector<std::string>{"PEPTIDES"});
  EXPECT_EQ(Labels(kSeriesAYZ), std::vector<std::string>{"Prec."}) << "0.4 from the precursor is a match";
  EXPECT_EQ(Xs(kSeriesSingletons), (std::vector<double>{500.25, 30.5})) << "0.5 from peptide A is too far";

  // A tolerance text that is no number keeps the tolerance in use.
  FormMain->MainEms2tolerance.SetText("0.3 Da");
  // The unparsable text leaves this value in use, so the y4 at 0.25 is within 0.3 and matches.
  ToleranceMS2 = 0.3f;
  Annotate(1, r);
  EXPECT_TRUE(CidFragment.observed[0]);
}

// Eight ions, one per peak, each of a different kind. Each is checked for the series it lands in
// and its label: y uses [n+], b uses (n), losses use (n+), and "ob" becomes "o".
TEST_F(PeakAnnotation, EachIonKindHasItsSeriesAndLabel) {
  Scans[1].numcharge = 3;
  FormChart->CbShowIonSequence.SetChecked(true);
  SetPeaks(Scans[1], {{300, 100, ""}, {310, 100, ""}, {320, 100, ""}, {330, 100, ""}, {340, 100, ""}, {350, 100, ""},
                      {360, 100, ""}, {370, 100, ""}});
  AddFragment(300, 2, "y", 4, "A", 0, "PTID");
  AddFragment(310, 2, "b", 4, "A", 0, "MKPE");
  AddFragment(320, 2, "a", 4);
  AddFragment(330, 1, "y", 2, "B", 0, "ER");
  AddFragment(340, 1, "ob", 3);
  AddFragment(350, 1, "SO2", 3);
  AddFragment(360, 2, "c*", 3, "C");
  AddFragment(370, 1, "Imm", 1);
  const int r = AddResult(1, 20);
  Annotate(1, r);
  EXPECT_EQ(Labels(kSeriesAYZ), std::vector<std::string>{"y4[2+] (PTID)"});
  EXPECT_EQ(Labels(kSeriesABC), std::vector<std::string>{"b4(2) (MKPE)"});
  EXPECT_EQ(Labels(kSeriesLoss), (std::vector<std::string>{"a4(2+)", "o", "-SO2"}));
  EXPECT_EQ(Labels(kSeriesBYZ), std::vector<std::string>{"y2[1+] (ER)"});
  EXPECT_EQ(Labels(kSeriesBBC), std::vector<std::string>{"c*3(2+)"});
  // The series from kSeriesBYZ1 on gather y and b labels by charge: offset 1 holds the two 2+ ions
  // of peptide A, offset 0 the 1+ y of peptide B.
  EXPECT_EQ(Labels(kSeriesBYZ1 + 1), (std::vector<std::string>{"y4[2+] (PTID)", "b4(2) (MKPE)"}));
  EXPECT_EQ(Labels(kSeriesBYZ1), std::vector<std::string>{"y2[1+] (ER)"});
  EXPECT_TRUE(CidFragment.observed[7]) << "an ion of no row is matched but labels nothing";
  EXPECT_EQ(Xs(kSeriesSingletons), std::vector<double>{370});

  // Cross-link results label their ions without the sequence.
  ScanResults[r].Crosslink = true;
  Annotate(1, r);
  EXPECT_EQ(Labels(kSeriesBYZ), std::vector<std::string>{"y2[1+]"});

  // The working scan keeps the last match of each peak; the error only for b, c, y, z.
  EXPECT_EQ(RefWorkScan.Iontype[1], "y");
  EXPECT_EQ(RefWorkScan.Ioncount[1], 4);
  EXPECT_EQ(RefWorkScan.peakCharge[1], 2);
  EXPECT_EQ(RefWorkScan.Iontype[3], "a");
  EXPECT_EQ(RefWorkScan.PeakError[3], 0.0f);
}

// Peaks cover each label rule. The peak at 5 must never be drawn, as the final loop checks that
// every x is above 10.
TEST_F(PeakAnnotation, PeakLabelsPlaceUnmatchedAndIsotopePeaks) {
  Scans[1].numcharge = 3;
  SetPeaks(Scans[1], {{5, 100, "mono"},
                      {400, 100, "isotope"},
                      {410, 100, "mono"},
                      {420, 100, "mono"},
                      {430, 100, ""},
                      {440, 100, "Prec (440)2+"},
                      {450, 100, "immonium"}});
  // Eight entries for seven peaks numbered from 1; peak 3 (410) and peak 4 (420) get averages,
  // which then label the undefined series.
  Scans[1].AvgMZ.assign(8, 0);
  Scans[1].AvgMZ[3] = 0.5f;
  Scans[1].AvgMZ[4] = 420.125f;
  Scans[1].Iontype[7] = "Imm H";
  AddFragment(400.1f, 1, "y", 3);
  InternalFragments.resize(4);
  // The internal fragment and the precursor below both sit at 400, on the isotope peak. The empty
  // double-fragmentation series shows they add no label there.
  InternalFragments[1] = {"PEPTIDEK", 0, 400, 1};
  const int r = AddResult(1, 20);
  ScanResults[r].PrecursorIon.Edit().MyPrec[1] = 400;
  Annotate(1, r);
  // The isotope that matches a fragment is drawn twice and gets no further label.
  EXPECT_EQ(Xs(kSeriesAYZ), std::vector<double>{400});
  EXPECT_EQ(Xs(kSeriesIsotopes), std::vector<double>{400});
  EXPECT_EQ(Series(kSeriesDoubleFragmentation).Count(), 0);
  EXPECT_EQ(Labels(kSeriesUndefined), (std::vector<std::string>{"Avg: .5", "Avg: 420.125"}));
  EXPECT_EQ(Xs(kSeriesSingletons), std::vector<double>{430});
  EXPECT_EQ(Labels(kSeriescomparative), std::vector<std::string>{"Prec (440)2+"});
  EXPECT_EQ(Labels(kSeriesLoss), std::vector<std::string>{"Imm H"});
  for (int s = 0; s < kChartSeriesCount; ++s)
    for (double x : Xs(s)) EXPECT_GT(x, 10) << "series " << s;
}

// Each matched ion gets a memo line with its cleavage in its own peptide. y1 of MKPEP splits
// "E|P", b5 has nothing after it ("P|"), and b2 of TIDER splits "I|D".
TEST_F(PeakAnnotation, MemoLinesShowTheCleavageOfTheIonsOwnPeptide) {
  // Peptide A MKPEP (result), peptide B TIDER.
  Scans[1].numcharge = 3;
  SetPeaks(Scans[1], {{200, 1000, ""}, {210, 500, ""}, {220, 100, ""}, {230, 100, ""}});
  // With relative intensities cleared, every line shows "R.Int:" empty and a zero percentage.
  RefWorkScan.RelativeIntensity.clear();
  AddFragment(200, 1, "y", 1);
  AddFragment(210, 1, "b", 5);
  AddFragment(220, 1, "b", 2, "B");
  AddFragment(230, 1, "a", 2);
  const int r = AddResult(1, 20);
  ScanResults[r].ProteinBID = 1;
  ScanResults[r].PeptideBID = 2;
  Annotate(1, r);
  EXPECT_EQ(FormChart->Mpeaks.Lines.Items(),
            (std::vector<std::string>{"y1\t200\tInt: 1000\tR.Int: \t0%\tE|P", "b5\t210\tInt: 500\tR.Int: \t0%\tP|",
                                      "b2\t220\tInt: 100\tR.Int: \t0%\tI|D", "a2\t230\tR.Int: \t0"}));
}

TEST_F(PeakAnnotation, MassErrorChartShowsPlainYAndBOnly) {
  Scans[1].numcharge = 3;
  SetPeaks(Scans[1], {{200, 100, ""}, {300, 100, ""}, {400, 100, ""}, {500, 100, ""}});
  // Errors are fragment minus peak: 200.125 − 200 = 0.125 for y2 and 299.875 − 300 = −0.125 for
  // b3. z* and the cross-link y are not plotted.
  AddFragment(200.125f, 1, "y", 2);
  AddFragment(299.875f, 1, "b", 3);
  AddFragment(400.0f, 1, "z*", 4);
  AddFragment(500.0f, 1, "(Xlink A) y", 5);
  Annotate(1, 0);
  FormMassError->PopulatePeakErrors();
  const ui::ChartSeries& y = FormMassError->Series1;
  const ui::ChartSeries& b = FormMassError->Series2;
  ASSERT_EQ(y.Count(), 1);
  EXPECT_DOUBLE_EQ(y.X(0), 0.125);
  // The y value of a point is the ion's number, 2 for y2.
  EXPECT_DOUBLE_EQ(y.Y(0), 2);
  ASSERT_EQ(b.Count(), 1);
  EXPECT_DOUBLE_EQ(b.X(0), -0.125);
  EXPECT_DOUBLE_EQ(FormMassError->ChartMassError.BottomAxis().Minimum(), -1);
  EXPECT_DOUBLE_EQ(FormMassError->ChartMassError.BottomAxis().Maximum(), 1);
}

// A 2+ scan draws only its 1+ and 2+ theoretical fragments, below the axis; the 3+ y3 is skipped.
TEST_F(PeakAnnotation, TheoreticalFragmentsPointDownUpToTheScanCharge) {
  Scans[1].numcharge = 2;
  Scans[1].AverageIntensity = 150;
  AddFragment(300, 1, "y", 3);
  AddFragment(200, 2, "b", 3);
  AddFragment(150, 3, "y", 3);
  const int before = LogCount();
  FormMain->Showtheoretical(1);
  EXPECT_EQ(Labels(kSeriesTheoretical), (std::vector<std::string>{"y3(1)", "b3(2)"}));
  EXPECT_DOUBLE_EQ(Series(kSeriesTheoretical).Y(0), -300);
  EXPECT_TRUE(Series(kSeriesTheoretical).Active());
  // Three fragments are given but only two drawn, so the log grows by 1 + 2 = 3 lines.
  EXPECT_EQ(LogCount() - before, 3) << "one line for the charge, one per drawn fragment";
}

}  // namespace

// The fragment hit counters, the a1 test, the result constructor and the ETD precursor
// labels, on hand-made fragment lists and scans.
#include <cmath>

#include "search/fragment_hits.h"
#include "search_fixture.h"

namespace {

using FragmentHits = SearchTest;

// The cases trace the cap on fragment charge: precursor charge 2 admits only the charge-1 ion and
// charge 3 admits both. Charge 1 still admits charge 1, but flagZIgnore then removes it. Charge 0
// admits none unless scans are deconvoluted, and deconvoluted scans stop at charge 1 even at
// precursor charge 3.
TEST_F(FragmentHits, TheHighestFragmentChargeFollowsThePrecursorCharge) {
  struct Case {
    int charge;
    bool flagZIgnore;
    bool deconvoluted;
    int expected;  // fragments seen: a charge-1 and a charge-2 ion on their peaks
  } cases[] = {
      {2, false, false, 1}, {1, false, false, 1}, {1, true, false, 0}, {0, false, false, 0},
      {0, false, true, 1},  {3, false, false, 2}, {3, false, true, 1},
  };
  UseLadder({Ion("b", 300, 2, 1), Ion("y", 400, 3, 2)});
  for (const Case& c : cases) {
    // Each case starts from an empty scan list and reads its index back from AddScan.
    Scans.clear();
    const int s = AddScan(1000, c.charge, {{300}, {400}});
    Scans[static_cast<size_t>(s)].flagZIgnore = c.flagZIgnore;
    Settings().level2.deconvolutedScans = c.deconvoluted;
    Apply();
    EXPECT_EQ(CountUnlabelledFragmentHits(s).A, c.expected) << c.charge << " " << c.flagZIgnore << " " << c.deconvoluted;
  }
}

TEST_F(FragmentHits, AFragmentCappedAtThreeOrMoreIsSeenOnlyUpToItsCap) {
  // Charge 5 allows fragments up to charge 4; a cap of 2 does not limit, a cap of 3 does.
  UseLadder({Ion("b", 300, 2, 3, 2), Ion("b", 301, 2, 3, 3), Ion("b", 302, 2, 4, 3), Ion("y", 303, 2, 4, 2)});
  const int s = AddScan(1000, 5, {{300}, {301}, {302}, {303}});
  CountUnlabelledFragmentHits(s);
  // In ladder order, the two charge-3 ions under caps 2 and 3 are seen and the charge-4 b under
  // cap 3 is not, while the charge-4 y under cap 2 is.
  EXPECT_EQ(CidFragment.observed, (std::vector<bool>{true, true, false, true}));
}

TEST_F(FragmentHits, BothToleranceBoundsCountAndTheLastPeakIsExamined) {
  Settings().level2.ms2ToleranceMz = {0.25};
  Apply();
  UseLadder({Ion("b", 500, 1), Ion("y", 700, 1), Ion("b", 900, 2)});
  // With tolerance 0.25, 499.75 sits exactly on the lower bound of its ion, and 900.25 sits
  // exactly on the upper bound as the scan's last peak. nextafter puts the middle peak one float
  // step past 700.25, so only it misses, and observed follows ladder order.
  const int s = AddScan(2000, 2, {{499.75f}, {std::nextafter(700.25f, 800.0f)}, {900.25f}});
  EXPECT_EQ(CountUnlabelledFragmentHits(s).A, 2);
  EXPECT_EQ(CidFragment.observed, (std::vector<bool>{true, false, true}));
}

TEST_F(FragmentHits, EachVariantExaminesItsOwnPeaks) {
  UseLadder({Ion("b", 300, 2), Ion("y", 400, 3), Ion("b", 9.5f, 1), Ion("y", 500, 4), Ion("c*", 600, 5)});
  const int s = AddScan(2000, 2, {{300, "mono"}, {400, ""}, {9.5f, "mono"}, {500, "isotope"}, {600, "MH2+"}});
  EXPECT_EQ(CountLabelledFragmentHits(s).A, 2);  // b2 and c*5: m/z 9.5 is too low, isotopes never count
  EXPECT_EQ(CidFragment.observed, (std::vector<bool>{true, false, false, false, true}));
  // The unlabelled count looks only at the peak with an empty label, the y3 at 400. observed is
  // rewritten by each call, so it shows this call's hits alone.
  EXPECT_EQ(CountUnlabelledFragmentHits(s).A, 1);
  EXPECT_EQ(CidFragment.observed, (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(FragmentHits, OnlyBYCAndZLabelsCountAndEachPeptideHasItsOwnCount) {
  UseLadder({Ion("a", 300, 2), Ion("*b", 300, 2), Ion("b", 300, 2, 1, 0, "B"), Ion("z'", 300, 1, 1, 0, "C"),
             Ion("oy", 300, 3), Ion("y", 300, 3)});
  const int s = AddScan(2000, 2, {{300}});
  // All six ions sit on the one peak at m/z 300, yet the first count reaches only 1, and the ions
  // given "B" and "C" each land in their own count.
  EXPECT_EQ(CountUnlabelledFragmentHits(s), (FragmentHitCounts{1, 1, 1}));
}

TEST_F(FragmentHits, TheStagingGlobalsHoldTheLastObservedIonsAndTheMeanHitIntensity) {
  UseLadder({Ion("b", 150, 1), Ion("b", 300, 2), Ion("y", 400, 3), Ion("c*", 500, 4), Ion("z*", 600, 5),
             Ion("b", 700, 6), Ion("y", 800, 7)});
  // Hit peaks of 40, 60 and 30 percent count; one of 100 percent, one at m/z 150 and a
  // peak that matches nothing do not.
  const int s = AddScan(2000, 2,
                        {{150, "", 100, 30}, {300, "", 100, 40}, {400, "", 100, 60}, {500, "", 100, 100},
                         {600, "", 100, 30}, {999, "", 100, 90}});
  // The mean takes the 40, 60 and 30 of b2, y3 and z*5, while the c*4 on the 100 percent peak
  // still counts as the highest b or c.
  CountUnlabelledFragmentHits(s);
  EXPECT_EQ(HighBCIon, 4);  // c*4, the last observed b or c
  EXPECT_EQ(HighYZIon, 5);  // z*5
  EXPECT_FLOAT_EQ(UnlabelledHitRI, (40 + 60 + 30) / 3.0f);
  // Seeding 7 shows that the labelled call writes its mean even when it finds no hit, since every
  // peak is unlabelled. It also clears the high ions left by the unlabelled call.
  LabelledHitRI = 7;
  CountLabelledFragmentHits(s);
  EXPECT_EQ(LabelledHitRI, 0);
  EXPECT_EQ(HighBCIon, 0);
  EXPECT_EQ(HighYZIon, 0);
}

TEST_F(FragmentHits, ATextThatIsNoNumberRaisesItsErrorWhenCounting) {
  // The tolerance holds a value of 0 with the text of a parse error; Apply lets it through, and
  // the error only comes out as an exception from the counter.
  Settings().level2.ms2ToleranceMz = {0, "'x' is not a valid number for MS2 peak  tolerance"};
  Apply();
  UseLadder({Ion("b", 300, 2)});
  const int s = AddScan(2000, 2, {{300}});
  EXPECT_THROW(CountUnlabelledFragmentHits(s), std::exception);
}

TEST_F(FragmentHits, TheA1IonIsLookedForOnEveryPeakAboveMz10) {
  ToleranceMS2 = 0.1f;
  UseLadder({Ion("a", 72.04f, 1), Ion("a", 143.08f, 2), Ion("b", 100, 1)});
  struct Case {
    std::vector<TestPeak> peaks;
    bool expected;
  } cases[] = {
      {{{50}, {72.1f}}, true},      // the last peak
      {{{143.08f}, {100}}, false},  // a2 and b1 are no a1
      {{{72.5f}}, false},
  };
  for (const Case& c : cases) {
    Scans.clear();
    // 72.1 lies 0.06 from the a1 at 72.04, inside the 0.1 tolerance, while 72.5 lies 0.46 away;
    // each case builds a fresh scan list.
    EXPECT_EQ(HasA1Ion(AddScan(1000, 2, c.peaks)), c.expected);
  }
}

TEST_F(FragmentHits, AddScanResultFillsTheResultFromTheStagingGlobals) {
  Proteins.resize(4);
  const int k = AddPeptide("PEPTK", 15.995f);
  Proteins[1].Peptides[static_cast<size_t>(k)].Mods.Edit().Suffix = "Ox";
  Proteins[1].Peptides[static_cast<size_t>(k)].mass = 1000;
  const int s = AddScan(1000.01f, 2, {{300}});
  Scans[static_cast<size_t>(s)].ConditionNumber = 4;
  CurrentProtein = 1;
  CurrentPeptide = k;
  CurrentProteinB = 2;
  CurrentProteinC = 0;
  HighBCIon = 3;
  HighYZIon = 4;
  struct Case {
    float labelledRI, unlabelledRI;
    int average;
  } cases[] = {{41, 42, 42}, {40, 41, 40}};
  // Both means end in .5, 41.5 and 40.5, and the expected averages round them to the even
  // neighbour, 42 and 40.
  for (const Case& c : cases) {
    LabelledHitRI = c.labelledRI;
    UnlabelledHitRI = c.unlabelledRI;
    AddScanResult(s, 0.01f, 3, 5, "note", 2);
    EXPECT_EQ(ScanResults[static_cast<size_t>(ResultCount)].AverageRelativeHitIntensity, c.average);
  }
  // The two calls append results 1 and 2 after the blank entry 0, and the scan records 2 as well.
  ASSERT_EQ(ResultCount, 2);
  ASSERT_EQ(ScanResults.size(), 3u);
  EXPECT_EQ(Scans[static_cast<size_t>(s)].Scanresults, 2);
  const TScanResult& r = ScanResults[2];
  EXPECT_EQ(r.ScanID, s);
  EXPECT_EQ(r.ProteinAID, 1);
  EXPECT_EQ(r.PeptideAID, k);
  EXPECT_EQ(r.ProteinBID, 0);
  EXPECT_EQ(r.note, "note");
  EXPECT_EQ(r.highbc, 3);
  EXPECT_EQ(r.highyz, 4);
  EXPECT_EQ(r.Frag_Monos, 3);
  EXPECT_EQ(r.Frag_singletons, 5);
  EXPECT_EQ(r.Frag_Total, 8);
  EXPECT_FLOAT_EQ(r.mass_error, 0.01f);
  // 0.01 Da on the peptide mass of 1000 is 0.01 / 1000 × 10^6 = 10 ppm.
  EXPECT_NEAR(r.error_ppm, 10, 1e-3);
  EXPECT_EQ(r.ResultGroup, 2);
  EXPECT_EQ(r.Condition, 4);
  EXPECT_FLOAT_EQ(r.SNR, 1.0f);
  EXPECT_FLOAT_EQ(r.ModificationMass, 15.995f);
  EXPECT_EQ(r.ModificationDescription, "Ox");
  EXPECT_EQ(r.FragmentCoverage, 33);  // 3 of 2 * 5 - 1
  EXPECT_FALSE(r.hasA1ion);
  // Protein 1 as the current protein and protein 2 as CurrentProteinB are marked for export;
  // protein 3 is neither.
  EXPECT_TRUE(Proteins[1].ToExport);
  EXPECT_TRUE(Proteins[2].ToExport);
  EXPECT_FALSE(Proteins[3].ToExport);
}

TEST_F(FragmentHits, AResultWithoutAPeptideHasNoCoverageAndNoPpmError) {
  const int s = AddScan(1000, 2, {{300}});
  CurrentPeptide = 0;
  AddScanResult(s, 0.5f, 4, 0, "", 1);
  const TScanResult& r = ScanResults[1];
  EXPECT_EQ(r.FragmentCoverage, 0);
  EXPECT_EQ(r.ModificationMass, 0);
  EXPECT_EQ(r.error_ppm, 0);  // entry 0 of the peptides is blank: mass 0
  EXPECT_TRUE(Proteins[1].ToExport);
}

TEST_F(FragmentHits, EtdPrecursorPeaksBecomeLabelledPeaks) {
  MGFFiles.resize(3);
  MGFFiles[1].FragmentMode = "ETD";
  ToleranceMS2 = 0.05f;
  const float m = 1998.0f;
  const float mh1 = m + HydrogenMass, mh2 = (m + 2 * HydrogenMass) / 2;
  // With m = 1998 and tolerance 0.05, peak 2 lies 0.01 above MH2+ (about 1000.007) and is
  // labelled, and peak 3 is exactly MH1+. Peak 4 lies 0.2 above MH2+ and stays unlabelled. The
  // last argument picks the file, and only file 1 is ETD.
  const int etd = AddScan(m, 2, {{300}, {mh2 + 0.01f}, {mh1}, {mh2 + 0.2f}}, 1);
  const int cid = AddScan(m, 2, {{mh1}}, 0);
  const int ignored = AddScan(m, 2, {{mh1}}, 1);
  Scans[static_cast<size_t>(ignored)].flagFragIgnore = true;
  LabelETDPrecursorPeaks();
  const TScan& e = Scans[static_cast<size_t>(etd)];
  EXPECT_EQ(e.peaktype[1], "");
  EXPECT_EQ(e.peaktype[2], "MH2+");
  EXPECT_EQ(e.peaktype[3], "MH1+");
  EXPECT_EQ(e.peaktype[4], "");
  EXPECT_EQ(e.Iontype[2], "P");
  EXPECT_EQ(e.peakCharge[2], 2);
  EXPECT_EQ(e.peakCharge[3], 1);
  // Neither a scan of the non-ETD file 0 nor an ETD scan with flagFragIgnore gets a label.
  EXPECT_EQ(Scans[static_cast<size_t>(cid)].peaktype[1], "");
  EXPECT_EQ(Scans[static_cast<size_t>(ignored)].peaktype[1], "");

  // The c*3 sits on the peak now labelled MH1+, which the labelled counter accepts as a hit.
  UseLadder({Ion("c*", mh1, 3)});
  EXPECT_EQ(CountLabelledFragmentHits(etd).A, 1);
}

}  // namespace

// Observed FAP profiles: y ions of results counted into their protein's matrix, relative
// presence, strip, fix, zero and search figures to reference.
#include <random>

#include "fap_fixture.h"
#include "fapdb/fap_profiles.h"
#include "model/residues.h"
#include "model/settings.h"

namespace {

// m/z of the y ion of `suffix` at charge z, summed as the program sums it.
float YMz(const std::string& suffix, int z) {
  // Residue masses are added from the last letter back to the first; float addition rounds at each
  // step, so another order could move the result by a last bit and miss a tight tolerance.
  float s = 0;
  for (size_t i = suffix.size(); i-- > 0;) s += ResidueMass(static_cast<unsigned char>(suffix[i]), 0);
  const float fz = static_cast<float>(z);
  // Neutral y ion (residues plus the water of residue set 0) plus z protons, divided by z; for "K"
  // at z = 1 this gives about 147.11335.
  return (s + ResidueSets[0].water + fz * HydrogenMass) / fz;
}

struct Peak {
  float mz, intensity;
};

// Builds a scan whose peaks start at index 1, with the precursor charge and the average and
// base-peak intensities that the counting rules test against.
TScan MakeScan(int charge, const std::vector<Peak>& peaks, float average, float max) {
  TScan s;
  s.numcharge = charge;
  // Element 0 of both arrays is a zero placeholder, so peak k sits at index k in the same 1-based
  // way as the protein, peptide, scan and result lists.
  s.mz.assign(1, 0.0f);
  s.intensity.assign(1, 0.0f);
  for (const Peak& p : peaks) {
    s.mz.push_back(p.mz);
    s.intensity.push_back(p.intensity);
  }
  // The cases below show how these two are used: a peak counts only if it is at least half the
  // average, each counted intensity is a percentage of the maximum, and a maximum of 0 skips the
  // scan.
  s.AverageIntensity = average;
  s.MaxIntensity = max;
  return s;
}

class FapProfilesTest : public FapTest {
 protected:
  // Sets the water in the profile settings to the same water YMz uses, so expected and counted m/z
  // values agree, and leaves each list with only its blank element 0.
  void SetUp() override {
    FapTest::SetUp();
    settings_.water = ResidueSets[0].water;
    Scans.assign(1, TScan{});
    ScanResults.assign(1, TScanResult{});
  }
  // Protein i gets peptide 1 with this sequence.
  static void SetPeptide(int protein, const std::string& peptide) {
    // The protein must already exist, for example from SetProteins; its peptide list gets a blank
    // element 0, so the peptide lands at index 1, which AddResult always points to.
    TProtein& p = Proteins[static_cast<size_t>(protein)];
    p.Peptides.assign(1, TPeptide{});
    TPeptide pep;
    pep.sequence = peptide;
    p.Peptides.push_back(pep);
  }
  static int AddScan(const TScan& scan) {
    Scans.push_back(scan);
    return static_cast<int>(Scans.size() - 1);
  }
  // The default score of 2.0 and no cross-link make a result that profiling uses, since scores of
  // 1.0 and below and cross-links are left out.
  static int AddResult(int protein, int scan, float score = 2.0f, bool crosslink = false) {
    TScanResult r;
    r.ProteinAID = protein;
    r.PeptideAID = 1;
    r.ScanID = scan;
    r.resultscore = score;
    r.Crosslink = crosslink;
    ScanResults.push_back(r);
    return static_cast<int>(ScanResults.size() - 1);
  }
  fap::ProfileInputs In() const { return {ScanResults, Proteins, Scans}; }
  // The profile of one result in a blank matrix, fast and plain alike.
  fap::Matrix CountOne(int r) {
    // Each variant counts into its own blank matrix, so they share no state and any difference
    // between them fails the test.
    fap::Matrix fast = fap::BlankMatrix(), plain = fap::BlankMatrix();
    fap::CountResult(fast, r, In(), settings_);
    fap::CountResultPlain(plain, r, In(), settings_);
    EXPECT_EQ(fast, plain);
    return fast;
  }
  fap::ProfileSettings settings_;
};

TEST_F(FapProfilesTest, YOneOfACTerminalLysine) {
  EXPECT_NEAR(YMz("K", 1), 147.11335, 1e-4);
  SetProteins({"GASK"});
  SetPeptide(1, "GASK");
  settings_.toleranceMS2 = 0.001f;
  // y1 of GASK breaks off the C-terminal K, so the pair counted is SK; the peak's intensity of 50
  // against a maximum of 100 adds 50 to Ref_CumRI.
  const int r = AddResult(1, AddScan(MakeScan(2, {{147.11335f, 50}}, 10, 100)));
  const fap::Matrix m = CountOne(r);
  EXPECT_EQ(Row(m, "SK").Observations, 1);
  // Counting into a blank row whose code was 0 sets the code to 3.
  EXPECT_EQ(Row(m, "SK").Yvalue, 3);
  EXPECT_EQ(Row(m, "SK").Ref_CumRI, 50);
  EXPECT_EQ(Row(m, "AS").Observations, 0);
}

// The scan charge sets which y ion charges are tried: 1+ only at charge 2, 1+ and 2+ at charge 3,
// none at charge 1; 1+ and 2+ peaks together add their intensities and count one observation.
TEST_F(FapProfilesTest, CountingRules) {
  SetProteins({"GASK"});
  SetPeptide(1, "GASK");
  const float y1 = YMz("K", 1), y1two = YMz("K", 2), y2 = YMz("SK", 1);
  struct Case {
    const char* what;
    TScan scan;
    int observations;  // of pair SK
    int cumRI;
  } cases[] = {
      {"charge 2: singly charged only", MakeScan(2, {{y1two, 80}}, 10, 100), 0, 0},
      {"charge 2: 1+", MakeScan(2, {{y1, 80}}, 10, 100), 1, 80},
      {"charge 3: 2+", MakeScan(3, {{y1two, 80}}, 10, 100), 1, 80},
      {"1+ and 2+ sum and count once", MakeScan(3, {{y1two, 20}, {y1, 30}}, 10, 100), 1, 50},
      {"the first peak in peak order wins", MakeScan(2, {{y1 + 0.1f, 10}, {y1, 90}}, 10, 100), 1, 10},
      {"exactly half the average counts", MakeScan(2, {{y1, 20}}, 40, 100), 1, 20},
      {"below half does not", MakeScan(2, {{y1, 19.5f}}, 40, 100), 0, 0},
      {"outside the tolerance", MakeScan(2, {{y1 + 0.25f, 80}}, 10, 100), 0, 0},
      {"a percentage rounds half to even", MakeScan(2, {{y1, 5}}, 1, 200), 1, 2},
      {"charge 1: nothing to test", MakeScan(1, {{y1, 80}}, 10, 100), 0, 0},
      {"no base peak: skipped", MakeScan(2, {{y1, 80}}, 10, 0), 0, 0},
  };
  // The lists are reset before each case, so the result and its scan are at index 1 and nothing
  // carries over from the previous case.
  for (const Case& c : cases) {
    ScanResults.assign(1, TScanResult{});
    Scans.assign(1, TScan{});
    const fap::Matrix m = CountOne(AddResult(1, AddScan(c.scan)));
    EXPECT_EQ(Row(m, "SK").Observations, c.observations) << c.what;
    EXPECT_EQ(Row(m, "SK").Ref_CumRI, c.cumRI) << c.what;
  }
  // The next cleavage's pair: AS from y2.
  ScanResults.assign(1, TScanResult{});
  // y2 of GASK is the suffix SK, which breaks between A and S, so pair AS is counted and SK is
  // not.
  const fap::Matrix m = CountOne(AddResult(1, AddScan(MakeScan(2, {{y2, 60}}, 10, 100))));
  EXPECT_EQ(Row(m, "AS").Observations, 1);
  EXPECT_EQ(Row(m, "SK").Observations, 0);
}

TEST_F(FapProfilesTest, ProfilesUseGoodLinearResultsOfTheirProtein) {
  SetProteins({"GASK", "PEPK"});
  SetPeptide(1, "GASK");
  SetPeptide(2, "PEPK");
  const int scan = AddScan(MakeScan(2, {{YMz("K", 1), 80}}, 10, 100));
  // Only results scoring strictly above 1.0 and not marked as cross-links count, so three of the
  // five results on protein 1 are used.
  AddResult(1, scan, 1.0f);         // score exactly 1.0: not used
  AddResult(1, scan, 1.01f);        // used
  AddResult(1, scan, 5.0f, true);   // cross-link: not used
  AddResult(1, scan, 3.0f);         // used
  AddResult(1, scan, 3.0f);         // used
  AddResult(2, scan, 3.0f);         // the other protein's
  // With true and 0, every protein gets a theoretical template and matrix; protein 1's SK gets 3
  // observations and 3 × 80 = 240 cumulative, and its average is 240 / 3 = 80.
  fap::ResultsToFAP(master_, Memory(), list_, true, 0, In(), settings_);
  ASSERT_EQ(list_.RecordCount(), 2);
  const fap::Template t = fap::ReadTemplate(list_, 1);
  EXPECT_EQ(t.entry, 1);
  EXPECT_EQ(t.protein, "P1");
  EXPECT_EQ(t.condition, "Theoretical");
  // The template's vyscore is 3 here, as many as the results used, and 1 for protein 2 below.
  EXPECT_EQ(t.vyscore, 3);
  const fap::Matrix m = MatrixOf(1);
  EXPECT_EQ(Row(m, "SK").Observations, 3);
  EXPECT_EQ(Row(m, "SK").Ref_CumRI, 240);
  // SK is the only expected pair observed, so it holds the largest count and its relative presence
  // is 3 / 3 = 100.
  EXPECT_EQ(Row(m, "SK").Ref_RP, 100);
  EXPECT_EQ(Row(m, "SK").Ref_AvgRI, 80);
  EXPECT_EQ(m.rows[0].ProteinPointer, 1);
  // PEPK also ends in K, and protein 2's one result uses the same scan, so its pair PK is counted
  // once.
  EXPECT_EQ(Row(MatrixOf(2), "PK").Observations, 1);
  EXPECT_EQ(fap::ReadTemplate(list_, 2).vyscore, 1);

  // A second run replaces the list and the matrices it makes again.
  fap::ResultsToFAP(master_, Memory(), list_, true, 0, In(), settings_);
  EXPECT_EQ(list_.RecordCount(), 2);
  // Still 3 and not 6: the second run makes the matrix again instead of adding onto the old one.
  EXPECT_EQ(Row(MatrixOf(1), "SK").Observations, 3);
}

TEST_F(FapProfilesTest, ProfileOfOneProteinKeepsItsRowAndMatrixTogether) {
  SetProteins({"GGGK", "GGGK", "GGGK", "GGGK", "GASK"});
  SetPeptide(5, "GASK");
  AddResult(5, AddScan(MakeScan(2, {{YMz("K", 1), 80}}, 10, 100)));
  // With false and 5, only protein 5 is profiled; its single row keeps entry 5, and the matrix is
  // named by that entry, not by the row number.
  fap::ResultsToFAP(master_, Memory(), list_, false, 5, In(), settings_);
  ASSERT_EQ(list_.RecordCount(), 1);
  EXPECT_EQ(fap::EntryOf(list_, 1), 5);
  EXPECT_EQ(fap::ReadTemplate(list_, 1).vyscore, 1);
  const fap::Matrix m = MatrixOf(5);
  EXPECT_EQ(Row(m, "SK").Observations, 1);
  EXPECT_EQ(Row(m, "SK").Ref_RP, 100);
  EXPECT_FALSE(fap::HasMatrix(Memory(), fap::MatrixName(1)));
}

TEST_F(FapProfilesTest, YiffAResultCountsIntoItsProteinsMatrixOnly) {
  SetProteins({"GASK", "GASK", "GASK"});
  for (int p = 1; p <= 3; ++p) SetPeptide(p, "GASK");
  // The profile is made before any result exists, so matrix 2 starts with no observations; the
  // result added later is counted alone.
  fap::ResultsToFAP(master_, Memory(), list_, false, 2, In(), settings_);
  const int scan = AddScan(MakeScan(2, {{YMz("K", 1), 80}}, 10, 100));
  // Returns the entry whose matrix was counted into, or nullopt when the result's protein has no
  // template in the list.
  EXPECT_EQ(fap::YiffAResult(Memory(), list_, AddResult(2, scan), In(), settings_), 2);
  EXPECT_EQ(Row(MatrixOf(2), "SK").Observations, 1);
  // Protein 3 has no template: nothing counted anywhere.
  EXPECT_EQ(fap::YiffAResult(Memory(), list_, AddResult(3, scan), In(), settings_), std::nullopt);
  EXPECT_EQ(Row(MatrixOf(2), "SK").Observations, 1);
  EXPECT_FALSE(fap::HasMatrix(Memory(), fap::MatrixName(3)));
}

TEST_F(FapProfilesTest, RelativePresence) {
  fap::Matrix m = fap::BlankMatrix();
  // The observed cumulative is set to twice the reference, so the reference and observed runs give
  // distinct averages.
  auto set = [&](const std::string& pair, int code, int observations, int cum) {
    fap::PairRow& r = RowOf(m, pair);
    r.Yvalue = code;
    r.Observations = observations;
    r.Ref_CumRI = cum;
    r.Obs_CumRI = cum * 2;
  };
  set("GA", 3, 4, 10);
  set("AS", 3, 2, 5);   // 5 / 2 = 2.5: rounds to 2
  set("SP", 0, 6, 21);  // not expected: above 100
  fap::Matrix none = m;
  // Presence is each row's count divided by the largest count among rows coded 3: GA 4 / 4 = 100,
  // AS 2 / 4 = 50, and SP, coded 0, 6 / 4 = 150; averages round half to even, so 21 / 6 = 3.5
  // gives 4.
  fap::RelativePresence(m, true);
  EXPECT_EQ(Row(m, "GA").Ref_RP, 100);
  EXPECT_EQ(Row(m, "AS").Ref_RP, 50);
  EXPECT_EQ(Row(m, "SP").Ref_RP, 150);
  EXPECT_EQ(Row(m, "AS").Ref_AvgRI, 2);
  EXPECT_EQ(Row(m, "SP").Ref_AvgRI, 4);
  EXPECT_EQ(Row(m, "AS").Obs_RP, 0);
  // false fills the Obs_ figures from Obs_CumRI in the same way: AS 10 / 2 = 5.
  fap::RelativePresence(m, false);
  EXPECT_EQ(Row(m, "AS").Obs_RP, 50);
  EXPECT_EQ(Row(m, "AS").Obs_AvgRI, 5);

  // No expected pair observed: no percentage written.
  RowOf(none, "GA").Yvalue = 4;
  RowOf(none, "AS").Yvalue = 4;
  const fap::Matrix before = none;
  fap::RelativePresence(none, true);
  EXPECT_EQ(none, before);
}

class FapMatrixOperationsTest : public FapProfilesTest {
 protected:
  // Two profiles with observations 0..3 on GA, AS, SP, PV and a coded template between.
  void SetUp() override {
    FapProfilesTest::SetUp();
    // Records end up as entry 1, the coded template, then entry 2, so record 3 is entry 2 and
    // record 2 has no matrix.
    fap::CopyMasterToMemory(master_, Memory(), &list_);
    for (int entry : {1, 2}) {
      fap::Template t;
      t.entry = entry;
      t.protein = "P" + std::to_string(entry);
      t.condition = "Theoretical";
      t.vyscore = 9;
      t.valuestring = "55";
      fap::AppendTemplate(list_, t);
      fap::Matrix m = fap::BlankMatrix();
      const char* pairs[] = {"GA", "AS", "SP", "PV"};
      for (int i = 0; i < 4; ++i) {
        fap::PairRow& r = RowOf(m, pairs[i]);
        r.Observations = i;
        r.Yvalue = 4;
        r.Ref_RP = 11;
        r.Ref_CumRI = 12;
        r.Ref_AvgRI = 13;
        r.Obs_RP = 21;
        r.Obs_CumRI = 22;
        r.Obs_AvgRI = 23;
      }
      fap::WriteMatrix(Memory(), fap::MatrixName(entry), m);
      if (entry == 1) fap::TheoreticalTemplateToDatabase(list_, "coded", "MKVEVE", std::string(400, '0'));
    }
    ASSERT_EQ(list_.RecordCount(), 3);
  }
};

TEST_F(FapMatrixOperationsTest, StripKeepsPairsObservedAtLeastTheCutoff) {
  int steps = 0;
  // Record numbers 2, 3 and 7 name the coded template, entry 2 and no record; the step callback
  // runs twice, and only entry 2's matrix changes.
  fap::StripTheoreticals(Memory(), list_, {2, 3, 7}, 2, [&] { ++steps; });
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(list_.FieldText(3, "condition"), "stripped");
  EXPECT_EQ(list_.FieldText(1, "condition"), "Theoretical");
  const fap::Matrix m = MatrixOf(2);
  // Rows with fewer observations than the cutoff of 2 lose their code; the rest become 3, even
  // though they were coded 4.
  EXPECT_EQ(Row(m, "GA").Yvalue, 0);
  EXPECT_EQ(Row(m, "AS").Yvalue, 0);
  EXPECT_EQ(Row(m, "SP").Yvalue, 3);
  EXPECT_EQ(Row(m, "PV").Yvalue, 3);
  EXPECT_EQ(Row(m, "LL").Yvalue, 0);
  EXPECT_EQ(Row(MatrixOf(1), "SP").Yvalue, 4);
}

TEST_F(FapMatrixOperationsTest, FixCodesObservedPairsAsExpected) {
  // Takes an entry, not a record: every pair of matrix 2 with at least one observation is coded 3,
  // and GA with none keeps 4.
  fap::FixCurrentMatrix(Memory(), 2);
  const fap::Matrix m = MatrixOf(2);
  EXPECT_EQ(Row(m, "GA").Yvalue, 4);
  EXPECT_EQ(Row(m, "AS").Yvalue, 3);
  EXPECT_EQ(Row(m, "PV").Yvalue, 3);
  EXPECT_EQ(Row(MatrixOf(1), "AS").Yvalue, 4);
}

TEST_F(FapMatrixOperationsTest, ZeroClearsScoresCountsAndReferenceFigures) {
  // Every record, the coded one included, gets vyscore and valuestring set to 0; in each matrix
  // Yvalue, Obs_RP and Obs_AvgRI survive.
  fap::ZeroallScores(Memory(), list_);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(list_.FieldText(k, "vyscore"), "0");
    EXPECT_EQ(list_.FieldText(k, "valuestring"), "0");
  }
  for (int entry : {1, 2}) {
    const fap::Matrix m = MatrixOf(entry);
    const fap::PairRow& r = Row(m, "PV");
    EXPECT_EQ(r.Observations, 0);
    EXPECT_EQ(r.Ref_RP, 0);
    EXPECT_EQ(r.Ref_CumRI, 0);
    EXPECT_EQ(r.Ref_AvgRI, 0);
    EXPECT_EQ(r.Obs_CumRI, 0);
    EXPECT_EQ(r.Yvalue, 4);
    EXPECT_EQ(r.Obs_RP, 21);
    EXPECT_EQ(r.Obs_AvgRI, 23);
  }
}

TEST_F(FapMatrixOperationsTest, ObsToReferenceMovesSearchFiguresPastCodedTemplates) {
  // Matrix 2 is reached although the coded template without a matrix sits between the two entries
  // in the list.
  fap::ObsToReference(Memory(), list_);
  for (int entry : {1, 2}) {
    const fap::Matrix m = MatrixOf(entry);
    const fap::PairRow& r = Row(m, "AS");
    EXPECT_EQ(r.Ref_RP, 21);
    EXPECT_EQ(r.Ref_CumRI, 22);
    EXPECT_EQ(r.Ref_AvgRI, 23);
    EXPECT_EQ(r.Obs_RP, 0);
    EXPECT_EQ(r.Obs_CumRI, 0);
    EXPECT_EQ(r.Obs_AvgRI, 0);
    EXPECT_EQ(r.Observations, 1);
  }
}

// Random proteins, peptides, scans and results: grouping, sorted peaks and indexed rows
// give the plain loop's matrices.
TEST_F(FapProfilesTest, ProfilesMatchThePlainLoop) {
  std::mt19937 random(5602);
  const std::string letters = "GASPVTCINDQKEMHFRYWLX";
  std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1);
  std::uniform_real_distribution<float> unit(0, 1);
  Proteins.assign(1, TProtein{});
  for (int p = 1; p <= 30; ++p) {
    TProtein protein;
    protein.Name = "R" + std::to_string(p);
    protein.Peptides.assign(1, TPeptide{});
    for (int k = 0; k < 4; ++k) {
      TPeptide pep;
      // unit() is below 1, so the length runs from 1 to 14.
      const int length = 1 + static_cast<int>(unit(random) * 14);
      for (int i = 0; i < length; ++i) pep.sequence = pep.sequence + letters[static_cast<size_t>(letter(random))];
      protein.Peptides.push_back(pep);
    }
    Proteins.push_back(protein);
  }
  for (int s = 0; s < 60; ++s) {
    const TProtein& p = Proteins[1 + static_cast<size_t>(s % 30)];
    const std::string seq(p.Peptides[1 + static_cast<size_t>(s % 4)].sequence);
    std::vector<Peak> peaks;
    // Each y ion from y1 up to the longest, at charges 1 to 3, is put in with a chance of one
    // half, shifted by up to 0.3 m/z so some fall outside the tolerance.
    for (size_t j = 1; j < seq.size(); ++j)
      for (int z = 1; z <= 3; ++z)
        if (unit(random) < 0.5f) peaks.push_back({YMz(seq.substr(j), z) + (unit(random) - 0.5f) * 0.6f, unit(random) * 100});
    for (int n = 0; n < 30; ++n) peaks.push_back({100 + unit(random) * 1500, unit(random) * 100});
    // The shuffle leaves peaks out of m/z order, so the fast path's sorting is compared against
    // the plain walk in peak order.
    std::shuffle(peaks.begin(), peaks.end(), random);
    // Charges from 1 to 4, an average of 0 on every ninth scan and a maximum of 0 on every
    // eleventh reach each branch of the counting rules.
    const int scan = AddScan(MakeScan(1 + s % 4, peaks, s % 9 == 0 ? 0 : unit(random) * 60, s % 11 == 0 ? 0 : 100));
    for (int k = 0; k < 3; ++k) {
      // Drawn one by one: the order in which arguments are evaluated differs between compilers.
      const bool crosslink = unit(random) < 0.1f;
      const float score = 0.5f + unit(random) * 2;
      const int protein = 1 + static_cast<int>(unit(random) * 30);
      const int r = AddResult(protein, scan, score, crosslink);
      // The peptide is drawn again, so many results name a peptide other than the one the scan was
      // built from.
      ScanResults[static_cast<size_t>(r)].PeptideAID = 1 + static_cast<int>(unit(random) * 4);
    }
  }
  std::vector<int> range;
  // The range also holds 0, the blank protein, and 31, past the last protein.
  for (int p = 0; p <= 31; ++p) range.push_back(p);
  const fap::Matrix blank = fap::BlankMatrix();
  const auto fast = fap::ProfileMatrices(blank, range, In(), settings_);
  const auto plain = fap::ProfileMatricesPlain(blank, range, In(), settings_);
  ASSERT_EQ(fast.size(), plain.size());
  int observed = 0;
  for (const auto& [protein, m] : plain) {
    EXPECT_EQ(fast.at(protein), m) << protein;
    for (const fap::PairRow& r : m.rows) observed += r.Observations;
  }
  // Makes sure the matrices compared are not all empty.
  EXPECT_GT(observed, 20);
}

}  // namespace

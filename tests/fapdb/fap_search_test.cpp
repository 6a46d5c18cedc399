// The FAP template search: candidates by precursor mass, y-ion counting, the score, and a
// search of theoretical templates that tells the proteins of a sample from the others.
#include <algorithm>
#include <fstream>
#include <random>

#include "fap_fixture.h"
#include "fapdb/fap_search.h"
#include "input/mgf_reader.h"
#include "input/scan_peaks.h"
#include "input/scan_statistics.h"
#include "model/residues.h"
#include "model/settings.h"
#include "model/spectrum_utils.h"
#include "support/random_protein.h"
#include "support/real_data.h"
#include "support/simulated_run.h"
#include "../bench/trypsin_only.h"

namespace {

// Builds the m/z of a singly or multiply charged y ion: the suffix's residue masses from set 0 are
// summed, then water and z protons are added and the total is divided by z. For "K" at z = 1 this
// is K's residue mass plus water plus one proton.
float YMz(const std::string& suffix, int z) {
  float s = 0;
  for (size_t i = suffix.size(); i-- > 0;) s += ResidueMass(static_cast<unsigned char>(suffix[i]), 0);
  const float fz = static_cast<float>(z);
  return (s + ResidueSets[0].water + fz * HydrogenMass) / fz;
}

// Builds a scan whose peak arrays are 1-based. Slot 0 holds a zero placeholder, so the given peaks
// sit at 1..n. MaxIntensity only rises from its default value.
TScan ScanOf(float precursorMass, int charge, const std::vector<std::pair<float, float>>& peaks) {
  TScan s;
  s.precursormass = precursorMass;
  s.numcharge = charge;
  s.mz.assign(1, 0.0f);
  s.intensity.assign(1, 0.0f);
  double sum = 0;
  for (const auto& [mz, intensity] : peaks) {
    s.mz.push_back(mz);
    s.intensity.push_back(intensity);
    sum += intensity;
    s.MaxIntensity = std::max(s.MaxIntensity, intensity);
  }
  // The average covers the given peaks only, not the placeholder. An empty list gives 0 rather
  // than dividing by zero.
  s.AverageIntensity = peaks.empty() ? 0 : static_cast<float>(sum / static_cast<double>(peaks.size()));
  return s;
}

// Turns a simulated spectrum into a scan with the neutral precursor mass, m/z × z − z protons. For
// example, m/z 500.5 at charge 2 gives 1001 − 2 × kHydrogen.
TScan ScanOf(const sim::Spectrum& spectrum) {
  std::vector<std::pair<float, float>> peaks;
  for (const auto& [mz, intensity] : spectrum.peaks) peaks.emplace_back(static_cast<float>(mz), static_cast<float>(intensity));
  return ScanOf(static_cast<float>(spectrum.precursorMz * spectrum.charge - spectrum.charge * sim::kHydrogen),
                spectrum.charge, peaks);
}

// Only sequence and mass are set; every other peptide field keeps its default.
TPeptide PeptideOf(const std::string& sequence, float mass) {
  TPeptide p;
  p.sequence = sequence;
  p.mass = mass;
  return p;
}

class FapSearchTest : public FapTest {
 protected:
  // Water is copied from residue set 0, the value YMz adds, so level two's y-ion masses agree with
  // the test's own. Scans is reset to the placeholder alone, so real scans are numbered from 1.
  void SetUp() override {
    FapTest::SetUp();
    UseTrypsinOnly();
    settings_.search.digest.proteaseRows = {1};
    settings_.water = ResidueSets[0].water;
    Scans.assign(1, TScan{});
  }
  // L1 fast and plain on WorkProtein; the candidate lists of both.
  std::vector<std::vector<int32_t>> Level1(double tolDa) {
    // The plain search runs on a copy taken before the fast one touches WorkProtein, so both start
    // from the same peptides. Each then fills its own CandidateScans and YIFFScore, and these must
    // agree per peptide.
    TProtein plain = WorkProtein;
    fap::TemplateSearchL1Plain(plain, Scans, tolDa);
    fap::TemplateSearchL1(WorkProtein, fap::ScanIndex::Of(Scans), tolDa);
    std::vector<std::vector<int32_t>> lists;
    // Peptide 0 is a placeholder and is skipped. Returned list k − 1 therefore belongs to peptide
    // k.
    for (size_t p = 1; p < WorkProtein.Peptides.size(); ++p) {
      EXPECT_EQ(WorkProtein.Peptides[p].Extra.Get().CandidateScans, plain.Peptides[p].Extra.Get().CandidateScans);
      EXPECT_EQ(WorkProtein.Peptides[p].Extra.Get().YIFFScore, plain.Peptides[p].Extra.Get().YIFFScore);
      const auto& scans = WorkProtein.Peptides[p].Extra.Get().CandidateScans;
      lists.emplace_back(scans.begin(), scans.end());
    }
    return lists;
  }
  // Templates of the proteins, made as "Make Theoretical Templates" makes them.
  void MakeTemplates() { fap::MakeTheoreticalTemplates(master_, Memory(), list_, Proteins, promob_, nullptr); }
  void SearchAll() {
    std::vector<int> records;
    // Record numbers are 1-based, and every template record is handed to the search.
    for (int k = 1; k <= list_.RecordCount(); ++k) records.push_back(k);
    fap::FapSearch(Memory(), list_, records, Scans, settings_, nullptr);
  }
  // Template records by descending "vyscore" (ties by record).
  std::vector<int> Ranking() const {
    std::vector<int> order;
    for (int k = 1; k <= list_.RecordCount(); ++k) order.push_back(k);
    // The stable sort keeps ascending record order among equal scores, so ties rank the lower
    // record first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Score(a) > Score(b); });
    return order;
  }

  // The field is read as text and parsed with std::stoi, which throws if it holds no number.
  int Score(int record) const { return std::stoi(list_.FieldText(record, "vyscore")); }

  fap::TemplateSearchSettings settings_;
};

TEST_F(FapSearchTest, ConfirmationWithFewSelectedOfManyTemplates) {
  struct Case {
    int rows, marked;
    bool asks;
  } cases[] = {{12, 2, true}, {9, 1, false}, {10, 2, true}, {12, 3, false}, {10, 0, true}};
  // The table fixes the expected answers: ask at 12/2, 10/2 and 10/0; do not ask at 9/1 and 12/3.
  for (const Case& c : cases) EXPECT_EQ(fap::AsksBeforeSearch(c.rows, c.marked), c.asks) << c.rows << " " << c.marked;
}

TEST_F(FapSearchTest, LevelOneMassWindow) {
  // Entry 0 is the blank placeholder. PEPTIDEK is given mass 1000.5 and GASK mass 500.
  WorkProtein.Peptides = {TPeptide{}, PeptideOf("PEPTIDEK", 1000.5f), PeptideOf("GASK", 500.0f)};
  Scans.push_back(ScanOf(95.0f, 2, {}));       // 1: below 100, never
  Scans.push_back(ScanOf(1000.25f, 2, {}));    // 2: exactly t below the first peptide
  Scans.push_back(ScanOf(1015.5f, 2, {}));     // 3: 15 Da above the largest peptide
  Scans.push_back(ScanOf(1000.75f, 2, {}));    // 4: exactly t above
  Scans.push_back(ScanOf(1000.8f, 2, {}));     // 5: beyond t
  Scans.push_back(ScanOf(500.0f, 2, {}));      // 6: the second peptide
  // With t = 0.25, PEPTIDEK's window is [1000.25, 1000.75], inclusive at both ends, so scans 2 and
  // 4 enter and scan 5 at 1000.8 does not. GASK at 500 takes only scan 6.
  EXPECT_EQ(Level1(0.25), (std::vector<std::vector<int32_t>>{{2, 4}, {6}}));
  // A 20 Da tolerance still ends the window 10 Da above the largest peptide; 95 stays out.
  EXPECT_EQ(Level1(20), (std::vector<std::vector<int32_t>>{{2, 4, 5}, {6}}));
  // At 1000 Da both peptides reach from scan 2 to scan 6, but scan 3 (1015.5) lies more than 10 Da
  // above 1000.5 and scan 1 (95) is below 100, so neither appears.
  EXPECT_EQ(Level1(1000), (std::vector<std::vector<int32_t>>{{2, 4, 5, 6}, {2, 4, 5, 6}}));
}

TEST_F(FapSearchTest, LevelTwoUsesItsOwnToleranceAndAQuarterOfTheAverage) {
  // The global MS2 tolerance is set wide to show that level two does not use it: a peak 0.21 off
  // is still missed.
  ToleranceMS2 = 0.5f;
  // For GASK, y1 ("K") splits the pair S–K and y2 ("SK") splits A–S. That is why y1 peaks feed row
  // "SK" and y2 peaks feed row "AS".
  const float y1 = YMz("K", 1), y2 = YMz("SK", 1);
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> peaks;
    int sk, as;
  } cases[] = {
      {"0.19 away is matched", {{y1 + 0.19f, 100}}, 1, 0},
      {"0.21 away is not", {{y1 + 0.21f, 100}}, 0, 0},
      {"a quarter of the average counts", {{y1, 15}, {y2, 5}, {900, 80}}, 1, 0},
  };
  for (const Case& c : cases) {
    Scans.assign(1, TScan{});
    Scans.push_back(ScanOf(400, 2, c.peaks));
    WorkProtein.Peptides = {TPeptide{}, PeptideOf("GASK", 400)};
    // The candidate scan and YIFFScore are set by hand to what level one would leave, so level two
    // runs on its own.
    WorkProtein.Peptides[1].Extra.Edit().CandidateScans = std::vector<int32_t>{1};
    WorkProtein.Peptides[1].Extra.Edit().YIFFScore = 1;
    fap::Matrix fast = fap::BlankMatrix(), plain = fap::BlankMatrix();
    fap::ScanIndex index = fap::ScanIndex::Of(Scans);
    fap::TemplateSearchL2(fast, WorkProtein, Scans, index, settings_.water);
    fap::TemplateSearchL2Plain(plain, WorkProtein, Scans, settings_.water);
    // The indexed search and the plain loop must fill identical matrices.
    EXPECT_EQ(fast, plain) << c.what;
    EXPECT_EQ(Row(fast, "SK").Observations, c.sk) << c.what;
    EXPECT_EQ(Row(fast, "AS").Observations, c.as) << c.what;
    EXPECT_EQ(Row(fast, "SK").Yvalue, 0) << c.what;  // codes are not changed
  }
}

TEST_F(FapSearchTest, ScoreOfTheWorkedMatrix) {
  fap::Matrix m = fap::BlankMatrix();
  auto set = [&](const std::string& pair, int code, int observations) {
    fap::PairRow& r = RowOf(m, pair);
    r.Yvalue = code;
    r.Observations = observations;
  };
  set("GA", 3, 12);
  set("AS", 3, 2);
  set("SP", 3, 0);
  set("PV", 4, 9);  // possible pairs count for nothing
  // The second argument is the minimum number of observations. Coverage 67 is 2 of the 3 code-3
  // pairs observed at least once (GA and AS, not SP). PV, with code 4, enters neither the count
  // nor the divisor despite its 9 observations.
  fap::TemplateScore score = fap::ScoreTemplateMatch(m, 1);
  EXPECT_EQ(score.vyscore, 12);
  EXPECT_EQ(score.coverage, 67);
  set("VT", 0, 5);
  score = fap::ScoreTemplateMatch(m, 1);
  // The code-0 pair's 5 observations take 5 off the score, 12 becoming 7, and leave coverage
  // unchanged.
  EXPECT_EQ(score.vyscore, 7);
  EXPECT_EQ(score.coverage, 67);
  // m = 3: the pair observed twice neither covers nor counts.
  score = fap::ScoreTemplateMatch(m, 3);
  EXPECT_EQ(score.vyscore, 5);
  // With minimum 3 only GA of the three code-3 pairs qualifies, so coverage is 1/3, shown as 33.
  EXPECT_EQ(score.coverage, 33);
  // No expected pair: coverage 0.
  score = fap::ScoreTemplateMatch(fap::BlankMatrix(), 1);
  EXPECT_EQ(score.vyscore, 0);
  EXPECT_EQ(score.coverage, 0);
}

// Scans simulated from tryptic peptides of two of 20 proteins: the templates of those two
// score highest, a repeated search gives the same scores, and a coded template is passed
// over.
TEST_F(FapSearchTest, TellsProteinsApart) {
  // A fixed seed makes the 20 proteins and every simulated spectrum repeat from run to run.
  std::mt19937 random(2056);
  std::vector<std::string> sequences;
  for (int i = 0; i < 20; ++i) {
    std::string s = RandomProtein(random);
    std::replace(s.begin(), s.end(), 'C', 'S');  // no fixed modification to agree on
    sequences.push_back(s);
  }
  SetProteins(sequences);
  MakeTemplates();
  // Appends record 21, a coded template of protein 5's sequence. The assertions below require the
  // search to leave it at score "0" with its code string untouched.
  fap::TheoreticalTemplateToDatabase(list_, "coded", sequences[4], fap::CodedTemplate(sequences[4], promob_));
  // Records 5 and 12 are the proteins present; their sequences sit at 0-based index present − 1.
  for (int present : {5, 12})
    for (const std::string& peptide : sim::TrypticPeptides(sequences[static_cast<size_t>(present - 1)])) {
      sim::SpectrumShape shape;
      shape.keep = 0.8;
      // Even-length peptides are simulated at charge 2 and odd-length ones at charge 3.
      Scans.push_back(ScanOf(sim::Simulate(peptide, 2 + static_cast<int>(peptide.size() % 2), random, shape)));
    }
  ASSERT_GT(Scans.size(), 20u);
  SearchAll();
  const std::vector<int> ranking = Ranking();
  // The top two are compared as a set, so their order between themselves does not matter.
  std::vector<int> top = {ranking[0], ranking[1]};
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<int>{5, 12}));
  // A strict gap is required between the second template and the third.
  EXPECT_GT(Score(ranking[1]), Score(ranking[2]));
  EXPECT_GT(std::stoi(list_.FieldText(5, "valuestring")), 0);
  EXPECT_EQ(list_.FieldText(21, "vyscore"), "0");
  EXPECT_EQ(list_.FieldText(21, "valuestring"), fap::CodedTemplate(sequences[4], promob_));

  // Scores, coverages and template 5's matrix are captured so the second search can be checked. It
  // must reproduce them exactly rather than add to the first search's results.
  std::vector<std::string> scores;
  for (int k = 1; k <= 20; ++k) scores.push_back(list_.FieldText(k, "vyscore") + "/" + list_.FieldText(k, "valuestring"));
  const fap::Matrix before = MatrixOf(5);
  SearchAll();
  for (int k = 1; k <= 20; ++k)
    EXPECT_EQ(list_.FieldText(k, "vyscore") + "/" + list_.FieldText(k, "valuestring"), scores[static_cast<size_t>(k - 1)]);
  EXPECT_EQ(MatrixOf(5), before);
  // The search's relative presence went to the "Obs_" figures: 100 at the most-observed
  // expected pair.
  int observedRp = 0;
  // Only code-expected pairs are scanned. The highest Obs_RP among them must be 100.
  for (const fap::PairRow& r : before.rows)
    if (r.Yvalue == fap::CodeExpected) observedRp = std::max(observedRp, r.Obs_RP);
  EXPECT_EQ(observedRp, 100);
}

// Random peptides and scans: the mass index and sorted peaks give the plain loops' lists
// and matrices.
TEST_F(FapSearchTest, LevelsMatchThePlainLoops) {
  // A fixed seed keeps the 4 rounds of random peptides and scans reproducible.
  std::mt19937 random(5603);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int round = 0; round < 4; ++round) {
    Scans.assign(1, TScan{});
    WorkProtein.Peptides.assign(1, TPeptide{});
    std::vector<std::string> peptides;
    for (int p = 0; p < 25; ++p) {
      // The slice starts after the protein's first residue and asks for 5 to 16 residues, since
      // unit(random) × 12 stays below 12.
      std::string s = RandomProtein(random).substr(1, 5 + static_cast<size_t>(unit(random) * 12));
      float mass = 0;
      for (char c : s) mass += ResidueMass(static_cast<unsigned char>(c), 0);
      // Peptide masses are residues plus one water, the same convention YMz uses for the y ions.
      WorkProtein.Peptides.push_back(PeptideOf(s, mass + ResidueSets[0].water));
      peptides.push_back(s);
    }
    for (int n = 0; n < 200; ++n) {
      const TPeptide& from = WorkProtein.Peptides[1 + static_cast<size_t>(n % 25)];
      // Exact masses, masses at the tolerance's edge, and strays.
      float mass = from.mass + (n % 3 == 0 ? 0.0f : n % 3 == 1 ? 0.5f : (unit(random) - 0.5f) * 30);
      // Every 17th scan is forced to 95, below the 100 floor, so it is never a candidate.
      if (n % 17 == 0) mass = 95;
      std::vector<std::pair<float, float>> peaks;
      // Each proper suffix yields y ions at charges 1–3. Each ion is kept with probability 0.6 and
      // shifted by at most ±0.25.
      for (size_t j = 1; j < from.sequence.size(); ++j)
        for (int z = 1; z <= 3; ++z)
          if (unit(random) < 0.6f) {
            // Drawn one by one: the order in which arguments are evaluated differs between compilers.
            const auto intensity = unit(random) * 100;
            peaks.emplace_back(YMz(from.sequence.substr(j), z) + (unit(random) - 0.5f) * 0.5f, intensity);
          }
      // Twenty noise peaks are spread uniformly over 100–1600 m/z.
      for (int k = 0; k < 20; ++k) {
        const auto intensity = unit(random) * 100;
        peaks.emplace_back(100 + unit(random) * 1500, intensity);
      }
      // Shuffling leaves the peaks unsorted, so the fast path's sorting must not change anything
      // compared with the plain loop.
      std::shuffle(peaks.begin(), peaks.end(), random);
      Scans.push_back(ScanOf(mass, 1 + n % 4, peaks));
    }
    // Tolerances for the four rounds: 0.5, 0.1, 20, and 0. The observation count is checked only
    // when the tolerance is above 0.
    const double tol = round == 0 ? 0.5 : round == 1 ? 0.1 : round == 2 ? 20 : 0;
    // Level1 both checks fast against plain and writes the candidate lists that level two reads.
    const std::vector<std::vector<int32_t>> lists = Level1(tol);
    fap::Matrix fast = fap::BlankMatrix(), plain = fap::BlankMatrix();
    fap::ScanIndex index = fap::ScanIndex::Of(Scans);
    fap::TemplateSearchL2(fast, WorkProtein, Scans, index, settings_.water);
    fap::TemplateSearchL2Plain(plain, WorkProtein, Scans, settings_.water);
    EXPECT_EQ(fast, plain) << "tolerance " << tol;
    int observations = 0;
    for (const fap::PairRow& r : fast.rows) observations += r.Observations;
    if (tol > 0) EXPECT_GT(observations, 50) << tol;
  }
}

// Real albumin scans against albumin's template among 20 random proteins.
TEST_F(FapSearchTest, RealAlbuminScansRankAlbuminFirst) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  // Without the data folder the test is skipped instead of failing.
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  ASSERT_TRUE(LoadMGF(0, dir + "/HSA_BS3_example.mgf", 0));
  for (size_t s = 1; s < Scans.size(); ++s)
    if (Scans[s].numcharge > 0) Scans[s].precursormass = PrecursorMass(Scans[s].precursor, Scans[s].numcharge);
  AnnotateMostIntensePeak();
  CalculateRelativeIntensities();
  SkipLowIntensityScans();
  std::ifstream fasta(dir + "/P02768_HSAActive.fasta");
  std::string line, albumin;
  while (std::getline(fasta, line))
    if (!line.empty() && line[0] != '>') albumin += line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
  ASSERT_GT(albumin.size(), 500u);
  std::mt19937 random(4711);
  std::vector<std::string> sequences;
  for (int i = 0; i < 20; ++i) sequences.push_back(RandomProtein(random));
  // Albumin is inserted at index 7, making it record 8, the record the assertions below name.
  sequences.insert(sequences.begin() + 7, albumin);
  SetProteins(sequences);
  MakeTemplates();
  settings_.precursorToleranceDa = 0.1;
  SearchAll();
  const std::vector<int> ranking = Ranking();
  // Writes the scores into the test report so the margin over the runner-up can be inspected.
  RecordProperty("albumin_score", Score(8));
  RecordProperty("albumin_coverage", list_.FieldText(8, "valuestring"));
  RecordProperty("runner_up_score", Score(ranking[1]));
  EXPECT_EQ(ranking[0], 8) << "albumin scored " << Score(8);
}

}  // namespace

// Level zero: the precursor and peptide conditions, the scoring steps by hand, and the
// fast and threaded forms against the plain loop.
#include <gtest/gtest.h>
#include <omp.h>

#include <chrono>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "model/digest.h"
#include "model/globals.h"
#include "model/peptide_state.h"
#include "model/residues.h"
#include "model/settings.h"
#include "search/level_zero.h"
#include "search/prefilter_fixture.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

struct Variant {
  const char* name;
  std::function<void(const SearchSettings&)> run;
};
const std::vector<Variant>& Variants() {
  static const std::vector<Variant> v = {
      {"plain", [](const SearchSettings& s) { LevelZeroSearchPlain(s); }},
      {"sorted", [](const SearchSettings& s) { LevelZeroSearch(s); }},
      {"threaded x1", [](const SearchSettings& s) { ThreadedLevelZero(s, 1); }},
      {"threaded x2", [](const SearchSettings& s) { ThreadedLevelZero(s, 2); }},
      {"threaded x4", [](const SearchSettings& s) { ThreadedLevelZero(s, 4); }},
      {"threaded x8", [](const SearchSettings& s) { ThreadedLevelZero(s, 8); }},
      {"threaded x4, digests kept", [](const SearchSettings& s) {
         KeptDigests kept;
         kept.Open(s);
         ThreadedLevelZero(s, 4, &kept);
       }},
  };
  return v;
}

using Hit = std::tuple<int, int, int, std::string, int, int>;
using ProteinFields = std::tuple<bool, int, int, int, int, int, int, std::vector<bool>>;
using PrecursorFields = std::tuple<bool, int>;

struct Outcome {
  std::vector<Hit> hits;
  std::vector<ProteinFields> proteins;
  std::vector<PrecursorFields> precursors;
  // What the digests leave: the working protein, the current protein, the digest's lines.
  std::string workName;
  size_t workPeptides = 0;
  int currentProtein = 0;
  std::vector<std::string> digestLog;
  bool operator==(const Outcome&) const = default;
};

Outcome Take() {
  Outcome o;
  for (size_t h = 1; h < LevelZeroResults.size(); ++h) {
    const TLzeroResult& r = LevelZeroResults[h];
    o.hits.emplace_back(r.PrecursorPointer, r.ProteinPointer, r.PeptidePointer, r.PeptideSeq, r.PeptideFirst, r.PeptideLast);
  }
  for (const TProtein& p : Proteins)
    o.proteins.emplace_back(p.LZPASS, p.LZObs, p.LZUniqueObs, p.LZScore, p.LZPossiblePeptides, p.LZPepCoverage,
                            p.LZSeqCoverage, p.ResidueCovered);
  for (size_t i = 1; i < UniquePrecursors.size(); ++i)
    o.precursors.emplace_back(UniquePrecursors[i].LZUnique, UniquePrecursors[i].LZProteinMatch);
  o.workName = WorkProtein.Name;
  o.workPeptides = WorkProtein.Peptides.size();
  o.currentProtein = CurrentProtein;
  return o;
}

}  // namespace

class LevelZeroTest : public PrefilterTest {};

TEST_F(LevelZeroTest, PrecursorAndPeptideConditionsAtTheirBounds) {
  struct Case {
    const char* name;
    float mass;
    int charge;
    int scans;
    bool takesPart;
  };
  const Case cases[] = {
      {"charge 2", 600.01f, 2, 2, true},    {"charge 1", 1000, 1, 2, true},      {"charge 3", 1000, 3, 2, false},
      {"mass 600.0", 600.0f, 2, 2, false},  {"one scan", 1000, 2, 1, false},     {"three scans", 1000, 2, 3, true},
  };
  for (const Case& c : cases) {
    TUniquePrecursor u;
    u.precursormass = c.mass;
    u.Charge = c.charge;
    u.Scans.assign(static_cast<size_t>(c.scans) + 1, 0);
    EXPECT_EQ(LevelZeroPrecursorTakesPart(u), c.takesPart) << c.name;
  }
  TPeptide p;
  p.mass = 600.0f;
  EXPECT_FALSE(LevelZeroPeptideTakesPart(p));
  p.mass = 600.01f;
  EXPECT_TRUE(LevelZeroPeptideTakesPart(p));
  p.Mods.Edit().modmass = 15.99f;
  EXPECT_FALSE(LevelZeroPeptideTakesPart(p));
}

// A search finds the peptide only for a precursor that takes part, and within the
// tolerance of EMS1Tolerance in every variant.
TEST_F(LevelZeroTest, EveryVariantFindsTheSameHitsWithinTheMs1Tolerance) {
  const std::string sequence = "GASPVTDEFKLMNQWYHER";
  const float mass = PeptideMass(sequence, "GASPVTDEFK");
  struct Case {
    const char* name;
    float offset;
    int charge;
    int scans;
    double tolerance;
    size_t hits;
  };
  const Case cases[] = {
      {"inside 0.02", 0.015f, 2, 2, 0.02, 1},  {"outside 0.02", 0.03f, 2, 2, 0.02, 0},
      {"inside 0.05", 0.045f, 2, 2, 0.05, 1},  {"charge 3", 0, 3, 2, 0.02, 0},
      {"one scan", 0, 2, 1, 0.02, 0},
  };
  for (const Case& c : cases) {
    for (const Variant& v : Variants()) {
      Proteins.resize(1);
      UniquePrecursors.resize(1);
      const int protein = AddProtein(sequence);
      const int precursor = AddPrecursor(mass + c.offset, c.charge, c.scans);
      SearchSettings s = Settings();
      s.prefilter.ms1ToleranceDa = StrictFloat{c.tolerance};
      v.run(s);
      ASSERT_EQ(LevelZeroResults.size(), c.hits + 1) << c.name << ", " << v.name;
      if (c.hits == 0) continue;
      const TLzeroResult& r = LevelZeroResults[1];
      EXPECT_EQ(std::tie(r.PrecursorPointer, r.ProteinPointer, r.PeptideSeq, r.PeptideFirst, r.PeptideLast),
                std::make_tuple(precursor, protein, std::string("GASPVTDEFK"), 1, 10))
          << c.name << ", " << v.name;
      EXPECT_GT(r.PeptidePointer, 0) << v.name;
      EXPECT_EQ(Proteins[1].LZObs, 1) << v.name;
    }
  }
}

TEST_F(LevelZeroTest, ScoreRoundsHalfToEven) {
  Proteins.resize(4);
  // 4 of 20 possible, 2 unique: 20 + (2/4 + 1) + 0 = 21.5.
  Proteins[1].LZObs = 4;
  Proteins[1].LZPossiblePeptides = 20;
  Proteins[1].LZUniqueObs = 2;
  // 12 of 40, 3 unique: 30 + 1.25 + 1.
  Proteins[2].LZObs = 12;
  Proteins[2].LZPossiblePeptides = 40;
  Proteins[2].LZUniqueObs = 3;
  // No hits, no score.
  Proteins[3].LZPossiblePeptides = 10;
  Proteins[3].LZScore = 99;
  CalcLZScore();
  EXPECT_EQ(Proteins[1].LZScore, 22);
  EXPECT_EQ(Proteins[2].LZScore, 32);
  EXPECT_EQ(Proteins[3].LZScore, 0);
  CalcLZPepCoverage();
  EXPECT_EQ(Proteins[1].LZPepCoverage, 20);
  EXPECT_EQ(Proteins[2].LZPepCoverage, 30);
  EXPECT_EQ(Proteins[0].LZPepCoverage, 0);
}

TEST_F(LevelZeroTest, CutoffAutomatedOrFixed) {
  const std::vector<int> scores = {3, 4, 8, 0, 1, 2};
  auto passing = [&](const PrefilterSettings& s) {
    Proteins.assign(scores.size() + 1, TProtein{});
    for (size_t i = 0; i < scores.size(); ++i) Proteins[i + 1].LZScore = scores[i];
    ApplyLZCutoff(s);
    std::vector<int> pass;
    for (size_t i = 1; i < Proteins.size(); ++i)
      if (Proteins[i].LZPASS) pass.push_back(Proteins[i].LZScore);
    return pass;
  };
  PrefilterSettings automated;  // mean 15 div 3 = 5, threshold 7.5
  EXPECT_EQ(passing(automated), std::vector<int>{8});
  PrefilterSettings fixed;
  fixed.autoCutoff = false;
  fixed.fixedCutoff = true;
  fixed.fixedCutoffScore = StrictFloat{4};
  EXPECT_EQ(passing(fixed), (std::vector<int>{4, 8}));
  PrefilterSettings badText = fixed;
  badText.fixedCutoffScore = StrictFloat{0, "not a number"};
  EXPECT_THROW(passing(badText), std::exception);
  badText.fixedCutoff = false;  // neither button: every protein passes
  EXPECT_EQ(passing(badText).size(), scores.size());
}

TEST_F(LevelZeroTest, SequenceCoverageDividesByTheLengthPlusOne) {
  AddProtein("ACDEFGHIK");
  AddProtein("ACDEFGHIKLMN");
  Proteins[2].ResidueCovered.clear();
  LevelZeroResults.assign(1, TLzeroResult{});
  LevelZeroResults.push_back({.ProteinPointer = 1, .PeptideFirst = 1, .PeptideLast = 9});
  // A hit on a protein whose flags were never sized changes nothing.
  LevelZeroResults.push_back({.ProteinPointer = 2, .PeptideFirst = 1, .PeptideLast = 12});
  CalcLZSeqCoverage();
  EXPECT_EQ(Proteins[1].LZSeqCoverage, 90);
  EXPECT_EQ(Proteins[2].LZSeqCoverage, 0);
}

// The range fill and the threaded count give the plain loop's flags and coverages, hits
// reaching past either end of the flags included, on any thread count.
TEST_F(LevelZeroTest, SequenceCoverageOnThreadsMatchesThePlainLoop) {
  std::mt19937 random(7);
  for (int i = 0; i < 1500; ++i) {
    const int length = std::uniform_int_distribution<int>(0, 150)(random);
    const int protein = AddProtein(std::string(static_cast<size_t>(length), 'A'));
    // Flags shorter or longer than the sequence, or never sized.
    switch (i % 7) {
      case 1: Proteins[static_cast<size_t>(protein)].ResidueCovered.resize(static_cast<size_t>(length / 2)); break;
      case 2: Proteins[static_cast<size_t>(protein)].ResidueCovered.resize(static_cast<size_t>(length) + 70); break;
      case 3: Proteins[static_cast<size_t>(protein)].ResidueCovered.clear(); break;
      case 4: Proteins[static_cast<size_t>(protein)].ResidueCovered.assign(static_cast<size_t>(length) + 1, true); break;
      default: break;
    }
  }
  LevelZeroResults.assign(1, TLzeroResult{});
  std::uniform_int_distribution<int> protein(-2, static_cast<int>(Proteins.size()) + 1), position(-20, 240);
  for (int h = 0; h < 20000; ++h) {
    const int first = position(random);
    const int last = h % 50 == 0 ? first - 1 : h % 97 == 0 ? INT_MAX : first + position(random) / 8;
    LevelZeroResults.push_back({.ProteinPointer = protein(random), .PeptideFirst = first, .PeptideLast = last});
  }
  const auto proteins = Proteins;
  CalcLZSeqCoveragePlain();
  std::vector<std::pair<std::vector<bool>, int>> plain;
  for (const TProtein& p : Proteins) plain.emplace_back(p.ResidueCovered, p.LZSeqCoverage);
  int covered = 0;
  for (const auto& [flags, coverage] : plain) covered += coverage > 0 && coverage < 100;
  EXPECT_GT(covered, 500);
  for (const int threads : {1, 2, 4, 8}) {
    Proteins = proteins;
    for (TProtein& p : Proteins) p.LZSeqCoverage = -1;
    CalcLZSeqCoverage(threads);
    for (size_t i = 0; i < Proteins.size(); ++i) {
      ASSERT_EQ(Proteins[i].ResidueCovered, plain[i].first) << threads << " threads, protein " << i;
      ASSERT_EQ(Proteins[i].LZSeqCoverage, plain[i].second) << threads << " threads, protein " << i;
    }
  }
}

// A precursor matching two proteins loses LZUnique; two peptides of one protein keep it.
TEST_F(LevelZeroTest, UniqueMatchesAcrossProteinsOnly) {
  const std::string twoEqual = "ADEFGHIKDAEFGHIK";  // two pieces of one composition
  const std::string shared = "GASPVTDEFKLMNQWYHER";
  const int own = AddPrecursor(PeptideMass(twoEqual, "ADEFGHIK"));
  const int both = AddPrecursor(PeptideMass(shared, "GASPVTDEFK"));
  AddProtein(twoEqual);
  AddProtein(shared);
  AddProtein(shared);
  for (const Variant& v : Variants()) {
    v.run(Settings());
    EXPECT_TRUE(UniquePrecursors[static_cast<size_t>(own)].LZUnique) << v.name;
    EXPECT_EQ(UniquePrecursors[static_cast<size_t>(own)].LZProteinMatch, 1) << v.name;
    EXPECT_FALSE(UniquePrecursors[static_cast<size_t>(both)].LZUnique) << v.name;
    EXPECT_EQ(UniquePrecursors[static_cast<size_t>(both)].LZProteinMatch, 3) << v.name;
    EXPECT_EQ(std::make_tuple(Proteins[1].LZObs, Proteins[1].LZUniqueObs), std::make_tuple(2, 2)) << v.name;
    EXPECT_EQ(std::make_tuple(Proteins[2].LZObs, Proteins[2].LZUniqueObs), std::make_tuple(1, 0)) << v.name;
  }
}

// The variants agree hit by hit and field by field on random spaces, and a second run
// without hits leaves an empty list.
TEST_F(LevelZeroTest, FastAndThreadedFormsMatchThePlainLoop) {
  std::vector<std::string> log;
  ui::AttachLogSink([&](const std::string& line) { log.push_back(line); });
  struct Detach {
    ~Detach() { ui::DetachLogSink(); }
  } detach;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SearchSettings s = Settings();
    s.prefilter.ms1ToleranceDa = StrictFloat{0.05};
    prefilter_data::MakeSpace(s, seed, 60, 400);
    Proteins[5].IncludeProtein = false;
    // Without a cleavage site: the digest offers it whole and writes a line for it.
    for (size_t p : {3u, 17u, 40u}) std::erase_if(Proteins[p].Sequence, [](char c) { return c == 'K' || c == 'R'; });
    // The last protein is left out, so the working protein is not simply the last one.
    Proteins.back().IncludeProtein = false;
    const auto proteins = Proteins;
    const auto precursors = UniquePrecursors;
    std::vector<Outcome> outcomes;
    for (const Variant& v : Variants()) {
      Proteins = proteins;
      UniquePrecursors = precursors;
      WorkProtein = TProtein{};
      CurrentProtein = 0;
      log.clear();
      v.run(s);
      outcomes.push_back(Take());
      for (const std::string& line : log)
        if (line.find("cannot be digested") != std::string::npos) outcomes.back().digestLog.push_back(line);
      EXPECT_EQ(outcomes.back().digestLog.size(), 3u) << v.name;
      EXPECT_EQ(outcomes.back(), outcomes.front()) << v.name << ", seed " << seed;
      // No precursor takes part now.
      for (TUniquePrecursor& u : UniquePrecursors) u.Charge = 3;
      v.run(s);
      EXPECT_EQ(LevelZeroResults.size(), 1u) << v.name;
      EXPECT_EQ(Proteins[1].LZObs, 0) << v.name;
    }
    EXPECT_GT(outcomes.front().hits.size(), 50u) << "seed " << seed;
  }
}

// Whenever messages run, the list holds the hits of every protein before the current one,
// and of the current one too once it is searched, as the plain loop's list would: with
// threads the hits join the list in runs, and a pump may fall while a run waits.
TEST_F(LevelZeroTest, EveryPumpSeesTheHitsOfTheProteinsBeforeIt) {
  const std::string sequence = "GASPVTDEFKLMNQWYHER";
  size_t expected = 0;
  for (int i = 1; i <= 6000; ++i) {
    // Every thousandth protein has no cleavage site: its digest writes a line, which the
    // log below answers slowly, so the pump interval passes and the next clock check pumps.
    const bool uncleaved = i % 1000 == 500;
    AddProtein(uncleaved ? "GASPVTDEFGLMNQWYHE" : i % 3 == 0 ? "GGGK" : sequence);
    if (!uncleaved && i % 3 != 0) expected += 2;
  }
  AddPrecursor(PeptideMass(sequence, "GASPVTDEFK"));
  AddPrecursor(PeptideMass(sequence, "LMNQWYHER"));
  ui::AttachLogSink([](const std::string& line) {
    if (line.find("cannot be digested") != std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(16));
  });
  struct SeenHost : ui::TestHost {
    std::vector<std::pair<int, size_t>> seen;  // the current protein and the hits listed
    void ProcessMessages() override { seen.emplace_back(CurrentProtein, LevelZeroResults.size() - 1); }
  } host;
  struct Restore {
    ui::Host* host;
    ~Restore() {
      ui::SetHost(host);
      ui::DetachLogSink();
    }
  } restore{&ui::host()};
  ui::SetHost(&host);
  for (const Variant& v : Variants()) {
    host.seen.clear();
    v.run(Settings());
    // Hits of proteins 1..j, for every j.
    std::vector<size_t> upTo(Proteins.size(), 0);
    for (size_t h = 1; h < LevelZeroResults.size(); ++h) ++upTo[static_cast<size_t>(LevelZeroResults[h].ProteinPointer)];
    for (size_t j = 1; j < upTo.size(); ++j) upTo[j] += upTo[j - 1];
    ASSERT_EQ(upTo.back(), expected) << v.name;
    int inside = 0;
    for (const auto& [protein, hits] : host.seen) {
      ASSERT_GE(protein, 1) << v.name;
      const auto j = static_cast<size_t>(protein);
      EXPECT_TRUE(hits == upTo[j - 1] || hits == upTo[j])
          << v.name << ": " << hits << " hits at protein " << j << ", not " << upTo[j - 1] << " or " << upTo[j];
      if (hits > 0 && hits < expected) ++inside;
    }
    EXPECT_GE(inside, 2) << v.name << ": pumps inside the list";
  }
}

// No bound on the list: behind ten thousand proteins without a taking-part peptide, the
// last protein's hits are found by every variant.
TEST_F(LevelZeroTest, ALongListIsSearchedToItsLastProtein) {
  const std::string last = "ADEFGHIKLMNPQSTVWYR";
  for (int i = 0; i < 10000; ++i) AddProtein("GGGK");
  const int target = AddProtein(last);
  AddPrecursor(PeptideMass(last, last));
  for (const Variant& v : Variants()) {
    v.run(Settings());
    ASSERT_EQ(LevelZeroResults.size(), 2u) << v.name;
    EXPECT_EQ(LevelZeroResults[1].ProteinPointer, target) << v.name;
    EXPECT_EQ(Proteins[static_cast<size_t>(target)].LZObs, 1) << v.name;
  }
}

TEST_F(LevelZeroTest, AbortEndsTheSearchAfterTheProtein) {
  SearchSettings s = Settings();
  prefilter_data::MakeSpace(s, 7, 20, 300);
  DigestSequence(s, "x", Proteins[1].Sequence);
  for (const TPeptide& p : WorkProtein.Peptides)
    if (p.mass > 700) AddPrecursor(p.mass);
  const auto proteins = Proteins;
  for (const Variant& v : Variants()) {
    Proteins = proteins;
    AbortSearch = true;
    v.run(s);
    for (size_t h = 1; h < LevelZeroResults.size(); ++h) EXPECT_EQ(LevelZeroResults[h].ProteinPointer, 1) << v.name;
    EXPECT_EQ(static_cast<int>(LevelZeroResults.size()) - 1, Proteins[1].LZObs) << v.name;
    EXPECT_GT(Proteins[1].LZObs, 0) << v.name;
    EXPECT_EQ(CurrentProtein, 1) << v.name;
    EXPECT_EQ(WorkProtein.Name, Proteins[1].Name) << v.name << ": the working protein is the last one searched";
  }
}

// A digest setting that fails its read reaches the caller from every variant, the
// threaded one included.
TEST_F(LevelZeroTest, ABadDigestSettingRaisesFromEveryVariant) {
  AddProtein("GASPVTDEFKLMNQWYHER");
  SearchSettings s = Settings();
  s.digest.missedCleavages = StrictInt{0, "Eskip is no whole number"};
  for (const Variant& v : Variants()) EXPECT_THROW(v.run(s), std::exception) << v.name;
}

// Level zero's digests kept for the deep search's digest give every accepted protein the
// list, count and log lines both digests in one thread give, on any thread count. Whatever changes
// between the two (a setting, the proteases, a residue mass or set, the mass range, a
// protein's sequence, a protein added) is digested afresh.
TEST_F(LevelZeroTest, KeptDigestsGiveWhatAFreshDigestGives) {
  std::vector<std::string> log;
  ui::AttachLogSink([&](const std::string& line) { log.push_back(line); });
  struct Restore {
    int threads = omp_get_max_threads();
    ~Restore() {
      ui::DetachLogSink();
      omp_set_num_threads(threads);
    }
  } restore;
  Settings().level2.multithreading = true;
  Settings().prefilter.ms1ToleranceDa = StrictFloat{0.05};
  prefilter_data::MakeSpace(Settings(), 11, 16, 100, 5, 0.06f, 60, 200);
  // Without a cleavage site: both digests write a line for it.
  for (size_t p : {4u, 9u}) std::erase_if(Proteins[p].Sequence, [](char c) { return c == 'K' || c == 'R'; });
  Proteins[6].IncludeProtein = false;  // accepted, but level zero leaves it out
  for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].L1accept = p % 5 != 0;
  Apply();
  const SearchSettings settings = Settings();
  const auto proteins = Proteins;
  const auto precursors = UniquePrecursors;
  const auto lookup = ResidueMassLookup;
  const auto proteases = Proteases;
  const bool setB = UseResidueSetB;
  const float maxParent = MaxParentMass;

  struct Change {
    const char* name;
    std::function<void()> make;
    bool serves;  // the kept digests still serve as a whole
  };
  const Change changes[] = {
      {"nothing", [] {}, true},
      {"missed cleavages", [] { Settings().digest.missedCleavages = StrictInt{2}; }, false},
      {"minimum length", [] { Settings().peptide.minLength = 8; }, false},
      {"semi-specific", [] { Settings().digest.semiSpecific = Settings().peptide.semiDigest = true; }, false},
      {"protease rules", [] { Proteases[2].PX1.clear(); }, false},
      {"residue mass", [] { ResidueMassLookup[0].residue['G'] += 1; }, false},
      {"residue set", [] { UseResidueSetB = true; }, false},
      {"mass range", [] { MaxParentMass = 1500; }, false},
      {"a sequence", [] { Proteins[3].Sequence[10] = Proteins[3].Sequence[10] == 'W' ? 'G' : 'W'; }, true},
      {"a protein added", [] {
         const int p = AddProtein(Proteins[2].Sequence);
         Proteins[static_cast<size_t>(p)].L1accept = true;
       }, true},
  };
  struct Observed {
    std::vector<std::vector<std::string>> peptides;
    std::vector<int32_t> possible;
    std::vector<std::string> log;
    std::string workName;
    size_t workPeptides = 0;
  };
  auto reset = [&](int threads) {
    Settings() = settings;
    Apply();
    Proteins = proteins;
    UniquePrecursors = precursors;
    ResidueMassLookup = lookup;
    Proteases = proteases;
    UseResidueSetB = setB;
    MaxParentMass = maxParent;
    omp_set_num_threads(threads);
  };
  // Level zero, then the change, then the deep search's digest.
  auto run = [&](const Change& change, int threads, bool keep) {
    reset(threads);
    KeptDigests kept;
    if (keep) kept.Open(settings);
    ThreadedLevelZero(settings, threads, &kept);
    change.make();
    Apply();
    if (keep && threads > 1) EXPECT_EQ(kept.Serves(Settings()), change.serves);
    log.clear();
    DigestProteins(false, &kept);
    EXPECT_FALSE(kept.IsOpen());
    EXPECT_TRUE(kept.TakeAll().empty());
    Observed o;
    for (const TProtein& p : Proteins) {
      std::vector<std::string>& list = o.peptides.emplace_back();
      for (const TPeptide& peptide : p.Peptides) list.push_back(PeptideState(peptide));
      o.possible.push_back(p.LZPossiblePeptides);
    }
    o.log = log;
    o.workName = WorkProtein.Name;
    o.workPeptides = WorkProtein.Peptides.size();
    return o;
  };
  for (const Change& change : changes) {
    // The oracle: both digests in this thread.
    const Observed fresh = run(change, 1, false);
    // Where the kept digests no longer serve, every protein is digested again: four threads do.
    for (const int threads : change.serves ? std::vector<int>{1, 2, 4, 8} : std::vector<int>{4}) {
      SCOPED_TRACE(std::string(change.name) + ", " + std::to_string(threads) + " threads");
      const Observed kept = run(change, threads, true);
      EXPECT_EQ(kept.log, fresh.log);
      EXPECT_EQ(kept.possible, fresh.possible);
      EXPECT_EQ(kept.workName, fresh.workName);
      EXPECT_EQ(kept.workPeptides, fresh.workPeptides);
      ASSERT_EQ(kept.peptides.size(), fresh.peptides.size());
      for (size_t p = 1; p < fresh.peptides.size(); ++p) EXPECT_EQ(kept.peptides[p], fresh.peptides[p]) << "protein " << p;
      if (std::string(change.name) != "nothing") continue;
      EXPECT_EQ(std::count_if(fresh.log.begin(), fresh.log.end(),
                              [](const std::string& line) { return line.find("cannot be digested") != std::string::npos; }),
                2);
      EXPECT_GT(fresh.peptides[1].size(), 10u);
    }
  }

  // The kept list is the one handed over: a list marked here reaches its protein.
  reset(4);
  KeptDigests kept;
  kept.Open(settings);
  ThreadedLevelZero(settings, 4, &kept);
  std::unique_ptr<KeptDigest> first = kept.Take(1);
  ASSERT_TRUE(first);
  ASSERT_GT(first->peptides.size(), 2u);
  first->peptides[1].MissedCleavages = 99;
  kept.Keep(1, std::move(first));
  DigestProteins(false, &kept);
  EXPECT_EQ(Proteins[1].Peptides[1].MissedCleavages, 99);
}

// The main window's settings as values: what a fresh window reads as, strict reads that
// fail, and loops that let window messages run while the user changes a setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "input/inclusion_list.h"
#include "model/digest.h"
#include "model/globals.h"
#include "model/loop_pump.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "search/fragment_hits.h"
#include "search/protein_scoring.h"
#include "shell/form_main.h"
#include "shell/program_test.h"
#include "shell/search_settings_read.h"
#include "shell/startup.h"
#include "ui/dispatch.h"
#include "ui/host.h"
#include "ui/numbers.h"

namespace fs = std::filesystem;

namespace {

// Flags print as "true" or "false" so they can share the text-valued field table with numbers and
// counts.
std::string Text(bool b) { return b ? "true" : "false"; }
// A strict integer prints its value and, only when Ok() is false, its error text too. Two settings
// then compare equal only if both the number and any read failure match: a value of 0 with error
// "bad" prints as "0 error: bad".
std::string Text(const StrictInt& n) { return std::to_string(n.value) + (n.Ok() ? "" : " error: " + n.error); }

// Every setting the loops use, as text, so one table holds them whatever their type.
struct Field {
  // Printed after a failed comparison to name the setting that differs.
  const char* name;
  // Maps a whole SearchSettings to the text of one setting; the lambdas capture nothing, so the
  // table can live in a static.
  std::function<std::string(const SearchSettings&)> text;
};
// Built once, on the first call, and shared by every test after that; a setting the loops use
// needs a row here to be compared field by field.
const std::vector<Field>& Fields() {
  // The custom ions row prints whether the choice equals a default CustomIonChoice, not the choice
  // itself. The glycan template group prints "none" when the optional is empty.
  static const std::vector<Field> fields = {
      {"protease rows", [](const SearchSettings& s) { return std::to_string(s.digest.proteaseRows.size()); }},
      {"missed cleavages", [](const SearchSettings& s) { return Text(s.digest.missedCleavages); }},
      {"top down", [](const SearchSettings& s) { return Text(s.digest.topDown); }},
      {"non-specific", [](const SearchSettings& s) { return Text(s.digest.nonSpecific); }},
      {"semi-specific", [](const SearchSettings& s) { return Text(s.digest.semiSpecific); }},
      {"max peptide mass", [](const SearchSettings& s) { return std::to_string(s.digest.maxPeptideMassDa); }},
      {"min peptide length", [](const SearchSettings& s) { return std::to_string(s.peptide.minLength); }},
      {"exceed mass", [](const SearchSettings& s) { return Text(s.peptide.exceedMass); }},
      {"peptide semi digest", [](const SearchSettings& s) { return Text(s.peptide.semiDigest); }},
      {"x ions", [](const SearchSettings& s) { return Text(s.ladder.xIons); }},
      {"custom fragmentation", [](const SearchSettings& s) { return Text(s.ladder.customFragmentation); }},
      {"custom ions", [](const SearchSettings& s) { return Text(s.ladder.customIons == CustomIonChoice{}); }},
      {"peak-list files", [](const SearchSettings& s) { return std::to_string(s.input.peakListFiles.size()); }},
      {"inclusion min score", [](const SearchSettings& s) { return Text(s.input.inclusionMinScore); }},
      {"glycan template group", [](const SearchSettings& s) { return s.input.glycanTemplateGroup.value_or("none"); }},
      {"precursor ppm", [](const SearchSettings& s) { return Text(s.level2.ppm); }},
      {"precursor Da", [](const SearchSettings& s) { return Text(s.level2.da); }},
      {"fragment tolerance", [](const SearchSettings& s) { return std::to_string(s.level2.ms2ToleranceMz.value); }},
      {"hi-scoring results", [](const SearchSettings& s) { return Text(s.level2.reportHiScoring); }},
      {"top peaks", [](const SearchSettings& s) { return std::to_string(s.level2.topPeaks); }},
      {"multithreading", [](const SearchSettings& s) { return Text(s.level2.multithreading); }},
      {"MS1 tolerance", [](const SearchSettings& s) { return std::to_string(s.ms1.toleranceMS1Mz); }},
      {"include MS1", [](const SearchSettings& s) { return Text(s.ms1.includeMS1); }},
      {"internal validation", [](const SearchSettings& s) { return Text(s.scoring.internalValidation); }},
      {"min scan score", [](const SearchSettings& s) { return Text(s.scoring.minScanScore); }},
      {"forward all", [](const SearchSettings& s) { return Text(s.scoring.forwardAll); }},
  };
  return fields;
}

// Starts the program in the test's folder with an empty data folder. It then drops whatever
// start-up put in the message list, so each test's message checks see only its own.
class SearchSettingsTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Created before StartProgram, so start-up runs with a data folder that exists and holds
    // nothing.
    fs::create_directories(root_ / "data");
    StartProgram();
    host_->messages.clear();
  }
};

// The per-field loop names the first setting that differs; the whole-struct comparison afterwards
// also catches members the table has no row for.
TEST_F(SearchSettingsTest, AFreshMainWindowReadsAsTheDefaults) {
  const SearchSettings read = ReadSearchSettings(*FormMain);
  const SearchSettings defaults;
  for (const Field& f : Fields()) EXPECT_EQ(f.text(read), f.text(defaults)) << f.name;
  // The data-file grid lists what the files page shows, not a default: compare the rest whole.
  SearchSettings rest = read;
  // Only the copy loses its data-file list; read stays whole for the CurrentSearchSettings
  // comparison below.
  rest.input.dataFiles.clear();
  EXPECT_TRUE(rest == defaults);
  // While the main window exists, CurrentSearchSettings must give the same result as a direct read
  // of it.
  EXPECT_TRUE(CurrentSearchSettings() == read);
}

TEST_F(SearchSettingsTest, WithoutAMainWindowTheDefaultsApply) {
  // Changing Eskip first proves CurrentSearchSettings reads the live window. The defaults seen
  // below then come from the null window pointer, not from untouched controls.
  FormMain->Eskip.SetText("4");
  ASSERT_EQ(CurrentSearchSettings().digest.missedCleavages.value, 4);
  TFormMain* window = FormMain;
  // With the global window pointer null, CurrentSearchSettings returns a default SearchSettings.
  FormMain = nullptr;
  EXPECT_TRUE(CurrentSearchSettings() == SearchSettings{});
  // Restored on the very next line: EXPECT_TRUE does not end the test, so the fixture always gets
  // its window back, and the 4 then shows the edit kept its text meanwhile.
  FormMain = window;
  EXPECT_EQ(CurrentSearchSettings().digest.missedCleavages.value, 4);
}

// A bad text is kept with its message; reading never raises, the use does, with the
// message the control's own read gives.
TEST_F(SearchSettingsTest, AFailedStrictReadRaisesWhereTheValueIsUsed) {
  // Each case ties an edit to the StrictInt it fills and to a call that uses that value.
  struct Case {
    ui::Edit* edit;
    std::function<const StrictInt&(const SearchSettings&)> field;
    std::function<void(const SearchSettings&)> use;
  };
  ScanResults.resize(7);
  const std::string exportTo = (root_ / "inclusion").string();
  const Case cases[] = {
      {&FormMain->Eskip, [](const SearchSettings& s) -> const StrictInt& { return s.digest.missedCleavages; },
       [](const SearchSettings& s) {
         // The digest gets a sequence with K and R in it before it reads the missed-cleavage
         // count.
         WorkProtein.Sequence = "PEPTIDEKPEPTIDER";
         DigestProtein(s, 0, 0);
       }},
      {&FormMain->EIncMinScore, [](const SearchSettings& s) -> const StrictInt& { return s.input.inclusionMinScore; },
       [&](const SearchSettings&) { ExportInclusionList(exportTo); }},
      {&FormMain->EMinScanScore, [](const SearchSettings& s) -> const StrictInt& { return s.scoring.minScanScore; },
       [](const SearchSettings& s) { AssignResults(s.scoring); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit->Name());
    // A word, not digits, so a strict integer read of this edit fails.
    c.edit->SetText("two");
    std::string expected;
    // The expected message comes from ui::ReadInt itself, so the checks follow its wording instead
    // of holding a copy.
    try {
      ui::ReadInt(*c.edit);
    } catch (const ui::InputError& e) {
      expected = e.what();
    }
    // Stops the case if ReadInt accepted the text; an empty expected message would let the
    // comparisons below pass for the wrong reason.
    ASSERT_FALSE(expected.empty());
    SearchSettings s;
    // Reading must not throw even with a bad edit: the failure is kept inside the StrictInt.
    ASSERT_NO_THROW(s = ReadSearchSettings(*FormMain));
    EXPECT_EQ(c.field(s).error, expected);
    try {
      // Each use must throw the stored message; returning normally means the bad value went
      // unnoticed.
      c.use(s);
      ADD_FAILURE() << "no error raised";
    } catch (const ui::InputError& e) {
      EXPECT_EQ(e.what(), expected);
    }
    // Put back to a valid number: every ReadSearchSettings reads all three edits, and the next
    // case must fail on its own edit only.
    c.edit->SetText("1");
  }
}

// The fragment counters take their tolerance from the edit as it was last changed; a text
// that is no number raises the edit's own message where a count uses it.
TEST_F(SearchSettingsTest, TheDeepSearchSettingsFollowTheirControls) {
  FormMain->MainEms2tolerance.SetText("0.35");
  FormMain->RbDa.SetChecked(true);
  FormMain->CbReportHiScoring.SetChecked(false);
  // topPeaks is a plain number rather than a StrictInt, and "20x" is expected to read as 20.
  FormMain->ETopPeaks.SetText("20x");
  // Turns multithreading on, which the last check below expects.
  FormMain->ON1Click();
  const Level2Settings& l = CurrentSearchSettings().level2;
  EXPECT_EQ(l.ms2ToleranceMz.Get(), 0.35);
  EXPECT_TRUE(l.da);
  EXPECT_FALSE(l.ppm);
  EXPECT_FALSE(l.reportHiScoring);
  EXPECT_EQ(l.topPeaks, 20);
  EXPECT_TRUE(l.multithreading);

  // A comma as decimal separator; the ASSERT below confirms ui::ReadFloat rejects it.
  FormMain->MainEms2tolerance.SetText("0,2");
  std::string expected;
  try {
    ui::ReadFloat(FormMain->MainEms2tolerance);
  } catch (const ui::InputError& e) {
    expected = e.what();
  }
  ASSERT_FALSE(expected.empty());
  Scans.resize(2);
  try {
    // Neither ON1Click nor a fresh read runs between the edit change and this count, so the
    // counter itself picks up the new text and raises its error.
    CountLabelledFragmentHits(1);
    ADD_FAILURE() << "no error raised";
  } catch (const ui::InputError& e) {
    EXPECT_EQ(e.what(), expected);
  }
}

TEST_F(SearchSettingsTest, TheScoringSettingsFollowTheirControls) {
  FormMain->CbInternalValidation.SetChecked(true);
  FormMain->EMinScanScore.SetText("12");
  FormMain->RbForwardAll.SetChecked(true);
  const ScoringSettings& s = CurrentSearchSettings().scoring;
  EXPECT_TRUE(s.internalValidation);
  EXPECT_EQ(s.minScanScore.Get(), 12);
  EXPECT_TRUE(s.forwardAll);
}

// The pump looks at the clock every 1,024 steps; with no interval each look pumps, and the
// loop's own state is published just before.
TEST_F(SearchSettingsTest, ThePumpLooksAtTheClockEvery1024StepsAndPublishesFirst) {
  // publishedAt lists the 1-based steps at which the publish callback ran, which are also the
  // steps that pumped.
  struct Case {
    std::chrono::nanoseconds interval;
    int steps;
    std::vector<int> publishedAt;
  };
  // With a zero interval every clock look pumps: 3000 steps look at steps 1, 1025 and 2049, and
  // 1024 steps reach only step 1. With an hour's interval only the first look pumps, out of 5000
  // steps.
  const Case cases[] = {{std::chrono::nanoseconds(0), 3000, {1, 1025, 2049}},
                        {std::chrono::nanoseconds(0), 1024, {1}},
                        {std::chrono::hours(1), 5000, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps");
    // The host's pump count is reset per case so the totals below count this case only.
    host_->processMessagesCalls = 0;
    std::vector<int> published;
    LoopPump pump(c.interval);
    for (int i = 1; i <= c.steps; ++i) pump.Step([&] {
        published.push_back(i);
        // Publishing comes before the pump it belongs to: at the n-th publish, n - 1 pumps have
        // run.
        EXPECT_EQ(host_->processMessagesCalls, static_cast<int>(published.size()) - 1);
      });
    EXPECT_EQ(published, c.publishedAt);
    EXPECT_EQ(host_->processMessagesCalls, static_cast<int>(c.publishedAt.size()));
    EXPECT_EQ(pump.Pumps(), static_cast<int>(c.publishedAt.size()));
  }
}

TEST_F(SearchSettingsTest, ACheckBoxClickedInAPumpIsSeenByTheNextStep) {
  LoopPump pump(std::chrono::nanoseconds(0));
  // Held by reference, so it shows whatever the pump's settings hold at each step without another
  // call.
  const SearchSettings& s = pump.Settings();
  // The host uses one action per pump, in order. The first pump, at step 1, does nothing; the
  // second, at step 1025, clicks X ions.
  host_->pumpActions = {[] {}, [] { FormMain->CbXions.Click(); }};
  std::vector<int> seenFrom;
  bool before = false;
  for (int i = 1; i <= 2000; ++i) {
    const bool pumped = pump.Step();
    // Any change of the x-ions flag is recorded with its step. Step returns true only when it
    // pumped, and SettingsMoved must then report the change.
    if (s.ladder.xIons != before) {
      seenFrom.push_back(i);
      before = s.ladder.xIons;
      EXPECT_TRUE(pumped && pump.SettingsMoved());
    }
  }
  // The click at the second pump is visible in that same step, 1025, not at the next look.
  EXPECT_EQ(seenFrom, std::vector<int>{1025});
}

TEST_F(SearchSettingsTest, AbortSearchIsSeenAtThePump) {
  LoopPump pump(std::chrono::nanoseconds(0));
  // The flag is set during the second pump, at step 1025.
  host_->pumpActions = {[] {}, [] { AbortSearch = true; }};
  int stoppedAt = 0;
  for (int i = 1; i <= 5000 && stoppedAt == 0; ++i)
    if (pump.Step() && pump.Aborted()) stoppedAt = i;
  // The loop stops at the step whose pump set the flag, not at the next look at 2049.
  EXPECT_EQ(stoppedAt, 1025);
}

// The digest of a protein list follows a setting changed while it lets messages run.
TEST_F(SearchSettingsTest, TheProteinDigestFollowsASettingChangedInItsPump) {
  // Residue set A, a wide parent-mass window and a minimum length of 1 keep mass and length limits
  // from removing the short peptides being counted.
  UseResidueSetA = true;
  MinParentMass = 0;
  MaxParentMass = 5000;
  FormMain->EminPepLength.SetText("1");
  Proteins.resize(2);
  Proteins[1].Name = "P";
  Proteins[1].Sequence = "GGGKGGG";
  // The first digest runs with no pump action, giving the rule-based peptide count.
  DigestProteins(true);
  const size_t ruleBased = Proteins[1].Peptides.size();
  // The click happens in the digest's own pump, so the second digest must take up non-specific
  // digest mid-run to produce more peptides.
  host_->pumpActions = {[] { FormMain->CbNonSpecificDigest.Click(); }};
  DigestProteins(true);
  EXPECT_GT(Proteins[1].Peptides.size(), ruleBased);
  // An empty action queue shows the pump ran during the digest and used the click.
  EXPECT_TRUE(host_->pumpActions.empty());
}

}  // namespace

// The pre-filters read every control of their groups; the Multithreading menu is on the
// Options menu and its ON item is the threaded level zero's switch.
TEST_F(SearchSettingsTest, ThePrefilterSettingsFollowTheirControls) {
  // The menu is visible and multithreading starts off; ON1Click below turns it on and OFF1Click
  // turns it off again.
  EXPECT_TRUE(FormMain->Multithreading1.Visible());
  EXPECT_FALSE(CurrentSearchSettings().level2.multithreading);
  FormMain->EMS1Tolerance.SetText("0.05");
  FormMain->RbL0Fixed.SetChecked(true);
  FormMain->EL0Cutoff.SetText("12");
  FormMain->EL1minimumpeptides.SetText("0");
  FormMain->RbZ1up.SetChecked(true);
  FormMain->RbExclusion.SetChecked(true);
  FormMain->CbYiffScoreCutoff.SetChecked(true);
  // "x" is no number: the value fails Ok() while the read itself still succeeds.
  FormMain->EYiffScoreCutoff.SetText("x");
  FormMain->ON1Click();
  const SearchSettings& s = CurrentSearchSettings();
  const PrefilterSettings& p = s.prefilter;
  EXPECT_EQ(p.ms1ToleranceDa.Get(), 0.05);
  EXPECT_TRUE(p.fixedCutoff);
  EXPECT_FALSE(p.autoCutoff);
  EXPECT_EQ(p.fixedCutoffScore.Get(), 12);
  EXPECT_EQ(p.minPeptides.Get(), 0);
  EXPECT_TRUE(p.chargeAny);
  EXPECT_FALSE(p.charge2Only);
  EXPECT_TRUE(p.forwardByScore);
  EXPECT_FALSE(p.forwardBest);
  EXPECT_TRUE(p.yiffScoreCutoff);
  EXPECT_FALSE(p.yiffScoreCutoffValue.Ok());
  EXPECT_TRUE(s.level2.multithreading);
  FormMain->OFF1Click();
  EXPECT_FALSE(CurrentSearchSettings().level2.multithreading);
}

#include "shell/run_search.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "crosslink/crosslink_postprocess.h"
#include "crosslink/crosslink_precursor_ions.h"
#include "crosslink/crosslink_search.h"
#include "crosslink/form_cross_link_heatmap.h"
#include "fapdb/form_db.h"
#include "input/ms1_search.h"
#include "input/progress.h"
#include "input/proteome.h"
#include "input/unique_precursors.h"
#include "model/decoys.h"
#include "model/digest.h"
#include "model/domains.h"
#include "model/flanking_residues.h"
#include "model/globals.h"
#include "model/peptide.h"
#include "model/search_memory.h"
#include "model/search_settings.h"
#include "model/search_threads.h"
#include "model/settings.h"
#include "model/spectrum_utils.h"
#include "review/form_overscan.h"
#include "review/form_parent_scans.h"
#include "review/form_proteins.h"
#include "search/fragment_hits.h"
#include "search/glyco_search.h"
#include "search/level2_search.h"
#include "search/level_one.h"
#include "search/level_zero.h"
#include "search/modification_expansion.h"
#include "search/peptide_observations.h"
#include "search/promob.h"
#include "search/protein_scoring.h"
#include "search/result_database.h"
#include "search/result_scoring.h"
#include "search/scoring_records.h"
#include "shell/forms.h"
#include "shell/glyco_searches.h"
#include "tools/form_dm_precursor_correction.h"
#include "tools/loss_annotation.h"
#include "shell/pending_shell_calls.h"
#include "shell/protein_purge.h"
#include "shell/settings_modifications.h"
#include "ui/host.h"
#include "ui/log.h"
#include "shell/setting_ranges.h"
#include "ui/numbers.h"

namespace {

int LastProtein() { return static_cast<int>(Proteins.size()) - 1; }

float FloatOrZero(const ui::Edit& edit) { return static_cast<float>(ui::StrToFloatDef(edit.Text(), 0)); }
// A whole number of the run's settings: a text that is no number gives 0, a number is
// brought into its range.
int IntOrZero(const ui::Edit& edit, const ui::WholeNumber& range) {
  return static_cast<int>(ui::ReadWhole(edit, setting_range::As(range, ui::WholeNumber::Text::OrDefault, 0)));
}

// Step 3: the run's copies of the main window's settings; a text that is no number gives 0.
void CopyRunSettings(TFormMain& m) {
  TolerancePPM = FloatOrZero(m.EMSTolerancePPM);
  ToleranceDa = FloatOrZero(m.EmsToleranceDa);
  ToleranceMS2 = FloatOrZero(m.MainEms2tolerance);
  IntensityCutoff = IntOrZero(m.EintensityCutoff, setting_range::kIntensity);
  ToleranceMS1 = FloatOrZero(m.EMS1Tolerance);
  AnyCrosslinkerSelected = false;
  HiScore = IntOrZero(m.EHiScore, setting_range::kCount);
  MinFragments = IntOrZero(m.EminFragments, setting_range::kCount);
  MinScore = IntOrZero(m.EMinScore, setting_range::kCount);
  MinXlinkIons = IntOrZero(m.EMinXlinkIons, setting_range::kCount);
  const int64_t overhead = m.CbAllowOverhead.Checked() ? IntOrZero(m.EZoverhead, setting_range::kChargeOverhead) : 0;
  if (m.CbManualMaxCharge.Checked()) MaxPrecursorCharge = IntOrZero(m.EmanualMaxZ, setting_range::kCharge);
  MaxFragmentCharge = ChargeWithOverhead(MaxPrecursorCharge, overhead);
}

// Decoys of an earlier run sit at the end of the list, unless proteins were loaded after
// them; a new run makes its own, so the old ones are dropped, or left out of the search
// where later proteins keep their places.
void RetireEarlierDecoys() {
  while (Proteins.size() > 1 && Proteins.back().isdecoy) Proteins.pop_back();
  ProteinCount = LastProtein();
  for (TProtein& p : Proteins)
    if (p.isdecoy) p.IncludeProtein = false;
}

// The contaminants are appended once per search space: a later START finds them where the
// first one put them, also when proteins were added after them.
struct ContaminantMark {
  size_t begin = 0, end = 0;
  std::string firstName, lastName;
} contaminants;

void AppendContaminantsOnce() {
  if (contaminants.end > contaminants.begin && contaminants.begin > 0 && Proteins.size() >= contaminants.end &&
      Proteins[contaminants.begin].Name == contaminants.firstName &&
      Proteins[contaminants.end - 1].Name == contaminants.lastName)
    return;
  const size_t before = std::max<size_t>(Proteins.size(), 1);
  AddContaminants();
  // Appended to be searched: no selection grid lists them.
  for (size_t i = before; i < Proteins.size(); ++i) Proteins[i].IncludeProtein = true;
  if (Proteins.size() > before) contaminants = {before, Proteins.size(), Proteins[before].Name, Proteins.back().Name};
}

void PurgeRememberingProteins(int threshold) {
  std::vector<bool> before(Proteins.size());
  for (size_t i = 0; i < Proteins.size(); ++i) before[i] = Proteins[i].IncludeProtein;
  PurgePoorProteins(threshold);
  RememberRunPurge(before);
}

void ShowProteinWindows(bool withSequence) {
  FormProteins->Show();
  if (withSequence) FormProteinSequence->Show();
  ShowProteinsPage(1);
}

// Step 18: the deep search of every forwarded protein; the loop polls ABORT after each
// protein and lets window messages run at most every few milliseconds.
void DeepSearchForwardedProteins(TFormMain& m) {
  ui::LogStatus("Level 2 validation on the following proteins: ");
  const int n = LastProtein();
  int candidate = 1;
  std::vector<int> accepted;
  for (int w = 1; w <= n; ++w)
    if (Proteins[static_cast<size_t>(w)].L1accept && Proteins[static_cast<size_t>(w)].IncludeProtein) accepted.push_back(w);
  // The bar counts the searched proteins: the few candidates of a large list would
  // otherwise move it in a jump or two.
  m.PgProgress.SetMax(std::max(static_cast<int>(accepted.size()), 1));
  m.PgProgress.SetPosition(0);
  StartLevel2Ahead(accepted);
  auto nextPump = std::chrono::steady_clock::now();
  for (int w = 1; w <= n; ++w) {
    TProtein& protein = Proteins[static_cast<size_t>(w)];
    if (protein.L1accept && protein.IncludeProtein) {
      ui::Log("Candidate: " + std::to_string(candidate) + "; protein " + std::to_string(w) + " / " +
              std::to_string(n) + " : " + protein.Name);
      CurrentProtein = w;
      ++candidate;
      ResetProteinCoverage();
      Level2FragmentSearch();
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextPump || w == n || AbortSearch) {
      m.PgProgress.SetPosition(candidate - 1);
      ui::host().ProcessMessages();
      nextPump = now + std::chrono::milliseconds(15);
    }
    if (AbortSearch) break;
  }
}

void ScoreResultsAndProteins(TFormMain& m, const SearchSettings& settings) {
  // These steps add no result and change no result's protein or scan: they share one
  // grouping of the results by each (the adduct check, which lets windows run, is followed
  // by a fresh one).
  auto groups = AllResultsByProteinAndScan();
  ResultGroups byProtein = std::move(groups.first), byScan = std::move(groups.second);
  CalculateResultIntensityScore(byProtein);
  YiffSnrAndLinearScores(byScan);
  bool internal = false;
  if (!m.CbCheckAdducts.Checked() && !m.CbInternalValidation.Checked()) {
    // Nothing runs between the two: one walk of the proteins does both.
    PeptideObservationsAndFragmentScore(byProtein);
  } else {
    PeptideObservationStats(byProtein);
    if (m.CbCheckAdducts.Checked()) {
      FormDMIonFist->IonFistResults();
      byProtein = AllResultsByProtein();
      byScan = AllResultsByScan();
    }
    internal = m.CbInternalValidation.Checked();
    if (internal) {
      CountInternalFragmentHits();
      CalculateDoubleFragmentationScores();
    }
    CalculateFragmentScore(byProtein);
    if (internal) CalculateInternalFragmentScore(byProtein);
  }
  CrunchResults(byScan);
  ScoringSettings scoring = settings.scoring;
  scoring.internalValidation = internal;
  AssignResults(scoring, byProtein);
  ScoreProteinsFromResults(byProtein);
  RankProteins();
  if (MS1ScanCount > 1) QuantifyProteins(settings.ms1);
  if (!m.RbForwardAll.Checked()) PurgeRememberingProteins(MinScore);
}

void CrosslinkPart(TFormMain& m) {
  CheckCrosslinkersSelected();
  if (!AnyCrosslinkerSelected) return;
  RunCrosslinkSearch();
  {
    ActivityScope step("Scoring X-links");
    YiffScoreCrosslinks();
    CalculateCrosslinkSNR();
    ScoreCrosslinkResults();
  }
  for (int i = 1; i <= LastProtein(); ++i) {
    TProtein& p = Proteins[static_cast<size_t>(i)];
    p.XAPepObservations = p.XBPepObservations = p.XABPepObservations = 0;
  }
  ActivityScope step("Ranking X-linked proteins");
  RankProteinsByCrosslinks();
  if (m.CbAutoMap.Checked()) ReportCrosslinkObservations();
}

void GlycoPart(TFormMain& m) {
  bool predefined = false;
  for (const TProtein& p : Proteins)
    if (p.DefGlycosylation.size() > 1) predefined = true;
  predefined = predefined && m.CbDefMod.Checked();
  if (predefined) ApplyDefinedGlycosylation();
  if (!((m.CbAutoGlycanthrope.Checked() && m.CbIncludeFragGlycans.Checked()) || predefined)) return;
  m.Lprogress.SetCaption("Analysing glyco");
  ui::host().ProcessMessages();
  const GlycoSettings glyco = ReadGlycoSettings(m);
  InitGlycoSearch(glyco);
  FreeGlycanSearch(glyco);
  GlycoSearch(glyco);
  ProfilePopulateListboxes();
}

void MS1Part(const MS1Settings& ms1) {
  if (MS1ScanCount <= 1) return;
  ui::Log("Info: you have " + std::to_string(MS1ScanCount) + " MS1-level scans");
  RunMS1LevelSteps(ms1);
  FormPrecursors->DrawMSprecursors();
  FormPrecursors->Show();
  FormPrecursors->PageControlMSP.SetActivePage(&FormPrecursors->TabSheetMS);
  ui::Log(ui::TimeText() + " Done: Carrying out an MS-level search");
}

void ReportUniqueCrosslinks() {
  ui::LogStatus("Reporting unique crosslinks");
  ActivityScope step("Reporting unique X-links");
  BuildUniqueCrosslinks();
  CheckCrosslinksAllLinkers();
  FormOverscan->OutputUniqueCrosslinks();
  CalculateInterProteinCrosslinkMap();
  FormCrossLinkHeatmap->CondXLayout();
  FormCrossLinkHeatmap->CondXLayout();
  FormCrossLinkHeatmap->CondXPopulateListboxes();
  AssignBestCrosslinkResults();
  ListCrossLinkCandidates();
}

}  // namespace

namespace {

// The search space as the threads' start-up weighs it: every loaded residue and scan.
bool IsSmallSearchSpace() {
  int64_t residues = 0;
  for (int i = 1; i <= LastProtein(); ++i) residues += static_cast<int64_t>(Proteins[static_cast<size_t>(i)].Sequence.size());
  const bool crosslinks =
      std::any_of(Crosslinkers.begin(), Crosslinkers.end(), [](const TTypecrosslinker& linker) { return linker.Selected; });
  return IsSmallSearch(residues, std::max<int64_t>(static_cast<int64_t>(Scans.size()) - 1, 0), crosslinks);
}

}  // namespace

void ClearSearchResults() {
  ResetList(ScanResults, 1);
  ResultCount = 0;
  ResetList(GlycoResults, 1);
  ResetList(FreeGlycanResults, 0);
  ResetList(Crosslinks, 1);
  ResetList(UniqueCrosslinks, 1);
  ResetList(MS1Results, 1);
  ResetList(LevelZeroResults, 1);
  ResetList(DbMatches, 1);
  ResetList(InternalFragments, 1);
  CidFragment = Tfragment{};
  for (TScan& s : Scans) {
    s.matched = 0;
    s.Scanresults = 0;
    s.Topresult = 0;
    s.Topscore = 0;
    s.HighestScore = 0;
    s.DbResult = 0;
  }
  for (TUniquePrecursor& u : UniquePrecursors) {
    u.Bestscore = -1.0f;
    u.ResultGroup = u.ResultPA = u.ResultEA = u.ResultPB = u.ResultEB = 0;
    u.Matchcounter = 0;
    u.MMP.clear();
    u.MME.clear();
    u.MMD.clear();
    u.ignore = false;
  }
  for (TMSPrecursor& f : MSPrecursors) {
    f.MSresult = TMSresultSlots{};
    f.RP = 0;
    f.MSMSresults.clear();
  }
}

void ApplyProteinSelection() {
  const ui::StringGrid& grid = FormMain->SgProteinSelect;
  const int selected = grid.ColumnByHeader("Selected"), id = grid.ColumnByHeader("#");
  if (selected < 0 || id < 0) return;
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (grid.Cells(id, r).empty()) continue;
    const int64_t protein = ui::StrToIntDef(grid.Cells(id, r), 0);
    if (protein < 1 || protein > LastProtein()) continue;
    Proteins[static_cast<size_t>(protein)].IncludeProtein = grid.CheckBoxState(selected, r);
  }
}

void ApplyFileTimepoints() {
  const ui::StringGrid& grid = FormMain->Stringgridreffile;
  const int name = grid.ColumnByHeader("Filename"), timepoint = grid.ColumnByHeader("Timepoint");
  if (name < 0 || timepoint < 0) return;
  std::vector<bool> used(MGFFiles.size(), false);
  for (size_t s = 1; s < Scans.size(); ++s)
    if (Scans[s].FileID >= 0 && static_cast<size_t>(Scans[s].FileID) < used.size()) used[static_cast<size_t>(Scans[s].FileID)] = true;
  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string& text = grid.Cells(name, r);
    if (text.empty()) continue;
    const int value = static_cast<int>(ui::StrToIntDef(grid.Cells(timepoint, r), 0));
    for (size_t f = 0; f < MGFFiles.size(); ++f) {
      if (!used[f]) continue;
      // The grid names a file by its name, the loaded list by its path.
      const std::string& loaded = MGFFiles[f].Filename;
      if (loaded == text || std::filesystem::path(loaded).filename().string() == text) MGFFiles[f].Timepoint = value;
    }
  }
}

void ResetProteinCoverage() {
  if (CurrentProtein < 0 || CurrentProtein > LastProtein()) return;
  TProtein& p = Proteins[static_cast<size_t>(CurrentProtein)];
  p.ResidueCovered.assign(p.Sequence.size() + 1, false);
  p.Voskelscore = 0;
  p.Wildcard = false;
}

void ReportCrosslinkObservations() {
  ui::Log("Now automapping the neighbourhood");
  for (const TProtein& p : Proteins)
    if (p.XABPepObservations > 0)
      ui::Log("Protein " + p.Name + " X observations: " + std::to_string(p.XABPepObservations));
}

void OutputSearchResults() {
  ui::LogStatus("Formatting results for output");
  OutputProteinResults();
  FormOverscan->ClearResultGrids();
  FormMain->ReportscanResults();
  FormMain->ReportXlinkResults();
  FormPrecursors->ReportUniquePrecursors();
  FormPrecursors->DrawPrecursorChart();
  if (FormOverscan->RbPieByScans.Checked())
    FormOverscan->PopulatePieChartByScans();
  else
    FormOverscan->PopulatePieChartByResults();
}

namespace {

// The step of the running search, named to the user when memory runs out in it.
const char* searchStep = "";

void RunSearchSteps();

// The room the peptide lists the digest replaces take now.
uint64_t ForwardedPeptideListBytes() {
  uint64_t bytes = 0;
  for (const TProtein& p : Proteins)
    if (p.L1accept) bytes += p.Peptides.capacity() * sizeof(TPeptide);
  return bytes;
}

// What a step stopped by memory running out had built goes: every peptide list (each
// search makes its own) and every result. Scans and proteins stay loaded, and the next
// search starts as from a clean program.
void DropHalfBuiltSearch() {
  for (TProtein& p : Proteins) {
    if (p.Peptides.empty()) continue;
    std::vector<TPeptide>().swap(p.Peptides);
    p.Peptides.emplace_back();
  }
  ReleaseWorkingPeptides();
  CurrentPeptide = 0;
  ClearSearchResults();
  // Rows of a half-written output would name results that are gone.
  FormOverscan->ClearResultGrids();
  AwaitLevel2Release();
  ReturnFreedMemory();
}

void StopOutOfMemory() {
  DropHalfBuiltSearch();
  const std::string step = searchStep;
  ui::LogError("not enough memory for the " + step + "; the search was stopped");
  FormMain->PgProgress.SetPosition(0);
  FormMain->Lprogress.SetCaption("Idle");
  ui::host().ShowMessage("Oops! There is not enough memory for the " + step +
                         ", so the search was stopped. Your peak lists and proteins are still loaded.\r\n"
                         "Please forward fewer proteins to the deep search, or allow fewer missed cleavages or "
                         "variable modifications, then press START again");
}

}  // namespace

void RunSearch() {
  // The budget of the peptide lists is set where the large ones begin; none outside a search.
  // However the search ends (done, aborted, stopped), the room its steps freed goes back to
  // the system, not kept for a next search that may never come.
  struct Budget {
    ~Budget() {
      EndSearchMemory();
      ReturnFreedMemory();
    }
  } budget;
  try {
    RunSearchSteps();
  } catch (const std::bad_alloc&) {
    StopOutOfMemory();
  }
}

namespace {

void RunSearchSteps() {
  TFormMain& m = *FormMain;
  searchStep = "preparation of the search";
  AbortSearch = false;
  FormOverscan->Hide();
  FormPeptide->Height = 111;

  CopyRunSettings(m);
  const std::string startTime = ui::TimeText();
  const SearchSettings settings = CurrentSearchSettings();
  ClearSearchResults();
  IncludeRunPurgedProteins();
  RetireEarlierDecoys();
  ReturnFreedMemory();
  const SearchOnOneThread small(IsSmallSearchSpace());

  const ModificationSettings modifications = ReadModificationSettings();
  ReadModificationSelection(modifications);
  ApplyModifications(1, modifications);
  if (m.CbContaminants.Checked()) AppendContaminantsOnce();
  if (LastProtein() < 1) {
    ui::host().ShowMessage(
        "Oops! You have not yet selected any protein sequence(s) or organism(s) to search against.\r\n"
        " Please define a search space, then press START again");
    return;
  }
  if (m.CbPrecursorOne.Checked()) CountPassingPrecursors();
  ApplyProteinSelection();
  ApplyFileTimepoints();
  if (FormDB->CbIncludeDB.Checked()) SearchResultDatabase();

  for (int i = 1; i <= LastProtein(); ++i) {
    CurrentProtein = i;
    TProtein& p = Proteins[static_cast<size_t>(i)];
    p.LZPASS = true;
    p.pI = 0;
    p.ToExport = false;
    ResetProteinCoverage();
  }

  // With every protein forwarded, the deep search digests again the proteins level zero
  // digests: level zero's lists are kept for it.
  KeptDigests digests;
  if (settings.level2.multithreading && settings.prefilter.forwardAll && m.RbL2.Checked()) digests.Open(settings);
  if (LastProtein() > 100 || m.RbL0.Checked()) {
    searchStep = "level zero search";
    RunLevelZero(settings, &digests);
    PopulateLevel0Table();
  }
  if (m.RbL0.Checked()) {
    ui::Log("Exiting after Level zero search");
    FormProteins->Show();
    ShowProteinsPage(1);
    return;
  }

  m.Lprogress.SetCaption("Level 1 search");
  searchStep = "level 1 search";
  Level1Search(settings);
  RankProteinsByL1Score();
  Level1YIFFScoring(settings.prefilter);
  RankProteinsByYIFFScore();
  ForwardProteinsToDeepSearch(settings.prefilter);
  OutputL1Proteins();
  if (!m.RbL2.Checked()) {
    ui::Log("Info: Finsishing search after level 1.");
    ShowProteinWindows(true);
    return;
  }

  if (m.RbRevDecoys.Checked()) AddReversedDecoys();
  if (m.RbScramDecoys.Checked()) AddScrambledDecoys();
  // Only what the deep search reads: a semi-specific digest of every loaded protein
  // would cost memory and time for proteins no later step searches.
  searchStep = "digest of the forwarded proteins";
  BeginSearchMemory(ForwardedPeptideListBytes());
  DigestProteins(false, &digests);
  AssignFlankingResidues(settings.level2.multithreading ? MaxSearchThreads() : 1);
  m.PgProgress.SetPosition(0);
  m.Lprogress.SetCaption("");

  LabelETDPrecursorPeaks();

  m.Lprogress.SetCaption("Deep search");
  m.PgProgress.SetPosition(0);
  {
    // Released however the deep search ends: its worker threads read the lists. Its
    // index of the scans is built beside the steps that change only the proteins.
    struct Level2Run {
      Level2Run() { BeginLevel2Run(); }
      ~Level2Run() { ReleaseLevel2Run(); }
    } run;
    searchStep = "modifications of the forwarded proteins";
    if (m.CbDefMod.Checked()) ApplyDefinedModifications();
    ApplyModifications(2, modifications);
    if (m.CbAutoGlycanthrope.Checked() && m.CbIncludeETDGlycans.Checked()) GlycosylateProteins();
    AssignDomains();
    searchStep = "deep search";
    PrepareLevel2Run();
    DeepSearchForwardedProteins(m);
  }

  ui::Log(ui::TimeText() + " Finished: Level 2 Fragment search.");
  if (ScanResults.size() < 2)
    ui::Log("Hint! The main search did not return any results... Try adjusting your search settings");
  ui::Log(ui::TimeText() + " Finished: Computing score for each result.");
  searchStep = "scoring of the results";
  ScoreResultsAndProteins(m, settings);
  AwaitLevel2Release();

  searchStep = "cross-link search";
  CrosslinkPart(m);
  searchStep = "glyco search";
  GlycoPart(m);

  if (m.CbAutoUndercharge.Checked()) CorrectPrecursors();
  if (m.CbAnnotateImmonium.Checked()) m.AnnotateImmonium();

  searchStep = "MS1 search";
  MS1Part(settings.ms1);

  searchStep = "output of the results";
  {
    ActivityScope step("X-link precursor ions");
    CrosslinkPrecursorIonsAndPeaks();
  }
  AnnotatePhosphoLosses();
  CheckRedundancyAndNormalise();
  OutputSearchResults();
  FormParentScans->PeptidesChanged();

  if (AnyCrosslinkerSelected) ReportUniqueCrosslinks();

  // The end is logged before the box waits for the user.
  ui::Log("Search started at: " + startTime);
  ui::Log("Search ended at: " + ui::TimeText());
  ui::host().ShowMessage("Search Done!");
  m.Lprogress.SetCaption("Idle");
  FormOverscan->Show();
  FormOverscan->HideIDFields();
  FormProteins->Show();
  FormProteinSequence->Show();
}

}  // namespace

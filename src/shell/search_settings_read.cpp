/*
 * Reads the main window's controls into one SearchSettings value: each reader in the anonymous
 * namespace fills one group (digest, peptide, ladder, input, level 2, MS1, prefilter, scoring,
 * cross-link), and ReadSearchSettings puts them together. Strict reads keep a ui::InputError's
 * message beside the value instead of raising it. Lenient reads fall back to a default, to the
 * leading digits or to 0. InstallMainWindowHooks registers lambdas that look up FormMain on every
 * call, so the settings source and the window parts follow whatever window exists at that moment.
 */
#include "shell/search_settings_read.h"

#include <algorithm>
#include <limits>

#include "shell/form_main.h"
#include "shell/form_xlimit.h"
#include "shell/setting_ranges.h"
#include "ui/dispatch.h"
#include "ui/numbers.h"

// When ReadWhole raises, value keeps its default and error holds the message; only ui::InputError
// is caught, so any other exception still propagates.
StrictInt ReadStrictInt(const ui::Edit& edit, const ui::WholeNumber& range) {
  StrictInt r;
  try {
    r.value = ui::ReadWhole(edit, range);
  } catch (const ui::InputError& e) {
    r.error = e.what();
  }
  return r;
}

// Same pattern as ReadStrictInt: a text that is no number leaves value at its default and records
// the message in error.
StrictFloat ReadStrictFloat(const ui::Edit& edit) {
  StrictFloat r;
  try {
    r.value = ui::ReadFloat(edit);
  } catch (const ui::InputError& e) {
    r.error = e.what();
  }
  return r;
}

namespace {

using namespace setting_range;
using Text = ui::WholeNumber::Text;

// The leading digits, 0 when there are none.
int LeadingInt(const ui::Edit& edit, const ui::WholeNumber& range) {
  // Text::Leading reads digits up to the first non-digit.
  return static_cast<int>(ui::ReadWhole(edit, As(range, Text::Leading)));
}

// The default where the text is not a whole number.
int IntOrDefault(const ui::Edit& edit, const ui::WholeNumber& range, int def) {
  return static_cast<int>(ui::ReadWhole(edit, As(range, Text::OrDefault, def)));
}

// Indices are 0-based and ascending; the vector is empty when nothing is selected.
std::vector<int> SelectedRows(const ui::ListBox& list) {
  std::vector<int> rows;
  for (int k = 0; k < list.Items.Count(); ++k)
    if (list.Selected(k)) rows.push_back(k);
  return rows;
}

// Missed cleavages are read strictly, but a maximum peptide mass that is no number silently
// becomes 10000.
DigestSettings ReadDigest(const TFormMain& f) {
  DigestSettings d;
  d.proteaseRows = SelectedRows(f.ListBoxProteases);
  d.missedCleavages = ReadStrictInt(f.Eskip, kCount);
  d.topDown = f.CbTopDown.Checked();
  d.nonSpecific = f.CbNonSpecificDigest.Checked();
  d.semiSpecific = f.CbSemiDigest.Checked();
  d.maxPeptideMassDa = ui::StrToFloatDef(f.EMaxPeptideMass.Text(), 10000.0);
  return d;
}

PeptideLimits ReadPeptide(const TFormMain& f) {
  PeptideLimits p;
  // A text that is no whole number gives a minimum length of 5.
  p.minLength = IntOrDefault(f.EminPepLength, kLength, 5);
  p.exceedMass = f.CbExceedMass.Checked();
  // CbSemiDigest is read here and also in ReadDigest, so both groups always carry the same value.
  p.semiDigest = f.CbSemiDigest.Checked();
  return p;
}

LadderSettings ReadLadder(const TFormMain& f) {
  LadderSettings l;
  // CbXions feeds both the standard x-ion flag and the custom X choice.
  l.xIons = f.CbXions.Checked();
  l.customFragmentation = f.CbCustomFragmentation.Checked();
  CustomIonChoice& c = l.customIons;
  c.B = f.CbBions.Checked();
  c.A = f.CbAions.Checked();
  c.LossH2O = f.CbH2OIons.Checked();
  c.LossNH3 = f.CbNH3Ions.Checked();
  c.LossSO2 = f.CbSO2Ions.Checked();
  c.Y = f.CbYions.Checked();
  c.X = f.CbXions.Checked();
  c.CStar = f.CbCIons.Checked();
  c.CPrime = f.CbCmions.Checked();
  c.CDoublePrime = f.CbCmmions.Checked();
  c.ZStar = f.CbZions.Checked();
  c.ZPrime = f.CbZmions.Checked();
  c.ZDoublePrime = f.Cbzmmions.Checked();
  return l;
}

// Rows 1 to the last of the data-file grid, columns found by header; element i belongs
// to grid row i + 1.
std::vector<TDataFileSettings> ReadDataFileGrid(const ui::StringGrid& grid) {
  // ColumnByHeader gives a negative index for a missing header, which the text lambda below turns
  // into an empty optional.
  auto column = [&](const char* header) { return grid.ColumnByHeader(header); };
  const int mode = column("Fragment mode"), format = column("Format"), conditions = column("Conditions"),
            type = column("File-type"), set = column("Residue set"), colour = column("Color stamp (double click)");
  // A missing column leaves the field unset (nullopt), so an absent column stays distinct from an
  // empty cell.
  auto text = [&](int col, int row) -> std::optional<std::string> {
    if (col < 0) return std::nullopt;
    return grid.Cells(col, row);
  };
  std::vector<TDataFileSettings> rows;
  // Row 0 holds the headers, so grid row 3 ends up as element 2.
  for (int row = 1; row < grid.RowCount(); ++row) {
    TDataFileSettings s;
    s.FragmentMode = text(mode, row);
    s.FileFormat = text(format, row);
    s.ConditionDescription = text(conditions, row);
    s.Filetype = text(type, row);
    s.ResidueSet = text(set, row);
    // FileColor is set only when the colour column exists; otherwise it keeps the struct's
    // default.
    if (colour >= 0) s.FileColor = grid.CellColor(colour, row);
    rows.push_back(std::move(s));
  }
  return rows;
}

InputSettings ReadInput(const TFormMain& f) {
  InputSettings in;
  in.peakListFiles = f.MPeakLists.Lines.Items();
  in.dataFiles = ReadDataFileGrid(f.Stringgridreffile);
  in.inclusionMinScore = ReadStrictInt(f.EIncMinScore, kCount);
  const ui::ListBox& groups = f.ListBoxGlycanGroups;
  // When several groups are selected the last one wins; when none is selected, glycanTemplateGroup
  // keeps its default.
  for (int i = 0; i < groups.Items.Count(); ++i)
    if (groups.Selected(i)) in.glycanTemplateGroup = groups.Items[i];
  return in;
}

Level2Settings ReadLevel2(const TFormMain& f) {
  Level2Settings l;
  l.ppm = f.RbPPM.Checked();
  l.da = f.RbDa.Checked();
  l.ms2ToleranceMz = ReadStrictFloat(f.MainEms2tolerance);
  l.reportHiScoring = f.CbReportHiScoring.Checked();
  // Top peaks is read leniently: "50 peaks" gives 50 and a text with no leading digits gives 0.
  l.topPeaks = LeadingInt(f.ETopPeaks, kCount);
  l.multithreading = f.ON1.Checked();
  l.deconvolutedScans = f.Deconvolutedscans1.Checked();
  return l;
}

MS1Settings ReadMS1(const TFormMain& f) {
  MS1Settings m;
  // The same EMS1Tolerance edit is read leniently here (0 when it is no number) and strictly in
  // ReadPrefilter, so only the prefilter copy reports bad input.
  m.toleranceMS1Mz = static_cast<float>(ui::StrToFloatDef(f.EMS1Tolerance.Text(), 0));
  m.includeMS1 = f.CbIncludeMS1.Checked();
  return m;
}

PrefilterSettings ReadPrefilter(const TFormMain& f) {
  PrefilterSettings p;
  // A strict read: bad text leaves an error in the StrictFloat rather than a silent 0.
  p.ms1ToleranceDa = ReadStrictFloat(f.EMS1Tolerance);
  p.autoCutoff = f.RbL0Auto.Checked();
  p.fixedCutoff = f.RbL0Fixed.Checked();
  p.fixedCutoffScore = ReadStrictFloat(f.EL0Cutoff);
  p.minPeptides = ReadStrictInt(f.EL1minimumpeptides, kCount);
  p.minScans = ReadStrictInt(f.EminL1Scans, kCount);
  p.charge2Only = f.RbZ2.Checked();
  p.chargeAbove1 = f.RbZ2up.Checked();
  p.chargeAny = f.RbZ1up.Checked();
  p.yiffAtLevel1 = f.CbL1Yiff.Checked();
  p.yiffAll = f.CbYiffemAll.Checked();
  p.yiffBest = f.CbYIFFBest.Checked();
  p.yiffBestCount = ReadStrictInt(f.EForwardYIFF, kCount);
  p.yiffMinScore = f.CbMinYIFF1Score.Checked();
  p.yiffMinScoreValue = ReadStrictInt(f.EMinYIFF1Score, kCount);
  p.forwardAll = f.RbForwardAll.Checked();
  p.forwardBest = f.RbForwardBest.Checked();
  p.forwardBestCount = ReadStrictInt(f.EL1ForwardBest, kCount);
  p.forwardByScore = f.RbExclusion.Checked();
  p.forwardScoreCutoff = ReadStrictInt(f.EL1Scorecutoff, kCount);
  p.yiffRankCutoff = f.CbYiffRankCutoff.Checked();
  p.yiffRankCutoffValue = ReadStrictInt(f.EYiffRankCutoff, kCount);
  p.yiffScoreCutoff = f.CbYiffScoreCutoff.Checked();
  p.yiffScoreCutoffValue = ReadStrictInt(f.EYiffScoreCutoff, kCount);
  return p;
}

ScoringSettings ReadScoring(const TFormMain& f) {
  ScoringSettings s;
  s.internalValidation = f.CbInternalValidation.Checked();
  s.minScanScore = ReadStrictInt(f.EMinScanScore, kCount);
  s.forwardAll = f.RbForwardAll.Checked();
  return s;
}

CrosslinkSettings ReadCrosslink(const TFormMain& f) {
  CrosslinkSettings x;
  x.annotateReporterIons = f.CbAnnotateXRI.Checked();
  x.allProteins = f.RbXallProteins.Checked();
  x.topProteins = f.RbXTopProteins.Checked();
  x.topRanking = ReadStrictInt(f.EXranking, kCount);
  x.predefinedDisulfides = f.CbDefMod.Checked();
  x.xodys = f.CbXodys.Checked();
  x.intraProtein = f.CbIntraProtein.Checked();
  x.interProtein = f.CbInterProtein.Checked();
  x.requiresIntraXlinks = f.CbRequiresIntraXlinks.Checked();
  x.crossWork = f.CbOriginalXsearch.Checked();
  x.threePeptides = f.CbTNT.Checked();
  x.optimise = f.CbOptimiseX.Checked();
  x.minLength = ReadStrictInt(f.EminXlength, kLength);
  x.linkModified = f.CbXlinkModified.Checked();
  x.minCharge = ReadStrictInt(f.EminZ, kCharge);
  x.minChargeDouble = ReadStrictInt(f.EminZDBX, kCharge);
  x.includeMS1Scans = f.CbXlinkMS1.Checked();
  x.reporterScansOnly = f.CbXreporterOnly.Checked();
  x.observedOnly = f.CbObservedOnly.Checked();
  x.deadEndOnly = f.CbDeadEndOnly.Checked();
  x.nonIdentical = f.CbNonIdentical.Checked();
  x.noNeighbours = f.CbNeighbours.Checked();
  // While FormXlimit does not exist, the cross-link limit counts as including.
  x.including = FormXlimit == nullptr || FormXlimit->RbIncluding.Checked();
  x.autoUndercharge = f.CbAutoUndercharge.Checked();
  // With the box unchecked the minimum is 0 whatever the edit holds.
  x.minABFragments = f.CbMinABFragments.Checked() ? LeadingInt(f.EminABfragments, kCount) : 0;
  // Read with ValFloat rather than a strict read, so a bad cut-off raises no error here.
  x.scoreCutoff = ui::ValFloat(f.EXscorecutoff.Text());
  x.minXlinkIons = LeadingInt(f.EMinXlinkIons, kCount);
  x.deadEndProteinsOnly = f.CbPDeadends.Checked();
  return x;
}

}  // namespace

// Readers are independent of one another, so their order only fixes the order in which the
// controls are read.
SearchSettings ReadSearchSettings(const TFormMain& form) {
  SearchSettings s;
  s.digest = ReadDigest(form);
  s.peptide = ReadPeptide(form);
  s.ladder = ReadLadder(form);
  s.input = ReadInput(form);
  s.level2 = ReadLevel2(form);
  s.ms1 = ReadMS1(form);
  s.prefilter = ReadPrefilter(form);
  s.scoring = ReadScoring(form);
  s.crosslink = ReadCrosslink(form);
  return s;
}

// The pointers point into the given form and are valid only while that form exists.
MainWindowParts MainWindowPartsOf(TFormMain& f) {
  MainWindowParts p;
  p.progress = &f.PgProgress;
  p.activity = &f.Lprogress;
  p.currentProtein = &f.PbCurrentProtein;
  p.proteases = &f.ListBoxProteases;
  p.modifications = &f.SgModifications;
  p.organisms = &f.SgOrganisms;
  p.crosslinkers = &f.SgXlinkers;
  p.etdGlycans = &f.CheckListETDGlycans;
  p.glycanModifications = &f.LbGlycanModifications;
  p.glycanModifiers = &f.LbGlycanModifiers;
  p.saveDialog = &f.SaveDialog1;
  return p;
}

// The read lambda dereferences FormMain when it is called, not when it is installed. The
// window-parts lambda returns an empty MainWindowParts while FormMain is null.
void InstallMainWindowHooks() {
  SetSearchSettingsSource({.window = [] { return static_cast<const void*>(FormMain); },
                           .read = [] { return ReadSearchSettings(*FormMain); }});
  SetMainWindowSource([] { return FormMain ? MainWindowPartsOf(*FormMain) : MainWindowParts{}; });
}

// The annotated spectrum of the scan on display: the working copy RefWorkScan, the match of
// its peaks against CidFragment (0-based) and InternalFragments (1-based) into the
// spectrum window's series, the memo lines of the matched ions, and the theoretical
// fragments drawn downwards. Scans and ScanResults are 1-based, a scan's peaks 1..n.
#include <cmath>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"
#include "model/search_settings.h"
#include "model/settings.h"
#include "review/form_chart.h"
#include "review/form_peptide.h"
#include "search/fragment_hits.h"
#include "shell/form_main.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// Peaks at or below this m/z are skipped entirely, both when drawing and when annotating
// RefWorkScan.
constexpr float kLowestDrawnMz = 10;
constexpr float kLooseTolerance = 0.4f;  // internal fragments and precursor ions
// Internal fragments are matched only when InternalFragments holds more than this many entries
// past index 0, so its size must be at least 4.
constexpr int kLowestInternalCount = 2;
// Only internal fragments whose sequence is longer than this are drawn, so at least 7 residues.
constexpr size_t kShortestInternal = 6;

// Index 0 is rejected because Scans, ScanResults, Proteins and a scan's peaks are used from 1. For
// example, size 5 accepts 1 to 4.
bool ValidIndex(int i, size_t size) { return i > 0 && static_cast<size_t>(i) < size; }

template <typename T>
T At(const std::vector<T>& v, size_t i) {
  return i < v.size() ? v[i] : T{};
}

// The rows of the ion table, by the fragment's ion name.
enum class IonRow { None, Y, B, Short, O, Star, SO2, C, Z };

// Checks run in this order and the first hit wins; only Short rows set prefix. For example, "a2"
// gives Short with prefix "a", "SO2 loss" gives SO2, and an empty name gives None. The bracketed y
// and b names start with '(', so they must be listed in full.
IonRow RowOf(const std::string& ion, std::string& prefix) {
  const char first = ion.empty() ? '\0' : ion[0];
  if (first == 'y' || ion == "(Xlink A) y" || ion == "(Xlink B) y" || ion == "(Pep A) y" || ion == "(Pep B) y")
    return IonRow::Y;
  if (first == 'b' || ion == "(Xlink A) b" || ion == "(Xlink B) b" || ion == "(Pep A) b" || ion == "(Pep B) b")
    return IonRow::B;
  if (first == 'a' || first == 'd' || first == 'v' || first == 'w' || first == 'x') {
    prefix = std::string(1, first);
    return IonRow::Short;
  }
  if (ion.starts_with("EX:")) {
    prefix = "EX:";
    return IonRow::Short;
  }
  if (first == 'o') return IonRow::O;
  if (first == '*') return IonRow::Star;
  if (ion.starts_with("SO2")) return IonRow::SO2;
  if (first == 'c') return IonRow::C;
  if (first == 'z') return IonRow::Z;
  return IonRow::None;
}

// Gives an empty sequence when either the protein or the peptide index is out of range.
std::string SequenceOf(int protein, int peptide) {
  if (!ValidIndex(protein, Proteins.size())) return {};
  const auto& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  return ValidIndex(peptide, peptides.size()) ? std::string(peptides[static_cast<size_t>(peptide)].sequence) : std::string();
}

// Calls matched(k) for every fragment k of CidFragment that a peak at m matches as the
// display matches it, marking the fragment observed.
template <typename F>
void ForEachMatch(float m, int zmax, float tolerance, F matched) {
  for (int k = 0; k < FragmentCount(CidFragment); ++k) {
    const size_t i = static_cast<size_t>(k);
    const int z = CidFragment.Z[i];
    const int cap = CidFragment.IonMaxCharge[i];
    // A fragment is skipped when its charge is above zmax, or when its ion cap is 3 or more and
    // its charge exceeds that cap; caps below 3 limit nothing. The m/z difference must be strictly
    // below the tolerance. For example, cap 2 with z 3 passes, and cap 4 with z 5 is skipped.
    if (z > zmax || !(cap < 3 || z <= cap) || !(std::fabs(CidFragment.mz[i] - m) < tolerance)) continue;
    // The fragment is flagged before the callback, so it counts as observed even when RecordMatch
    // finds no row for it.
    CidFragment.observed[i] = true;
    matched(i);
  }
}

// Writes the match of peak j (at m) to fragment k into RefWorkScan; the ion's row of the
// ion table, None (nothing written) for an ion the table has no row for.
IonRow RecordMatch(size_t j, size_t k, float m, std::string& prefix) {
  const std::string& ion = CidFragment.ion[k];
  const IonRow row = RowOf(ion, prefix);
  if (row == IonRow::None) return row;
  TScan& w = RefWorkScan;
  // Only Iontype's length is checked; past it nothing is written, but the row is still returned
  // and drawn. A later match for the same peak overwrites an earlier one.
  if (j < w.Iontype.size()) {
    w.Iontype[j] = ion;
    w.Ioncount[j] = CidFragment.count[k];
    w.peakCharge[j] = CidFragment.Z[k];
    // The error is theoretical minus observed and is kept only for y, b, c and z rows. For
    // example, 500.30 − 500.25 gives 0.05.
    if (row == IonRow::Y || row == IonRow::B || row == IonRow::C || row == IonRow::Z) w.PeakError[j] = CidFragment.mz[k] - m;
  }
  return row;
}

// Residue i (1-based) of s, empty outside it.
std::string ResidueAt(const std::string& s, int i) {
  // For "PEPTIDE", i = 3 gives "P"; i = 0 or i = 8 gives "".
  return i >= 1 && i <= static_cast<int>(s.size()) ? std::string(1, s[static_cast<size_t>(i - 1)]) : std::string();
}

// Everything one drawing needs besides the peak: the series, the memo lines, the sequences.
class Annotator {
 public:
  // The caller must pass a valid scan index. result_ stays null for an invalid result index, and
  // then all three sequences stay empty.
  Annotator(int myscan, int myResult, float tolerance)
      : scan_(Scans[static_cast<size_t>(myscan)]), tolerance_(tolerance) {
    if (ValidIndex(myResult, ScanResults.size())) result_ = &ScanResults[static_cast<size_t>(myResult)];
    if (myResult > 0 && result_ && result_->ProteinAID > 0 && result_->PeptideAID > 0)
      sequenceA_ = SequenceOf(result_->ProteinAID, result_->PeptideAID);
    if (result_) {
      sequenceB_ = SequenceOf(result_->ProteinBID, result_->PeptideBID);
      sequenceC_ = SequenceOf(result_->ProteinCID, result_->PeptideCID);
    }
    // zmax_ limits the fragment charges that ForEachMatch accepts for this scan.
    zmax_ = FragmentChargeLimit(scan_, CurrentSearchSettings().level2.deconvolutedScans);
  }

  void Peak(size_t j);
  // Memo lines for matched y, b and Short ions, in peak order, appended to the chart memo by
  // DrawCIDfragments.
  std::vector<std::string> lines;

 private:
  // Every Add marks the current peak as labelled, which later suppresses internal fragments,
  // precursor labels and the fallback series for that peak.
  void Add(int series, float m, float intensity, const std::string& label) {
    FormChart->Series(series).Add(m, intensity, label);
    labelled_ = true;
  }
  void Fragment(size_t j, size_t k, float m, float intensity);
  void PeakLabelRules(size_t j, float m, float intensity);
  void InternalFragmentsOf(size_t j, float m, float intensity);
  void PrecursorIons(size_t j, float m, float intensity);
  // Any ABC other than "B" or "C" uses peptide A's sequence.
  const std::string& SequenceFor(const std::string& abc) const {
    return abc == "B" ? sequenceB_ : abc == "C" ? sequenceC_ : sequenceA_;
  }

  const TScan& scan_;
  const TScanResult* result_ = nullptr;
  float tolerance_;
  std::string sequenceA_, sequenceB_, sequenceC_;
  int zmax_ = 0;
  // Reset at the start of each peak and set by any label; it decides which later steps still run
  // for that peak.
  bool labelled_ = false;
};

void Annotator::Peak(size_t j) {
  const float m = scan_.mz[j];
  const float intensity = At(scan_.intensity, j);
  // The return comes before labelled_ is reset, so a skipped peak adds nothing at all.
  if (m <= kLowestDrawnMz) return;
  labelled_ = false;
  // The order matters: fragment matches and PeakLabelRules label first, so they can suppress
  // InternalFragmentsOf and PrecursorIons through labelled_.
  ForEachMatch(m, zmax_, tolerance_, [&](size_t i) { Fragment(j, i, m, intensity); });
  PeakLabelRules(j, m, intensity);
  InternalFragmentsOf(j, m, intensity);
  PrecursorIons(j, m, intensity);
  if (labelled_) return;
  // An unlabelled peak that has a type goes to the undefined series with its average m/z; an
  // untyped one goes to singletons.
  const PeakLabel type = At(scan_.peaktype, j);
  if (!type.empty())
    Add(kSeriesUndefined, m, intensity, "Avg: " + ui::FormatFloat("#.###", At(scan_.AvgMZ, j)));
  else
    Add(kSeriesSingletons, m, intensity, "");
}

void Annotator::Fragment(size_t j, size_t k, float m, float intensity) {
  const std::string& ion = CidFragment.ion[k];
  const std::string& abc = CidFragment.ABC[k];
  const int n = CidFragment.count[k];
  const int z = CidFragment.Z[k];
  std::string prefix;
  // RecordMatch writes the working copy first, so the intensities read from RefWorkScan below are
  // that copy's values for peak j.
  const IonRow row = RecordMatch(j, k, m, prefix);
  if (row == IonRow::None) return;
  const TScan& w = RefWorkScan;
  const std::string mzText = ui::FormatFloat("#.###", CidFragment.mz[k]);
  const std::string relative = std::to_string(At(w.RelativeIntensity, j));
  // When ABC is none of A, B or C, twoSeries and strip do nothing.
  const bool ofA = abc == "A", ofBC = abc == "B" || abc == "C";
  auto strip = [&](const char* kind) {
    if (abc == "A") FormPeptide->FragIonA(n, kind);
    else if (abc == "B") FormPeptide->FragIonB(n, kind);
    else if (abc == "C") FormPeptide->FragIonC(n, kind);
  };
  auto byCharge = [&](const std::string& label) {
    // Charges 1 to 7 go to consecutive series starting at kSeriesBYZ1, so z = 3 uses kSeriesBYZ1 +
    // 2; higher charges share one series. This path bypasses Add, hence the explicit labelled_
    // settings below.
    FormChart->Series(z > 7 ? kSeriesBYZHigher : kSeriesBYZ1 + z - 1).Add(m, intensity, label);
  };
  auto twoSeries = [&](int seriesA, int seriesBC, const std::string& label) {
    if (ofA) Add(seriesA, m, intensity, label);
    else if (ofBC) Add(seriesBC, m, intensity, label);
  };
  const bool crosslink = result_ && result_->Crosslink;
  // The sequence suffix is shown only when the checkbox is ticked and the result is not
  // crosslinked.
  const std::string sequenceNote =
      FormChart->CbShowIonSequence.Checked() && !crosslink ? " (" + CidFragment.sequence[k] + ")" : std::string();
  const std::string& s = SequenceFor(abc);
  const int length = static_cast<int>(s.size());
  // The memo columns are tab-separated: count, m/z, rounded intensity, then relative intensity.
  const std::string cleavageLead = std::to_string(n) + "\t" + mzText + "\tInt: " +
                                   std::to_string(ui::Round(At(w.intensity, j))) + "\tR.Int: \t" + relative + "%\t";
  switch (row) {
    case IonRow::Y: {
      const std::string label = ion + std::to_string(n) + "[" + std::to_string(z) + "+]" + sequenceNote;
      twoSeries(kSeriesAYZ, kSeriesBYZ, label);
      if (z >= 1) byCharge(label);
      labelled_ = true;
      strip("y");
      // y_n covers the last n residues, so the cleavage lies between residues length−n and
      // length−n+1. For length 7 and n = 2, that is 5|6.
      lines.push_back("y" + cleavageLead + ResidueAt(s, length - n) + "|" + ResidueAt(s, length - n + 1));
      break;
    }
    case IonRow::B: {
      const std::string label = ion + std::to_string(n) + "(" + std::to_string(z) + ")" + sequenceNote;
      twoSeries(kSeriesABC, kSeriesBBC, label);
      if (z >= 1) byCharge(label);
      labelled_ = true;
      strip("b");
      // b_n covers the first n residues, so n = 2 writes residue 2|3.
      lines.push_back("b" + cleavageLead + ResidueAt(s, n) + "|" + ResidueAt(s, n + 1));
      break;
    }
    case IonRow::Short:
      Add(kSeriesLoss, m, intensity, ion + std::to_string(n) + "(" + std::to_string(z) + "+)");
      lines.push_back(prefix + std::to_string(n) + "\t" + mzText + "\tR.Int: \t" + relative);
      break;
    // These loss rows get fixed labels, with no memo line and no peptide strip.
    case IonRow::O: Add(kSeriesLoss, m, intensity, "o"); break;
    case IonRow::Star: Add(kSeriesLoss, m, intensity, "*"); break;
    case IonRow::SO2: Add(kSeriesLoss, m, intensity, "-SO2"); break;
    // c and z ions get no per-charge series and no memo line.
    case IonRow::C:
      twoSeries(kSeriesABC, kSeriesBBC, ion + std::to_string(n) + "(" + std::to_string(z) + "+)");
      strip("c");
      break;
    case IonRow::Z:
      twoSeries(kSeriesAYZ, kSeriesBYZ, ion + std::to_string(n) + "(" + std::to_string(z) + "+)");
      strip("z");
      break;
    case IonRow::None: break;
  }
}

// Each test is independent and reads the stored scan's own peaktype and Iontype, not the matches
// just written to RefWorkScan. Any hit labels the peak.
void Annotator::PeakLabelRules(size_t j, float m, float intensity) {
  const std::string& type = At(scan_.peaktype, j);
  const std::string& iontype = At(scan_.Iontype, j);
  if (type == "isotope") Add(kSeriesIsotopes, m, intensity, "");
  if (type.starts_with("Prec")) Add(kSeriescomparative, m, intensity, type);
  if (type.starts_with("Pep ")) Add(kSeriescomparative, m, intensity, type);
  if (type == "immonium") Add(kSeriesLoss, m, intensity, iontype);
  if (type == "XREP") Add(kSeriesLoss, m, intensity, iontype);
  if (type == "MREP") Add(kSeriesLoss, m, intensity, iontype);
  if (type == "Canno") Add(kSeriesLoss, m, intensity, iontype);
  if (type.starts_with("MH")) Add(kSeriescomparative, m, intensity, type);
  if (type.starts_with("-")) Add(kSeriesLoss, m, intensity, type);
  if (type.starts_with(">")) Add(kSeriesLoss, m, intensity, type);
  if (type.starts_with("tryp")) Add(kSeriescomparative, m, intensity, type);
}

void Annotator::InternalFragmentsOf(size_t j, float m, float intensity) {
  // Isotope peaks and peaks already labelled get no internal-fragment labels.
  if (At(scan_.peaktype, j) == "isotope" || labelled_) return;
  if (static_cast<int>(InternalFragments.size()) - 1 <= kLowestInternalCount) return;
  // Entry 0 is skipped. Every fragment within the loose tolerance is added, so one peak can carry
  // several sequences.
  for (size_t l = 1; l < InternalFragments.size(); ++l) {
    const TInternalFragment& f = InternalFragments[l];
    if (f.sequence.size() > kShortestInternal && std::fabs(m - f.mz) <= kLooseTolerance)
      Add(kSeriesDoubleFragmentation, m, intensity, f.sequence);
  }
}

void Annotator::PrecursorIons(size_t j, float m, float intensity) {
  if (result_ == nullptr) return;
  const bool isotope = At(scan_.peaktype, j) == "isotope";
  const TprecursorIons& p = result_->PrecursorIon.Get();
  auto near = [&](float target) { return std::fabs(m - target) <= kLooseTolerance; };
  // Only MyPrec[1] is compared; a hit labels the peak, so the peptide groups below skip it.
  if (!labelled_ && !isotope && near(p.MyPrec[1])) Add(kSeriesAYZ, m, intensity, "Prec.");
  // labelled_ is checked once per group, so within one group several charges from 1 to 3 can all
  // label the peak. A later group is skipped once any label exists. Targets of 0 or less count as
  // absent.
  auto group = [&](const TprecursorIons::ByCharge& targets, const std::string& name) {
    if (labelled_ || isotope) return;
    for (int z = 1; z <= 3; ++z)
      if (targets[static_cast<size_t>(z)] > 0 && near(targets[static_cast<size_t>(z)]))
        Add(kSeriesAYZ, m, intensity, name + " (" + std::to_string(z) + "+)");
  };
  group(p.MypepA, "Pep A");
  // The X, B and C groups apply only to crosslinked results.
  if (!result_->Crosslink) return;
  group(p.mypepAX, "Pep AX");
  group(p.mypepB, "Pep B");
  group(p.mypepBX, "Pep BX");
  group(p.mypepC, "Pep C");
  group(p.mypepCX, "Pep CX");
}

}  // namespace

// An invalid scan leaves RefWorkScan as it was.
void TFormMain::MakeRefWorkscan(int scan) {
  if (!ValidIndex(scan, Scans.size())) return;
  const TScan& s = Scans[static_cast<size_t>(scan)];
  TScan w;
  CopyScanHeader(s, w);
  const size_t n = s.mz.size();
  // Every per-peak array is copied with the source's mz count as its length.
  auto copy = [n](auto& to, const auto& from) { CopyPeakArray(to, from, n); };
  copy(w.mz, s.mz);
  copy(w.intensity, s.intensity);
  copy(w.RelativeIntensity, s.RelativeIntensity);
  copy(w.peakKeep, s.peakKeep);
  copy(w.peakCharge, s.peakCharge);
  copy(w.peaktype, s.peaktype);
  copy(w.Iontype, s.Iontype);
  copy(w.Ioncount, s.Ioncount);
  copy(w.PeakError, s.PeakError);
  // Extra arrays are copied only when the source scan has them.
  if (s.extra.Has()) {
    TScanExtra& x = w.MutableExtra();
    copy(x.peakIndex, s.Extra().peakIndex);
    copy(x.peak, s.Extra().peak);
    copy(x.PeakLabelling, s.Extra().PeakLabelling);
    copy(x.CalcPeakLabelling, s.Extra().CalcPeakLabelling);
  }
  // The whole working copy is replaced, so matches recorded for an earlier scan are dropped.
  RefWorkScan = std::move(w);
}

// Peaks are matched by their index in Scans[myscan] while RefWorkScan is read and written at the
// same index, so RefWorkScan is expected to be a copy of that scan.
void TFormMain::DrawCIDfragments(int myscan, int MyResult) {
  if (!ValidIndex(myscan, Scans.size())) return;
  const TScan& scan = Scans[static_cast<size_t>(myscan)];
  // The bar's range is twice the average precursor intensity, and its position is this scan's
  // precursor intensity.
  FormChart->BarIntensity.SetMax(2 * AvgPrecursorIntensity);
  FormChart->BarIntensity.SetPosition(static_cast<int>(scan.PrecursorIntensity));
  // A tolerance text that is no number keeps the tolerance in use.
  const float tolerance = static_cast<float>(ui::StrToFloatDef(MainEms2tolerance.Text(), ToleranceMS2));
  FormChart->Chart1.BeginUpdate();
  Annotator annotator(myscan, MyResult, tolerance);
  // Peak 0 is unused, since a scan's peaks run from 1 to n.
  for (size_t j = 1; j < scan.mz.size(); ++j) annotator.Peak(j);
  FormPeptide->DrawExpectedFragmentsA();
  FormPeptide->DrawExpectedFragmentsB();
  if (FormChart->CbSubscans.Checked()) FormChart->PopulateSubscans();
  FormChart->Chart1.EndUpdate();
  // The new lines are appended after the memo's existing lines, not in place of them.
  std::vector<std::string> memo = FormChart->Mpeaks.Lines.Items();
  memo.insert(memo.end(), annotator.lines.begin(), annotator.lines.end());
  FormChart->Mpeaks.Lines.Assign(std::move(memo));
}

// Records the same matches as DrawCIDfragments into RefWorkScan and the observed flags, but draws
// nothing and writes no memo lines.
void TFormMain::AnnotateRefWorkscan(int myscan, int MyResult) {
  if (!ValidIndex(myscan, Scans.size())) return;
  const TScan& scan = Scans[static_cast<size_t>(myscan)];
  const float tolerance = static_cast<float>(ui::StrToFloatDef(MainEms2tolerance.Text(), ToleranceMS2));
  const int zmax = FragmentChargeLimit(scan, CurrentSearchSettings().level2.deconvolutedScans);
  for (size_t j = 1; j < scan.mz.size(); ++j) {
    const float m = scan.mz[j];
    if (m <= kLowestDrawnMz) continue;
    ForEachMatch(m, zmax, tolerance, [&](size_t k) {
      std::string prefix;
      RecordMatch(j, k, m, prefix);
    });
  }
}

void TFormMain::Showtheoretical(int scan) {
  // With no fragments or an invalid scan, the theoretical series is left as it was.
  if (FragmentCount(CidFragment) == 0 || !ValidIndex(scan, Scans.size())) return;
  const TScan& s = Scans[static_cast<size_t>(scan)];
  ui::Log("maxZ is: " + std::to_string(s.numcharge));
  ui::ChartSeries& series = FormChart->Series(kSeriesTheoretical);
  FormChart->Chart1.BeginUpdate();
  // The series is cleared first, so repeated calls do not pile up points.
  series.Clear();
  for (int i = 0; i < FragmentCount(CidFragment); ++i) {
    const size_t k = static_cast<size_t>(i);
    const int z = CidFragment.Z[k];
    // Fragments charged above the scan's numcharge are not drawn.
    if (z > s.numcharge) continue;
    // The index and charge are joined with no separator, so i = 12 with z = 1 logs "Z121".
    ui::Log("Z" + std::to_string(i) + std::to_string(z));
    // The negative intensity of twice the scan's average draws theoretical fragments below the
    // axis, opposite the observed peaks.
    series.Add(CidFragment.mz[k], -2.0 * s.AverageIntensity,
               CidFragment.ion[k] + std::to_string(CidFragment.count[k]) + "(" + std::to_string(z) + ")");
  }
  series.SetActive(true);
  FormChart->Chart1.EndUpdate();
}

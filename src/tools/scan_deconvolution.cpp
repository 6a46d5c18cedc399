/*
 * Builds one scan's deconvoluted peak list in steps that each read what the one before filled.
 * CopyDeconScan makes the working copy, and DeisotopeDeconScan labels peaks mono or isotope,
 * linking each isotope to its start. BuildDeconvolutedScan turns every cluster into one singly
 * charged peak, and AppendDeconvolutedBlock writes the MGF block.
 */
#include "tools/scan_deconvolution.h"

#include <algorithm>
#include <cmath>

#include "input/line_text.h"
#include "input/mgf_writer.h"
#include "model/residues.h"
#include "model/settings.h"
#include "tools/peak_order.h"
#include "ui/numbers.h"

namespace {

constexpr int kLookAhead = 20;
constexpr float kLongestSpacing = 5.1f;

// Where to begin trying charges from `highest` down: above 1 / (t - tolerance) + 2 no charge
// can match (1/z is too far below t), and below t + tolerance < 0 none at all (0: try none),
// so a file's absurd precursor charge costs no time.
int HighestMatchingCharge(float t, double tolerance, int highest) {
  if (static_cast<double>(t) + tolerance < 0) return 0;
  const double gap = static_cast<double>(t) - tolerance;
  // With t = 1.0 and tolerance 0.1 the gap is 0.9 and 1 / 0.9 + 2 = 3.1, so charges are tried from
  // 3 down, since |1.0 - 1/4| is already far beyond the tolerance.
  if (gap > 0 && 1.0 / gap + 2 < highest) return static_cast<int>(1.0 / gap + 2);
  return highest;
}

}  // namespace

void CopyDeconScan(const TScan& scan, TDeconScan& work) {
  work.precursor = scan.precursor;
  work.PrecursorIntensity = scan.PrecursorIntensity;
  work.charge = scan.numcharge;
  work.title = scan.title;
  work.finnegan = scan.finnegan;
  const size_t n = scan.mz.size();
  work.mz.assign(scan.mz.begin(), scan.mz.end());
  // Intensities beyond the end of the scan's intensity array stay zero, so every working array has
  // the m/z array's length.
  work.intensity.assign(n, 0.0f);
  std::copy_n(scan.intensity.begin(), std::min(n, scan.intensity.size()), work.intensity.begin());
  // assign keeps the arrays' memory: one working copy serves every scan of an export.
  work.peakKeep.assign(n, true);
  work.peakCharge.assign(n, 0);
  work.peaktype.assign(n, PeakLabel());
  work.PeakUsed.assign(n, false);
  work.PeakParent.assign(n, 0);
}

void DeisotopeDeconScan(TDeconScan& w, const DeconSettings& settings) {
  const int n = static_cast<int>(w.mz.size()) - 1;
  const double tolerance = settings.isotopeToleranceMz;
  for (int i = 1; i <= n; ++i) {
    if (w.PeakUsed[static_cast<size_t>(i)]) continue;
    const double startIntensity = w.intensity[static_cast<size_t>(i)];
    int last = i;  // the cluster's last member
    int j = 0;     // isotopes added
    // Until a peak joins, charges from the scan's charge down to 1 may match; with a scan charge
    // of 0 or less no charge is tried and the start stays a singleton.
    int zHigh = w.charge, zLow = 1;
    for (int k = 1; k <= kLookAhead; ++k) {
      const int c = i + k;
      // Candidates run to the scan's last peak: a cluster may end on it.
      if (c > n) continue;
      const auto cu = static_cast<size_t>(c);
      if (w.mz[cu] == 0 && w.intensity[cu] == 0) break;
      // The spacing is measured from the cluster's last member, so each further isotope must sit
      // about 1/z above the previous one, not above the start peak.
      const float t = w.mz[cu] - w.mz[static_cast<size_t>(last)];
      if (t > kLongestSpacing) break;
      for (int z = HighestMatchingCharge(t, tolerance, zHigh); z >= zLow; --z) {
        if (std::fabs(static_cast<double>(t) - 1.0 / z) > tolerance) continue;
        const double candidate = w.intensity[cu];
        const double lastIntensity = w.intensity[static_cast<size_t>(last)];
        // A candidate is rejected if it is a first isotope above monoIntensityRatio times a start
        // above 1, if the last member outweighs it by more than 5 * (isotopes + 1), or if it is a
        // later isotope above isotopeIntensityRatio times its predecessor. With start 100,
        // candidate 60 and ratio 7, 60 is under 700 and 100 is under 300, so it joins.
        const bool rejected = (j == 0 && startIntensity > 1 && candidate > startIntensity * settings.monoIntensityRatio) ||
                              lastIntensity > candidate * 5 * (j + 1) ||
                              (j > 0 && lastIntensity > 1 && candidate > lastIntensity * settings.isotopeIntensityRatio);
        if (!rejected) {
          bool added = false;
          const auto iu = static_cast<size_t>(i);
          if (!w.PeakUsed[iu]) {
            if (w.peaktype[iu].empty()) w.peaktype[iu] = kMono;
            w.peakCharge[iu] = z;
            w.peakKeep[iu] = true;
            w.PeakUsed[iu] = true;
            added = true;
          }
          // A candidate that already carries a label is not added and does not advance the
          // cluster, though the start may have become mono just above.
          if (w.peaktype[cu].empty()) {
            w.peaktype[cu] = kIsotope;
            ++j;
            last = c;
            w.peakKeep[cu] = false;
            w.peakCharge[cu] = z;
            w.PeakUsed[cu] = true;
            w.PeakParent[cu] = i;
            added = true;
          }
          // From the first addition on, the cluster's charge is fixed and later candidates are
          // tested against it alone.
          if (added) zHigh = zLow = z;
        }
        break;  // once a charge matched, no lower one is tried
      }
    }
  }
}

void BuildDeconvolutedScan(const TDeconScan& w, bool dismissSingletons, TDeconScan& out) {
  const size_t n = w.mz.size();
  // Cluster sums, the isotopes added in peak order as a pass over every peak would.
  std::vector<float> sum(w.intensity.begin(), w.intensity.end());
  // Isotopes are left out of the output, and their intensity survives only in their mono peak's
  // total.
  for (size_t p = 1; p < n; ++p)
    if (w.peaktype[p] == kIsotope && w.PeakParent[p] > 0) sum[static_cast<size_t>(w.PeakParent[p])] += w.intensity[p];
  out.mz.assign(1, 0.0f);
  out.intensity.assign(1, 0.0f);
  for (size_t i = 1; i < n; ++i) {
    if (w.peaktype[i] == kMono) {
      const int z = w.peakCharge[i];
      // The singly charged m/z is z * m/z - z * H + H; z = 2 at 500.5 gives 1001 - H. A charge 1
      // peak keeps its m/z as it is.
      const double mz = z == 1 ? w.mz[i] : static_cast<double>(w.mz[i]) * z - z * static_cast<double>(HydrogenMass) + HydrogenMass;
      out.mz.push_back(static_cast<float>(mz));
      out.intensity.push_back(sum[i]);
    } else if (w.peaktype[i].empty() && !dismissSingletons) {
      out.mz.push_back(w.mz[i]);
      out.intensity.push_back(w.intensity[i]);
    }
  }
  // The program reads its peak lists back, and its readers expect ascending peaks.
  const std::vector<size_t> order = AscendingMzOrder(out.mz);
  std::vector<float> mz(1, 0.0f), intensity(1, 0.0f);
  mz.reserve(out.mz.size());
  intensity.reserve(out.mz.size());
  for (size_t k : order) {
    mz.push_back(out.mz[k]);
    intensity.push_back(out.intensity[k]);
  }
  out.mz.swap(mz);
  out.intensity.swap(intensity);
}

void AppendDeconvolutedBlock(std::string& out, const TScan& scan, const TDeconScan& decon, bool exportIsotopes) {
  out += "BEGIN IONS\r\n";
  AppendMGFKeyLine(out, "TITLE=", scan.title);
  out += "PEPMASS=";
  // The neutral precursor mass plus HydrogenMass gives the singly charged m/z, in line with
  // CHARGE=1+ below.
  ui::AppendDecimalsOrZero(out, 5, static_cast<float>(scan.precursormass + HydrogenMass));
  out += ' ';
  ui::AppendDecimalsOrZero(out, 5, scan.PrecursorIntensity);
  out += "\r\nCHARGE=1+\r\nRTINSECONDS=";
  out += ui::IntToStr(scan.Iretention);
  out += "\r\nSCANS=";
  out += OneLineText(scan.finnegan);
  out += "\r\n";
  auto peak = [&out](float mz, float intensity) {
    ui::AppendDecimalsOrZero(out, 4, mz);
    out += '\t';
    ui::AppendDecimalsOrZero(out, 4, intensity);
    out += "\r\n";
  };
  for (size_t k = 1; k < decon.mz.size(); ++k) {
    const float mz = decon.mz[k], intensity = decon.intensity[k];
    peak(mz, intensity);
    if (!exportIsotopes) continue;
    // Each peak gets two extra lines, one and two NeutronMass above it, at 1.2 and 0.9 times its
    // intensity.
    peak(static_cast<float>(static_cast<double>(mz) + NeutronMass), static_cast<float>(intensity * 1.2));
    peak(static_cast<float>(static_cast<double>(mz) + 2 * static_cast<double>(NeutronMass)),
         static_cast<float>(intensity * 0.9));
  }
  out += "END IONS\r\n\r\n";
}

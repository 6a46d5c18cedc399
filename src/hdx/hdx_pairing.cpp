/*
 * Pairs reference H scans with deuterated D scans and gives each pair its own scan copies.
 * HDXallpeptides stores each peptide's largest allowed deuterium shift, and PartnerHolds then
 * reads it as the upper bound of a pair's mass delta. Each reference result above the score
 * threshold has its scan matched against scans from HDX files of the same charge within the
 * retention window. The matches are appended to HDXResults. PairScans and PairScansPlain give the
 * same pairs in the same order. CopyHscans and CopyDscans then fill the copies that the alignment
 * steps read and write.
 */
#include "hdx/hdx_pairing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/scan_annotations.h"

// Counts the label sites and multiplies them by the mass per label and by the labels per site.
// Residues are upper-cased, but the sequence is compared as stored. A letter repeated in residues
// counts its sites twice. Example: PEPTIDE with residues "e" and both termini has E at positions 2
// and 7, and only position 2 lies in 2..6, so sites = 1 + 2 = 3.
float MaxHDXLevelOf(std::string_view sequence, const THDXLabelSettings& settings) {
  const int n = static_cast<int>(sequence.size());
  std::string residues = settings.residues;
  for (char& c : residues) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  long sites = 0;
  if (settings.labelIntra) {
    // "X" counts all n residues; the termini are added on top when they are set.
    if (residues == "X") {
      sites = n;
    } else {
      for (char letter : residues) {
        for (int p = 2; p <= n - 1; ++p) {
          if (sequence[p - 1] == letter) ++sites;
        }
      }
    }
  }
  if (settings.labelNterm) ++sites;
  if (settings.labelCterm) ++sites;
  return static_cast<float>(static_cast<double>(sites) * static_cast<double>(settings.labelMassDa) *
                            static_cast<double>(settings.maxLabels));
}

void HDXallpeptides(const THDXLabelSettings& settings) {
  for (TProtein& protein : Proteins) {
    for (TPeptide& peptide : protein.Peptides) {
      peptide.Extra.Edit().MaxHDXLevel = MaxHDXLevelOf(peptide.sequence, settings);
    }
  }
}

void ResetHDXResults() { ResetList(HDXResults, 1); }

void AddHDXResult(const THDXPairCandidate& candidate) {
  THDXresult& result = HDXResults.emplace_back();
  // Index equals the result's position in HDXResults, which holds only while results are appended
  // and never removed.
  result.Index = static_cast<int32_t>(HDXResults.size() - 1);
  result.Protein = candidate.protein;
  result.Peptide = candidate.peptide;
  result.HScanPointer = candidate.hScan;
  result.DScanPointer = candidate.dScan;
  result.DeltaMass = candidate.deltaMassDa;
  result.DeltaTime = candidate.deltaTimeSec;
  result.HTime = Scans[candidate.hScan].Iretention;
  result.Dtime = Scans[candidate.dScan].Iretention;
}

namespace {

bool IsHDXFile(int fileId) {
  return fileId >= 0 && fileId < static_cast<int>(MGFFiles.size()) &&
         MGFFiles[fileId].Filetype == "HDX";
}

// The reference result's peptide, or nullptr when its pointers lead nowhere.
const TPeptide* ReferencePeptide(const TScanResult& r) {
  if (r.ProteinAID < 0 || r.ProteinAID >= static_cast<int>(Proteins.size())) return nullptr;
  const auto& peptides = Proteins[r.ProteinAID].Peptides;
  if (r.PeptideAID < 0 || r.PeptideAID >= static_cast<int>(peptides.size())) return nullptr;
  if (r.ScanID < 1 || r.ScanID >= static_cast<int>(Scans.size())) return nullptr;
  return &peptides[r.PeptideAID];
}

// Conditions 2, 3 and 6 of a partner; the file type, charge and retention are decided by
// the caller. Fills the candidate's delta when the scan qualifies.
bool PartnerHolds(const TScan& h, const TScan& d, const TPeptide& peptide, float& delta) {
  // A NaN precursor mass fails this test. The D scan is compared with the peptide's mass, not with
  // the H scan's mass.
  if (!(d.precursormass > peptide.mass)) return false;
  // The D scan needs at least as many monoisotopic peaks as the peptide has residues.
  if (d.MonoisotopeCount < static_cast<int>(peptide.sequence.size())) return false;
  delta = static_cast<float>(static_cast<double>(d.precursormass) - static_cast<double>(h.precursormass));
  // Only the upper bound is tested, so a negative delta passes as long as the D scan outweighs the
  // peptide.
  return delta <= peptide.Extra.Get().MaxHDXLevel;
}

// The pairs are gathered first and appended at once: HDXResults grows once instead of
// moving every result (two scan records each) at every doubling.
template <typename ForEachPartner>
void PairEachReference(const THDXPairSettings& settings, ForEachPartner forEachPartner) {
  std::vector<THDXPairCandidate> pairs;
  for (size_t ri = 1; ri < ScanResults.size(); ++ri) {
    const TScanResult& r = ScanResults[ri];
    // Written as a negated comparison so that a NaN score is skipped.
    if (!(static_cast<double>(r.resultscore) >= static_cast<double>(settings.minRefScore))) continue;
    const TPeptide* peptide = ReferencePeptide(r);
    if (peptide == nullptr) continue;
    const TScan& h = Scans[r.ScanID];
    // forEachPartner calls take with each candidate D index in ascending order, and take keeps
    // those that pass PartnerHolds.
    forEachPartner(h, [&](int dIndex) {
      const TScan& d = Scans[dIndex];
      float delta = 0;
      if (!PartnerHolds(h, d, *peptide, delta)) return;
      pairs.push_back({r.ProteinAID, r.PeptideAID, r.ScanID, dIndex, delta, d.Iretention - h.Iretention});
    });
  }
  HDXResults.reserve(HDXResults.size() + pairs.size());
  for (const THDXPairCandidate& pair : pairs) AddHDXResult(pair);
}

}  // namespace

void PairScansPlain(const THDXPairSettings& settings) {
  PairEachReference(settings, [&](const TScan& h, auto&& take) {
    for (int di = 1; di < static_cast<int>(Scans.size()); ++di) {
      const TScan& d = Scans[di];
      if (!IsHDXFile(d.FileID)) continue;
      if (d.numcharge != h.numcharge) continue;
      // The bound is inclusive: an H scan at 100 s with a timeframe of 30 takes D scans from 70 s
      // to 130 s.
      if (std::abs(static_cast<long>(d.Iretention) - h.Iretention) > settings.timeframeSec) continue;
      take(di);
    }
  });
}

void PairScans(const THDXPairSettings& settings) {
  // Deuterated scans by charge, each list sorted by retention then index.
  std::vector<char> fileIsHDX(MGFFiles.size());
  // The file types are tested once per file here rather than once per scan.
  for (size_t f = 0; f < MGFFiles.size(); ++f) fileIsHDX[f] = MGFFiles[f].Filetype == "HDX";
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> byCharge;
  for (int di = 1; di < static_cast<int>(Scans.size()); ++di) {
    const int f = Scans[di].FileID;
    if (f < 0 || f >= static_cast<int>(fileIsHDX.size()) || !fileIsHDX[f]) continue;
    byCharge[Scans[di].numcharge].emplace_back(Scans[di].Iretention, di);
  }
  // Sorting the pairs orders each list by retention first and scan index second, which is what the
  // retention search needs.
  for (auto& [charge, list] : byCharge) std::sort(list.begin(), list.end());
  std::vector<int32_t> window;
  PairEachReference(settings, [&](const TScan& h, auto&& take) {
    const auto it = byCharge.find(h.numcharge);
    if (it == byCharge.end()) return;
    const auto& list = it->second;
    const long lo = static_cast<long>(h.Iretention) - settings.timeframeSec;
    const long hi = static_cast<long>(h.Iretention) + settings.timeframeSec;
    // Compares retention only and finds the first D scan at or after lo.
    auto first = std::lower_bound(list.begin(), list.end(), lo,
                                  [](const auto& e, long t) { return e.first < t; });
    window.clear();
    for (auto e = first; e != list.end() && e->first <= hi; ++e) window.push_back(e->second);
    // Re-sorting by index reproduces the order of the plain loop. The window vector is reused from
    // one reference to the next.
    std::sort(window.begin(), window.end());  // the plain loop's scan order
    for (int32_t di : window) take(di);
  });
}

void CopyHDXScan(const TScan& source, TScan& copy) {
  // Resetting first ensures nothing from the copy's earlier contents survives.
  copy = TScan();
  CopyScanHeader(source, copy);
  // Every peak is copied, the last one included; arrays a scan never sized come as blanks
  // of the scan's length. Arrays no HDX step or window reads are left out: a run pairs
  // tens of thousands of scans.
  const size_t length = source.mz.size();
  auto copyArray = [length](auto& to, const auto& from) { CopyPeakArray(to, from, length); };
  copyArray(copy.mz, source.mz);
  copyArray(copy.intensity, source.intensity);
  copyArray(copy.peakCharge, source.peakCharge);
  copyArray(copy.peaktype, source.peaktype);
  copyArray(copy.Iontype, source.Iontype);
  copyArray(copy.Ioncount, source.Ioncount);
  copyArray(copy.MonoPeak, source.MonoPeak);
  copyArray(copy.AvgMZ, source.AvgMZ);
  copyArray(copy.IsSingleton, source.IsSingleton);
}

TScan CopyHDXScan(const TScan& source) {
  TScan copy;
  CopyHDXScan(source, copy);
  return copy;
}

void CopyHscans() {
  for (size_t b = 1; b < HDXResults.size(); ++b) {
    THDXresult& r = HDXResults[b];
    const THDXresult& before = HDXResults[b - 1];
    // Pairs of one reference result are appended consecutively, so a repeated H scan and peptide
    // share the previous copy. AnnotateEachReference and AnnotateHDXPrecursor then label that
    // shared copy only once. Entry 0 is blank, which is why the test starts at b > 1.
    if (b > 1 && r.HScanPointer == before.HScanPointer && r.Protein == before.Protein && r.Peptide == before.Peptide) {
      r.Hscan.ShareWith(before.Hscan);
      continue;
    }
    r.Hscan = THDXScanCopy();
    CopyHDXScan(Scans[r.HScanPointer], *r.Hscan);
  }
}

void CopyDscans() {
  // D copies are never shared, because the alignment writes charges and ion labels into each one.
  for (size_t b = 1; b < HDXResults.size(); ++b) CopyHDXScan(Scans[HDXResults[b].DScanPointer], HDXResults[b].DScan);
}

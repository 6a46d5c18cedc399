// Per-scan and per-peak figures derived after deisotoping: average peak charge,
// cluster-averaged m/z, average m/z of the top peaks, mono-isotopic intensity, total
// intensities, the most intense peak, relative intensities, intensity ranks, neutral-loss
// peaks, the histogram of precursor charges and the largest peak count.
//
// Scans is 1-based (element 0 is never visited); per-peak arrays are 1-based and the
// loops run over every element of an array, element 0 included, unless stated. A pass
// that writes an annotation array sizes the scan's annotation arrays first; a scan whose
// arrays are not sized reads as unlabelled. Divisions by 0 are avoided with the fallbacks
// stated. Intensities are rounded to integers halves to even.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "model/scan.h"

// Entry c - 1 counts the scans of precursor charge c, c = 1 to 10.
extern std::array<int32_t, 10> ChargeHistogram;
// The largest Length(mz) (peak count + 1) among the MS/MS scans.
extern int32_t MaxPeakCount;

// Scans not ignored: mean of the positive peak charges, 0 without one.
void CalculateAveragePeakCharge();
// MS/MS scans not ignored; mode 1: files whose Filetype is not "HDX", mode 0: "HDX" files.
// AvgMZ of every peak not labelled "isotope": the intensity-weighted m/z of the cluster it
// heads; a peak whose average lies more than 5 above its own m/z becomes "isotope". The
// pass number is not used: a second call works on the labels the first one left.
void AverageScanMZ(int pass, int mode);
// MS/MS scans not ignored: AverageMZ, the mean m/z of the top peaks above m/z 100.
void CalculateAverageMZ();
// Every scan: AverageMonoIntensity, the mean intensity of the "mono" peaks, and
// MonoToPrecursor, 100 x their summed intensity / PrecursorIntensity (0 without one).
void CalculateMonoToPrecursor();
// Every scan: TotalSignalIntensity over all peaks, TotalPeakIntensity over the peaks not
// labelled "isotope", both sums of rounded intensities.
void CalculateTotalIntensities();
// Every scan: MaxIntensity, the highest positive peak intensity, or 0.
void AnnotateMostIntensePeak();
// Every scan: RelativeIntensity sized to the intensities, percent of MaxIntensity for the
// peaks not labelled "isotope", all 0 when MaxIntensity is 0. Needs MaxIntensity.
void CalculateRelativeIntensities();
// ChargeHistogram from the precursor charges 1 to 10; other charges are not counted.
void CountScansByCharge();
void FindMaxPeakCount();
// Every scan: IntensityRank 1 for the most intense peak, then 2, ...; equal rounded
// intensities rank in index order, so element 0 ranks after every positive peak. Ranks
// the first Length(RelativeIntensity) elements.
void RankIntensities();
// MS/MS scans: IsLossPeak marks a peak (1 to P - 1, not "isotope") when a later, more
// intense peak not labelled "isotope" lies a water or ammonia loss (residue set A) above
// it at its charge (1 when 0), within 0.2.
void DelossScans();

// One scan each. The ...Plain forms compare every peak
// with every other as the passes are defined; they are the oracles of the fast forms.
void AverageClusterMZ(TScan& scan);
void AverageClusterMZPlain(TScan& scan);
void RankScanIntensities(TScan& scan);
void RankScanIntensitiesPlain(TScan& scan);
void DelossScan(TScan& scan, float water, float ammonia);
void DelossScanPlain(TScan& scan, float water, float ammonia);

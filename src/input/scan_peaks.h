// How the peak-list readers start a scan record and store the peaks they read, so MGF and
// mzXML scans come out alike.
//
// Per-peak arrays are 1-based: n peaks give arrays of length n + 1 with element 0 unused;
// a scan without peaks keeps every array empty (length 0).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "model/scan.h"

// A new scan: every number 0, every text empty, every flag off, every array empty, and
// MS level 2, so a scan whose file does not state its level counts as MS/MS.
TScan NewScan();
// A new scan built in place at the end of Scans; its reference lasts until Scans grows.
TScan& AppendNewScan();

// Room for `more` scans after those in Scans, so the list is not moved as it grows (each
// move holds the old and the new list at once). Room a high guess leaves unused is never
// touched: it takes address space, not memory. The room is backed by large pages where
// the system offers them, as a million small scans would otherwise spend much of their
// load time on page faults.
void ReserveScanRecords(size_t more);

// Makes the pages of the room ReserveScanRecords left ready (cleared by the system) on a
// helper thread, a few megabytes ahead of the reader, so a reader of many small scans does
// not stop at every new page of the list, clearing it. A reader makes one after it
// reserved and calls Ahead with the list's length after each scan it appends. It
// stops when the reading ends or the list moves; the pages it readies hold zeros, as a
// first touch would find them, so what the reader stores is the same. Files of fewer than
// some 50,000 scans start no helper.
class ScanRoomReadier {
 public:
  ScanRoomReadier();
  ~ScanRoomReadier();
  ScanRoomReadier(const ScanRoomReadier&) = delete;
  ScanRoomReadier& operator=(const ScanRoomReadier&) = delete;

  void Ahead(size_t scans) {
    if (scans >= nextCheck_) Advance();
  }

 private:
  void Advance();
  void Run(uintptr_t from);
  void Stop();

  const TScan* base_ = nullptr;  // where the list lay when the room was made
  uintptr_t end_ = 0;           // the last whole large page of the room ends here
  size_t nextCheck_ = SIZE_MAX;  // list length at which Advance looks again
  std::mutex mutex_;
  std::condition_variable wake_;
  uintptr_t target_ = 0;  // ready the pages up to here (guarded by mutex_)
  std::atomic<bool> stop_{false};
  std::thread helper_;
};

// Sizes the arrays a reader fills (mz, intensity and peakCharge, nothing else) to exactly
// count + 1 and stores the peaks; the annotation arrays stay empty until a step sizes them
// (model/scan_annotations.h). charge may be null: every charge is 0, and peakCharge stays
// empty until SizePeakAnnotations sizes it with the rest.
void StorePeaks(TScan& scan, const float* mz, const float* intensity, const int* charge, size_t count);

// The m/z range of a peak the readers keep: 0 to 100,000. A peak outside it is no
// measurement (one at 1e12 would size mass tables by its value); it is reported with its
// file and line and left out, the scan's other peaks kept.
inline constexpr float kHighestPeakMz = 100000.0f;
inline bool PeakMzUsable(float mz) { return mz >= 0.0f && mz <= kHighestPeakMz; }

// The highest precursor or peak charge the readers keep. Even intact proteins seldom carry
// more than a few dozen charges, and every step that tries charges loops from the scan's
// charge down to 1: a charge of 2147483647 would stall a load for hours. A higher charge
// is reported with its file and line and read as unknown (0), the scan's other values kept.
inline constexpr int kHighestCharge = 100;
inline bool ChargeUsable(int z) { return z <= kHighestCharge; }

// Neutral precursor mass from m/z and charge: mz * z - z * HydrogenMass, with z *
// HydrogenMass taken in single precision and the rest in double. 0 when z is 0.
float PrecursorMass(float mz, int z);

#include "input/scan_peaks.h"

#include <algorithm>
#include <cstdint>

#include "input/number_text.h"
#include "model/globals.h"
#include "model/large_pages.h"
#include "model/settings.h"

namespace {

constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
// How far ahead of the reader the pages are readied: enough that the helper is never
// caught up, little enough that a high guess of the room costs no more than this.
constexpr uintptr_t kLead = uintptr_t{16} << 20;

uintptr_t Address(const TScan* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

TScan NewScan() {
  TScan s;
  s.MSLevel = 2;
  return s;
}

TScan& AppendNewScan() {
  TScan& s = Scans.emplace_back();
  s.MSLevel = 2;
  return s;
}

void ReserveScanRecords(size_t more) {
  if (Scans.capacity() - Scans.size() >= more) return;
  Scans.reserve(Scans.size() + more);
  AskForLargePages(Scans.data() + Scans.size(), Scans.capacity() - Scans.size());
}

ScanRoomReadier::ScanRoomReadier() {
  base_ = Scans.data();
  const uintptr_t first = (Address(base_ + Scans.size()) + kLargePage - 1) & ~(kLargePage - 1);
  end_ = Address(base_ + Scans.capacity()) & ~(kLargePage - 1);
  if (end_ < first + 2 * kLead) return;  // little room: the reader is done before a helper would help
  helper_ = std::thread([this, first] { Run(first); });
  nextCheck_ = Scans.size();
  Advance();
}

ScanRoomReadier::~ScanRoomReadier() { Stop(); }

void ScanRoomReadier::Stop() {
  nextCheck_ = SIZE_MAX;
  if (!helper_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  helper_.join();
}

void ScanRoomReadier::Advance() {
  if (Scans.data() != base_) return Stop();  // the list moved: its old room is gone
  const uintptr_t at = Address(base_ + Scans.size());
  nextCheck_ = Scans.size() + kLargePage / sizeof(TScan);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    target_ = std::min(end_, (at + kLead) & ~(kLargePage - 1));
  }
  wake_.notify_one();
}

void ScanRoomReadier::Run(uintptr_t from) {
  for (uintptr_t done = from;;) {
    uintptr_t target = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || target_ > done; });
      if (stop_) return;
      target = target_;
    }
    for (; done < target && !stop_; done += kLargePage)
      if (!MapForWriting(reinterpret_cast<void*>(done), kLargePage)) return;  // an older system
  }
}

void StorePeaks(TScan& s, const float* mz, const float* intensity, const int* charge, size_t count) {
  if (count == 0) return;
  const size_t n = count + 1;
  // Exactly n elements each: a loaded file holds these arrays and nothing more. Most files
  // state no peak charge; their scans keep peakCharge empty (every charge 0).
  s.mz.reserve(n);
  s.mz.push_back(0.0f);
  s.mz.insert(s.mz.end(), mz, mz + count);
  s.intensity.reserve(n);
  s.intensity.push_back(0.0f);
  s.intensity.insert(s.intensity.end(), intensity, intensity + count);
  if (!charge) return;
  s.peakCharge.reserve(n);
  s.peakCharge.push_back(0);
  s.peakCharge.insert(s.peakCharge.end(), charge, charge + count);
}

float PrecursorMass(float mz, int z) {
  const float zh = static_cast<float>(z) * HydrogenMass;
  return peaktext::ToSingle(static_cast<double>(mz) * z - static_cast<double>(zh));
}

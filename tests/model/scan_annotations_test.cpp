// Scans as the readers leave them (m/z, intensity, peak charge and nothing else) against
// the same scans with their annotation arrays sized: every step that does not annotate
// gives the same outcome on both.
#include "model/scan_annotations.h"

#include <algorithm>
#include <random>
#include <utility>

#include "input/inclusion_list.h"
#include "input/mgf_writer.h"
#include "input/scan_peaks.h"
#include "model/spectrum_utils.h"
#include "model_fixture.h"

namespace {

using ScanAnnotationsTest = ModelTest;

// Scans of 0 to 12 peaks, some of them above the precursor mass (so the charge check
// raises charges), at a spread of precursors and intensities.
std::vector<TScan> RandomScans(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> mz(100, 1500), intensity(0, 5000), precursor(300, 900);
  std::vector<TScan> scans(1);
  for (int i = 0; i < 60; ++i) {
    TScan s = NewScan();
    s.precursor = precursor(rng);
    s.numcharge = 1 + static_cast<int>(rng() % 3);
    s.precursormass = PrecursorMass(s.precursor, s.numcharge);
    s.title = "TITLE=scan " + std::to_string(i);
    const size_t n = rng() % 13;
    std::vector<float> m(n), in(n);
    std::vector<int> z(n);
    for (size_t k = 0; k < n; ++k) {
      m[k] = mz(rng);
      in[k] = intensity(rng);
      z[k] = static_cast<int>(rng() % 3);
    }
    StorePeaks(s, m.data(), in.data(), i % 2 ? z.data() : nullptr, n);  // with and without peak charges
    // Relative intensities as the scan statistics fill them; the filter reads them.
    s.RelativeIntensity.resize(s.mz.size());
    for (int32_t& r : s.RelativeIntensity) r = static_cast<int32_t>(rng() % 101);
    scans.push_back(std::move(s));
  }
  return scans;
}

struct Outcome {
  std::vector<int32_t> charges;
  std::vector<std::string> titles;
  std::vector<bool> lowIntensity, ignored;
  std::vector<float> averages;
  std::string mgf;
  bool operator==(const Outcome&) const = default;
};

// Charge check, low-intensity filter, inclusion list and the MGF writer, in that order.
Outcome RunSteps(std::vector<TScan> scans) {
  Scans = std::move(scans);
  CheckCharges();
  IntensityCutoff = 1500;
  SkipLowIntensityScans();
  Outcome out;
  InclusionList.assign(1, TInclusionlist{});
  for (size_t i = 1; i < Scans.size(); ++i) {
    out.lowIntensity.push_back(Scans[i].flagIgnoreScan);
    if (i % 3 == 0) InclusionList.push_back(TInclusionlist{.IMZ = Scans[i].precursor});
  }
  ApplyInclusionList();
  for (size_t i = 1; i < Scans.size(); ++i) {
    const TScan& s = Scans[i];
    out.charges.push_back(s.numcharge);
    out.titles.push_back(s.title);
    out.ignored.push_back(s.flagIgnoreScan);
    out.averages.push_back(s.AverageIntensity);
    AppendMGFScan(out.mgf, s);
  }
  return out;
}

TEST_F(ScanAnnotationsTest, StepsThatDoNotAnnotateGiveTheSameOnLeanScans) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::vector<TScan> lean = RandomScans(seed);
    std::vector<TScan> annotated = lean;
    for (TScan& s : annotated) SizePeakAnnotations(s);
    const Outcome a = RunSteps(lean), b = RunSteps(annotated);
    EXPECT_EQ(a, b);
    // The steps did something: some charges raised, some scans kept and some not.
    for (const std::vector<bool>* flags : {&a.lowIntensity, &a.ignored}) {
      const auto set = std::count(flags->begin(), flags->end(), true);
      EXPECT_GT(set, 0);
      EXPECT_LT(set, static_cast<long>(flags->size()));
    }
    int raised = 0;
    for (size_t i = 1; i < lean.size(); ++i) raised += a.charges[i - 1] != lean[i].numcharge;
    EXPECT_GT(raised, 0);
  }
}

TEST_F(ScanAnnotationsTest, TheFirstAnnotatingStepSizesEveryArrayAlongsideMz) {
  TScan s = NewScan();
  const float mz[] = {100, 200, 300}, intensity[] = {1, 2, 3};
  StorePeaks(s, mz, intensity, nullptr, 3);
  EXPECT_FALSE(HasPeakAnnotations(s));
  SizePeakAnnotations(s);
  ASSERT_TRUE(HasPeakAnnotations(s));
  const size_t n = s.mz.size();
  for (size_t size : {s.peaktype.size(), s.Iontype.size(), s.Ioncount.size(), s.PeakError.size(), s.IsTopPeak.size(),
                      s.IsLossPeak.size(), s.MonoPeak.size(), s.AvgMZ.size(), s.IntensityRank.size(),
                      s.peakKeep.size(), s.IsSingleton.size(), s.peakCharge.size()})
    EXPECT_EQ(size, n);
  EXPECT_FALSE(s.extra.Has());  // the side record stays unmade: a million scans may be annotated
  EXPECT_EQ(s.peakKeep, (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(s.IsSingleton, s.peakKeep);

  // A later step sizing them again keeps what an earlier one wrote.
  s.peaktype[2] = kIsotope;
  s.peakKeep[3] = false;
  SizePeakAnnotations(s);
  EXPECT_TRUE(s.peaktype[2] == kIsotope);
  EXPECT_TRUE(s.peaktype[1].empty());
  EXPECT_FALSE(s.peakKeep[3]);

  // A label holding the text "isotope" is the same label.
  EXPECT_TRUE(PeakLabel(std::string("iso") + "tope") == kIsotope);
  EXPECT_FALSE(PeakLabel("Isotope") == kIsotope);

  TScan empty = NewScan();
  SizePeakAnnotations(empty);
  EXPECT_TRUE(empty.peakKeep.empty() && empty.peaktype.empty());
}

}  // namespace

namespace {

// A scan that never met a step writing the rare fields reads them as empty, and reading
// does not make the side record.
TEST(ScanExtraTest, AScanWithoutSideRecordReadsItsRareFieldsAsEmpty) {
  TScan s;
  s.mz = {0, 100.5f};
  const TScanExtra& x = std::as_const(s).Extra();
  EXPECT_TRUE(x.GPMZA.empty());
  EXPECT_TRUE(x.Childscan.empty());
  EXPECT_TRUE(x.PeakUsed.empty());
  EXPECT_TRUE(x.peakcategory.empty());
  EXPECT_EQ(x.GoldenPairsCount, 0);
  EXPECT_EQ(x.SliceCoverage, 0);
  EXPECT_FALSE(x.Hasa1);
  EXPECT_FALSE(s.extra.Has());

  s.MutableExtra().GoldenPairsCount = 2;
  EXPECT_TRUE(s.extra.Has());
  EXPECT_EQ(s.Extra().GoldenPairsCount, 2);
  TScan other;  // the stand-in every scan without a side record shares stays empty
  EXPECT_EQ(other.Extra().GoldenPairsCount, 0);
}

// Copies (HDX works on copied scans) own their side records; moves (a growing Scans
// list) carry them along.
TEST(ScanExtraTest, ACopiedScanOwnsItsSideRecord) {
  TScan a;
  a.MutableExtra().GPMZA = {0, 101.5f};
  a.MutableExtra().Childscan = {0, 4};
  a.MutableExtra().Hasb2 = true;

  TScan b = a;
  TScan c;
  c.MutableExtra().GPMZA = {0, 7};
  c = a;
  TScan none;
  TScan d = none;
  d = none;
  EXPECT_FALSE(d.extra.Has());

  b.MutableExtra().GPMZA[1] = 200;
  b.MutableExtra().Childscan.push_back(9);
  c.MutableExtra().Hasb2 = false;
  a.MutableExtra().GoldenPairsCount = 5;
  EXPECT_EQ(a.Extra().GPMZA, (std::vector<float>{0, 101.5f}));
  EXPECT_EQ(a.Extra().Childscan, (std::vector<int32_t>{0, 4}));
  EXPECT_TRUE(a.Extra().Hasb2);
  EXPECT_EQ(b.Extra().GPMZA, (std::vector<float>{0, 200}));
  EXPECT_EQ(b.Extra().Childscan, (std::vector<int32_t>{0, 4, 9}));
  EXPECT_EQ(b.Extra().GoldenPairsCount, 0);
  EXPECT_EQ(c.Extra().GPMZA, (std::vector<float>{0, 101.5f}));
  EXPECT_FALSE(c.Extra().Hasb2);

  std::vector<TScan> scans(1);
  scans.push_back(a);
  const TScanExtra* before = &scans[1].Extra();
  for (int i = 0; i < 40; ++i) scans.emplace_back();  // reallocates
  EXPECT_EQ(&scans[1].Extra(), before);
  EXPECT_EQ(scans[1].Extra().GPMZA, (std::vector<float>{0, 101.5f}));
  c = std::move(scans[1]);
  EXPECT_EQ(c.Extra().GoldenPairsCount, 5);
}

}  // namespace

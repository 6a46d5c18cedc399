// The precursor ions of results, with and without the linker remnant, and the peaks of
// the scan that show them.
#include <gtest/gtest.h>

#include "crosslink/crosslink_precursor_ions.h"
#include "model/globals.h"
#include "model/settings.h"

namespace {

class CrosslinkPrecursorIonsTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    ResetRunState();
    Proteins.resize(2);
    Proteins[1].Peptides.resize(3);
    Proteins[1].Peptides[1].mass = 1000.0f;
    Proteins[1].Peptides[2].mass = 1500.0f;
    Crosslinkers.resize(2);
    Crosslinkers[1].mass = 138.068f;
    Scans.resize(2);
    Scans[1].precursor = 700.0f;
    Scans[1].numcharge = 2;
  }
  void TearDown() override {
    ClearGlobalLists();
    ResetRunState();
  }
  static TScanResult& AddResult(bool crosslink) {
    TScanResult& r = ScanResults.emplace_back();
    r.ScanID = 1;
    r.ProteinAID = r.PeptideAID = 1;
    r.Crosslink = crosslink;
    if (crosslink) {
      r.ProteinBID = 1;
      r.PeptideBID = 2;
      r.ICrosslinker = 1;
    }
    return r;
  }
  static float Mz(float mass, int z) { return (mass + static_cast<float>(z) * HydrogenMass) / static_cast<float>(z); }
};

TEST_F(CrosslinkPrecursorIonsTest, IonsUpToTheScansChargeWithTheLinkerRemnantOfEachSide) {
  AddResult(false);
  AddResult(true);
  ScanResults[2].PrecursorIon.Edit().mypepAXM[1] = 5;  // stale
  CalculateCrosslinkPrecursorIons();
  const TprecursorIons& linear = ScanResults[1].PrecursorIon.Get();
  EXPECT_EQ(linear.MyPrec[1], 700.0f);
  EXPECT_EQ(linear.MypepA[1], Mz(1000, 1));
  EXPECT_EQ(linear.MypepA[2], Mz(1000, 2));
  EXPECT_EQ(linear.MypepA[3], 0);  // above the scan's charge
  EXPECT_EQ(linear.mypepAX[1], 0);
  EXPECT_EQ(linear.mypepB[1], 0);
  const TprecursorIons& link = ScanResults[2].PrecursorIon.Get();
  // MassA and MassB 0: the whole linker stays on each peptide.
  EXPECT_EQ(link.mypepAX[2], Mz(1000 + 138.068f, 2));
  EXPECT_EQ(link.mypepBX[1], Mz(1500 + 138.068f, 1));
  EXPECT_EQ(link.mypepB[2], Mz(1500, 2));
  EXPECT_EQ(link.mypepC[1], Mz(0, 1));  // no third peptide
  EXPECT_EQ(link.mypepAXM[1], 0);

  Crosslinkers[1].MassA = 54.0f;
  Crosslinkers[1].MassB = 85.0f;
  CalculateCrosslinkPrecursorIons();
  EXPECT_EQ(ScanResults[2].PrecursorIon.Get().mypepAX[1], Mz(1054, 1));
  EXPECT_EQ(ScanResults[2].PrecursorIon.Get().mypepBX[1], Mz(1585, 1));
  EXPECT_EQ(ScanResults[2].PrecursorIon.Get().mypepCX[1], Mz(85, 1));
}

TEST_F(CrosslinkPrecursorIonsTest, PeaksWithinHalfAThomsonThatAreNoIsotopeShowTheIons) {
  AddResult(false);
  AddResult(true);
  CalculateCrosslinkPrecursorIons();
  const float a2 = Mz(1000, 2), bx1 = Mz(1500 + 138.068f, 1), b1 = Mz(1500, 1);
  Scans[1].mz = {0, a2 + 0.5f, b1 - 0.3f, bx1 + 0.2f, 1600};
  Scans[1].peaktype = {"", "mono", "isotope", "", ""};
  ScanResults[1].HasPA = true;  // a linear result never shows them
  FindCrosslinkPrecursorPeaks();
  EXPECT_FALSE(ScanResults[1].HasPA);
  EXPECT_TRUE(ScanResults[2].HasPA);
  EXPECT_FALSE(ScanResults[2].HasPAX);
  EXPECT_FALSE(ScanResults[2].HasPB);  // only an isotope peak
  EXPECT_TRUE(ScanResults[2].HasPBX);
}

TEST_F(CrosslinkPrecursorIonsTest, AnySelectedLinkerFromEntryZeroOn) {
  CheckCrosslinkersSelected();
  EXPECT_FALSE(AnyCrosslinkerSelected);
  Crosslinkers[0].Selected = true;
  CheckCrosslinkersSelected();
  EXPECT_TRUE(AnyCrosslinkerSelected);
}

}  // namespace

// Immonium labels in the loaded scans of identified results.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/immonium_labels.h"
#include "model/globals.h"
#include "model/scan_annotations.h"
#include "review/result_fixture.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"

namespace {

Timmonium Ion(const std::string& residue, const std::string& description, float mz) {
  Timmonium i;
  i.residue = residue;
  i.description = description;
  i.mz = mz;
  return i;
}

class ImmoniumLabels : public ResultListTest {
 protected:
  // Slot 0 of ImmoniumIons is a placeholder. Peaks at 109.75 and 110.25 lie exactly 0.25 from His
  // at 110, which makes the tolerance check inclusive, while 110.375 lies 0.375 away. 120 and 136
  // sit exactly on Phe and Tyr.
  void SetUp() override {
    ResultListTest::SetUp();
    ImmoniumIons = {Timmonium{}, Ion("H", "His imm.", 110.0f), Ion("F", "Phe imm.", 120.0f), Ion("Y", "Tyr imm.", 136.0f)};
    // Peptide 1 of protein 1 holds H and F, not Y.
    Proteins[1].Peptides[1].sequence = "HAFK";
    Scans[1].mz = {0, 109.75f, 110.25f, 110.375f, 120.0f, 136.0f};
    Scans[1].intensity = {0, 1, 1, 1, 1, 1};
  }
  // A peak beyond the annotation arrays reads as "", so unsized arrays and unlabelled peaks
  // compare the same.
  static std::string Type(int scan, int peak) {
    const TScan& s = Scans[static_cast<size_t>(scan)];
    return static_cast<size_t>(peak) < s.peaktype.size() ? s.peaktype[static_cast<size_t>(peak)].str() : "";
  }
  static std::string IonText(int scan, int peak) {
    const TScan& s = Scans[static_cast<size_t>(scan)];
    return static_cast<size_t>(peak) < s.Iontype.size() ? s.Iontype[static_cast<size_t>(peak)].str() : "";
  }
};

TEST_F(ImmoniumLabels, PeaksOfResiduesInThePeptideAreLabelled) {
  AddResult(1, 20, 1, 1);
  LabelImmoniumPeaks(0.25f);
  struct Case {
    int peak;
    std::string type, ion;
  };
  for (const Case& c : std::vector<Case>{{1, "immonium", "His imm."},   // exactly one tolerance below
                                         {2, "immonium", "His imm."},   // exactly one tolerance above
                                         {3, "", ""},                   // beyond
                                         {4, "immonium", "Phe imm."},
                                         {5, "", ""}}) {                // Y is not in HAFK
    EXPECT_EQ(Type(1, c.peak), c.type) << c.peak;
    EXPECT_EQ(IonText(1, c.peak), c.ion) << c.peak;
  }
}

// One result is ignored, one has peptide 0 and one names peptide 7, which does not exist. None of
// them may label any of peaks 1 to 5.
TEST_F(ImmoniumLabels, IgnoredAndPeptidelessResultsLabelNothing) {
  ScanResults[static_cast<size_t>(AddResult(1, 20, 1, 1))].ignore = true;
  AddResult(1, 20, 0, 0);
  AddResult(1, 20, 1, 7);  // no such peptide
  LabelImmoniumPeaks(0.25f);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(Type(1, j), "") << j;
}

TEST_F(ImmoniumLabels, LaterIonsAndResultsOverwrite) {
  // Two ions of one m/z: the later one's description stays.
  ImmoniumIons.push_back(Ion("A", "Ala-related", 110.0f));
  AddResult(1, 20, 1, 1);
  // Both ions match peak 2 at 110.25. The later ion in ImmoniumIons decides its description.
  LabelImmoniumPeaks(0.25f);
  EXPECT_EQ(IonText(1, 2), "Ala-related");
  // A later result on the same scan with a peptide holding only Y relabels nothing of H.
  Proteins[1].Peptides[2].sequence = "YY";
  ImmoniumIons[3].mz = 110.25f;
  // The second result comes later on scan 1, so its Tyr label replaces peak 2's. Peak 4's Phe
  // label from the first result stays.
  AddResult(1, 20, 1, 2);
  LabelImmoniumPeaks(0.25f);
  EXPECT_EQ(IonText(1, 2), "Tyr imm.");
  EXPECT_EQ(IonText(1, 4), "Phe imm.");
}

TEST_F(ImmoniumLabels, TheMainWindowLogsAndReadsItsFragmentTolerance) {
  AddResult(1, 20, 1, 1);
  // The main window reads its tolerance from this text, so at 0.25 peak 1 at 109.75 is labelled
  // and peak 3 is not.
  FormMain->MainEms2tolerance.SetText("0.25");
  FormMain->AnnotateImmonium();
  EXPECT_EQ(FormDebug->Minfo.Lines.Items().back(), "Annotating immonium ions");
  EXPECT_EQ(Type(1, 1), "immonium");
  EXPECT_EQ(Type(1, 3), "");
}

// The binary search gives the plain loop's labels on random scans, peptides and ions.
TEST_F(ImmoniumLabels, TheIndexedLookupLabelsAsThePlainLoop) {
  // A fixed seed makes all 20 rounds the same on every run.
  std::mt19937 rng(40);
  std::uniform_real_distribution<float> mz(60, 200);
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  for (int round = 0; round < 20; ++round) {
    ImmoniumIons.assign(1, Timmonium{});
    // For every fifth i from 5 on, ion i copies the m/z of ion i - 1, which sits at index i
    // because of the placeholder. This creates ties between two ions.
    for (int i = 0; i < 25; ++i)
      ImmoniumIons.push_back(Ion(std::string(1, letters[rng() % letters.size()]), "ion " + std::to_string(i),
                                 i % 5 == 0 && i > 0 ? ImmoniumIons[static_cast<size_t>(i)].mz : mz(rng)));
    Scans.assign(6, TScan{});
    for (size_t s = 1; s < Scans.size(); ++s) {
      Scans[s].mz.assign(1, 0);
      Scans[s].intensity.assign(1, 0);
      const int peaks = static_cast<int>(rng() % 60);
      for (int j = 0; j < peaks; ++j) {
        // Some peaks sit on an ion, some exactly one tolerance away; the order is not sorted.
        float x = mz(rng);
        // A 0.125 offset equals the tolerance used below, so these peaks test the inclusive edge.
        if (j % 4 == 0) x = ImmoniumIons[1 + rng() % 25].mz + (j % 8 == 0 ? 0.125f : 0.0f);
        Scans[s].mz.push_back(x);
        Scans[s].intensity.push_back(1);
      }
      // Odd scans are sorted by m/z and even ones are left unsorted, so the lookup must not rely
      // on peak order.
      if (s % 2) std::sort(Scans[s].mz.begin() + 1, Scans[s].mz.end());
    }
    Proteins[1].Peptides.assign(6, TPeptide{});
    for (size_t p = 1; p < 6; ++p) {
      std::string sequence;
      for (int k = 0; k < 6; ++k) sequence += letters[rng() % letters.size()];
      Proteins[1].Peptides[p].sequence = sequence;
    }
    ScanResults.assign(1, TScanResult{});
    for (int r = 0; r < 15; ++r) {
      TScanResult x;
      x.ScanID = static_cast<int>(1 + rng() % 5);
      x.ProteinAID = 1;
      x.PeptideAID = static_cast<int>(1 + rng() % 5);
      // About one result in six is ignored, so skipping ignored results is compared as well.
      x.ignore = rng() % 6 == 0;
      ScanResults.push_back(x);
    }
    // Both labelers start from this same copy of the scans, so any difference comes from the
    // lookup alone.
    const std::vector<TScan> before = Scans;
    LabelImmoniumPeaksPlain(0.125f);
    const std::vector<TScan> plain = Scans;
    Scans = before;
    LabelImmoniumPeaks(0.125f);
    for (size_t s = 1; s < Scans.size(); ++s) {
      ASSERT_EQ(Scans[s].peaktype, plain[s].peaktype) << "round " << round << " scan " << s;
      ASSERT_EQ(Scans[s].Iontype, plain[s].Iontype) << "round " << round << " scan " << s;
    }
  }
}

}  // namespace

// Scan pairing and file comparison on real runs: light and heavy DSS-d0/d12 cross-link
// precursors of the OpenPepXL slice, and fractions of a polymerase II run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "shell/program_test.h"
#include "support/real_data.h"
#include "tools/form_compare.h"
#include "tools/form_pairing.h"
#include "tools/scan_pairing.h"

namespace fs = std::filesystem;

namespace {

class ScanSetsRealData : public ProgramTest {
 protected:
  // Loads the peak lists now, as "Load files" with its question answered Yes.
  void Load(const std::vector<std::string>& paths) {
    host_->files.push_back(paths);
    host_->answers.push_back(ui::mbYes);
    FormMain->CIDHCD1.Click();
    host_->messages.clear();
  }
};

TEST_F(ScanSetsRealData, TheDeuteratedLinkerStepPairsScansAControlStepDoesNot) {
  const fs::path dir = RealDataFolder("xl_openms_openpepxl");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  Load({(dir / "OpenPepXL_input.mgf").string()});
  int msms = 0;
  for (const TScan& s : Scans) msms += s.MSLevel >= 2 && s.precursormass > 0;
  ASSERT_EQ(msms, 217);
  const size_t label = FindScanPairs({12.0753f, 0.02f, PairMode::AllScans, 500}).size();
  const size_t control = FindScanPairs({11.5f, 0.02f, PairMode::AllScans, 500}).size();
  std::printf("pairs at the d12 shift: %zu, at the control shift: %zu\n", label, control);
  // What the pairing finds today: two light/heavy pairs, none at the control step.
  EXPECT_EQ(label, 2u);
  EXPECT_EQ(control, 0u);
  FormPairing->PairScans(12.0753f, 0.02f);
  EXPECT_EQ(FormPairing->SgPairing.RowCount(), static_cast<int>(label) + 1);
}

TEST_F(ScanSetsRealData, AFractionIsWhollyLikeItselfAndPartlyLikeAnother) {
  const fs::path dir = RealDataFolder("xl_polII_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  Load({(dir / "Rappsilber_CLMS_PolII_1.mgf").string(), (dir / "Rappsilber_CLMS_PolII_2.mgf").string()});
  TFormCompare& w = *FormCompare;
  ASSERT_EQ(w.ListBoxA.Items.Count(), 2);
  w.ListBoxA.SetItemIndex(0);
  w.ListBoxAClick();
  w.ListBoxB.SetItemIndex(0);
  w.ListBoxBClick();
  EXPECT_EQ(w.LSimilarity.Caption(), "100 %");
  w.ListBoxB.SetItemIndex(1);
  w.ListBoxBClick();
  std::printf("fractions 1 and 2: %s\n", w.LSimilarity.Caption().c_str());
  EXPECT_EQ(w.LSimilarity.Caption(), "2 %");
}

}  // namespace

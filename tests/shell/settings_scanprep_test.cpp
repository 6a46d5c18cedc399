// The scan-preparation settings as the main window's controls give them.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/form_main.h"
#include "shell/program_test.h"
#include "shell/settings_scanprep.h"

namespace {

class ScanPrepSettings : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The data folder is made, but left empty, before start-up; without one, start-up shows an
    // error message.
    std::filesystem::create_directories(root_ / "data");
    StartProgram();
  }
};

TEST_F(ScanPrepSettings, DefaultsOfTheControls) {
  const TDeisotopeSettings d = ReadDeisotopeSettings(*FormMain);
  EXPECT_DOUBLE_EQ(d.isotopeToleranceMz, 0.1);
  EXPECT_DOUBLE_EQ(d.mgfp1mono, 15);
  EXPECT_DOUBLE_EQ(d.mgfP2P1, 8);
  const TUniquePrecursorSettings u = ReadUniquePrecursorSettings(*FormMain);
  EXPECT_EQ(u.tolerancePpm, 10);
  EXPECT_EQ(u.toleranceDa, 0.1f);
  EXPECT_TRUE(u.ppm);
  EXPECT_FALSE(u.da);
  EXPECT_FALSE(u.retention);
  EXPECT_EQ(u.retentionSec, 30);
}

TEST_F(ScanPrepSettings, DeisotopingReadsTheLeadingNumber) {
  // The leading blank is skipped and the unit after the number is ignored, giving 0.05.
  FormMain->EIsotopeTolerance.SetText(" 0.05 m/z");
  // Exponent notation counts as part of the leading number, so "2e1" reads as 20.
  FormMain->Emgfp1mono.SetText("2e1");
  FormMain->EMgfP2P1.SetText("0,5");  // a decimal comma ends the number
  const TDeisotopeSettings d = ReadDeisotopeSettings(*FormMain);
  EXPECT_DOUBLE_EQ(d.isotopeToleranceMz, 0.05);
  EXPECT_DOUBLE_EQ(d.mgfp1mono, 20);
  EXPECT_DOUBLE_EQ(d.mgfP2P1, 0);
}

// Unlike the deisotoping edits, these need the whole text to be a number: "12ppm" gives 0, and
// "4.5" gives 0 for the whole-second retention window.
TEST_F(ScanPrepSettings, PrecursorTolerancesThatAreNoNumberGive0) {
  FormMain->EMSTolerancePPM.SetText("12ppm");
  FormMain->EmsToleranceDa.SetText("0.25");
  FormMain->Eretention.SetText("4.5");
  // The two tolerance choices switch together, so choosing Da turns ppm off.
  FormMain->RbDa.Click();
  FormMain->CbRETN.Click();
  const TUniquePrecursorSettings u = ReadUniquePrecursorSettings(*FormMain);
  EXPECT_EQ(u.tolerancePpm, 0);
  EXPECT_EQ(u.toleranceDa, 0.25f);
  EXPECT_EQ(u.retentionSec, 0);
  EXPECT_FALSE(u.ppm);
  EXPECT_TRUE(u.da);
  EXPECT_TRUE(u.retention);
}

}  // namespace

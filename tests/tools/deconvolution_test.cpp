// Scan deconvolution: the isotope clusters a scan's peaks form, the singly charged peak
// list each scan becomes, and the file "GO !" writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_sets_fixture.h"
#include "tools/form_deconvolute.h"
#include "ui/busy.h"
#include "ui/dispatch.h"

namespace {

class Deconvolution : public ScanSetTest {
 protected:
  TFormDeconvolute& W() { return *FormDeconvolute; }
  // The peak lines of the one block written for the scans laid out, "GO !" pressed.
  std::vector<std::string> PeakLinesOfOnlyBlock() {
    const auto blocks = WriteAll();
    if (blocks.size() != 1) {
      ADD_FAILURE() << blocks.size() << " blocks";
      return {};
    }
    return {blocks[0].begin() + 6, blocks[0].end() - 1};
  }
  std::vector<std::vector<std::string>> WriteAll() {
    host_->files.push_back({PathOf("decon")});
    W().Button1.Click();
    return Blocks(Slurp(PathOf("decon.mgf")));
  }
  // Scan 1 is a doubly charged dummy, so that two scans are loaded.
  void SetUp() override {
    ScanSetTest::SetUp();
    AddScan({}, 1);
  }
};

TEST_F(Deconvolution, ClustersBecomeOneSinglyChargedPeak) {
  struct Case {
    const char* what;
    std::vector<Peak> peaks;
    int charge;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"the worked example", {{500.0f, 1000}, {500.5f, 800}, {501.0f, 400}, {700.0f, 50}}, 2, {"998.9922\t2200"}},
      // The cluster may end on the scan's last peak.
      {"ending on the last peak", {{500.0f, 1000}, {500.5f, 800}, {501.0f, 400}}, 2, {"998.9922\t2200"}},
      {"a spacing of 5.2 ends the look-ahead", {{500.0f, 1000}, {505.2f, 10}, {500.5f, 800}}, 2, {}},
      {"a spacing of 5.0 is examined", {{500.0f, 1000}, {505.0f, 10}, {500.5f, 800}}, 2, {"998.9922\t1800"}},
      {"a first isotope above 7 x its mono", {{500.0f, 100}, {500.5f, 800}}, 2, {}},
      {"a first isotope of 7 x its mono", {{500.0f, 100}, {500.5f, 700}}, 2, {"998.9922\t800"}},
      {"a second isotope above 3 x the first", {{500.0f, 1000}, {500.5f, 300}, {501.0f, 901}}, 2, {"998.9922\t1300"}},
      {"a last member above 5 x (j + 1) its successor", {{500.0f, 1000}, {500.5f, 199}}, 2, {}},
      {"singly charged spacing in a 2+ scan", {{700.0f, 500}, {701.0f, 400}}, 2, {"700\t900"}},
      {"charge 0 forms no cluster", {{500.0f, 1000}, {500.5f, 800}}, 0, {}},
      {"an absurd charge tries what can match", {{500.0f, 1000}, {500.5f, 800}}, 2000000000, {"998.9922\t1800"}},
      {"an absurd charge and a step down", {{500.0f, 1000}, {495.0f, 10}, {500.5f, 800}}, 2000000000, {"998.9922\t1800"}},
      // Peaks are written by ascending m/z, whatever order the clusters had.
      {"ascending", {{500.0f, 1000}, {500.5f, 800}, {700.0f, 500}, {701.0f, 400}}, 2, {"700\t900", "998.9922\t1800"}},
  };
  W().CBSkipZ1.SetChecked(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scans.resize(2);
    AddScan(c.peaks, c.charge);
    const auto blocks = WriteAll();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(blocks[1].begin() + 6, blocks[1].end() - 1), c.lines);
  }
}

TEST_F(Deconvolution, TheBlockNamesTheScanAsSinglyCharged) {
  const int s = AddScan({{500.0f, 1000}, {500.5f, 800}, {501.0f, 400}, {700.0f, 50}}, 2, 500.5f);
  Scans[s].PrecursorIntensity = 1234.567891f;
  const auto blocks = WriteAll();
  ASSERT_EQ(blocks.size(), 1u);  // the 1+ dummy is skipped
  EXPECT_EQ(blocks[0], (std::vector<std::string>{"BEGIN IONS", "TITLE=scan 2", "PEPMASS=999.99219 1234.56787",
                                                 "CHARGE=1+", "RTINSECONDS=62", "SCANS=102", "998.9922\t2200",
                                                 "END IONS"}));
  EXPECT_EQ(host_->messages, std::vector<std::string>{"scans deconvoluted ok!"});
  EXPECT_EQ(FormMain->Lprogress.Caption(), "Idle");
  EXPECT_EQ(W().PbDecon.Position(), 0);
  EXPECT_EQ(CurrentScan, s);
  // The loaded scan is untouched; the working copies hold the last scan.
  EXPECT_EQ(Scans[s].mz.size(), 5u);
  EXPECT_EQ(WorkDeconScan.peaktype[1], "mono");
  EXPECT_EQ(WorkDeconScan.peaktype[3], "isotope");
  EXPECT_EQ(WorkDeconScan.PeakParent[3], 1);
  EXPECT_TRUE(WorkDeconScan.peaktype[4].empty());
  EXPECT_EQ(DeconvolutedScan.mz.size(), 2u);
}

TEST_F(Deconvolution, OptionsKeepSingletonsAddIsotopesAndWriteOneCharged) {
  AddScan({{1000.0f, 100}}, 2);
  W().CbDismissSingletons.SetChecked(false);
  W().CbExportIsotopes.SetChecked(true);
  EXPECT_EQ(PeakLinesOfOnlyBlock(), (std::vector<std::string>{"1000\t100", "1001.0087\t120", "1002.0173\t90"}));

  // "Skip 1+ scans" cleared: the 1+ dummy and a charge-0 scan are written, the latter with
  // no peak lines under "Dismiss singletons".
  Scans.resize(2);
  AddScan({{500.0f, 1000}, {500.5f, 800}}, 0);
  W().CbExportIsotopes.SetChecked(false);
  W().CbDismissSingletons.SetChecked(true);
  W().CBSkipZ1.SetChecked(false);
  const auto blocks = WriteAll();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].size(), 7u);
}

TEST_F(Deconvolution, BadEditsAreSaidBeforeAnyFileIsAsked) {
  AddScan({{500.0f, 1000}}, 2);
  for (ui::Edit* e : {&W().Eisotopetolerance, &W().EMonointensityRatio, &W().EIsotopeIntensityRatio}) {
    SCOPED_TRACE(e->Name());
    const std::string good = e->Text();
    e->SetText("0,1x");
    host_->messages.clear();
    EXPECT_FALSE(ui::Dispatch([this] { W().Button1.Click(); }));
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].find(e->Caption()), std::string::npos) << host_->messages[0];
    EXPECT_TRUE(host_->fileRequests.empty());
    e->SetText(good);
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(Deconvolution, FewerThanTwoScansReloadFirstAndNoFilesGiveTheHint) {
  // One scan loaded, a file of three chosen: "GO !" reloads and writes its 2+ scans.
  ChooseCID({Write("run.mgf", MgfText({{1, 2, 500.27, 2, 101, FragmentPeaks(12, 500.27)},
                                       {2, 2, 600.30, 2, 102, FragmentPeaks(12, 600.30)},
                                       {3, 2, 700.30, 1, 103, FragmentPeaks(12, 700.30)}}))},
            ui::mbCancel);
  ASSERT_EQ(Scans.size(), 2u);
  host_->messages.clear();
  const auto blocks = WriteAll();
  EXPECT_EQ(Scans.size(), 4u);
  EXPECT_EQ(blocks.size(), 2u);

  // Nothing chosen, nothing loaded.
  FormMain->Clearfileselection1.Click();
  ClearGlobalLists();
  host_->messages.clear();
  const size_t asked = host_->fileRequests.size();
  W().Button1.Click();
  EXPECT_TRUE(host_->Shown("Hint: You have not yet specified any files to load !"));
  EXPECT_EQ(host_->fileRequests.size(), asked);

  {
    ui::BusyScope run;
    host_->messages.clear();
    W().Button1.Click();
    EXPECT_EQ(host_->messages, std::vector<std::string>{"Oops! Please wait until the running search or load has finished."});
  }
}

}  // namespace

// The fragment-group and reporter-ion tools on real runs: a glycopeptide run against a
// cross-link run of serum albumin.
#include <gtest/gtest.h>

#include "shell/form_main.h"
#include "shell/search_run_fixture.h"
#include "support/real_data.h"
#include "tools/form_dm_fragment_groups.h"
#include "tools/form_dm_reporter_ions.h"

namespace {

struct Counts {
  int glycanNamed = 0;    // scans whose fragment-group result is "Glycan residues"
  int reporterScans = 0;  // scans with a peak labelled "MREP"
};

class DataMiningRealDataTest : public SearchRunTest {
 protected:
  Counts Mine(const std::string& file) {
    FormMain->Clearfileselection1.Click();
    ChooseCID({file}, ui::mbCancel);
    FormMain->LOADselectedfiles1Click();
    EXPECT_GT(Scans.size(), 200u);
    TFormDMFragmentGroups& groups = *FormDMFragmentGroups;
    FormMain->Annotatefragmentgroups1.Click();
    const int item = groups.ListBoxGroups.Items.IndexOf("Glycan residues");
    EXPECT_GE(item, 0);
    groups.ListBoxGroups.ClearSelection();
    groups.ListBoxGroups.SetSelected(item, true);
    // Both instruments measure fragments to a few hundredths; one pair names a scan.
    groups.EAnnotateTolerance.SetText("0.02");
    groups.EminAnnoFrag.SetText("1");
    groups.BAnnotateLosses.Click();

    ReporterIons.assign(1, TReporterIons{});
    ReporterIons.push_back({"HexNAc", 204.087f});
    TFormDMReporterIons& reporters = *FormDMReporterIons;
    FormMain->Annotatereporterions1.Click();
    reporters.CheckListReporterIons.SetSelected(0, true);
    reporters.BKeyPeaks.Click();

    Counts counts;
    for (size_t r = 1; r < ScanResults.size(); ++r)
      counts.glycanNamed += ScanResults[r].ResultGroup == 6 && ScanResults[r].note.str().starts_with("Glycan residues");
    for (size_t s = 1; s < Scans.size(); ++s) {
      bool reporter = false;
      for (const PeakLabel& label : Scans[s].peaktype) reporter |= label == "MREP";
      counts.reporterScans += reporter;
      EXPECT_EQ(reporter, Scans[s].FlagReporterIon) << s;
    }
    return counts;
  }
};

TEST_F(DataMiningRealDataTest, GlycopeptideScansShowGlycanSpacingsAndTheHexNAcReporter) {
  const std::string glyco = RealDataFolder("glyco_agp_qtof");
  const std::string albumin = RealDataFolder("xl_hsa_bs3");
  if (glyco.empty() || albumin.empty()) GTEST_SKIP() << "real data not present";
  const Counts agp = Mine(glyco + "/20150710_3um_AGP_001_29_30.preprocessed.mgf");
  ScanResults.assign(1, TScanResult{});  // the second run starts without the first one's results
  ResultCount = 0;
  const Counts hsa = Mine(albumin + "/HSA_BS3_example.mgf");
  // The peak list holds no peak charges, so the glycan losses of the multiply charged
  // Y ions go unseen; the singly charged oxonium ions (204, 366, 528, 657) pair.
  EXPECT_GT(agp.glycanNamed, hsa.glycanNamed);
  EXPECT_GT(agp.reporterScans, 5 * hsa.reporterScans);
  EXPECT_EQ(agp.glycanNamed, 30);
  EXPECT_EQ(hsa.glycanNamed, 17);
  EXPECT_EQ(agp.reporterScans, 235);
  EXPECT_EQ(hsa.reporterScans, 25);
}

}  // namespace

// The scan-set tools on a real serum-albumin run after a linear search: the saved scans,
// the deconvoluted peak list (searched again) and the combined precursors read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "input/mgf_reader.h"
#include "search_run_fixture.h"
#include "support/real_data.h"
#include "tools/form_collapse.h"
#include "tools/form_deconvolute.h"
#include "tools/form_save_scans.h"
#include "ui/numbers.h"

namespace {

class ScanSetsRealData : public SearchRunTest {
 protected:
  // The scans of a written file as the MGF reader reads them; the loaded scans stay.
  static std::vector<TScan> ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<TScan> loaded;
    loaded.swap(Scans);
    Scans.resize(1);
    ReadMGFText(text.str(), path, 0);
    std::vector<TScan> read;
    read.swap(Scans);
    Scans.swap(loaded);
    return read;
  }
  // The peptide sequences of the top results scoring at least `score`.
  static std::set<std::string> TopPeptides(float score) {
    std::set<std::string> found;
    for (const auto& [scan, top] : TopResults())
      if (std::get<2>(top) >= score) found.insert(std::get<1>(top));
    return found;
  }
};

TEST_F(ScanSetsRealData, SavedDeconvolutedAndCombinedScansReadBack) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  SearchAlbuminRun(dir);
  ASSERT_TRUE(host_->Shown("Search Done!"));

  // The scans with a result of at least `cutoff`.
  auto scoring = [](float cutoff) {
    std::vector<size_t> scans;
    for (size_t s = 1; s < Scans.size(); ++s) {
      bool any = false;
      for (size_t r = 1; r < ScanResults.size(); ++r)
        any |= ScanResults[r].ScanID == static_cast<int>(s) && ScanResults[r].resultscore >= cutoff;
      if (any) scans.push_back(s);
    }
    return scans;
  };
  auto saveScans = [&](const std::string& name) {
    host_->modalActions.push_back([&] {
      host_->files.push_back({(root_ / name).string()});
      FSaveScans->Button1.Click();
    });
    FormMain->SacescanstonewMGF1.Click();
    return ReadBack((root_ / (name + ".mgf")).string());
  };
  // "OK!" with a cut-off above every result of the run takes no scan: no file is written
  // and the user is told which.
  float best = 0;
  for (size_t r = 1; r < ScanResults.size(); ++r) best = std::max(best, ScanResults[r].resultscore);
  const int above = static_cast<int>(best) + 1;
  host_->messages.clear();
  ASSERT_TRUE(scoring(static_cast<float>(above)).empty());
  FSaveScans->EMyCutoff.SetText(std::to_string(above));
  saveScans("defaults");
  EXPECT_FALSE(std::filesystem::exists(root_ / "defaults.mgf"));
  EXPECT_EQ(host_->messages,
            std::vector<std::string>{"No scan to export: " + (root_ / "defaults.mgf").string() + " was not written"});
  // With the cut-off lowered as this run needs: the peaks back unchanged but for the
  // written precision.
  FSaveScans->EMyCutoff.SetText("10");
  const std::vector<size_t> expected = scoring(10);
  ASSERT_GT(expected.size(), 20u);
  const std::vector<TScan> saved = saveScans("saved");
  ASSERT_EQ(saved.size(), expected.size() + 1);
  for (size_t k = 1; k < saved.size(); ++k) {
    const TScan& was = Scans[expected[k - 1]];
    const TScan& now = saved[k];
    SCOPED_TRACE(was.title);
    EXPECT_EQ(now.title, was.title);
    EXPECT_EQ(now.precursor, was.precursor);
    EXPECT_EQ(now.numcharge, was.numcharge);
    EXPECT_EQ(now.finnegan, std::to_string(k));
    ASSERT_EQ(now.mz.size(), was.mz.size());
    for (size_t p = 1; p < was.mz.size(); ++p) {
      EXPECT_NEAR(now.mz[p], was.mz[p], 5.1e-5 + 1e-7 * was.mz[p]);
      EXPECT_EQ(now.intensity[p], static_cast<float>(ui::Round(was.intensity[p])));
    }
  }
  const std::set<std::string> first = TopPeptides(10);
  std::cout << saved.size() - 1 << " scans saved; " << first.size() << " peptides top-scoring at 10 or more\n";

  // The deconvoluted file: ascending singly charged peaks.
  host_->files.push_back({(root_ / "decon").string()});
  FormDeconvolute->Button1.Click();
  ASSERT_TRUE(host_->Shown("scans deconvoluted ok!"));
  const std::vector<TScan> decon = ReadBack((root_ / "decon.mgf").string());
  ASSERT_GT(decon.size(), 100u);
  for (size_t k = 1; k < decon.size(); ++k) {
    EXPECT_EQ(decon[k].charge, "CHARGE=1+");
    if (!decon[k].mz.empty()) EXPECT_TRUE(std::is_sorted(decon[k].mz.begin() + 1, decon[k].mz.end())) << decon[k].title;
  }

  // The combined precursors, from the reloaded run: one scan per written precursor. The
  // reload asks before the cut-off the search copied skips 33 of the 297 scans; skip them.
  host_->files.push_back({(root_ / "run").string()});
  host_->answers.push_back(ui::mbYes);
  FormCollapse->Button1.Click();
  EXPECT_TRUE(host_->answers.empty()) << "the reload did not ask";
  int written = 0;
  for (size_t k = 1; k < UniquePrecursors.size(); ++k) written += UniquePrecursors[k].precursor > 0;
  EXPECT_EQ(ReadBack((root_ / "run_comb.mgf").string()).size(), static_cast<size_t>(written) + 1);
  EXPECT_GT(written, 100);

  // The deconvoluted file searched as such finds many of the first search's peptides.
  FormMain->Clearfileselection1.Click();
  host_->files.push_back({(root_ / "decon.mgf").string()});
  host_->answers.push_back(ui::mbCancel);
  FormMain->CIDHCD1.Click();
  FormMain->Deconvolutedscans1.Click();
  FormMain->RbZ1up.SetChecked(true);
  host_->messages.clear();
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  std::set<std::string> again;
  for (const std::string& peptide : TopPeptides(0))
    if (first.count(peptide)) again.insert(peptide);
  std::cout << again.size() << " of them found again in the deconvoluted scans\n";
  EXPECT_EQ(again.size(), 47u);
}

}  // namespace

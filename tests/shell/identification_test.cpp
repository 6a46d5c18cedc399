// Whole searches that must identify: a run simulated from real proteins hidden among
// thousands of others, and a real run whose linear identifications were published.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "published_psms.h"
#include "search/level_zero.h"
#include "search_run_fixture.h"
#include "support/gunzip.h"
#include "support/real_data.h"
#include "support/scaled_peak_list.h"

namespace {

constexpr const char* kDatabank = "/usr/share/doc/mmseqs2/example-data/DB.fasta.gz";

struct FastaEntry {
  std::string header, sequence;
};

std::vector<FastaEntry> ReadFasta(const std::string& text) {
  std::vector<FastaEntry> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '>')
      out.push_back({line, ""});
    else if (!out.empty())
      out.back().sequence += line;
  }
  return out;
}

}  // namespace

TEST_F(SearchRunTest, ASimulatedRunIsIdentifiedAmongThousandsOfProteinsWithDecoys) {
  const std::vector<FastaEntry> databank = ReadFasta(Gunzip(kDatabank));
  ASSERT_GE(databank.size(), 3000u);
  // Every 100th of the first 3,000 entries is in the sample: 30 proteins, up to 10
  // peptides each, each peptide seen in two scans.
  std::mt19937 random(11);
  std::vector<sim::Spectrum> run;
  std::string fasta;
  for (size_t i = 0; i < 3000; ++i) {
    fasta += databank[i].header + "\n" + databank[i].sequence + "\n";
    if (i % 100 != 0) continue;
    int taken = 0;
    for (const std::string& peptide : sim::TrypticPeptides(databank[i].sequence)) {
      if (taken++ == 10) break;
      for (int copy = 0; copy < 2; ++copy)
        run.push_back(sim::Simulate(peptide, 2, random, {.keep = 0.6, .mzErrorDa = 0.02, .noisePeaks = 60}));
    }
  }
  ASSERT_GT(run.size(), 200u);
  LoadFasta(fasta);
  ChoosePeakList(sim::Mgf(run));
  FormMain->RbRevDecoys.SetChecked(true);
  host_->answers.push_back(ui::mbOK);  // decoys for a search this large, too
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));

  int own = 0, decoys = 0, identified = 0, accepted = 0, acceptedDecoys = 0;
  std::vector<std::pair<float, bool>> tops;  // score, decoy
  for (size_t s = 1; s < Scans.size(); ++s) {
    const int top = Scans[s].Topresult;
    if (top < 1) continue;
    const TScanResult& r = ScanResults[static_cast<size_t>(top)];
    const TProtein& p = Proteins[static_cast<size_t>(r.ProteinAID)];
    ++identified;
    tops.emplace_back(r.resultscore, p.isdecoy);
    if (p.isdecoy) ++decoys;
    if (r.resultscore >= static_cast<float>(HiScore)) {
      ++accepted;
      if (p.isdecoy) ++acceptedDecoys;
    }
    if (SameMass(std::string(p.Peptides[static_cast<size_t>(r.PeptideAID)].sequence)) == SameMass(run[s - 1].peptide)) ++own;
  }
  // Target-decoy counting over the best result of each scan: the most targets at a score
  // above which decoys stay within 1 % of them.
  std::sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  int targets = 0, seenDecoys = 0, atOnePercent = 0;
  for (const auto& [score, decoy] : tops) {
    (decoy ? seenDecoys : targets) += 1;
    if (seenDecoys * 100 <= targets) atOnePercent = targets;
  }
  std::cout << own << " of " << run.size() << " scans with their own peptide on top, " << decoys
            << " decoys among " << identified << " top results, " << acceptedDecoys << " among the " << accepted
            << " scoring at least " << HiScore << ", " << atOnePercent << " at 1 % FDR\n";
  EXPECT_GE(own * 10, static_cast<int>(run.size()) * 8);
  EXPECT_LE(decoys * 20, identified);
  // Decoys carry their targets' modifications, so they compete as true wrong answers do:
  // the default cut-off keeps them near 1 % of what it accepts, and most scans are
  // identified at 1 % FDR.
  EXPECT_LE(acceptedDecoys * 50, accepted);
  EXPECT_GE(atOnePercent * 4, static_cast<int>(run.size()) * 3);
}

// The same run in small intensity units (every intensity times 1e-4) finds the same: a
// file's unit does not change which candidate of a scan comes first.
TEST_F(SearchRunTest, ALinearSearchOfRealAlbuminDataFindsPublishedIdentifications) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  // The published linear target identifications: scan number and plain sequence.
  const std::map<std::string, std::string> published = PublishedLinearPsms(dir + "/HSA_BS3_identifications.csv");
  ASSERT_EQ(published.size(), 122u);
  const std::string small = (root_ / "HSA_BS3_small_units.mgf").string();
  WriteScaledPeakList(dir + "/HSA_BS3_example.mgf", small, 1e-4);
  FormMain->EintensityCutoff.SetText("0");  // the scans in small units are not skipped
  SearchAlbuminRun(dir);
  for (const bool smallUnits : {false, true}) {
    SCOPED_TRACE(smallUnits ? "small units" : "as published");
    if (smallUnits) {
      FormMain->Clearfileselection1Click();
      host_->files.push_back({small});
      host_->answers.push_back(ui::mbCancel);
      FormMain->CIDHCD1.Click();
      FormMain->LOADselectedfiles1Click();
      host_->messages.clear();
      Start();
    }
    ASSERT_TRUE(host_->Shown("Search Done!"));
    int found = 0;
    for (size_t s = 1; s < Scans.size(); ++s) {
      const auto it = published.find(Scans[s].finnegan);
      const int top = Scans[s].Topresult;
      if (it == published.end() || top < 1) continue;
      const TScanResult& r = ScanResults[static_cast<size_t>(top)];
      const std::string sequence(Proteins[static_cast<size_t>(r.ProteinAID)].Peptides[static_cast<size_t>(r.PeptideAID)].sequence);
      if (SameMass(sequence) == it->second) ++found;
    }
    std::cout << found << " of " << published.size() << " published linear identifications found as top results\n";
    EXPECT_EQ(found, 85);
  }
}

// Serum albumin behind the 20,000 proteins of a databank, searched with the program's
// defaults: the pre-filters must let the deep search see it.
TEST_F(SearchRunTest, SerumAlbuminBehindTwentyThousandProteinsReachesTheDeepSearch) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty() || !std::filesystem::exists(kDatabank)) GTEST_SKIP() << "real data not present";
  std::ifstream albumin(dir + "/P02768_HSAActive.fasta");
  std::stringstream text;
  text << Gunzip(kDatabank) << "\n" << albumin.rdbuf();
  LoadFasta(text.str());
  ASSERT_EQ(ProteinCount, 20001);
  const int hsa = 20001;
  ASSERT_NE(Proteins[hsa].Name.find("ALBU"), std::string::npos);
  host_->files.push_back({dir + "/HSA_BS3_example.mgf"});
  host_->answers.push_back(ui::mbCancel);
  FormMain->CIDHCD1.Click();
  Start();
  ASSERT_TRUE(host_->Shown("Search Done!"));
  // Every precursor of this run is triply charged or more, so level zero (charges 1 and 2)
  // has nothing to match and no protein scores there: none falls below its cut-off. START's
  // load turns level 1 from "2+ only" to a choice that admits these charges.
  int levelZeroPrecursors = 0;
  for (size_t u = 1; u < UniquePrecursors.size(); ++u) levelZeroPrecursors += LevelZeroPrecursorTakesPart(UniquePrecursors[u]);
  EXPECT_EQ(levelZeroPrecursors, 0);
  EXPECT_FALSE(FormMain->RbZ2.Checked());
  int passing = 0, forwarded = 0, albuminTop = 0;
  for (size_t p = 1; p < Proteins.size(); ++p) {
    passing += Proteins[p].LZPASS;
    forwarded += Proteins[p].L1accept;
  }
  for (size_t s = 1; s < Scans.size(); ++s)
    if (Scans[s].Topresult > 0 && ScanResults[static_cast<size_t>(Scans[s].Topresult)].ProteinAID == hsa) ++albuminTop;
  const TProtein& p = Proteins[hsa];
  std::cout << passing << " proteins pass level zero, " << forwarded << " forwarded; albumin: level-1 score "
            << p.L1score << ", rank " << p.L1Rank << ", top result of " << albuminTop << " scans\n";
  EXPECT_EQ(passing, 20001);
  EXPECT_EQ(forwarded, 100);
  EXPECT_TRUE(p.L1accept);
  EXPECT_EQ(p.L1Rank, 1);
  EXPECT_GE(albuminTop, 60);
  int searched = 0;
  for (const std::string& line : Log()) searched += line.rfind("Candidate: ", 0) == 0;
  EXPECT_EQ(searched, 100) << "the deep search reads the forwarded proteins";
}

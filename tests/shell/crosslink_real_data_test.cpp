// The cross-link search on two published BS3 data sets, driven as a search runs it: the
// peak lists and the FASTA loaded through the main window, tryptic peptides, BS3 selected,
// the candidates searched, evaluated and scored. The best cross-link of each scan is
// held against the residue pair the publication gives for that scan.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "crosslink/crosslink_postprocess.h"
#include "crosslink/crosslink_search.h"
#include "model/digest.h"
#include "program_test.h"
#include "search/modification_expansion.h"
#include "search/result_scoring.h"
#include "shell/settings_modifications.h"
#include "support/real_data.h"
#include "support/scaled_peak_list.h"

namespace {

namespace fs = std::filesystem;

// A residue pair as "accession:residue", the two ends in sorted order.
using Pair = std::pair<std::string, std::string>;
Pair MakePair(const std::string& a, int ra, const std::string& b, int rb) {
  std::string x = a + ":" + std::to_string(ra), y = b + ":" + std::to_string(rb);
  if (y < x) std::swap(x, y);
  return {x, y};
}

// CSV fields, with quoted fields that hold commas.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char ch : line) {
    if (ch == '"') quoted = !quoted;
    else if (ch == ',' && !quoted) out.emplace_back();
    else if (ch != '\r') out.back() += ch;
  }
  return out;
}

std::vector<std::vector<std::string>> ReadCsv(const fs::path& file, std::vector<std::string>& header) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  header = CsvFields(line);
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line))
    if (!line.empty()) rows.push_back(CsvFields(line));
  return rows;
}

int Column(const std::vector<std::string>& header, const std::string& name) {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return static_cast<int>(i);
  ADD_FAILURE() << "no column " << name;
  return 0;
}

// The accession of a FASTA protein name "sp|P02768-A|ALBU ...".
std::string Accession(const std::string& name) {
  const size_t a = name.find('|');
  const size_t b = a == std::string::npos ? std::string::npos : name.find('|', a + 1);
  return b == std::string::npos ? name : name.substr(a + 1, b - a - 1);
}

class CrosslinkRealData : public ProgramTest {
 protected:
  // Loads the files, digests, searches with BS3 and scores; the seconds it took.
  double Search(const std::vector<fs::path>& peakLists, const fs::path& fasta) {
    const auto start = std::chrono::steady_clock::now();
    TFormMain& m = *FormMain;
    host_->files.push_back({fasta.string()});
    m.BLoadFASTA.Click();
    std::vector<std::string> files;
    for (const fs::path& p : peakLists) files.push_back(p.string());
    host_->files.push_back(files);
    m.AddDataFiles("CID");
    m.LoadSelectedFiles(false);
    for (int k = 0; k < m.ListBoxProteases.Items.Count(); ++k)
      m.ListBoxProteases.SetSelected(k, m.ListBoxProteases.Items[k] == "Trypsin");
    m.Eskip.SetText("2");
    m.MainEms2tolerance.SetText("0.02");
    ToleranceDa = 0.03f;
    ToleranceMS2 = 0.02f;
    MinFragments = 4;
    MinXlinkIons = 5;
    for (TTypecrosslinker& linker : Crosslinkers) linker.Selected = linker.name == "DSS/BS3";
    // Carbamidomethylated cysteines, as the samples were prepared.
    ui::StringGrid& mods = m.SgModifications;
    for (int row = 1; row < mods.RowCount(); ++row)
      if (mods.Cells(mods.ColumnByHeader("Name"), row).starts_with("Carbamidomethyl (C)")) {
        mods.SetCheckBoxState(mods.ColumnByHeader("Include"), row, true);
        mods.SetCheckBoxState(mods.ColumnByHeader("Fixed mod"), row, true);
      }
    const ModificationSettings modifications = ReadModificationSettings();
    ReadModificationSelection(modifications);
    DigestProteins(true);
    for (size_t p = 1; p < Proteins.size(); ++p) Proteins[p].L1accept = Proteins[p].IncludeProtein = true;
    ApplyModifications(2, modifications);
    RunCrosslinkSearch();
    ScoreCrosslinkResults();
    BuildUniqueCrosslinks();
    AssignBestCrosslinkResults();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // The residue pair of the best cross-link result of each scan, by the scan's title.
  static std::map<std::string, Pair> BestPairByTitle() {
    std::map<std::string, std::pair<float, Pair>> best;
    for (size_t r = 1; r < ScanResults.size(); ++r) {
      const TScanResult& res = ScanResults[r];
      if (!res.Crosslink || res.Crosslinkpointer < 1 || res.Crosslinkpointer >= static_cast<int>(Crosslinks.size()))
        continue;
      const Tcrosslink& c = Crosslinks[static_cast<size_t>(res.Crosslinkpointer)];
      const std::string& title = Scans[static_cast<size_t>(res.ScanID)].title;
      auto it = best.find(title);
      if (it != best.end() && it->second.first >= res.resultscore) continue;
      best[title] = {res.resultscore, MakePair(Accession(Proteins[static_cast<size_t>(c.ProteinA)].Name), c.AbsoluteResA,
                                               Accession(Proteins[static_cast<size_t>(c.ProteinB)].Name), c.AbsoluteResB)};
    }
    std::map<std::string, Pair> out;
    for (const auto& [title, entry] : best) out[title] = entry.second;
    return out;
  }
};

// " scan=N" of a title, -1 when absent.
int ScanNumber(const std::string& title) {
  static const std::regex scan(R"(scan=(\d+))");
  std::smatch m;
  return std::regex_search(title, m, scan) ? std::stoi(m[1]) : -1;
}

// As published, and in small intensity units (every intensity times 1e-4): a file's unit
// does not change which candidate of a scan comes first.
class CrosslinkRealDataUnits : public CrosslinkRealData, public ::testing::WithParamInterface<double> {};

TEST_P(CrosslinkRealDataUnits, PolymeraseTwoAgreesWithThePublishedPairs) {
  const fs::path dir = RealDataFolder("xl_polII_bs3");
  if (dir.empty()) GTEST_SKIP() << "no real data here";
  std::vector<std::string> header;
  const auto rows = ReadCsv(dir / "PolII_XiVersion1.6.742_PSM_xiFDR1.1.27.csv", header);
  const int run = Column(header, "run"), scan = Column(header, "scan"), p1 = Column(header, "Protein1"),
            p2 = Column(header, "Protein2"), l1 = Column(header, "ProteinLinkPos1"), l2 = Column(header, "ProteinLinkPos2"),
            decoy = Column(header, "isDecoy"), fdr = Column(header, "fdr");
  std::map<std::pair<std::string, int>, Pair> published;
  std::set<Pair> publishedPairs;
  for (const auto& f : rows) {
    if (f.size() <= static_cast<size_t>(fdr) || f[static_cast<size_t>(decoy)] != "false" ||
        !(std::stod(f[static_cast<size_t>(fdr)]) <= 0.05))
      continue;
    const Pair pair = MakePair(f[static_cast<size_t>(p1)], std::stoi(f[static_cast<size_t>(l1)]), f[static_cast<size_t>(p2)],
                               std::stoi(f[static_cast<size_t>(l2)]));
    published[{f[static_cast<size_t>(run)], std::stoi(f[static_cast<size_t>(scan)])}] = pair;
    publishedPairs.insert(pair);
  }
  ASSERT_EQ(publishedPairs.size(), 140u);  // as residue pairs in either order

  std::vector<fs::path> mgfs;
  for (int k = 1; k <= 4; ++k) {
    const std::string name = "Rappsilber_CLMS_PolII_" + std::to_string(k) + ".mgf";
    mgfs.push_back(GetParam() == 1 ? dir / name : root_ / name);
    if (GetParam() != 1) WriteScaledPeakList((dir / name).string(), mgfs.back().string(), GetParam());
  }
  const double seconds = Search(mgfs, dir / "polII-uniprot.fasta");
  int scans = 0, agree = 0;
  std::set<Pair> found;
  for (const auto& [title, pair] : BestPairByTitle()) {
    // The reader keeps the whole TITLE line.
    const std::string name = title.starts_with("TITLE=") ? title.substr(6) : title;
    const std::string runName = name.substr(0, name.find('.'));
    const auto it = published.find({runName, ScanNumber(title)});
    if (it == published.end()) continue;
    ++scans;
    if (it->second == pair) {
      ++agree;
      found.insert(pair);
    }
  }
  std::printf("Pol II: %zu candidates, %d results; %d published scans with a cross-link, %d agree (%zu pairs) in %.2f s\n",
              Crosslinks.size() - 1, ResultCount, scans, agree, found.size(), seconds);
  // What this search gives today: a floor, so that a change that loses identifications shows.
  EXPECT_GE(scans, 177);
  EXPECT_GE(found.size(), 64u);
  // The published pairs found as the best cross-link of their scan, pinned. In small units
  // the candidates differ a little (the cross-link search weighs peaks by their intensity),
  // the scores do not.
  EXPECT_EQ(agree, GetParam() == 1 ? 149 : 151);
}

INSTANTIATE_TEST_SUITE_P(Units, CrosslinkRealDataUnits, ::testing::Values(1.0, 1e-4),
                         [](const auto& info) { return info.param == 1 ? "AsPublished" : "SmallUnits"; });

TEST_F(CrosslinkRealData, SerumAlbuminAgreesWithThePublishedPairs) {
  const fs::path dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "no real data here";
  std::ifstream fastaIn(dir / "P02768_HSAActive.fasta");
  std::string line, sequence;
  std::getline(fastaIn, line);
  while (std::getline(fastaIn, line)) sequence += line.substr(0, line.find('\r'));
  std::vector<std::string> header;
  const auto rows = ReadCsv(dir / "HSA_BS3_identifications.csv", header);
  const int s1 = Column(header, "PepSeq 1"), s2 = Column(header, "PepSeq 2"), k1 = Column(header, "LinkPos 1"),
            k2 = Column(header, "LinkPos 2"), d1 = Column(header, "Decoy 1"), d2 = Column(header, "Decoy 2"),
            id = Column(header, "ScanId");
  // Residues of a peptide in xi's notation: the upper-case letters.
  auto residues = [](const std::string& p) {
    std::string r;
    for (char ch : p)
      if (ch >= 'A' && ch <= 'Z') r += ch;
    return r;
  };
  std::map<int, Pair> published;
  for (const auto& f : rows) {
    if (f[static_cast<size_t>(s2)].empty() || f[static_cast<size_t>(d1)] != "False" || f[static_cast<size_t>(d2)] != "False")
      continue;
    const size_t a = sequence.find(residues(f[static_cast<size_t>(s1)]));
    const size_t b = sequence.find(residues(f[static_cast<size_t>(s2)]));
    if (a == std::string::npos || b == std::string::npos) continue;
    published[ScanNumber(f[static_cast<size_t>(id)])] =
        MakePair("P02768-A", static_cast<int>(a) + std::stoi(f[static_cast<size_t>(k1)]), "P02768-A",
                 static_cast<int>(b) + std::stoi(f[static_cast<size_t>(k2)]));
  }
  ASSERT_EQ(published.size(), 164u);

  const double seconds = Search({dir / "HSA_BS3_example.mgf"}, dir / "P02768_HSAActive.fasta");
  int scans = 0, agree = 0;
  for (const auto& [title, pair] : BestPairByTitle()) {
    const auto it = published.find(ScanNumber(title));
    if (it == published.end()) continue;
    ++scans;
    agree += it->second == pair;
  }
  std::printf("HSA: %zu candidates, %d results; %d published scans with a cross-link, %d agree in %.2f s\n",
              Crosslinks.size() - 1, ResultCount, scans, agree, seconds);
  EXPECT_GE(scans, 54);
  EXPECT_GE(agree, 48);
}

}  // namespace

// The hunt for chosen residue pairs on the published BS3 cross-links of serum albumin: no
// albumin structure ships in a Debian package, so the test writes one (the chain as "A"
// numbered from 1, its C-alpha atoms on a helix), loads it in the structure window and
// hunts the published lysine pairs in the data set's peak list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "crosslink/form_custom_xlink.h"
#include "crosslink/form_pdb.h"
#include "search_run_fixture.h"
#include "support/real_data.h"

namespace {

namespace fs = std::filesystem;

// Splits at every comma, with no quoting, and drops carriage returns; n commas always give n + 1
// fields, so an empty line gives one empty field.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char ch : line) {
    if (ch == ',') out.emplace_back();
    else if (ch != '\r') out.back() += ch;
  }
  return out;
}

// The chain as C-alpha atoms on an ideal helix, residue i numbered i.
std::string HelixPdb(const std::string& sequence) {
  // names.at throws std::out_of_range for any letter outside these twenty, so the sequence may
  // hold only these letters.
  static const std::map<char, const char*> names = {
      {'G', "GLY"}, {'A', "ALA"}, {'V', "VAL"}, {'L', "LEU"}, {'I', "ILE"}, {'P', "PRO"}, {'C', "CYS"},
      {'M', "MET"}, {'T', "THR"}, {'S', "SER"}, {'H', "HIS"}, {'Y', "TYR"}, {'R', "ARG"}, {'F', "PHE"},
      {'W', "TRP"}, {'K', "LYS"}, {'E', "GLU"}, {'Q', "GLN"}, {'D', "ASP"}, {'N', "ASN"}};
  std::string text = "HEADER    SERUM ALBUMIN ON A HELIX\n";
  char line[96];
  for (size_t i = 0; i < sequence.size(); ++i) {
    // Each residue turns 1.745 radians on a circle of radius 2.3 around x = y = 10 and rises 1.5
    // along z. Residue 1, with t = 0, sits at (12.3, 10, 1).
    const double t = 1.745 * static_cast<double>(i);
    // Only a C-alpha atom is written per residue, and its serial and residue number are both i + 1
    // in chain A.
    std::snprintf(line, sizeof line, "ATOM  %5zu  CA  %s A%4zu    %8.3f%8.3f%8.3f  1.00  0.00           C\n", i + 1,
                  names.at(sequence[i]), i + 1, 2.3 * std::cos(t) + 10, 2.3 * std::sin(t) + 10, 1.5 * static_cast<double>(i) + 1);
    text += line;
  }
  return text + "END\n";
}

using StructureHuntRealData = SearchRunTest;

TEST_F(StructureHuntRealData, PublishedLysinePairsOfSerumAlbumin) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  // Without the data set the test is skipped, not failed.
  if (dir.empty()) GTEST_SKIP() << "no real data here";
  std::ifstream fasta(dir + "/P02768_HSAActive.fasta");
  std::string line, sequence;
  // The FASTA header line is dropped; the other lines are joined, each cut at its carriage return.
  std::getline(fasta, line);
  while (std::getline(fasta, line)) sequence += line.substr(0, line.find('\r'));

  // The published pairs whose two link residues are lysines, each once.
  std::ifstream csv(dir + "/HSA_BS3_identifications.csv");
  std::getline(csv, line);
  const std::vector<std::string> header = CsvFields(line);
  auto column = [&](const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return i;
    // An unknown header is recorded as a failure, and column 0 is returned so the test can go on.
    ADD_FAILURE() << name;
    return size_t{0};
  };
  const size_t s1 = column("PepSeq 1"), s2 = column("PepSeq 2"), k1 = column("LinkPos 1"), k2 = column("LinkPos 2"),
               d1 = column("Decoy 1"), d2 = column("Decoy 2");
  // Keeps the capital letters only, so modification marks in the peptide text do not stop the
  // search in the sequence.
  auto residues = [](const std::string& p) {
    std::string r;
    for (char ch : p)
      if (ch >= 'A' && ch <= 'Z') r += ch;
    return r;
  };
  std::set<std::pair<int, int>> pairs;
  while (std::getline(csv, line)) {
    const std::vector<std::string> f = CsvFields(line);
    // Rows are skipped when they are too short to hold Decoy 2 or have no second peptide. A row is
    // also skipped when either side is not "False", so a decoy side drops it.
    if (f.size() <= d2 || f[s2].empty() || f[d1] != "False" || f[d2] != "False") continue;
    // Each peptide is placed at its first occurrence in the sequence.
    const size_t a = sequence.find(residues(f[s1])), b = sequence.find(residues(f[s2]));
    if (a == std::string::npos || b == std::string::npos) continue;
    // The 0-based start plus the 1-based link position gives the 1-based residue. For example, a
    // peptide found at index 10 with LinkPos 3 gives residue 13, which is sequence[12].
    const int ra = static_cast<int>(a) + std::stoi(f[k1]), rb = static_cast<int>(b) + std::stoi(f[k2]);
    if (sequence[static_cast<size_t>(ra - 1)] != 'K' || sequence[static_cast<size_t>(rb - 1)] != 'K') continue;
    // The smaller residue is stored first, so A-B and B-A are one pair in the set.
    pairs.insert({std::min(ra, rb), std::max(ra, rb)});
  }
  ASSERT_GT(pairs.size(), 10u);

  ASSERT_TRUE(ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl());
  host_->files.push_back({dir + "/HSA_BS3_example.mgf"});
  // A question asked while loading is answered with Cancel.
  host_->answers.push_back(ui::mbCancel);
  FormMain->CIDHCD1.Click();
  FormMain->LoadSelectedFiles(false);
  ASSERT_GT(Scans.size(), 200u);

  host_->files.push_back({Write("albumin.pdb", HelixPdb(sequence))});
  FormCrossLinkHeatmap->Button3.Click();
  ASSERT_TRUE(PDBLoaded);
  // PDBResidues has one entry more than the sequence, since residues are numbered from 1.
  ASSERT_EQ(PDBResidues.size(), sequence.size() + 1);

  TFormCustomXlink& hunt = *FormCustomXlink;
  hunt.Show();
  // If several entries start with "DSS/BS3 : ", the last one stays selected; the Click then
  // applies it to the edits.
  for (int k = 0; k < hunt.CustXLbXlinkers.Items.Count(); ++k)
    if (hunt.CustXLbXlinkers.Items[k].starts_with("DSS/BS3 : ")) hunt.CustXLbXlinkers.SetItemIndex(k);
  hunt.CustXLbXlinkers.Click();
  ASSERT_EQ(hunt.ECXDelta.Text(), "138.068");
  ui::StringGrid& list = hunt.SgCustXlinks;
  int row = 0;
  for (const auto& [a, b] : pairs) {
    // Row 0 is the header, so pair n goes into row n. Each row names chain A and "K" with the
    // residue number on both sides.
    list.SetRowCount(++row + 1);
    for (auto [col, text] : std::vector<std::pair<int, std::string>>{
             {0, "1"}, {1, "1"}, {2, "A"}, {3, "K " + std::to_string(a)}, {4, "A"}, {5, "K " + std::to_string(b)}})
      list.SetCell(col, row, text);
  }
  // Button42 runs the hunt, which adds the albumin sequence as protein 1.
  hunt.Button42.Click();
  ASSERT_EQ(Proteins.size(), 2u);
  EXPECT_EQ(Proteins[1].Sequence, sequence);

  std::set<std::pair<int, int>> found;
  // Results are counted from index 1; each result's Crosslinkpointer picks its cross-link, whose
  // residues are stored smaller first, like the published pairs.
  for (size_t r = 1; r < ScanResults.size(); ++r) {
    const Tcrosslink& c = Crosslinks[static_cast<size_t>(ScanResults[r].Crosslinkpointer)];
    found.insert({std::min(c.AbsoluteResA, c.AbsoluteResB), std::max(c.AbsoluteResA, c.AbsoluteResB)});
  }
  int published = 0;
  // Counts the found pairs that are also in the published set.
  for (const auto& pair : found) published += pairs.count(pair) > 0;
  std::printf("HSA hunt: %zu published K-K pairs hunted, %d results, %zu pairs found, %d of them published\n",
              pairs.size(), ResultCount, found.size(), published);
  // What the hunt finds today with the window's defaults (0.1 Da, three fragment ions).
  EXPECT_EQ(pairs.size(), 42u);
  EXPECT_EQ(ResultCount, 70);
  EXPECT_EQ(static_cast<int>(found.size()), 23);
  EXPECT_EQ(published, static_cast<int>(found.size())) << "only the listed pairs are hunted";
}

}  // namespace

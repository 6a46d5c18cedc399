// How often the first step ranks the terminal blocks of simulated tryptic peptides of
// real proteins among its first five rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "denovo_fixture.h"
#include "input/deisotope.h"
#include "input/scan_peaks.h"
#include "input/scan_statistics.h"
#include "support/gunzip.h"
#include "support/simulated_run.h"

namespace {

constexpr const char* kDatabank = "/usr/share/doc/mmseqs2/example-data/DB.fasta.gz";
constexpr size_t kPeptides = 200;

using DenovoFindsTest = DenovoTest;

std::vector<std::string> PickPeptides(const std::string& fasta) {
  std::vector<std::string> all;
  std::set<std::string> seen;
  std::string sequence;
  auto take = [&] {
    for (const std::string& p : sim::TrypticPeptides(sequence, 8, 16))
      if (p.find('C') == std::string::npos && seen.insert(p).second) all.push_back(p);
    sequence.clear();
  };
  size_t pos = 0;
  while (pos < fasta.size() && all.size() < 20000) {
    size_t end = fasta.find('\n', pos);
    if (end == std::string::npos) end = fasta.size();
    if (fasta[pos] == '>')
      take();
    else
      sequence.append(fasta, pos, end - pos);
    pos = end + 1;
  }
  take();
  std::mt19937 random(4553);
  std::shuffle(all.begin(), all.end(), random);
  all.resize(std::min(all.size(), kPeptides));
  return all;
}

// One scan per peptide, prepared as a loaded run's scans are: isotope clusters, most
// intense peak, relative intensities, ranks and loss peaks.
void MakeScans(const std::vector<std::string>& peptides) {
  std::mt19937 random(53);
  sim::SpectrumShape clean;
  clean.keep = 1.0;
  clean.noisePeaks = 8;
  clean.mzErrorDa = 0.01;
  std::vector<char> claimed;
  for (const std::string& p : peptides) {
    const sim::Spectrum s = sim::Simulate(p, 2, random, clean);
    TScan& scan = AppendNewScan();
    std::vector<float> mz, intensity;
    for (const auto& [m, i] : s.peaks) {
      mz.push_back(static_cast<float>(m));
      intensity.push_back(static_cast<float>(i));
    }
    StorePeaks(scan, mz.data(), intensity.data(), nullptr, mz.size());
    scan.numcharge = 2;
    scan.precursor = static_cast<float>(s.precursorMz);
    scan.precursormass = PrecursorMass(scan.precursor, 2);
    DeisotopeScan(scan, IsotopeAlgorithm::I, TDeisotopeSettings{}, claimed);
  }
  AnnotateMostIntensePeak();
  CalculateRelativeIntensities();
  RankIntensities();
  DelossScans();
}

std::string AsLibraryLetters(std::string s) {
  std::replace(s.begin(), s.end(), 'L', 'I');
  return s;
}

// Scans whose true terminal block, or a block of the same ladder within 0.2, is among
// the first five rows of the step grid.
int TopFive(TFormDenovo& form, const std::vector<std::string>& peptides, bool bSeries) {
  const DenovoBlockList& list = bSeries ? DenovoBlocksB : DenovoBlocksY;
  std::map<std::string, size_t, std::less<>> index;
  for (size_t i = 0; i < list.size(); ++i) index.emplace(std::string(list.sequence(i)), i);
  int found = 0;
  for (size_t s = 0; s < peptides.size(); ++s) {
    const std::string& p = peptides[s];
    const auto truth = index.find(AsLibraryLetters(bSeries ? p.substr(0, 4) : p.substr(p.size() - 4)));
    if (truth == index.end()) continue;
    CurrentScan = static_cast<int>(s) + 1;
    bSeries ? form.DenovoB() : form.DenovoY();
    const ui::StringGrid& g = form.SgDeNovoB1;
    for (int r = 1; r <= 5 && r < g.RowCount(); ++r) {
      const std::string cell = g.Cells(g.ColumnByHeader("#"), r);
      if (cell.empty()) break;
      const size_t j = std::stoul(cell);
      bool same = list.residues(j) == 4;
      for (int k = 1; k <= 4 && same; ++k) same = std::fabs(list.IonMz(j, k) - list.IonMz(truth->second, k)) <= 0.2f;
      if (same) {
        ++found;
        break;
      }
    }
  }
  return found;
}

TEST_F(DenovoFindsTest, TerminalBlocksOfSimulatedTrypticPeptidesRankInTheTopFive) {
  const std::string fasta = Gunzip(kDatabank);
  if (fasta.empty()) GTEST_SKIP() << "the example databank of mmseqs2-examples is not installed";
  const std::vector<std::string> peptides = PickPeptides(fasta);
  ASSERT_EQ(peptides.size(), kPeptides);
  std::string reason;
  ASSERT_TRUE(WriteBlockLibrary(BlockLibraryKind::DNC3, DataDir, reason)) << reason;
  ASSERT_TRUE(WriteBlockLibrary(BlockLibraryKind::DNI4, DataDir, reason)) << reason;
  MakeScans(peptides);

  F().Rb4Block.SetChecked(true);
  F().CbTrypticDigest.SetChecked(true);
  F().RbDny.SetChecked(true);
  F().ReLoadBlocks(0, true);
  ASSERT_EQ(DenovoBlocksY.size(), 13719u);
  const int y = TopFive(F(), peptides, false);

  F().RbDnb.SetChecked(true);
  F().ReLoadBlocks(0, true);
  ASSERT_EQ(DenovoBlocksB.size(), 130322u);
  const int b = TopFive(F(), peptides, true);

  std::printf("true C-terminal block in the top five of %zu scans: %d; N-terminal: %d\n", kPeptides, y, b);
  // The row score sums the relative intensities of whatever peaks a ladder meets, so the
  // y ladders of wrong blocks that land on b ions, and strong peaks met by three of four
  // ions, outrank the true block in most scans. Pinned, so a change of the scoring shows.
  EXPECT_EQ(y, 5);
  EXPECT_EQ(b, 3);
}

}  // namespace

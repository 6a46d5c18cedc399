// How often the first step ranks the terminal blocks of simulated tryptic peptides of
// real proteins among its first five rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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
#include "ui/files.h"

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

namespace {

bool Fillable(size_t n) { return n == 0 || (n >= 4 && (Fillable(n - 4) || Fillable(n - 5))); }

// Block sizes from the C-terminus: 4 wherever the rest can still be filled, else 5.
std::vector<int> BlockPlan(size_t length) {
  std::vector<int> plan;
  while (length > 0) {
    const int size = length >= 4 && Fillable(length - 4) ? 4 : 5;
    plan.push_back(size);
    length -= static_cast<size_t>(size);
  }
  return plan;
}

double Residues(const std::string& s) {
  double m = 0;
  for (char c : s) m += ResidueMass(static_cast<char16_t>(c), 0);
  return m;
}

// The row of the step grid whose block has the true block's y ladder at this offset.
int TrueRow(const ui::StringGrid& g, const std::string& block, double offset) {
  const DenovoBlockList& list = DenovoBlocksY;
  const int n = static_cast<int>(block.size());
  for (int r = 1; r < g.RowCount(); ++r) {
    const std::string cell = g.Cells(g.ColumnByHeader("#"), r);
    if (cell.empty() || cell[0] == 'T') continue;
    const size_t j = std::stoul(cell);
    if (j >= list.size() || list.residues(j) != n) continue;
    bool same = true;
    for (int k = 1; k <= n && same; ++k) {
      const double ion = offset + Residues(block.substr(static_cast<size_t>(n - k))) + 18.0105647 + HydrogenMass;
      same = std::fabs(list.IonMz(j, k) - ion) <= 0.2;
    }
    if (same) return r;
  }
  return -1;
}

// The five-residue libraries as the program writes them, cut to every 50th line and the
// blocks the peptides are made of (where the library holds them), in library order. Each
// step still chooses, loads, fragments and scores a library; scoring 2.5 million blocks
// per step under the sanitizers took minutes and tested nothing more.
void WriteCutFiveResidueLibraries(const std::vector<std::string>& peptides) {
  std::set<std::string> blocks;
  for (const std::string& p : peptides) {
    size_t end = p.size();
    for (int size : BlockPlan(p.size())) {
      blocks.insert(AsLibraryLetters(p.substr(end - static_cast<size_t>(size), static_cast<size_t>(size))));
      end -= static_cast<size_t>(size);
    }
  }
  for (auto kind : {BlockLibraryKind::DNC5, BlockLibraryKind::DNI5}) {
    const std::string full = BlockLibraryText(kind);
    std::string cut;
    size_t line = 0;
    for (size_t pos = 0; pos < full.size(); ++line) {
      const size_t end = full.find('\n', pos) + 1;
      const std::string_view text(full.data() + pos, end - pos);
      if (line % 50 == 0 || blocks.count(std::string(text.substr(0, text.find('\t'))))) cut += text;
      pos = end;
    }
    std::ofstream(ui::JoinPath(DataDir, std::string(BlockLibraryName(kind)) + ".txt"), std::ios::binary) << cut;
  }
}

TEST_F(DenovoFindsTest, AScriptedUserSequencesMostSimulatedTrypticPeptides) {
  const std::string fasta = Gunzip(kDatabank);
  if (fasta.empty()) GTEST_SKIP() << "the example databank of mmseqs2-examples is not installed";
  std::vector<std::string> peptides;
  for (const std::string& p : PickPeptides(fasta))
    if (p.size() != 11 && peptides.size() < 20) peptides.push_back(p);
  std::string reason;
  for (auto kind : {BlockLibraryKind::DNC3, BlockLibraryKind::DNI4})
    ASSERT_TRUE(WriteBlockLibrary(kind, DataDir, reason)) << reason;
  WriteCutFiveResidueLibraries(peptides);
  MakeScans(peptides);
  F().CbTrypticDigest.SetChecked(true);
  F().RbDny.SetChecked(true);
  int sequenced = 0;
  for (size_t s = 0; s < peptides.size(); ++s) {
    const std::string& p = peptides[s];
    const std::vector<int> plan = BlockPlan(p.size());
    CurrentScan = static_cast<int>(s) + 1;
    host_->messages.clear();
    (plan[0] == 4 ? F().Rb4Block : F().Rb5Block).SetChecked(true);
    F().BDeNovo.Click();
    size_t end = p.size();
    double offset = 0;
    bool lost = false;
    for (size_t step = 0; step < plan.size() && !lost; ++step) {
      const std::string block = p.substr(end - static_cast<size_t>(plan[step]), static_cast<size_t>(plan[step]));
      ui::StringGrid& g = *F().SgDeNovo[step + 1];
      const int row = TrueRow(g, block, offset);
      if (row < 0) {
        lost = true;
        break;
      }
      g.ClickCell(0, row);
      if (step + 1 < plan.size()) (plan[step + 1] == 4 ? F().Rb4Block : F().Rb5Block).SetChecked(true);
      F().Baccept.Click();
      offset += Residues(block);
      end -= static_cast<size_t>(plan[step]);
    }
    const std::string done = "Mass match ! Here is your peptide: ";
    if (!lost && !host_->messages.empty() && host_->messages.back().rfind(done, 0) == 0 &&
        std::fabs(Residues(host_->messages.back().substr(done.size())) - Residues(p)) <= 0.5)
      ++sequenced;
  }
  std::printf("sequenced %d of %zu simulated peptides\n", sequenced, peptides.size());
  EXPECT_GE(sequenced * 5, static_cast<int>(peptides.size()) * 4);
  // Pinned, so a change of the cycle or the scoring shows.
  EXPECT_EQ(sequenced, 19);
}

}  // namespace

#include "input/mgf_reader.h"
#include "shell/published_psms.h"
#include "support/real_data.h"

namespace {

// The published linear albumin identifications of the real run: how often the first step
// of a tryptic y-series run ranks the true C-terminal block among its first ten rows.
TEST_F(DenovoFindsTest, TheTrueTerminalBlockOfRealAlbuminScansRanksInTheTopTen) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "real data not present";
  const std::map<std::string, std::string> published = PublishedLinearPsms(dir + "/HSA_BS3_identifications.csv");
  ASSERT_TRUE(LoadMGF(0, dir + "/HSA_BS3_example.mgf", 0));
  std::vector<char> claimed;
  for (size_t s = 1; s < Scans.size(); ++s) {
    TScan& scan = Scans[s];
    if (scan.numcharge > 0) scan.precursormass = PrecursorMass(scan.precursor, scan.numcharge);
    DeisotopeScan(scan, IsotopeAlgorithm::I, TDeisotopeSettings{}, claimed);
  }
  AnnotateMostIntensePeak();
  CalculateRelativeIntensities();
  RankIntensities();
  DelossScans();
  std::string reason;
  ASSERT_TRUE(WriteBlockLibrary(BlockLibraryKind::DNC3, DataDir, reason)) << reason;
  F().CbTrypticDigest.SetChecked(true);
  F().RbDny.SetChecked(true);
  F().ReLoadBlocks(0, true);
  const DenovoBlockList& list = DenovoBlocksY;
  int scans = 0, found = 0;
  for (size_t s = 1; s < Scans.size(); ++s) {
    const auto it = published.find(Scans[s].finnegan);
    if (it == published.end() || it->second.size() < 4) continue;
    ++scans;
    const std::string block = it->second.substr(it->second.size() - 4);
    CurrentScan = static_cast<int>(s);
    F().DenovoY();
    const ui::StringGrid& g = F().SgDeNovoB1;
    for (int r = 1; r <= 10 && r < g.RowCount(); ++r) {
      const std::string cell = g.Cells(g.ColumnByHeader("#"), r);
      if (cell.empty()) break;
      const size_t j = std::stoul(cell);
      bool same = list.residues(j) == 4;
      for (int k = 1; k <= 4 && same; ++k)
        same = std::fabs(list.IonMz(j, k) - (Residues(block.substr(static_cast<size_t>(4 - k))) + 18.0105647 + HydrogenMass)) <= 0.2;
      if (same) {
        ++found;
        break;
      }
    }
  }
  std::printf("true C-terminal block in the top ten of %d published linear scans: %d\n", scans, found);
  EXPECT_EQ(scans, 122);
  // Pinned: the row score favours blocks meeting strong peaks of any series.
  EXPECT_EQ(found, 21);
}

}  // namespace

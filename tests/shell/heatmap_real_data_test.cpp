// The cross-link heat map after a real semi-tryptic BS3 search (cysteines unmodified)
// started from the main window: the albumin map against the results it draws and the
// published pairs, and the conditions table of two Pol II subunits against the results its
// cells list.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/residue_header.h"
#include "published_psms.h"
#include "review/form_peptide.h"
#include "search_run_fixture.h"
#include "support/real_data.h"

namespace {

// Runs real semi-tryptic BS3 searches from START and reads the heat map window through H().
class HeatmapRealData : public SearchRunTest {
 protected:
  // Lists the peak lists without loading them, gives each its condition, and runs the BS3
  // search from START.
  bool SearchBS3(const std::string& fasta, const std::vector<std::string>& mgfs,
                 const std::vector<std::string>& conditions) {
    host_->files.push_back({fasta});
    FormMain->BLoadFASTA.Click();
    host_->files.push_back(mgfs);
    // Cancel lists the peak lists without loading them, so START reads them.
    host_->answers.push_back(ui::mbCancel);
    FormMain->CIDHCD1.Click();
    ui::StringGrid& files = FormMain->Stringgridreffile;
    // Condition k goes to file row k+1, row 0 being the header.
    for (size_t k = 0; k < conditions.size(); ++k)
      files.SetCell(files.ColumnByHeader("Conditions"), static_cast<int>(k) + 1, conditions[k]);
    // If the search settings cannot be chosen, no search is run.
    if (!ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl()) return false;
    Start();
    return host_->Shown("Search Done!");
  }
  static TFormCrossLinkHeatmap& H() { return *FormCrossLinkHeatmap; }
  // Matches the exact item text, then clicks so the window reacts as it does to a user; a missing
  // name fails the test without stopping it.
  static void Choose(ui::ListBox& list, const std::string& name) {
    for (int k = 0; k < list.Items.Count(); ++k)
      if (list.Items[k] == name) {
        list.SetItemIndex(k);
        list.Click();
        return;
      }
    ADD_FAILURE() << "no " << name;
  }
};

TEST_F(HeatmapRealData, AlbuminMapHoldsEveryDrawnResultAndThePublishedPairs) {
  const std::string dir = RealDataFolder("xl_hsa_bs3");
  if (dir.empty()) GTEST_SKIP() << "no real data here";
  ASSERT_TRUE(SearchBS3(dir + "/P02768_HSAActive.fasta", {dir + "/HSA_BS3_example.mgf"}, {}));
  FormMain->Crosslinkheatmaps1.Click();
  ASSERT_TRUE(H().Visible());
  const std::string albumin = Proteins[1].Name;
  Choose(H().LBXaxisProtein, albumin);
  Choose(H().LbYAxisprotein, albumin);
  // The same protein on both axes must give the same pointer for both.
  const int p = H().FormP1Pointer;
  ASSERT_EQ(H().FormP2Pointer, p);
  const std::string& sequence = Proteins[static_cast<size_t>(p)].Sequence;

  // Residues with a header: the N-terminus and every K.
  auto headed = [&](int r) { return r == 1 || (r >= 1 && r <= static_cast<int>(sequence.size()) && sequence[r - 1] == 'K'); };
  int expected = 0;
  std::set<std::pair<int, int>> drawnPairs;
  // Counts the cross-link results the map should draw: both ends in this protein, score of at
  // least 5 and both residues with a header, each pair stored lowest residue first.
  for (size_t i = 1; i < ScanResults.size(); ++i) {
    const TScanResult& r = ScanResults[i];
    if (!r.Crosslink || r.ProteinAID != p || r.ProteinBID != p || r.resultscore < 5) continue;
    const Tcrosslink& c = Crosslinks[static_cast<size_t>(r.Crosslinkpointer)];
    if (!headed(c.AbsoluteResA) || !headed(c.AbsoluteResB)) continue;
    ++expected;
    drawnPairs.insert({std::min(c.AbsoluteResA, c.AbsoluteResB), std::max(c.AbsoluteResA, c.AbsoluteResB)});
  }
  const ui::StringGrid& map = H().xheatmap;
  std::map<int, int> rowOf, colOf;
  // Walking from the last row down leaves each residue number mapped to its lowest row, and
  // likewise for columns.
  for (int r = map.RowCount() - 1; r >= 1; --r) rowOf[HeaderResidueNumber(map.Cells(0, r))] = r;
  for (int c = map.ColCount() - 1; c >= 1; --c) colOf[HeaderResidueNumber(map.Cells(c, 0))] = c;
  int sum = 0;
  for (int r = 1; r < map.RowCount(); ++r)
    for (int c = 1; c < map.ColCount(); ++c) sum += static_cast<int>(ui::ValInt(map.Cells(c, r)));
  EXPECT_GT(expected, 0);
  EXPECT_EQ(sum, expected);

  const std::set<std::pair<int, int>> published = PublishedCrosslinkSites(dir + "/HSA_BS3_identifications.csv", sequence);
  int found = 0;
  for (const auto& [lo, hi] : published) {
    if (!drawnPairs.count({lo, hi})) continue;
    ++found;
    // Rows hold the lower residue and columns the higher one.
    EXPECT_FALSE(map.Cells(colOf[hi], rowOf[lo]).empty()) << lo << " x " << hi;
  }
  std::printf("HSA heat map: %d results in %zu cells; %d of %zu published pairs drawn\n", sum, drawnPairs.size(), found,
              published.size());
  EXPECT_GT(found, 0);

  // A click on a published pair's cell lists its results; a result click displays it.
  const auto pair = *drawnPairs.begin();
  H().xheatmap.ClickCell(colOf[pair.second], rowOf[pair.first]);
  const ui::StringGrid& listed = H().SGHeatmapResults;
  ASSERT_FALSE(listed.Cells(0, 1).empty());
  H().SGHeatmapResults.ClickCell(1, 1);
  // The first listed result becomes the current result, and the peptide window takes the sizes for
  // a cross-link display.
  EXPECT_EQ(CurrentResult, static_cast<int>(ui::ValInt(listed.Cells(0, 1))));
  EXPECT_EQ(FormPeptide->PanelPepC.Height, 0);
  EXPECT_EQ(FormPeptide->PanelPepB.Height, 71);
  EXPECT_EQ(FormPeptide->Height, 182);
}

TEST_F(HeatmapRealData, PolymeraseConditionsCountWhatTheirCellsList) {
  const std::string dir = RealDataFolder("xl_polII_bs3");
  if (dir.empty()) GTEST_SKIP() << "no real data here";
  std::vector<std::string> mgfs;
  // Four peak lists, the first two marked "early" and the last two "late".
  for (int k = 1; k <= 4; ++k) mgfs.push_back(dir + "/Rappsilber_CLMS_PolII_" + std::to_string(k) + ".mgf");
  ASSERT_TRUE(SearchBS3(dir + "/polII-uniprot.fasta", mgfs, {"early", "early", "late", "late"}));
  EXPECT_TRUE(H().RbSimpleView.Checked());
  EXPECT_TRUE(H().RbXlinkers.Enabled());
  // Conditions are collected once each, in file order.
  ASSERT_EQ(Conditions, (std::vector<std::string>{"early", "late"}));
  // Column 5 is "late", so columns 4 and 5 are the two condition columns walked below.
  EXPECT_EQ(H().SGCondX.Cells(5, 0), "late");

  // The two subunits with the most unique cross-links between them.
  std::map<std::pair<int, int>, int> between;
  // Counts cross-links between different proteins by unordered pair; the strict comparison below
  // keeps the first pair among equal counts.
  for (size_t u = 1; u < UniqueCrosslinks.size(); ++u) {
    const TUniqueCrosslink& x = UniqueCrosslinks[u];
    if (x.ProteinA != x.ProteinB) ++between[{std::min(x.ProteinA, x.ProteinB), std::max(x.ProteinA, x.ProteinB)}];
  }
  ASSERT_FALSE(between.empty());
  auto best = between.begin();
  for (auto it = between.begin(); it != between.end(); ++it)
    if (it->second > best->second) best = it;
  // Selects the row whose column 0 holds the protein number.
  auto chooseRow = [](ui::StringGrid& grid, int protein) {
    for (int r = 1; r < grid.RowCount(); ++r)
      if (grid.Cells(0, r) == std::to_string(protein)) grid.SelectCell(1, r);
  };
  chooseRow(H().LBPA, best->first.first);
  chooseRow(H().LBPB, best->first.second);
  H().BCondXPopulate.Click();
  const ui::StringGrid& table = H().SGCondX;
  // One row per residue pair as written; a pair seen in both conditions shares its row.
  EXPECT_GT(table.RowCount(), 2);
  // Two header rows; pairs seen in both conditions share a row, so rows can be fewer than
  // cross-links.
  EXPECT_LE(table.RowCount() - 2, best->second);
  int cells = 0;
  for (int row = 2; row < table.RowCount(); ++row)
    for (int col = 4; col < 6; ++col) {
      const std::string value = table.Cells(col, row);
      if (value.empty()) continue;
      ++cells;
      H().SGCondX.ClickCell(col, row);
      const ui::StringGrid& listed = H().SGHeatmapResults;
      int green = 0;
      // Each condition cell's number must equal the rows of its result list painted with this
      // colour value, counted here as green.
      for (int r = 1; r < listed.RowCount(); ++r) green += listed.RowColor(r) == 0xBEF7C0;
      EXPECT_EQ(green, ui::ValInt(value)) << table.Cells(3, row) << " in " << table.Cells(col, 0);
    }
  std::printf("Pol II: %s x %s, %d rows, %d condition cells\n", Proteins[static_cast<size_t>(best->first.first)].Name.c_str(),
              Proteins[static_cast<size_t>(best->first.second)].Name.c_str(), table.RowCount() - 2, cells);
  EXPECT_GT(cells, 0);
}

}  // namespace

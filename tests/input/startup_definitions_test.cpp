// The definition readers as the started program runs them, on the shipped data folder
// and on a data folder without files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "input/glycan_files.h"
#include "input/glycan_templates.h"
#include "model/globals.h"
#include "model/settings.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"
#include "shell/forms.h"
#include "shell/program_test.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

// Each test gets an empty data folder under root_; the tests that need the shipped files copy them
// in.
class StartupDefinitions : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    fs::create_directories(root_ / "data");
  }
  // Returns every debug-log line that contains the text, time stamp and all.
  std::vector<std::string> LogLinesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : FormDebug->Minfo.Lines.Items())
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }
};

// Monoisotopic masses from the atoms, independent of the data files' own arithmetic.
double Formula(const std::map<std::string, int>& atoms) {
  // Monoisotopic atomic masses, including the 13C and 15N isotopes used by the TMT and iTRAQ
  // labels.
  static const std::map<std::string, double> kMass = {
      {"C", 12.0},           {"H", 1.00782503207},    {"N", 14.0030740048}, {"O", 15.99491461956},
      {"S", 31.97207100},    {"P", 30.97376163},      {"13C", 13.00335483507}, {"15N", 15.00010889888}};
  double sum = 0;
  for (const auto& [atom, n] : atoms) sum += kMass.at(atom) * n;
  return sum;
}
// Reporter, oxonium and immonium ions are singly charged cations, so their expected m/z is the
// neutral formula minus one electron.
constexpr double kElectron = 0.00054857990946;

// Returns a pointer into the list, or nullptr when no element matches; the pointer stays valid
// only until the list changes.
template <typename T, typename Key>
const T* Find(const std::vector<T>& list, Key key) {
  auto it = std::find_if(list.begin(), list.end(), key);
  return it == list.end() ? nullptr : &*it;
}

TEST_F(StartupDefinitions, ShippedDataLoadsWholeAndHoldsTheFacts) {
  CopyShippedDataFolder(root_ / "data");
  StartProgram();
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_TRUE(LogLinesWith("line skipped").empty());
  EXPECT_TRUE(LogLinesWith("not closed").empty());
  // No reader reported a line-numbered problem in any definition file.
  EXPECT_TRUE(LogLinesWith(".txt, line ").empty());

  // Trypsin stands second in the file and is selected: after K and R, not before P.
  const auto& proteases = FormMain->ListBoxProteases;
  ASSERT_GE(proteases.Items.Count(), 12);
  EXPECT_EQ(proteases.Items[0], "none");
  EXPECT_EQ(proteases.Items[2], "Trypsin");
  EXPECT_EQ(proteases.SelCount(), 1);
  EXPECT_TRUE(proteases.Selected(2));
  // List item 2 is Proteases[3], because the list box shows the entries from Proteases[1] on and
  // never element 0.
  const Tprotease& trypsin = Proteases[3];
  EXPECT_EQ(trypsin.P_1, (std::vector<std::string>{"K", "R"}));
  EXPECT_EQ(trypsin.PX1, (std::vector<std::string>{"P"}));
  EXPECT_TRUE(trypsin.P1.empty() && trypsin.PX_1.empty());
  auto protease = [&](const std::string& name) {
    return Find(Proteases, [&](const Tprotease& p) { return p.name == name; });
  };
  ASSERT_TRUE(protease("Lys-N") && protease("Asp-N") && protease("Glu-C (bicarbonate)") && protease("Chymotrypsin"));
  EXPECT_EQ(protease("Lys-N")->P1, (std::vector<std::string>{"K"}));
  EXPECT_EQ(protease("Asp-N")->P1, (std::vector<std::string>{"D"}));
  EXPECT_EQ(protease("Glu-C (bicarbonate)")->P_1, (std::vector<std::string>{"E"}));
  // Unlike Trypsin, Trypsin/P lists no residue after the cut that blocks it.
  EXPECT_TRUE(protease("Trypsin/P")->PX1.empty());

  struct ModCase {
    std::string name, residue;
    std::map<std::string, int> delta;
  };
  // A residue of "*" stands for the N-terminus. Expected masses are the mass changes built from
  // atoms, and negative counts are atoms removed.
  const std::vector<ModCase> mods = {
      {"Carbamidomethyl (C)", "C", {{"C", 2}, {"H", 3}, {"N", 1}, {"O", 1}}},
      {"Oxidation (M)", "M", {{"O", 1}}},
      {"Phospho (S)", "S", {{"H", 1}, {"P", 1}, {"O", 3}}},
      {"Phospho (Y)", "Y", {{"H", 1}, {"P", 1}, {"O", 3}}},
      {"Acetyl (K)", "K", {{"C", 2}, {"H", 2}, {"O", 1}}},
      {"Acetyl (N-term)", "*", {{"C", 2}, {"H", 2}, {"O", 1}}},
      {"Deamidated (N)", "N", {{"H", -1}, {"N", -1}, {"O", 1}}},
      {"Gln->pyro-Glu (N-term Q)", "Q", {{"H", -3}, {"N", -1}}},
      {"GlyGly (K)", "K", {{"C", 4}, {"H", 6}, {"N", 2}, {"O", 2}}},
      {"TMT6plex (K)", "K", {{"C", 8}, {"13C", 4}, {"H", 20}, {"N", 1}, {"15N", 1}, {"O", 2}}},
      {"iTRAQ4plex (K)", "K", {{"C", 4}, {"13C", 3}, {"H", 12}, {"N", 1}, {"15N", 1}, {"O", 1}}},
  };
  for (const ModCase& c : mods) {
    SCOPED_TRACE(c.name);
    const Tmodification* mod = Find(Modifications, [&](const Tmodification& m) { return m.Name == c.name; });
    ASSERT_TRUE(mod);
    EXPECT_EQ(mod->residue, c.residue);
    EXPECT_NEAR(mod->mass, Formula(c.delta), 2e-5);
  }
  // Modifications[1] is the first entry read from the file, and it must load as fixed and
  // selected.
  EXPECT_TRUE(Modifications[1].Fixed && Modifications[1].FlagSelected);  // carbamidomethyl
  EXPECT_EQ(FormMain->SgModifications.Cells(3, 2), "Carbamidomethyl (C)");
  // Shown to three decimals: C2H3NO is 57.02146, so the cell reads 57.021.
  EXPECT_EQ(FormMain->SgModifications.Cells(4, 2), "57.021");

  struct LinkerCase {
    std::string name;
    std::map<std::string, int> delta;
  };
  const std::vector<LinkerCase> linkers = {
      {"DSS/BS3", {{"C", 8}, {"H", 10}, {"O", 2}}},
      {"DSG/BS2G", {{"C", 5}, {"H", 4}, {"O", 2}}},
      {"DSSO", {{"C", 6}, {"H", 6}, {"O", 3}, {"S", 1}}},
      {"DSBU", {{"C", 9}, {"H", 12}, {"N", 2}, {"O", 3}}},
      {"EDC (K-D)", {{"H", -2}, {"O", -1}}},
      {"Formaldehyde", {{"C", 1}}},
  };
  for (const LinkerCase& c : linkers) {
    SCOPED_TRACE(c.name);
    const TTypecrosslinker* x = Find(Crosslinkers, [&](const TTypecrosslinker& l) { return l.name == c.name; });
    ASSERT_TRUE(x);
    EXPECT_NEAR(x->mass, Formula(c.delta), 2e-5);
    EXPECT_EQ(x->TargetResA, "K");
    // A cleavable linker's two remnant masses must add up to the whole linker mass within 1e-4.
    if (x->Cleavable) {
      EXPECT_NEAR(x->MassA + x->MassB, x->mass, 1e-4);  // the two remnants make the linker
    }
  }
  EXPECT_EQ(FormMain->SgXlinkers.Cells(2, 2), "DSS/BS3");
  // C8H10O2 is 138.06808, shown as 138.068.
  EXPECT_EQ(FormMain->SgXlinkers.Cells(3, 2), "138.068");

  const TReporterIons* tmt126 = Find(ReporterIons, [](const TReporterIons& r) { return r.Name == "TMT 126"; });
  ASSERT_TRUE(tmt126);
  EXPECT_NEAR(tmt126->Mass, Formula({{"C", 8}, {"H", 16}, {"N", 1}}) - kElectron, 2e-5);
  const TReporterIons* itraq114 =
      Find(ReporterIons, [](const TReporterIons& r) { return r.Name == "iTRAQ 4-plex 114"; });
  ASSERT_TRUE(itraq114);
  EXPECT_NEAR(itraq114->Mass, Formula({{"C", 5}, {"13C", 1}, {"H", 13}, {"N", 2}}) - kElectron, 2e-5);

  ASSERT_FALSE(OxoniumIons.empty());
  EXPECT_EQ(OxoniumIons[0].description, "HexNAc");
  EXPECT_NEAR(OxoniumIons[0].mass, Formula({{"C", 8}, {"H", 14}, {"N", 1}, {"O", 5}}) - kElectron, 2e-5);

  const Timmonium* phe = Find(ImmoniumIons, [](const Timmonium& i) { return i.description == "Immonium F"; });
  ASSERT_TRUE(phe);
  EXPECT_NEAR(phe->mz, Formula({{"C", 8}, {"H", 10}, {"N", 1}}) - kElectron, 1e-4);

  EXPECT_EQ(FormMain->ListBoxGlycanGroups.ItemIndex(), 0);
  EXPECT_EQ(FormMain->ListBoxGlycanGroups.Items[0], "N-glycans (common)");
  ASSERT_GT(GlycanTemplates.size(), 10u);
  // Element 0 is an unnamed template, and the loop below skips it.
  EXPECT_TRUE(GlycanTemplates[0].name.empty());
  for (const auto& t : GlycanTemplates) {
    // Fucosylated templates are skipped; every other template's mass must equal the sum of its
    // residue masses within 2e-4.
    if (t.name.empty() || t.name.find("+fuc") != std::string::npos) continue;
    const double residues = (t.TempGlcnac + t.TempGalnac) * Formula({{"C", 8}, {"H", 13}, {"N", 1}, {"O", 5}}) +
                            (t.TempMannose + t.TempGalactose) * Formula({{"C", 6}, {"H", 10}, {"O", 5}}) +
                            t.TempFucose * Formula({{"C", 6}, {"H", 10}, {"O", 4}}) +
                            t.TempNeuac * Formula({{"C", 11}, {"H", 17}, {"N", 1}, {"O", 8}});
    EXPECT_NEAR(t.mass, residues, 2e-4) << t.name;
  }

  EXPECT_GT(FormMain->CheckListETDGlycans.Items.Count(), 0);
  EXPECT_GT(FormMain->LbGlycanModifications.Items.Count(), 0);
  EXPECT_GT(FormMain->LbGlycanModifiers.Items.Count(), 0);
  EXPECT_GT(GlycoAnchors.size(), 1u);
  EXPECT_GT(LossGroups.size(), 2u);
  EXPECT_EQ(LossGroups[0].LossIon.size(), 21u);
}

// With an empty data folder, each reader shows its own error and start-up still reaches the main
// form.
TEST_F(StartupDefinitions, MissingFilesAreReportedAndStartUpGoesOn) {
  StartProgram();
  const std::string dir = DataDir;
  for (const std::string& message : {
           "Error: Proteases-file not found in " + dir,
           "Error: Modification-file not found in " + dir,
           "Error: ETD-glycosylation-file not found in " + dir,
           "Error: fragment-file not found in " + dir,
           "Error: Glycan modifications-file not found in " + dir,
           "Error: Released Glycan modifiers-file not found in " + dir,
           "Error: Reporter-ion file not found in " + dir,
           "Error: Immonium file not found in " + dir,
           std::string("Error: Crosslinker-file not found"),
           "Error: glycan-reporters-file not found in " + dir,
           "Error: Anchor-file not found in " + dir,
       })
    EXPECT_TRUE(host_->Shown(message)) << message;
  EXPECT_TRUE(FormMain->Visible());
  EXPECT_EQ(FormMain->ListBoxProteases.Items.Count(), 0);
  EXPECT_EQ(FormMain->ListBoxGlycanGroups.Items.Count(), 0);
  // Only element 0 remains, and the loss groups fall back to a single "Peptide" group.
  EXPECT_EQ(Modifications.size(), 1u);
  ASSERT_EQ(LossGroups.size(), 1u);
  EXPECT_EQ(LossGroups[0].groupname, "Peptide");
  EXPECT_EQ(FormMain->SgXlinkers.RowCount(), 2);
}

TEST_F(StartupDefinitions, FileNamesMatchWithoutRegardToCase) {
  CopyShippedDataFolder(root_ / "data");
  // Uppercase and mixed-case names must still be found, with no error message shown.
  fs::rename(root_ / "data" / "proteases.txt", root_ / "data" / "PROTEASES.TXT");
  fs::rename(root_ / "data" / "glycanmodifications.txt", root_ / "data" / "GlycanModifications.txt");
  fs::rename(root_ / "data" / "ETD-glycans.txt", root_ / "data" / "etd-GLYCANS.txt");
  StartProgram();
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_GT(FormMain->ListBoxProteases.Items.Count(), 2);
  EXPECT_GT(FormMain->LbGlycanModifications.Items.Count(), 0);
  EXPECT_GT(FormMain->CheckListETDGlycans.Items.Count(), 0);
}

TEST_F(StartupDefinitions, ReloadsAndTheTemplateGroupChoice) {
  CopyShippedDataFolder(root_ / "data");
  StartProgram();
  const int glycans = FormMain->CheckListETDGlycans.Items.Count();
  const size_t entries = EtdGlycans.size();
  // Reading the files a second time must replace the entries, not append to them.
  LoadETDGlycans();
  LoadGlycanModifications();
  EXPECT_EQ(FormMain->CheckListETDGlycans.Items.Count(), glycans);
  EXPECT_EQ(EtdGlycans.size(), entries);

  // With no group selected the templates of the last read stay.
  const size_t templates = GlycanTemplates.size();
  // With no group selected, removing the template file and reloading keeps the earlier templates
  // and logs nothing.
  FormMain->ListBoxGlycanGroups.ClearSelection();
  fs::remove(root_ / "data" / "glycan_templates.txt");
  LoadGlycanTemplates();
  EXPECT_EQ(GlycanTemplates.size(), templates);
  EXPECT_TRUE(LogLinesWith("Glycan template file not found").empty());

  // A selected group and no file: the log says so, without a time stamp.
  FormMain->ListBoxGlycanGroups.SetItemIndex(1);
  LoadGlycanTemplates();
  EXPECT_EQ(FormDebug->Minfo.Lines[FormDebug->Minfo.Lines.Count() - 1], "Error: Glycan template file not found");
  EXPECT_TRUE(host_->messages.empty());
}

}  // namespace

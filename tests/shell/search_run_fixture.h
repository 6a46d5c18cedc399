// A started program that is given proteins and simulated peak lists through its windows,
// as a user would, and presses START.
#pragma once
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/globals.h"
#include "run_preparation_fixture.h"
#include "shell/form_main.h"
#include "support/simulated_run.h"

// Three small human proteins, as in the databank.
inline const char* const kUbiquitin =
    "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
inline const char* const kMyoglobin =
    "MGLSDGEWQLVLNVWGKVEADIPGHGQEVLIRLFKGHPETLEKFDKFKHLKSEDEMKASEDLKKHGATVLTALGGILKKKGHHEAEIKPLAQSHATKHKIPVKYLEFISECIIQVLQSKHPGDFGADAQGAMNKALELFRKDMASNYKELGFQG";
inline const char* const kCytochromeC =
    "MGDVEKGKKIFVQKCAQCHTVEKGGKHKTGPNLHGLFGRKTGQAPGFSYTDANKNKGITWGEETLMEYLENPKKYIPGTKMIFAGIKKKGEREDLIAYLKKATNE";

class SearchRunTest : public RunPreparationProgramTest {
 protected:
  void LoadFasta(const std::string& text) {
    host_->files.push_back({Write("proteins.fasta", text)});
    FormMain->BLoadFASTA.Click();
  }
  // Lists the peak list in the data-file grid without loading it: START loads it.
  void ChoosePeakList(const std::string& mgf) { ChooseCID({Write("run.mgf", mgf)}, ui::mbCancel); }
  // The three proteins, and two or three doubly charged scans of peptides of each.
  std::vector<sim::Spectrum> SmallRun() {
    LoadFasta(std::string(">sp|UBIQ|Ubiquitin\n") + kUbiquitin + "\n>sp|MYG|Myoglobin\n" + kMyoglobin +
              "\n>sp|CYC|Cytochrome c\n" + kCytochromeC + "\n");
    return SmallRunSpectra();
  }
  static std::vector<sim::Spectrum> SmallRunSpectra() {
    std::mt19937 random(7);
    std::vector<sim::Spectrum> run;
    for (const char* protein : {kUbiquitin, kMyoglobin, kCytochromeC}) {
      int taken = 0;
      for (const std::string& peptide : sim::TrypticPeptides(protein))
        if (peptide.find_first_of("CM") == std::string::npos && taken++ < 3) run.push_back(sim::Simulate(peptide, 2, random));
    }
    return run;
  }
  void Start() { FormMain->BStart.Click(); }
  // The albumin protein and the peak list of the real cross-link run in `dir`, searched as
  // the user would: the file chosen without loading, then START.
  void SearchAlbuminRun(const std::string& dir) {
    std::ifstream fasta(dir + "/P02768_HSAActive.fasta");
    std::stringstream text;
    text << fasta.rdbuf();
    LoadFasta(text.str());
    host_->files.push_back({dir + "/HSA_BS3_example.mgf"});
    host_->answers.push_back(ui::mbCancel);
    FormMain->CIDHCD1.Click();
    Start();
  }
  // Presses START; at the first message pump of the run at which `now` answers true, the
  // user presses ABORT and confirms.
  void StartAndAbortWhen(const std::function<bool()>& now) {
    auto press = std::make_shared<std::function<void()>>();
    *press = [this, now, weak = std::weak_ptr<std::function<void()>>(press)] {
      if (now()) {
        host_->answers.push_back(ui::mbOK);
        FormMain->BAbort.Click();
      } else if (auto again = weak.lock()) {
        host_->pumpActions.push_back(*again);
      }
    };
    host_->pumpActions.push_back(*press);
    Start();
    host_->pumpActions.clear();
  }

  // What a run found: per scan its top result's protein, peptide sequence and score.
  using Found = std::map<int, std::tuple<std::string, std::string, float>>;
  static Found TopResults() {
    Found found;
    for (size_t s = 1; s < Scans.size(); ++s) {
      const int top = Scans[s].Topresult;
      if (top < 1 || static_cast<size_t>(top) >= ScanResults.size()) continue;
      const TScanResult& r = ScanResults[static_cast<size_t>(top)];
      const TProtein& p = Proteins[static_cast<size_t>(r.ProteinAID)];
      found[static_cast<int>(s)] = {p.Name, std::string(p.Peptides[static_cast<size_t>(r.PeptideAID)].sequence), r.resultscore};
    }
    return found;
  }
  void ExpectIdle() {
    EXPECT_TRUE(FormMain->BStart.Enabled());
    EXPECT_FALSE(FormMain->BAbort.Enabled());
    EXPECT_FALSE(host_->keepAwake);
  }

  // The settings of the BS3 cross-link searches of the real data sets, made on the main
  // window's controls as a user makes them: trypsin, which also ticks "Allow semi tryptic
  // digest", so the digest is semi-specific; two missed cleavages; 0.03 Da precursor and
  // 0.02 Da fragment tolerance; the two clicks on carbamidomethyl (C) untick it, on by
  // default, so cysteines are searched unmodified; DSS/BS3. The counts pinned on real data
  // were measured with exactly these. False when the controls do not end so (a changed
  // default would change what every such pin measures) or the linker list holds no DSS/BS3.
  static bool ChooseSemiTrypticBS3SearchWithoutCarbamidomethyl() {
    TFormMain& m = *FormMain;
    for (int k = 0; k < m.ListBoxProteases.Items.Count(); ++k)
      m.ListBoxProteases.SetSelected(k, m.ListBoxProteases.Items[k] == "Trypsin");
    m.ListBoxProteases.Click();
    m.Eskip.SetText("2");
    m.RbDa.SetChecked(true);
    m.EmsToleranceDa.SetText("0.03");
    m.MainEms2tolerance.SetText("0.02");
    m.EminFragments.SetText("4");
    m.EMinXlinkIons.SetText("5");
    ui::StringGrid& mods = m.SgModifications;
    bool carbamidomethyl = false;
    for (int row = 1; row < mods.RowCount(); ++row)
      if (mods.Cells(mods.ColumnByHeader("Name"), row).starts_with("Carbamidomethyl (C)")) {
        mods.ClickCell(mods.ColumnByHeader("Include"), row);
        mods.ClickCell(mods.ColumnByHeader("Fixed mod"), row);
        carbamidomethyl = carbamidomethyl || mods.CheckBoxState(mods.ColumnByHeader("Include"), row) ||
                          mods.CheckBoxState(mods.ColumnByHeader("Fixed mod"), row);
      }
    if (!m.CbSemiDigest.Checked() || carbamidomethyl) return false;
    ui::StringGrid& linkers = m.SgXlinkers;
    int bs3 = 0;
    for (int row = 1; row < linkers.RowCount(); ++row)
      if (linkers.Cells(linkers.ColumnByHeader("Name"), row) == "DSS/BS3") bs3 = row;
    if (bs3 == 0) return false;
    linkers.ToggleCheckBox(linkers.ColumnByHeader("Selected"), bs3);
    return true;
  }
};

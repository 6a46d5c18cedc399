// Every whole-number edit of the program fed the extremes a user can type, each through
// the command that reads it: nothing overflows (the sanitizer build stops at the first
// signed overflow), a strict setting refuses a text outside its range with a message that
// names the edit, and a lenient one is read without a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crosslink/form_cross_link_heatmap.h"
#include "crosslink/form_pdb.h"
#include "fapdb/form_visual_yiff.h"
#include "hdx/form_hdx.h"
#include "review/form_proteins.h"
#include "shell/form_main.h"
#include "shell/form_xlimit.h"
#include "shell/program_test.h"
#include "shell/search_settings_read.h"
#include "tools/form_dm_precursor_correction.h"
#include "tools/form_theoretical_peptides.h"
#include "ui/dispatch.h"

namespace {

using WholeNumberEdits = ProgramTest;

// The texts, with their value where they are a whole number.
struct Typed {
  const char* text;
  bool number;
  // long double holds every value, including 1e19, which is beyond the 64-bit signed range, so the
  // range check below cannot overflow.
  long double value;
};
// The texts straddle the 32-bit signed limit and the 64-bit signed limit, and include one text
// that is not a number at all.
const Typed kTyped[] = {
    {"0", true, 0},
    {"-1", true, -1},
    {"2147483647", true, 2147483647.0L},
    {"2147483648", true, 2147483648.0L},
    {"-4294967266", true, -4294967266.0L},
    {"10000000000000000000", true, 1e19L},
    {"abc", false, 0},
};

// An edit, the command that reads it, and for a strict setting the values it takes.
struct Use {
  const char* what;
  std::function<ui::Edit&()> edit;
  std::function<void()> run;
  // Only a strict use must refuse; for a lenient one min and max stay 0 and are never read.
  bool strict;
  // The range is inclusive at both ends.
  long double min = 0, max = 0;
};

// A message counts as a refusal when it contains either phrase; other messages are ignored.
bool Refusal(const std::string& message) {
  return message.find("is not a valid whole number") != std::string::npos ||
         message.find("is out of range") != std::string::npos;
}

TEST_F(WholeNumberEdits, ExtremesAreReadInRangeOrRefusedByName) {
  // Builds a command that reads the search settings and calls Get on one chosen field, so only
  // that field's check can refuse.
  const auto strictSearchSetting = [](auto field) {
    return [field] {
      const SearchSettings s = ReadSearchSettings(*FormMain);
      field(s).Get();
    };
  };
  const std::vector<Use> uses = {
      {"PDB residue offset", []() -> ui::Edit& { return FormPDB->Eoffset; }, [] { FormPDB->DrawCrosslink(9999, 9999); },
       true, -100000, 100000},
      {"first residue", []() -> ui::Edit& { return FormPDB->Eres1; }, [] { FormPDB->Button3Click(); }, true, -100000,
       100000},
      {"second residue", []() -> ui::Edit& { return FormPDB->Eres2; }, [] { FormPDB->Button3Click(); }, true, -100000,
       100000},
      {"first distance band", []() -> ui::Edit& { return FormCrossLinkHeatmap->EDC1; },
       [] { FormPDB->ComputeTheoreticalDistances(false); }, true, 0, 1000000},
      {"third distance band", []() -> ui::Edit& { return FormCrossLinkHeatmap->EDC3; },
       [] { FormPDB->ComputeTheoreticalDistances(true); }, true, 0, 1000000},
      {"Min. Score for output:", []() -> ui::Edit& { return FormHDX->EAlignmentscore; },
       [] { FormHDX->OutputHDXresults(); }, false},
      {"Retention time window", []() -> ui::Edit& { return FormHDX->Etimeframe; }, [] { FormHDX->PairScans(); }, false},
      {"Min. Score for reference scan", []() -> ui::Edit& { return FormHDX->EMinRefScore; },
       [] { FormHDX->PairScans(); }, false},
      {"Max labels per residue", []() -> ui::Edit& { return FormHDX->EMaxHDXlabels; },
       [] { FormHDX->HDXallpeptides(); }, false},
      {"Max. isotope", []() -> ui::Edit& { return FormDMPrecursorCorrection->ERecalcIsotopes; },
       [] { FormDMPrecursorCorrection->BZrecalcClick(); }, false},
      {"Min. No fragments", []() -> ui::Edit& { return FormDMPrecursorCorrection->ERecalcFragments; },
       [] { FormDMPrecursorCorrection->BZrecalcClick(); }, false},
      {"charge overhead", []() -> ui::Edit& { return FormMain->EZoverhead; },
       [] {
         FormMain->CbAllowOverhead.SetChecked(true);
         FormMain->CbAllowOverheadClick();
       },
       true, -9223372036854775807.0L, 9223372036854775807.0L},  // held to +-1000 when used
      {"missed cleavages", []() -> ui::Edit& { return FormMain->Eskip; },
       strictSearchSetting([](const SearchSettings& s) { return s.digest.missedCleavages; }), true, -1000000, 1000000},
      {"lowest cross-link charge", []() -> ui::Edit& { return FormMain->EminZ; },
       strictSearchSetting([](const SearchSettings& s) { return s.crosslink.minCharge; }), true, 0, 100},
      {"top proteins for cross-links", []() -> ui::Edit& { return FormMain->EXranking; },
       [] { FormXlimit->TopOnly(); }, true, -1000000, 1000000},
      {"peptide length and top peaks", []() -> ui::Edit& { return FormMain->EminPepLength; },
       [] { ReadSearchSettings(*FormMain); }, false},
      {"protein export cut-off", []() -> ui::Edit& { return FormProteins->EExportCutoff; },
       [] { FormMain->CropProteins(); }, true, -1000000, 1000000},
      {"theoretical peptides cut-off", []() -> ui::Edit& { return FormTheoreticalPeptides->EPepL1Cutoff; },
       [] { FormTheoreticalPeptides->Button1Click(); }, false},
      {"strip cut-off", []() -> ui::Edit& { return FormVisualYIFF->EStripCutoff; },
       [] { FormVisualYIFF->StripClick(); }, true, -1000000, 1000000},
  };
  for (const Use& use : uses) {
    ui::Edit& edit = use.edit();
    const std::string before = edit.Text();
    // The refusal must quote the edit's label, or its Name when it has no label.
    const std::string name = edit.Label().empty() ? edit.Name() : edit.Label();
    for (const Typed& typed : kTyped) {
      edit.SetText(typed.text);
      // Clearing the messages before each text means the refusals counted belong to this text
      // only.
      host_->messages.clear();
      host_->answers.push_back(ui::mbCancel);  // a command that asks first is told no
      ui::Dispatch(use.run);
      // Any unused Cancel is dropped so it cannot answer a later command's question.
      host_->answers.clear();
      const std::string at = std::string(use.what) + " = " + typed.text;
      std::vector<std::string> refusals;
      for (const std::string& m : host_->messages)
        if (Refusal(m)) refusals.push_back(m);
      const bool refused =
          use.strict && (!typed.number || typed.value < use.min || typed.value > use.max);
      EXPECT_EQ(!refusals.empty(), refused) << at;
      for (const std::string& m : refusals) EXPECT_NE(m.find("\"" + name + "\""), std::string::npos) << at << ": " << m;
    }
    // The old text is restored before the next use. Edits that share a command, like both residues
    // with Button3Click, then hold an extreme one at a time.
    edit.SetText(before);
  }
}

}  // namespace

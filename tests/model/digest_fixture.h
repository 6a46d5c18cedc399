// A headless program for the digestion tests: the main window with its default settings,
// the residue sets built, every global list empty, and proteases the tests define.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/residues.h"
#include "model/settings.h"
#include "shell/form_debug.h"
#include "shell/form_main.h"
#include "shell/program_test.h"
#include "shell/startup.h"
#include "ui/host.h"

class DigestFixture : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    std::filesystem::create_directories(root_ / "data");
    StartProgram();
    host_->messages.clear();  // start-up reports the definition files this data folder lacks
    ClearGlobalLists();
    UseResidueSetA = true;
    UseResidueSetB = false;
    MinParentMass = 0;
    MaxParentMass = 5000;
    // Entry 0 "none" and the blank entry 1 come before the file's proteases; list item k
    // stands for entry k + 1.
    Proteases.assign(2, Tprotease{});
    Proteases[0].name = "none";
    FormMain->ListBoxProteases.Items.Clear();
    FormMain->ListBoxProteases.Items.Add("none");
  }

  // Adds a protease and selects it in the main window.
  void SelectProtease(Tprotease p) {
    Proteases.push_back(std::move(p));
    auto& list = FormMain->ListBoxProteases;
    list.Items.Add(Proteases.back().name);
    list.SetSelected(list.Items.Count() - 1, true);
  }
  static Tprotease Trypsin() {
    Tprotease t;
    t.name = "Trypsin";
    t.P_1 = {"K", "R"};
    t.PX1 = {"P"};
    return t;
  }
  // Cuts before D, not after P.
  static Tprotease AspN() {
    Tprotease t;
    t.name = "Asp-N";
    t.P1 = {"D"};
    t.PX_1 = {"P"};
    return t;
  }

  static const std::vector<std::string>& LogLines() { return FormDebug->Minfo.Lines.Items(); }
  static bool Logged(const std::string& line) {
    for (const auto& l : LogLines())
      if (l == line) return true;
    return false;
  }
};

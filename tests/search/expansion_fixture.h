// Proteins, peptides and modifications built by hand for the expansion tests: residue
// sets from the default atom masses, every global list empty, the log captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/peptide.h"
#include "model/settings.h"
#include "support/default_residues.h"
#include "ui/host.h"
#include "ui/log.h"

struct PieceDef {
  std::string sequence;
  int first = 1;
  std::string set = "A";
};

class ExpansionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunState();
    ClearGlobalLists();
    BuildDefaultResidueSets();
    MaxParentMass = 10000;
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
    log_.clear();
  }
  void TearDown() override {
    ui::DetachLogSink();
    ClearGlobalLists();
    ResetRunState();
  }

 public:
  // A deep-search protein whose peptides are the pieces, measured as the digest measures
  // them, between the blank entries at both ends (pieces at 1..n, copies from n + 2).
  static int AddProtein(const std::string& name, const std::string& sequence, const std::vector<PieceDef>& pieces) {
    ResetWorkingPeptides();
    const PeptideLimits limits{1, true, false};
    for (const PieceDef& piece : pieces) AddPeptide(limits, piece.sequence, piece.first, false, piece.set, 0, true);
    TProtein& p = Proteins.emplace_back();
    p.Name = name;
    p.Sequence = sequence;
    p.L1accept = true;
    p.Peptides = WorkProtein.Peptides;
    p.Peptides.emplace_back();  // a digest ends its list with a blank entry
    return static_cast<int>(Proteins.size() - 1);
  }
  static int AddProtein(const std::vector<PieceDef>& pieces) {
    return AddProtein("P" + std::to_string(Proteins.size()), std::string(200, 'A'), pieces);
  }

  static int AddModification(const std::string& name, const std::string& residue, float mass, bool fixed = false,
                             const std::string& terminal = "", const std::string& chemistry = "X") {
    Tmodification& m = Modifications.emplace_back();
    m.Name = name;
    m.residue = residue;
    m.mass = mass;
    m.Fixed = fixed;
    m.terminal = terminal;
    m.chemistry = chemistry;
    m.FlagSelected = true;
    return static_cast<int>(Modifications.size() - 1);
  }

  static std::vector<TPeptide>& PeptidesOf(int protein) { return Proteins[static_cast<size_t>(protein)].Peptides; }

 protected:

  bool Logged(const std::string& line) const {
    for (const auto& l : log_)
      if (l == line) return true;
    return false;
  }
  int LoggedCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : log_) n += l == line;
    return n;
  }

  std::vector<std::string> log_;
  ui::ScopedTestHost host_;
};

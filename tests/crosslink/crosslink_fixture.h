// Shared set-up of the cross-link tests: the search fixture's lists, residue sets and
// settings, a second protein, linkers and helpers that read ions back from CidFragment.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/main_window.h"
#include "search/search_fixture.h"
#include "ui/host.h"
#include "ui/log.h"

// A progress bar and state label standing in for the main window's while it lives: every
// move of the bar is recorded with the bar's range and what the label said then.
class RecordedProgress {
 public:
  struct Move {
    int position, max;
    std::string activity;
  };
  RecordedProgress() {
    current = this;
    SetMainWindowSource([] {
      MainWindowParts parts;
      parts.progress = &current->bar_;
      parts.activity = &current->label_;
      return parts;
    });
    bar_.View = [this] { moves.push_back({bar_.Position(), bar_.Max(), label_.Caption()}); };
  }
  ~RecordedProgress() {
    SetMainWindowSource(nullptr);
    current = nullptr;
  }
  RecordedProgress(const RecordedProgress&) = delete;
  RecordedProgress& operator=(const RecordedProgress&) = delete;
  const std::string& Activity() const { return label_.Caption(); }
  void SetActivity(const std::string& text) { label_.SetCaption(text); }

  std::vector<Move> moves;

 private:
  static inline RecordedProgress* current = nullptr;
  ui::ProgressBar bar_{nullptr, "PgProgress"};
  ui::Label label_{nullptr, "Lprogress", "Idle"};
};

class CrosslinkTest : public SearchTest {
 protected:
  ui::ScopedTestHost host_;

  void SetUp() override {
    SearchTest::SetUp();
    Crosslinks.resize(1);
    Crosslinkers.resize(1);
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    ui::DetachLogSink();
    SearchTest::TearDown();
  }
  bool Logged(const std::string& part) const {
    for (const auto& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> log_;

  static TTypecrosslinker& AddLinkerEntry(const std::string& name, float mass, const std::string& a, const std::string& b,
                                          bool amine = false) {
    AddLinker(name, mass, a, b, amine);
    return Crosslinkers.back();
  }
  static int AddLinker(const std::string& name, float mass, const std::string& a, const std::string& b,
                       bool amine = false) {
    TTypecrosslinker& l = Crosslinkers.emplace_back();
    l.name = name;
    l.mass = mass;
    l.TargetResA = a;
    l.TargetResB = b;
    l.amine = amine;
    l.Selected = true;
    return static_cast<int>(Crosslinkers.size()) - 1;
  }
  static int AddProteinNamed(const std::string& name) {
    TProtein& p = Proteins.emplace_back();
    p.Name = name;
    p.Peptides.resize(1);
    ProteinCount = static_cast<int>(Proteins.size()) - 1;
    return ProteinCount;
  }
  static TPeptide& Pep(int protein, int peptide) {
    return Proteins[static_cast<size_t>(protein)].Peptides[static_cast<size_t>(peptide)];
  }
  static int AddCandidate(const Tcrosslink& c) {
    Crosslinks.push_back(c);
    return static_cast<int>(Crosslinks.size()) - 1;
  }

  // The m/z of the first ion with this label, number and charge from index `from` on.
  static std::optional<float> Ion(const std::string& label, int count, int z = 1, size_t from = 0) {
    for (size_t i = from; i < CidFragment.mz.size(); ++i)
      if (CidFragment.ion[i] == label && CidFragment.count[i] == count && CidFragment.Z[i] == z) return CidFragment.mz[i];
    return std::nullopt;
  }
};

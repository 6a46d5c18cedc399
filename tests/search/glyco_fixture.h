// Shared set-up of the glyco tests: the search fixture with oxonium ions, anchors and
// glycan templates the tests choose, and a protein whose peptides take part.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "model/globals.h"
#include "search/glyco_search.h"
#include "search/glyco_settings.h"
#include "search_fixture.h"
#include "ui/log.h"

class GlycoTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Proteins[1].IncludeProtein = true;
    Proteins[1].Voskelscore = 200;
    GlycanTemplates.assign(1, TglycanTemplate{});  // the group's name line
    GlycanModifications.assign(1, TGlycanmodification{});
    GlycanModifiers.assign(1, TglycanModifier{});
    GlycoAnchors.assign(1, TGlycoAnchor{});
    ResetGlycoResults();
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    ui::DetachLogSink();
    SearchTest::TearDown();
  }
  bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
  std::vector<std::string> log_;

  static void AddOxonium(const std::string& name, float mass, int sia = 0) {
    TOxonium o;
    o.description = name;
    o.mass = mass;
    o.OxSIA = sia;
    OxoniumIons.push_back(o);
  }
  static void AddAnchor(const std::string& name, float mass, int score = 1) {
    TGlycoAnchor a;
    a.Description = name;
    a.mass = mass;
    a.anchorscore = score;
    GlycoAnchors.push_back(a);
  }
  static int AddTemplate(const std::string& name, float mass, int neuac = 0) {
    TglycanTemplate t;
    t.name = name;
    t.mass = mass;
    t.TempNeuac = neuac;
    GlycanTemplates.push_back(t);
    return static_cast<int>(GlycanTemplates.size()) - 1;
  }
  static int AddModification(const std::string& name, float mass, bool freeOnly = false) {
    TGlycanmodification m;
    m.Name = name;
    m.Mass = mass;
    m.FreeOnly = freeOnly;
    GlycanModifications.push_back(m);
    return static_cast<int>(GlycanModifications.size()) - 1;
  }
  // A glycosylatable peptide of protein 1 with its site at `site`.
  static int AddGlycoPeptide(const std::string& sequence, int site = 1, int firstRes = 1) {
    const int k = AddPeptide(sequence);
    TPeptide& p = Proteins[1].Peptides[static_cast<size_t>(k)];
    p.Extra.Edit().Glycosylatable = true;
    p.Extra.Edit().GlycoRes = site;
    p.FirstRes = firstRes;
    return k;
  }
  static float PeptideMass(int k) { return Proteins[1].Peptides[static_cast<size_t>(k)].mass; }

  // Settings with no oxonium requirement and every tolerance at its default.
  static GlycoSettings Defaults() {
    GlycoSettings s;
    s.reqOxonium = 0;
    s.reqAnchors = 0;
    s.proteinCutoff = 100;
    return s;
  }
};

// The page "Residues and labelling": residue sets A and B are computed from the atom
// masses typed on their pages and shown there; "Recalc AA masses" recomputes a set.
#include <array>
#include <cmath>
#include <string>

#include "model/globals.h"
#include "model/residues.h"
#include "shell/form_main.h"
#include "shell/startup_steps.h"
#include "ui/busy.h"
#include "ui/dispatch.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

// No atom or residue weighs near this; a larger or non-finite value is a typo ("1e39",
// "nan") that would turn every residue and peptide mass into infinity or NaN.
constexpr double kMaxMassDa = 1e6;

bool UsableMass(double massDa) { return std::isfinite(massDa) && std::fabs(massDa) <= kMaxMassDa; }

// Strict read of an atom or custom residue mass: reported by the edit's caption.
float ReadMass(const ui::Edit& edit) {
  const double massDa = ui::ReadFloat(edit);
  if (!UsableMass(massDa))
    throw ui::InputError("'" + edit.Text() + "' is not a valid mass for \"" + edit.Label() + "\"");
  return static_cast<float>(massDa);
}

// Lenient read of a terminal mass: a text that gives no usable mass counts as 0.
float LenientMass(const ui::Edit& edit) {
  const double massDa = ui::ValFloat(edit.Text());
  return UsableMass(massDa) ? static_cast<float>(massDa) : 0.0f;
}

// The edits of one set's page, residue edits in table order (entries 1 to 20).
struct SetPage {
  int set;
  std::array<ui::Edit*, 5> atoms;  // C, H, O, N, S
  ui::Edit* nterm;
  ui::Edit* cterm;
  std::array<ui::Edit*, StandardResidueCount> residues;
  ui::Edit* customJ;
  ui::Edit* customU;
};

SetPage PageA(TFormMain& f) {
  return {0,
          {&f.ECmassA, &f.EHmassA, &f.EOmassA, &f.ENmassA, &f.ESmassA},
          &f.ENTermA,
          &f.ECtermA,
          {&f.EglyA, &f.EAlaA, &f.EserA, &f.EproA, &f.EValA, &f.EThrA, &f.ECysA, &f.EileA, &f.EAsnA, &f.EAspA,
           &f.EGlnA, &f.ELysA, &f.EGluA, &f.EMetA, &f.EHisA, &f.EPheA, &f.EArgA, &f.EtyrA, &f.ETrpA, &f.ELeuA},
          &f.EJJJA,
          &f.EUUUA};
}

SetPage PageB(TFormMain& f) {
  return {1,
          {&f.ECmassB, &f.EHmassB, &f.EOmassB, &f.ENmassB, &f.ESmassB},
          &f.ENtermB,
          &f.ECtermB,
          {&f.EGlyB, &f.EAlaB, &f.ESerB, &f.EProB, &f.EValB, &f.EThrB, &f.ECysB, &f.EIleB, &f.EAsnB, &f.EAspB,
           &f.EGlnB, &f.ElysB, &f.EgluB, &f.EMetB, &f.EhisB, &f.EPheB, &f.EArgB, &f.ETyrB, &f.ETrpB, &f.ELeuB},
          &f.EJJJB,
          &f.EuuuB};
}

TresidueSet& SetOf(const SetPage& page) { return ResidueSets.at(static_cast<size_t>(page.set)); }

// Each atom mass is stored as soon as it is read: a bad text stops the update and leaves
// the masses read before it in place.
void UpdateAtomMasses(const SetPage& page) {
  TresidueSet& set = SetOf(page);
  std::array<float*, 5> fields = {&set.CAtom, &set.Hatom, &set.Oatom, &set.NAtom, &set.SAtom};
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = ReadMass(*page.atoms[i]);
  UpdateGroupMasses(set);
}

void RecalcResidueSet(const SetPage& page) {
  TresidueSet& set = SetOf(page);
  set.MNterm = LenientMass(*page.nterm);
  set.MCterm = LenientMass(*page.cterm);
  ComputeResidueMasses(set);
  for (int i = 1; i <= StandardResidueCount; ++i)
    page.residues[static_cast<size_t>(i - 1)]->SetText(ui::FormatFloat("#.####", set.Residue[static_cast<size_t>(i)].mass));
  set.MJJJ = ReadMass(*page.customJ);
  set.Residue[21].mass = set.MJJJ;
  set.MUUU = ReadMass(*page.customU);
  set.Residue[22].mass = set.MUUU;
}

// Ions 1 to 20 of the built-in fragment group "Peptide" take set A's new masses, marked
// with "*". Before the fragment groups are loaded there is no group to refresh.
void RefreshPeptideGroup(const TresidueSet& set) {
  if (LossGroups.empty()) return;
  std::vector<TlossIon>& ions = LossGroups[0].LossIon;
  const auto fresh = PeptideGroupIons(set, "*");
  if (ions.size() < fresh.size() + 1) ions.resize(fresh.size() + 1);
  for (size_t i = 0; i < fresh.size(); ++i) {
    ions[i + 1].mass = fresh[i].first;
    ions[i + 1].description = fresh[i].second;
  }
}

void LogResidueMasses(const TresidueSet& set) {
  ui::Log("Info: Residue masses changed:");
  for (size_t i = 1; i < set.Residue.size(); ++i)
    ui::Log(std::to_string(i) + " : " + set.Residue[i].SLN + " " + ui::FormatFloat("#.###", set.Residue[i].mass));
}

}  // namespace

void TFormMain::WireResiduePages() {
  ESetDescriptionA.ReadOnly = ESetDescriptionB.ReadOnly = true;
  // The 20 residue masses are results of the atom masses, not inputs.
  for (const SetPage& page : {PageA(*this), PageB(*this)})
    for (ui::Edit* e : page.residues) e->ReadOnly = true;
  PageControlResidueSets.SetActivePage(&TabSheetResidueSetA);

  BRecalcSetA.OnClick = [this] { BRecalcSetAClick(); };
  BRecalcSetB.OnClick = [this] { BRecalcSetBClick(); };
}

void TFormMain::UpdateAtomMassesA() { UpdateAtomMasses(PageA(*this)); }
void TFormMain::RecalcResidueSetA() { RecalcResidueSet(PageA(*this)); }
void TFormMain::UpdateAtomMassesB() { UpdateAtomMasses(PageB(*this)); }
void TFormMain::RecalcResidueSetB() { RecalcResidueSet(PageB(*this)); }

// The lookup is rebuilt too, so that peptide and fragment masses follow the masses the
// page shows.
void TFormMain::BRecalcSetAClick() {
  if (ui::RefusedWhileBusy()) return;
  UpdateAtomMassesA();
  RecalcResidueSetA();
  BuildResidueMasses();
  RefreshPeptideGroup(ResidueSets[0]);
  LogResidueMasses(ResidueSets[0]);
}

void TFormMain::BRecalcSetBClick() {
  if (ui::RefusedWhileBusy()) return;
  UpdateAtomMassesB();
  RecalcResidueSetB();
  BuildResidueMasses();
  LogResidueMasses(ResidueSets[1]);
}

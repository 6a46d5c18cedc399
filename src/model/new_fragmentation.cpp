/*
 * Builds the current peptide's fragment table. One pass sums residue masses from residue set A's
 * N-terminal mass, another from its C-terminal mass walking back from the last residue. Each ion
 * family gets charges 1 to 3, with every step logged and then summarized.
 */
#include "model/new_fragmentation.h"

#include <string>

#include "model/globals.h"
#include "model/ladder_input.h"
#include "model/settings.h"
#include "ui/log.h"
#include "ui/numbers.h"

namespace {

constexpr int kCharges = 3;

// Element 0 stays blank and element z gets the ion at charge z, with m/z (mass +
// z·HydrogenMass)/z; for mass 500 and z 2 that is (500 + 2·HydrogenMass)/2. Count holds the
// residue count.
void Fill(std::vector<TFragmentIon>& ions, const char* label, double mass, int number) {
  for (int z = 1; z <= kCharges; ++z) {
    TFragmentIon& ion = ions[static_cast<size_t>(z)];
    ion.mass = static_cast<float>(mass);
    ion.Z = z;
    ion.MZ = static_cast<float>((static_cast<double>(ion.mass) + z * static_cast<double>(HydrogenMass)) / z);
    ion.Observed = false;
    ion.Description = label + std::to_string(number) + "(" + std::to_string(z) + ")";
    ion.Count = number;
  }
}

// Every ion array gets kCharges + 1 elements so that Fill can index by charge.
TNewFragment EmptyRow() {
  TNewFragment row;
  for (auto* ions : {&row.AIon, &row.BIon, &row.CIon, &row.XIon, &row.YIon, &row.ZIon, &row.DNIon, &row.VNIon,
                     &row.WNIon, &row.DCIon, &row.VCIon, &row.WCIon})
    ions->assign(kCharges + 1, TFragmentIon{});
  return row;
}

void LogSummary(const std::vector<TNewFragment>& table) {
  // Rows 1 to size − 2 are summarized, skipping rows that have no sequence.
  for (size_t r = 1; r + 2 <= table.size(); ++r) {
    const TNewFragment& row = table[r];
    if (row.Sequence.empty()) continue;
    ui::Log("Fragment: " + std::to_string(r));
    ui::Log(row.Sequence);
    for (const auto* ions : {&row.AIon, &row.BIon, &row.CIon, &row.XIon, &row.YIon, &row.ZIon, &row.DNIon,
                             &row.DCIon, &row.VNIon, &row.VCIon, &row.WNIon, &row.WCIon}) {
      const TFragmentIon& ion = (*ions)[1];
      ui::Log(ion.Description);
      ui::Log("MZ: " + ui::FormatFloat("#.###", ion.MZ));
    }
  }
}

}  // namespace

void NewFragmentation(std::vector<TNewFragment>& table) {
  ui::Log("fragmenting peptide " + std::to_string(CurrentPeptide) + " from protein " + std::to_string(CurrentProtein));
  if (CurrentPeptide < 1) return;
  const TPeptide* peptide = CurrentPeptideRecord();
  const TresidueSet* setA = LadderResidueSet(0);
  if (peptide == nullptr || setA == nullptr) return;
  table.clear();
  const LadderPeptide p = MakeLadderPeptide(*peptide);
  const std::string_view s = peptide->sequence.str();
  const int n = p.Length();
  if (n < 2) return;
  // Only rows 1 to n are filled; row 0 and the rows past n stay blank.
  table.assign(static_cast<size_t>(2 * n + 4), EmptyRow());
  const double h = HydrogenMass;

  // mPrev is the N-terminal mass plus the first r − 1 residues; d, v and w ions come from it,
  // while a, b and c come from m, which adds residue r.
  float mPrev = setA->MNterm;
  for (int r = 1; r <= n - 1; ++r) {
    TNewFragment& row = table[static_cast<size_t>(r)];
    row.Sequence = s.substr(0, static_cast<size_t>(r));
    const float m = AddResidueMass(mPrev, p.Mass(r));
    Fill(row.AIon, "a", static_cast<double>(m) - setA->CO, r);
    Fill(row.BIon, "b", m, r);
    Fill(row.CIon, "c", m - h + 18.0344, r);
    Fill(row.DNIon, "d(N)", mPrev - h + 44.05, r);
    Fill(row.VNIon, "v(N)", mPrev - h + 74.0242, r);
    Fill(row.WNIon, "w(N)", mPrev - h + 73.029, r);
    mPrev = m;
  }

  float qPrev = setA->MCterm;
  std::string suffix;
  // Goes from the last residue back to the second. Row r gets the suffix starting at residue r,
  // and row k = n + 1 − r gets the C-terminal ions of the last k residues; with n 5 and r 5, k is
  // 1.
  for (int r = n; r >= 2; --r) {
    const char residue = s[static_cast<size_t>(r - 1)];
    ui::Log("R is: " + std::to_string(r));
    ui::Log(std::string("residue: ") + residue);
    suffix.insert(suffix.begin(), residue);
    ui::Log("Sequence: " + suffix);
    table[static_cast<size_t>(r)].Sequence = suffix;
    ui::Log("MyResMAss: " + ui::FormatFloat("#.###", p.Mass(r)));
    const float q = AddResidueMass(qPrev, p.Mass(r));
    ui::Log("pepmass: " + ui::FormatFloat("#.###", q));
    const int k = n + 1 - r;
    ui::Log("C-term fragment: " + std::to_string(k));
    ui::Log("");
    TNewFragment& row = table[static_cast<size_t>(k)];
    Fill(row.XIon, "x", q - h + 44.9977, k);
    Fill(row.YIon, "y", static_cast<double>(q) + setA->water, k);
    Fill(row.ZIon, "z", q + 2.0156, k);
    Fill(row.DCIon, "d(C)", qPrev - h + 44.05, k);
    Fill(row.VCIon, "v(C)", qPrev - h + 74.0242, k);
    Fill(row.WCIon, "w(C)", qPrev - h + 73.029, k);
    qPrev = q;
  }

  ui::Log("Fragmented pepside: " + std::string(s));
  LogSummary(table);
}

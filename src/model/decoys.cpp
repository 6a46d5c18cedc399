#include "model/decoys.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/globals.h"
#include "model/sequence_utils.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

enum class DecoyKind { Reversed, Scrambled };

constexpr std::string_view kReversedPrefix = "decoy_", kScrambledPrefix = "Scrambled_";

// Where residue `residue` (from 1) of a sequence of `length` residues lies in its decoy.
int32_t DecoyResidue(DecoyKind kind, int32_t residue, int32_t length) {
  if (residue < 1 || residue > length) return residue;
  if (kind == DecoyKind::Reversed) return length + 1 - residue;
  // The scramble puts residue h + k + 1 at 2k + 1 and residue h - k at 2k + 2; an odd
  // last residue stays.
  const int32_t h = length / 2, i = residue - 1;
  if (i >= 2 * h) return residue;
  return i >= h ? 2 * (i - h) + 1 : 2 * (h - 1 - i) + 2;
}

// The target's predefined modification sites at the decoy's matching residues, so that
// the decoy gets the same modified copies as its target.
std::vector<TDefMod> DecoySites(DecoyKind kind, const TProtein& source) {
  std::vector<TDefMod> sites = source.DefMod;
  const auto length = static_cast<int32_t>(source.Sequence.size());
  for (size_t j = 1; j < sites.size(); ++j) sites[j].residue = DecoyResidue(kind, sites[j].residue, length);
  return sites;
}

bool UserWantsDecoys(size_t proteins) {
  if (proteins < 1000) return true;
  return ui::host().MessageDlg("You have a very large search, do you still want decoys ?", ui::MsgType::Confirmation,
                               ui::mbOK | ui::mbCancel) != ui::mbCancel;
}

void AddDecoys(DecoyKind kind) {
  if (Proteins.empty()) Proteins.emplace_back();
  const size_t last = Proteins.size() - 1;
  if (!UserWantsDecoys(last)) return;
  const bool reversed = kind == DecoyKind::Reversed;
  ui::Log(reversed ? " Creating reversed sequences as decoys" : "Creating Scrambled sequences as decoys");

  int added = 0;
  for (size_t i = 1; i <= last; ++i) {
    const TProtein& source = Proteins[i];
    if (source.Name.empty() || !source.L1accept || !source.IncludeProtein) continue;
    std::string sequence = source.Sequence;
    if (reversed)
      std::reverse(sequence.begin(), sequence.end());
    else
      sequence = ScrambleSequence(sequence);
    std::string name = std::string(reversed ? kReversedPrefix : kScrambledPrefix) + source.Name;
    std::vector<TDefMod> sites = DecoySites(kind, source);

    TProtein& decoy = Proteins.emplace_back();  // `source` is not used past this point
    decoy.Name = std::move(name);
    decoy.Sequence = SwapLysineArginine(sequence);
    decoy.IncludeProtein = true;
    decoy.L1accept = true;
    decoy.isdecoy = true;
    decoy.XIC = 0;
    decoy.DefMod = std::move(sites);
    ++added;
  }
  ProteinCount = static_cast<int32_t>(Proteins.size() - 1);
  ui::Log("Included " + std::to_string(added) + (reversed ? " decoys" : " scrambled decoys"));
}

}  // namespace

bool IsDecoyName(std::string_view proteinName) {
  return proteinName.starts_with(kReversedPrefix) || proteinName.starts_with(kScrambledPrefix);
}

std::string SwapLysineArginine(std::string_view sequence) {
  std::string out(sequence);
  for (char& c : out) {
    if (c == 'K' || c == 'k' || c == '!')
      c = 'R';
    else if (c == 'R' || c == 'r')
      c = 'K';
  }
  return out;
}

void AddReversedDecoys() { AddDecoys(DecoyKind::Reversed); }
void AddScrambledDecoys() { AddDecoys(DecoyKind::Scrambled); }

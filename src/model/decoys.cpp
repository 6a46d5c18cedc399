#include "model/decoys.h"

#include <algorithm>

#include "model/globals.h"
#include "model/sequence_utils.h"
#include "ui/host.h"
#include "ui/log.h"

namespace {

enum class DecoyKind { Reversed, Scrambled };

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
    std::string name = (reversed ? "decoy_" : "Scrambled_") + source.Name;

    TProtein& decoy = Proteins.emplace_back();  // `source` is not used past this point
    decoy.Name = std::move(name);
    decoy.Sequence = SwapLysineArginine(sequence);
    decoy.IncludeProtein = true;
    decoy.L1accept = true;
    decoy.isdecoy = true;
    decoy.XIC = 0;
    ++added;
  }
  ProteinCount = static_cast<int32_t>(Proteins.size() - 1);
  ui::Log("Included " + std::to_string(added) + (reversed ? " decoys" : " scrambled decoys"));
}

}  // namespace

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

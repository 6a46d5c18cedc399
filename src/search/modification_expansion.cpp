#include "search/modification_expansion.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "model/globals.h"
#include "model/large_pages.h"
#include "model/loop_pump.h"
#include "model/ordered_workers.h"
#include "model/peptide.h"
#include "model/residues.h"
#include "model/search_memory.h"
#include "model/settings.h"
#include "search/site_pattern.h"
#include "ui/log.h"

namespace {

// Nothing this light carries a modification.
constexpr float kLightestModifiable = 200.0f;

bool ValidProtein(int protein) { return protein >= 1 && static_cast<size_t>(protein) < Proteins.size(); }
bool ValidModification(int mod) { return mod >= 1 && static_cast<size_t>(mod) < Modifications.size(); }

// Decoys too: a decoy without its target's modifications would not be a fair match for
// false identifications.
bool Treated(const TProtein& protein) { return protein.L1accept; }

// The sequence filter of one modification, its "*" already replaced by every residue code.
class SequenceFilter {
 public:
  explicit SequenceFilter(const std::string& filter) {
    if (filter.find('*') == std::string::npos) {
      texts_.push_back(filter);
      return;
    }
    if (ResidueSets.empty()) return;
    const auto& table = ResidueSets[0].Residue;
    for (size_t i = 1; i < table.size(); ++i) {
      std::string text = filter;
      std::string::size_type at = 0;
      while ((at = text.find('*', at)) != std::string::npos) {
        text.replace(at, 1, table[i].SLN);
        at += table[i].SLN.size();
      }
      texts_.push_back(std::move(text));
    }
  }
  bool Passes(std::string_view sequence) const {
    for (const auto& text : texts_)
      if (sequence.find(text) != std::string_view::npos) return true;
    return false;
  }

 private:
  std::vector<std::string> texts_;
};

// Sets SeqMaskOK of a peptide the expansion considers.
void MarkSequenceFilter(TPeptide& peptide, const Tmodification& m, const SequenceFilter& filter) {
  peptide.SeqMaskOK = m.SequenceLimiter.empty() || filter.Passes(peptide.sequence);
}

// A modification's site code as one character ('N', 'C', 'I'; 0: anywhere).
char TerminalCode(const std::string& terminal) {
  return terminal == "N" ? 'N' : terminal == "C" ? 'C' : terminal == "I" ? 'I' : 0;
}

bool PositionAllowed(char terminal, size_t position, size_t length) {
  if (terminal == 'N') return position == 1;
  if (terminal == 'C') return position == length;
  if (terminal == 'I') return position > 1 && position < length;
  return true;
}

// The site test of both expansions: the residue pattern matches, the slot of the
// modification's kind is free and the site code allows the position.
bool SiteTaken(int mod, const SiteMatcher& site, const TPeptide& peptide, int position) {
  const Tmodification& m = Modifications[mod];
  const std::string_view sequence = peptide.sequence.str();
  return site.Matches(sequence, position) && ModificationSiteFree(peptide, position, mod) &&
         PositionAllowed(TerminalCode(m.terminal), static_cast<size_t>(position), sequence.size());
}

// The same test with the modification read once, for the indexed expansion, which asks
// it of every residue of every peptide it visits.
class SiteTest {
 public:
  explicit SiteTest(int mod)
      : site_(Modifications[mod].residue),
        slot_(ModificationSlot(Modifications[mod].chemistry)),
        terminal_(TerminalCode(Modifications[mod].terminal)) {}
  // The residue pattern matches and the site code allows the position: the same for
  // every peptide of one sequence.
  bool Allowed(std::string_view sequence, int position) const {
    return site_.Matches(sequence, position) && PositionAllowed(terminal_, static_cast<size_t>(position), sequence.size());
  }
  // The slot of the modification's kind is free.
  bool Free(const TPeptide& peptide, int position) const {
    if (!slot_) return true;
    const auto at = static_cast<size_t>(position);
    return at < peptide.ResMass.size() && SlotAt(peptide.Mods.Get().*slot_, at) <= 0;
  }

 private:
  SiteMatcher site_;
  ResidueArray<int32_t> TPeptideMods::*slot_;
  char terminal_;
};

// What one protein's expansion works on: the protein's peptide list and the working
// peptide, or copies of both that a worker thread expands apart from the shared lists.
struct ExpansionTarget {
  int protein;
  std::vector<TPeptide>& peptides;
  TPeptide& work;
  LoopPump* pump;     // null on a worker thread, which lets no messages run
  bool loaded = false;  // work holds a copy loaded by this expansion
  void Step() {
    if (pump) pump->Step();
  }
};

// Slot kinds as the duplicate test reads them.
enum SlotKind : uint64_t { kSideChain = 0, kCTerminal = 1, kNTerminal = 2, kNoSlot = 3 };

SlotKind SlotKindOf(const std::string& chemistry) {
  if (chemistry == "X" || chemistry == "S") return kSideChain;
  if (chemistry == "C") return kCTerminal;
  if (chemistry == "N") return kNTerminal;
  return kNoSlot;
}

bool CountsAsVariable(int32_t mod) {
  return mod > 0 && static_cast<size_t>(mod) < Modifications.size() && !Modifications[mod].Fixed;
}

// One variable site as a number: slot kind, residue and modification, in the order the
// slots are read. Residues and modification numbers stay below 2^31.
uint64_t SiteCode(SlotKind kind, size_t residue, int32_t mod) {
  return (uint64_t(kind) << 62) | (uint64_t(residue) << 31) | uint64_t(uint32_t(mod));
}

// The variable modifications in a peptide's slots as the duplicate test counts them
// (valid, not fixed, not on a predefined site): their number, a sum of a hash of each,
// which equal sets share, and one bit of each, which rules out a set not held by another.
struct VariableSites {
  uint64_t bits = 0;
  uint64_t hash = 0;
  int32_t count = 0;
};

void AddSite(VariableSites& sites, uint64_t code) {
  uint64_t z = code + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  sites.bits |= uint64_t(1) << (z >> 58);
  sites.hash += z;
  ++sites.count;
}

// The sites of a peptide; their codes go to `codes` in ascending order.
VariableSites VariableSitesOf(const TPeptide& p, std::vector<uint64_t>& codes) {
  VariableSites sites;
  thread_local std::vector<int32_t> slots;
  const SharedArray<int32_t>& defined = p.Extra.Get().DefModResidues;
  auto add = [&](const ResidueArray<int32_t>& array, SlotKind kind) {
    slots.resize(array.size());
    array.CopyTo(slots);
    for (size_t j = 0; j < slots.size(); ++j) {
      const int32_t mod = slots[j];
      if (!CountsAsVariable(mod)) continue;
      if (kind == kSideChain && std::find(defined.begin(), defined.end(), static_cast<int32_t>(j)) != defined.end())
        continue;
      codes.push_back(SiteCode(kind, j, mod));
      AddSite(sites, codes.back());
    }
  };
  const TPeptideMods& mods = p.Mods.Get();
  add(mods.ResidueSmod, kSideChain);
  add(mods.ResidueCmod, kCTerminal);
  add(mods.ResidueNmod, kNTerminal);
  return sites;
}

// A hash of a modification text that a longer text can continue: a copy's text is its
// source's with a piece appended.
constexpr uint64_t kTextHashStart = 0xcbf29ce484222325ULL;
uint64_t ContinueTextHash(uint64_t h, std::string_view more) {
  for (const char c : more) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return h;
}

// A protein's peptides grouped by sequence and residue set, the only peptides the
// duplicate test can find equal. A copy made through WorkPeptide keeps the sequence and
// set of its source, so it joins its source's group.
//
// The test finds a stored peptide equal to a candidate by its modification text or by its
// variable sites. The candidate needs as many sites in common as it counts modifications
// (one at least). When it holds just that many, an equal peptide holds all of them: with
// as many sites, the same set. Texts and sets are looked up by hash, and a set found is
// compared site by site; only peptides with more sites than the candidate, within its
// mass, are compared one by one, and those are few, since a site more is mostly a mass
// more. A candidate holding more sites than it counts is compared with every peptide
// within its mass.
//
// Within a group, members of one mass sit in a class. Groups, classes and lookups are
// chains through flat lists: a list per group or class cost an allocation for nearly
// every peptide. The lists are kept by the thread from one expansion to the next, which
// would otherwise grow them afresh each time.
//
// Nothing here depends on the modification expanded, so the groups serve every variable
// modification of a protein until a stored peptide changes (a fixed modification).
class PeptideGroups {
 public:
  // What the test works out about a candidate, kept for the copy made of it. The codes of
  // its sites stay with the groups until the next candidate.
  struct Traits {
    uint64_t suffix = 0;  // the hash of its text
    VariableSites sites;
    bool defined = false;  // it has predefined sites
  };

  explicit PeptideGroups(const std::vector<TPeptide>& peptides) {
    // Groups found by sequence and residue set in a table kept with the lists: a map
    // made here cost an allocation per group.
    size_t named = 16;
    while (named < 2 * peptides.size()) named *= 2;
    namedBy_.assign(named, NamedGroup{});
    groups_.clear();
    classes_.clear();
    members_.clear();
    codes_.clear();
    used_ = 0;
    slots_.assign(TableSizeFor(peptides.size()), Slot{});
    for (size_t i = 0; i < peptides.size(); ++i) {
      const TPeptide& p = peptides[i];
      const int32_t group = GroupNamed(peptides, static_cast<int32_t>(i));
      candidate_.clear();
      const Traits traits{ContinueTextHash(kTextHashStart, p.Mods.Get().Suffix), VariableSitesOf(p, candidate_),
                          !p.Extra.Get().DefModResidues.empty()};
      Join(group, p, traits);
    }
  }

  // A candidate as the duplicate test reads it: the stored peptide `source` with a
  // variable modification added at a residue, described without making the copy.
  struct Candidate {
    bool changed = false;  // false: the position was refused and the copy is its source
    float mass = 0;
    int32_t modifications = 0;
    Traits traits;
  };
  // The piece of text the candidate adds and its site codes stay with the groups until
  // the next one.
  Candidate Describe(const std::vector<TPeptide>& peptides, int32_t source, int mod, int position) {
    const TPeptide& from = peptides[static_cast<size_t>(source)];
    const auto at = static_cast<size_t>(position);
    Candidate c;
    c.changed = ModificationPositionValid(from, position);
    if (!c.changed) return c;
    const Tmodification& m = Modifications[mod];
    c.mass = static_cast<float>(double(from.mass) + m.mass);
    c.modifications = from.Mods.Get().Modifications + (m.Fixed ? 0 : 1);
    char digits[16];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), position).ptr;
    // The piece AddModificationTo appends to the text.
    added_.assign(" ").append(m.Name).append(1, '(').append(digits, static_cast<size_t>(end - digits)).append(1, ')');
    const Member& member = members_[static_cast<size_t>(source)];
    c.traits = {ContinueTextHash(member.text, added_), {member.bits, member.hash, member.count}, member.defined};
    const auto codes = codes_.begin() + member.codesAt;
    candidate_.assign(codes, codes + member.count);
    const SlotKind kind = SlotKindOf(m.chemistry);
    if (kind == kNoSlot || !CountsAsVariable(mod)) return c;
    // The slot was free in the source and takes the modification.
    if (kind == kSideChain) {
      const SharedArray<int32_t>& defined = from.Extra.Get().DefModResidues;
      if (std::find(defined.begin(), defined.end(), static_cast<int32_t>(at)) != defined.end()) return c;
    }
    const uint64_t code = SiteCode(kind, at, mod);
    candidate_.insert(std::upper_bound(candidate_.begin(), candidate_.end(), code), code);
    AddSite(c.traits.sites, code);
    return c;
  }

  // The equality test, run only on the members of the source's group that can pass it.
  // `made` gives the candidate as a peptide, for the few tests that read it whole.
  template <typename Made>
  bool HoldsEqual(const std::vector<TPeptide>& peptides, int32_t source, const Candidate& candidate,
                  Made&& made) const {
    // A refused position leaves the source itself, which is stored.
    if (!candidate.changed) return true;
    const int32_t g = GroupOf(source);
    auto massNear = [&](float mass) { return !(std::abs(double(mass) - double(candidate.mass)) > 0.001); };
    auto equal = [&](int32_t i) { return SameModifiedPeptide(peptides[static_cast<size_t>(i)], made()); };
    const Traits& traits = candidate.traits;
    const std::string& base = peptides[static_cast<size_t>(source)].Mods.Get().Suffix;
    for (int32_t i = Find(g, kBySuffix, traits.suffix); i != kNone; i = members_[static_cast<size_t>(i)].sameSuffix) {
      const Member& m = members_[static_cast<size_t>(i)];
      const std::string& text = peptides[static_cast<size_t>(i)].Mods.Get().Suffix;
      if (m.group == g && massNear(m.mass) && text.size() == base.size() + added_.size() &&
          text.compare(0, base.size(), base) == 0 && text.compare(base.size(), added_.size(), added_) == 0)
        return true;
    }
    const VariableSites& sites = traits.sites;
    const int32_t needed = std::max<int32_t>(1, candidate.modifications);
    if (sites.count < needed) return false;
    // Needing all its sites, the candidate is held by a member of the same set or of more.
    const bool all = sites.count == needed;
    if (all) {
      for (int32_t i = Find(g, kBySites, sites.hash); i != kNone; i = members_[static_cast<size_t>(i)].sameSites) {
        const Member& m = members_[static_cast<size_t>(i)];
        if (m.group != g || m.count != sites.count || m.hash != sites.hash) continue;
        if (m.defined || traits.defined) {
          if (equal(i)) return true;
          continue;
        }
        if (!massNear(m.mass)) continue;
        const auto codes = codes_.begin() + m.codesAt;
        if (std::equal(candidate_.begin(), candidate_.end(), codes, codes + m.count)) return true;
      }
      if (groups_[static_cast<size_t>(g)].mostSites <= sites.count) return false;
    }
    for (int32_t c = groups_[static_cast<size_t>(g)].firstClass; c != kNone; c = classes_[static_cast<size_t>(c)].next) {
      const MassClass& k = classes_[static_cast<size_t>(c)];
      if (all && k.mostSites <= sites.count) continue;
      if (!massNear(k.mass)) continue;
      for (int32_t i = k.first; i != kNone; i = members_[static_cast<size_t>(i)].next) {
        const Member& m = members_[static_cast<size_t>(i)];
        if (all && (m.count <= sites.count || (sites.bits & ~m.bits) != 0)) continue;
        if (equal(i)) return true;
      }
    }
    return false;
  }

  size_t GroupCount() const { return groups_.size(); }
  int32_t GroupOf(int32_t member) const { return members_[static_cast<size_t>(member)].group; }

  // Gives back the lists this thread kept.
  static void ReleaseThreadLists() { ThreadLists() = {}; }

  // The copy of `source` just appended to the list, with the traits found for it last.
  void AddCopy(const std::vector<TPeptide>& peptides, int32_t source, const Traits& traits) {
    Join(GroupOf(source), peptides.back(), traits);
  }

 private:
  static constexpr int32_t kNone = -1;
  // Members are numbered as the peptides they stand for.
  struct Member {
    int32_t group;
    int32_t next;        // the next member of its class
    int32_t sameSuffix;  // the next member whose key of its text is alike
    int32_t sameSites;   // the next member whose key of its sites is alike
    uint32_t codesAt;    // where its site codes begin
    int32_t count;
    float mass;
    bool defined;
    uint64_t bits;
    uint64_t hash;
    uint64_t text;  // the hash of its modification text
  };
  struct MassClass {
    float mass;  // every member's, to the bit
    int32_t next;  // the next class of its group
    int32_t first, last;  // its members
    int32_t mostSites;
  };
  struct Group {
    int32_t firstClass = kNone;
    int32_t lastClass = kNone;  // the class joined last
    int32_t mostSites = 0;
  };
  // Open addressing over (group, kind of key, hash); a slot holds the latest member of
  // the chain. Keys that collide only share a chain: every member found is tested.
  enum KeyKind : uint64_t { kBySuffix = 1, kBySites = 2 };
  struct Slot {
    uint64_t key = 0;  // 0: empty
    int32_t head = kNone;
  };
  // A group by the sequence and residue set of its first peptide.
  struct NamedGroup {
    uint64_t hash = 0;
    int32_t group = kNone;  // kNone: empty
    int32_t peptide = 0;
  };
  static size_t TableSizeFor(size_t members) {
    size_t n = 64;
    while (n < 4 * members) n *= 2;
    return n;
  }
  static uint64_t KeyOf(int32_t group, KeyKind kind, uint64_t hash) {
    uint64_t z = hash ^ (uint64_t(uint32_t(group)) * 0xd6e8feb86659fd93ULL) ^ (kind << 62);
    z = (z ^ (z >> 32)) * 0xd6e8feb86659fd93ULL;
    z ^= z >> 32;
    return z == 0 ? 1 : z;
  }
  int32_t Find(int32_t group, KeyKind kind, uint64_t hash) const {
    const uint64_t key = KeyOf(group, kind, hash);
    const size_t mask = slots_.size() - 1;
    for (size_t s = key & mask;; s = (s + 1) & mask) {
      if (slots_[s].key == key) return slots_[s].head;
      if (slots_[s].key == 0) return kNone;
    }
  }
  // Makes `member` the head of its key's chain and returns the member it follows.
  int32_t Link(int32_t group, KeyKind kind, uint64_t hash, int32_t member) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const uint64_t key = KeyOf(group, kind, hash);
    const size_t mask = slots_.size() - 1;
    size_t s = key & mask;
    while (slots_[s].key != 0 && slots_[s].key != key) s = (s + 1) & mask;
    if (slots_[s].key == 0) {
      slots_[s].key = key;
      ++used_;
    }
    return std::exchange(slots_[s].head, member);
  }
  // Into the spare table, twice as large: both keep their room for the next protein.
  void Grow() {
    spare_.assign(slots_.size() * 2, Slot{});
    const size_t mask = spare_.size() - 1;
    for (const Slot& o : slots_) {
      if (o.key == 0) continue;
      size_t s = o.key & mask;
      while (spare_[s].key != 0) s = (s + 1) & mask;
      spare_[s] = o;
    }
    slots_.swap(spare_);
  }

  // The group of the peptide's sequence and residue set, a new one when it is the first
  // of them.
  int32_t GroupNamed(const std::vector<TPeptide>& peptides, int32_t peptide) {
    const TPeptide& p = peptides[static_cast<size_t>(peptide)];
    const std::string_view sequence = p.sequence, set = p.SResidueSet;
    const uint64_t hash = ContinueTextHash(ContinueTextHash(kTextHashStart, sequence) ^ set.size(), set);
    const size_t mask = namedBy_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
      NamedGroup& slot = namedBy_[s];
      if (slot.group == kNone) {
        slot = {hash, static_cast<int32_t>(groups_.size()), peptide};
        groups_.push_back({});
        return slot.group;
      }
      if (slot.hash != hash) continue;
      const TPeptide& named = peptides[static_cast<size_t>(slot.peptide)];
      if (std::string_view(named.sequence) == sequence && std::string_view(named.SResidueSet) == set) return slot.group;
    }
  }

  // A member with the traits found for it last.
  void Join(int32_t group, const TPeptide& p, const Traits& traits) {
    const auto member = static_cast<int32_t>(members_.size());
    const VariableSites& sites = traits.sites;
    Member m{group,  kNone,          kNone,      kNone,      static_cast<uint32_t>(codes_.size()), sites.count,
             p.mass, traits.defined, sites.bits, sites.hash, traits.suffix};
    codes_.insert(codes_.end(), candidate_.begin(), candidate_.end());
    m.sameSuffix = Link(group, kBySuffix, traits.suffix, member);
    if (sites.count >= 1) m.sameSites = Link(group, kBySites, sites.hash, member);
    members_.push_back(m);
    Group& g = groups_[static_cast<size_t>(group)];
    g.mostSites = std::max(g.mostSites, sites.count);
    const auto bits = std::bit_cast<uint32_t>(p.mass);
    auto holds = [&](int32_t c) { return std::bit_cast<uint32_t>(classes_[static_cast<size_t>(c)].mass) == bits; };
    // Copies made one after another mostly share a mass.
    if (g.lastClass == kNone || !holds(g.lastClass)) {
      int32_t* link = &g.firstClass;
      while (*link != kNone && !holds(*link)) link = &classes_[static_cast<size_t>(*link)].next;
      if (*link == kNone) {
        // The link may lie in the list that grows: set first.
        g.lastClass = *link = static_cast<int32_t>(classes_.size());
        classes_.push_back({p.mass, kNone, member, member, sites.count});
        return;
      }
      g.lastClass = *link;
    }
    MassClass& c = classes_[static_cast<size_t>(g.lastClass)];
    members_[static_cast<size_t>(c.last)].next = member;
    c.last = member;
    c.mostSites = std::max(c.mostSites, sites.count);
  }

  struct Lists {
    std::vector<Group> groups;
    std::vector<MassClass> classes;
    std::vector<Member> members;  // by peptide index
    std::vector<uint64_t> codes;  // the members' site codes, member after member
    std::vector<uint64_t> candidate;  // the site codes of the candidate in hand
    std::string added;                // and the piece it adds to its source's text
    std::vector<Slot> slots, spare;
    std::vector<NamedGroup> namedBy;
  };
  static Lists& ThreadLists() {
    thread_local Lists lists;
    return lists;
  }

  Lists& lists_ = ThreadLists();
  std::vector<Group>& groups_ = lists_.groups;
  std::vector<MassClass>& classes_ = lists_.classes;
  std::vector<Member>& members_ = lists_.members;
  std::vector<uint64_t>& codes_ = lists_.codes;
  std::vector<uint64_t>& candidate_ = lists_.candidate;
  std::string& added_ = lists_.added;
  std::vector<Slot>& slots_ = lists_.slots;
  std::vector<Slot>& spare_ = lists_.spare;
  std::vector<NamedGroup>& namedBy_ = lists_.namedBy;
  size_t used_ = 0;
};

bool EligibleForVariable(const TPeptide& p, const ModificationSettings& settings) {
  const int32_t modifications = p.Mods.Get().Modifications;
  return modifications < settings.maxMod && modifications <= static_cast<int64_t>(p.sequence.size()) &&
         p.mass > kLightestModifiable;
}

// The variable expansion as written first: each candidate is made in the working peptide
// and compared with the whole list. Kept to check the indexed one against.
void ExpandVariable(int mod, ExpansionTarget& target, const ModificationSettings& settings) {
  const Tmodification& m = Modifications[mod];
  std::vector<TPeptide>& peptides = target.peptides;
  TPeptide& work = target.work;
  const SequenceFilter filter(m.SequenceLimiter);
  const SiteMatcher site(m.residue);
  for (TPeptide& p : peptides)
    if (EligibleForVariable(p, settings)) MarkSequenceFilter(p, m, filter);

  int64_t count = static_cast<int64_t>(peptides.size()) - 1;
  // The cap is tested between passes only, so the last pass may go past it.
  bool added;
  do {
    added = false;
    const size_t passEnd = peptides.size();
    for (size_t k = 0; k < passEnd; ++k) {
      target.Step();
      {
        const TPeptide& p = peptides[k];
        if (!EligibleForVariable(p, settings) || !p.SeqMaskOK ||
            !(settings.maxPeptideMassDa >= double(p.mass) + double(m.mass)))
          continue;
      }
      const int length = static_cast<int>(peptides[k].sequence.size());
      for (int position = 1; position <= length; ++position) {
        if (!SiteTaken(mod, site, peptides[k], position)) continue;
        LoadPeptideCopy(peptides[k], work);
        target.loaded = true;
        AddModificationTo(work, mod, position);
        if (std::any_of(peptides.begin(), peptides.end(), [&](const TPeptide& p) { return SameModifiedPeptide(p, work); }))
          continue;
        AppendPeptideCopy(peptides, work);
        added = true;
        ++count;
      }
    }
  } while (added && count <= MaxExpandedPeptides);
}

// The same expansion with the duplicate test of the groups. A peptide visited by an
// earlier pass offers the same candidates again, and each of them is in the list by now,
// so a pass visits only the copies of the last one. A candidate is made only when it is
// stored (or a rare test reads it whole): most that are found stored never are.
void ExpandVariableIndexed(int mod, ExpansionTarget& target, const ModificationSettings& settings,
                           PeptideGroups& groups) {
  const Tmodification& m = Modifications[mod];
  std::vector<TPeptide>& peptides = target.peptides;
  TPeptide& work = target.work;
  const SequenceFilter filter(m.SequenceLimiter);
  const SiteTest site(mod);
  for (TPeptide& p : peptides)
    if (EligibleForVariable(p, settings)) MarkSequenceFilter(p, m, filter);

  // The residues each group's sequence offers the modification, read at its first visit.
  struct GroupSites {
    std::vector<int32_t> begin, end, positions;
  };
  thread_local GroupSites sites;
  sites.begin.assign(groups.GroupCount(), -1);
  sites.end.assign(groups.GroupCount(), -1);
  sites.positions.clear();

  int64_t count = static_cast<int64_t>(peptides.size()) - 1;
  bool added;
  size_t passBegin = 0;
  // The last candidate, which the working peptide is left as, and whether any candidate's
  // source had a side record, which loading it would have given the working peptide (and
  // the copies made through it since).
  constexpr size_t kNoCandidate = std::numeric_limits<size_t>::max();
  size_t lastSource = kNoCandidate;
  int lastPosition = 0;
  bool sideRecordSeen = false;
  do {
    added = false;
    const size_t passEnd = peptides.size();
    for (size_t k = passBegin; k < passEnd; ++k) {
      target.Step();
      {
        const TPeptide& p = peptides[k];
        if (!EligibleForVariable(p, settings) || !p.SeqMaskOK ||
            !(settings.maxPeptideMassDa >= double(p.mass) + double(m.mass)))
          continue;
      }
      const auto source = static_cast<int32_t>(k);
      const auto group = static_cast<size_t>(groups.GroupOf(source));
      if (sites.begin[group] < 0) {
        const std::string_view sequence = peptides[k].sequence;
        sites.begin[group] = static_cast<int32_t>(sites.positions.size());
        for (int position = 1; position <= static_cast<int>(sequence.size()); ++position)
          if (site.Allowed(sequence, position)) sites.positions.push_back(position);
        sites.end[group] = static_cast<int32_t>(sites.positions.size());
      }
      for (int32_t at = sites.begin[group]; at < sites.end[group]; ++at) {
        const int position = sites.positions[static_cast<size_t>(at)];
        if (!site.Free(peptides[k], position)) continue;
        lastSource = k;
        lastPosition = position;
        sideRecordSeen = sideRecordSeen || peptides[k].Extra.Allocated();
        target.loaded = true;
        const PeptideGroups::Candidate candidate = groups.Describe(peptides, source, mod, position);
        bool made = false;
        auto make = [&]() -> const TPeptide& {
          if (!made) {
            if (sideRecordSeen && !work.Extra.Allocated()) work.Extra.Edit();
            LoadPeptideCopy(peptides[k], work);
            AddModificationTo(work, mod, position);
            made = true;
          }
          return work;
        };
        if (groups.HoldsEqual(peptides, source, candidate, make)) continue;
        make();
        MovePeptideCopy(peptides, work);
        groups.AddCopy(peptides, source, candidate.traits);
        added = true;
        ++count;
      }
    }
    passBegin = passEnd;
  } while (added && count <= MaxExpandedPeptides);
  if (lastSource == kNoCandidate) return;
  // The working peptide is left as its last candidate, as loading every candidate would
  // have left it: the side record is made once any source had one.
  if (sideRecordSeen && !work.Extra.Allocated()) work.Extra.Edit();
  LoadPeptideCopy(peptides[lastSource], work);
  AddModificationTo(work, mod, lastPosition);
}

// With `plain`, each site is tested as written first, the modification read at every
// residue; the whole-list expansion keeps that, to check the other against.
void FixedToProtein(int mod, ExpansionTarget& target, bool plain) {
  if (!ValidModification(mod)) return;
  const Tmodification& m = Modifications[mod];
  std::vector<TPeptide>& peptides = target.peptides;
  const SequenceFilter filter(m.SequenceLimiter);
  const SiteMatcher site(m.residue);
  const SiteTest test(mod);
  for (TPeptide& p : peptides)
    if (p.mass > kLightestModifiable) MarkSequenceFilter(p, m, filter);
  for (size_t k = 0; k < peptides.size(); ++k) {
    target.Step();
    TPeptide& p = peptides[k];
    if (!(p.mass > kLightestModifiable) || !p.SeqMaskOK) continue;
    const std::string_view sequence = p.sequence;
    // Later positions see the modifications placed at earlier ones.
    for (int position = 1; position <= static_cast<int>(sequence.size()); ++position)
      if (plain ? SiteTaken(mod, site, p, position) : test.Allowed(sequence, position) && test.Free(p, position))
        AddFixedModificationTo(p, mod, position);
  }
}

// `groups`, when it holds any, are those of the list as it stands.
void VariableToProtein(int mod, ExpansionTarget& target, const ModificationSettings& settings,
                       DuplicateSearch duplicates, std::optional<PeptideGroups>& groups) {
  if (!ValidModification(mod)) return;
  if (duplicates == DuplicateSearch::WholeList) {
    ExpandVariable(mod, target, settings);
    return;
  }
  if (!groups) groups.emplace(target.peptides);
  ExpandVariableIndexed(mod, target, settings, *groups);
}

// Every selected modification, level by level, on one protein's peptides; ResidueModified
// is the caller's to reset.
void ExpandProtein(int phase, ExpansionTarget& target, const ModificationSettings& settings,
                   DuplicateSearch duplicates) {
  // Written only where they differ: a record shared with the stored list is copied on
  // write, and a peptide without one reads them as 0.
  for (TPeptide& peptide : target.peptides) {
    const TPeptideMods& now = peptide.Mods.Get();
    if (now.Modifications == 0 && now.HighestModPriority == 0) continue;
    TPeptideMods& mods = peptide.Mods.Edit();
    mods.Modifications = 0;
    mods.HighestModPriority = 0;
  }
  // Kept from one variable modification to the next while no stored peptide changes.
  std::optional<PeptideGroups> groups;
  for (int level = 0; level <= 3; ++level) {
    for (size_t i = 1; i < Modifications.size(); ++i) {
      const Tmodification& m = Modifications[i];
      if (m.Priority != level || !m.FlagSelected || (m.ProteinLimiter != 0 && m.ProteinLimiter != target.protein))
        continue;
      const int mod = static_cast<int>(i);
      if (m.Fixed) {
        FixedToProtein(mod, target, duplicates == DuplicateSearch::WholeList);
        groups.reset();
      } else if (phase == 2) {
        VariableToProtein(mod, target, settings, duplicates, groups);
      }
    }
  }
}

// A list being expanded grows in a buffer its thread keeps from protein to protein and
// moves once into a list of its final size: grown in place, it moved and faulted in fresh
// memory at every doubling, then once more to trim. On one thread the final list is mapped
// in one step; worker threads fault theirs in as they write it, since mapping a large list
// ahead takes a lock every thread's faults wait on.
std::vector<TPeptide>& ExpansionBuffer() {
  thread_local std::vector<TPeptide> buffer;
  return buffer;
}

// The room a protein's list took on in its expansion, counted against the search's budget.
void ChargeGrowth(size_t capacityBefore, const std::vector<TPeptide>& after) {
  if (after.capacity() > capacityBefore) ChargeSearchMemory((after.capacity() - capacityBefore) * sizeof(TPeptide));
}

void ExpandThroughBuffer(int phase, int protein, const ModificationSettings& settings, DuplicateSearch duplicates,
                         LoopPump& pump) {
  std::vector<TPeptide>& buffer = ExpansionBuffer();
  std::vector<TPeptide>& peptides = Proteins[static_cast<size_t>(protein)].Peptides;
  buffer.assign(peptides.begin(), peptides.end());
  ExpansionTarget target{protein, buffer, WorkPeptide, &pump};
  ExpandProtein(phase, target, settings, duplicates);
  ChargeGrowth(peptides.capacity(), buffer);
  // The list replaced is let go first, so that the new one can take its room.
  std::vector<TPeptide>().swap(peptides);
  peptides.reserve(buffer.size());
  MapForWriting(peptides.data(), peptides.capacity() * sizeof(TPeptide));
  for (TPeptide& p : buffer) peptides.push_back(std::move(p));
  buffer.clear();
}

// One protein's peptides expanded on a worker thread, and the working peptide its
// expansion left.
struct ExpandedProtein {
  std::vector<TPeptide> peptides;
  TPeptide work;
  bool loaded = false;
};

// How many proteins the workers may be ahead of the thread that applies them: far, since
// one large protein can take as long as thousands of others, and the workers would
// otherwise wait for it.
constexpr size_t kProteinsAhead = 4096;

// The expansion of the treated proteins spread over worker threads. Each expands a copy
// of its protein's list; this thread puts the lists in place in protein order, so what
// ABORT leaves, the working peptide included, is what the plain loop leaves.
void ExpandSpread(int phase, const std::vector<size_t>& treated, const ModificationSettings& settings,
                  DuplicateSearch duplicates, int threads, LoopPump& pump) {
  OrderedWorkers<ExpandedProtein> workers(
      treated.size(), threads, kProteinsAhead, [&](size_t item, ExpandedProtein& out) {
        const int protein = static_cast<int>(treated[item]);
        std::vector<TPeptide>& buffer = ExpansionBuffer();
        const std::vector<TPeptide>& stored = Proteins[static_cast<size_t>(protein)].Peptides;
        buffer.assign(stored.begin(), stored.end());
        ExpansionTarget target{protein, buffer, out.work, nullptr};
        ExpandProtein(phase, target, settings, duplicates);
        out.peptides.reserve(buffer.size());
        out.peptides.assign(std::make_move_iterator(buffer.begin()), std::make_move_iterator(buffer.end()));
        buffer.clear();
        out.loaded = target.loaded;
      });
  for (size_t item = 0; item < treated.size(); ++item) {
    std::unique_ptr<ExpandedProtein> done = workers.TakeNext([&] {
      pump.Poll();
      return false;
    });
    TProtein& p = Proteins[treated[item]];
    p.ResidueModified.assign(p.Sequence.size() + 1, 0);
    const size_t stored = p.Peptides.size();
    ChargeGrowth(p.Peptides.capacity(), done->peptides);
    p.Peptides.swap(done->peptides);
    // A worker's working peptide starts without a side record. On one thread, one it got
    // from an earlier protein goes into every copy, blank: so here.
    if (WorkPeptide.Extra.Allocated())
      for (size_t k = stored; k < p.Peptides.size(); ++k)
        if (!p.Peptides[k].Extra.Allocated()) p.Peptides[k].Extra.Edit();
    if (done->loaded) LoadPeptideCopy(done->work, WorkPeptide);
    // The list replaced is freed by a worker: freed here, it made this thread the one
    // the others wait for.
    workers.Dispose(std::move(done));
    pump.Step();
    if (AbortSearch) return;
  }
}

bool Covers(const TPeptide& peptide, int64_t residue) {
  return peptide.FirstRes <= residue && residue <= int64_t(peptide.FirstRes) + int64_t(peptide.sequence.size()) - 1;
}

// A copy of `source` with predefined site `site` (number `number` of the DefMod list) on
// residue `position` of the peptide.
TPeptide DefinedSiteCopy(const TPeptide& source, const TDefMod& site, int32_t number, size_t position) {
  TPeptide copy;
  copy.sequence = source.sequence;
  copy.FirstRes = source.FirstRes;
  copy.maxcharge = source.maxcharge;
  copy.SResidueSet = source.SResidueSet;
  copy.ResMass = source.ResMass;
  const TPeptideMods& from = source.Mods.Get();
  TPeptideMods& mods = copy.Mods.Edit();
  mods.Modifications = from.Modifications;
  mods.DeadEndModified = from.DeadEndModified;
  mods.ResidueSmod = from.ResidueSmod;
  mods.ResidueGlycan = from.ResidueGlycan;
  mods.ResidueCrosslinkable = from.ResidueCrosslinkable;
  // The copy's terminal slots start empty.
  TPeptideExtra& extra = copy.Extra.Edit();
  extra.ParentPeptide = source.Extra.Get().ParentPeptide;
  extra.DefModResidues = source.Extra.Get().DefModResidues;
  const auto residue = static_cast<int32_t>(position);
  if (std::find(extra.DefModResidues.begin(), extra.DefModResidues.end(), residue) == extra.DefModResidues.end())
    extra.DefModResidues.push_back(residue);

  const double d = site.mass;
  copy.ResMass.Set(position, static_cast<float>(double(copy.ResMass[position]) + d));
  SetSlot(mods.ResidueSmod, copy.ResMass.size(), position, number);
  copy.mass = static_cast<float>(double(source.mass) + d);
  mods.modmass = static_cast<float>(double(from.modmass) + d);
  mods.Suffix = from.Suffix + site.name + "(" + std::to_string(site.residue) + ")";
  return copy;
}

void AddDefinedSiteCopies(TProtein& protein, LoopPump& pump) {
  std::vector<TPeptide>& peptides = protein.Peptides;
  for (size_t j = 1; j < protein.DefMod.size(); ++j) {
    const TDefMod& site = protein.DefMod[j];
    const size_t end = peptides.size();
    for (size_t k = 0; k < end; ++k) {
      pump.Step();
      const TPeptide& source = peptides[k];
      if (!Covers(source, site.residue)) continue;
      const auto position = static_cast<size_t>(int64_t(site.residue) - source.FirstRes + 1);
      if (position >= source.ResMass.size()) continue;
      if (static_cast<int64_t>(peptides.size()) - 1 > MaxExpandedPeptides) {
        ui::Log(TooManyCopiesHint(protein.Name));
        return;
      }
      TPeptide copy = DefinedSiteCopy(source, site, static_cast<int32_t>(j), position);
      peptides.push_back(std::move(copy));
    }
  }
}

}  // namespace

std::string TooManyCopiesHint(const std::string& proteinName) {
  return "Hint: too many modified copies of protein " + proteinName + "; expansion stopped at " +
         std::to_string(MaxExpandedPeptides) + " peptides";
}

void ReadModificationSelection(const ModificationSettings& settings) {
  for (const ModificationGridRow& row : settings.grid) {
    const std::string where = "Hint: row " + std::to_string(row.row) + " of the modification list skipped: ";
    if (!row.index || *row.index < 1 || *row.index >= static_cast<int64_t>(Modifications.size())) {
      ui::Log(where + "\"#\" is not the number of a modification");
      continue;
    }
    if (!row.priority) {
      ui::Log(where + "\"Priority\" is not a whole number");
      continue;
    }
    Tmodification& m = Modifications[static_cast<size_t>(*row.index)];
    m.FlagSelected = row.include;
    m.Fixed = row.fixed;
    m.Priority = static_cast<int32_t>(std::clamp<int64_t>(*row.priority, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
  }
  for (size_t i = 1; i < Modifications.size(); ++i)
    if (Modifications[i].FlagSelected) ui::Log("modification " + Modifications[i].Name + " activated");
}

void ApplyModifications(int phase, const ModificationSettings& settings, DuplicateSearch duplicates) {
  const bool anySelected =
      std::any_of(Modifications.begin() + (Modifications.empty() ? 0 : 1), Modifications.end(),
                  [](const Tmodification& m) { return m.FlagSelected; });
  if (!anySelected) return;
  LoopPump pump;
  // The buffers are as large as the largest list expanded; a search expands once. They
  // go however the expansion ends, memory running out included.
  struct FreeBuffers {
    ~FreeBuffers() {
      std::vector<TPeptide>().swap(ExpansionBuffer());
      PeptideGroups::ReleaseThreadLists();
    }
  } freeBuffers;
  std::vector<size_t> treated;
  for (size_t p = 1; p < Proteins.size(); ++p)
    if (Treated(Proteins[p])) treated.push_back(p);
  if (settings.threads > 1 && treated.size() > 1) {
    ExpandSpread(phase, treated, settings, duplicates, settings.threads, pump);
    return;
  }
  // The whole-list scan is the plain loop, kept to check the others against: it expands
  // each list in place.
  const bool inPlace = duplicates == DuplicateSearch::WholeList;
  for (const size_t p : treated) {
    TProtein& protein = Proteins[p];
    protein.ResidueModified.assign(protein.Sequence.size() + 1, 0);
    if (inPlace) {
      const size_t capacity = protein.Peptides.capacity();
      ExpansionTarget target{static_cast<int>(p), protein.Peptides, WorkPeptide, &pump};
      ExpandProtein(phase, target, settings, duplicates);
      protein.Peptides.shrink_to_fit();
      ChargeGrowth(capacity, protein.Peptides);
    } else {
      ExpandThroughBuffer(phase, static_cast<int>(p), settings, duplicates, pump);
    }
    pump.Step();
    if (AbortSearch) break;
  }
}

void ApplyFixedModificationToProtein(int mod, int protein) {
  if (!ValidProtein(protein)) return;
  LoopPump pump;
  ExpansionTarget target{protein, Proteins[static_cast<size_t>(protein)].Peptides, WorkPeptide, &pump};
  FixedToProtein(mod, target, true);
}

void ApplyVariableModificationToProtein(int mod, int protein, const ModificationSettings& settings,
                                        DuplicateSearch duplicates) {
  if (!ValidProtein(protein)) return;
  LoopPump pump;
  ExpansionTarget target{protein, Proteins[static_cast<size_t>(protein)].Peptides, WorkPeptide, &pump};
  std::optional<PeptideGroups> groups;
  VariableToProtein(mod, target, settings, duplicates, groups);
}

bool PeptideMatchesSequenceFilter(int protein, int peptide, int mod) {
  if (!ValidModification(mod) || !ValidProtein(protein)) return false;
  const auto& peptides = Proteins[protein].Peptides;
  if (peptide < 0 || static_cast<size_t>(peptide) >= peptides.size()) return false;
  return SequenceFilter(Modifications[mod].SequenceLimiter).Passes(peptides[static_cast<size_t>(peptide)].sequence);
}

void ApplyDefinedModifications() {
  LoopPump pump;
  for (size_t i = 1; i < Proteins.size(); ++i) {
    TProtein& protein = Proteins[i];
    if (!Treated(protein) || protein.Peptides.size() <= 1 || protein.DefMod.size() <= 1) continue;
    AddDefinedSiteCopies(protein, pump);
    pump.Step();
    if (AbortSearch) return;
  }
}

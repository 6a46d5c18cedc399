// The whole state of a peptide as text, for differential tests: two steps that must leave
// the same peptides compare these, so the failure shows the field that differs. Floats are
// written in hexadecimal (every bit counts); the side records also tell whether they were
// made, since a step that makes one for a peptide that gets nothing costs memory.
#pragma once
#include <sstream>
#include <string>

#include "model/protein.h"

namespace peptide_state {

template <typename Values>
void List(std::ostringstream& out, const char* name, const Values& values) {
  out << ' ' << name << '[';
  for (auto v : values) out << v << ' ';
  out << ']';
}

}  // namespace peptide_state

inline std::string PeptideExtraState(const TPeptide& p) {
  using peptide_state::List;
  const TPeptideExtra& e = p.Extra.Get();
  std::ostringstream out;
  out << std::hexfloat << "extra " << (p.Extra.Allocated() ? "made" : "none") << " Domain=" << e.Domain;
  List(out, "DefModResidues", e.DefModResidues);
  List(out, "ResultPointers", e.ResultPointers);
  List(out, "CandidateScans", e.CandidateScans);
  out << " L1YiffYscore=" << e.L1YiffYscore << " GlycoRes=" << e.GlycoRes << " ParentPeptide=" << e.ParentPeptide
      << " MaxHDXLevel=" << e.MaxHDXLevel << " YIFFScore=" << e.YIFFScore << " RETN=" << e.RETN
      << " Identicals=" << e.Identicals << " Imass=" << e.Imass << " observations=" << e.observations
      << " AvgRETN=" << e.AvgRETN << " CumRetn=" << e.CumRetn << " BestResult=" << e.BestResult
      << " BestScore=" << e.BestScore << " FixedMod=" << e.FixedMod << " DeadEndObserved=" << e.DeadEndObserved
      << " ObservedAboveCutoff=" << e.ObservedAboveCutoff << " LenientObservedAbove=" << e.LenientObservedAbove
      << " ObservedAsCrossLinked=" << e.ObservedAsCrossLinked << " Glycosylatable=" << e.Glycosylatable
      << " observedinMS1=" << e.observedinMS1;
  return out.str();
}

inline std::string PeptideState(const TPeptide& p) {
  using peptide_state::List;
  std::ostringstream out;
  out << std::hexfloat << "sequence=" << p.sequence << " PreThree=" << p.PreThree << " PostThree=" << p.PostThree
      << " SResidueSet=" << p.SResidueSet << " mods " << (p.Mods.Allocated() ? "made" : "none")
      << " Suffix=" << p.Mods.Get().Suffix;
  List(out, "ResMass", p.ResMass);
  List(out, "ResidueSmod", p.Mods.Get().ResidueSmod);
  List(out, "ResidueNmod", p.Mods.Get().ResidueNmod);
  List(out, "ResidueCmod", p.Mods.Get().ResidueCmod);
  List(out, "ResidueGlycan", p.Mods.Get().ResidueGlycan);
  List(out, "ResidueCrosslinkable", p.Mods.Get().ResidueCrosslinkable);
  out << " FirstRes=" << p.FirstRes << " mass=" << p.mass << " modmass=" << p.Mods.Get().modmass
      << " Modifications=" << p.Mods.Get().Modifications << " maxcharge=" << p.maxcharge
      << " MissedCleavages=" << p.MissedCleavages << " FirstModRes=" << p.Mods.Get().FirstModRes
      << " HighestModPriority=" << p.Mods.Get().HighestModPriority << " mass_matches=" << p.mass_matches
      << " MassMatched=" << p.MassMatched << " SemiTryptic=" << p.SemiTryptic << " SeqMaskOK=" << p.SeqMaskOK
      << " CrossLinkable=" << p.CrossLinkableA << p.CrossLinkableB << p.CrossLinkableC << p.CrosslinkableN
      << " DeadEndModified=" << p.Mods.Get().DeadEndModified << " IsUnique=" << p.IsUniqueSequence << p.IsUniqueMAss << ' '
      << PeptideExtraState(p);
  return out.str();
}

/*
 * Keeps a fragment list as parallel arrays, one per field. Appending pushes onto every array so
 * that they stay the same length, and the count reads that length from mz.
 */
#include "model/fragment.h"

void ClearFragments(Tfragment& list) { list = Tfragment{}; }

void AppendFragment(Tfragment& list, const FragmentEntry& e) {
  list.mz.push_back(e.mz);
  list.Z.push_back(e.Z);
  list.ion.push_back(e.ion);
  list.count.push_back(e.count);
  // The observation, labelling, conflict and crosslink fields start as false or zero, whatever the
  // entry holds.
  list.observed.push_back(false);
  list.Labelling.push_back(0);
  list.Ionoffset.push_back(e.Ionoffset);
  list.ABC.push_back(e.ABC);
  list.sequence.push_back(e.sequence);
  list.IonMaxCharge.push_back(e.IonMaxCharge);
  list.ObservedIntensity.push_back(0);
  list.ObservedMZ.push_back(0);
  list.byconflict.push_back(false);
  list.CarriesXlink.push_back(false);
}

int FragmentCount(const Tfragment& list) { return static_cast<int>(list.mz.size()); }

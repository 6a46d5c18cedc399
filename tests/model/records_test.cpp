/*
 * Checks the global data model that the rest of the program reads and writes. It covers three
 * things: that ClearGlobalLists returns every global list, counter, index and scratch record to
 * its start state; that the fragment list keeps its arrays the same length; and that the large
 * tables and side records inside TProtein, TMSPrecursor and TScanResult are made only on the first
 * write and stay separate across copies and moves. ListCase bundles closures bound by reference to
 * each live global list, so one table drives both spoiling and checking. Further tests bound
 * record sizes, check that intensity sums are 64-bit, and check that a working copy of a scan owns
 * its peak arrays.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/fragment.h"
#include "model/globals.h"
#include "model_fixture.h"

namespace {

// One global list: how to spoil it and whether ClearGlobalLists brought back its base.
struct ListCase {
  std::string name;
  size_t startSize;  // 1: blank element 0 of a 1-based list (or MGFFiles' spare); 0: 0-based
  // Runs before ClearGlobalLists and must leave the list in a state that a missed reset would
  // expose through size or firstIsBlank.
  std::function<void()> spoil;
  std::function<size_t()> size;
  // True when element 0 holds the blank value, or when the list is empty, which is how a 0-based
  // list passes once cleared.
  std::function<bool()> firstIsBlank;
};

// Spoils the list by growing it and marking its element 0 through one field.
template <typename T, typename F>
ListCase Case(std::string name, std::vector<T>& list, size_t startSize, F T::*field, F mark) {
  // The closures hold the list by reference, so they act on the global itself, and field is a
  // pointer to member, so one template serves every record type. Blank is judged against the field
  // of a value-initialized T, so the mark must differ from that default: text fields get "x",
  // numeric fields get 2.
  return {std::move(name), startSize,
          [&list, field, mark] {
            // Four elements differ from both start sizes, 0 and 1, so a list left grown fails the
            // size check.
            list.resize(4);
            // Marking element 0 catches a list cut back to one element but not blanked; for a
            // 0-based list the cleared list is empty and the mark is gone with it.
            list[0].*field = mark;
          },
          [&list] { return list.size(); },
          [&list, field] { return list.empty() || list[0].*field == T{}.*field; }};
}

// The block lists share a parsed library instead of holding records.
ListCase BlockCase(std::string name, DenovoBlockList& list) {
  // Start size 0, and blank means empty: a block list is spoiled by assigning it a shared library
  // rather than by resizing.
  return {std::move(name), 0,
          [&list] {
            auto library = std::make_shared<DenovoLibrary>();
            for (int i = 0; i < 4; ++i) library->Add("x", 1, 0);
            list.Assign(library);
          },
          [&list] { return list.size(); }, [&list] { return list.empty(); }};
}

using RecordsTest = ModelTest;

TEST_F(RecordsTest, ClearGlobalListsRestoresEachListsBase) {
  // One mark text serves every text field; SharedText and PooledText fields get it wrapped in
  // their own types.
  const std::string x = "x";
  const ListCase cases[] = {
      Case("Scans", Scans, 1, &TScan::title, x),
      Case("MGFFiles", MGFFiles, 1, &TMGFfile::Filename, x),
      Case("Proteins", Proteins, 1, &TProtein::Name, x),
      Case("ScanResults", ScanResults, 1, &TScanResult::note, SharedText(x)),
      Case("Organisms", Organisms, 0, &TOrganism::Name, x),
      Case("UniquePrecursors", UniquePrecursors, 1, &TUniquePrecursor::Charge, 2),
      Case("MSPrecursors", MSPrecursors, 1, &TMSPrecursor::charge, 2),
      Case("MS1Results", MS1Results, 1, &TMS1Result::Peak, 2),
      Case("LevelZeroResults", LevelZeroResults, 1, &TLzeroResult::PeptideSeq, x),
      Case("Proteases", Proteases, 0, &Tprotease::name, x),
      Case("Modifications", Modifications, 1, &Tmodification::Name, x),
      Case("EtdGlycans", EtdGlycans, 1, &Tmodification::Name, x),
      Case("Crosslinkers", Crosslinkers, 1, &TTypecrosslinker::name, x),
      Case("LossGroups", LossGroups, 0, &TlossGroup::groupname, x),
      Case("ImmoniumIons", ImmoniumIons, 1, &Timmonium::residue, x),
      Case("ReporterIons", ReporterIons, 1, &TReporterIons::Name, x),
      Case("OxoniumIons", OxoniumIons, 0, &TOxonium::description, x),
      Case("GlycoAnchors", GlycoAnchors, 1, &TGlycoAnchor::Description, x),
      Case("GlycanTemplates", GlycanTemplates, 0, &TglycanTemplate::name, x),
      Case("GlycanModifications", GlycanModifications, 1, &TGlycanmodification::Name, x),
      Case("GlycanModifiers", GlycanModifiers, 1, &TglycanModifier::Name, x),
      Case("ItraqLabels", ItraqLabels, 0, &TItraQ::name, x),
      Case("ProMobTable", ProMobTable, 1, &TProMobFragment::fragpep, x),
      Case("InternalFragments", InternalFragments, 1, &TInternalFragment::sequence, x),
      Case("Crosslinks", Crosslinks, 1, &Tcrosslink::Description, PooledText(x)),
      Case("UniqueCrosslinks", UniqueCrosslinks, 1, &TUniqueCrosslink::ConditionDescription, x),
      Case("InterProteinCrosslinks", InterProteinCrosslinks, 0, &TInterProteinCrosslink::ProteinA, 2),
      Case("GlycoResults", GlycoResults, 1, &TGlyresult::notes, x),
      Case("FreeGlycanResults", FreeGlycanResults, 0, &TFreeGlycanResult::ScanID, 2),
      Case("HDXResults", HDXResults, 1, &THDXresult::Index, 2),
      BlockCase("DenovoBlocksY", DenovoBlocksY),
      BlockCase("DenovoBlocksB", DenovoBlocksB),
      BlockCase("DenovoTrioBlocks", DenovoTrioBlocks),
      Case("PDBResidues", PDBResidues, 1, &TPDBResidue::Chain, x),
      Case("DbMatches", DbMatches, 1, &Tdbmatch::Protein_A, x),
      Case("NuSensScans", NuSensScans, 0, &TMGCscan::finnegan, x),
      Case("XodysScans", XodysScans, 0, &TMGCscan::finnegan, x),
  };
  // All lists are spoiled before a single ClearGlobalLists call, so that one call must restore
  // every list.
  for (const auto& c : cases) c.spoil();
  ClearGlobalLists();
  for (const auto& c : cases) {
    // c.name goes into each failure message, naming the list that was not restored.
    EXPECT_EQ(c.size(), c.startSize) << c.name;
    EXPECT_TRUE(c.firstIsBlank()) << c.name << ": element 0 kept old contents";
  }
}

TEST_F(RecordsTest, ClearGlobalListsResetsCountersIndicesAndScratchRecords) {
  // Each counter gets a non-zero value, so one left unreset fails the zero check; the commas join
  // the assignments into one statement.
  ScanCounter = 5, PeakListCount = 2, MS1ScanCount = MS2ScanCount = MS3ScanCount = 1;
  ProteinCount = ResultCount = 3;
  CurrentScan = CurrentProtein = CurrentProteinB = CurrentProteinC = 1;
  CurrentPeptide = CurrentPeptideB = CurrentPeptideC = CurrentResult = SelectedProtein = 1;
  CurrentGlycoResult = 1;
  RefWorkScan.title = CompWorkScan.title = WorkProtein.Name = WorkPeptide.sequence = "x";
  // One appended fragment makes the count 1, so the later check shows that ClearGlobalLists
  // empties the CID fragment list too.
  AppendFragment(CidFragment, FragmentEntry{100, 1, "b", 1, "A", "P", 0, 0});

  ClearGlobalLists();

  // The values are copied after the clear, and each must be 0.
  for (int32_t v : {ScanCounter, PeakListCount, MS1ScanCount, MS2ScanCount, MS3ScanCount, ProteinCount,
                    ResultCount, CurrentScan, CurrentProtein, CurrentProteinB, CurrentProteinC, CurrentPeptide,
                    CurrentPeptideB, CurrentPeptideC, CurrentResult, SelectedProtein, CurrentGlycoResult})
    EXPECT_EQ(v, 0);
  for (const std::string* s : std::initializer_list<const std::string*>{&RefWorkScan.title, &CompWorkScan.title,
                                                                        &WorkProtein.Name})
    EXPECT_TRUE(s->empty());
  EXPECT_TRUE(WorkPeptide.sequence.empty());
  EXPECT_EQ(FragmentCount(CidFragment), 0);
}

// Builds a FragmentEntry with its arguments in the entry's own field order; abc, sequence, maximum
// charge and offset default to "A", empty, 0 and 0.
FragmentEntry Ion(float mz, int z, std::string ion, int count, std::string abc = "A", std::string sequence = "",
                  int maxCharge = 0, int offset = 0) {
  return FragmentEntry{mz, z, std::move(ion), count, std::move(abc), std::move(sequence), maxCharge, offset};
}

// Every array of the list, by name, with its length.
std::vector<std::pair<const char*, size_t>> FragmentArrayLengths(const Tfragment& f) {
  // A parallel array not listed here escapes the length checks in
  // FragmentListKeepsEveryArrayParallel.
  return {{"mz", f.mz.size()},
          {"Z", f.Z.size()},
          {"ion", f.ion.size()},
          {"count", f.count.size()},
          {"observed", f.observed.size()},
          {"Labelling", f.Labelling.size()},
          {"Ionoffset", f.Ionoffset.size()},
          {"ABC", f.ABC.size()},
          {"sequence", f.sequence.size()},
          {"IonMaxCharge", f.IonMaxCharge.size()},
          {"ObservedIntensity", f.ObservedIntensity.size()},
          {"ObservedMZ", f.ObservedMZ.size()},
          {"byconflict", f.byconflict.size()},
          {"CarriesXlink", f.CarriesXlink.size()}};
}

TEST_F(RecordsTest, FragmentListKeepsEveryArrayParallel) {
  AppendFragment(CidFragment, Ion(98.06f, 1, "b", 1, "A", "P"));
  AppendFragment(CidFragment, Ion(147.11f, 1, "y", 1, "B", "K", 1));
  AppendFragment(CidFragment, Ion(74.06f, 2, "c", 1, "A", "P", 0, 3));
  // Three appends must give every array length 3, including arrays such as observed and ObservedMZ
  // that FragmentEntry does not carry.
  for (const auto& [name, length] : FragmentArrayLengths(CidFragment)) EXPECT_EQ(length, 3u) << name;
  EXPECT_EQ(FragmentCount(CidFragment), 3);
  // Appending sets observed to false for each ion.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(CidFragment.observed[i]);
  // Ions sit at 0..k-1 in append order, with their own values in every array.
  EXPECT_FLOAT_EQ(CidFragment.mz[1], 147.11f);
  EXPECT_EQ(CidFragment.ABC[0], "A");
  EXPECT_EQ(CidFragment.ABC[1], "B");
  EXPECT_EQ(CidFragment.IonMaxCharge[1], 1);
  EXPECT_EQ(CidFragment.Ionoffset[0], 0);  // ladders that write no offset leave 0, not a gap
  EXPECT_EQ(CidFragment.Ionoffset[2], 3);

  // A flag set before clearing shows, in the last check, that ClearFragments leaves no stale
  // observed value for a newly appended ion at index 0.
  CidFragment.observed[1] = true;
  ClearFragments(CidFragment);
  for (const auto& [name, length] : FragmentArrayLengths(CidFragment)) EXPECT_EQ(length, 0u) << name;
  AppendFragment(CidFragment, Ion(1, 1, "y", 1));
  EXPECT_FALSE(CidFragment.observed[0]);
}

TEST_F(RecordsTest, LargeTablesTakeNoMemoryUntilWritten) {
  TProtein protein;
  EXPECT_FALSE(protein.PYIFFpairs.Allocated());
  // Reading index 400 works without allocating; with the refusal of 401 in
  // TableIndexOutsideItsSizeIsRefused, this puts the table at 401 entries, 0 to 400.
  EXPECT_EQ(protein.PYIFFpairs[400].ObsInSequence, 0);  // reading gives a blank entry
  EXPECT_FALSE(protein.PYIFFpairs.Allocated());

  // Edit allocates the table on the first write; every other entry, such as 0, then reads blank.
  protein.PYIFFpairs.Edit(399).SNres = "W";
  EXPECT_TRUE(protein.PYIFFpairs.Allocated());
  EXPECT_EQ(protein.PYIFFpairs[399].SNres, "W");
  EXPECT_TRUE(protein.PYIFFpairs[0].SNres.empty());

  // A copy (into WorkProtein, say) is independent of its source.
  WorkProtein = protein;
  // The write goes through the copy's Edit, and the source must keep its "W".
  WorkProtein.PYIFFpairs.Edit(399).SNres = "Y";
  EXPECT_EQ(protein.PYIFFpairs[399].SNres, "W");

  // Clear releases the table, so Allocated reads false again.
  protein.PYIFFpairs.Clear();
  EXPECT_FALSE(protein.PYIFFpairs.Allocated());

  // An MS1 feature with no theoretical match: RP 0 and every slot zero.
  TMSPrecursor feature;
  EXPECT_EQ(feature.RP, 0);
  // Reading all 101 slots one by one still allocates nothing, as the next check shows.
  for (size_t slot = 0; slot < feature.MSresult.size(); ++slot) EXPECT_EQ(feature.MSresult[slot].PA, 0);
  EXPECT_FALSE(feature.MSresult.Allocated());
  EXPECT_EQ(feature.MSresult.size(), 101u);

  // A result's precursor-ion table: blank to read, its own after a copy, kept on a move.
  TScanResult result;
  // PrecursorIon holds one record rather than a table: Get reads a blank one without allocating,
  // and Edit makes it.
  EXPECT_EQ(result.PrecursorIon.Get().MyPrec[1], 0);
  EXPECT_FALSE(result.PrecursorIon.Allocated());
  result.PrecursorIon.Edit().MypepA[2] = 30;
  // A write on the copy leaves result at 30; the copy assignment that follows brings the copy back
  // to 30.
  TScanResult copy = result;
  copy.PrecursorIon.Edit().MypepA[2] = 40;
  EXPECT_EQ(result.PrecursorIon.Get().MypepA[2], 30);
  copy = result;
  EXPECT_EQ(copy.PrecursorIon.Get().MypepA[2], 30);
  std::vector<TScanResult> list(1);
  list.push_back(std::move(copy));
  // Growing from 2 to 100 elements reallocates and moves them; the moved record keeps its value
  // and the new elements hold none.
  list.resize(100);  // moved on growth
  EXPECT_EQ(list[1].PrecursorIon.Get().MypepA[2], 30);
  EXPECT_FALSE(list[2].PrecursorIon.Allocated());
  // Assigning a fresh result leaves the element with no record.
  list[1] = TScanResult{};
  EXPECT_FALSE(list[1].PrecursorIon.Allocated());

  // A labelled cross-link's quantities and peaks: kept through copies and moves, each
  // copy its own; a result that got none holds no record for them.
  TScanResult linked;
  EXPECT_EQ(linked.Extra.Get().XBB, 0);
  EXPECT_FALSE(linked.Extra.Allocated());
  // 5,000,000,000 is above the 32-bit limit of 2,147,483,647, so the checks below also show that
  // XBB keeps 64 bits through copy and move.
  linked.Extra.Edit().XBB = 5'000'000'000;
  linked.Extra.Edit().HasPAX = true;
  std::vector<TScanResult> results(2);
  // push_back copies linked into results[2]; the write on that copy leaves linked unchanged.
  results.push_back(linked);
  results[2].Extra.Edit().XBB = 1;
  EXPECT_EQ(linked.Extra.Get().XBB, 5'000'000'000);
  results[1] = linked;
  results.resize(100);  // moved on growth
  EXPECT_EQ(results[1].Extra.Get().XBB, 5'000'000'000);
  EXPECT_TRUE(results[1].Extra.Get().HasPAX);
  EXPECT_EQ(results[2].Extra.Get().XBB, 1);
  // Elements 0 and 3 never took a record, so neither the copies nor the growth may make one for
  // them.
  EXPECT_FALSE(results[0].Extra.Allocated());
  EXPECT_FALSE(results[3].Extra.Allocated());
}

TEST_F(RecordsTest, TableIndexOutsideItsSizeIsRefused) {
  TProtein protein;
  TMSPrecursor feature;
  // The (void) casts discard the read's result; only the throw matters.
  EXPECT_THROW((void)protein.PYIFFpairs[401], std::out_of_range);
  EXPECT_THROW(protein.PYIFFpairs.Edit(401), std::out_of_range);
  EXPECT_THROW((void)feature.MSresult[101], std::out_of_range);
  // static_cast<size_t>(-1) wraps to the largest size_t, so an index computed from a negative
  // number is refused too.
  EXPECT_THROW(feature.MSresult.Edit(static_cast<size_t>(-1)), std::out_of_range);
  // A refused Edit allocates nothing.
  EXPECT_FALSE(protein.PYIFFpairs.Allocated());
}

TEST_F(RecordsTest, HalfAMillionProteinsFitInMemory) {
  // The records alone, before sequences and peptides, must stay well under a gigabyte for
  // a databank of 500,000 proteins; a residue-pair table held inline would need ~19 GB.
  EXPECT_LT(sizeof(TProtein) * 500000, size_t{1} << 30) << "sizeof(TProtein) = " << sizeof(TProtein);
  // 64 << 20 bytes over 50,000 features allows about 1342 bytes per TMSPrecursor; a million
  // results under 200 << 20 bytes allows about 209 bytes per TScanResult.
  EXPECT_LT(sizeof(TMSPrecursor) * 50000, size_t{64} << 20) << "sizeof(TMSPrecursor) = " << sizeof(TMSPrecursor);
  // A deep search of a large run makes close to a million results.
  EXPECT_LT(sizeof(TScanResult) * 1000000, size_t{200} << 20) << "sizeof(TScanResult) = " << sizeof(TScanResult);
}

TEST_F(RecordsTest, IntensitySumsHoldMoreThan32Bits) {
  const int64_t sum = 5'000'000'000;  // 500 peaks of 1e7
  TScan scan;
  TProtein protein;
  TMSPrecursor feature;
  TScanResult result;
  Tdenovo block;
  // The array of int64_t pointers compiles only if each field is int64_t; storing 5,000,000,000
  // and reading it back then checks the value at run time.
  int64_t* fields[] = {&scan.TotalPeakIntensity, &scan.TotalSignalIntensity, &protein.XIC, &feature.Quant,
                       &result.Extra.Edit().TIC, &result.Extra.Edit().XAA, &result.Extra.Edit().XAB,
                       &result.Extra.Edit().XBA, &result.Extra.Edit().XBB, &block.CumIntensity};
  for (int64_t* field : fields) {
    *field = sum;
    EXPECT_EQ(*field, sum);
  }
}

TEST_F(RecordsTest, WorkingCopyOfAScanOwnsItsPeakArrays) {
  // The new scan is read back at Scans[1], so the list starts this test with only its blank
  // element 0; its two peaks sit at mz[1] and mz[2], the peak arrays being 1-based.
  Scans.push_back(MakeScan({Peak(100, 5), Peak(200, 7)}));
  RefWorkScan = Scans[1];
  // These writes go through the copy; the source must keep 200 and an empty peaktype, so
  // RefWorkScan = Scans[1] must not leave the peak arrays shared.
  RefWorkScan.mz[2] = 999;
  RefWorkScan.peaktype[1] = "mono";
  EXPECT_FLOAT_EQ(Scans[1].mz[2], 200);
  EXPECT_TRUE(Scans[1].peaktype[1].empty());
}

}  // namespace

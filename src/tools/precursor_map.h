// What the precursor map shows of each unique precursor: the result group the
// identification results give it, its colour, and where it lies in each orientation.
//
// Reads UniquePrecursors, ScanResults, GlycoResults (all 1-based) and the scans' precursor
// masses; masses in Da, retention in whole seconds. Results or glycopeptide results whose
// scan lies outside Scans classify nothing.
#pragma once
#include <cstdint>

#include "model/precursor.h"
#include "ui/controls.h"

// Result groups, as AddScanResult stores them in a result; 8 groups are drawn.
enum PrecursorGroup {
  kGroupNoID = 0,
  kGroupLowScore = 1,
  kGroupPeptide = 2,
  kGroupModified = 3,
  kGroupGlyco = 4,
  kGroupCrosslink = 5,
  kGroupFragment = 6,
  kGroupDataMining = 7,
  kDrawnGroups = 8
};

// Sets ResultGroup, ResultPA/EA (and PB/EB for a cross-link) and Bestscore of every unique
// precursor: the result with the highest score whose scan mass lies within toleranceDa
// (|difference| as a Single, <=) decides, the earlier one on equal scores; a cross-link
// gives group 5. A glycopeptide result of score above 1 then overrides with group 4, the
// highest-scoring of them deciding. Ignored results count for nothing. The results are
// read on up to `threads` threads; any count gives the same.
void ClassifyPrecursors(float toleranceDa, int threads = 1);
// Every result against every precursor: the oracle of the one above.
void ClassifyPrecursorsPlain(float toleranceDa);

ui::Color GroupColor(int group);
// An unidentified precursor's colour in the highlight modes: by charge (1 red, 2 yellow,
// 3 lime, others green), by peak count (0-10 red, 11-50 yellow, 51-100 lime, others
// green), or red in neither.
ui::Color NoIdColor(const TUniquePrecursor& u, bool byCharge, bool byPeakCount);
// Peaks per charge: up to 20 red, 21-40 yellow, 41-60 lime, above green.
ui::Color PeaksPerChargeColor(int32_t ratio);

// The three orientations of the map (X, Y, Z): retention-mass-intensity,
// retention-intensity-mass, mass-intensity-retention.
enum class MapOrientation { RMI, RIM, MIR };

struct MapPoint {
  double x = 0, y = 0, z = 0;  // the 2-D map uses x and y
};
MapPoint MapCoordinates(const TUniquePrecursor& u, MapOrientation orientation);

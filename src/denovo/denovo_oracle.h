// The de novo library and scoring loops in their plain form, on Tdenovo records: read the
// file twice, a ladder array per block, every peak visited in order for every ion. Tests
// run them beside the block lists and demand the same records, hits and scores.
#pragma once
#include <string>
#include <vector>

#include "model/analysis_results.h"
#include "model/scan.h"

namespace plain {

// Line k into entry k - 1, one empty entry after the last line; a line that fails the
// format becomes an empty entry. False (list untouched) when the file cannot be read.
bool LoadBlocks(const std::string& path, std::vector<Tdenovo>& list);
void CalculateBlockFrequency(std::vector<Tdenovo>& list);
void FragDenovoBlockY(Tdenovo& block, float M);
void FragDenovoBlockB(Tdenovo& block, float M);
int CountblockhitsY(Tdenovo& block, const TScan& scan, float StartMZ);
int CountblockhitsB(Tdenovo& block, const TScan& scan, float StartMZ);
int CheckCompPeak(const Tdenovo& block, int I, const TScan& scan);
int64_t RowScore(const Tdenovo& block, int conflictDivisor, int bonus);

}  // namespace plain

// Calls of the glyco searches into windows that are not part of the program yet; each
// does nothing until its window defines it and this definition is removed.
#pragma once

// The glyco profiling window's score track bar TbMinScoreA takes the highest glyco score
// as its maximum.
void SetTbMinScoreAMax(int maximum);

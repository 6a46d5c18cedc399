// The cross-link part of a search: builds the candidate list Crosslinks linker by linker
// with the candidate searches, then evaluates the candidates against the scans and names
// the domains of their link sites. Called by the search driver after the linear results
// are scored, when some cross-linker is selected.
//
// Crosslinks is 1-based (emptied to its blank entry 0 first); Crosslinkers is visited from
// entry 0 in index order. After ABORT the candidate searches stop, and the candidates
// found so far are still evaluated.
#pragma once

void RunCrosslinkSearch();

// The pre-search of the spectral database: each loaded scan is linked to the first stored
// identification of the same precursor charge whose precursor mass lies within ToleranceDa
// of the scan's, and the stored identification is collected in DbMatches.
//
// Reads FormDB's TableHeaders through an in-memory copy (MemTableHeaders in "MEMORY",
// deleted afterwards). Scans are visited from index 1 (element 0 is no scan); records count
// from 1. DbMatches is 1-based, one entry per matched scan, in scan order. Every scan's
// DbResult starts at 0. Polls AbortSearch after each scan: the scans after an abort are not
// compared and the matches found stay. A table lacking a needed field is reported in the
// log and not searched. A record whose numbers are not numbers, not finite, or out of the
// range of their kind (a charge of 1e10), or whose charge or precursor mass is empty, is
// reported (the first 20 by record number, then a count) and never matches. A record
// whose protein A or B bears a decoy's name is passed over.
#pragma once

void SearchResultDatabase();

// The public protein database's query page for a protein name or FASTA header.
#pragma once
#include <string>

// The six characters after "sp|" (any letter case) when the name holds it, else the whole name.
std::string ProteinAccession(const std::string& name);
// The query address of the name's accession, percent-encoded; empty when there is no accession.
std::string ProteinLookupUrl(const std::string& name);

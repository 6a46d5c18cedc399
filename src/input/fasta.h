// FASTA input: the text of FASTA (and .mseq) files gathered in FastaLines, trimmed and in
// upper case, one line per item, for the protein import to turn into proteins.
#pragma once
#include <string>

// Appends the lines of one file to FastaLines. A header is a line holding ">"; text from
// "PEPTIDES:" on is cut off. In a file of fewer than 1000 entries a header already in
// FastaLines drops its whole entry (logged). A peak list (a line "BEGIN IONS") is refused
// with a message and FastaLines keeps what it held; so is a file that cannot be read.
// Returns true when the file's lines were taken.
bool LoadFasta(const std::string& fileName);

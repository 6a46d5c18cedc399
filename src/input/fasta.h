// FASTA input: the text of FASTA (and .mseq) files gathered in FastaLines, trimmed and in
// upper case, one line per item, for the protein import to turn into proteins.
#pragma once
#include <string>

// Appends the lines of one file to FastaLines. A header is a line holding ">"; text from
// "PEPTIDES:" on is cut off. In a file of fewer than 1000 entries a header already in
// FastaLines drops its whole entry (logged). A peak list (a line "BEGIN IONS") is refused
// with a message and FastaLines keeps what it held; so is a file that cannot be read, and
// one that is no protein text: a control character other than tab, CR and LF, or no header
// line at all (a message names the file and the reason). The file is judged in blocks
// before any of it is taken, so a huge file of garbage is refused in bounded memory.
// Returns true when the file's lines were taken.
bool LoadFasta(const std::string& fileName);

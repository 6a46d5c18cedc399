// A protein's short name for drawings, where a whole FASTA header would run over its
// neighbours: the gene name, else the entry name or accession of a database header, else
// the first word, cut to a length. The full name stays in the lists beside the drawing.
#pragma once
#include <cstddef>
#include <string>

// "sp|P02768|ALBU_HUMAN Serum albumin OS=Homo sapiens GN=ALB" -> "ALB";
// "sp|P02768|ALBU_HUMAN Serum albumin" -> "ALBU_HUMAN"; "sp|P02768" -> "P02768";
// "Serum albumin" -> "Serum"; a first word longer than maxChars is cut and ends in "...".
std::string ProteinLabel(const std::string& name, size_t maxChars = 16);

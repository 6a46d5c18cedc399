// pepXML export of the results that score above 10: one complete document in the pepXML
// namespace (declaration, msms_pipeline_analysis, one msms_run_summary with its
// search_summary) around one spectrum_query per result, in the order of ScanResults
// (1-based). Cross-links are written with their peptide A and protein A only.
//
// Texts are escaped and stripped of what XML cannot carry. Where a value has no form the
// pepXML schema takes (a number that is not finite among them), the attribute is left out
// when it may be, and given its nearest valid form (0 for a number) when it must be there
// (see PepXMLText).
//
// Modified residues are written as modification_info/mod_aminoacid_mass and the search's
// selected modifications as aminoacid_modification (terminal_modification for one of any
// residue at a terminus), so that a reader's peptide mass agrees with the written one.
#pragma once
#include <string>

struct TPepXMLRun {
  std::string baseName;    // the run's name: the file name the user chose
  std::string summaryXml;  // the file the document is written to
  std::string date;        // time of the export, as xs:dateTime ("2026-12-12T14:05:00")
};

struct TPepXMLDocument {
  std::string text;
  int queries = 0;
};

// The document. Left out: activation_method for a fragment mode the schema does not list
// (such as "other"), retention_time_sec, precursor_intensity, protein_mw and calc_pI
// when their value rounds to nothing, and search_id of search_result (every result
// belongs to the one search_summary). index is the query's running number (the schema
// wants it unique, and a scan can have several results); start_scan and end_scan are the
// leading digits of the scan number text, "0" when it has none.
TPepXMLDocument PepXMLText(const TPepXMLRun& run);

// The file name with ".pep.xml" appended, unless it ends so already (in any case).
std::string WithPepXMLExtension(const std::string& fileName);

// Writes the document to WithPepXMLExtension(fileName) through a temporary file and logs
// the count, or reports a file that could not be written.
void ExportResultsToPepXML(const std::string& fileName);

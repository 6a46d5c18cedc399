// The window "Annotate Fragment Groups": peak pairs of the loaded scans labelled by the
// loss groups of fragments.txt or by one custom spacing, and the search for repeating
// peak spacings. The algorithms are in tools/loss_annotation.h; this window reads its
// controls, moves the progress display and refreshes the reports.
//
// ListBoxGroups item i stands for LossGroups[i] (0-based, "Peptide" first).
#pragma once
#include "tools/loss_annotation.h"
#include "ui/controls.h"

class TFormDMFragmentGroups : public ui::Form {
 public:
  TFormDMFragmentGroups();

  ui::GroupBox GroupBoxAnnotate{this, "GroupBoxAnnotate", "Annotate fragment groups"};
  ui::ListBox ListBoxGroups{&GroupBoxAnnotate, "ListBoxGroups", "", true};
  ui::RadioButton rbSearchGroup{&GroupBoxAnnotate, "rbSearchGroup", "Search predefined group", true};
  ui::RadioButton RbSearchCustom{&GroupBoxAnnotate, "RbSearchCustom", "Search custom"};
  ui::Edit EcustomFragName{&GroupBoxAnnotate, "EcustomFragName", "description", "custom"};
  ui::Edit EcustomFragment{&GroupBoxAnnotate, "EcustomFragment", "m/z", "0"};
  ui::Edit EminAnnoFrag{&GroupBoxAnnotate, "EminAnnoFrag", "Min. fragments", "10"};
  ui::Edit EAnnotateTolerance{&GroupBoxAnnotate, "EAnnotateTolerance", "MS/MS tolerance (M/Z)", "0.4"};
  ui::CheckBox CbSKipAssigned1{&GroupBoxAnnotate, "CbSKipAssigned1", "Dont search already assigned scans", true};
  ui::Button BAnnotateLosses{&GroupBoxAnnotate, "BAnnotateLosses", "Search"};
  ui::Button Button34{&GroupBoxAnnotate, "Button34", "E"};

  ui::GroupBox GroupBoxPatterns{this, "GroupBoxPatterns", "Find Repeating Patterns"};
  ui::Edit ELO{&GroupBoxPatterns, "ELO", "Lo mass", "43.8"};
  ui::Edit EHI{&GroupBoxPatterns, "EHI", "Hi mass", "44.2"};
  ui::Edit ETol{&GroupBoxPatterns, "ETol", "Tolerance", "0.02"};
  ui::Edit EINC{&GroupBoxPatterns, "EINC", "Increments", "0.1"};
  ui::Edit EMinStepmatches{&GroupBoxPatterns, "EMinStepmatches", "Min. # matches per step", "2"};
  ui::Edit EMinScanMatches{&GroupBoxPatterns, "EMinScanMatches", "Min. # matches per scan", "10"};
  ui::CheckBox CbSkipAssigned{&GroupBoxPatterns, "CbSkipAssigned", "Skip already assigned scans", true};
  ui::Button Button25{&GroupBoxPatterns, "Button25", "Search"};

  // Lists the name of every loss group but the last, empty one; item i is group i.
  void PopulateListbox();
  void BAnnotateLossesClick();
  void Button25Click();
  void Button34Click();

  void AnnotateFragmentGroups();
  void AnnotateCustomFragment();
  void FindRepeatingPatterns();

 private:
  // Switches on the precursor map's and the spectrum window's annotation series.
  void ShowAnnotationSeries();
};

extern TFormDMFragmentGroups* FormDMFragmentGroups;

// A protein typed in by name and sequence (the ion-fist window uses it when no protein
// is loaded).
#pragma once
#include <string>

// Appends the protein to Proteins (1-based) with Name ">" + name and organism "Custom",
// makes it CurrentProtein and moves ProteinCount to it.
void AddCustomProtein(const std::string& name, const std::string& sequence);

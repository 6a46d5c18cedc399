// Writes the de novo block libraries a data folder lacks (DNC3, DNI4, DNC5, DNI5 and
// DNI13.txt), from the residue masses of the main window's default atom masses. Usage:
// voskel_blocks [data folder], the folder "data" by default. ./run.sh and ./test.sh run it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "denovo/block_library.h"
#include "support/default_residues.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data";
  BuildDefaultResidueSets();
  for (auto kind : {BlockLibraryKind::DNC3, BlockLibraryKind::DNI4, BlockLibraryKind::DNC5, BlockLibraryKind::DNI5,
                    BlockLibraryKind::DNI13}) {
    const std::string name = std::string(BlockLibraryName(kind)) + ".txt";
    if (std::filesystem::exists(std::filesystem::path(folder) / name)) continue;
    std::string reason;
    if (!WriteBlockLibrary(kind, folder, reason)) {
      std::fprintf(stderr, "%s could not be written in %s: %s\n", name.c_str(), folder.c_str(), reason.c_str());
      return 1;
    }
    std::printf("wrote %s/%s\n", folder.c_str(), name.c_str());
  }
  return 0;
}

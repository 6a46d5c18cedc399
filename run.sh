#!/usr/bin/env bash
# Sets up everything and starts Voskel from the repository root (the program folder).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# Only the program and the block generator: the tests and benchmarks build in ./test.sh.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSKEL_TESTS=OFF -DVOSKEL_BENCH=OFF >/dev/null
cmake --build build --target voskel_program voskel_blocks
# The de novo block libraries are made, not shipped.
build/voskel_blocks data >/dev/null
# Without a protein databank of the user's own, the UniProt-format example databank that
# Debian ships serves for picking whole proteomes.
example=/usr/share/doc/mmseqs2/example-data/DB.fasta.gz
if [ ! -e data/uniprot_sprot.fasta ] && [ -r "$example" ]; then
  gzip -dc "$example" > data/uniprot_sprot.fasta.tmp && mv data/uniprot_sprot.fasta.tmp data/uniprot_sprot.fasta
fi
# Loaded peak lists touch hundreds of megabytes at once: transparent huge pages make that
# several times faster on machines that offer them, and change nothing elsewhere. Each search
# thread's heap grows in 64 MiB steps: growing it takes the address-space lock that every page
# fault of the other threads waits on, which halved the digest on 4-8 threads.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864}"
# Threads of the parallel loops sleep between loops instead of spinning: the window thread
# pumps messages meanwhile, and a spinning thread only takes a core from the others.
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-passive}"
exec ./build/voskel "$@"

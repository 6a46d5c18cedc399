#!/usr/bin/env bash
# Sets up everything and starts Voskel from the repository root (the program folder).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSKEL_TESTS=OFF >/dev/null
cmake --build build
exec ./build/voskel "$@"

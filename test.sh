#!/usr/bin/env bash
# Sets up everything, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOSKEL_SANITIZE=ON >/dev/null
cmake --build build-test
cd build-test
ctest --output-on-failure -j "$(nproc)"

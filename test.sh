#!/usr/bin/env bash
# Sets up everything, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every
# test and a short pass of every benchmark, with leak detection on.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Leaks are errors. Only what a library leaks is suppressed, each entry saying which.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOSKEL_SANITIZE=ON >/dev/null
cmake --build build-test
# The de novo block libraries are made, not shipped.
build-test/voskel_blocks data >/dev/null
cd build-test
ctest --output-on-failure -j "$(nproc)"

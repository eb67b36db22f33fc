#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test; then the threaded tests under ThreadSanitizer and each fuzz target
# for a short while over its seeds. Every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Include directions"
bash scripts/check-includes.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DKH_SANITIZE=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer (threaded tests)"
# The asset archive is the one the sanitizer build made from the same sources.
cmake -S . -B build/tsan -DKH_TSAN=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DKH_ASSET_ARCHIVE="$PWD/build/asan/gamedata/Re2022a-u.bin" >/dev/null
cmake --build build/tsan -j"$jobs" --target thread_tests
# Some kernels map memory where TSan cannot run with full address randomisation.
setarch "$(uname -m)" -R ctest --test-dir build/tsan -L threads --output-on-failure -j"$jobs"

echo "== Fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DKH_FUZZ=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzzers
bash scripts/fuzz-smoke.sh build/fuzz/fuzz 10

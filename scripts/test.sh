#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test; then the threaded tests under ThreadSanitizer and each fuzz target
# for a short while over its seeds. Every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# KH_JOBS: how many jobs to build and test with (all cores unless set).
jobs=${KH_JOBS:-$(nproc)}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Include directions"
bash scripts/check-includes.sh
bash scripts/check-includes-test.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DKH_SANITIZE=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/asan -j"$jobs"

# The ThreadSanitizer and fuzz builds run side by side, before any test, so
# that the tests' timings are not those of a machine busy compiling.
side_log=build/side-builds.log
tsan_build() {
  # The asset archive is the one the sanitizer build made from the same sources.
  cmake -S . -B build/tsan -DKH_TSAN=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
      -DKH_ASSET_ARCHIVE="$PWD/build/asan/gamedata/Re2022a-u.bin" >/dev/null
  cmake --build build/tsan -j"$jobs" --target thread_tests
}
fuzz_build() {
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DKH_FUZZ=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build/fuzz -j"$jobs" --target fuzzers
}
echo "== ThreadSanitizer and fuzz builds"
mkdir -p build
tsan_build >"$side_log" 2>&1 &
tsan=$!
fuzz_status=0
fuzz_build || fuzz_status=$?
tsan_status=0
wait "$tsan" || tsan_status=$?
cat "$side_log"
if [ "$tsan_status" -ne 0 ] || [ "$fuzz_status" -ne 0 ]; then
  echo "FAILED: ThreadSanitizer build exit $tsan_status; fuzz build exit $fuzz_status"
  exit 1
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer tests"
ctest --test-dir build/asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer (threaded tests)"
# Some kernels map memory where TSan cannot run with full address randomisation.
setarch "$(uname -m)" -R ctest --test-dir build/tsan -L threads --output-on-failure -j"$jobs"

echo "== Fuzz targets"
bash scripts/fuzz-smoke.sh build/fuzz/fuzz 10

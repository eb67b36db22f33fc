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

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DKH_SANITIZE=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/asan -j"$jobs"

# The ThreadSanitizer and fuzz builds and the fuzz run go on beside the
# sanitizer tests, at a lower priority: the tests' last minutes are one chain
# of play-through stages that leaves most cores idle. Their output is shown
# once the tests are done.
side_log=build/side-builds.log
side_builds() {
  echo "== ThreadSanitizer build (threaded tests)"
  # The asset archive is the one the sanitizer build made from the same sources.
  cmake -S . -B build/tsan -DKH_TSAN=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
      -DKH_ASSET_ARCHIVE="$PWD/build/asan/gamedata/Re2022a-u.bin" >/dev/null
  cmake --build build/tsan -j"$jobs" --target thread_tests
  echo "== Fuzz targets"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DKH_FUZZ=ON -DKH_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build/fuzz -j"$jobs" --target fuzzers
  bash scripts/fuzz-smoke.sh build/fuzz/fuzz 10
}
export -f side_builds
export jobs
# A session of its own, so that leaving early stops the whole of it.
setsid nice -n 10 bash -c 'set -euo pipefail; side_builds' >"$side_log" 2>&1 &
side=$!
trap 'kill -- -"$side" 2>/dev/null || true' EXIT

asan_status=0
ctest --test-dir build/asan --output-on-failure -j"$jobs" || asan_status=$?
side_status=0
wait "$side" || side_status=$?
trap - EXIT
cat "$side_log"
if [ "$asan_status" -ne 0 ] || [ "$side_status" -ne 0 ]; then
  echo "FAILED: sanitizer tests exit $asan_status; ThreadSanitizer and fuzz builds and fuzz run exit $side_status"
  exit 1
fi

echo "== ThreadSanitizer (threaded tests)"
# Some kernels map memory where TSan cannot run with full address randomisation.
setarch "$(uname -m)" -R ctest --test-dir build/tsan -L threads --output-on-failure -j"$jobs"

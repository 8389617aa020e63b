#!/usr/bin/env bash
# Sets up and runs every test: the release build and the sanitizer build
# (address + undefined behaviour), then the fuzz targets, each replaying its
# corpus and fuzzing for $CORVANE_FUZZ_SECONDS (default 20) seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
for kind in release asan; do
  echo "== $kind build" >&2
  scripts/setup.sh "$kind"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "build/$kind" --output-on-failure -j"$jobs"
done
echo "== fuzz build" >&2
scripts/fuzz.sh "${CORVANE_FUZZ_SECONDS:-20}"

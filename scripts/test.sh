#!/usr/bin/env bash
# Sets up and runs every test: the release build and the sanitizer build
# (address + undefined behaviour), the tests that run the cooker's writer
# thread, the shared-memory channels and the service under the thread
# sanitizer, then the fuzz targets, each replaying its
# corpus and fuzzing for $CORVANE_FUZZ_SECONDS (default 20) seconds.  Run as
# root, it also runs the command-line end-to-end tests as an unprivileged
# user, so that faults only an ordinary user meets (files, logs, shared
# memory) show up.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
sanitizer_options=(ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1)

# Runs build/$1's tests of what users share a machine through as the user
# nobody: the sealpack tests (files, logs, shared memory, the service), the
# registry store and the running-program record.  They run from a copy of
# the programs that every user can read (the build tree may sit in a folder
# nobody cannot enter), with a fresh folder nobody owns as home and state
# folder; the tests make their own folders in the shared /tmp, next to what
# other users (here root) left there.  The format vectors are read from the
# source tree, which nobody may not enter, so only the sealpack tests of
# sealpack_tests run.
run_unprivileged() {
  local kind="$1" user=nobody
  local group stage home status=0
  group="$(id -g "$user")"
  stage="$(mktemp -d)"
  home="$(mktemp -d)"
  mkdir -p "$stage/tools/sealpack" "$stage/tools/packservice" "$stage/engine" "$stage/platform"
  cp "build/$kind/tools/sealpack/sealpack" "build/$kind/tools/sealpack/sealpack_tests" "$stage/tools/sealpack/"
  cp "build/$kind/tools/packservice/corvane-service" "build/$kind/tools/packservice/supported-types.conf" \
     "$stage/tools/packservice/"
  cp -P "build/$kind/engine/"libsealEngine.so* "$stage/engine/"
  cp "build/$kind/platform/platform_tests" "build/$kind/platform/registry/registry_tests" \
     "build/$kind/platform/libcorvane_platform_shared.so" \
     "build/$kind/platform/registry/libcorvane_registry.so" "$stage/platform/"
  chmod -R a+rX "$stage"
  chown "$user:$group" "$home"
  chmod 700 "$home"
  echo "== $kind build: sealpack, registry store and running-program tests as $user" >&2
  as_user() {
    setpriv --reuid="$user" --regid="$group" --clear-groups \
      env -i PATH=/usr/bin:/bin HOME="$home" XDG_STATE_HOME="$home/state" \
          CORVANE_TEST_BINARY_DIR="$stage" LD_LIBRARY_PATH="$stage/engine:$stage/platform" \
          "${sanitizer_options[@]}" "$@"
  }
  as_user "$stage/tools/sealpack/sealpack_tests" --gtest_brief=1 --gtest_filter="SealpackTest.*" || status=$?
  as_user "$stage/platform/registry_tests" --gtest_brief=1 || status=$?
  as_user "$stage/platform/platform_tests" --gtest_brief=1 --gtest_filter="RunningInstance*" || status=$?
  rm -rf "$stage" "$home"
  return "$status"
}

for kind in release asan; do
  echo "== $kind build" >&2
  scripts/setup.sh "$kind"
  env "${sanitizer_options[@]}" ctest --test-dir "build/$kind" --output-on-failure -j"$jobs"
  if [ "$(id -u)" -eq 0 ]; then
    run_unprivileged "$kind"
  fi
done
# The thread sanitizer build has only the programs of these tests.
echo "== tsan build: writer thread, channels and service" >&2
scripts/setup.sh tsan
tsan_tests='^(PackageOutputTest|BuildFailuresTest|BuildInterruptionTest|BuildRecordTest|CSealEngineTest'
tsan_tests+='|ChannelSignalTest|CorvaneServiceTest|MultiPipeTest|PackService)\.'
env TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j"$jobs" -R "$tsan_tests"

echo "== fuzz build" >&2
scripts/fuzz.sh "${CORVANE_FUZZ_SECONDS:-20}"

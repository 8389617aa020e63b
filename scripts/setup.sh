#!/usr/bin/env bash
# Installs the Debian packages the project needs (when any is missing) and
# configures + builds one build tree.
#   scripts/setup.sh [release|asan|tsan|fuzz]     (default: release)
# The tsan kind builds only the test programs that run threads and processes
# over the shared-memory channels (the cooker's writer thread, the channels,
# the service), with the thread sanitizer.  The fuzz kind builds only the
# fuzz targets, with clang and libFuzzer (scripts/fuzz.sh runs them).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libsqlite3-dev openssl python3 pybind11-dev python3-dev
          clang libclang-rt-14-dev qt6-base-dev xvfb xauth libgmime-3.0-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

kind="${1:-release}"
targets=()
case "$kind" in
  release) dir=build/release; flags=(-DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF) ;;
  asan)    dir=build/asan;    flags=(-DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BENCHMARKS=OFF) ;;
  tsan)    dir=build/tsan;    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON
                                     -DCORVANE_SANITIZE=OFF -DCORVANE_BENCHMARKS=OFF)
           targets=(--target package_tests service_tests packservice_tests corvane-service) ;;
  fuzz)    dir=build/fuzz;    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
                                     -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON
                                     -DCORVANE_SANITIZE=OFF -DCORVANE_BENCHMARKS=OFF)
           targets=(--target corvane_fuzzers) ;;
  *) echo "setup: unknown build kind '$kind' (release, asan, tsan or fuzz)" >&2; exit 2 ;;
esac
# A compiler cache, when the machine has one, is shared by every checkout
# (paths are taken relative to the checkout); the build does not need it.
if command -v ccache >/dev/null; then
  flags+=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$PWD;ccache"
          "-DCMAKE_C_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$PWD;ccache")
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"

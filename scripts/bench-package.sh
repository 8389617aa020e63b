#!/usr/bin/env bash
# Packaging benchmark: secures 1 MiB, 64 MiB and 250 MiB files with sealpack
# and reports wall time and peak memory (GNU time) beside `cp` of the same
# file and `openssl enc -aes-128-cbc` of it, all with a warm page cache.
#   scripts/bench-package.sh [build-dir]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
if [ "$build" = build/release ]; then
  scripts/setup.sh release >/dev/null
  command -v /usr/bin/time >/dev/null || { echo "bench: needs GNU time (Debian package time)" >&2; exit 2; }
fi
sealpack="$build/tools/sealpack/sealpack"
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-bench-XXXXXX")"
export CORVANE_SHM_PREFIX="bench$$"
"$build/tools/packservice/corvane-service" --foreground 2>/dev/null &
service=$!
cleanup() {
  kill -TERM "$service" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 0.5
runs=3

# measure LABEL OUTPUT CMD...: best wall seconds and the peak resident size
# (KiB) over $runs runs; OUTPUT is removed before each run, so no run pays
# for replacing the previous one's file.
measure() {
  local label="$1" output="$2"; shift 2
  local best="" peak=0
  for ((i = 0; i < runs; i++)); do
    rm -f "$output"
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
      echo "bench: $label failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r secs kib < "$work/time"
    if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best="$secs"; fi
    ((kib > peak)) && peak="$kib"
  done
  printf "  %-22s %8.2f s %10d KiB\n" "$label" "$best" "$peak"
}

printf 'Qz7!rmKpw\n' > "$work/password"
for mib in 1 64 250; do
  src="$work/input-$mib.bin"
  if [ "$mib" = 250 ]; then bytes=262144000; else bytes=$((mib * 1048576)); fi
  head -c "$bytes" /dev/urandom > "$src"
  cat "$src" > /dev/null   # warm the page cache
  echo "== $mib MiB ($bytes bytes)"
  measure "cp" "$work/copy.bin" cp "$src" "$work/copy.bin"
  measure "openssl enc" "$work/enc.bin" openssl enc -aes-128-cbc -K 000102030405060708090a0b0c0d0e0f \
    -iv 000102030405060708090a0b0c0d0e0f -in "$src" -out "$work/enc.bin"
  measure "sealpack pack" "$work/out.qlx" "$sealpack" pack --quiet --encrypt-only -o "$work/out.qlx" "$src"
  rm -f "$work/copy.bin" "$work/enc.bin" "$work/out.qlx" "$src"
done

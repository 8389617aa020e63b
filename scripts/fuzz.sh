#!/usr/bin/env bash
# Builds the fuzz targets (scripts/setup.sh fuzz) and runs them:
#
#   scripts/fuzz.sh [seconds] [target...]     (default: 60 seconds, every target)
#
# For each target, every input of its committed corpus (the regress-*
# inputs included) is replayed first; then the target is fuzzed for the
# given seconds, starting from that corpus.  New corpus entries and crashing
# inputs go to a scratch folder, never into the repository: a fresh
# temporary folder, removed at the end unless a target failed, or
# $CORVANE_FUZZ_WORK when set (kept).  A crashing input belongs in the
# target's corpus as regress-<what> once the parser is fixed.
#
# Exit status: 0 when every target ran clean, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if (($#)); then shift; fi
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz: seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

scripts/setup.sh fuzz >&2
list=build/fuzz/fuzz/targets.tsv

if [ -n "${CORVANE_FUZZ_WORK:-}" ]; then
  work="$CORVANE_FUZZ_WORK"
  keep=1
  mkdir -p "$work"
else
  work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-fuzz-run-XXXXXX")"
  keep=0
fi

declare -A wanted=()
for name in "$@"; do wanted[$name]=1; done
filter=$#

passed=0
failed=0
while IFS=$'\t' read -r name program corpus dict; do
  [ -n "$name" ] || continue
  if ((filter)); then
    [ -n "${wanted[$name]:-}" ] || continue
    unset "wanted[$name]"
  fi
  out="$work/$name"
  mkdir -p "$out/corpus"
  options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/")
  [ "$dict" = "-" ] || options+=(-dict="$dict")

  # Replay: each committed input once, on its own (files only: a folder
  # among the arguments would turn the replay into a fuzzing run).
  mapfile -t inputs < <(find "$corpus" -maxdepth 1 -type f | sort)
  if ! "$program" "${options[@]}" "${inputs[@]}" </dev/null >"$out/replay.log" 2>&1; then
    echo "fuzz: $name FAILED replaying its corpus ($out/replay.log):" >&2
    tail -n 30 "$out/replay.log" >&2
    failed=$((failed + 1))
    continue
  fi

  if "$program" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
       "$out/corpus" "$corpus" </dev/null >"$out/fuzz.log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz.log")"
    found="$(find "$out/corpus" -type f | wc -l)"
    echo "fuzz: $name ok: ${#inputs[@]} corpus inputs replayed, ${runs:-?} runs in ${seconds}s," \
         "$found new inputs" >&2
    passed=$((passed + 1))
  else
    echo "fuzz: $name FAILED ($out/fuzz.log):" >&2
    { grep -v -E '^(#[0-9]|INFO:|\s+NEW_FUNC)' "$out/fuzz.log" || true; } | tail -n 40 >&2
    ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-* 2>/dev/null | sed 's/^/fuzz:   input: /' >&2 || true
    failed=$((failed + 1))
  fi
done <"$list"

for name in "${!wanted[@]}"; do
  echo "fuzz: no target named '$name' (see $list)" >&2
  failed=$((failed + 1))
done

if ((failed == 0 && keep == 0)); then
  rm -rf "$work"
else
  echo "fuzz: scratch folder kept: $work" >&2
fi
echo "fuzz: $passed passed, $failed failed"
((failed == 0))

#!/usr/bin/env bash
# The main job: sets up and builds the project, then runs the command-line
# packager.  With arguments they go to sealpack; without, a sample job on
# the files of examples/ is shown and checked.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
SEALPACK=build/release/tools/sealpack/sealpack
if (($#)); then
  exec "$SEALPACK" "$@"
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
job=(--base-dir "$PWD/examples" -o "$out/quarterly.qlx" --print --read-for 2:30
     --opens-on +0 --shred-after +30 --open-count 5
     --recipient 6f9619ff-8b86-d011-b42d-00cf4fc964ff
     "$PWD/examples/quarterly-report.txt")
echo "== sealpack show"
"$SEALPACK" show "${job[@]}"
echo "== sealpack check"
"$SEALPACK" check "${job[@]}"

#!/usr/bin/env bash
# The main job: sets up and builds the project, then runs the command-line
# packager.  With arguments they go to sealpack; without, the sample
# document of examples/ is secured into a package (sealpack starts the local
# packaging service when none runs) and the package is inspected.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
SEALPACK=build/release/tools/sealpack/sealpack
if (($#)); then
  exec "$SEALPACK" "$@"
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
printf 'Qz7!rmKpw\n' > "$out/password"
echo "== sealpack pack"
"$SEALPACK" pack -o "$out/quarterly.qlx" --print --read-for 2:30 \
  --shred-after +30 --open-count 5 --password-file "$out/password" \
  --recipient 6f9619ff-8b86-d011-b42d-00cf4fc964ff \
  examples/quarterly-report.txt
echo "== sealpack inspect"
"$SEALPACK" inspect --password-file "$out/password" "$out/quarterly.qlx"

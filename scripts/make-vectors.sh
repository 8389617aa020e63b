#!/usr/bin/env bash
# Writes vectors/ anew: the packages (corvane-vectors, which runs the engine
# with fixed key indexes, package IDs and random bytes, UTC and fixed dates)
# and their expectations (what `sealpack inspect --json` reports on each).
# Run it only when a change of the package bytes or of the reader's report is
# meant, and read the differences before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/release
[ -f "$dir/build.ninja" ] || scripts/setup.sh release
cmake --build "$dir" --target corvane-vectors sealpack

for kind in features failures; do
  mkdir -p "vectors/$kind"
  rm -f "vectors/$kind"/*.qlx "vectors/$kind"/*.exe "vectors/$kind"/*.password "vectors/$kind"/*.json
done
"$dir/tools/vectorgen/corvane-vectors" vectors >/dev/null

sealpack="$PWD/$dir/tools/sealpack/sealpack"
for kind in features failures; do
  (
    cd "vectors/$kind"
    for package in *.qlx *.exe; do
      [ -e "$package" ] || continue
      name="${package%.*}"
      args=(inspect --json)
      [ -f "$name.password" ] && args+=(--password-file "$name.password")
      status=0
      "$sealpack" "${args[@]}" "$package" >"$name.out" 2>"$name.err" || status=$?
      if [ "$kind" = features ]; then
        if [ "$status" -ne 0 ]; then
          echo "make-vectors: $kind/$package: the reader refused it: $(cat "$name.err")" >&2
          exit 1
        fi
        mv "$name.out" "$name.json"
      else
        if [ "$status" -ne 1 ] || [ "$(wc -l <"$name.err")" -ne 1 ]; then
          echo "make-vectors: $kind/$package: expected one error line and status 1, got $status" >&2
          exit 1
        fi
        python3 -c 'import json, sys
line = open(sys.argv[1], encoding="utf-8").read().rstrip("\n")
print(json.dumps({"exitStatus": 1, "error": line}, indent=2, ensure_ascii=False))' \
          "$name.err" >"$name.json"
        rm -f "$name.out"
      fi
      rm -f "$name.err"
    done
  )
done
echo "make-vectors: $(ls vectors/features/*.json | wc -l) feature and $(ls vectors/failures/*.json | wc -l) failure vectors written" >&2

#!/usr/bin/env bash
# Pictures of the windows as a user sees them, at 1x and 2x scaling, from
# the real programs under Xvfb, into screenshots/ (not part of the tests).
#   scripts/screenshots.sh [BUILD_DIR]     (default: build/release)
# The components are registered, with the install values, in a registry
# store of its own, so the user's store is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
cmake --build "$build" --target corvane-screenshots corvane-regsvr HxlRegHelp CvCoreGUI \
  corvane-mailhost HxlOLPI >/dev/null

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export CORVANE_REGISTRY="$scratch/registry.db"
scripts/register.sh "$build" >/dev/null

mkdir -p screenshots/1x screenshots/2x
for scale in 1 2; do
  QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tools/screenshots/corvane-screenshots" "screenshots/${scale}x"
done

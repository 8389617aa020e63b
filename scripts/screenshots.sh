#!/usr/bin/env bash
# Pictures of the windows as a user sees them, at 1x and 2x scaling, from
# the real programs under Xvfb, into build/screenshots/{1x,2x}/ (not part
# of the tests):
#   main-empty.png, main-filled.png   the desktop program's main window, from
#                                     a scripted run of CorvanePackager
#                                     (CORVANE_UI_SCRIPT, see desktop/UiScript.h)
#   about.png, profile-manager.png, receiver-ids.png, packager-dialog.png,
#   mailhost.png (the mail window with the add-in's buttons)
#                                     the control library's windows
#                                     (corvane-screenshots; a window whose
#                                     class is not built is passed over)
#   scripts/screenshots.sh [BUILD_DIR]     (default: build/release)
# The components are registered, with the install values, in a registry
# store of its own, so the user's store is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
out=build/screenshots
cmake --build "$build" --target corvane-screenshots corvane-regsvr CorvanePackager HxlRegHelp CvCore CvCoreGUI \
  corvane-mailhost HxlOLPI >/dev/null

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export CORVANE_REGISTRY="$scratch/registry.db"
export XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state"
scripts/register.sh "$build" >/dev/null

# A document to fill the main window with, where a user keeps documents.
docs="$scratch/home/ann/Documents"
mkdir -p "$docs"
cp examples/quarterly-report.txt "$docs/"
# The program's own application folder, but the settings file in scratch.
app="$scratch/app"
mkdir -p "$app"
for part in lib docs branding; do ln -s "$PWD/$build/desktop/$part" "$app/$part"; done

for scale in 1 2; do
  dir="$out/${scale}x"
  mkdir -p "$dir"
  cat >"$scratch/main.script" <<SCRIPT
sleep 400
screenshot $dir/main-empty.png
set TextFile $docs/quarterly-report.txt
set TextSaveIn $docs/quarterly-report.txt.qlx
check CheckPassword on
set TextPassword Qz7!rmKpw
check CheckReadFor on
set TextReadForHours 2
set TextReadForMins 30
sleep 300
screenshot $dir/main-filled.png
close
SCRIPT
  QT_SCALE_FACTOR="$scale" CORVANE_APP_DIR="$app" CORVANE_UI_SCRIPT="$scratch/main.script" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/desktop/CorvanePackager" ||
    echo "screenshots: the main window's run failed (see above)" >&2
  QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tools/screenshots/corvane-screenshots" "$dir"
done

#!/usr/bin/env bash
# Installs a build tree into a temporary prefix (cmake --install) and starts
# the installed program: --version, then a first start offscreen with a
# registry store of its own, which must register the installed components
# (not the build tree's) and record the installed application folder, then
# a scripted run that secures a file.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/corvane-install-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

app="$prefix/lib/corvane"
program="$prefix/bin/CorvanePackager"
for f in "$program" "$app/CorvanePackager" "$app/docs/packager.pdf" "$app/branding/README.txt" \
         "$app/lib/libCvCoreGUI.so" "$app/lib/libCvCore.so" "$app/lib/libsealCOM.so" \
         "$app/lib/libHxlRegHelp.so" "$prefix/bin/corvane-regsvr" \
         "$prefix/share/applications/corvane-packager.desktop" \
         "$prefix/share/icons/hicolor/scalable/apps/corvane-packager.svg"; do
  [ -e "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
[ "$(head -c 5 "$app/docs/packager.pdf")" = "%PDF-" ] || fail "docs/packager.pdf is no PDF"
grep -qxF "Exec=$prefix/bin/CorvanePackager" "$prefix/share/applications/corvane-packager.desktop" ||
  fail "the desktop entry does not start the installed program"

# Nothing installed reaches back into the build tree.
for f in "$app/CorvanePackager" "$app"/lib/*.so "$prefix"/bin/* "$prefix"/lib/*.so; do
  if ldd "$f" | grep -F "$(cd "$build" && pwd)/" >/dev/null; then
    ldd "$f" >&2
    fail "$f loads libraries of the build tree"
  fi
  ldd "$f" | grep -q "not found" && { ldd "$f" >&2; fail "$f misses a library"; }
done

"$program" --version | grep -q '^CorvanePackager ' || fail "--version"

printf 'close\n' >"$scratch/script"
run() {
  env QT_QPA_PLATFORM=offscreen CORVANE_DEBUG=1 CORVANE_REGISTRY="$scratch/registry.db" \
      CORVANE_UI_SCRIPT="$scratch/script" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
      XDG_STATE_HOME="$scratch/state" XDG_DATA_HOME="$scratch/data" \
      "$program" >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log" >&2; fail "the program failed"; }
}
run
resolved_app="$(cd "$app" && pwd -P)"
grep -qF "CorvanePackager: registered the component $resolved_app/lib/libCvCoreGUI.so" "$scratch/run.log" ||
  { cat "$scratch/run.log" >&2; fail "the first start did not register the installed components"; }
grep -qF "CorvanePackager: recorded the install folder" "$scratch/run.log" ||
  { cat "$scratch/run.log" >&2; fail "the first start did not record the install values"; }
run
if grep -qF "CorvanePackager: registered" "$scratch/run.log"; then
  cat "$scratch/run.log" >&2
  fail "the second start registered again"
fi
# The installed copy finds the product's list of supported types in its
# own prefix (not the one the build was configured for) and secures a file.
mkdir -p "$scratch/docs" "$scratch/tmp"
printf 'figures\n' >"$scratch/docs/report.txt"
cat >"$scratch/script" <<SCRIPT
answer-message No
set TextFile $scratch/docs/report.txt
set TextSaveIn $scratch/docs/report.txt.qlx
click CommandSecureFiles
wait OnSecureFiles 60
close
SCRIPT
TMPDIR="$scratch/tmp" run
[ -s "$scratch/docs/report.txt.qlx" ] || { cat "$scratch/run.log" >&2; fail "the installed program wrote no package"; }
echo "install_test: installed into a temporary prefix, first start registered the components, a file secured"

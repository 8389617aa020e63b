#!/usr/bin/env bash
# Registers every component library of a build tree in the user's registry
# store (or the one $CORVANE_REGISTRY names) and records the installation's
# values: the build tree as the install folder, and the packager's version.
#   scripts/register.sh [-u] [BUILD_DIR]     (default: build/release)
# With -u the components are unregistered and the values removed again.
set -euo pipefail
cd "$(dirname "$0")/.."

unregister=()
if [ "${1:-}" = "-u" ]; then
  unregister=(-u)
  shift
fi
build="${1:-build/release}"
regsvr="$build/tools/regsvr/corvane-regsvr"
list="$build/components.list"
if [ ! -x "$regsvr" ] || [ ! -f "$list" ]; then
  echo "register: no built tree in $build (run scripts/setup.sh first)" >&2
  exit 2
fi

while IFS= read -r library; do
  [ -n "$library" ] || continue
  "$regsvr" "${unregister[@]}" -s "$library"
  echo "register: ${unregister:+un}registered $library"
done < "$list"

if ((${#unregister[@]})); then
  "$regsvr" -u --install-values
else
  "$regsvr" --install-values "$build"
fi

# The mail add-in is loaded by the mail host when it is registered as its add-in.
mailhost="$build/tools/mailhost/corvane-mailhost"
if [ -x "$mailhost" ] && grep -q '/libHxlOLPI.so$' "$list"; then
  if ((${#unregister[@]})); then
    "$mailhost" --unregister-addin HxlOLPI.Connect 2>/dev/null || true
  else
    "$mailhost" --register-addin HxlOLPI.Connect "Corvane Packager" && echo "register: HxlOLPI.Connect is an add-in of the mail host"
  fi
fi

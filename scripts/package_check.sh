#!/usr/bin/env bash
# Builds the Debian package from a Release build folder (default: build), unpacks it into a
# temporary folder and runs the program from the unpacked files only: its version, a check of the
# installed demo pack, the guided demo on it, and the desktop entry.
#   scripts/package_check.sh [BUILD_DIR] [--report DIR]
# --report DIR keeps the installed pack's check as a web page in DIR (for scripts/report_check.sh):
# the demo pack's recognition is predicted once for both.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
report=()
if [ "${2:-}" = "--report" ]; then
  [ -n "${3:-}" ] || { echo "package check: --report needs a folder" >&2; exit 2; }
  rm -rf "$3"
  report=(--report "$(realpath -m "$3")")
fi

deb=$(cd "$build" && cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
[ -f "$deb" ] || { echo "package check: cpack made no package" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
program="$tmp/root/usr/bin/pagelens"
pack="$tmp/root/usr/share/pagelens/demo-pack"

# A user of its own, so no pack or progress of the person running this is seen or touched.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_PICTURES_DIR="$tmp/home/Pictures"
mkdir -p "$HOME"
cd "$tmp"

fail() { echo "package check: $*" >&2; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
"$program" --version | grep -qx "pagelens $version" || fail "--version does not say $version"
"$program" pack check "$pack" "${report[@]}" > pack-check.txt || { cat pack-check.txt; fail "the installed demo pack has problems"; }
"$program" demo --out demo > demo.txt 2>&1 || { tail -20 demo.txt; fail "the demo did not run from the package"; }
grep -qF "content pack: $pack (the installed demo pack)" demo/pagelens.log || fail "the demo did not use the installed demo pack"
desktop-file-validate root/usr/share/applications/pagelens.desktop || fail "the desktop entry is not valid"
for size in 48 128 256; do
  [ -s "root/usr/share/icons/hicolor/${size}x${size}/apps/pagelens.png" ] || fail "no ${size} px icon"
done
gzip -t root/usr/share/man/man1/pagelens.1.gz || fail "the man page is not readable"
echo "package check: $(basename "$deb") runs from its own files ($(du -sh "$deb" | cut -f1))"

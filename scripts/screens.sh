#!/usr/bin/env bash
# Remakes the pictures to judge the look by, from the headless host: docs/screens/ (every
# screen of the guided course, landscape and portrait, with a contact sheet each) and the
# palette and controls picture of docs/visual-style.md.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"${JOBS:-6}" --target pagelens look_sheet
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for orientation in landscape portrait; do
  flags=()
  [ "$orientation" = portrait ] && flags=(--portrait)
  ./build/pagelens demo --out "$tmp/$orientation" "${flags[@]}" > "$tmp/$orientation.txt" || {
    cat "$tmp/$orientation.txt"
    exit 1
  }
  rm -rf "docs/screens/$orientation"
  mkdir -p "docs/screens/$orientation"
  cp "$tmp/$orientation"/[0-9][0-9]_*.png "$tmp/$orientation/contact_sheet.png" "docs/screens/$orientation/"
done
./build/tools/look_sheet/look_sheet docs/visual-style.png
echo "screens: docs/screens/landscape, docs/screens/portrait, docs/visual-style.png"

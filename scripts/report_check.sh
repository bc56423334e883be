#!/usr/bin/env bash
# The pack check's web report opened in a real browser (Debian's chromium, headless): the page
# renders (a screenshot that is not one flat colour) and every picture it names loads.
#   scripts/report_check.sh [BUILD_DIR] [--report DIR]   (default build; writes BUILD_DIR/report-check)
# --report DIR opens a report a pack check already wrote (scripts/package_check.sh --report).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out="$(realpath -m "$build/report-check")"
rm -rf "$out"
mkdir -p "$out"

if [ "${2:-}" = "--report" ]; then
  [ -n "${3:-}" ] || { echo "report check: --report needs a folder" >&2; exit 2; }
  report="$(realpath -m "$3")"
else
  # Half the default views keep it quick; the page is the same shape whatever the count.
  report="$out/report"
  status=0
  "$build/pagelens" pack check "$build/demo-pack" --views 12 --report "$report" >"$out/check.txt" || status=$?
  if [ "$status" -gt 1 ]; then
    echo "report check: pack check failed ($status):"; tail -3 "$out/check.txt"; exit 1
  fi
fi
[ -f "$report/index.html" ] || { echo "report check: no index.html written"; exit 1; }

browser=(chromium --headless --disable-gpu --hide-scrollbars --user-data-dir="$out/profile")
if [ "$(id -u)" -eq 0 ]; then browser+=(--no-sandbox); fi  # chromium's sandbox refuses root

# The same page with a script that counts, once everything has loaded, the pictures that did.
sed 's|</body>|<script>addEventListener("load",()=>{const i=[...document.images],b=i.filter(x=>!x.complete\|\|x.naturalWidth==0);const p=document.createElement("pre");p.id="loaded";p.textContent="images "+i.length+" loaded "+(i.length-b.length)+" missing "+b.map(x=>x.getAttribute("src")).join(" ");document.body.append(p)})</script></body>|' \
  "$report/index.html" >"$report/load-check.html"
"${browser[@]}" --virtual-time-budget=20000 --dump-dom "file://$report/load-check.html" >"$out/dom.html" 2>"$out/browser.log"
rm "$report/load-check.html"
named=$(grep -o '<img ' "$report/index.html" | wc -l)
loaded=$(grep -o 'id="loaded">[^<]*' "$out/dom.html" | sed 's/.*>//')
if [ "$named" -eq 0 ] || [ "$loaded" != "images $named loaded $named missing " ]; then
  echo "report check: the page names $named pictures; the browser says: ${loaded:-nothing}"; exit 1
fi

"${browser[@]}" --window-size=1280,2400 --screenshot="$out/screenshot.png" "file://$report/index.html" \
  >>"$out/browser.log" 2>&1
python3 - "$out/screenshot.png" <<'EOF'
# Not blank: many colours, and much of the picture away from its most common colour.
import struct, sys, zlib
from collections import Counter
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, head = 8, b"", None
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR": head = struct.unpack(">IIBBBBB", body)
    if kind == b"IDAT": idat += body
    pos += 12 + n
w, h, depth, colour = head[:4]
bpp = {2: 3, 6: 4}[colour] if depth == 8 else None
assert bpp, "unexpected PNG format"
raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b, c = prev[x], prev[x - bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line)); prev = line
pixels = Counter(r[x:x + 3] for r in rows for x in range(0, stride, bpp))
share = pixels.most_common(1)[0][1] / (w * h)
if len(pixels) < 256 or share > 0.9:
    sys.exit(f"report check: the screenshot looks blank ({len(pixels)} colours, {share:.0%} one colour)")
print(f"report check: {w} x {h} screenshot, {len(pixels)} colours, {share:.0%} background")
EOF
echo "report check: $named pictures loaded in chromium; screenshot in $out/screenshot.png"

#!/usr/bin/env bash
# The card search of one realistic 640 x 480 camera frame (the virtual camera's picture of unit
# 1's card), native and as WebAssembly under Node, one core each, and the code's download size.
# Goals: wasm <= 2x native, >= 30 frames a second in wasm, wasm + JS gzip <= 8 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
native="${PAGELENS_NATIVE_BUILD:-build}"
# Both timings on the same single core; 0 unless told (a shared machine keeps 0 free for it).
core="${PAGELENS_BENCH_CORE:-0}"
. scripts/web_env.sh
[ -f build-web/cmake/CMakeCache.txt ] || { echo "web bench: run scripts/web.sh first" >&2; exit 1; }
cmake --build build-web/cmake -j4 --target search_timing >/dev/null
cmake --build "$native" -j4 --target bench_web_search_timing camera_film >/dev/null
work=build-web/bench
mkdir -p "$work"
"$native/tools/camera_film/camera_film" "$native/demo-pack" "$work/film.mjpeg" 1
# The tenth picture of the film, held still in front of the camera.
python3 - "$work/film.mjpeg" "$work/frame.jpg" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
starts = [i for i in range(len(data) - 2) if data[i:i + 3] == b'\xff\xd8\xff']
open(sys.argv[2], 'wb').write(data[starts[10]:starts[11]])
PY
card="$native/demo-pack/Cards/Step1/unit01.jpg"
nativeLine="$(taskset -c "$core" "$native/bench_web_search_timing" "$card" "$work/frame.jpg" 100)"
# This emscripten takes a global fetch for a browser's: Node's is turned off.
wasmLine="$(taskset -c "$core" node --no-experimental-fetch build-web/cmake/search_timing.js "$card" "$work/frame.jpg" 100)"
echo "native: $nativeLine"
echo "wasm:   $wasmLine"
ms() { sed -n 's/.*"medianMs": \([0-9.]*\).*/\1/p' <<<"$1"; }
awk -v n="$(ms "$nativeLine")" -v w="$(ms "$wasmLine")" \
  'BEGIN { printf "wasm / native: %.2fx (goal <= 2.0), wasm %.1f frames a second (goal >= 30)\n", w / n, 1000 / w }'
site=build-web/site
if [ -f "$site/pagelens.wasm" ]; then
  bytes=$(( $(gzip -9c "$site/pagelens.wasm" | wc -c) + $(gzip -9c "$site/pagelens.js" | wc -c) + $(gzip -9c "$site/page.js" | wc -c) ))
  awk -v b="$bytes" 'BEGIN { printf "code download (wasm + JS, gzip): %.2f MB (goal <= 8)\n", b / 1048576 }'
fi

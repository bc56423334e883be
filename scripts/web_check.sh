#!/usr/bin/env bash
# The web build and its tests in a real browser: builds the site (scripts/web.sh), checks the
# search's vector code against OpenCV's in the wasm build (under Node), films the
# fake camera's video with the realistic virtual camera, and drives the course in headless
# chromium (web/tests/course.test.mjs). --screens writes the screenshots to docs/screens/web.
set -euo pipefail
cd "$(dirname "$0")/.."
native="${PAGELENS_NATIVE_BUILD:-build}"
bash scripts/web.sh
# The search's own vector code in this build answers exactly as OpenCV's ORB and matcher.
. scripts/web_env.sh
cmake --build build-web/cmake -j"${PAGELENS_WEB_JOBS:-4}" --target search_identity >/dev/null
node --no-experimental-fetch build-web/cmake/search_identity.js "$native/demo-pack"
cmake --build "$native" -j"${PAGELENS_WEB_JOBS:-4}" --target camera_film >/dev/null
mkdir -p build-web/test
film=build-web/test/film.mjpeg
"$native/tools/camera_film/camera_film" "$native/demo-pack" "$film" 6
# The child's voice: the first speaking sentence of unit 1.
voices=("$native"/demo-pack/Speaking/S1U01/*.wav)
voice="${voices[0]}"
cp "$voice" build-web/test/voice.wav
[ -d web/tests/node_modules/playwright-core ] || (cd web/tests && npm ci --no-audit --no-fund)
screens=()
if [ "${1:-}" = "--screens" ]; then screens=(--screens "$PWD/docs/screens/web"); fi
timeout 600 node web/tests/course.test.mjs "$PWD/build-web/site" "$PWD/$film" "$PWD/build-web/test/voice.wav" "${screens[@]}"

#!/usr/bin/env bash
# Builds the course as a static web site in build-web/site: the page, the WebAssembly build of
# the app and its JS, the demo pack with its index, the web manifest and the service worker.
# The wasm libraries come from scripts/web_deps.sh (built once, then reused); the demo pack and
# the icon from the native build in build (built here when missing).
# Serve it with: python3 -m http.server -d build-web/site
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/web_env.sh
jobs="${PAGELENS_WEB_JOBS:-4}"
deps="$(bash scripts/web_deps.sh)"

native="${PAGELENS_NATIVE_BUILD:-build}"
if [ ! -f "$native/demo-pack.stamp" ] || [ ! -x "$native/tools/icon/icon_generator" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$native" -j"$jobs" --target demo_pack icon_generator
fi

emcmake cmake -S . -B build-web/cmake -DCMAKE_BUILD_TYPE=Release -DPAGELENS_WEB_DEPS="$deps" \
  -DCMAKE_CXX_FLAGS="$webFlags" -DCMAKE_EXE_LINKER_FLAGS="$webFlags" >/dev/null
# Through ccache, a miss need not run the preprocessor first: the compile's own dependency file
# names what it read (safe here: the web build has no precompiled headers).
export CCACHE_DEPEND=1
cmake --build build-web/cmake -j"$jobs" --target pagelens

site=build-web/site
rm -rf "$site.new"
mkdir -p "$site.new"
cp web/site/index.html web/site/page.js web/site/page.css web/site/manifest.webmanifest "$site.new/"
cp build-web/cmake/pagelens.js build-web/cmake/pagelens.wasm build-web/cmake/pagelens.data "$site.new/"
"$native/tools/icon/icon_generator" build-web/icons 192 512
cp build-web/icons/192x192/apps/pagelens.png "$site.new/icon-192.png"
cp build-web/icons/512x512/apps/pagelens.png "$site.new/icon-512.png"
cp -r "$native/demo-pack" "$site.new/pack"
python3 scripts/web_pack_index.py "$site.new/pack"
# The offline copy is named by what it holds: a changed build replaces it on the next visit.
build="$(cd "$site.new" && find . -type f ! -name sw.js -print0 | sort -z | xargs -0 sha1sum | sha1sum | cut -c1-12)"
sed "s/@BUILD@/$build/" web/site/sw.js > "$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"
echo "web: site in $site (build $build)"

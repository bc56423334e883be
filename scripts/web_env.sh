# Sourced by the web build scripts: the emscripten set-up and the dependency cache folder.
# Debian's emscripten ships a frozen cache; a copy of its config with a writable cache outside
# the checkout lets it build its C library once, offline, and keep it.
webCacheRoot="${PAGELENS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pagelens-web}"
emVersion="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo unknown)"
emHome="$webCacheRoot/emscripten-$emVersion"
mkdir -p "$emHome/cache"
if [ ! -f "$emHome/config" ]; then
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$emHome/config.tmp"
  printf "\nCACHE = '%s'\n" "$emHome/cache" >> "$emHome/config.tmp"
  mv "$emHome/config.tmp" "$emHome/config"
fi
export EM_CONFIG="$emHome/config"
# The JS optimizer needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs
# One thread and wasm SIMD: any static web server can serve it (no cross-origin isolation).
# Native wasm exceptions: the search catches what OpenCV throws on a degenerate picture.
webFlags="-O3 -msimd128 -fwasm-exceptions"

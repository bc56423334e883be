# Sourced by the web build scripts: the emscripten set-up and the dependency cache folder.
# Debian's emscripten ships a frozen cache; a copy of its config with a writable cache outside
# the checkout lets it build what that cache lacks, offline, and keep it.
webCacheRoot="${PAGELENS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pagelens-web}"
emVersion="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo unknown)"
emHome="$webCacheRoot/emscripten-$emVersion"
# Debian's package ships emscripten's system libraries already built (the same code a build here
# makes; only their debug paths differ): a new cache starts from links to them, and builds only
# what they lack.
if [ ! -d "$emHome/cache" ]; then
  rm -rf "$emHome/cache.new"
  mkdir -p "$emHome/cache.new"
  if [ -f /usr/share/emscripten/cache/sysroot_install.stamp ]; then
    cp -rs /usr/share/emscripten/cache/sysroot "$emHome/cache.new/"
    cp /usr/share/emscripten/cache/sysroot_install.stamp "$emHome/cache.new/"
  fi
  mv "$emHome/cache.new" "$emHome/cache"
fi
if [ ! -f "$emHome/config" ]; then
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$emHome/config.tmp"
  printf "\nCACHE = '%s'\n" "$emHome/cache" >> "$emHome/config.tmp"
  mv "$emHome/config.tmp" "$emHome/config"
fi
export EM_CONFIG="$emHome/config"
# Debian's emscripten runs on Debian's python; a python3 found first on PATH may be a shim that
# costs a tenth of a second every compiler start.
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
# The JS optimizer needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs
# One thread and wasm SIMD: any static web server can serve it (no cross-origin isolation).
# Native wasm exceptions: the search catches what OpenCV throws on a degenerate picture.
webFlags="-O3 -msimd128 -fwasm-exceptions"

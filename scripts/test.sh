#!/usr/bin/env bash
# Builds from scratch and runs every test, checks the Debian package, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), where any finding stops the
# test that made it, and the threaded tests under ThreadSanitizer (build-tsan).
#
# Each stage prints its wall and CPU time when it ends. Compiles go through ccache when it is installed,
# with its cache outside the checkout (ccache's own default, or CCACHE_DIR), so a second run
# compiles only what changed; every build folder is still made from nothing, so a result never
# depends on the cache.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Wall time, and the CPU time of everything the stage ran (on a busy machine the wall time says
# more about the neighbours than about the stage).
stage() {
  local name=$1
  shift
  local TIMEFORMAT="stage time: $name %0R s wall, %0U s user + %0S s system CPU"
  time "$@"
}

use_ccache() {
  command -v ccache > /dev/null || return 0
  # Every configure below takes the launcher from the environment. Paths inside this checkout are
  # hashed relative to it, so another clone hits the same entries.
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # Units built on a precompiled header are cached only with this sloppiness (the header's
  # own inputs are still hashed, so a changed header still rebuilds).
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Every such unit hashes its precompiled header (over 100 MB): hash each one once.
  export CCACHE_INODECACHE=1
  CCACHE_STATSLOG=$(mktemp)
  export CCACHE_STATSLOG
  trap 'rm -f "$CCACHE_STATSLOG"' EXIT
}

# The build folders and their flags are the presets of CMakePresets.json.
release_build() {
  rm -rf build
  # The benchmarks are left out: no stage runs them.
  cmake --preset release -DPAGELENS_BENCH=OFF
  cmake --build build -j"$jobs"
}

release_tests() { ctest --preset release -j"$jobs"; }

# The Debian package, run from its unpacked files; the pack check's web report in a real browser.
# One pack check serves both: the installed pack's, whose report the browser opens.
package_checks() {
  bash scripts/package_check.sh build --report build/pack-report
  bash scripts/report_check.sh build --report build/pack-report
}

asan_build() {
  rm -rf build-asan
  cmake --preset asan
  cmake --build build-asan -j"$jobs"
}

asan_tests() { ctest --preset asan -j"$jobs"; }

tsan_tests() { bash scripts/tsan.sh; }

stage "set-up" bash scripts/setup.sh
use_ccache
# Every include keeps to its layer (the build refuses a crossing too; this lists them all).
stage "layer check" bash scripts/layers.sh
stage "release build" release_build
stage "release tests" release_tests
stage "package checks" package_checks
# The course as WebAssembly in headless chromium (its libraries are built once into a cache).
stage "web build and browser tests" bash scripts/web_check.sh
stage "asan build" asan_build
stage "asan tests" asan_tests
stage "tsan build and tests" tsan_tests
if [ -n "${CCACHE_STATSLOG:-}" ]; then
  echo "ccache, this run: $(ccache --show-log-stats | grep -m1 -E '^ *Hits:' | tr -s ' ')"
fi

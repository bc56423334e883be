#!/usr/bin/env bash
# Builds from scratch and runs every test, checks the Debian package, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), where any finding stops the
# test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Every include keeps to its layer (the build refuses a crossing too; this lists them all).
bash scripts/layers.sh
rm -rf build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The Debian package, run from its unpacked files.
bash scripts/package_check.sh build
# The pack check's web report, rendered by a real browser.
bash scripts/report_check.sh build

# -O1 keeps the instrumented suite quick to run; the benchmarks are left out.
rm -rf build-asan
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DPAGELENS_SANITIZE=ON -DPAGELENS_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

# The threaded tests under ThreadSanitizer (build-tsan).
bash scripts/tsan.sh

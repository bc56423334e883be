#!/usr/bin/env bash
# Builds pagelens and runs the guided course headless on the embedded demo pack.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
./build/pagelens demo --out out/demo "$@"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, 60 by
# default) from the committed corpus; FUZZ_TARGETS names some of them ("films course_table"). New inputs go to build-fuzz/corpus-*, crashes to
# build-fuzz/crash-*; add a crash's input to fuzz/corpus/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
if ! command -v clang++ > /dev/null; then
  echo "fuzz: clang++ not found (Debian package clang); the corpus replay test still covers the readers"
  exit 2
fi
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build build-fuzz -j2
status=0
for target in ${FUZZ_TARGETS:-records progress preferences obj pictures sounds recognise course_table films}; do
  work="build-fuzz/corpus-$target"
  mkdir -p "$work"
  log="build-fuzz/fuzz_$target.log"
  if ./build-fuzz/fuzz_"$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=262144 -artifact_prefix=build-fuzz/crash-"$target"- -print_final_stats=1 > "$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
    echo "fuzz: $target: $runs executions in $seconds s, no fault"
  else
    echo "fuzz: $target: FAULT (see $log)"
    tail -30 "$log"
    status=1
  fi
done
exit $status

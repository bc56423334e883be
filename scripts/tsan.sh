#!/usr/bin/env bash
# The tests whose code runs threads of our own (the webcam grabber, the audio callback, the
# microphone) built and run under ThreadSanitizer in build-tsan. Code that runs inside OpenCV's
# thread pool (the feature extraction) is left out: the pool is not instrumented, so TSan cannot
# see it join its workers and reports every result read after the join.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan > /dev/null
targets=(test_host)
cmake --build build-tsan -j"${JOBS:-$(nproc)}" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
status=0
for t in "${targets[@]}"; do
  if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PAGELENS_SHARED="$PWD/../shared" ./build-tsan/"$t" --gtest_brief=1; then
    echo "tsan: $t: FAULT"
    status=1
  fi
done
exit $status

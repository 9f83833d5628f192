#!/usr/bin/env bash
# Sets up, builds (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs="${NB_JOBS:-$(nproc)}"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DNB_SANITIZE=ON -DNB_TESTS=ON -DNB_BENCH=ON
cmake --build build/test -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j"$jobs" --timeout 600
# The libFuzzer targets, a short run each (scripts/fuzz.sh SECONDS for a longer one).
bash scripts/fuzz.sh 20
# The harnesses, in their short forms (tests/README.md has the long ones).
bash tests/harness/extremes.sh 8
bash tests/harness/soak.sh 50 8
bash tests/harness/kills.sh 60 8

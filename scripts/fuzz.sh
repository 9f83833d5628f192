#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang++-14 (ASan + UBSan) into build/fuzz and runs
# each for SECONDS (default 20) over its corpus in tests/fuzz/corpus/<target>/, using -j jobs.
#   bash scripts/fuzz.sh                 # every target, 20 s each (what scripts/test.sh runs)
#   bash scripts/fuzz.sh 3600 prefs_loader  # one target for an hour
# New inputs the fuzzer finds go to build/fuzz/found/<target>/ (the repository's corpus is only
# read); a crash leaves its input in build/fuzz/crashes/ and makes the script fail. Prints the
# executions of each target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
cmake -S tests/fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"${NB_FUZZ_JOBS:-6}" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
mkdir -p build/fuzz/crashes
status=0
for t in "${targets[@]}"; do
  found="build/fuzz/found/$t"
  mkdir -p "$found"
  log="build/fuzz/$t.log"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$t-" "$found" "tests/fuzz/corpus/$t" \
        >"$log" 2>&1; then
    echo "fuzz $t: FAILED (see $log and build/fuzz/crashes/)"
    tail -n 30 "$log"
    status=1
    continue
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  echo "fuzz $t: $runs executions in ${seconds} s, no crash"
done
exit $status

#!/usr/bin/env bash
# Takes the screenshots of the reminder notification into ./shots/: a player's first launch posts
# it, a launch 49 hours later shows it at the top of the window (reminder-banner.png) and pays its
# coins when it is opened (reminder-coins.png). Plays tests/harness/reminder_launches.sh with the
# test build's game and loopback feed host (built here when missing). Needs a display, or xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ ! -x build/test/nitrobrawl ] || [ ! -x build/test/tests/feed_host ]; then
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DNB_SANITIZE=ON -DNB_TESTS=ON > /dev/null
  cmake --build build/test -j"${NB_JOBS:-$(nproc)}" --target nitrobrawl feed_host
fi
mkdir -p shots
# The window's GL driver keeps allocations to the end, which the sanitizer build would call leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
NB_SHOTS="$PWD/shots" bash tests/harness/reminder_launches.sh build/test/nitrobrawl build/test/tests/feed_host
ls -l shots/reminder-*.png

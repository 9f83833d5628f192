#!/usr/bin/env bash
# A player coming back, played by the real game: three launches on one fresh data folder against
# the sample feed served on a loopback port, the device's date moved between them
# (--clock-offset-hours). The first posts the reminder, the second (49 hours later) finds it in
# the window and opens it for its coins, the third (60 hours) finds nothing new, the fourth (100
# hours) opens the next one, which carries no coins, from the keyboard. The scripts are
# tests/scenarios/launches/reminder_*.nbs.
#   bash tests/harness/reminder_launches.sh GAME FEED_HOST [WORK]
# GAME is the nitrobrawl binary, FEED_HOST the test build's feed_host; WORK (default: a new
# temporary folder) keeps the data folder and each launch's output. With NB_SHOTS=DIR the second
# launch runs in a window (under xvfb-run when DISPLAY is unset) and scripts/shots/reminder/later.nbs
# takes its screenshots into DIR (scripts/shots/reminder.sh does that).
set -euo pipefail
game=$(realpath "$1")
feed=$(realpath "$2")
here=$(cd "$(dirname "$0")/../.." && pwd)
work=${3:-$(mktemp -d)}
rm -rf "$work"
mkdir -p "$work/data"
# shellcheck source=../support/feed_host.sh
source "$here/tests/support/feed_host.sh"
start_feed_host "$feed" "$work" || exit 1
url=$feed_url

launch() {  # NAME HOURS [--window]
  local name=$1 hours=$2 mode=--headless script="$here/tests/scenarios/launches/reminder_$1.nbs"
  local run=("$game")
  if [ "${3:-}" = --window ]; then
    mode=""
    script="$here/scripts/shots/reminder/$1.nbs"
    [ -n "${DISPLAY:-}" ] || run=(env LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1200x24" "$game")
  fi
  echo "== launch '$name', $hours hours after the first"
  # shellcheck disable=SC2086
  if ! (cd "${NB_SHOTS:-$work}" && "${run[@]}" $mode --seed 1 --data-dir "$work/data" --feed-host "$url" \
        --clock-offset-hours "$hours" --script "$script") > "$work/$name.out" 2>&1; then
    grep -v '^\[debug\]' "$work/$name.out" | tail -n 40
    echo "launch '$name' failed"
    exit 1
  fi
  grep -v '^\[' "$work/$name.out" || true
}

launch first 0
if [ -n "${NB_SHOTS:-}" ]; then
  mkdir -p "$NB_SHOTS"
  launch later 49 --window
else
  launch later 49
fi
launch again 60
launch keys 100
echo "the reminder came back and paid its coins"

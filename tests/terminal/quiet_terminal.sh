#!/usr/bin/env bash
# What a player's terminal shows, from the game in its window with no sound device: ALSA is the
# sound library asked, and it finds no card (its configuration is empty), as on a machine
# without one.
#  - A race started from the command line prints the one start line and nothing else; the log
#    says once that the game runs silent, and ALSA's complaint is in the log, not on the terminal.
#  - A second run from the same data folder does not say it again.
#  - A crash in a race, through the resume page, prints nothing: the race's debug lines ("Show
#    ResumePage" on every frame the page shows) go to the log only. The script prints nothing
#    itself, and checks on the screen that the game said it is silent.
#  - With --verbose the debug lines and ALSA's complaint do reach the terminal (so the checks
#    above would see them).
# The logging is the same in every build type, so the test build's game stands in for a Release
# one. Exits 77 (skipped) without xvfb-run.
#   quiet_terminal.sh GAME WORK_FOLDER
set -uo pipefail
game=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run > /dev/null || { echo "xvfb-run is not installed"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
: > "$work/alsa.conf"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs the game in a window under xvfb-run with no sound device; the terminal's lines (both
# streams) go to "$work/$1.out".
play() {
  local name=$1
  shift
  env SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/alsa.conf" LIBGL_ALWAYS_SOFTWARE=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --seed 1 "$@" > "$work/$name.out" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || fail "$name: the game exited with $status"
}
count() { grep -cF -- "$1" "$2" || true; }

data="$work/race"
play race --data-dir "$data" --level 2 --frames 120
lines=$(wc -l < "$work/race.out")
start=$(count "nitrobrawl: playing in the window; saved game and log in $data" "$work/race.out")
[ "$lines" -eq 1 ] && [ "$start" -eq 1 ] || { fail "race: the terminal shows more than the start line:"; cat "$work/race.out"; }
[ "$(count "the game runs silent" "$data/nitrobrawl.log")" -eq 1 ] || fail "race: the log does not say once that the game runs silent"
[ "$(count "toast: NO SOUND DEVICE: THE GAME RUNS SILENT" "$data/nitrobrawl.log")" -eq 1 ] || fail "race: the player is not told once"
[ "$(count "audio: ALSA lib" "$data/nitrobrawl.log")" -ge 1 ] || fail "race: ALSA said nothing, so the test did not reach it"

play again --data-dir "$data" --level 2 --frames 60
[ "$(wc -l < "$work/again.out")" -eq 1 ] || { fail "again: the terminal shows more than the start line:"; cat "$work/again.out"; }
[ "$(count "toast: NO SOUND DEVICE: THE GAME RUNS SILENT" "$data/nitrobrawl.log")" -eq 1 ] || fail "again: the player is told a second time"

crash="$work/crash"
play crash --data-dir "$crash" --scene THEME_CITY --script "$here/crash_in_window.nbs"
[ -s "$work/crash.out" ] && { fail "crash: the terminal is not quiet:"; cat "$work/crash.out"; }
[ "$(count "Player Has Been Died!" "$crash/nitrobrawl.log")" -ge 1 ] || fail "crash: the ride did not end"
[ "$(count "Show ResumePage" "$crash/nitrobrawl.log")" -ge 1 ] || fail "crash: the resume page's lines are not in the log"

play verbose --data-dir "$work/verbose" --level 2 --frames 30 --verbose
[ "$(count "[debug] audio: ALSA lib" "$work/verbose.out")" -ge 1 ] || { fail "verbose: ALSA's complaint does not show"; cat "$work/verbose.out"; }

[ "$failures" -eq 0 ] && echo "quiet terminal: all checks passed"
exit $((failures > 0))

#!/usr/bin/env bash
# The soak: RACES seeded headless level races (all levels in turn) played by the autopilot with
# random extra inputs (taps anywhere, pauses and resumes, camera changes, blows, now and then a
# retry from the pause page; a tap on a result page's Home or Next goes on to the menu), each in
# its own process and data folder, JOBS at a time.
#   bash tests/harness/soak.sh [RACES=50] [JOBS=6] [GAME=build/test/nitrobrawl]
# After each race it checks: exit 0 and no sanitizer report (the test build has ASan, UBSan and
# LeakSanitizer), the store on disk whole (parsed again by a second run), "STORECOINS" equal to
# the start plus the race's coins when the level-complete page credited them (else unchanged),
# "LEVELSUNLOCK" never lower, no object left from a scene that was unloaded (`stale-objects`).
# Prints a summary with the peak memory of the races; exits 1 when any check failed.
set -uo pipefail
cd "$(dirname "$0")/../.."
races="${1:-50}"
jobs="${2:-6}"
game="$(realpath "${3:-build/test/nitrobrawl}")"
out="build/soak"
rm -rf "$out" && mkdir -p "$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Writes race N's script: the start store, the level, then chunks of riding with random inputs.
script_for() {
  local n=$1 level=$2 coins=$3 unlock=$4
  RANDOM=$n
  echo "prefs set STORECOINS int $coins"
  echo "prefs set LEVELSUNLOCK int $unlock"
  echo "set LevelselectionPage.CurrentLevel $level"
  echo "set LoopManager.ThemeIndex $((level % 3))"
  echo "set Autopilot.enabled true"
  local t=0
  while [ $t -lt 200 ]; do
    local step=$((1 + RANDOM % 8)) r=$((RANDOM % 100))
    echo "run $step"
    # Where the race is after each stretch: a tap on a result page's Home or Next goes to the menu,
    # and from there other taps may start another race before the end.
    echo "print scene"
    t=$((t + step))
    if [ $r -lt 12 ]; then  # a tap anywhere on the screen
      local x=$((RANDOM % 1280)) y=$((RANDOM % 720))
      printf 'pointer move %d %d\npointer down %d %d\nframes 1\npointer up %d %d\n' $x $y $x $y $x $y
    elif [ $r -lt 20 ]; then
      echo "key tap C"  # the next camera view
    elif [ $r -lt 26 ]; then
      echo "key tap $([ $((RANDOM % 2)) = 0 ] && echo Z || echo X)"  # a kick or a punch
    elif [ $r -lt 32 ]; then  # a pause, then CONTINUE (or, rarely, RETRY) where the pause page has it
      local bx=790
      [ $((RANDOM % 10)) = 0 ] && bx=490
      printf 'key tap P\nrun 1\npointer move %d 510\npointer down %d 510\nframes 1\npointer up %d 510\n' $bx $bx $bx
    fi
  done
  echo "print GamePlayController.collectedCoinsCounts"
  echo "print LevelCompletePage.raceCredited"
  echo "print prefs STORECOINS"
  echo "print prefs LEVELSUNLOCK"
  echo "print scene"
  echo "print stale-objects"
}

value() { sed -n "s/^$1 = //p" "$2" | tail -n 1; }

one_race() {
  local n=$1 game=$2 out=$3
  local level=$(( (n - 1) % 15 + 1 ))
  local coins=$(( (n * 7919) % 200000 )) unlock=$(( 1 + n % 16 ))
  [ $((n % 50)) = 0 ] && coins=2147483000  # near the top of the int range: the wallet saturates
  local dir="$out/race-$n"
  mkdir -p "$dir/data"
  script_for "$n" "$level" "$coins" "$unlock" >"$dir/race.nbs"
  /usr/bin/time -f '%M' -o "$dir/rss" "$game" --headless --scene THEME_CITY --data-dir "$dir/data" --seed "$n" \
    --script "$dir/race.nbs" >"$dir/out" 2>"$dir/err"
  local status=$? why=""
  grep -q -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' -e 'runtime error:' "$dir/err" && why="sanitizer report"
  [ $status = 0 ] || why="${why:+$why, }exit $status"
  local raceCoins complete stored unlocked
  raceCoins=$(value GamePlayController.collectedCoinsCounts "$dir/out")
  complete=$(value LevelCompletePage.raceCredited "$dir/out")
  stored=$(value "prefs STORECOINS" "$dir/out")
  unlocked=$(value "prefs LEVELSUNLOCK" "$dir/out")
  # The store on disk, read back by another run.
  printf 'print prefs STORECOINS\nprint prefs LEVELSUNLOCK\n' >"$dir/check.nbs"
  "$game" --headless --data-dir "$dir/data" --script "$dir/check.nbs" >"$dir/check" 2>"$dir/check.err" ||
    why="${why:+$why, }the check run failed"
  ls "$dir/data" | grep -q 'prefs.json.broken' && why="${why:+$why, }the store was found broken"
  [ "$(value 'prefs STORECOINS' "$dir/check")" = "$stored" ] || why="${why:+$why, }STORECOINS on disk differs"
  [ "$(value 'prefs LEVELSUNLOCK' "$dir/check")" = "$unlocked" ] || why="${why:+$why, }LEVELSUNLOCK on disk differs"
  local want=$coins
  # Nothing made before the last scene load outlives it (the menu, a retry and a new race load).
  [ "$(value stale-objects "$dir/out")" = 0 ] || why="${why:+$why, }$(value stale-objects "$dir/out") objects outlived their scene"
  if [ "$complete" = true ]; then
    want=$(( coins + raceCoins ))
    [ $want -gt 2147483647 ] && want=2147483647
  fi
  if ! grep -qx 'scene = Menu' "$dir/out"; then
    [ "${stored:-x}" = "$want" ] || why="${why:+$why, }STORECOINS $stored, expected $want"
  else
    # A tap on a result page's Home or Next went to the menu, where more taps may have started
    # other races: the wallet only has to hold at least the start.
    [ "${stored:-0}" -ge "$coins" ] 2>/dev/null || why="${why:+$why, }STORECOINS fell from $coins to $stored"
  fi
  [ "${unlocked:-0}" -ge "$unlock" ] 2>/dev/null || why="${why:+$why, }LEVELSUNLOCK fell from $unlock to $unlocked"
  local end=unfinished
  [ "$complete" = true ] && end=complete
  grep -qx 'scene = Menu' "$dir/out" && end="$end,menu"
  echo "$n level=$level end=$end coins=$raceCoins rss_kb=$(cat "$dir/rss" 2>/dev/null | tail -n 1) ${why:+FAILED: $why}" >"$dir/result"
  [ -z "$why" ] && rm -rf "$dir/data"
}
export -f script_for value one_race

seq 1 "$races" | xargs -P "$jobs" -I{} bash -c 'one_race {} "$0" "$1"' "$game" "$out"
cat "$out"/race-*/result | sort -n >"$out/results"
failed=$(grep -c FAILED "$out/results")
total=$(wc -l <"$out/results")
complete=$(grep -c 'end=complete' "$out/results")
rss=$(sed -n 's/.*rss_kb=\([0-9]*\).*/\1/p' "$out/results" | sort -n)
echo "soak: $total races, $complete completed, $((total - complete)) not completed, $(grep -c ',menu' "$out/results") went on to the menu, $failed failed checks"
echo "soak: peak memory per race $(echo "$rss" | head -n 1) to $(echo "$rss" | tail -n 1) KB"
grep FAILED "$out/results" | head -n 20
[ "$total" = "$races" ] && [ "$failed" = 0 ]

#!/usr/bin/env bash
# Crash safety: KILLS level races killed with SIGKILL at random instants, most of them around the
# level completion (the unlock and the coin credit are saved in one write), JOBS at a time; while
# every fourth race runs, a second game is started on the same data folder and must be refused.
# After each kill another run reads the store back: it must be whole (nothing moved aside) and
# hold the state from before the completion (the start coins, level 1) or after it (level 2 and
# at least the start coins), never a mix. Then the odd data folders: a store that is a FIFO, a
# link to /dev/zero or a link out of the folder, a folder at the old temporary name, the log as a
# link, a full disk (a file-size limit) and a read-only folder; and SIGTERM and Ctrl-C while a
# script is still being read from a FIFO or standard input.
#   bash tests/harness/kills.sh [KILLS=500] [JOBS=6] [GAME=build/test/nitrobrawl]
set -uo pipefail
cd "$(dirname "$0")/../.."
kills="${1:-500}"
jobs="${2:-6}"
game="$(realpath "${3:-build/test/nitrobrawl}")"
out="$(realpath -m build/kills)"
rm -rf "$out" && mkdir -p "$out/results.d"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

start_coins=1000
# Level 1 from the target page to the level-complete page in some 30 s of game: the finish is
# brought near and the takedowns are given, so every race reaches the completion.
cat >"$out/race.nbs" <<NBS
prefs set STORECOINS int $start_coins
prefs set LEVELSUNLOCK int 1
set LevelselectionPage.CurrentLevel 1
set LoopManager.ThemeIndex 1
set Autopilot.enabled true
run 8
set TimerForMissionComplete.timeRemaining 2
set GamePlayController.EnemyKilled 5
run 30
print LevelCompletePage.raceCredited
NBS
printf 'print prefs STORECOINS\nprint prefs LEVELSUNLOCK\n' >"$out/check.nbs"

value() { sed -n "s/^$1 = //p" "$2" | tail -n 1; }
# Waits until the game has written its first store (its first frame has ended); prints the ms taken.
wait_first_write() {
  local pid=$1 store=$2 t0
  t0=$(date +%s%N)
  for _ in $(seq 1 3000); do
    [ -e "$store" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  echo $(( ($(date +%s%N) - t0) / 1000000 ))
}

# One whole race, timed from its first write to its end, sets the range of the kill instants.
"$game" --headless --scene THEME_CITY --data-dir "$out/calibrate" --seed 1 --script "$out/race.nbs" >"$out/calibrate.out" 2>/dev/null &
cpid=$!
wait_first_write $cpid "$out/calibrate/prefs.json" >/dev/null
t0=$(date +%s%N)
wait $cpid
full_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
grep -q 'raceCredited = true' "$out/calibrate.out" || { echo "kills: the calibration race did not complete"; exit 1; }

one_kill() {
  local n=$1 game=$2 out=$3 full_ms=$4 start=$5
  local dir="$out/kill-$n" why=""
  mkdir -p "$dir"
  RANDOM=$n
  # From the first write, 0.4 to 1.3 times the rest of a whole race (slower under load): the
  # completion comes near its end.
  local delay_ms=$(( full_ms * (40 + RANDOM % 91) / 100 ))
  "$game" --headless --scene THEME_CITY --data-dir "$dir/data" --seed "$n" --script "$out/race.nbs" >"$dir/out" 2>"$dir/err" &
  local pid=$!
  wait_first_write $pid "$dir/data/prefs.json" >/dev/null
  if [ $((n % 4)) = 0 ]; then
    if kill -0 $pid 2>/dev/null; then
      "$game" --headless --data-dir "$dir/data" --script "$out/check.nbs" >"$dir/second.out" 2>"$dir/second.err"
      local second=$?
      if kill -0 $pid 2>/dev/null; then  # the first still held the folder all along
        [ $second = 2 ] || why="a second game on the folder exited $second"
        grep -q 'is in use by another game' "$dir/second.err" || why="${why:+$why, }the second game did not say the folder is in use"
      fi
    fi
  fi
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  "$game" --headless --data-dir "$dir/data" --script "$out/check.nbs" >"$dir/check" 2>"$dir/check.err" ||
    why="${why:+$why, }the check run failed"
  [ -n "$(ls "$dir/data" | grep 'prefs.json.broken')" ] && why="${why:+$why, }the store was found broken"
  local coins unlock state
  coins=$(value 'prefs STORECOINS' "$dir/check")
  unlock=$(value 'prefs LEVELSUNLOCK' "$dir/check")
  if [ -z "$coins" ] && [ -z "$unlock" ]; then
    state=empty  # killed before the script's first frame wrote anything (it had ended by itself)
  elif [ "$unlock" = 1 ] && [ "$coins" = "$start" ]; then
    state=before
  elif [ "$unlock" = 2 ] && [ "${coins:-0}" -ge "$start" ]; then
    state=after
  else
    state=mixed
    why="${why:+$why, }a mix: STORECOINS '$coins', LEVELSUNLOCK '$unlock'"
  fi
  echo "$n delay_ms=$delay_ms state=$state ${why:+FAILED: $why}" >"$out/results.d/$n"
  [ -z "$why" ] && rm -rf "$dir"
  return 0
}
export -f value wait_first_write one_kill
seq 1 "$kills" | xargs -P "$jobs" -I{} bash -c 'one_kill {} "$0" "$1" "$2" "$3"' "$game" "$out" "$full_ms" "$start_coins"
cat "$out"/results.d/* | sort -n >"$out/results"
failed=$(grep -c FAILED "$out/results")
echo "kills: $(wc -l <"$out/results") SIGKILLs (a whole race took ${full_ms} ms): $(grep -c state=before "$out/results") before the completion, $(grep -c state=after "$out/results") after it, $(grep -c state=empty "$out/results") before the first write, $failed failed checks"
grep FAILED "$out/results" | head -n 20

# ---- odd data folders: each run must end by itself (no hang), and say what it could not do.
odd_failed=0
odd() {  # NAME EXPECTED_STATUS SETUP... ; then checks in the caller
  local name=$1 want=$2
  shift 2
  local dir="$out/odd-$name"
  mkdir -p "$dir/data"
  (cd "$dir/data" && eval "$@")
  timeout 120 "$game" --headless --data-dir "$dir/data" --script "$out/odd.nbs" >"$dir/out" 2>"$dir/err"
  local status=$?
  if [ $status != "$want" ]; then
    echo "kills: odd folder '$name': exit $status, expected $want"
    tail -n 5 "$dir/err"
    odd_failed=$((odd_failed + 1))
    return 1
  fi
  return 0
}
cat >"$out/odd.nbs" <<NBS
prefs set STORECOINS int 77
run 1
print prefs STORECOINS
print notice
NBS
outside="$out/outside"
mkdir -p "$outside" && echo '{"STORECOINS": {"int": 5}}' >"$outside/store.json" && echo 'before' >"$outside/victim.log"
odd fifo 0 'mkfifo prefs.json' && { ls "$out/odd-fifo/data" | grep -q 'prefs.json.broken' || { echo "kills: the FIFO store was not moved aside"; odd_failed=$((odd_failed + 1)); }; }
odd devzero 0 'ln -s /dev/zero prefs.json'
odd link-out 0 "ln -s '$outside/store.json' prefs.json"
odd tmp-folder 0 'mkdir prefs.json.tmp'
odd log-link 0 "ln -s '$outside/victim.log' nitrobrawl.log"
[ "$(cat "$outside/store.json")" = '{"STORECOINS": {"int": 5}}' ] || { echo "kills: a store outside the folder was written"; odd_failed=$((odd_failed + 1)); }
[ "$(cat "$outside/victim.log")" = before ] || { echo "kills: the log was written through a link"; odd_failed=$((odd_failed + 1)); }
for name in fifo devzero link-out tmp-folder log-link; do
  "$game" --headless --data-dir "$out/odd-$name/data" --script "$out/check.nbs" >"$out/odd-$name/check" 2>/dev/null
  [ "$(value 'prefs STORECOINS' "$out/odd-$name/check")" = 77 ] || { echo "kills: odd folder '$name': the new store was not saved"; odd_failed=$((odd_failed + 1)); }
done
# A full disk: a file-size limit makes every write of the store fail (and the log's).
mkdir -p "$out/odd-full/data" && echo '{"STORECOINS": {"int": 5}}' >"$out/odd-full/data/prefs.json"
# The output goes through pipes, which the limit does not cover.
(trap '' XFSZ; ulimit -f 0; exec timeout 120 "$game" --headless --data-dir "$out/odd-full/data" --script "$out/odd.nbs") \
  > >(cat >"$out/odd-full/out") 2> >(cat >"$out/odd-full/err")
full_status=$?
sleep 0.2  # the pipes' readers finish
[ $full_status = 3 ] || { echo "kills: a full disk: exit $full_status, expected 3"; odd_failed=$((odd_failed + 1)); }
grep -q '^notice = Progress cannot be saved' "$out/odd-full/out" || { echo "kills: a full disk: no notice on screen"; odd_failed=$((odd_failed + 1)); }
[ "$(cat "$out/odd-full/data/prefs.json")" = '{"STORECOINS": {"int": 5}}' ] || { echo "kills: a full disk: the old store changed"; odd_failed=$((odd_failed + 1)); }
# A read-only folder (as an unprivileged user where the harness runs as root).
mkdir -p "$out/odd-ro/data" && echo '{"STORECOINS": {"int": 5}}' >"$out/odd-ro/data/prefs.json"
chmod 0555 "$out/odd-ro/data"
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod o+x "$out" "$out/odd-ro" 2>/dev/null
"${as_user[@]}" timeout 120 "$game" --headless --data-dir "$out/odd-ro/data" --script "$out/odd.nbs" >"$out/odd-ro/out" 2>"$out/odd-ro/err"
ro_status=$?
chmod 0755 "$out/odd-ro/data"
[ $ro_status = 3 ] || { echo "kills: a read-only folder: exit $ro_status, expected 3"; tail -n 3 "$out/odd-ro/err"; odd_failed=$((odd_failed + 1)); }
grep -q '^notice = Progress cannot be saved' "$out/odd-ro/out" || { echo "kills: a read-only folder: no notice on screen"; odd_failed=$((odd_failed + 1)); }
# Ctrl-C and SIGTERM are heard while the script is still being read: from a FIFO nobody writes to,
# and from standard input that stays open.
mkdir -p "$out/odd-signal" && mkfifo "$out/odd-signal/script"
"$game" --headless --data-dir "$out/odd-signal/a" --script "$out/odd-signal/script" >/dev/null 2>"$out/odd-signal/a.err" &
fifo_pid=$!
sleep 40 2>/dev/null | "$game" --headless --data-dir "$out/odd-signal/b" --script - >/dev/null 2>"$out/odd-signal/b.err" &
stdin_pid=$!
# Once both have opened their data folders they are waiting for their scripts.
for _ in $(seq 1 600); do
  [ -e "$out/odd-signal/a/nitrobrawl.log" ] && [ -e "$out/odd-signal/b/nitrobrawl.log" ] && break
  sleep 0.05
done
sleep 0.5
kill -TERM $fifo_pid
kill -INT $stdin_pid
wait $fifo_pid; fifo_status=$?
wait $stdin_pid; stdin_status=$?
for s in "FIFO $fifo_status a" "stdin $stdin_status b"; do
  set -- $s
  if [ "$2" != 2 ] || ! grep -q 'stopped while the script was being read' "$out/odd-signal/$3.err"; then
    echo "kills: a signal while the script is read from $1: exit $2"
    odd_failed=$((odd_failed + 1))
  fi
done
echo "kills: odd data folders and signals: 9 checked, $odd_failed failed checks"
[ "$failed" = 0 ] && [ "$odd_failed" = 0 ] && [ "$(wc -l <"$out/results")" = "$kills" ]

#!/usr/bin/env bash
# The extreme values: every saved number the race reads, and every class-wide number a script can
# set, at the ends of its range (int min and max, 0, -1; for floats also NaN, the infinities, the
# largest and the smallest float), one race each under the sanitizers (the test build): the level
# race played by the autopilot to its level-complete page. A race passes when it ends by itself
# with no sanitizer report (exit 0; for a script-set float a refused value, exit 2 with "cannot
# set", also passes).
#   bash tests/harness/extremes.sh [JOBS=6] [GAME=build/test/nitrobrawl]
set -uo pipefail
cd "$(dirname "$0")/../.."
jobs="${1:-6}"
game="$(realpath "${2:-build/test/nitrobrawl}")"
out="$(realpath -m build/extremes)"
rm -rf "$out" && mkdir -p "$out/results.d"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

ints="-2147483648 -1 0 2147483647"
store_ints="STORECOINS TotalCoins LEVELSUNLOCK SelectLevel NitrousCount MagnetCount tiltPlayTimes EnableFullScreen DESKTOPCONTROLSSEEN"
store_floats="NitrousGift GiveNitrousGift BestDistance"
floats='"nan" "inf" "-inf" -1.0 0.0 3.4028235e+38 1e-45'
field_ints="GamePlayController.collectedCoinsCounts GamePlayController.EnemyKilled GamePlayController.distanceTravelled
  InGameUIManager.PlayerRank LevelCompletePage.TotalScore LevelselectionPage.CurrentLevel LoopManager.ThemeIndex
  UpgradePage.SelecetedBikeNo BIKESelection.BIKEIndex"
field_floats="NitrousIndicator.NitrousCount playerBIKEControl.isDoubleSpeed BIKECamera.speed"

cases="$out/cases"
: >"$cases"
for k in $store_ints; do for v in $ints; do echo "store $k int $v" >>"$cases"; done; done
for k in $store_floats; do for v in $floats; do echo "store $k float $v" >>"$cases"; done; done
for f in $field_ints; do for v in $ints; do echo "field $f int $v" >>"$cases"; done; done
for f in $field_floats; do for v in nan inf -inf -1 0 3.4028235e38; do echo "field $f float $v" >>"$cases"; done; done

one_case() {
  local n=$1 game=$2 out=$3
  local line kind key type value
  line=$(sed -n "${n}p" "$out/cases")
  read -r kind key type value <<<"$line"
  local dir="$out/case-$n"
  mkdir -p "$dir/data"
  local set=""
  if [ "$kind" = store ]; then
    printf '{"%s": {"%s": %s}}\n' "$key" "$type" "$value" >"$dir/data/prefs.json"
  else
    set="set $key $value"
  fi
  {
    echo "$set"
    echo "set LevelselectionPage.CurrentLevel 1"
    [ "$key" = LevelselectionPage.CurrentLevel ] && echo "$set"
    echo "set Autopilot.enabled true"
    echo "run 8"
    echo "$set"
    echo "set TimerForMissionComplete.timeRemaining 2"
    # Enough takedowns and a position ahead of every enemy, so the level-complete page opens on
    # any level's row (unless that is the value under test).
    [ "$key" = GamePlayController.EnemyKilled ] || echo "set GamePlayController.EnemyKilled 50"
    [ "$key" = InGameUIManager.PlayerRank ] || echo "set InGameUIManager.PlayerRank -50"
    echo "run 12"
    echo "$set"
    echo "run 18"
    echo "print prefs $key"
    echo "print LevelCompletePage.raceCredited"
  } >"$dir/race.nbs"
  timeout 300 "$game" --headless --scene THEME_CITY --data-dir "$dir/data" --seed "$n" --script "$dir/race.nbs" >"$dir/out" 2>"$dir/err"
  local status=$? result=ok
  if grep -q -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' -e 'runtime error:' "$dir/err"; then
    result="FAILED: sanitizer report"
  elif [ $status = 2 ] && [ "$kind" = field ] && [ "$type" = float ] && grep -q 'cannot set' "$dir/err"; then
    result=refused
  elif [ $status != 0 ]; then
    result="FAILED: exit $status"
  elif grep -q 'prefs.json.broken' <(ls "$dir/data"); then
    result="FAILED: a valid store was moved aside"
  fi
  local credited
  credited=$(sed -n 's/^LevelCompletePage.raceCredited = //p' "$dir/out")
  echo "$line: $result${credited:+ credited=$credited}" >"$out/results.d/$n"
  [ "${result#FAILED}" = "$result" ] && rm -rf "$dir"
  return 0
}
export -f one_case
total=$(wc -l <"$cases")
seq 1 "$total" | xargs -P "$jobs" -I{} bash -c 'one_case {} "$0" "$1"' "$game" "$out"
cat "$out"/results.d/* >"$out/results"
failed=$(grep -c FAILED "$out/results")
echo "extremes: $total races ($(grep -c 'credited=true' "$out/results") to the level-complete page), $(grep -c ': ok' "$out/results") ran clean, $(grep -c ': refused' "$out/results") values refused by the driver, $failed failed"
grep FAILED "$out/results" | head -n 30
[ "$failed" = 0 ] && [ "$(wc -l <"$out/results")" = "$total" ]

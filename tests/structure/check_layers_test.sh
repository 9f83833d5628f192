#!/usr/bin/env bash
# The structure check against small trees: each case lays out a build order and a few sources,
# runs scripts/check_layers.sh on them and compares its exit status (and, on a failure, that the
# offending file is named).
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

order='nb_folder(nb_core src/platform/core)
nb_folder(nb_race src/race DEPS nb_core)
nb_folder(nb_riding src/riding DEPS nb_race)
nb_folder(nb_missions src/missions DEPS nb_riding)
nb_folder(nb_content src/content DEPS nb_missions)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/app)
endif()'

# name | expected status | file to write | its include line | file expected in the report
cases=(
  'downward include|0|src/riding/a.cpp|#include "race/r.h"|'
  'own folder and the engine|0|src/race/a.cpp|#include "race/r.h"|'
  'upward include|1|src/race/a.cpp|#include "riding/b.h"|src/race/a.cpp:1'
  'upward by two layers, in a header|1|src/riding/a.h|#include "content/c.h"|src/riding/a.h:1'
  'content reads every game folder|0|src/content/a.cpp|#include "missions/m.h"|'
  'a folder below app includes app|1|src/content/a.cpp|#include "app/x.h"|src/content/a.cpp:1'
  'the engine includes a game header|1|src/platform/core/a.cpp|#include "race/r.h"|src/platform/core/a.cpp:1'
  'indented include with spaces|1|src/race/a.cpp|  #  include "missions/m.h"|src/race/a.cpp:1'
  'commented-out include|0|src/race/a.cpp|// #include "riding/b.h"|'
  'system header of the same name|0|src/race/a.cpp|#include <riding/b.h>|'
  'a folder with no place in the order|1|src/extras/a.cpp|#include "race/r.h"|src/extras'
)

failures=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name want file line named <<<"$c"
  n=$((n + 1))
  tree="$work/$n"
  mkdir -p "$tree/cmake" "$tree/src/platform/core" "$tree/src/race" "$tree/src/riding" "$tree/src/missions" "$tree/src/content" "$tree/src/app"
  printf '%s\n' "$order" >"$tree/cmake/targets.cmake"
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >"$tree/$file"
  out="$(bash "$check" "$tree" 2>&1)"
  got=$?
  if [[ "$got" != "$want" ]]; then
    echo "FAIL $name: exit $got, expected $want"
    echo "$out"
    failures=$((failures + 1))
  elif [[ -n "$named" && "$out" != *"$named"* ]]; then
    echo "FAIL $name: the report does not name $named:"
    echo "$out"
    failures=$((failures + 1))
  fi
done

# A build file that names no game folder cannot give an order.
mkdir -p "$work/none/cmake" "$work/none/src/race"
echo 'nb_folder(nb_core src/platform/core)' >"$work/none/cmake/targets.cmake"
bash "$check" "$work/none" >/dev/null 2>&1
got=$?
if [[ "$got" != 2 ]]; then
  echo "FAIL no game folders in the order: exit $got, expected 2"
  failures=$((failures + 1))
fi

echo "$((n + 1 - failures)) passed, $failures failed"
exit $((failures > 0))

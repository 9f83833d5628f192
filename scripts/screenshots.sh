#!/usr/bin/env bash
# Takes the window screenshots of a race in each theme, the first race's controls panel, the HUD
# during nitrous, a crash, the resume page, a result page and the menu's backdrop race, into
# ./shots/. Needs a display, or xvfb-run (used when DISPLAY is unset).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNB_TESTS=OFF > build-release.log 2>&1 || { cat build-release.log; exit 1; }
cmake --build build/release -j"$(nproc)" --target nitrobrawl 2>&1 | tail -n 1
mkdir -p shots
# A script whose first line reads "# args: ..." gets those options too (e.g. "--scene MenuAttract").
run() {
  local args
  read -r -a args <<< "$(sed -n '1s/^# args: //p' "$1")"
  if [ -n "${DISPLAY:-}" ]; then
    build/release/nitrobrawl --seed 1 --fresh-data "${args[@]}" --script "$1"
  else
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
      build/release/nitrobrawl --seed 1 --fresh-data "${args[@]}" --script "$1"
  fi
}
for s in scripts/shots/*.nbs; do
  echo "== $s"
  run "$s" 2>&1 | grep -v '^\[debug\]' | grep -v '^ALSA' || true
done
ls -l shots/*.png

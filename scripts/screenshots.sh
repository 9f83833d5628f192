#!/usr/bin/env bash
# Takes the window screenshots of the menu's pages (in the window, full screen and in portrait), a
# race in each theme, the first race's controls panel, the HUD during nitrous, a crash, the resume
# page, a result page and the menu's backdrop race; the race's pages played by keys (the target page
# with its key caps and focus, the pause page, the quit question, the HUD's position and way to the
# finish, the crash banner, the no-video toast) and the help, target and snow pictures where the
# steering hint, the speedometer, the snow and the controls panel after START are checked; the
# follow and more-games panels, the more-games and exit views and a toast, against the sample
# configuration feed; the 3D front end's splash, main menu, garage, purchase pop-up,
# consumables screen, level and stage choosers (also with the keys' focus on their 3D buttons),
# and its four environment races with their game-over panels and a pause page; into ./shots/. Needs a display, or xvfb-run (used when DISPLAY is unset).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNB_TESTS=OFF > build-release.log 2>&1 || { cat build-release.log; exit 1; }
cmake --build build/release -j"${NB_JOBS:-$(nproc)}" --target nitrobrawl 2>&1 | tail -n 1
mkdir -p shots
# A script's first lines may name where it starts, as the scenario tests' do: "# scene: NAME",
# "# level: N" (the level race at once), and "# developer" (the developer keys answer); "# feed"
# runs it against the sample configuration feed, served on the loopback by feed_host.
feed_url=""
start_feed() {
  [ -n "$feed_url" ] && return
  bash scripts/setup.sh --tests > /dev/null
  { cmake -S . -B build/feedhost -DCMAKE_BUILD_TYPE=Release -DNB_TESTS=ON -DNB_DESKTOP=OFF &&
    cmake --build build/feedhost -j"${NB_JOBS:-$(nproc)}" --target feed_host; } > build-feedhost.log 2>&1 ||
    { cat build-feedhost.log; exit 1; }
  # It serves until a line comes on its standard input.
  coproc FEED { build/feedhost/tests/feed_host; }
  read -r feed_url <&"${FEED[0]}"
}
args() {
  if head -n 3 "$1" | grep -q '^# feed$'; then printf -- '--feed-host %s ' "$feed_url"; fi
  head -n 3 "$1" | sed -n -e 's/^# scene: \([^ ]*\).*/--scene \1/p' -e 's/^# level: \([0-9]*\).*/--level \1/p' \
    -e 's/^# developer$/--developer/p' | tr '\n' ' '
}
run() {
  # shellcheck disable=SC2046
  if [ -n "${DISPLAY:-}" ]; then
    build/release/nitrobrawl --seed 1 --fresh-data $(args "$1") --script "$1"
  else
    # The screen is larger than the 1280x720 window, so full-screen and resized shots differ.
    # Xvfb has no window manager to make a window full screen: the window would keep its size
    # while the game drew for the whole screen. So the first launch's switch to full screen is
    # taken as done (the script's own prefs lines come after and may undo it).
    local script
    script=$(mktemp --suffix=.nbs)
    { echo "prefs set EnableFullScreen int 1"; cat "$1"; } >"$script"
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1200x24" \
      build/release/nitrobrawl --seed 1 --fresh-data $(args "$1") --script "$script" || true
    rm -f "$script"
  fi
}
for s in scripts/shots/*.nbs; do
  echo "== $s"
  # Started here, not in args' subshell, so the host lasts for every script after.
  if head -n 3 "$s" | grep -q '^# feed$'; then start_feed; fi
  run "$s" 2>&1 | grep -v '^\[debug\]' | grep -v '^ALSA' || true
done
if [ -n "$feed_url" ]; then echo >&"${FEED[1]}"; fi
ls -l shots/*.png

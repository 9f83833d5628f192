#!/usr/bin/env bash
# The shared libraries the real game loads, and its window backend's module when it cannot be used.
#  - A headless race loads none of the window's, sound's, OpenGL's or the web's libraries (the
#    dynamic linker's own list of what it loaded, LD_DEBUG=files, which includes what dlopen loads).
#  - A headless launch against the sample feed on a loopback host reads the feed, and so loads the
#    web module and libcurl, on its first request.
#  - Without a display the window backend loads (every symbol bound) and says there is no display.
#  - A copy of the game with no window module beside it, a file that is no module, or a module
#    without the entry point: one clear line ("the window backend could not be loaded: ...") and
#    status 1, no crash. Without the web module a launch against the feed says why in its log and
#    plays on.
#   libraries.sh GAME FEED_HOST FIXTURE_MODULE WORK_FOLDER
set -uo pipefail
game=$(realpath "$1")
feed=$(realpath "$2")
fixture=$(realpath "$3")
work=$4
here=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The libraries one run of GAME loaded, one file name a line, into $work/NAME.libs; the run's
# terminal into $work/NAME.out, its status into $status.
loaded() {
  local name=$1 exe=$2
  shift 2
  rm -f "$work/$name.ld".*
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/$name.ld" "$exe" "$@" > "$work/$name.out" 2>&1
  status=$?
  sed -n 's/^[[:space:]]*[0-9]*:[[:space:]]*file=\([^ ]*\) .*generating link map.*/\1/p' "$work/$name.ld".* | xargs -r -n1 basename > "$work/$name.libs"
}
has() { grep -qE "$1" "$work/$2.libs"; }
window_libs='libSDL2|libepoxy|libGL|libEGL|libasound|libpulse|libX11|libwayland|libdrm'
web_libs='libcurl|libssl|libgnutls|libnghttp2|nitrobrawl-web'

printf '# scene: THEME_CITY\nrun 2\n' > "$work/race.nbs"
loaded race "$game" --headless --fresh-data --data-dir "$work/race-data" --seed 1 --scene THEME_CITY --script "$work/race.nbs"
[ "$status" -eq 0 ] || { fail "race: the game exited with $status"; cat "$work/race.out"; }
# The list is the real one: the C++ library is in it.
has 'libstdc\+\+' race || fail "race: the loader's list is empty or unread"
has "$window_libs|nitrobrawl-window" race && fail "race: a headless race loaded a window library: $(grep -E "$window_libs|nitrobrawl-window" "$work/race.libs" | tr '\n' ' ')"
has "$web_libs" race && fail "race: a race that fetches nothing loaded the web: $(grep -E "$web_libs" "$work/race.libs" | tr '\n' ' ')"

# The sample feed on a loopback port.
# shellcheck source=../support/feed_host.sh
source "$here/tests/support/feed_host.sh"
start_feed_host "$feed" "$work" || exit 1
url=$feed_url
loaded feed "$game" --headless --seed 1 --data-dir "$work/feed-data" --fresh-data --feed-host "$url" \
  --script "$here/tests/scenarios/launches/reminder_first.nbs"
[ "$status" -eq 0 ] || { fail "feed: the launch against the feed exited with $status"; tail -n 20 "$work/feed.out"; }
has '^nitrobrawl-web\.so$' feed && has '^libcurl' feed || fail "feed: the web module and libcurl were not loaded"
has "$window_libs|nitrobrawl-window" feed && fail "feed: a headless launch loaded a window library"

# Without a display: the real module loads beside the real game, and its window finds no display.
env -u DISPLAY -u WAYLAND_DISPLAY "$game" --fresh-data --data-dir "$work/nodisplay-data" --frames 1 > "$work/nodisplay.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "no display: status $status, expected 1"
grep -q "there is no display" "$work/nodisplay.out" || { fail "no display: the window backend did not say so"; cat "$work/nodisplay.out"; }
grep -q "could not be loaded" "$work/nodisplay.out" && { fail "no display: the window module did not load"; cat "$work/nodisplay.out"; }

# A copy of the game alone in a folder, then with a window module that cannot be used.
mkdir -p "$work/alone"
cp "$game" "$work/alone/nitrobrawl"
window_fails() {  # NAME REASON_PART
  env -u DISPLAY -u WAYLAND_DISPLAY "$work/alone/nitrobrawl" --fresh-data --data-dir "$work/$1-data" --frames 1 \
    > "$work/$1.out" 2>&1
  local s=$?
  [ "$s" -eq 1 ] || fail "$1: status $s, expected 1"
  grep -q "nitrobrawl: the window backend could not be loaded: .*$2" "$work/$1.out" ||
    { fail "$1: no clear line about the window backend"; cat "$work/$1.out"; }
}
window_fails missing "nitrobrawl-window.so"
echo "this is not a shared module, only its name says so" > "$work/alone/nitrobrawl-window.so"
window_fails text "nitrobrawl-window.so"
cp "$fixture" "$work/alone/nitrobrawl-window.so"
window_fails no-entry "nb_window_backend"

# The copy alone has no web module either: the feed's requests fail with the reason, the launch
# goes on.
printf 'frames 30\nexpect scene != ""\n' > "$work/short.nbs"
"$work/alone/nitrobrawl" --headless --seed 1 --data-dir "$work/noweb-data" --fresh-data --feed-host "$url" \
  --script "$work/short.nbs" > "$work/noweb.out" 2>&1
status=$?
[ "$status" -eq 0 ] || { fail "no web module: the launch exited with $status"; tail -n 20 "$work/noweb.out"; }
grep -q "the web request library could not be loaded: .*nitrobrawl-web.so" "$work/noweb-data/nitrobrawl.log" ||
  fail "no web module: the log does not say why the feed was not read"

[ "$failures" -eq 0 ] && echo "libraries: all checks passed"
exit $((failures > 0))

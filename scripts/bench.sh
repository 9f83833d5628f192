#!/usr/bin/env bash
# Builds the game optimised, runs the benchmarks the performance table quotes and writes
# bench/README.md: every figure beside its goal, and gnuplot plots (PNG, in bench/plots/) of the
# frame cost against traffic vehicles, against race minutes, and of the physics cost per body.
#
#   bash scripts/bench.sh           all of it (about five minutes; the window race needs Xvfb)
#   NB_JOBS=4 bash scripts/bench.sh  build with 4 jobs (6 by default)
#   NB_NO_WINDOW=1 bash scripts/bench.sh  without the window race
#   NB_REPORT_ONLY=1 bash scripts/bench.sh  rewrite the README and plots from the last results
set -euo pipefail
# Decimal points in the figures, whatever the caller's locale (bash writes EPOCHREALTIME in it).
export LC_ALL=C
cd "$(dirname "$0")/.."
bash scripts/setup.sh --bench
jobs="${NB_JOBS:-6}"
build=build/rel
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNB_TESTS=OFF -DNB_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
out="$build/bench-results"
plots=bench/plots
mkdir -p "$out" "$plots"
game="$build/nitrobrawl"
b="$build/bench"

# Whether to run the benchmarks (not under NB_REPORT_ONLY, which rewrites from the last results).
run() { [ -z "${NB_REPORT_ONLY:-}" ]; }
# Median and least of a column of numbers.
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
least() { sort -g | head -1; }
# The value of `name` in a file of "name value" lines.
val() { awk -v k="$2" '$1 == k {print $2}' "$1"; }
# A counter of a Google Benchmark CSV row: value of column `col` in the row whose name starts with `row`.
csv() {
  awk -F, -v row="$2" -v col="$3" '
    /^name,/ {for (i = 1; i <= NF; i++) {f = $i; gsub(/"/, "", f); h[f] = i}; next}
    index($1, "\"" row) == 1 && (col in h) {print $h[col]; exit}' "$1"
}

echo "== the whole process: level 12 with the autopilot, exec to exit (5 runs)"
script=bench/scripts/level12_race.nbs
simulated=$(awk '$1 == "run" {s += $2} END {print s}' "$script")
printf '# scene: THEME_CITY\nrun 0.0167\n' >"$out/one_frame.nbs"
run && : >"$out/exec.txt"
run && : >"$out/startup.txt"
# Wall seconds (to the microsecond) and peak resident kilobytes of one run of the game. The clock
# is bash's own (EPOCHREALTIME), read without starting a process, so the span holds the game's exec
# to exit and /usr/bin/time around it, not two runs of date.
timed() {
  local t0 t1
  t0=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$out/time.txt" "$game" --headless --fresh-data --seed 1 --scene THEME_CITY --script "$1" >/dev/null 2>&1
  t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f", b - a}') $(cat "$out/time.txt")"
}
for i in 1 2 3 4 5; do
  run || break
  timed "$script" >>"$out/exec.txt"
  timed "$out/one_frame.nbs" >>"$out/startup.txt"
done
# The shared libraries a headless run maps: every file the dynamic linker loaded for the one-frame
# run (LD_DEBUG=files, which lists what dlopen loads too, unlike ldd), and the dynamic linker itself.
if run; then
  rm -f "$out/ld".*
  LD_DEBUG=files LD_DEBUG_OUTPUT="$out/ld" "$game" --headless --fresh-data --seed 1 --scene THEME_CITY \
    --script "$out/one_frame.nbs" >/dev/null 2>&1 || true
  sed -n 's/^[[:space:]]*[0-9]*:[[:space:]]*file=\([^ ]*\) .*generating link map.*/\1/p' "$out/ld".* | xargs -r -n1 basename | sort -u >"$out/libraries.txt"
  rm -f "$out/ld".*
fi
libraries="$(($(wc -l <"$out/libraries.txt") + 1)) ($(sed 's/\.so.*//' "$out/libraries.txt" | tr '\n' ' ')and the dynamic linker)"
exec_wall=$(cut -d' ' -f1 "$out/exec.txt" | median)
exec_best=$(cut -d' ' -f1 "$out/exec.txt" | least)
exec_rate=$(awk -v s="$simulated" -v w="$exec_wall" 'BEGIN {printf "%.0f", (w > 0 ? s / w : 0)}')
exec_rate_best=$(awk -v s="$simulated" -v w="$exec_best" 'BEGIN {printf "%.0f", (w > 0 ? s / w : 0)}')
exec_mb=$(cut -d' ' -f2 "$out/exec.txt" | median | awk '{printf "%.1f", $1 / 1024}')
startup_ms=$(cut -d' ' -f1 "$out/startup.txt" | median | awk '{printf "%.0f", $1 * 1000}')

echo "== level_race_bench"
run && "$b/level_race_bench" --runs 3 --data "$out/race.txt" | tee "$out/race_log.txt" | grep "all runs"

echo "== race_minutes_bench (ten minutes of race)"
run && "$b/race_minutes_bench" --minutes 10 --data "$out/minutes.dat" | tee "$out/minutes_log.txt" | grep "against"
minute_change=$(awk '/against minute 1/ {print $6}' "$out/minutes_log.txt")

echo "== road_bench: a race frame against traffic vehicles"
run && "$b/road_bench" --benchmark_filter=BM_RoadFrame --benchmark_format=csv 2>/dev/null >"$out/traffic.csv"
awk -F, '/^"BM_RoadFrame\// {split($1, a, "/"); gsub(/"/, "", a[2]); print a[2], $3}' "$out/traffic.csv" >"$out/traffic.dat"
# The cost a vehicle adds, from 10 to 10,000 vehicles.
per_vehicle=$(awk 'NR == 1 {next} $1 == 10 {a = $2} $1 == 10000 {b = $2} END {printf "%.2f", (b - a) / 9990}' "$out/traffic.dat")
# The frame cost per vehicle at 100, 1,000 and 10,000 vehicles (over the empty road): equal when linear.
per_vehicle_at() { awk -v n="$1" '$1 == 0 {z = $2} $1 == n {c = $2} END {printf "%.2f", (c - z) / n}' "$out/traffic.dat"; }
road_linear="$(per_vehicle_at 100) us a vehicle at 100, $(per_vehicle_at 1000) at 1,000, $(per_vehicle_at 10000) at 10,000"

echo "== physics_bench: the strip and the dense cluster"
run && "$b/physics_bench" --data "$out/physics.dat" | tee "$out/physics_log.txt" | grep -A6 "steps"
strip_ratio=$(awk '/^strip:/ {s = 1} /^cluster:/ {s = 0} s && /per body.*against/ {print $8}' "$out/physics_log.txt")
cluster_ratio=$(awk '/^cluster:/ {s = 1} s && /per body.*against/ {print $8}' "$out/physics_log.txt")
cluster_pair_ratio=$(awk '/^cluster:/ {s = 1} s && /per touching pair.*against/ {print $9}' "$out/physics_log.txt")

window="not run"
if [ -z "${NB_NO_WINDOW:-}" ] && [ -x "$b/window_bench" ] && command -v xvfb-run >/dev/null; then
  echo "== window_bench: level 12 with the autopilot, 1280x720, Mesa llvmpipe under Xvfb"
  # Start-up in a process of its own (made cold, then warm: read back from the art cache), then
  # the race in another.
  run && { xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 \
    "$b/window_bench" --benchmark_filter=BM_WindowStartUp --benchmark_out="$out/window_startup.csv" \
    --benchmark_out_format=csv >/dev/null 2>&1 || true; }
  run && cut -d' ' -f1 /proc/loadavg >"$out/startup_load.txt"
  run && { xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 \
    "$b/window_bench" --benchmark_filter=BM_Level12Autopilot --benchmark_out="$out/window.csv" \
    --benchmark_out_format=csv >/dev/null 2>&1 || true; }
  run && cut -d' ' -f1 /proc/loadavg >"$out/window_load.txt"
  # The load average as each window run ended.
  window_load=$(cat "$out/window_load.txt" 2>/dev/null || echo unknown)
  startup_load=$(cat "$out/startup_load.txt" 2>/dev/null || echo unknown)
  if [ -s "$out/window.csv" ]; then
    w() { csv "$out/window.csv" BM_Level12Autopilot "$1"; }
    cold() { csv "$out/window_startup.csv" BM_WindowStartUp/warm:0 "$1" | awk '{printf "%.0f", $1}'; }
    warm() { csv "$out/window_startup.csv" BM_WindowStartUp/warm:1 "$1" | awk '{printf "%.0f", $1}'; }
    window=ok
  fi
fi

echo "== plots"
gnuplot <<EOF
set terminal pngcairo noenhanced size 800,480 font "DejaVu Sans,10"
set grid
set key top left
set output "$plots/traffic.png"
set title "A race frame against traffic vehicles (road_bench; both axes logarithmic, linear cost is a slope of one)"
set logscale xy
set xlabel "traffic vehicles"
set ylabel "microseconds per frame"
plot "< awk '\$1 > 0' $out/traffic.dat" using 1:2 with linespoints lw 2 title "frame cost"
unset logscale xy
set output "$plots/minutes.png"
set title "Frame cost over a ten-minute level 12 race (race_minutes_bench)"
set xlabel "race minute"
set ylabel "microseconds per frame"
set y2label "objects alive"
set y2tics
set yrange [0:*]
set y2range [0:*]
plot "$out/minutes.dat" using 1:2 with linespoints lw 2 title "median", \
     "$out/minutes.dat" using 1:3 with linespoints lw 2 title "99th percentile", \
     "$out/minutes.dat" using 1:4 axes x1y2 with linespoints dt 2 title "objects (right)"
unset y2label
unset y2tics
set output "$plots/physics.png"
set title "Physics step cost per body (physics_bench)"
set logscale x
set logscale y
set xlabel "boxes"
set ylabel "nanoseconds per body"
set yrange [*:*]
plot "< grep '^strip' $out/physics.dat" using 2:3 with linespoints lw 2 title "strip, ours", \
     "< grep '^strip' $out/physics.dat" using 2:4 with linespoints lw 2 title "strip, Bullet", \
     "< grep '^cluster' $out/physics.dat" using 2:3 with linespoints lw 2 title "cluster, ours", \
     "< grep '^cluster' $out/physics.dat" using 2:4 with linespoints lw 2 title "cluster, Bullet"
EOF

echo "== bench/README.md"
{
  echo "# Benchmarks"
  echo
  echo "Written by \`bash scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD),"
  echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) when it ended. Optimised build (Release, no"
  echo "sanitizers). Every figure is printed by a program in bench/; none is asserted by a test. On a shared"
  echo "machine the wall-clock figures move with the load: compare runs made side by side."
  echo
  echo "| Figure | Goal | Measured |"
  echo "|---|---|---|"
  echo "| the real binary, level 12 with the autopilot, exec to exit (\`nitrobrawl --headless --script $script\`, $simulated s of game, 5 runs) | >= 2,000 simulated s per wall s | $exec_rate median, $exec_rate_best best; start-up to the first frame $startup_ms ms |"
  echo "| level_race_bench, level 12, target page to result page | >= 2,000; p99 <= 3x median | $(val "$out/race.txt" sim_per_wall); median $(val "$out/race.txt" median_us) us, p99 $(val "$out/race.txt" p99_us) us ($(val "$out/race.txt" p99_over_median)x); scene built in $(val "$out/race.txt" build_ms) ms (first run) |"
  echo "| peak memory of the binary headless (the run above) | <= 32 MB | $exec_mb MB |"
  echo "| frame cost over a 10-minute race | minute 10 within 10% of minute 1 | $minute_change; minute 1 holds the start (eight enemies, the gantry), so also minute 10 against minute 2: $(awk '$1 == 2 {a = $2} $1 == 10 {b = $2} END {printf "%+.1f%%", (a > 0 ? (b / a - 1) * 100 : 0)}' "$out/minutes.dat") (plot below) |"
  echo "| physics per-body cost, 100 -> 10,000 boxes | <= 1.5x | strip ${strip_ratio}; dense cluster ${cluster_ratio}, per touching pair ${cluster_pair_ratio} (table below) |"
  echo "| road_bench, a race frame with 10 to 10,000 traffic vehicles | linear | $road_linear |"
  echo "| shared libraries loaded by a headless run (the one-frame run, LD_DEBUG=files) | as few as the build allows | $libraries |"
  if [ "$window" = ok ]; then
    echo "| window_bench, level 12 with the autopilot, 1280x720, Mesa llvmpipe (load average $window_load) | median <= 8.3 ms, p99 <= 16.7 ms | median $(w frame_med_ms) ms, p99 $(w frame_p99_ms) ms, worst $(w frame_worst_ms) ms over $(w frames) frames; drawing $(w draw_share | awk '{printf "%.0f%%", $1 * 100}'), swap $(w swap_share | awk '{printf "%.0f%%", $1 * 100}'); per frame (median) $(w gl_draws_med) draw calls, $(w triangles_med | awk '{printf "%.0f", $1}') triangles, $(w streamed_kb_med | awk '{printf "%.0f", $1}') KB streamed, main thread CPU $(w main_cpu_med_ms | awk '{printf "%.2f", $1}') ms (p99 $(w main_cpu_p99_ms | awk '{printf "%.2f", $1}') ms); the whole process's CPU, the renderer's threads with it, $(w process_cpu_ms_per_frame | awk '{printf "%.1f", $1}') ms a frame |"
    echo "| start-up to the first drawn frame in the window (level 12; load average $startup_load) | <= 300 ms | art read back from the data folder: $(warm startup_ms) ms (main thread CPU $(warm startup_cpu_ms) ms: window $(warm window_ms), scene $(warm scene_ms), first frame $(warm first_frame_ms) ms); art made (first launch): $(cold startup_ms) ms (CPU $(cold startup_cpu_ms) ms, scene $(cold scene_ms) ms) |"
  else
    echo "| window_bench, level 12 with the autopilot | median <= 8.3 ms, p99 <= 16.7 ms | $window (needs xvfb-run and the desktop build) |"
  fi
  echo
  echo "A vehicle adds about $per_vehicle us to a frame (road_bench, 10 to 10,000 vehicles)."
  echo
  echo "![frame cost against traffic vehicles](plots/traffic.png)"
  echo
  echo "![frame cost per race minute](plots/minutes.png)"
  echo
  echo "![physics cost per body](plots/physics.png)"
  echo
  echo "## Where a level 12 frame goes (level_race_bench)"
  echo
  echo '```'
  sed -n '/where a frame goes/,$p' "$out/race_log.txt"
  echo '```'
  echo
  echo "## Per race minute (race_minutes_bench)"
  echo
  echo '```'
  cat "$out/minutes_log.txt"
  echo '```'
  echo
  echo "## Physics (physics_bench)"
  echo
  echo '```'
  sed -n '/^strip:/,$p' "$out/physics_log.txt"
  echo '```'
} >bench/README.md
echo "wrote bench/README.md and $plots/*.png"

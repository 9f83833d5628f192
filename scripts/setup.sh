#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need.
# As root it runs apt-get; otherwise it prints the one line to run and stops.
set -euo pipefail
# --tests: also what the tests and benchmarks build with; --bench: that and what scripts/bench.sh
# runs them with (GNU time for the whole-process figures, gnuplot for the plots).
need_tests=0
need_bench=0
[ "${1:-}" = "--tests" ] && need_tests=1
[ "${1:-}" = "--bench" ] && need_tests=1 && need_bench=1

pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libpugixml-dev
      libcurl4-openssl-dev libstb-dev nlohmann-json3-dev libfmt-dev fonts-dejavu-core)
if [ $need_tests = 1 ]; then
  pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri libegl-mesa0 libbullet-dev libssl-dev
         clang-14 libclang-rt-14-dev)
fi
if [ $need_bench = 1 ]; then
  pkgs+=(time gnuplot-nox)
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Some Debian packages are missing. Run this line, then the same command again:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"

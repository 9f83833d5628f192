#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNB_TESTS=OFF > build-release.log 2>&1 || { cat build-release.log; exit 1; }
cmake --build build/release -j"${NB_JOBS:-$(nproc)}" --target nitrobrawl 2>&1 | tail -n 3
exec build/release/nitrobrawl "$@"

#!/usr/bin/env bash
# Installs what is needed, builds the game and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARPARK_BENCH=OFF >/dev/null
cmake --build build/release --target carpark -j "$jobs"
exec ./build/release/app/carpark "$@"

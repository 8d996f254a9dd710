#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it in a window.
# Extra arguments go to the game (see README: bus-sim --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs" --target bus-sim
exec ./build/release/app/bus-sim "$@"

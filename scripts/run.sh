#!/usr/bin/env bash
# Installs what is missing, builds the program (only its own target, not the tests and
# benchmarks), and runs the game. Arguments go to the cubby program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${CUBBY_JOBS:-$(nproc)}" --target cubby
exec "$build/app/cubby" "$@"

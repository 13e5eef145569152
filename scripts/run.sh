#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Arguments go to the cubby program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/app/cubby" "$@"

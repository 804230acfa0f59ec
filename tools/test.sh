#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test, on all cores: each
# Winelib test program (or shard of one) gets a private X display and Wine prefix of its own
# (tools/wine-test). Works from any folder and when run again.
#   BUILD_DIR  build folder (default: <checkout>/build)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"

"$ROOT/tools/setup.sh"
BUILD_DIR="$BUILD" "$ROOT/tools/build.sh"

export WINEDEBUG=-all
# The template prefix's server, left from an earlier run, keeps the display it started on; it
# is gone before the tests start.
WINEPREFIX="$BUILD/wineprefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
WINEPREFIX="$BUILD/wineprefix" /usr/lib/wine/wineserver64 -w 2>/dev/null || true

ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"

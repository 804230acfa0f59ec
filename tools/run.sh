#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts the program.
# With no X display (a server, CI) it starts a private Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"

"$ROOT/tools/setup.sh"
BUILD_DIR="$BUILD" "$ROOT/tools/build.sh"

export WINEPREFIX="$BUILD/wineprefix"
"$ROOT/tools/make-prefix" "$WINEPREFIX"
exec "$ROOT/tools/wine-run" "$BUILD/app/GeradorEstratos.exe" "$@"

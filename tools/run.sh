#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts the program.
# With no X display (a server, CI) it starts a private Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"

"$ROOT/tools/setup.sh"
BUILD_DIR="$BUILD" "$ROOT/tools/build.sh"

# The build made the prefix (tests/CMakeLists.txt).
export WINEPREFIX="$BUILD/wineprefix"
exec "$ROOT/tools/wine-run" "$BUILD/app/GeradorEstratos.exe" "$@"

#!/usr/bin/env bash
# Configures and builds the tree on all cores (the test and run commands call it).
#   BUILD_DIR  build folder (default: <checkout>/build)
# A new build folder is made for Ninja, which compiles the objects of every library and
# program at once, where make waits for a library before compiling what uses it; a folder
# made earlier keeps the generator it was made with.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"

generator=()
if [ ! -f "$BUILD/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$ROOT" -B "$BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

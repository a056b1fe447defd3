#!/usr/bin/env bash
# Configures and builds into ./build: everything, or only the targets named
# (scripts/build.sh kelvane builds the program and its program folder alone). The program folder
# next to the program gets only the shipped files it lacks; nothing there is ever replaced.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
# Line tables only in the optimised build: backtraces keep file and line, and a first build is a
# good deal quicker than with full debug information.
cmake -S . -B build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi

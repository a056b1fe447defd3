#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The benchmark's check mode: every case once on smaller data, its result checked (rows stored,
# files made, no message box), no time marks. A case that stops giving a right result fails here.
build/tools/bench/kelvane_bench --check

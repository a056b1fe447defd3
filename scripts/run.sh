#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests, benchmark or gallery: scripts/test.sh
# builds those), and starts it on the program folder build/. The clinic's files there survive
# every rebuild.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh kelvane
exec ./build/kelvane "$@"

#!/usr/bin/env bash
# Developer check before stopping work: builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan (never ./build, the program folder of the clinic's
# data) and runs the whole test suite under them. Exits non-zero on any sanitizer finding and on a
# test that fails twice. Too slow for CI on a small machine, so it is run by hand (README).
#   scripts/sanitize.sh                 everything
#   scripts/sanitize.sh -R daytable     only the tests that match (ctest's options)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B build-asan -DKELVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build build-asan -j"$JOBS"
supp="$PWD/tools/sanitize"
# Every report goes to a file of its own here, also those of a helper process whose test passed.
reports="$PWD/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# A finding ends the test program with an error: a leak at its exit, an invalid access or
# undefined behaviour at once. The suppression files hold only what Qt and the system libraries
# keep for the life of the process (each with its reason).
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:halt_on_error=1:exitcode=86:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0:exitcode=87"
export UBSAN_OPTIONS="log_path=$reports/ubsan:suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# A test that fails once runs again: the instrumented programs are a few times slower, and a
# test that waits for a simulated meter may miss its time on a busy machine. A finding counts
# even when the second run passes.
status=0
ctest --test-dir build-asan --output-on-failure -j"$JOBS" --repeat until-pass:2 "$@" || status=1
if [ -n "$(ls -A "$reports")" ]; then
  cat "$reports"/* >&2
  echo "sanitize.sh: sanitizer findings (above; files in $reports)" >&2
  status=1
fi
exit "$status"

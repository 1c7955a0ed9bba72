#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then runs the tests
# labelled "threads" under ThreadSanitizer. CTest's summary is the last line.
set -uo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh || exit 1

JOBS=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

cmake --preset test >/dev/null || exit 1
cmake --build --preset test -j "$JOBS" || exit 1
cmake --preset tsan >/dev/null || exit 1
cmake --build --preset tsan -j "$JOBS" || exit 1

ctest --preset tsan -j "$JOBS" > build/tsan-ctest.log 2>&1
tsan_status=$?
if [ $tsan_status -ne 0 ]; then
  cat build/tsan-ctest.log
fi
echo "ThreadSanitizer run: $(grep -E "tests passed|No tests were found" build/tsan-ctest.log | tail -n 1)"

ctest --preset test -j "$JOBS"
test_status=$?

if [ $test_status -ne 0 ] || [ $tsan_status -ne 0 ]; then
  exit 1
fi

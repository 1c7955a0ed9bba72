#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and with ThreadSanitizer, runs the tests
# labelled "threads" under ThreadSanitizer, then every test under
# AddressSanitizer and UndefinedBehaviorSanitizer. Each step prints its time,
# so every log shows where the time goes; the last lines are the summaries.
set -uo pipefail
cd "$(dirname "$0")"

JOBS=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

started=$(date +%s)
step_times=()

# step <name> <command...>: runs the command and records its time.
step() {
  local name=$1
  shift
  local begin=$(date +%s)
  echo "== $name"
  "$@"
  local status=$?
  local seconds=$(( $(date +%s) - begin ))
  step_times+=("$(printf '%-24s %4d:%02d' "$name" $((seconds / 60)) $((seconds % 60)))")
  echo "== $name: $((seconds / 60)) min $((seconds % 60)) s"
  return $status
}

print_step_times() {
  local total=$(( $(date +%s) - started ))
  echo "Step times:"
  printf '  %s\n' "${step_times[@]}"
  printf '  %-24s %4d:%02d\n' "total" $((total / 60)) $((total % 60))
}
trap print_step_times EXIT

configure() { cmake --preset "$1" >/dev/null; }
tsan_tests() { ctest --preset tsan -j "$JOBS" > build/tsan-ctest.log 2>&1; }

step "install" ./scripts/install-deps.sh || exit 1

step "configure test" configure test || exit 1
step "build test" cmake --build --preset test -j "$JOBS" || exit 1
step "configure tsan" configure tsan || exit 1
step "build tsan" cmake --build --preset tsan -j "$JOBS" || exit 1

step "tests under TSan" tsan_tests
tsan_status=$?
if [ $tsan_status -ne 0 ]; then
  cat build/tsan-ctest.log
fi

# One test more than there are processors: the play tests and the GL tests
# draw on one thread each and wait on their X servers, game clocks and
# servers in between, which left a tenth of two cores idle with one test a
# processor.
step "tests under ASan+UBSan" ctest --preset test -j "$((JOBS + 1))"
test_status=$?

echo "ThreadSanitizer run: $(grep -E "tests passed|No tests were found" build/tsan-ctest.log | tail -n 1)"
if [ $test_status -ne 0 ] || [ $tsan_status -ne 0 ]; then
  exit 1
fi

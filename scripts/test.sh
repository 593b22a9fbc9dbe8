#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# a normal build, and one with AddressSanitizer and UndefinedBehaviorSanitizer;
# then plays the sanitizer build's game for TORV_SOAK_SECONDS (default 60)
# seconds with random keys (scripts/soak.sh); then runs each fuzz harness for
# TORV_FUZZ_SECONDS (default 12) seconds.
# Tests get a headless X server for windows and GL contexts, and an audio
# device that plays into nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=$(nproc)
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

xvfb_pid=
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

start_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  # -noreset: by default the server resets whenever its last client leaves,
  # and a test process that connects during the reset fails to open the
  # display. Test processes come and go all the time.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$fdfile" ]] && break
    sleep 0.1
  done
  [[ -s "$fdfile" ]] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

start_xvfb

status=0
run_suite() {
  local build=$1
  shift
  echo "== building $build"
  "$root/scripts/build.sh" "$build" "$@"
  echo "== testing $build"
  (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600) || status=1
}

run_suite "$root/build"
run_suite "$root/build-sanitize" -DTORV_SANITIZE=ON -DTORV_BUILD_BENCHMARKS=OFF
# A minute of random play on the sanitizer build (README: longer soaks).
"$root/scripts/soak.sh" "${TORV_SOAK_SECONDS:-60}" || status=1
# A short run of every fuzz harness of the data-file readers (README: longer runs).
"$root/scripts/fuzz.sh" "${TORV_FUZZ_SECONDS:-12}" || status=1
exit $status

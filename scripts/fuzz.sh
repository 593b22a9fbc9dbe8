#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the data-file readers (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each one for the
# given number of seconds. Fails when any harness finds a crash, a sanitizer
# report, a leak, an allocation over the limit or an input that hangs.
#   scripts/fuzz.sh SECONDS [HARNESS...]
# A HARNESS is a file name of tests/fuzz/harnesses/ without ".cpp"
# (e.g. LevelFile); all of them by default. In the build folder
# (TORV_FUZZ_BUILD, default build-fuzz): each harness's growing corpus in
# fuzz-corpus/HARNESS, its log in fuzz-logs/HARNESS.log, the inputs of its
# findings in fuzz-findings/HARNESS, and the Media files that the level
# harnesses read in fuzz-work/HARNESS. Rerun one finding with
#   build-fuzz/fuzz/fuzz_HARNESS build-fuzz/fuzz-findings/HARNESS/crash-...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() { echo "usage: $0 SECONDS [HARNESS...]" >&2; exit 2; }
[[ $# -ge 1 && "$1" =~ ^[0-9]+$ && "$1" -gt 0 ]] || usage
seconds=$1
shift
"$root/scripts/install-deps.sh"

# Absolute: the level harnesses change into a working folder of their own.
build=$(realpath -m "${TORV_FUZZ_BUILD:-$root/build-fuzz}")
echo "== building the fuzz harnesses in $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORV_FUZZ=ON -DTORV_BUILD_TESTS=OFF -DTORV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_harnesses

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for source in "$root"/tests/fuzz/harnesses/*.cpp; do
    harnesses+=("$(basename "$source" .cpp)")
  done
fi
for name in "${harnesses[@]}"; do
  [[ -x "$build/fuzz/fuzz_$name" ]] || { echo "no such harness: $name" >&2; exit 2; }
done

# The texture harnesses upload into an OpenGL context on a private X server.
xvfb_pid=
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$fdfile" ]] && break
  sleep 0.1
done
[[ -s "$fdfile" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"

export ALSOFT_DRIVERS=null
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# No data file the game reads needs a single allocation of 512 MB, so one
# that large is a finding: a count believed before its data arrived.
# Standard output is closed: the level prints a warning for every behaviour it
# cannot create.
fuzz_options=(-max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10
  -close_fd_mask=1 -print_final_stats=1)

status=0
for name in "${harnesses[@]}"; do
  seeds=$build/fuzz-seeds/$name
  corpus=$build/fuzz-corpus/$name
  findings=$build/fuzz-findings/$name
  log=$build/fuzz-logs/$name.log
  export TORV_FUZZ_WORK=$build/fuzz-work/$name
  rm -rf "$seeds" "$TORV_FUZZ_WORK"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  TORV_FUZZ_SEEDS=$seeds "$build/fuzz/fuzz_$name"
  echo "== fuzzing $name for $seconds s"
  if "$build/fuzz/fuzz_$name" "${fuzz_options[@]}" -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | sed 's/^/   /' || true
  else
    status=1
    echo "!! $name found a fault; its log is $log, its input in $findings" >&2
    grep -E 'ERROR|SUMMARY|Broken promise|Test unit written' "$log" | head -n 20 >&2 || tail -n 40 "$log" >&2
  fi
done
exit $status

#!/usr/bin/env bash
# Plays the sample game for SECONDS with random keys and level changes, in
# the build with AddressSanitizer and UndefinedBehaviorSanitizer, on an X
# server of its own; fails when its resident memory keeps growing after the
# warm-up, when anything is reported, or when it does not end with status 0
# after its window is closed (tests/e2e/soak_game.py tells the details).
#   scripts/soak.sh SECONDS
# Environment: TORV_SOAK_BUILD (the build folder, default build-sanitize;
# configured with the sanitizers and its game built first), SOAK_SEED,
# SOAK_GROWTH_MIB (the bound on growth, default 48), SOAK_RSS_LOG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() { echo "usage: $0 SECONDS" >&2; exit 2; }
[[ $# -eq 1 && "$1" =~ ^[0-9]+$ && "$1" -gt 0 ]] || usage
seconds=$1

build=$(realpath -m "${TORV_SOAK_BUILD:-$root/build-sanitize}")
echo "== building the sanitizer build's game in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORV_SANITIZE=ON \
  -DTORV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target nestwarden >/dev/null

export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Freed memory waits in the quarantine to catch late uses; a smaller one
# than the default 256 MiB fills during the warm-up, so that a resident size
# still growing afterwards means the game's own memory grows.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}:quarantine_size_mb=32
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== soaking the game for $seconds s"
exec /usr/bin/python3 "$root/tests/e2e/soak_game.py" "$build/nestwarden" "$seconds"

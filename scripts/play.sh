#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Only what playing
# needs is built (the game, the content tool and the Media it writes), not
# the tests or the benchmarks; scripts/test.sh builds everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target nestwarden
exec "$build/nestwarden"

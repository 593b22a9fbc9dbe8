#!/usr/bin/env bash
# Regenerates docs/level1.png, the picture of the sample game's first level
# that the README shows: builds the game, then runs the sample game's
# end-to-end suite, which keeps a picture of the first level as its own run
# sees it, at the default window size (1024 x 768). The picture is replaced
# only when the whole suite passes.
#   scripts/screenshot.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
"$root/scripts/install-deps.sh"

echo "== building the game in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target nestwarden >/dev/null

picture=$(mktemp --suffix=.png)
trap 'rm -f "$picture"' EXIT
echo "== playing the sample game"
ALSOFT_DRIVERS=null TORV_SOURCE_DIR="$root" TORV_BUILD_DIR="$build" TORV_SCREENSHOT="$picture" \
  /usr/bin/python3 "$root/tests/e2e/test_sample_game.py" "$build/nestwarden"
mkdir -p "$root/docs"
install -m 644 "$picture" "$root/docs/level1.png"
echo "== wrote $root/docs/level1.png"

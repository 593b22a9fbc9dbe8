#!/usr/bin/env bash
# Installs every Debian package that the build, the game and the tests need.
# Packages already present are skipped; nothing is installed when all are there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsfml-dev libbox2d-dev
  libboost-filesystem-dev libboost-iostreams-dev libboost-system-dev
  libfreetype-dev libsqlite3-dev zlib1g-dev libopenal-dev libgl-dev libx11-dev
  ttf-bitstream-vera fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool python3-xlib imagemagick sqlite3
  clang libclang-rt-14-dev
  libtomlplusplus-dev python3-pil python3-numpy
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what Quillane needs on Debian 12 and builds it (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  cmake g++ make pkg-config
  libpng-dev libgtest-dev libbenchmark-dev
  libsdl2-dev libfltk1.3-dev libx11-dev
  libclang-rt-14-dev # FuzzedDataProvider.h, for the tests that replay the fuzz seeds
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

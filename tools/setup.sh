#!/usr/bin/env bash
# Installs what Quillane needs on Debian 12 and builds it (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/lib/packages.sh

packages=(
  cmake g++ make pkg-config
  libpng-dev libgtest-dev libbenchmark-dev
  libfltk1.3-dev libx11-dev libxrandr-dev libxext-dev libfontconfig-dev
  libclang-rt-14-dev # FuzzedDataProvider.h, for the tests that replay the fuzz seeds
  python3 # fuzz/make_seeds.py, which the test fuzz.seeds runs
)
need_packages "${packages[@]}"

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

#!/usr/bin/env bash
# Renders a short Quillane animation (default settings, ten seconds at
# 60 frames per second) to PNG frames and says where they are.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-out/frames}
mkdir -p "$out"
build/release/quillane-render --frames 600 --png "$out" --screen
echo "600 frames of Quillane written to $(cd "$out" && pwd)/frame-000001.png ... frame-000600.png"

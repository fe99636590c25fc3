#!/usr/bin/env bash
# The whole test suite: the unit and golden tests of a release build, the
# same under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# platform, end-to-end and hardening suites.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
ctest --preset release -j "$(nproc)"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)"

for suite in .ci/linux-e2e .ci/windows .ci/hardening .ci/windows-package .ci/linux-package .ci/arm64 .ci/web; do
  if [ -f "$suite" ]; then
    echo "== $suite"
    bash "$suite"
  fi
done

#!/usr/bin/env bash
# The hardening suite in long form, as measured for the README:
#
#   bash tests/hardening/long.sh [FUZZ_SECONDS] [PROCESSES_PER_TARGET]
#
# Each fuzz target for FUZZ_SECONDS (default 2400) in PROCESSES_PER_TARGET
# processes (default 3; seven targets at once), a soak of 1,010,000 frames
# under ASan and UBSan (3 processes) and in a release build, the kill-during-
# save test with 1000 kills, and the process-level checks of the Linux
# program. .ci/hardening installs what this needs.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-2400}
processes=${2:-3}

bash fuzz/run.sh "$seconds" "$processes"

for preset in sanitize release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" --target quillane-soak quillane-hardening-tests quillane >/dev/null
  echo "== soak, $preset build"
  build/$preset/tests/hardening/quillane-soak --frames 1010000 --segment-frames 1000 --jobs 3 | tail -n 1
done

echo "== kill during save, store faults, start-up environments"
QUILLANE_KILL_RUNS=1000 build/release/tests/hardening/quillane-hardening-tests | grep -E "kill during save|PASSED|FAILED"

echo "== the Linux program"
ASAN_OPTIONS=detect_leaks=0 bash tests/hardening/process_checks.sh build/sanitize/quillane

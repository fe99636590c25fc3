#!/usr/bin/env bash
# Builds the fuzz targets (CMake preset "fuzz": clang, libFuzzer, ASan and
# UBSan) and runs each one for a bounded time, all targets at once.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [PROCESSES_PER_TARGET] [TARGET...]
#
# Defaults: 60 seconds, 1 process, all four targets (setting-text,
# store-load, plot, run-mode). With more than one process a target runs in
# libFuzzer's fork mode. New inputs go to build/fuzz/corpus/<target> (the
# checked-in seeds in fuzz/corpus/<target> are read, never written); any
# finding is written to build/fuzz/findings/<target>/ and makes the script
# fail. The last line of each target's log gives the executions run and
# the coverage reached; logs are in build/fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
processes=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(setting-text store-load plot run-mode)

# QUILLANE_FUZZ_NO_BUILD=1 runs what is built (for several runs at once).
if [ -z "${QUILLANE_FUZZ_NO_BUILD:-}" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(nproc)" >/dev/null
fi
if [ ! -x build/fuzz/fuzz/quillane-fuzz-plot ]; then
  echo "fuzz: the compiler cannot build libFuzzer targets (see the CMake output of preset fuzz)" >&2
  exit 1
fi

# Scratch space in memory when there is some: the store target makes and
# removes a directory tree for every input.
scratch_root=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
scratch=$(mktemp -d "$scratch_root/quillane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/logs

run_target() {
  local target=$1
  local work=build/fuzz/corpus/$target findings=build/fuzz/findings/$target log=build/fuzz/logs/$target.log
  mkdir -p "$work" "$findings" "$scratch/$target"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=8192
                 -artifact_prefix="$findings/" -print_final_stats=1)
  if [ "$processes" -gt 1 ]; then
    options+=(-fork="$processes")
  fi
  # The store target lays its directories out below QUILLANE_FUZZ_DIR.
  QUILLANE_FUZZ_DIR="$scratch/$target" \
    build/fuzz/fuzz/quillane-fuzz-"$target" "${options[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1
}

pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=build/fuzz/logs/$target.log
  if ! wait "${pids[$i]}"; then
    status=1
  fi
  if compgen -G "build/fuzz/findings/$target/*" >/dev/null; then
    status=1
    echo "fuzz $target: FINDING, see build/fuzz/findings/$target/ and $log" >&2
    grep -m5 -E "ERROR|fuzz_[a-z_]+:|runtime error" "$log" >&2 || true
  fi
  # Fork mode ends on "#N: cov: ..." lines, a single process on "#N DONE".
  summary=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  echo "fuzz $target: $summary"
done
[ "$status" -eq 0 ] || { echo "fuzz: findings or failures above" >&2; exit 1; }
echo "fuzz: no findings in ${#targets[@]} targets"

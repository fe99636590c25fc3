#!/usr/bin/env bash
# Builds the fuzz targets (CMake preset "fuzz": clang, libFuzzer, ASan and
# UBSan) and runs each one for a bounded time, all targets at once.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [PROCESSES_PER_TARGET] [TARGET...]
#
# Defaults: 60 seconds, 1 process, all seven targets (setting-text,
# store-load, plot, paint-frame, run-mode, settings-dialog, render-options). With more processes a target runs as that
# many fuzzers sharing one corpus. New inputs go to build/fuzz/corpus/<target>
# (the checked-in seeds in fuzz/corpus/<target> are read, never written); any
# finding is written to build/fuzz/findings/<target>/ and makes the script
# fail. For each target the script prints the executions run (summed over
# its processes) and the coverage reached (edges, features, corpus size);
# logs are in build/fuzz/logs/. QUILLANE_FUZZ_BIN names another directory
# of built targets and QUILLANE_FUZZ_OUT another directory for corpora,
# findings and logs (for a long run beside ongoing builds and short runs).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
processes=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(setting-text store-load plot paint-frame run-mode settings-dialog render-options)

# QUILLANE_FUZZ_NO_BUILD=1 runs what is built (for several runs at once).
if [ -z "${QUILLANE_FUZZ_NO_BUILD:-}" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(nproc)" --target quillane-fuzz-setting-text quillane-fuzz-store-load \
    quillane-fuzz-plot quillane-fuzz-paint-frame quillane-fuzz-run-mode quillane-fuzz-settings-dialog \
    quillane-fuzz-render-options >/dev/null
fi
if [ ! -x "${QUILLANE_FUZZ_BIN:-build/fuzz/fuzz}/quillane-fuzz-plot" ]; then
  echo "fuzz: the compiler cannot build libFuzzer targets (see the CMake output of preset fuzz)" >&2
  exit 1
fi

# Scratch space in memory when there is some: the store target makes and
# removes a directory tree for every input.
scratch_root=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
scratch=$(mktemp -d "$scratch_root/quillane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

bin=${QUILLANE_FUZZ_BIN:-build/fuzz/fuzz}
out=${QUILLANE_FUZZ_OUT:-build/fuzz}
mkdir -p "$out/logs"

run_target() {
  local target=$1
  local work=$out/corpus/$target findings=$out/findings/$target
  mkdir -p "$work" "$findings"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=8192
                 -artifact_prefix="$findings/" -print_final_stats=1)
  local pids=() i status=0
  for ((i = 1; i <= processes; i++)); do
    mkdir -p "$scratch/$target.$i"
    # The store target lays its directories out below QUILLANE_FUZZ_DIR.
    QUILLANE_FUZZ_DIR="$scratch/$target.$i" \
      "$bin/quillane-fuzz-$target" "${options[@]}" "$work" "fuzz/corpus/$target" \
      >"$out/logs/$target.$i.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  return $status
}

# Executions summed over a target's logs; coverage as its best process saw it.
summarise() {
  local target=$1
  awk '/^stat::number_of_executed_units:/ { runs += $2 }
       /^#[0-9]+/ && / cov: / { for (i = 1; i <= NF; i++) {
           if ($i == "cov:" && $(i+1) > cov) cov = $(i+1)
           if ($i == "ft:" && $(i+1) > ft) ft = $(i+1) } }
       END { printf "%d executions, cov %d edges, ft %d features", runs, cov, ft }' \
    "$out/logs/$target".*.log
  printf ", corpus %d inputs\n" "$(find "$out/corpus/$target" -type f | wc -l)"
}

pids=()
for target in "${targets[@]}"; do
  rm -f "$out/findings/$target"/* "$out/logs/$target".*.log
  run_target "$target" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    status=1
  fi
  if compgen -G "$out/findings/$target/*" >/dev/null; then
    status=1
    echo "fuzz $target: FINDING, see $out/findings/$target/ and $out/logs/$target.*.log" >&2
    grep -h -m5 -E "ERROR|fuzz_[a-z_]+:|runtime error" "$out/logs/$target".*.log >&2 || true
  fi
  echo "fuzz $target: $(summarise "$target")"
done
[ "$status" -eq 0 ] || { echo "fuzz: findings or failures above" >&2; exit 1; }
echo "fuzz: no findings in ${#targets[@]} targets"

#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them all, printing their tables and ratios.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

bash scripts/deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_TESTS=OFF
cmake --build build/bench -j "$jobs"
for bench in build/bench/bench/bench_*; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "$@"
done

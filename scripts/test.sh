#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and sanitizers, runs every
# test, then each fuzz target briefly on its corpus.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

# How long each phase took, printed at the end however the run ends: what a small machine's
# budget is spent on.
phases=()
phase_start=$SECONDS
end_phase() {
  local took=$((SECONDS - phase_start))
  phases+=("$(printf '%-11s %3d:%02d' "$1" $((took / 60)) $((took % 60)))")
  phase_start=$SECONDS
}
print_phases() {
  echo "test: phase times (min:s) on $jobs cores"
  [[ ${#phases[@]} -eq 0 ]] || printf '  %s\n' "${phases[@]}"
}
trap print_phases EXIT

bash scripts/deps.sh

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DVELMOR_WERROR=ON -DVELMOR_SANITIZE=ON
cmake --build build/test -j "$jobs"
end_phase build
(cd build/test && xvfb-run -a -s "-screen 0 1280x1024x24" \
   ctest --output-on-failure -j "$jobs" --timeout 300)
end_phase tests

if ! command -v clang++ >/dev/null 2>&1; then
  echo "test: clang++ not found, fuzz targets skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELMOR_FUZZ=ON -DVELMOR_WERROR=ON
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
end_phase "fuzz build"

seconds="${VELMOR_FUZZ_SECONDS:-10}"
# The targets that read whole archives start from inconsistent ones as well, up to 1 MiB each.
whole_archives=(zip_open zip_end_record zipengine_extract zip_list_extract)
python3 tests/zip/make_hostile_archives.py "${whole_archives[@]/#/build/fuzz/corpus/}"
# Runs one target for its seconds; a failure leaves its log's tail beside the log.
run_fuzzer() {
  local fuzzer="$1" name work options=()
  name="$(basename "$fuzzer")"
  name="${name#fuzz_}"
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  if [[ -f "fuzz/dictionaries/$name.dict" ]]; then
    options=(-dict="fuzz/dictionaries/$name.dict")
  fi
  # The zip layer reads sizes from the file: no input may make it allocate much.
  if [[ "$name" == zip_* || "$name" == zipengine_* ]]; then
    options+=(-malloc_limit_mb=64)
  fi
  if [[ " ${whole_archives[*]} " == *" $name "* ]]; then
    options+=(-max_len=1048576)
  fi
  # A paste costs what its text and the matrix cost, however wide its block: long texts of
  # tabs and line breaks must not make it allocate much.
  if [[ "$name" == grid_paste ]]; then
    options+=(-max_len=65536 -malloc_limit_mb=64)
  fi
  echo "fuzz: $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 "${options[@]}" "$work" "fuzz/corpus/$name" \
    > "build/fuzz/$name.log" 2>&1 || touch "build/fuzz/$name.failed"
}

# Each target runs on one core for its full seconds, as many at once as there are cores.
rm -f build/fuzz/*.failed
for fuzzer in build/fuzz/fuzzers/fuzz_*; do
  while (($(jobs -rp | wc -l) >= jobs)); do
    wait -n || true
  done
  run_fuzzer "$fuzzer" &
done
wait
failed=(build/fuzz/*.failed)
if [[ -e "${failed[0]}" ]]; then
  for marker in "${failed[@]}"; do
    echo "fuzz: ${marker%.failed} failed:"
    tail -n 60 "${marker%.failed}.log"
  done
  exit 1
fi
end_phase "fuzz runs"
echo "fuzz: all targets ran clean"

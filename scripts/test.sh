#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and sanitizers, runs every
# test, then each fuzz target briefly on its corpus.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

bash scripts/deps.sh

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DVELMOR_WERROR=ON -DVELMOR_SANITIZE=ON
cmake --build build/test -j "$jobs"
(cd build/test && xvfb-run -a -s "-screen 0 1280x1024x24" \
   ctest --output-on-failure -j "$jobs" --timeout 300)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "test: clang++ not found, fuzz targets skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELMOR_FUZZ=ON -DVELMOR_WERROR=ON
cmake --build build/fuzz -j "$jobs"

seconds="${VELMOR_FUZZ_SECONDS:-10}"
# The targets that read whole archives start from inconsistent ones as well, up to 1 MiB each.
whole_archives=(zip_open zip_end_record zipengine_extract zip_list_extract)
python3 tests/zip/make_hostile_archives.py "${whole_archives[@]/#/build/fuzz/corpus/}"
for fuzzer in build/fuzz/fuzzers/fuzz_*; do
  name="$(basename "$fuzzer")"
  name="${name#fuzz_}"
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  options=()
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
    > "build/fuzz/$name.log" 2>&1 || { tail -n 60 "build/fuzz/$name.log"; exit 1; }
done
echo "fuzz: all targets ran clean"

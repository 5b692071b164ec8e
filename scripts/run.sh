#!/usr/bin/env bash
# Installs what is missing, builds Velmor and starts it on the demo data folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

bash scripts/deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELMOR_TESTS=OFF -DVELMOR_BENCH=OFF
cmake --build build/run -j "$jobs" --target velmor demo-data

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Velmor is built (build/run/app/velmor), but there is no display to show its window on." >&2
  echo "Run this script from a desktop session, or under a virtual X server: xvfb-run -a $0" >&2
  exit 1
fi

export VELMOR_DATA_DIR="$root/build/run/demo-data"
exec build/run/app/velmor "$@"

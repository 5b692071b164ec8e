#!/usr/bin/env bash
# Installs what is missing, builds Velmor and starts it on the demo data folder.
#   scripts/run.sh [--scenario <name>] [program arguments...]
# --scenario chooses the simulated module from the demo folder's Scenarios/<name>.json; without
# it the demo module is put back.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

scenario=""
if [[ "${1:-}" == "--scenario" ]]; then
  if [[ $# -lt 2 ]]; then
    echo "--scenario needs a name; the scenarios are in runtime/protozul/scenarios/" >&2
    exit 2
  fi
  scenario="$2"
  shift 2
fi

bash scripts/deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELMOR_TESTS=OFF -DVELMOR_BENCH=OFF
cmake --build build/run -j "$jobs" --target velmor demo-data

data="$root/build/run/demo-data"
if [[ -n "$scenario" ]]; then
  if [[ ! -f "$data/Scenarios/$scenario.json" ]]; then
    echo "There is no scenario \"$scenario\". The scenarios are:" >&2
    ls "$data/Scenarios" | sed -n 's/\.json$//p' >&2
    exit 2
  fi
  cp "$data/Scenarios/$scenario.json" "$data/ProtoZulSim.json"
else
  cp runtime/protozul/ProtoZulSim.json "$data/ProtoZulSim.json"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Velmor is built (build/run/app/velmor), but there is no display to show its window on." >&2
  echo "Run this script from a desktop session, or under a virtual X server: xvfb-run -a $0" >&2
  exit 1
fi

export VELMOR_DATA_DIR="$data"
exec build/run/app/velmor "$@"

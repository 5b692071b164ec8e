#!/usr/bin/env bash
# Installs the Debian packages that building and testing Velmor needs, and only those missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache
  qt6-base-dev libqt6opengl6-dev qt6-base-dev-tools
  # Qt's own catalogues, so that its dialogs and standard buttons speak the program's language.
  qt6-translations-l10n
  libqcustomplot-dev libpugixml-dev nettle-dev zlib1g-dev rapidjson-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  clang libclang-rt-dev
  # The interop tests' outside readers and writers; unzip also brings zipinfo.
  zip unzip python3
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "deps: all packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "deps: these packages are missing and neither root nor sudo is available:" >&2
  echo "      ${missing[*]}" >&2
  echo "      install them with your package manager, then run this script again." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

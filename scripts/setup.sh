#!/usr/bin/env bash
# Installs the Debian packages pagelens needs; installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  ccache  # scripts/test.sh compiles through it when present
  libopencv-dev
  libsdl2-dev libsdl2-ttf-dev fonts-sil-andika fonts-dejavu-core
  nlohmann-json3-dev
  libsndfile1-dev
  libstb-dev libpng-dev
  libtinyobjloader-dev
  libcli11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng
  opencv-doc
  xvfb
  desktop-file-utils  # the package check validates the desktop entry with it
  chromium python3  # the report check renders the pack check's web page and looks at it
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

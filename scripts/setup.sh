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
  libstb-dev libpng-dev libjpeg-dev
  libtinyobjloader-dev
  libcli11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng
  opencv-doc
  xvfb
  desktop-file-utils  # the package check validates the desktop entry with it
  chromium python3  # the report check renders the pack check's web page and looks at it
  emscripten dpkg-dev  # the web build (scripts/web.sh); its libraries come from deb-src packages
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Any npm will do (a machine's own Node may bring its own); the browser tests' lock pins the rest.
command -v npm >/dev/null || missing+=(npm)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# The web build's libraries are built from Debian's source packages: apt needs deb-src entries.
if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The same mirrors as the binary packages, for sources.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: *deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/pagelens-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/pagelens-src.list >/dev/null
  fi
  missing+=(.update)
fi
web_tests="$(dirname "$0")/../web/tests"
npm_install() { [ -d "$web_tests/node_modules/playwright-core" ] || (cd "$web_tests" && npm ci --no-audit --no-fund); }

if [ ${#missing[@]} -eq 0 ]; then
  npm_install
  exit 0
fi

echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
missing=("${missing[@]/.update/}")
if [ -n "${missing[*]// /}" ]; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends ${missing[*]}
fi
npm_install

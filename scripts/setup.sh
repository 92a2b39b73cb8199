#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine, as
# root. Idempotent: only what is missing is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

# librsvg2-common draws the window's SVG icon; librsvg2-bin renders the logo
# for commits that served it as a PNG (scripts/bench.sh --against).
PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libboost1.81-dev libboost-json1.81-dev
  libsqlite3-dev libssl-dev libbrotli-dev libsecret-1-dev
  libwebkit2gtk-4.1-dev webkit2gtk-driver
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 llvm-14 libclang-rt-14-dev
  emscripten binaryen nodejs npm
  librsvg2-common librsvg2-bin xvfb xauth x11-apps xdotool imagemagick python3
  iproute2 util-linux fonts-dejavu-core fonts-noto-color-emoji
)

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# Node comes from the machine's own packages when it has them; npm may ship inside nodejs.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}")
  missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]:-}"
if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

for dir in web e2e; do
  if [[ ! -d $dir/node_modules ]] || [[ $dir/package-lock.json -nt $dir/node_modules/.package-lock.json ]]; then
    echo "Installing npm packages in $dir/"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done

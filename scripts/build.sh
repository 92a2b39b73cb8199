#!/usr/bin/env bash
# Builds everything: the engine's WebAssembly module, the frontend, and the
# native program with its tests. Output goes to build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

ROOT=$PWD
BUILD=$ROOT/build
JOBS=${BRENNIX_JOBS:-$(nproc)}  # fewer when several builds share the machine
export NODE_PATH=/usr/share/nodejs

# Emscripten sees the Boost headers through a directory that holds only them.
mkdir -p "$BUILD/boost-include"
ln -sfn /usr/include/boost "$BUILD/boost-include/boost"

echo "== engine (WebAssembly)"
if [[ ! -f $BUILD/wasm/build.ninja ]]; then
  emcmake cmake -S . -B "$BUILD/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRENNIX_BOOST_INCLUDE="$BUILD/boost-include" >/dev/null
fi
cmake --build "$BUILD/wasm" -j "$JOBS"

echo "== frontend"
(cd web && BRENNIX_BUILD_DIR="$BUILD" npm run --silent build)

echo "== native"
if [[ ! -f $BUILD/native/build.ninja ]]; then
  cmake -S . -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENNIX_UNITY=ON >/dev/null
fi
cmake --build "$BUILD/native" -j "$JOBS"

#!/usr/bin/env bash
# The test suites, run by test.sh inside the loopback-only namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$PWD/build

echo "== native unit tests"
ctest --test-dir "$BUILD/native" --output-on-failure -j "$(nproc)"

echo "== frontend tests"
(cd web && BRENNIX_BUILD_DIR="$BUILD" npx vitest run)

echo "== end-to-end tests"
(cd e2e && BRENNIX_BINARY="$BUILD/native/bin/brennix" npm test --silent)

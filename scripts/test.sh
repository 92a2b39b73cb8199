#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, the same suites
# under AddressSanitizer and UndefinedBehaviorSanitizer with the fuzz targets
# replaying their corpora and running a few seconds each, the frontend's
# tests (with the engine's WebAssembly module), and the end-to-end tests of
# the real window under Xvfb. Everything runs in a loopback-only namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/sanitize-build.sh
exec bash scripts/in-netns.sh bash scripts/test-suites.sh

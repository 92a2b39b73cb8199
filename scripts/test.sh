#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, the frontend's
# tests (with the engine's WebAssembly module), and the end-to-end tests of
# the real window under Xvfb. Everything runs in a loopback-only namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec bash scripts/in-netns.sh bash scripts/test-suites.sh

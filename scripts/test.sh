#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, the same native
# suites under AddressSanitizer and UndefinedBehaviorSanitizer with every fuzz
# target replaying its corpus and fuzzing a few seconds, the frontend's tests
# (with the engine's WebAssembly module), and the end-to-end tests of the real
# window under Xvfb. Everything runs in a loopback-only namespace.
# BRENNIX_SANITIZE_TESTS=0 leaves the sanitizer build and its runs out, for a
# quick local run; CI always runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [[ ${BRENNIX_SANITIZE_TESTS:-1} != 0 ]]; then bash scripts/sanitize-build.sh; fi
exec bash scripts/in-netns.sh bash scripts/test-suites.sh

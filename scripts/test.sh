#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, optionally the same
# native suites under AddressSanitizer and UndefinedBehaviorSanitizer with every fuzz
# target replaying its corpus and fuzzing a few seconds, the frontend's tests
# (with the engine's WebAssembly module), and the end-to-end tests of the real
# window under Xvfb. Everything runs in a loopback-only namespace.
# The sanitizer stage runs only with BRENNIX_SANITIZE_TESTS=1 (CI leaves it out):
# on a 2-core machine it adds about 11 minutes, taking the whole run near 30.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [[ ${BRENNIX_SANITIZE_TESTS:-0} != 0 ]]; then bash scripts/sanitize-build.sh; fi
exec bash scripts/in-netns.sh bash scripts/test-suites.sh

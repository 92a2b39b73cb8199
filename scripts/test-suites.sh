#!/usr/bin/env bash
# The test suites, run by test.sh inside the loopback-only namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$PWD/build
# The tests that make network namespaces of their own skip where they cannot
# (not root, no iproute2); here, as root, that is a fault, and they fail.
export BRENNIX_REQUIRE_NAMESPACES=1

echo "== native unit tests"
ctest --test-dir "$BUILD/native" --output-on-failure -j "$(nproc)"

if [[ ${BRENNIX_SANITIZE_TESTS:-1} != 0 ]]; then
  echo "== native unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  # Any report ends its test with a failure; leaks are reports too. Left out:
  # the test that uses up every file descriptor (with none left, the
  # sanitizer cannot open the pipe it probes memory with and reports a false
  # bad vptr); the simulator's signature runs, whose fingerprint the run above
  # has checked and whose games the simulator and property tests play here
  # too; the fuzz corpora, which the fuzz step below replays; and the whole
  # random-action property tests, whose seeds run here as shards.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$BUILD/sanitize" --output-on-failure -j "$(nproc)" -LE fuzz \
    -E '^(StartUp.AFailedAcceptPausesAndTheServerGoesOn|brennix_sim_signature.*|GameProperty.RandomActions(KeepTheDocumentSound|InEveryExpansionSetKeepTheDocumentSound))$'

  echo "== fuzz targets, a few seconds each"
  bash scripts/fuzz-run.sh "${BRENNIX_FUZZ_SECONDS:-3}"
fi

echo "== frontend tests"
(cd web && BRENNIX_BUILD_DIR="$BUILD" npx vitest run)

echo "== end-to-end tests"
(cd e2e && BRENNIX_BINARY="$BUILD/native/bin/brennix" npm test --silent)

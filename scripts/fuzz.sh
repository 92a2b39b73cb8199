#!/usr/bin/env bash
# Builds the fuzz targets (the sanitizer build) and runs each for SECONDS
# (default 60) inside a loopback-only network namespace, keeping what they
# find under build/fuzz/. A finding is a bug: fix it and add the input to
# fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/sanitize-build.sh
exec bash scripts/in-netns.sh bash scripts/fuzz-run.sh "${1:-60}"

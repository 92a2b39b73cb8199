#!/usr/bin/env bash
# Builds everything and starts Brennix. Without a display it runs on a
# virtual one. With --netns (or BRENNIX_NETNS=1) it runs inside a
# loopback-only network namespace, as on our build machines.
set -euo pipefail
cd "$(dirname "$0")/.."
NETNS=${BRENNIX_NETNS:-0}
for arg in "$@"; do [[ $arg == --netns ]] && NETNS=1; done

bash scripts/build.sh
if [[ $NETNS == 1 ]]; then
  exec bash scripts/in-netns.sh bash scripts/start.sh
fi
exec bash scripts/start.sh

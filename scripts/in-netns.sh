#!/usr/bin/env bash
# Runs a command inside a new network namespace that has nothing but
# loopback, so the program's discovery datagrams never leave the machine.
set -euo pipefail
exec unshare --net -- bash -c 'ip link set lo up && exec "$@"' bash "$@"

#!/usr/bin/env bash
# Starts the built program, on a virtual display when there is no real one,
# and tells where its LAN service listens. Exits with the program's status.
set -euo pipefail
cd "$(dirname "$0")/.."
BINARY=$PWD/build/native/bin/brennix

XVFB_PID=
if [[ -z ${DISPLAY:-} ]]; then
  for n in $(seq 90 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { DISPLAY_NUMBER=$n; break; }
  done
  export DISPLAY=:$DISPLAY_NUMBER
  # Software GL on a virtual display: WebKit paints on the CPU instead.
  export WEBKIT_SKIA_ENABLE_CPU_RENDERING=1
  echo "No display is available: running Brennix on the virtual display $DISPLAY (Xvfb)."
  Xvfb "$DISPLAY" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  trap '[[ -n $XVFB_PID ]] && kill $XVFB_PID 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$DISPLAY_NUMBER ]] && break; sleep 0.1; done
  echo "Take a screenshot with: DISPLAY=$DISPLAY import -window root shot.png"
fi

addresses=$(ip -4 -o addr show 2>/dev/null | awk '{split($4, a, "/"); print a[1]}' | tr '\n' ' ')
echo "The LAN service listens on TCP port 17422 at: ${addresses:-127.0.0.1}(http://ADDRESS:17422/brennix-lan/hello)"

status=0
"$BINARY" "$@" || status=$?
echo "Brennix exited with status $status."
exit $status

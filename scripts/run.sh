#!/usr/bin/env bash
# Builds Vorq and runs it against a stand-in Vorq service on this machine.
# Without a display (no $DISPLAY or $WAYLAND_DISPLAY) the window opens under
# Xvfb, which nobody sees; the README says so.
set -euo pipefail
cd "$(dirname "$0")/.."
# The page talks to the stand-in service below: REST and the realtime
# endpoint share its port, and loopback needs no TLS.
export VITE_API_BASE_URL=http://127.0.0.1:8787/api/users
export VITE_REALTIME_HOST=127.0.0.1 VITE_REALTIME_PORT=8787 VITE_REALTIME_USE_TLS=false
export VITE_REALTIME_APP_KEY=vorqlocalstandinkey0
scripts/build.sh release

node tests/vorq-service/main.mjs --port 8787 &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  build/release/vorq
else
  echo "No display found: running the window under Xvfb (invisible)." >&2
  xvfb-run -a -s "-screen 0 1600x1000x24" build/release/vorq
fi

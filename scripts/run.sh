#!/usr/bin/env bash
# Builds Vorq and runs it against a stand-in Vorq service on this machine.
# Without a display (no $DISPLAY or $WAYLAND_DISPLAY) the window opens under
# Xvfb, which nobody sees; the README says so.
set -euo pipefail
cd "$(dirname "$0")/.."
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

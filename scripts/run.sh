#!/usr/bin/env bash
# Builds Vorq and runs it against a stand-in Vorq service on this machine.
# The service keeps its accounts, workspaces and requests in a file under
# the user's data directory, so they are there again on the next run; it
# prints each sign-in code as "Sign-in code for <number>: <code>".
# Without a display (no $DISPLAY or $WAYLAND_DISPLAY) the window opens under
# Xvfb, which nobody sees; the README says so.
set -euo pipefail
cd "$(dirname "$0")/.."

# The page talks to the stand-in service below: REST and the realtime
# endpoint share its port, and loopback needs no TLS.
service_port=8787
export VITE_API_BASE_URL=http://127.0.0.1:$service_port/api/users
export VITE_REALTIME_HOST=127.0.0.1 VITE_REALTIME_PORT=$service_port VITE_REALTIME_USE_TLS=false
export VITE_REALTIME_APP_KEY=vorqlocalstandinkey0
# Installer paths of the version list resolve on the stand-in, and the signed
# updater asks the stand-in's feed, so "Check for updates" stays on this machine.
export VITE_DEFAULT_API_ORIGIN=http://127.0.0.1:$service_port
export VORQ_UPDATE_FEED_URL=http://127.0.0.1:$service_port/releases/latest/download/latest.json

data_home="${XDG_DATA_HOME:-}"
[[ "$data_home" == /* ]] || data_home="$HOME/.local/share"
data_file="$data_home/vorq-stand-in-service/records.json"

# A busy port stops the run at once, before packages are installed and long
# before the build; the service's own start below still has the last word.
if (exec 3<>"/dev/tcp/127.0.0.1/$service_port") 2>/dev/null; then
  echo "Vorq was not started: port $service_port on 127.0.0.1 is already in use" \
    "(another run of the app, or another program). Stop that program, then start again." >&2
  exit 1
fi

# The stand-in service needs the npm packages (its realtime endpoint uses
# ws), so a fresh clone installs them before starting it.
scripts/install-deps.sh

# Started before the build, so a port taken meanwhile stops the run early.
exec {service_out}< <(exec node tests/vorq-service/main.mjs --port "$service_port" --data-file "$data_file")
service=$!
trap 'kill "$service" 2>/dev/null || true' EXIT
# Its first line says it listens; without one it has said why on stderr.
if ! IFS= read -r _ <&"$service_out"; then
  echo "Vorq was not started: the stand-in service could not start (see above)." >&2
  exit 1
fi
echo "Stand-in Vorq service on port $service_port; its records are kept in $data_file." >&2
# The sign-in codes and anything else it prints, as it comes.
cat <&"$service_out" &

scripts/build.sh release

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  build/release/vorq
else
  echo "No display found: running the window under Xvfb (invisible)." >&2
  xvfb-run -a -s "-screen 0 1600x1000x24" build/release/vorq
fi

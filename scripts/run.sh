#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program with its embedded default: the development
# update server on port 8000 and the simulated box.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/main -G Ninja >/dev/null
cmake --build build/main -j"$(nproc)"

server_pid=""
cleanup() { if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

if [ -x build/main/devtools/update-server/boxtool-update-server ]; then
  build/main/devtools/update-server/boxtool-update-server --port 8000 --data devtools/update-server/data &
  server_pid=$!
fi

# Not exec: the trap above must still stop the development server when the window closes.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the window on a virtual display (Xvfb)." >&2
  xvfb-run -a build/main/app/boxtool "$@"
else
  build/main/app/boxtool "$@"
fi

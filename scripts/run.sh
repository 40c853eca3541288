#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program with its embedded default: the development
# update server on port 8000 and the simulated box. Root rights are used for the package step only
# (through sudo when needed); the window runs as the user who ran this script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Started through sudo: build and run as the user behind it, not as root.
as_user=()
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != "root" ]; then
  as_user=(sudo -u "$SUDO_USER" --preserve-env=DISPLAY,WAYLAND_DISPLAY,XAUTHORITY,XDG_RUNTIME_DIR,QT_QPA_PLATFORM)
elif [ "$(id -u)" -eq 0 ]; then
  echo "Note: running the window as root; run this script as your own user (it asks for sudo itself)." >&2
fi

"${as_user[@]}" cmake -S . -B build/main -G Ninja >/dev/null
# Only the program and the development update server: the tests and benchmarks are scripts/test.sh's
# and scripts/bench.sh's to build.
"${as_user[@]}" cmake --build build/main --target boxtool boxtool-update-server -j"$(nproc)"

port=8000
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
if port_in_use; then
  echo "Port $port is in use, so the development update server cannot start there. Stop what uses it" >&2
  echo "(for example: ss -ltnp 'sport = :$port') and run this again." >&2
  exit 1
fi

server_pid=""
cleanup() { if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

"${as_user[@]}" build/main/devtools/update-server/boxtool-update-server --port "$port" \
  --data devtools/update-server/data &
server_pid=$!
# Wait until the server answers on its port; stop if it went away instead.
for _ in $(seq 1 50); do
  if port_in_use; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "The development update server did not start (see its message above)." >&2
    server_pid=""
    exit 1
  fi
  sleep 0.1
done
if ! port_in_use; then
  echo "The development update server does not answer on port $port." >&2
  exit 1
fi

# Not exec: the trap above must still stop the development server when the window closes.
program=(build/main/app/boxtool --simulated-box "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the window on a virtual display (Xvfb)." >&2
  "${as_user[@]}" xvfb-run -a "${program[@]}"
else
  "${as_user[@]}" "${program[@]}"
fi

#!/usr/bin/env bash
# Pictures of the program's window, saved as PNG into build/screenshots/.
#
#   scripts/screenshot.sh [FILE]          the window on a virtual display (Xvfb) with the simulated demo
#                                         box's identity; FILE is the picture's file name (with its
#                                         extension, such as window.png)
#   scripts/screenshot.sh NAME... | all   the window driven into named scenarios (such as "file-browser",
#                                         "registration", "settings", "comfort", "ledbox"), taken
#                                         offscreen by devtools/screenshots; --list shows the names
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/main
# Configured each time: a folder of programs added since the last configuration is picked up.
cmake -S . -B "$build" -G Ninja >/dev/null
mkdir -p build/screenshots

# Scenario names (or --list) go to the scenario program.
if [ $# -gt 0 ] && { [ "$1" = "--list" ] || [ "$1" = "all" ] || [[ "$1" != *.* ]]; }; then
  cmake --build "$build" --target boxtool-screenshots >/dev/null
  exec "$build/devtools/screenshots/boxtool-screenshots" --out build/screenshots "$@"
fi

cmake --build "$build" --target boxtool >/dev/null
out="build/screenshots/${1:-window-$(date +%Y%m%d-%H%M%S).png}"

# Inside the virtual display: start the window, wait until it is mapped, take the picture, stop it.
inner=$(cat <<'SCRIPT'
set -eu
"$1" --simulated-box &
pid=$!
# Wait for the window to be mapped (xwininfo, when present), else give it a moment.
if command -v xwininfo >/dev/null; then
  for _ in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q 'Corvane Updater'; then break; fi
    sleep 0.1
  done
  sleep "${SCREENSHOT_DELAY:-2}"
else
  sleep 3
fi
import -window root "$2"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
SCRIPT
)
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 760x460x24" bash -c "$inner" screenshot "$build/app/boxtool" "$out"
echo "$out"

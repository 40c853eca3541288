#!/usr/bin/env bash
# Builds the program if needed and saves PNG pictures into build/screenshots/.
#   scripts/screenshot.sh                the window with the demo box's identity, on a virtual display
#                                        (Xvfb), as window-<date>.png
#   scripts/screenshot.sh FILE.png       the same picture under that name
#   scripts/screenshot.sh SCENARIO ...   each named scenario (boxtool-screenshots --list names them, e.g.
#                                        file-browser, registration), taken offscreen as SCENARIO.png
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/main
if [ ! -x "$build/app/boxtool" ]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target boxtool boxtool-screenshots >/dev/null
mkdir -p build/screenshots

scenarios=$("$build/devtools/screenshots/boxtool-screenshots" --list | awk '{print $1}')
if [ $# -gt 0 ] && printf '%s\n' "$scenarios" | grep -qx -- "$1"; then
  for name in "$@"; do
    out="build/screenshots/$name.png"
    QT_QPA_PLATFORM=offscreen "$build/devtools/screenshots/boxtool-screenshots" "$name" "$out"
    echo "$out"
  done
  exit 0
fi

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

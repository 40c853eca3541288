#!/usr/bin/env bash
# Installs what is needed, builds, and runs every benchmark (bench/): the box link at full-speed USB
# timing, the Intel HEX loader on a 64 MiB file beside srec_cat, the envelope, the hand-written download
# beside curl, the catalogues, the window's start-up beside an empty Qt window and with and without its
# control-unit lists, and the settings panel and files. Each prints its figures and ratios as counters;
# none of them is a pass/fail test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cmake -S . -B build/main -G Ninja >/dev/null
cmake --build build/main -j"$(nproc)"
for bench in $(find build/main/bench -type f -name '*_bench' -perm -u+x | sort); do
  printf '\n==== %s ====\n' "$(basename "$bench")"
  "$bench" "$@"
done

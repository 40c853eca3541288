#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test:
#   1. the normal build and all tests (CTest);
#   2. the unit tests built with AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. the threaded tests (label "threads") built with ThreadSanitizer;
#   4. each libFuzzer target for a bounded time (FUZZ_SECONDS, default 30).
# Under CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
fuzz_seconds=${FUZZ_SECONDS:-30}
export QT_QPA_PLATFORM=offscreen

step() { printf '\n==== %s (%s) ====\n' "$*" "$(date +%H:%M:%S)"; }

step "build"
cmake -S . -B build/main -G Ninja -DBOXTOOL_WERROR=$werror >/dev/null
cmake --build build/main -j"$jobs"
step "tests"
ctest --test-dir build/main --output-on-failure -j"$jobs"

step "build with AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DBOXTOOL_WERROR=$werror -DBOXTOOL_SANITIZE="address;undefined" \
  -DBOXTOOL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 >/dev/null
cmake --build build/asan -j"$jobs"
step "tests under AddressSanitizer + UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE no_sanitizer

step "build with ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DBOXTOOL_WERROR=$werror -DBOXTOOL_SANITIZE=thread \
  -DBOXTOOL_BUILD_BENCH=OFF -DBOXTOOL_BUILD_APP=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 >/dev/null
cmake --build build/tsan -j"$jobs"
step "threaded tests under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j"$jobs" -L threads --no-tests=ignore

step "fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DBOXTOOL_WERROR=$werror -DBOXTOOL_BUILD_FUZZ=ON \
  -DBOXTOOL_BUILD_APP=OFF -DBOXTOOL_BUILD_TESTS=OFF -DBOXTOOL_BUILD_BENCH=OFF \
  -DBOXTOOL_SANITIZE="address;undefined" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build build/fuzz -j"$jobs"
fuzz_failed=0
fuzz_run=0
while IFS= read -r fuzzer; do
  [ -n "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  if [ -d "tests/fuzz/seeds/$name" ]; then seeds=("tests/fuzz/seeds/$name"); fi
  echo "-- $name"
  fuzz_run=$((fuzz_run + 1))
  if ! "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" "${seeds[@]}" \
      >"build/fuzz/$name.log" 2>&1; then
    tail -n 60 "build/fuzz/$name.log"
    fuzz_failed=$((fuzz_failed + 1))
  fi
done < <(cat build/fuzz/fuzzers.txt 2>/dev/null || true)
echo "fuzz: $((fuzz_run - fuzz_failed)) passed, $fuzz_failed failed"
if [ "$fuzz_failed" -ne 0 ]; then exit 1; fi

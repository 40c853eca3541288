#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the program need
# (srecord: srec_cat, the peer of the Intel HEX benchmark).
# Idempotent; run as root (or through sudo) on a fresh Debian machine.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libssl-dev libmbedtls-dev libtinyxml-dev libcurl4-openssl-dev
  zlib1g-dev libminizip-dev libjpeg-dev libpng-dev
  xvfb xauth x11-apps x11-utils imagemagick curl python3 openssl ca-certificates
  srecord
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

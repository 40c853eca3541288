#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the program need
# (srecord: srec_cat, the peer of the Intel HEX benchmark).
# Idempotent. Installing needs root: as root it runs apt-get itself, as another user through sudo;
# a user without sudo is told which packages are missing and that root must install them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev
  libssl-dev libmbedtls-dev libtinyxml-dev libcurl4-openssl-dev
  zlib1g-dev libminizip-dev libjpeg-dev libpng-dev
  xvfb xauth x11-apps x11-utils imagemagick curl python3 openssl ca-certificates
  srecord
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then exit 0; fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "These packages are missing: ${missing[*]}"
      echo "Installing them needs root, and sudo is not available. As root, run:"
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
      echo "then run this script again."
    } >&2
    exit 1
  fi
  echo "Installing the missing packages through sudo (root is needed): ${missing[*]}" >&2
  SUDO=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package that building and testing the project needs.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed once, only when something has to be installed.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake ninja-build g++ ccache pkg-config
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3-pyftpdlib
  # GUI toolkit and drawing
  libwxgtk3.2-dev libcairo2-dev libgif-dev
  # database
  unixodbc unixodbc-dev libsqliteodbc libsqlite3-dev sqlite3
  # GIS and file formats
  libgdal-dev gdal-bin libshp-dev libxerces-c-dev
  # general libraries
  libboost-dev libboost-filesystem-dev libboost-thread-dev libboost-date-time-dev
  libsigc++-2.0-dev libloki-dev libcurl4-openssl-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

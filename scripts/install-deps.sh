#!/usr/bin/env bash
# Installs every Debian package that building and testing the project needs.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed once, only when something has to be installed.
set -euo pipefail

PACKAGES=(
  # toolchain; clang with its runtimes for the fuzz harnesses (libFuzzer)
  cmake ninja-build g++ ccache pkg-config clang libclang-rt-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # the plain MD5 (libcrypto) that the digest benchmark is measured against
  libssl-dev
  # the FTP tests' server, and the certificate of its TLS form
  python3-pyftpdlib python3-openssl python3-cryptography
  # the GUI tests' watch on the toolkit's own complaints; a window manager
  # and X property reader for the test that starts the program as a user does
  libglib2.0-dev openbox x11-utils
  # GUI toolkit and drawing
  libwxgtk3.2-dev libcairo2-dev libgif-dev
  # database
  unixodbc unixodbc-dev libsqliteodbc libsqlite3-dev sqlite3
  # GIS and file formats
  libgdal-dev gdal-bin libshp-dev libxerces-c-dev
  # general libraries
  libboost-dev libboost-filesystem-dev libboost-thread-dev libboost-date-time-dev
  libsigc++-2.0-dev libloki-dev libcurl4-openssl-dev
  # the spreadsheet link's .xlsx writer
  libxlsxwriter-dev
  # locale sources, for a test locale with a decimal comma
  locales
  # the demo project's generator (examples/makedemo.py; it also uses gdal-bin)
  python3
)

# One question to the package database for all packages: asking for each in
# turn cost a second run of the program several seconds before anything else.
declare -A installed=()
while read -r name status; do
  [ "$status" = "installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
else
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests prove that files keep the "C" number format under a user locale with a
# decimal comma; they skip when no such locale exists.
if ! locale -a 2>/dev/null | grep -qi '^nl_NL\.utf-\?8$'; then
  $SUDO localedef -i nl_NL -f UTF-8 nl_NL.UTF-8 || echo "install-deps: no nl_NL.UTF-8 locale"
fi

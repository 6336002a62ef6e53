#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled
# demo project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The build makes the demo project; this says clearly why when it cannot.
python3 examples/makedemo.py
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/bin/Tulmor" ]; then
  exec "$BUILD_DIR/bin/Tulmor" "$@" examples/demo/demo.ini
fi
echo "The Tulmor program is not built yet: the libraries it will stand on are."
echo "Run every test instead with: bash scripts/test.sh"

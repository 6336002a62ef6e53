#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled
# demo project (the build makes it), or without a project when there is none.
# Further arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -f examples/demo/demo.ini ]; then
  exec "$BUILD_DIR/bin/Tulmor" --open "$PWD/examples/demo/demo.ini" "$@"
fi
echo "No demo project in examples/demo: Tulmor starts without a project (File > Open)."
exec "$BUILD_DIR/bin/Tulmor" "$@"

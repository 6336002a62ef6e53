#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled
# demo project. The build makes the project and stops with its maker's
# message when it cannot. Further arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/bin/Tulmor" --open "$PWD/examples/demo/demo.ini" "$@"

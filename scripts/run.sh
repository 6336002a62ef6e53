#!/usr/bin/env bash
# Installs what is missing, builds the program with the libraries it loads
# and the demo project (no tests, benchmarks or fuzz harnesses), and starts
# the program on the demo project. The build stops with the demo maker's
# message when it cannot make the project. Further arguments go to the
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_TARGET="Tulmor demo_project" bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/bin/Tulmor" --open "$PWD/examples/demo/demo.ini" "$@"

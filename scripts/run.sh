#!/usr/bin/env bash
# Installs what is missing, builds the program with the libraries it loads
# and, when it is missing, the demo project (no tests, benchmarks or fuzz
# harnesses), and starts the program on the demo project. The build stops
# with the demo maker's message when it cannot make the project. Further
# arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# The demo is made when it is missing; the tests' builds keep it current.
targets="Tulmor"
[ -f examples/demo/demo.ini ] || targets="$targets demo_project"
BUILD_DIR=$BUILD_DIR BUILD_TARGET="$targets" bash scripts/build.sh
exec "$BUILD_DIR/bin/Tulmor" --open "$PWD/examples/demo/demo.ini" "$@"

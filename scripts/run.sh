#!/usr/bin/env bash
# Installs what is missing, builds the program with the libraries it loads
# and the demo project (no tests, benchmarks or fuzz harnesses), and starts
# the program on the demo project. The build stops with the demo maker's
# message when it cannot make the project. Further arguments go to the
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# The demo maker runs every time: it returns at once when the demo is
# current, and makes it again when the maker or the schema it reads changed
# since, so that a demo of an older maker is never opened.
BUILD_DIR=$BUILD_DIR BUILD_TARGET="Tulmor demo_project" bash scripts/build.sh
exec "$BUILD_DIR/bin/Tulmor" --open "$PWD/examples/demo/demo.ini" "$@"

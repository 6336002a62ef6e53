#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the bundled
# demo project (examples/demo/, its first settings file), or without a
# project while the demo is not there. Further arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The build makes the demo project; this says clearly why when it cannot.
python3 examples/makedemo.py
BUILD_DIR=${BUILD_DIR:-build}
demo=$(ls examples/demo/*.ini 2>/dev/null | sort | head -n 1 || true)
if [ -n "$demo" ]; then
  exec "$BUILD_DIR/bin/Tulmor" --open "$PWD/$demo" "$@"
fi
echo "No demo project in examples/demo yet: Tulmor starts without a project (File > Open)."
exec "$BUILD_DIR/bin/Tulmor" "$@"

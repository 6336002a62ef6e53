#!/usr/bin/env bash
# Configures and builds everything (libraries, program, tests, benchmarks)
# into build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
# BUILD_JOBS limits the compile jobs (several checkouts building at once).
BUILD_JOBS=${BUILD_JOBS:-$(nproc)}
# ccache shares its cache between checkouts in other folders (fresh CI
# clones, work trees): paths below the checkout are hashed relative to it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Configure only a new build folder or one asked for other settings: Ninja
# runs CMake again by itself when a CMakeLists.txt changes, and configuring
# every time cost a second run of the program many seconds.
settings="-G Ninja -DCMAKE_BUILD_TYPE=$BUILD_TYPE ${CMAKE_ARGS:-}"
stamp="$BUILD_DIR/.tulmor-configured"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$settings" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_ARGS:-} >/dev/null
  printf '%s\n' "$settings" >"$stamp"
fi
# BUILD_TARGET builds these targets (names separated by blanks, each with
# what it needs) instead of all.
read -r -a targets <<<"${BUILD_TARGET:-}"
cmake --build "$BUILD_DIR" --parallel "$BUILD_JOBS" ${targets[0]+--target "${targets[@]}"}

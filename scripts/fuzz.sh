#!/usr/bin/env bash
# Builds the fuzz harnesses of fuzz/ with clang, libFuzzer and the sanitizers
# (AddressSanitizer, UndefinedBehaviorSanitizer) into build-fuzz/ (or
# $FUZZ_BUILD_DIR), replays each harness's seeds, then fuzzes each one for
# FUZZ_SECONDS seconds (default 10). Arguments name the harnesses to run
# (gridfile, legendfile, ...); none: all. New inputs go to a scratch corpus,
# never into fuzz/seeds; a finding leaves its input in build-fuzz/findings/
# and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ BUILD_DIR="$BUILD_DIR" BUILD_TARGET=fuzzers \
  CMAKE_ARGS="-DTULMOR_FUZZ=ON ${CMAKE_ARGS:-}" bash scripts/build.sh
source scripts/sanitizers.sh
SECONDS_EACH=${FUZZ_SECONDS:-10}
# Findings stay inside the fuzz build folder, also when it is given as an
# absolute path.
case "$BUILD_DIR" in
/*) FINDINGS="$BUILD_DIR/findings" ;;
*) FINDINGS="$PWD/$BUILD_DIR/findings" ;;
esac
mkdir -p "$FINDINGS"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for seeds in fuzz/seeds/*/; do harnesses+=("$(basename "$seeds")"); done
fi

failed=()
for parser in "${harnesses[@]}"; do
  harness="$BUILD_DIR/bin/fuzz_$parser"
  seeds="fuzz/seeds/$parser"
  # libFuzzer leaves without running destructors: the harness's input files
  # and the scratch corpus go into one folder that is removed here.
  scratch=$(mktemp -d)
  corpus="$scratch/corpus"
  mkdir "$corpus"
  log="$BUILD_DIR/fuzz_$parser.log"
  # The seeds once each, then fuzzing from them; both under the sanitizers.
  if TMPDIR="$scratch" "$harness" -runs=0 "$seeds" >"$log" 2>&1 &&
    TMPDIR="$scratch" "$harness" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$FINDINGS/$parser-" "$corpus" "$seeds" >>"$log" 2>&1; then
    echo "fuzz $parser: $(grep -E 'DONE' "$log" | tail -1 | tr -s '[:space:]' ' ')"
  else
    echo "fuzz $parser: FAILED (log $log)"
    tail -40 "$log"
    failed+=("$parser")
  fi
  rm -rf "$scratch"
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]}; inputs in $FINDINGS"
  exit 1
fi

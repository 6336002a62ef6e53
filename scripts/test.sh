#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. GUI tests open real
# windows on a virtual display (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
# SANITIZE=1: everything built with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (or $BUILD_DIR), and every
# test run under them.
if [ "${SANITIZE:-0}" != 0 ]; then
  export BUILD_DIR=${BUILD_DIR:-build-sanitize}
  export CMAKE_ARGS="-DTULMOR_SANITIZE=ON ${CMAKE_ARGS:-}"
  source scripts/sanitizers.sh
fi
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
# -noreset: by default Xvfb resets when its last client disconnects and drops
# any client still connecting, so a GUI test started in parallel at that
# moment fails to open the display.
XVFB=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
# Tests that watch what the program repaints by itself (they never raise
# their window, or that would repaint it), that click with the real
# pointer or that follow the keyboard focus need the display to themselves:
# a window of another test shown over theirs would spoil them. They run
# after the others, one at a time.
ALONE_TESTS=(
  'LayerView\.AnUndoneOrRedoneNetworkEditShowsOnTheScreenAtOnce'
  'FlowDiagramTest\.AMapOpenedOrFoundByAClickComesToTheFrontAndStaysThere'
  'DorvikDiagramTest\.AMapOpenedOrFoundByASelectionComesToTheFrontAndStaysThere'
  'SourcesWindowTest\.AfterEscapeTheRowTakesKeysAgain'
  'SourcesWindowTest\.ACorrectedFactorLosesItsMarkAtOnceAndKeepsItsText'
  'ToolsPages\.TheNewExtensionDialogOpensOnItsFieldAndRefusesABlankExtension'
)
ALONE="^($(IFS='|'; echo "${ALONE_TESTS[*]}"))\$"
if [ $# -gt 0 ]; then
  "${XVFB[@]}" ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${TEST_JOBS:-$(nproc)}" "$@"
else
  status=0
  "${XVFB[@]}" ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${TEST_JOBS:-$(nproc)}" -E "$ALONE" || status=$?
  "${XVFB[@]}" ctest --test-dir "$BUILD_DIR" --output-on-failure -R "$ALONE" || status=$?
  exit $status
fi

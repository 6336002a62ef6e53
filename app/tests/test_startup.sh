#!/usr/bin/env bash
# The program as a user starts it: on a display of its own with a window
# manager, which gives the main window its decorations (at the program's
# default size its inside is then 1022 x 695). The toolkit must not complain
# while the program starts, and a box that the start shows (a project that
# cannot be opened) must stand in front of the main window, not behind it.
# Usage: test_startup.sh <program>; it starts its own virtual display.
set -euo pipefail
program=$1
if [ -z "${TULMOR_STARTUP_DISPLAY:-}" ]; then
  exec env TULMOR_STARTUP_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
for tool in openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

# The client windows of the display, bottom to top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.*# //p' | tr -d ','; }

fail=0
# start <name> <windows expected> [program arguments]: starts the program,
# waits for its windows, leaves the top one's properties in $top and the
# program's standard error in $work/<name>.err.
start() {
  local name=$1 expected=$2
  shift 2
  HOME="$work/home-$name" "$program" "$@" >"$work/$name.err" 2>&1 &
  local pid=$! windows=()
  for _ in $(seq 100); do
    read -r -a windows <<<"$(stacking)"
    [ "${#windows[@]}" -ge "$expected" ] && break
    sleep 0.1
  done
  sleep 1
  read -r -a windows <<<"$(stacking)"
  frame=""
  top=""
  if [ "${#windows[@]}" -ge 1 ]; then
    frame=$(xprop -id "${windows[0]}" WM_NAME | sed 's/.*= //')
    top=$(xprop -id "${windows[${#windows[@]} - 1]}" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR)
  fi
  if [ "${#windows[@]}" -ne "$expected" ]; then
    echo "$name: $expected windows expected, ${#windows[@]} shown"
    fail=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if grep -q -- '-CRITICAL' "$work/$name.err"; then
    echo "$name: the toolkit complained:"
    grep -- '-CRITICAL' "$work/$name.err"
    fail=1
  fi
}

# In front: the top window is a dialog that belongs to the main window.
box_in_front() {
  case "$top" in
    *_NET_WM_WINDOW_TYPE_DIALOG*"WM_TRANSIENT_FOR(WINDOW)"*) ;;
    *) echo "$1: the box is not in front of the main window: $top"; fail=1 ;;
  esac
}

start plain 1
[ "$frame" = '"Tulmor"' ] || { echo "plain: the main window is $frame"; fail=1; }

start missing 2 --open "$work/missing.ini"
box_in_front missing

printf '[Quasko]\nMajorVersion=Quasko\nMinorVersion=3\nDatabase=nowhere.db\n' >"$work/nodatabase.ini"
start nodatabase 2 --open "$work/nodatabase.ini"
box_in_front nodatabase

printf '[Quasko]\nMajorVersion=Quasko\nMinorVersion=3\nExtent=not numbers\n' >"$work/damaged.ini"
start damaged 2 --open "$work/damaged.ini"
box_in_front damaged

exit $fail

#!/usr/bin/env bash
# checklayers.py passes on this tree, and on a small tree of its own it finds
# an include that points up a layer, a wx header in a window-free layer and
# a circle of includes between file pairs there, while tests and window
# parts may include what they need.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
check="$source_dir/scripts/checklayers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$check" "$source_dir"

tree="$work/tree"
mkdir -p "$tree/framework/base" "$tree/project/tests" "$tree/viewer/ui" "$tree/app/core"
printf '#include "platform/odbc.h"\n' >"$tree/framework/base/a.cpp"
printf '#include "app/core/b.h"\n' >"$tree/project/tests/test_a.cpp"
printf '#include <wx/window.h>\n#include "framework/ui/c.h"\n' >"$tree/viewer/ui/d.cpp"
printf '#include "project/e.h"\n' >"$tree/app/core/f.cpp"
printf '#include "viewer/ui/d.h"\n' >"$tree/viewer/ui/e.cpp"
printf '#include "viewer/ui/e.h"\n' >"$tree/viewer/ui/d.h"
git -C "$tree" init -q && git -C "$tree" add -A
python3 "$check" "$tree" || { echo "a tree that keeps its layers was refused"; exit 1; }

printf '#include "project/e.h"\n#include "app/core/b.h"\n' >"$tree/project/g.cpp"
printf '\n#include <wx/string.h>\n' >"$tree/viewer/h.h"
printf '#include "viewer/j.h"\n' >"$tree/viewer/h.cpp"
printf '#include "viewer/h.h"\n' >"$tree/viewer/j.cpp"
git -C "$tree" add -A
if python3 "$check" "$tree" >"$work/out" 2>&1; then
  echo "includes that break the layers were passed"
  exit 1
fi
fail=0
grep -q '^project/g.cpp:2: project includes app/core/b.h of app/core' "$work/out" || fail=1
grep -q '^viewer/h.h:2: viewer has no windows, but includes <wx/string.h>' "$work/out" || fail=1
grep -q '^include circle among viewer/h, viewer/j' "$work/out" || fail=1
[ "$(grep -c '^[a-z]' "$work/out")" -eq 3 ] || fail=1
[ $fail -eq 0 ] || { echo "unexpected report:"; cat "$work/out"; }
exit $fail

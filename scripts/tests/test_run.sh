#!/usr/bin/env bash
# run.sh builds the program, the libraries it loads and the demo project, not
# every test, benchmark and fuzz harness, and then starts the program on the
# demo project: on a fresh checkout, and again where a demo exists already (it
# may be the work of an older demo maker, which the demo's build replaces).
# Runs a copy of the scripts with cmake, the package installer and the program
# replaced by recorders.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checkout="$work/checkout"
mkdir -p "$checkout/scripts" "$work/path"
cp "$source_dir/scripts/run.sh" "$source_dir/scripts/build.sh" "$checkout/scripts/"
printf '#!/usr/bin/env bash\n' >"$checkout/scripts/install-deps.sh"

log="$work/log"
cat >"$work/path/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>"$log"
if [ "\$1" = -S ]; then
  mkdir -p "$checkout/build/bin"
  printf '#!/usr/bin/env bash\necho "Tulmor \$*" >>"$log"\n' >"$checkout/build/bin/Tulmor"
  chmod +x "$checkout/build/bin/Tulmor"
fi
STUB
chmod +x "$work/path/cmake"

fail=0
# Runs run.sh and checks what it built and started; $1 names the case.
check_run() {
  : >"$log"
  (unset BUILD_DIR BUILD_TARGET; PATH="$work/path:$PATH" BUILD_JOBS=1 bash "$checkout/scripts/run.sh" --extra)
  local build_line
  build_line=$(grep -- '--build' "$log" || true)
  case "$build_line" in
    *"--target Tulmor demo_project") ;;
    *) echo "$1: run.sh does not build the program and the demo alone: '$build_line'"; fail=1 ;;
  esac
  local expected="Tulmor --open $checkout/examples/demo/demo.ini --extra"
  if ! grep -qxF -- "$expected" "$log"; then
    echo "$1: run.sh did not start '$expected'; it ran:"
    cat "$log"
    fail=1
  fi
}

check_run "fresh checkout"
mkdir -p "$checkout/examples/demo"
printf '[Project]\n' >"$checkout/examples/demo/demo.ini"
check_run "demo made before"
exit $fail

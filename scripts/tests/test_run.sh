#!/usr/bin/env bash
# run.sh on a fresh checkout builds the program, the libraries it loads and
# the demo project, not every test, benchmark and fuzz harness, and then
# starts the program on the demo project. Runs a copy of the scripts with
# cmake, the package installer and the program replaced by recorders.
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

(unset BUILD_DIR BUILD_TARGET; PATH="$work/path:$PATH" BUILD_JOBS=1 bash "$checkout/scripts/run.sh" --extra)

fail=0
build_line=$(grep -- '--build' "$log" || true)
case "$build_line" in
  *"--target Tulmor demo_project"*) ;;
  *) echo "run.sh builds more than the program and the demo: '$build_line'"; fail=1 ;;
esac
expected="Tulmor --open $checkout/examples/demo/demo.ini --extra"
if ! grep -qxF -- "$expected" "$log"; then
  echo "run.sh did not start '$expected'; it ran:"
  cat "$log"
  fail=1
fi
exit $fail

#!/usr/bin/env bash
# Installs what is missing, builds, and opens the program on the bundled sample trace.
# Without a display it runs the bundled example script in batch mode instead.
set -euo pipefail
cd "$(dirname "$0")/.."
# the program alone: scripts/test.sh builds the tests
bash scripts/build.sh --target zelkorn
top=$(pwd)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  exec "$top/build/zelkorn" "$top/examples/sample.tr"
fi
out=$(mktemp -d -t zelkorn-example-XXXXXX)
# Qt wants a private runtime folder; a batch run on a server may have none: one for this run,
# removed when it ends
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d -t zelkorn-runtime-XXXXXX)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
cp examples/sample.tr "$out/"
[ -f examples/example.zks ] && cp examples/example.zks "$out/"
cd "$out"
echo "No display: running the example script in batch mode in $out"
QT_QPA_PLATFORM=offscreen "$top/build/zelkorn" sample.tr -script example.zks
echo "Graph data, statistics, information files and JPEG images were written to $out:"
ls -1 "$out"
